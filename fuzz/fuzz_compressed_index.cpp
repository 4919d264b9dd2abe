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
#include "compressed/reader.h"
#include "fuzz/fuzz_common.h"
#include "tests/unit/index_differential.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <algorithm>

namespace {

std::string inverted(std::string bytes)
{
    for (char &byte : bytes)
        byte = char(~static_cast<unsigned char>(byte));
    return bytes;
}

std::string le32(uint32_t value)
{
    std::string bytes(4, '\0');
    CThes_PutU32(reinterpret_cast<uint8_t *>(bytes.data()), value);
    return bytes;
}

struct Category {
    std::string name;
    std::string antonym;
    std::vector<std::string> words;
};

// A name, antonym or word the format holds whole.
bool fits(const std::string &piece)
{
    if (piece.empty() || piece.size() > 31)
        return false;
    for (unsigned char byte : piece)
        if (byte < 32)
            return false;
    return true;
}

// The categories of lines "name|antonym|word|word...".
std::vector<Category> readLines(const std::string &text)
{
    std::vector<Category> categories;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string> pieces;
        for (size_t at = start; at <= end && pieces.size() < 40;) {
            size_t bar = std::min(text.find('|', at), end);
            pieces.push_back(text.substr(at, bar - at));
            at = bar + 1;
        }
        start = end + 1;
        if (!fits(pieces[0]))
            continue;
        Category category{pieces[0], pieces.size() > 1 && fits(pieces[1]) ? pieces[1] : "", {}};
        for (size_t word = 2; word < pieces.size(); ++word)
            if (fits(pieces[word]))
                category.words.push_back(pieces[word]);
        categories.push_back(category);
    }
    return categories;
}

// Tables with a prefix and a suffix, then the records of the lines, put in order
// unless flags say to keep the names (bit 0) or the words (bit 1) as given.
std::string structuredRecords(uint8_t flags, const std::string &text)
{
    std::string tables(CThesFirstRecordOffset - CThesHeaderSize, '\0');
    std::memcpy(&tables[0], "un", 2);                  // primary prefix 0
    std::memcpy(&tables[(31 + 256 + 1) * 7], "ing", 3); // primary suffix 1
    std::vector<Category> categories = readLines(text);
    auto byName = [](const Category &a, const Category &b) { return a.name < b.name; };
    if (!(flags & 1)) {
        std::stable_sort(categories.begin(), categories.end(), byName);
        categories.erase(std::unique(categories.begin(), categories.end(),
                                     [](const Category &a, const Category &b) { return a.name == b.name; }),
                         categories.end());
    }
    std::string records;
    for (Category &category : categories) {
        if (!(flags & 2)) {
            std::set<std::string> ordered(category.words.begin(), category.words.end());
            category.words.assign(ordered.begin(), ordered.end());
        }
        std::string body = category.name + '\0' + category.antonym + '\0';
        for (const std::string &word : category.words)
            body += word + '\0';
        records += le32(uint32_t(body.size())) + body;
    }
    return tables + records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    std::string content = fuzzing::CompressedHeader();
    if (input.size() >= 2 && input[0] == 'S')
        content += inverted(structuredRecords(uint8_t(input[1]), input.substr(2)));
    else
        content += input;
    std::string path = fuzzing::WriteScratch("input.tth", content.data(), content.size());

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
