// Fuzz target of the compressor's input: one input holds a prefix table, a suffix
// table and a text thesaurus (separated by "\n====\n"); the compressor writes a
// compressed thesaurus from them, which must then open and be scanned cleanly, and
// give back every category with exactly the words the text reader took.
#include "convert/compressor.h"
#include "compressed/reader.h"
#include "compressed/suggest.h"
#include "base/names.h"
#include "base/sortedlist.h"
#include "text/textstore.h"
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
    CThes_GetCategories(handle, "happy", list);
    Suggestion table[16] = {};
    uint16_t count = 0, lowest = 0;
    CThes_GetSuggestions(handle, "happy", table, 16, &count, &lowest);
    SortedList_Free(list);

    // Every word the compressor took decodes to itself: each category reads back
    // with the words the text reader gives for it (whatever the tables hold).
    TThes *source = nullptr;
    if (TThes_Open(text.c_str(), &source) == 0) {
        SortedList *names = SortedList_Create(NameRecordSize, CompareByName);
        source->ReadCatNames(names);
        char name[NameRecordSize];
        for (int more = SortedList_First(names, name); more; more = SortedList_Next(names, name)) {
            SortedList *written = SortedList_Create(NameRecordSize, CompareByName);
            SortedList *read = SortedList_Create(NameRecordSize, CompareByName);
            source->GetSynonyms(name, written);
            CThes_GetSynonyms(handle, name, read);
            if (SortedList_Count(written) != SortedList_Count(read))
                std::abort();
            for (uint16_t at = 0; at < SortedList_Count(read); ++at)
                if (CompareByName(SortedList_At(written, at), SortedList_At(read, at)) != 0)
                    std::abort();
            SortedList_Free(written);
            SortedList_Free(read);
        }
        SortedList_Free(names);
        TThes_Close(source);
    }
    CThes_Close(handle);
    return 0;
}
