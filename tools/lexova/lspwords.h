// The words of a text as the lexova language server looks them up: the word at a
// place is a run of whole graphemes (utf8proc's grapheme breaks, so an accent
// typed as a combining mark stays with its letter) that begin with a letter,
// joined by an apostrophe (' or ’) or a hyphen between two of them. An elided
// article or clitic before it (l', d', qu', j', n', s', c', m', t', dell', all',
// nell', dall', sull') is not part of it and stays in the text; an English
// contraction (isn't, They're, we'll) is no word to look up.
#pragma once

#include <cstddef>
#include <string>

// A span of bytes of a text, [begin, end).
struct ByteSpan {
    size_t begin = 0, end = 0;
};

// The word that offset is in or touches at its end, without an elided article or
// clitic before it; an empty span when there is none. Only the bytes near offset
// are read (a word has at most a few hundred), whatever the text's size.
ByteSpan WordSpanAt(const std::string &text, size_t offset);

// True for an English contraction: a word ending in n't, 're, 've, 'll, 'd, 'm or
// 's (either apostrophe).
bool IsContraction(const std::string &word);
