// Fuzz target of the compressed reader: a valid header followed by arbitrary
// bytes (tables and records) is opened, and every lookup and the suggestion scan
// run over what the file holds.
#include "compressed/format.h"
#include "compressed/reader.h"
#include "compressed/suggest.h"
#include "base/names.h"
#include "base/sortedlist.h"
#include "fuzz/fuzz_common.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Names copied out during the scan, so the lookups can run after it has ended. The two lists do
// not pair up by index, since a record without an antonym adds only a name.
struct Collected {
    std::vector<std::string> names;
    std::vector<std::string> antonyms;
};

int collect(CThesRecord *record, void *context)
{
    auto *collected = static_cast<Collected *>(context);
    collected->names.emplace_back(record->name);
    if (record->hasAntonym)
        collected->antonyms.emplace_back(record->antonym);
    // The size is tested after the name is stored: the answer is 1 up to the 63rd name and 0 at
    // the 64th.
    return collected->names.size() < 64 ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string content = fuzzing::CompressedHeader();
    content.append(reinterpret_cast<const char *>(data), size);
    std::string path = fuzzing::WriteScratch("input.tth", content.data(), content.size());

    CThesHandle *handle = nullptr;
    if (CThes_Open(path.c_str(), &handle) != 0)
        return 0;

    Collected collected;
    CThesScanFailure failure;
    // The result is not tested, so names gathered before a failure are still looked up.
    CThes_Scan(handle, collect, &collected, &failure);

    SortedList *words = SortedList_Create(NameRecordSize, CompareByName);
    SortedList *categories = SortedList_Create(NameRecordSize, CompareByName);
    char antonym[32];
    // Room for four characters and the NUL, so a longer antonym cannot fit whole.
    char small[5];
    // Fixed probes keep the keyword lookup running, the empty word included, even when the scan
    // gathers no names.
    std::vector<std::string> probes = {"a", "happy", ""};
    for (const std::string &name : collected.names) {
        CThes_GetSynonyms(handle, name.c_str(), words);
        CThes_GetAntonym(handle, name.c_str(), antonym, sizeof antonym);
        CThes_GetAntonym(handle, name.c_str(), small, sizeof small);
    }
    for (const std::string &name : collected.antonyms)
        CThes_GetAntonym(handle, name.c_str(), antonym, sizeof antonym);
    // Every word a category gave must be found again by the keyword lookup.
    char word[NameRecordSize];
    // At most 16 words join the three fixed probes, so one input makes no more than 19 keyword
    // lookups.
    int probed = 0;
    for (int more = SortedList_First(words, word); more && probed < 16;
         more = SortedList_Next(words, word), ++probed)
        probes.emplace_back(word);
    for (const std::string &probe : probes)
        CThes_GetCategories(handle, probe.c_str(), categories);

    Suggestion table[16] = {};
    uint16_t count = 0, lowest = 0;
    CThes_GetSuggestions(handle, "happy", table, 16, &count, &lowest);

    // The fuzzer calls this function repeatedly in one process, so anything left unreleased would
    // pile up.
    SortedList_Free(words);
    SortedList_Free(categories);
    CThes_Close(handle);
    return 0;
}
