// What the lexova language server says of a word: a hover's Markdown (its
// meanings, own ones first, each with its words and antonym) and the words it
// offers in place of it (code actions and completion).
#pragma once

#include "tools/lexova/lookup.h"

#include <string>
#include <vector>

// The Markdown of a hover on word for answer (a found one): the form that answered
// when it is not the word as typed, then the categories with their words and
// antonyms, at most maxCategories of them and a line saying how many more.
std::string HoverMarkdown(const Answer &answer, size_t maxCategories);

// A word offered in place of another, in the other's letter case, and the category
// it comes from.
struct Offer {
    std::string word;
    std::string category;
};

// How many words are offered: from at most meanings categories, at most
// perMeaning words of each, at most total in all.
struct OfferLimits {
    size_t meanings, perMeaning, total;
};

// The words of the answer's own categories (of the categories that contain the
// word when it has none of its own), a category at a time in the answer's order
// and each category's words in theirs, without the word itself and without
// repeats, in the form and letter case of typed as the library gives them over the
// session sid (ran: hurried; Houses: Abodes); as many as limits allow.
std::vector<Offer> Replacements(int sid, const Answer &answer, const std::string &typed, const OfferLimits &limits);
