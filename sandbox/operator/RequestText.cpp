/*
 * Splits and decodes the text the softphone sends by plain string search, with no general URL or
 * XML parser; each function reads a string_view and returns a new string.
 */
#include "RequestText.h"

#include <cctype>

std::map<std::string, std::string> parseForm(std::string_view body) {
  std::map<std::string, std::string> fields;
  while (!body.empty()) {
    size_t end = body.find('&');
    std::string_view field = body.substr(0, end);
    size_t equals = field.find('=');
    // Empty fields, as from "&&" or a leading "&", and fields without "=" are skipped; keys are
    // not decoded.
    if (!field.empty() && equals != std::string_view::npos) {
      // emplace leaves an existing key alone, which is how a later duplicate is ignored.
      fields.emplace(std::string(field.substr(0, equals)),
                     percentDecoded(field.substr(equals + 1)));
    }
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return fields;
}

std::string queryValue(std::string_view query, std::string_view key) {
  std::string prefix = std::string(key) + "=";
  // Requiring "&" before the key keeps key "b" from matching inside "ab=2".
  size_t start = query.starts_with(prefix) ? 0 : query.find("&" + prefix);
  if (start == std::string_view::npos) return {};
  if (query[start] == '&') ++start;
  start += prefix.size();
  size_t end = query.find('&', start);
  return std::string(query.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string xmlDataOf(std::string_view query) {
  constexpr std::string_view kKey = "xmlData=";
  // The first "xmlData=" anywhere wins, even one inside another field.
  size_t start = query.find(kKey);
  return start == std::string_view::npos ? std::string()
                                         : std::string(query.substr(start + kKey.size()));
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    // i + 2 < size ensures both hex digits exist: "%3C" gives "<", while "%4" or "%G1" stays as
    // sent.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      decoded += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string tagValue(std::string_view text, std::string_view tag) {
  std::string open = "<" + std::string(tag) + ">";
  std::string close = "</" + std::string(tag) + ">";
  size_t start = text.find(open);
  if (start == std::string_view::npos) return {};
  start += open.size();
  // The closing tag is searched for only after the opening one.
  size_t end = text.find(close, start);
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(start, end - start));
}
