// A Hunspell dictionary through libhunspell's C interface (see hunspell.h). The
// library is loaded with dlopen when the first dictionary is, not linked: most
// processes (English forms, every lookup of a filed word) never need it and so
// do not pay for loading it at their start.
#include "platform/hunspell.h"

#include "platform/encoding.h"
#include "platform/files.h"

#include <algorithm>

#ifdef LEXOVA_WITH_HUNSPELL
#include <dlfcn.h>
#include <hunspell/hunspell.h>

namespace {

// The calls of libhunspell that the wrapper makes, looked up once.
struct HunspellCalls {
    decltype(&Hunspell_create) create = nullptr;
    decltype(&Hunspell_destroy) destroy = nullptr;
    decltype(&Hunspell_get_dic_encoding) encoding = nullptr;
    decltype(&Hunspell_stem) stem = nullptr;
    decltype(&Hunspell_suggest) suggest = nullptr;
    decltype(&Hunspell_generate) generate = nullptr;
    decltype(&Hunspell_free_list) freeList = nullptr;
    std::string problem; // why the library cannot be used, "" when it can
};

template <typename Call> void lookUp(void *library, const char *name, Call &call, std::string &problem)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    if (!call && problem.empty())
        problem = std::string("libhunspell has no ") + name;
}

HunspellCalls loadCalls()
{
    HunspellCalls calls;
    void *library = dlopen(LEXOVA_HUNSPELL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = dlerror();
        calls.problem = std::string("Hunspell (" LEXOVA_HUNSPELL_SONAME ") cannot be loaded") +
                        (why ? std::string(": ") + why : std::string());
        return calls;
    }
    lookUp(library, "Hunspell_create", calls.create, calls.problem);
    lookUp(library, "Hunspell_destroy", calls.destroy, calls.problem);
    lookUp(library, "Hunspell_get_dic_encoding", calls.encoding, calls.problem);
    lookUp(library, "Hunspell_stem", calls.stem, calls.problem);
    lookUp(library, "Hunspell_suggest", calls.suggest, calls.problem);
    lookUp(library, "Hunspell_generate", calls.generate, calls.problem);
    lookUp(library, "Hunspell_free_list", calls.freeList, calls.problem);
    return calls; // the library stays loaded for the process's life
}

// Loaded the first time a dictionary is (a static local: once, whatever the
// thread), and never destroyed: dictionaries held by other statics are destroyed
// through it at exit.
const HunspellCalls &hunspell()
{
    static const HunspellCalls *calls = new HunspellCalls(loadCalls());
    return *calls;
}

} // namespace
#endif

// The dictionary's handle and encoding, or why it could not be loaded.
struct HunspellDictionary::Loaded {
    std::string problem;
    std::string encoding; // the dictionary's, for instance "UTF-8" or "ISO8859-1"
#ifdef LEXOVA_WITH_HUNSPELL
    Hunhandle *handle = nullptr;
    ~Loaded()
    {
        if (handle)
            hunspell().destroy(handle);
    }
    // The dictionary's text for a UTF-8 word and back; "" when it has no such text.
    std::string ToDictionary(const std::string &word) const
    {
        return encoding == "UTF-8" ? word : ConvertEncoding(word, encoding.c_str(), "UTF-8");
    }
    std::string FromDictionary(const std::string &word) const
    {
        return encoding == "UTF-8" ? word : ConvertEncoding(word, "UTF-8", encoding.c_str());
    }
    // The words of a list that Hunspell made, as UTF-8, without word and repeats.
    std::vector<std::string> Words(char **items, int count, const std::string &word)
    {
        std::vector<std::string> words;
        for (int i = 0; i < count; ++i) {
            std::string item = FromDictionary(items[i]);
            if (!item.empty() && item != word && std::find(words.begin(), words.end(), item) == words.end())
                words.push_back(item);
        }
        hunspell().freeList(handle, &items, count);
        return words;
    }
    // The words a Hunspell list function of one word (stem, suggest) gives.
    std::vector<std::string> List(int (*get)(Hunhandle *, char ***, const char *), const std::string &word)
    {
        std::string text = ToDictionary(word);
        if (!handle || text.empty())
            return {};
        char **items = nullptr;
        int count = get(handle, &items, text.c_str());
        return Words(items, count, word);
    }
#endif
};

HunspellDictionary::HunspellDictionary(const std::string &language) : language(language) {}

HunspellDictionary::~HunspellDictionary() = default;

HunspellDictionary::Loaded &HunspellDictionary::Load()
{
    if (loaded)
        return *loaded;
    loaded = std::make_unique<Loaded>();
    std::string name = language == "en" ? "en_US" : language;
    std::string base = name.find('/') == std::string::npos ? "/usr/share/hunspell/" + name : name;
#ifdef LEXOVA_WITH_HUNSPELL
    if (!IsRegularFile((base + ".aff").c_str()) || !IsRegularFile((base + ".dic").c_str())) {
        loaded->problem = "no Hunspell dictionary " + base + ".dic";
        return *loaded;
    }
    if (!hunspell().problem.empty()) {
        loaded->problem = hunspell().problem;
        return *loaded;
    }
    loaded->handle = hunspell().create((base + ".aff").c_str(), (base + ".dic").c_str());
    const char *encoding = loaded->handle ? hunspell().encoding(loaded->handle) : nullptr;
    if (!encoding)
        loaded->problem = "the Hunspell dictionary " + base + ".dic cannot be read";
    else
        loaded->encoding = encoding;
#else
    loaded->problem = "this lexova was built without Hunspell (libhunspell-dev)";
#endif
    return *loaded;
}

std::vector<std::string> HunspellDictionary::Stems(const std::string &word)
{
#ifdef LEXOVA_WITH_HUNSPELL
    return Load().List(hunspell().stem, word);
#else
    Load();
    return {};
#endif
}

std::vector<std::string> HunspellDictionary::Suggestions(const std::string &word)
{
#ifdef LEXOVA_WITH_HUNSPELL
    return Load().List(hunspell().suggest, word);
#else
    Load();
    return {};
#endif
}

std::vector<std::string> HunspellDictionary::Generate(const std::string &word, const std::string &example)
{
#ifdef LEXOVA_WITH_HUNSPELL
    Loaded &dictionary = Load();
    std::string text = dictionary.ToDictionary(word), like = dictionary.ToDictionary(example);
    if (!dictionary.handle || text.empty() || like.empty())
        return {};
    char **items = nullptr;
    int count = hunspell().generate(dictionary.handle, &items, text.c_str(), like.c_str());
    return dictionary.Words(items, count, "");
#else
    Load();
    (void)word;
    (void)example;
    return {};
#endif
}

std::string HunspellDictionary::Missing() { return Load().problem; }
