// Fuzz target of the text thesaurus reader and store: arbitrary text is opened
// with TThes_Open; what opens is looked up, edited, saved and read back, and the
// saved file must give the same categories and words again. A thesaurus whose
// reading left something out must refuse to be saved and keep its file.
#include "base/names.h"
#include "base/sortedlist.h"
#include "include/lexova.h"
#include "text/textstore.h"
#include "fuzz/fuzz_common.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every category with its antonym and words, in order.
std::vector<std::string> contents(TThes *thes)
{
    std::vector<std::string> all;
    SortedList *names = SortedList_Create(NameRecordSize, CompareByName);
    if (!names || thes->ReadCatNames(names) < 0)
        std::abort();
    char name[NameRecordSize];
    for (int more = SortedList_First(names, name); more; more = SortedList_Next(names, name)) {
        char antonym[NameRecordSize] = "";
        thes->GetAntonym(name, antonym, sizeof antonym);
        all.push_back(std::string(":") + name + "/" + antonym);
        SortedList *words = SortedList_Create(NameRecordSize, CompareByName);
        if (!words || thes->GetSynonyms(name, words) < 0)
            std::abort();
        char word[NameRecordSize];
        for (int next = SortedList_First(words, word); next; next = SortedList_Next(words, word))
            all.emplace_back(word);
        SortedList_Free(words);
    }
    SortedList_Free(names);
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string path = fuzzing::WriteScratch("input.txt", data, size);
    TThes *thes = nullptr;
    if (TThes_Open(path.c_str(), &thes) != 0) {
        if (thes)
            std::abort(); // a failed open leaves nothing behind
        return 0;
    }

    std::vector<std::string> before = contents(thes);
    SortedList *found = SortedList_Create(NameRecordSize, CompareByName);
    for (size_t at = 0; at < before.size() && at < 32; ++at)
        if (before[at][0] != ':')
            thes->GetCategories(before[at].c_str(), found);
    Suggestion table[16] = {};
    SuggestionTable offers = {table, 16, 0, 0};
    thes->GetSuggestions("happy", &offers);
    SortedList_Free(found);

    if (thes->ReadOnlyReason()) {
        // What the reading left out is never saved over: the save is refused and
        // the file keeps every byte.
        if (thes->Save() != LEXOVA_READ_ONLY_THES_ERR || fuzzing::ReadScratch(path) !=
                                                              std::string(reinterpret_cast<const char *>(data), size))
            std::abort();
    } else {
        // Saved and read back, the thesaurus holds the same text, and nothing of
        // it is left out the second time.
        if (thes->Save() != 0)
            std::abort();
        TThes *again = nullptr;
        if (TThes_Open(path.c_str(), &again) != 0 || again->ReadOnlyReason())
            std::abort();
        if (contents(again) != before)
            std::abort();
        TThes_Close(again);
    }

    // Edits on what was read keep the store sound.
    if (!before.empty()) {
        char first[NameRecordSize];
        SortedList *names = SortedList_Create(NameRecordSize, CompareByName);
        thes->ReadCatNames(names);
        SortedList_First(names, first);
        SortedList_Free(names);
        std::string category = first;
        thes->AddWord(category.c_str(), "fuzzword");
        if (before.size() > 1 && before[1][0] != ':')
            thes->DelWord(category.c_str(), before[1].c_str());
        thes->SetAntonym(category.c_str(), "other.n");
    }
    TThes_Close(thes);
    return 0;
}
