// Which forms of a word a session's thesauri answer, for the exports that answer
// words (engine/wordforms.cpp, engine/wordanswers.cpp), and the use order of the
// categories of a word answered through them (engine/meanings.cpp).
#pragma once

#include "engine/session.h"
#include "forms/formsearch.h"
#include "forms/meanings.h"

#include <vector>

// The forms of word that have categories in the session's thesauri, the one to
// show first, as LEXOVA_FINDFORM hands them out; word is a valid word and the
// session is held. It begins a lookup sequence (ThesStore::StartLookupSequence)
// that the caller's further lookups about the word may continue. 0, or a
// negative code (the stores' or -2).
int32_t WordForms_Find(Session *session, const char *word, std::vector<FoundForm> &found);

// The forms whose meanings are offered for a word answered by found (found[0] and
// those marked FormOffered: felt, feel); word itself when found is empty.
std::vector<MeaningForm> WordForms_Offered(const std::vector<FoundForm> &found, const char *word);

// Fills order with the indices of catNames in use order for a word offered
// through forms (LEXOVA_ORDERMEANINGS's order), from lines[i], the meanings file
// line of catNames[i] in the first slot whose file has one (begin nullptr for
// none): the number of own categories, or -2.
int32_t WordForms_OrderMeanings(const std::vector<MeaningForm> &forms, const char *const *catNames,
                                const MeaningLine *lines, int32_t count, int32_t *order);
