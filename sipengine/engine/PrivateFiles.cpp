/*
 * Creates and moves files so that nothing is written through a symbolic link or over an existing
 * file. Each function returns false with a readable `problem` built by failure() from the current
 * errno. Descriptor closes its file on every return path. moveToNewFile falls back on
 * copyToNewPrivateFile when a rename would cross file systems.
 */
#include "PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestrovia {

namespace {

// Reads errno, so it must run straight after the failing call. Example: "cannot read /x: No such
// file or directory".
std::string failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

// Repeats until every byte is written, because write may take only part of the buffer. A write of
// 0 bytes counts as a failure, so the loop cannot spin.
bool writeAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace

bool makePrivateFolder(const std::string& path, std::string& problem) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = failure("cannot create", path);
    return false;
  }
  // Opened without following a link, then checked and tightened through the
  // descriptor: nothing can be swapped in between.
  const Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) {
    problem = failure("refusing", path);  // a link, a file, or out of reach
    return false;
  }
  struct stat status {};
  if (::fstat(folder.get(), &status) != 0) {
    problem = failure("cannot read", path);
    return false;
  }
  if (status.st_uid != ::geteuid()) {
    problem = path + " belongs to user " + std::to_string(status.st_uid) + ", not to this one";
    return false;
  }
  // A folder at 0755 or 02700 is changed to 0700; one already at exactly 0700 is left untouched.
  if ((status.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0) {
    problem = failure("cannot make private", path);
    return false;
  }
  return true;
}

bool copyToNewPrivateFile(const std::string& from, const std::string& to, std::string& problem) {
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    problem = failure("cannot read", from);
    return false;
  }
  const Descriptor out(
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) {
    problem = failure("cannot create", to);
    return false;
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = failure("cannot read", from);
      return false;
    }
    if (n == 0) return true;
    if (!writeAll(out.get(), buffer, n)) {
      problem = failure("cannot write", to);
      ::unlink(to.c_str());
      return false;
    }
  }
}

namespace {

// ("rec.wav", 3) gives "rec_3.wav". ("a.d/rec", 2) gives "a.d/rec_2", because a dot before the
// last slash belongs to a folder name.
std::string numbered(const std::string& path, int number) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string suffix = "_" + std::to_string(number);
  if (!hasExtension) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace

bool moveToNewFile(const std::string& from, const std::string& to, std::string& placed,
                   std::string& problem) {
  constexpr int kMostNames = 100;
  for (int number = 1; number <= kMostNames; ++number) {
    placed = number == 1 ? to : numbered(to, number);
    // With RENAME_NOREPLACE the kernel refuses an existing target in the same step as the rename,
    // instead of replacing it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, placed.c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno == EEXIST) continue;
    if (errno != EXDEV) {
      problem = failure("cannot move the file to", placed);
      return false;
    }
    // EXDEV means the target is on another file system. The file is copied into a new private
    // file, then the source is removed.
    if (copyToNewPrivateFile(from, placed, problem)) {
      ::unlink(from.c_str());
      return true;
    }
    // A copy refused because the name appeared in the meantime (EEXIST) moves on to the next
    // number.
    if (errno != EEXIST) return false;
  }
  // Reached after trying `to`, then `to_2` through `to_100`; `placed` still holds the last name
  // tried.
  problem = "every name like " + to + " is taken";
  return false;
}

}  // namespace kestrovia
