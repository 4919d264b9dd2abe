// The answer LEXOVA_LOOKUPWORDS gives one word (include/lexova.h has the layout),
// read into plain records. Header only and without library symbols, so that the
// hosts of the tree (the lexova command, the thesaurus dialog) read it alike.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

// A category of the answer, its words in reading order.
struct AnsweredCategory {
    std::string name, antonym, definition; // "" for no antonym, no definition
    std::vector<std::string> examples, labels;
    std::vector<std::string> words, marks; // marks[i] are those of words[i], "" for a plain word
};

struct WordAnswer {
    long kind = 0;       // the form's kind (LEXOVA_FORM_*), 0 for none, -21 for no word
    std::string foundAs; // the form that answers, "" for none
    std::vector<std::string> otherForms;
    long own = 0;   // how many of the form's categories are its own (they come first)
    long total = 0; // how many categories the form has (categories may hold only the own ones)
    std::vector<AnsweredCategory> categories;
};

// Reads the answer that begins at offset at of bytes[0..size) into answer, and
// gives the offset after it (size at the most, for an answer cut short).
inline size_t WordAnswer_Read(const char *bytes, size_t size, size_t at, WordAnswer &answer)
{
    auto text = [&] {
        size_t end = at;
        while (end < size && bytes[end] != '\0')
            ++end;
        std::string field(bytes + at, end - at);
        at = end < size ? end + 1 : size;
        return field;
    };
    auto number = [&] { return std::atol(text().c_str()); };
    auto texts = [&](std::vector<std::string> &into) {
        for (long count = number(); count > 0; --count)
            into.push_back(text());
    };
    answer = WordAnswer();
    answer.kind = number();
    answer.foundAs = text();
    texts(answer.otherForms);
    answer.own = number();
    answer.total = number();
    for (long given = number(); given > 0 && at < size; --given) {
        AnsweredCategory category;
        category.name = text();
        category.antonym = text();
        category.definition = text();
        texts(category.examples);
        texts(category.labels);
        for (long count = number(); count > 0; --count) {
            category.words.push_back(text());
            category.marks.push_back(text());
        }
        answer.categories.push_back(std::move(category));
    }
    return at;
}
