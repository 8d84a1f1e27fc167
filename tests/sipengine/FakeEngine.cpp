// A stand-in for kestrovia-engine that garbles its socket: first a framed
// payload that does not parse, then a frame whose length is out of range.
// Used to check that Kestrovia.so survives a garbled stream.

#include <unistd.h>

#include <cstring>

int main() {
  const char bad[] = "\x08\x00\x00\x00\x07\x41\x00\x00\x00\x00zz";  // wrong version, junk field
  const char broken[] = "\xff\xff\xff\x7fgarbage";
  if (::write(3, bad, sizeof bad - 1) < 0) return 1;
  if (::write(3, broken, sizeof broken - 1) < 0) return 1;
  char buffer[256];
  while (::read(3, buffer, sizeof buffer) > 0) {
  }
  return 0;
}
