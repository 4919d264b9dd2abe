// Other forms of a word for the lexova command, tried when a word is not found as
// typed: its lower case, and its base forms in the thesaurus's language. English
// uses WordNet's morphology (its rules for the regular endings and the exception
// lists of the WordNet database: mice -> mouse, ran -> run); other languages use
// Hunspell's stemmer with the language's dictionary. Hunspell also gives the
// spelling suggestions that lexova suggest --spelling offers. Words are UTF-8.
#pragma once

#include <memory>
#include <string>
#include <vector>

// The word in lower case (every letter of a UTF-8 word, the ASCII letters of a
// word in another encoding).
std::string LowerCase(const std::string &word);
// The word with its first letter in upper case and the others in lower case.
std::string Capitalized(const std::string &word);

// The morphology of one language, loaded when first asked.
class WordForms {
  public:
    // language: a dictionary name ("en_US", "de_DE": /usr/share/hunspell/NAME.aff
    // and .dic), or a path to NAME without .aff/.dic. A name beginning with "en"
    // gives WordNet's English morphology for base forms.
    explicit WordForms(const std::string &language);
    ~WordForms();
    WordForms(const WordForms &) = delete;
    WordForms &operator=(const WordForms &) = delete;

    // The base forms of word, most likely first, without word itself; none when the
    // language has no morphology here (Missing() then says why).
    std::vector<std::string> BaseForms(const std::string &word);
    // The dictionary's spelling suggestions for word, best first; none without a
    // Hunspell dictionary for the language.
    std::vector<std::string> SpellingSuggestions(const std::string &word);
    // Why there are no base forms ("no Hunspell dictionary de_AT"), "" when there are.
    std::string Missing();
    // Why there are no spelling suggestions, "" when there are.
    std::string SpellingMissing();
    const std::string &Language() const { return language; }

  private:
    struct Hunspell;
    bool englishLoaded = false, englishReady = false;
    std::string language, englishProblem;
    std::unique_ptr<Hunspell> hunspell;
    bool IsEnglish() const;
    bool LoadEnglish();
    Hunspell &Dictionary();
};
