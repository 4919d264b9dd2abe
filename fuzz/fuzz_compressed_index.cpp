// Fuzz target of the compressed thesaurus's index against its scan: every lookup
// and the suggestion offers, through the handle (its index when the file is
// well-formed) and through the scan functions, must agree in codes, lists,
// buffers and log lines. An input starting with "S" and a byte of flags lists
// categories as lines "name|antonym|word|word...", stored as literal words and
// put in order unless the flags say otherwise, so that many such files are
// well-formed and get an index and others are out of order in one way; any
// other input is the tables and records behind a valid header, as given.
#include "compressed/format.h"
#include "compressed/index.h"
#include "compressed/indexstore.h"
#include "compressed/reader.h"
#include "fuzz/fuzz_common.h"
#include "tests/unit/index_differential.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    std::string content = fuzzing::CompressedHeader();
    if (input.size() >= 2 && input[0] == 'S')
        content += fuzzing::Inverted(fuzzing::StructuredRecords(uint8_t(input[1]), input.substr(2)));
    else
        content += input;
    std::string path = fuzzing::WriteScratch("input.tth", content.data(), content.size());

    // The index built in memory is the one compared here (fuzz_stored_index takes
    // the stored one): none is looked for or written.
    CThesStore_TurnOff(true);
    // The build's threads cut even a small file into many chunks.
    CThesIndex_SetBuildWorkers(1 + int(size % 4));
    CThesHandle *handle = nullptr;
    if (CThes_Open(path.c_str(), &handle) != 0)
        return 0;
    // Few calls per input: each scan of the scan side reads the whole file.
    differential::Effort effort;
    effort.suggestionProbes = 1;
    effort.fullListProbes = 0; // the unit tests fill lists to their limit
    effort.listStatesUsed = 1;
    effort.antonymSizes = 2;
    std::vector<std::string> probes = differential::Probes(handle, 3);
    probes.resize(std::min<size_t>(probes.size(), 8));
    std::string difference = differential::Compare(handle, probes, effort);
    CThes_Close(handle);
    if (!difference.empty()) {
        std::fprintf(stderr, "index and scan differ: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
