// UTF-8 characters for the lexova command's JSON and its language server: the
// decoder and the encoder, one for both.
#pragma once

#include <cstddef>
#include <string>

// The length of the valid UTF-8 character at text[at] (1 to 4 bytes) with its
// code point in codePoint, or 0 when the bytes there begin none (a stray
// continuation byte, a cut, overlong or surrogate sequence, a code point past
// U+10FFFF); codePoint is then the byte's value.
size_t DecodeUtf8(const std::string &text, size_t at, char32_t &codePoint);

void AppendUtf8(std::string &out, char32_t codePoint);
