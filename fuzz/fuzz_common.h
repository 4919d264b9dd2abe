// Shared pieces of the fuzz targets: a private scratch folder per process and
// writing an input to a file there, since the readers take paths.
#pragma once

#include "compressed/format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

namespace fuzzing {

// The scratch folder of this process, made on first use.
inline const std::string &ScratchFolder()
{
    static const std::string folder = [] {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/lexova-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

// The path of name in the scratch folder.
inline std::string ScratchPath(const char *name) { return ScratchFolder() + "/" + name; }

// Writes size bytes to name in the scratch folder: its path.
inline std::string WriteScratch(const char *name, const void *data, size_t size)
{
    std::string path = ScratchPath(name);
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

// A valid header of a compressed thesaurus (the current version), for inputs that
// are the tables and records after it.
inline std::string CompressedHeader()
{
    std::string bytes(CThesHeaderSize, '\0');
    const char ident[] = "Fuzz input\r\n\x1a";
    std::memcpy(bytes.data(), ident, sizeof ident - 1);
    CThes_PutU32(reinterpret_cast<uint8_t *>(&bytes[CThesMagicOffset]), CThesMagic);
    CThes_PutU32(reinterpret_cast<uint8_t *>(&bytes[CThesVersionOffset]), CThesVersion);
    return bytes;
}

// The whole content of the file at path.
inline std::string ReadScratch(const std::string &path)
{
    std::string content;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        std::abort();
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        content.append(chunk, got);
    std::fclose(file);
    return content;
}

// Splits an input at the first occurrences of a separator byte sequence: the
// pieces, at most count (the last takes the rest).
inline void SplitInput(const uint8_t *data, size_t size, std::string *pieces, int count)
{
    static const std::string separator = "\n====\n";
    std::string all(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    for (int piece = 0; piece < count; ++piece) {
        size_t at = piece + 1 < count ? all.find(separator, start) : std::string::npos;
        if (at == std::string::npos) {
            pieces[piece] = all.substr(start);
            for (int rest = piece + 1; rest < count; ++rest)
                pieces[rest].clear();
            return;
        }
        pieces[piece] = all.substr(start, at - start);
        start = at + separator.size();
    }
}

// Categories given as lines, for the targets of the index: an input of lines
// "name|antonym|word|word..." made into the tables and records of a thesaurus.

inline std::string Inverted(std::string bytes)
{
    for (char &byte : bytes)
        byte = char(~static_cast<unsigned char>(byte));
    return bytes;
}

inline std::string Le32(uint32_t value)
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
inline bool Fits(const std::string &piece)
{
    if (piece.empty() || piece.size() > 31)
        return false;
    for (unsigned char byte : piece)
        if (byte < 32)
            return false;
    return true;
}

// The categories of lines "name|antonym|word|word...".
inline std::vector<Category> ReadLines(const std::string &text)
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
        if (!Fits(pieces[0]))
            continue;
        Category category{pieces[0], pieces.size() > 1 && Fits(pieces[1]) ? pieces[1] : "", {}};
        for (size_t word = 2; word < pieces.size(); ++word)
            if (Fits(pieces[word]))
                category.words.push_back(pieces[word]);
        categories.push_back(category);
    }
    return categories;
}

// Tables with a prefix and a suffix, then the records of the lines, put in order
// unless flags say to keep the names (bit 0) or the words (bit 1) as given.
inline std::string StructuredRecords(uint8_t flags, const std::string &text)
{
    std::string tables(CThesFirstRecordOffset - CThesHeaderSize, '\0');
    std::memcpy(&tables[0], "un", 2);                  // primary prefix 0
    std::memcpy(&tables[(31 + 256 + 1) * 7], "ing", 3); // primary suffix 1
    std::vector<Category> categories = ReadLines(text);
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
        records += Le32(uint32_t(body.size())) + body;
    }
    return tables + records;
}

} // namespace fuzzing
