/*
 * Reads every ".sip" file in the corpus folder as raw bytes and fills in its placeholders with
 * expand. Each file becomes a CorpusMessage named after its file stem, and files whose stem starts
 * with "pass-" are marked mustPass. The result is sorted by name, so the order does not depend on
 * how the folder lists its entries.
 */
#include "MalformedCorpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace siptest {

namespace {

// The search resumes after the inserted text, so a replacement that contains `from` is not scanned
// again. Turning "\n" into "\r\n" would otherwise never end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string expand(std::string text, const std::string& host, int senderPort) {
  // Line ends become CRLF first; <BARELF> is expanded afterwards so the bare LF it stands for
  // survives.
  replaceAll(text, "\n", "\r\n");
  replaceAll(text, "<BARELF>", "\n");
  replaceAll(text, "<NUL>", std::string(1, '\0'));
  replaceAll(text, "<BEL>", "\x07");
  replaceAll(text, "@HOST@", host);
  replaceAll(text, "@LPORT@", std::to_string(senderPort));
  // The body length is measured after every other substitution, as the bytes after the first blank
  // line. For "X\r\n\r\nabc", the size is 8 and headEnd is 1, giving 8 - 1 - 4 = 3. With no blank
  // line, the length is 0.
  const auto headEnd = text.find("\r\n\r\n");
  const std::size_t body = headEnd == std::string::npos ? 0 : text.size() - headEnd - 4;
  replaceAll(text, "@CL@", std::to_string(body));
  return text;
}

}  // namespace

std::vector<CorpusMessage> loadMalformedCorpus(const std::string& host, int senderPort) {
  std::vector<CorpusMessage> corpus;
  // Directory iteration has no set order, which is why the list is sorted at the end.
  for (const auto& entry : std::filesystem::directory_iterator(KESTROVIA_MALFORMED_DIR)) {
    if (entry.path().extension() != ".sip") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string name = entry.path().stem().string();
    corpus.push_back({name, expand(text.str(), host, senderPort), name.rfind("pass-", 0) == 0});
  }
  std::sort(corpus.begin(), corpus.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return corpus;
}

}  // namespace siptest
