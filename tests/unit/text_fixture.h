// What the text thesaurus tests compare: a category as plain values, printable in
// a failure message, and the records of a sorted list of 32-byte names.
#pragma once

#include "tests/unit/name_list.h"

#include <ostream>
#include <string>
#include <vector>

namespace text_test {

struct Category {
    std::string name, antonym;
    std::vector<std::string> words;
    bool operator==(const Category &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Category &category)
{
    out << "{'" << category.name << "' /'" << category.antonym << "':";
    for (const std::string &word : category.words)
        out << " '" << word << "'";
    return out << "}";
}

// The records of a list of 32-byte names (tests/unit/name_list.h).
using ::NamesIn;

} // namespace text_test
