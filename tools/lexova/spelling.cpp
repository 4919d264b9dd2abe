// Hunspell's spelling suggestions for lexova suggest --spelling. The dictionary is
// loaded once per Spelling, when first needed, so that a batch of words pays for it
// once; its text is converted from and to UTF-8 (platform/encoding.h).
#include "tools/lexova/spelling.h"

#include "platform/encoding.h"
#include "platform/files.h"

#include <algorithm>

#ifdef LEXOVA_WITH_HUNSPELL
#include <hunspell/hunspell.h>
#endif

// A Hunspell dictionary, its encoding, and why it could not be loaded.
struct Spelling::Dictionary {
    bool loaded = false;
    std::string problem;
    std::string encoding; // the dictionary's, for instance "UTF-8" or "ISO8859-1"
#ifdef LEXOVA_WITH_HUNSPELL
    Hunhandle *handle = nullptr;
    ~Dictionary()
    {
        if (handle)
            Hunspell_destroy(handle);
    }
#endif
};

Spelling::Spelling(const std::string &language) : language(language) {}

Spelling::~Spelling() { delete dictionary; }

Spelling::Dictionary &Spelling::Loaded()
{
    if (!dictionary)
        dictionary = new Dictionary;
    if (dictionary->loaded)
        return *dictionary;
    dictionary->loaded = true;
    std::string name = language == "en" ? "en_US" : language;
    std::string base = name.find('/') == std::string::npos ? "/usr/share/hunspell/" + name : name;
#ifdef LEXOVA_WITH_HUNSPELL
    if (!IsRegularFile((base + ".aff").c_str()) || !IsRegularFile((base + ".dic").c_str())) {
        dictionary->problem = "no Hunspell dictionary " + base + ".dic";
        return *dictionary;
    }
    dictionary->handle = Hunspell_create((base + ".aff").c_str(), (base + ".dic").c_str());
    const char *encoding = dictionary->handle ? Hunspell_get_dic_encoding(dictionary->handle) : nullptr;
    if (!encoding)
        dictionary->problem = "the Hunspell dictionary " + base + ".dic cannot be read";
    else
        dictionary->encoding = encoding;
#else
    dictionary->problem = "this lexova was built without Hunspell (libhunspell-dev)";
#endif
    return *dictionary;
}

std::vector<std::string> Spelling::Suggestions(const std::string &word)
{
    std::vector<std::string> words;
#ifdef LEXOVA_WITH_HUNSPELL
    Dictionary &loaded = Loaded();
    bool utf8 = loaded.encoding == "UTF-8";
    std::string text = utf8 ? word : ConvertEncoding(word, loaded.encoding.c_str(), "UTF-8");
    if (!loaded.handle || text.empty())
        return words;
    char **items = nullptr;
    int count = Hunspell_suggest(loaded.handle, &items, text.c_str());
    for (int i = 0; i < count; ++i) {
        std::string item = utf8 ? items[i] : ConvertEncoding(items[i], "UTF-8", loaded.encoding.c_str());
        if (!item.empty() && item != word && std::find(words.begin(), words.end(), item) == words.end())
            words.push_back(item);
    }
    Hunspell_free_list(loaded.handle, &items, count);
#else
    Loaded();
    (void)word;
#endif
    return words;
}

std::string Spelling::Missing() { return Loaded().problem; }
