// Fuzz target of the compressor's input: one input holds a prefix table, a suffix
// table and a text thesaurus (separated by "\n====\n"); the compressor writes a
// compressed thesaurus from them, which must then open and be scanned cleanly.
#include "compressed/compressor.h"
#include "compressed/reader.h"
#include "compressed/suggest.h"
#include "base/names.h"
#include "base/sortedlist.h"
#include "fuzz/fuzz_common.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string pieces[3];
    fuzzing::SplitInput(data, size, pieces, 3);
    std::string prefixes = fuzzing::WriteScratch("prefixes.txt", pieces[0].data(), pieces[0].size());
    std::string suffixes = fuzzing::WriteScratch("suffixes.txt", pieces[1].data(), pieces[1].size());
    std::string text = fuzzing::WriteScratch("input.txt", pieces[2].data(), pieces[2].size());
    std::string output = fuzzing::ScratchPath("output.tth");

    ThesSqState state = {};
    if (ThesSq_Init(&state, output.c_str(), prefixes.c_str(), suffixes.c_str()) != 0)
        return 0;
    char category[32], word[32];
    int16_t added = ThesSq_File(&state, text.c_str(), category, sizeof category, word, sizeof word);
    if (added != 0) {
        ThesSq_Abort(&state);
        return 0;
    }
    char finished[256];
    if (ThesSq_End(&state, finished, sizeof finished) != 0)
        std::abort(); // a compression that took its input must finish

    // What the compressor wrote opens and scans.
    CThesHandle *handle = nullptr;
    if (CThes_Open(output.c_str(), &handle) != 0)
        std::abort();
    SortedList *list = SortedList_Create(NameRecordSize, CompareByName);
    CThes_FindKeyWord("happy", list, handle);
    Suggestion table[16] = {};
    uint16_t count = 0, lowest = 0;
    CThes_GetSuggestions("happy", table, 16, &count, &lowest, handle);
    SortedList_Free(list);
    CThes_Close(handle);
    return 0;
}
