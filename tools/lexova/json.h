// JSON for the lexova command, its --json output and its language server: values
// are nlohmann's, ordered so that members keep the order they were set in; text
// goes out in the command's layout ("key": value, items separated by ", ") with
// every string's bytes kept by the lossless rule below.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

using Json = nlohmann::ordered_json;

// The bytes of text as a JSON string. Valid UTF-8 goes out as it is; each byte that
// is not part of a valid UTF-8 character (a word of an 8-bit thesaurus) goes out as
// the lone surrogate escape \udc80 to \udcff of its value, as Python's
// "surrogateescape" reads it, so every word comes back exactly. '"' and '\' are
// escaped with '\', the other bytes below 0x20 as \u00XX.
std::string JsonString(const std::string &text);

// The text of value on one line. With objectsPerLine, an array of objects that is a
// member of the top object puts each object on a line of its own, indented by two
// blanks, and its closing bracket on the next line.
std::string JsonText(const Json &value, bool objectsPerLine = false);
