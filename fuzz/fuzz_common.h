// Shared pieces of the fuzz targets: a private scratch folder per process and
// writing an input to a file there, since the readers take paths.
#pragma once

#include "compressed/format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

} // namespace fuzzing
