// JSON for the lexova command, its --json output and its language server: values
// are nlohmann's, ordered so that members keep the order they were set in; text
// goes out in the command's layout ("key": value, items separated by ", ") with
// every string's bytes kept by the lossless rule below. Answers written often
// (a lookup's) are written straight into their text with the same string rule.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// Appends the bytes of text to out as a JSON string. Valid UTF-8 goes out as it
// is; each byte that is not part of a valid UTF-8 character (a word of an 8-bit
// thesaurus) goes out as the lone surrogate escape \udc80 to \udcff of its value,
// as Python's "surrogateescape" reads it, so every word comes back exactly. '"' and '\' are
// escaped with '\', the other bytes below 0x20 as \u00XX.
void AppendJsonString(std::string &out, const std::string &text);
// Appends items as a JSON array of strings in the command's layout: ["a", "b"].
void AppendJsonStrings(std::string &out, const std::vector<std::string> &items);

// The text of value on one line. With objectsPerLine, an array of objects that is a
// member of the top object puts each object on a line of its own, indented by two
// blanks, and its closing bracket on the next line.
std::string JsonText(const Json &value, bool objectsPerLine = false);
