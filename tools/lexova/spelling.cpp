// Hunspell's spelling suggestions for lexova suggest --spelling. The dictionary is
// loaded once per Spelling, when first needed, so that a batch of words pays for it
// once; its text is converted from and to UTF-8 with iconv.
#include "tools/lexova/spelling.h"

#include <algorithm>
#include <iconv.h>
#include <sys/stat.h>

#ifdef LEXOVA_WITH_HUNSPELL
#include <hunspell/hunspell.h>
#endif

namespace {

// Converts text between two encodings; "" when it cannot be converted.
std::string Convert(const std::string &text, const char *to, const char *from)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return "";
    std::string in = text, out(text.size() * 4 + 4, '\0');
    char *inAt = in.data(), *outAt = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (done == size_t(-1))
        return "";
    out.resize(out.size() - outLeft);
    return out;
}

bool IsRegularFile(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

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
    if (!IsRegularFile(base + ".aff") || !IsRegularFile(base + ".dic")) {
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
    (void)IsRegularFile;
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
    std::string text = utf8 ? word : Convert(word, loaded.encoding.c_str(), "UTF-8");
    if (!loaded.handle || text.empty())
        return words;
    char **items = nullptr;
    int count = Hunspell_suggest(loaded.handle, &items, text.c_str());
    for (int i = 0; i < count; ++i) {
        std::string item = utf8 ? items[i] : Convert(items[i], "UTF-8", loaded.encoding.c_str());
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
