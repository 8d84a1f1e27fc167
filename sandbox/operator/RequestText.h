#pragma once

#include <map>
#include <string>
#include <string_view>

// Reading what the softphone sends: form bodies and queries that it builds
// by plain concatenation, without percent-encoding, and the small XML
// fragments inside them, read by substring search as the softphone reads
// ours.

// "a=1&b=2" (a leading "&" allowed) into its fields, values percent-decoded:
// the softphone escapes the user name and password it puts in a balance
// request. A later duplicate key is ignored.
std::map<std::string, std::string> parseForm(std::string_view body);

// The value of `key` in a query: from "key=" at the start or after "&" up to
// the next "&". Empty when absent.
std::string queryValue(std::string_view query, std::string_view key);

// Everything after "xmlData=": the XML may itself hold "&" and "=".
std::string xmlDataOf(std::string_view query);

// %XX sequences decoded, anything else kept: a client may have escaped the
// spaces and quotes of the XML while others send it raw.
std::string percentDecoded(std::string_view text);

// The text between the first <tag> and the first </tag> after it; empty
// when either is missing.
std::string tagValue(std::string_view text, std::string_view tag);
