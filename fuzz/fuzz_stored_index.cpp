// Fuzz target of stored indexes: a thesaurus of categories given as lines gets its
// index built and stored beside it, the stored bytes are damaged as the input
// says (bytes flipped or set, the file cut), and a handle then opens the
// thesaurus. Whatever the stored index has become, the handle's answers must be
// the scan's (it maps the index only when every check holds, else it builds one
// in memory), an undamaged stored index must be mapped, and its table of folded
// words, stored or built again, must find each of its words.
//
// Input: a byte n (damages, at most 8), n damages of 6 bytes (a 4-byte offset,
// a value, a kind: 0 flips the value's bits at the offset, 1 sets the byte, 2
// cuts the file there), then the lines "name|antonym|word|word...", put in order.
#include "compressed/index.h"
#include "compressed/indexfile.h"
#include "compressed/indexlayout.h"
#include "compressed/reader.h"
#include "fuzz/fuzz_common.h"
#include "platform/debugger.h"
#include "tests/unit/index_differential.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Damage {
    uint32_t offset;
    uint8_t value;
    uint8_t kind;
};

// Applies the damages to the stored bytes: whether they changed.
bool damage(std::string &stored, const std::vector<Damage> &damages)
{
    const std::string before = stored;
    for (const Damage &one : damages) {
        if (stored.empty())
            break;
        size_t at = one.offset % stored.size();
        if (one.kind % 3 == 0)
            stored[at] = char(stored[at] ^ one.value);
        else if (one.kind % 3 == 1)
            stored[at] = char(one.value);
        else
            stored.resize(at);
    }
    return stored != before;
}

// The stored index of the thesaurus at path, as CThesStored_Write writes it: ""
// when the file gets no index.
std::string storedIndexOf(const std::string &path)
{
    CThesHandle *handle = nullptr;
    if (CThes_Open(path.c_str(), &handle) != 0)
        return "";
    std::string stored;
    CThesIndexOutcome outcome;
    CThesIndex *index = CThes_Examine(handle) ? CThes_BuildIndex(handle, handle->watch.stamp, &outcome) : nullptr;
    if (index) {
        std::string written = fuzzing::ScratchPath("written.index");
        FILE *file = std::fopen(written.c_str(), "wb");
        if (!file || !CThesStored_Write(*index, path.c_str(), file) || std::fclose(file) != 0)
            std::abort();
        stored = fuzzing::ReadScratch(written);
    }
    CThesIndex_Release(index); // never published: freed here
    CThes_Close(handle);
    return stored;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t count = input.empty() ? 0 : std::min<size_t>(uint8_t(input[0]) % 9, (input.size() - 1) / 6);
    std::vector<Damage> damages;
    for (size_t at = 0; at < count; ++at) {
        const uint8_t *bytes = data + 1 + at * 6;
        damages.push_back({CThes_GetU32(bytes), bytes[4], bytes[5]});
    }
    std::string lines = input.substr(std::min(input.size(), 1 + count * 6));
    std::string content = fuzzing::CompressedHeader() + fuzzing::Inverted(fuzzing::StructuredRecords(0, lines));
    std::string path = fuzzing::WriteScratch("stored.tth", content.data(), content.size());
    // No cache folder: only the index beside the thesaurus is looked for, and a
    // rebuilt one is not written anywhere.
    static const std::string noCache = fuzzing::WriteScratch("not-a-folder", "", 0);
    setenv("XDG_CACHE_HOME", noCache.c_str(), 1);

    std::string stored = storedIndexOf(path);
    if (stored.empty())
        return 0;
    bool damaged = damage(stored, damages);
    fuzzing::WriteScratch("stored.tth.index", stored.data(), stored.size());

    CThesHandle *handle = nullptr;
    if (CThes_Open(path.c_str(), &handle) != 0)
        std::abort();
    {
        DebuggerCapture passedOver; // the log lines of a stored index refused
        if (!CThes_CurrentIndex(handle))
            std::abort(); // sound lines always get an index, stored or built
    }
    if (!damaged && !handle->index->storage.mapped) {
        std::fprintf(stderr, "an undamaged stored index was not mapped\n");
        std::abort();
    }
    // The table of folded words, read from the stored copy or built again, holds
    // every word of the index once.
    if (const FoldedKeys *keys = CThesIndex_FoldedKeys(handle->index)) {
        if (keys->wordCount != handle->index->wordCount || keys->firstWord.get()[keys->nodeCount] != keys->wordCount) {
            std::fprintf(stderr, "the table of folded words does not hold the index's words\n");
            std::abort();
        }
        for (uint32_t at = 0; at < keys->wordCount; ++at)
            if (FoldedKeys_Find(*keys, FoldedKeys_Word(*keys, at)) == FoldedKeys_None) {
                std::fprintf(stderr, "a word of the table of folded words is not found by its own key\n");
                std::abort();
            }
    }
    differential::Effort effort;
    effort.suggestionProbes = 1;
    effort.fullListProbes = 0;
    effort.listStatesUsed = 1;
    effort.antonymSizes = 2;
    std::vector<std::string> probes = differential::Probes(handle, 4);
    probes.resize(std::min<size_t>(probes.size(), 10));
    std::string difference = differential::Compare(handle, probes, effort);
    CThes_Close(handle);
    if (!difference.empty()) {
        std::fprintf(stderr, "stored index and scan differ: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
