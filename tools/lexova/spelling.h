// The spelling suggestions of lexova suggest --spelling: those of the language's
// Hunspell dictionary, loaded when first asked. Words are UTF-8.
#pragma once

#include <string>
#include <vector>

class Spelling {
  public:
    // language: a dictionary name ("en_US", "de_DE": /usr/share/hunspell/NAME.aff and
    // .dic; "en" alone is en_US), or a path to NAME without .aff/.dic.
    explicit Spelling(const std::string &language);
    ~Spelling();
    Spelling(const Spelling &) = delete;
    Spelling &operator=(const Spelling &) = delete;

    // The dictionary's suggestions for word, best first, without word itself; none
    // without a dictionary (Missing() then says why).
    std::vector<std::string> Suggestions(const std::string &word);
    // Why there are no suggestions, "" when there are.
    std::string Missing();
    const std::string &Language() const { return language; }

  private:
    struct Dictionary;
    std::string language;
    Dictionary *dictionary = nullptr;
    Dictionary &Loaded();
};
