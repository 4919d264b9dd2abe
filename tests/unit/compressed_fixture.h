// Builds compressed thesaurus files byte by byte for the tests of the format,
// the reader, the suggestion scan and the compressor, independently of the
// compressor: header, tables and records are laid out here by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

inline std::string le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int place = 0; place < 4; ++place)
        bytes[place] = char(value >> (8 * place));
    return bytes;
}

inline std::string inverted(const std::string &plain)
{
    std::string stored = plain;
    for (char &byte : stored)
        byte = char(~static_cast<unsigned char>(byte));
    return stored;
}

// A 136-byte header with any identification text, the magic and a version.
inline std::string header(uint32_t version = 4, uint32_t magic = 0x54686573)
{
    std::string bytes(128, '\0');
    std::string ident = "Test fixture\r\n\x1a";
    bytes.replace(0, ident.size(), ident);
    return bytes + le32(magic) + le32(version);
}

// One category record with its words already encoded (before inversion).
inline std::string record(const std::string &name, const std::string &antonym,
                          const std::vector<std::string> &encodedWords)
{
    std::string body = name + std::string(1, '\0') + antonym + std::string(1, '\0');
    for (const std::string &word : encodedWords)
        body += word;
    return le32(uint32_t(body.size())) + body;
}

// A word stored with no prefix and tail 0.
inline std::string literal(const std::string &word) { return word + std::string(1, '\0'); }

struct Tables {
    std::vector<std::string> primaryPrefix = std::vector<std::string>(31);
    std::vector<std::string> extendedPrefix = std::vector<std::string>(256);
    std::vector<std::string> primarySuffix = std::vector<std::string>(30);
    std::vector<std::string> extendedSuffix = std::vector<std::string>(256);

    // The 4011 table bytes before inversion: each entry its text, zero-filled to 7.
    std::string bytes() const
    {
        std::string all;
        for (const auto *table : {&primaryPrefix, &extendedPrefix, &primarySuffix, &extendedSuffix})
            for (const std::string &entry : *table) {
                std::string cell = entry.substr(0, 7);
                cell.resize(7, '\0');
                all += cell;
            }
        return all;
    }
};

// A whole file: header, then tables and records stored inverted.
inline std::string file(const Tables &tables, const std::string &records, uint32_t version = 4)
{
    return header(version) + inverted(tables.bytes() + records);
}

} // namespace fixture
