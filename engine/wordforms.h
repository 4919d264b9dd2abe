// Which forms of a word a session's thesauri answer, for the exports that answer
// words (engine/wordforms.cpp, engine/wordanswers.cpp).
#pragma once

#include "engine/session.h"
#include "forms/formsearch.h"

#include <vector>

// The forms of word that have categories in the session's thesauri, the one to
// show first, as LEXOVA_FINDFORM hands them out; word is a valid word and the
// session is held. 0, or a negative code (the stores' or -2).
int32_t WordForms_Find(Session *session, const char *word, std::vector<FoundForm> &found);
