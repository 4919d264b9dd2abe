// Layer: forms/ holds word forms for what a person reads (letter case, base forms,
// the own-meanings-first order); it sits below the engine and includes only base/
// and platform/.
//
// Other forms of a word, tried when a word is not found as typed: its lower case,
// its capitalised form, and its base forms in a language. English uses WordNet's
// morphology (its rules for the regular endings and the exception lists of the
// WordNet database: mice -> mouse, ran -> run); other languages use Hunspell's
// stemmer with the language's dictionary. Words are UTF-8.
#pragma once

#include <string>
#include <vector>

// The word in lower case (every letter of a UTF-8 word, the ASCII letters of a
// word in another encoding).
std::string Forms_LowerCase(const std::string &word);

// True when the first letter of word is not its lower case (as Forms_LowerCase
// maps it).
bool Forms_InitialIsUpper(const std::string &word);
// The word with its first letter in upper case and the others in lower case.
std::string Forms_Capitalized(const std::string &word);
// text in the letter case of model: in upper case when model is (a word of two
// letters or more), else with its first letter in upper case when model's is,
// else as it is (Houses: abodes -> Abodes; HAPPY: glad -> GLAD).
std::string Forms_LetterCaseOf(const std::string &model, const std::string &text);

// The base forms of word in language, most likely first, without word itself;
// none when the language has no morphology here (Forms_Missing then says why).
// language: a dictionary name ("en_US", "de_DE": /usr/share/hunspell/NAME.aff and
// .dic) or a path to NAME without .aff/.dic; a name beginning with "en" gives
// WordNet's English morphology. Each language is loaded once per process, when
// first asked; English needs no lock, Hunspell's languages take turns.
std::vector<std::string> Forms_BaseForms(const std::string &language, const std::string &word);
// A base form and the class letters of the part of speech it was found for, ""
// when the morphology does not say (Hunspell's stems).
struct ClassedBaseForm {
    std::string form;
    std::string wordClass;
};
// Forms_BaseForms with the class of each form (English gives the part of speech).
std::vector<ClassedBaseForm> Forms_ClassedBaseForms(const std::string &language, const std::string &word);
// True when language's base forms are found without a lock (English's).
bool Forms_LockFree(const std::string &language);
// Why language has no base forms here ("no Hunspell dictionary ..."), "" when it has.
std::string Forms_Missing(const std::string &language);

// The replacement for typed, a word a person picked from base's meanings, in
// typed's form and letter case: synonym put into the form that typed has of its
// base form base (English: forms/english.h; other languages: Hunspell's generation
// from typed, where the dictionary supports it), else synonym itself; then in
// typed's letter case. base "" (typed was answered as it is) gives the letter case
// alone. wordClass: the class letters of synonym's category, "" when unknown.
// inflected is set when synonym was put into another form.
std::string Forms_Replacement(const std::string &language, const std::string &typed, const std::string &base,
                              const std::string &wordClass, const std::string &synonym, bool &inflected);
