// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// The language of base forms: the one configured (the profile's Dictionary key),
// else the one guessed from the thesauri in use, else the environment's LANG, else
// English; given as the name of a dictionary of /usr/share/hunspell ("de_DE"), or
// "en_US" for WordNet's English morphology.
#pragma once

#include "forms/formsearch.h"

#include <cstdint>
#include <string>

// The dictionary name of a language setting: "de_DE.UTF-8" and "de_DE@euro" give
// "de_DE"; a bare language ("de") the installed dictionary of its own country
// (de_DE), else the first installed one of that language; a path is kept; "", "C"
// and "POSIX" give "".
std::string Forms_DictionaryName(const std::string &setting);

// Guesses the language of the thesauri from a few common words of each language
// the table knows: the language that files the most of its words (at least two)
// goes to language ("" when none does). 0, or a lookup's negative code.
int32_t Forms_GuessLanguage(FormLookups &lookups, std::string &language);

// The language of base forms as the module's text says, as a dictionary name:
// 0, or a lookup's negative code.
int32_t Forms_Language(const std::string &configured, FormLookups &lookups, std::string &language);

// Longest language setting (a dictionary name or path) a session keeps.
const int MaxFormLanguage = 255;

// The language of base forms a session worked out, kept until what it came from
// changes: the configured text, and the thesauri in use, which the session counts
// in thesauriChanges (every thesaurus opened or closed, every word added or
// removed). Plain data, so that it lives in the session's zeroed record.
struct KeptFormLanguage {
    bool valid;
    uint32_t thesauriChanges;
    char configured[MaxFormLanguage + 1];
    char language[MaxFormLanguage + 1];
};

// Forms_Language, answered from kept when it was worked out from the same
// configured text and thesauri, else worked out (the guess asks the thesauri for
// 88 words) and kept: 0, or a lookup's negative code (nothing kept then).
int32_t Forms_KeptLanguage(KeptFormLanguage &kept, const std::string &configured, uint32_t thesauriChanges,
                           FormLookups &lookups, std::string &language);
