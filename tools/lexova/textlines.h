// A text thesaurus read line by line by the rules of the library's reader
// (text/linerules.h), for what the command tells a person about a file: where a
// failure lies, the range of its category names, and what the reader leaves out.
#pragma once

#include <string>

// Finds the line of a compression or reading failure with result code `code` by the
// reader's own rules: for an order failure the category line that breaks the order,
// for an invalid word the line and item that fail the word check, otherwise the line
// of `category`. "" when nothing fits.
std::string FailurePlace(const std::string &path, int code, const std::string &category);

// The first and last category names of a text thesaurus and the line of the first.
struct CategoryRange {
    std::string first, last;
    long firstLine = 0;
};
CategoryRange ReadCategoryRange(const std::string &path);

// What the library's reader leaves out of the text thesaurus at path, which makes
// it read only, worded as the library's log words it ("a NUL byte in line 3"); ""
// when it leaves out nothing.
std::string ReadingLoss(const std::string &path);
