// Converting text between character encodings (iconv), for the spelling
// dictionaries that keep their words in an encoding of their own.
#pragma once

#include <string>

// The text converted from the encoding from to the encoding to (iconv's names,
// for instance "UTF-8" or "ISO8859-1"); "" when it cannot be converted.
std::string ConvertEncoding(const std::string &text, const char *to, const char *from);
