// A Hunspell dictionary (libhunspell): the one wrapper that the word forms (stems,
// generation) and the lexova command's spelling suggestions share. Words go in and
// come out as UTF-8 whatever the dictionary's own encoding (platform/encoding.h).
// The dictionary is loaded when first asked, so a word that needs none pays
// nothing and a batch of words pays once. A dictionary is not safe for threads:
// its callers take turns.
#pragma once

#include <memory>
#include <string>
#include <vector>

class HunspellDictionary {
  public:
    // language: a dictionary name ("en_US", "de_DE": /usr/share/hunspell/NAME.aff and
    // .dic; "en" alone is en_US), or a path to NAME without .aff/.dic.
    explicit HunspellDictionary(const std::string &language);
    ~HunspellDictionary();
    HunspellDictionary(const HunspellDictionary &) = delete;
    HunspellDictionary &operator=(const HunspellDictionary &) = delete;

    // Each gives its words best first, without word itself and without repeats;
    // none without a dictionary (Missing() then says why) or for a word the
    // dictionary's encoding cannot hold.
    // The stems of word (Häuser: Haus).
    std::vector<std::string> Stems(const std::string &word);
    // The spelling suggestions for word.
    std::vector<std::string> Suggestions(const std::string &word);
    // word (a base form) in the form that example has (gehen like "läuft":
    // geht), where the dictionary's affix rules and morphology tell it.
    std::vector<std::string> Generate(const std::string &word, const std::string &example);

    // Why there are no words: "no Hunspell dictionary ...", "" when it is loaded.
    std::string Missing();

  private:
    struct Loaded;
    std::string language;
    std::unique_ptr<Loaded> loaded;
    Loaded &Load();
};
