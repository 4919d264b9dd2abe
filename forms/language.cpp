// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// The language of base forms (see language.h).
#include "forms/language.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Turns a language setting into the name of a dictionary, trying the sources in turn until one
// gives a name that is not empty: the configured text, a guess from the words the thesauri file,
// LANG, and last en_US. Each source passes through the same normalising step, which looks in the
// folder below only for a bare language code other than English. The caller's record keeps the
// result, so the folder and the thesauri are asked again only after the setting or the change
// count differs.
const char DictionaryFolder[] = "/usr/share/hunspell";

// Common words that a thesaurus of each language files and the others rarely do:
// enough of them found tells the language of a thesaurus that says none.
struct Probe {
    const char *language;
    const char *words[8];
};
const Probe Probes[] = {
    {"en", {"good", "house", "make", "time", "people", "little", "great", "world"}},
    {"de", {"gut", "Haus", "machen", "Zeit", "Mensch", "Wasser", "klein", "groß"}},
    {"fr", {"bon", "maison", "faire", "temps", "eau", "petit", "grand", "monde"}},
    {"es", {"bueno", "casa", "hacer", "tiempo", "agua", "pequeño", "grande", "mundo"}},
    {"it", {"buono", "casa", "fare", "tempo", "acqua", "piccolo", "grande", "mondo"}},
    {"pt", {"bom", "casa", "fazer", "tempo", "água", "pequeno", "grande", "mundo"}},
    {"pl", {"dobry", "dom", "robić", "czas", "woda", "mały", "duży", "świat"}},
    {"ru", {"хороший", "дом", "делать", "время", "вода", "маленький", "большой", "мир"}},
    {"nl", {"goed", "huis", "maken", "tijd", "water", "klein", "groot", "wereld"}},
    {"sv", {"bra", "hus", "göra", "tid", "vatten", "liten", "stor", "värld"}},
    {"cs", {"dobrý", "dům", "dělat", "čas", "voda", "malý", "velký", "svět"}},
};

// Both files must be there, as Hunspell needs the word list and the affix rules. stat follows
// symbolic links, so a link to a regular file counts.
bool isDictionary(const std::string &name)
{
    struct stat info;
    std::string base = std::string(DictionaryFolder) + "/" + name;
    return stat((base + ".dic").c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           stat((base + ".aff").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The installed dictionaries of a language ("de": de_AT, de_DE ...), sorted.
std::vector<std::string> dictionariesOf(const std::string &language)
{
    std::vector<std::string> names;
    DIR *folder = opendir(DictionaryFolder);
    if (!folder)
        return names;
    while (dirent *entry = readdir(folder)) {
        std::string name = entry->d_name;
        // The underscore belongs to the prefix compared, so "de" takes de_AT.dic but no longer
        // code that merely begins with de.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dic") == 0 &&
            name.compare(0, language.size() + 1, language + "_") == 0)
            names.push_back(name.substr(0, name.size() - 4));
    }
    closedir(folder);
    // readdir gives entries in no fixed order; sorting makes the caller's choice of the first one
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

std::string Forms_DictionaryName(const std::string &setting)
{
    if (setting.find('/') != std::string::npos)
        return setting;
    std::string name = setting.substr(0, setting.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "";
    // A name with a country is taken as it stands, without a look at the disk; a bare "en" becomes
    // en_US.
    if (name.find('_') != std::string::npos || name.rfind("en", 0) == 0)
        return name.size() == 2 ? "en_US" : name;
    // Doubling the code finds de_DE for "de"; for "cs" it tries cs_CS, and if that is not
    // installed the first cs_ name in sorted order is taken, else plain "cs".
    if (isDictionary(name + "_" + upper(name)))
        return name + "_" + upper(name);
    std::vector<std::string> installed = dictionariesOf(name);
    return installed.empty() ? name : installed.front();
}

int32_t Forms_GuessLanguage(FormLookups &lookups, std::string &language)
{
    language.clear();
    // Starting at 1 with a strict comparison below demands two filed words, and a tie stays with
    // the earlier row: casa and grande alone score 2 for es, it and pt, and es wins.
    int best = 1;
    for (const Probe &probe : Probes) {
        int filed = 0;
        for (const char *word : probe.words) {
            std::vector<std::string> names;
            int32_t r = lookups.Categories(word, names);
            if (r < 0)
                return r;
            filed += names.empty() ? 0 : 1;
        }
        if (filed > best) {
            best = filed;
            language = probe.language;
        }
    }
    return 0;
}

int32_t Forms_Language(const std::string &configured, FormLookups &lookups, std::string &language)
{
    language = Forms_DictionaryName(configured);
    if (!language.empty())
        return 0;
    std::string guessed;
    int32_t r = Forms_GuessLanguage(lookups, guessed);
    if (r < 0)
        return r;
    language = Forms_DictionaryName(guessed);
    if (language.empty()) {
        const char *lang = std::getenv("LANG");
        language = Forms_DictionaryName(lang ? lang : "");
    }
    if (language.empty())
        language = "en_US";
    return 0;
}

int32_t Forms_KeptLanguage(KeptFormLanguage &kept, const std::string &configured, uint32_t thesauriChanges,
                           FormLookups &lookups, std::string &language)
{
    if (kept.valid && kept.thesauriChanges == thesauriChanges && configured == kept.configured) {
        language = kept.language;
        return 0;
    }
    // Cleared before the work, so that a failed lookup or a text too long to keep leaves no stale
    // answer behind; a too long one is still returned, but worked out anew on each call.
    kept.valid = false;
    int32_t r = Forms_Language(configured, lookups, language);
    if (r < 0 || configured.size() > size_t(MaxFormLanguage) || language.size() > size_t(MaxFormLanguage))
        return r;
    configured.copy(kept.configured, configured.size());
    // std::string::copy writes no terminator; the length check above leaves room for it in the
    // last byte.
    kept.configured[configured.size()] = '\0';
    language.copy(kept.language, language.size());
    kept.language[language.size()] = '\0';
    kept.thesauriChanges = thesauriChanges;
    kept.valid = true;
    return 0;
}
