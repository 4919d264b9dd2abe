// Writes the seed corpora of the fuzz targets from the small fixtures of the
// source tree: a compressed thesaurus made by the compressor (header removed, as
// the reader target adds its own), text thesauri, compressor inputs, profiles and
// scoring pairs. Usage: make_seeds <source folder> <seed folder>.
#include "convert/compressor.h"
#include "compressed/format.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void spill(const fs::path &path, const std::string &content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_seeds <source folder> <seed folder>\n";
        return 2;
    }
    fs::path source = argv[1], seeds = argv[2];
    fs::path fixtures = source / "tests/fixtures";
    fs::path reliability = fixtures / "reliability";

    // Text thesauri: every text fixture.
    for (const auto &entry : fs::directory_iterator(fixtures / "text"))
        spill(seeds / "text_reader" / entry.path().filename(), slurp(entry.path()));
    spill(seeds / "text_reader" / "words.txt", slurp(reliability / "words.txt"));

    // Compressor inputs: the tables and a thesaurus, joined by the separator.
    const std::string separator = "\n====\n";
    std::string prefixes = slurp(reliability / "prefixes.txt");
    std::string suffixes = slurp(reliability / "suffixes.txt");
    spill(seeds / "compressor" / "words", prefixes + separator + suffixes + separator +
                                              slurp(reliability / "words.txt"));
    spill(seeds / "compressor" / "sample", prefixes + separator + suffixes + separator +
                                               slurp(fixtures / "text/sample.txt"));

    // A compressed thesaurus made by the compressor, without its header.
    fs::path output = seeds / "words.tth";
    ThesSqState state = {};
    char buf[256];
    std::string text = (reliability / "words.txt").string();
    if (ThesSq_Init(&state, output.c_str(), (reliability / "prefixes.txt").c_str(),
                    (reliability / "suffixes.txt").c_str()) != 0 ||
        ThesSq_File(&state, text.c_str(), buf, 0, buf, 0) != 0 || ThesSq_End(&state, buf, sizeof buf) != 0) {
        std::cerr << "make_seeds: the compressor failed\n";
        return 1;
    }
    std::string compressed = slurp(output);
    fs::remove(output);
    spill(seeds / "compressed_reader" / "words", compressed.substr(CThesHeaderSize));
    spill(seeds / "compressed_reader" / "tables_only", compressed.substr(CThesHeaderSize, CThesFirstRecordOffset - CThesHeaderSize));

    // The index against the scan: the same file as given, and categories as lines.
    spill(seeds / "compressed_index" / "words", compressed.substr(CThesHeaderSize));
    spill(seeds / "compressed_index" / "lines",
          std::string("S\x00", 2) + "happy.adj|sad.adj|glad|happy|unhappy|joyful\nsad.adj|happy.adj|blue|sad|unhappy\n"
          "house.n||building|home|housing\nzero.n||\n\xC3\xA9t\xC3\xA9.n||summer|\xC3\xA9t\xC3\xA9\n");
    spill(seeds / "compressed_index" / "unordered",
          std::string("S\x03", 2) + "sad.adj||unhappy|blue|sad\nhappy.adj|sad.adj|glad|happy|unhappy\nhappy.adj||again\n");

    // Stored indexes: undamaged, a byte of the header flipped, a section's byte
    // set, the file cut in its sections.
    const std::string storedLines = "happy.adj|sad.adj|glad|happy|unhappy|joyful\nsad.adj|happy.adj|blue|sad\n"
                                    "house.n||building|home|housing\n\xC3\xA9t\xC3\xA9.n||summer|\xC3\xA9t\xC3\xA9\n";
    spill(seeds / "stored_index" / "undamaged", std::string("\x00", 1) + storedLines);
    spill(seeds / "stored_index" / "header", std::string("\x01\x28\x00\x00\x00\x01\x00", 7) + storedLines);
    spill(seeds / "stored_index" / "section", std::string("\x01\x10\x10\x00\x00\x41\x01", 7) + storedLines);
    spill(seeds / "stored_index" / "cut", std::string("\x01\x08\x10\x00\x00\x00\x02", 7) + storedLines);

    // Inputs that once found a fault, named for their target.
    if (fs::exists(reliability / "fuzzed"))
        for (const auto &entry : fs::directory_iterator(reliability / "fuzzed")) {
            std::string name = entry.path().filename().string();
            const char *target = name.rfind("text-", 0) == 0         ? "text_reader"
                                 : name.rfind("compressed-", 0) == 0 ? "compressed_reader"
                                 : name.rfind("compressor-", 0) == 0 ? "compressor"
                                 : name.rfind("profile-", 0) == 0    ? "profile"
                                                                     : "score";
            spill(seeds / target / name, slurp(entry.path()));
        }

    // Profiles: "section=key", the value to write, then the profile.
    std::string profile = slurp(reliability / "lexova.ini");
    spill(seeds / "profile" / "lexova", "Lexova=IncludeAntonyms" + separator + "0" + separator + profile);
    spill(seeds / "profile" / "other", "Other=key" + separator + "new value" + separator + profile);
    spill(seeds / "profile" / "new", "New=Key" + separator + "two\nlines" + separator + profile);

    // Meanings files: the category name, the word, then the lines after the first.
    std::string meanings = "bank.n\tgloss=sloping land\texample=he sat on the bank\tuse=25 bank\twords=bank\t"
                           "broader=slope,incline\ncop.n\tlabel=colloquial\twords=cop,officer\t"
                           "slang+derogatory=pig\nrun.v\tplace=1\twords=run,dash\n";
    spill(seeds / "meanings" / "found", "cop.n" + separator + "pig" + separator + meanings);
    spill(seeds / "meanings" / "first", "bank.n" + separator + "slope" + separator + meanings);
    spill(seeds / "meanings" / "missing", "zebra.n" + separator + "x" + separator + meanings);

    // Scoring: the word asked for, a NUL, then candidates one per line.
    spill(seeds / "score" / "happy", std::string("hapy") + '\0' + "happy\nhappen\nsad\nhap\nyppah\n");
    spill(seeds / "score" / "long", std::string("abcdefghijklmnopqrstuvwxyzabcde") + '\0' +
                                        "abcdefghijklmnopqrstuvwxyzabcde\nbcdefghijklmnopqrstuvwxyzabcdef\n");

    // The language server's reader: framed messages as a client sends them, one with
    // a text that is not all UTF-8, and broken headers.
    auto frame = [](const std::string &body) {
        return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    spill(seeds / "lsp_reader" / "session",
          frame("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"capabilities\":{}}}") +
              frame("{\"text\":\"We are happy\\nna\\u00efve \\ud83d\\ude00 glad\"}") +
              frame("{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"textDocument/hover\",\"params\":{\"position\":"
                    "{\"line\":0,\"character\":8}}}"));
    spill(seeds / "lsp_reader" / "invalid", frame("{\"text\":\"caf\xe9 \\ud800 l\u2019\xc3\xa9" "cole\\r\\nx\"}") +
                                               "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}" + frame("[[{}]]"));
    spill(seeds / "lsp_reader" / "headers", "Content-Type: x\n\nContent-Length: 12a\r\n\r\n\r\n" + frame("{}"));
    return 0;
}
