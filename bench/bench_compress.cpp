// Compression speed and size: one text thesaurus compressed with the English
// prefix and suffix tables, reported as time per run, the compressed size, the
// size the same file has with empty tables, and the text file's size.
//
// The text thesaurus is the one named by LEXOVA_BENCH_TEXT (for instance the
// English one the build makes from WordNet), or else a generated one of 100,000
// categories whose words are built from common English stems and affixes.
#include "lexova.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

namespace {

std::string sourcePath(const char *relative) { return std::string(LEXOVA_SOURCE_DIR) + "/" + relative; }

double fileSize(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? double(info.st_size) : 0.0;
}

std::string generateText(const std::string &folder, int categoryCount)
{
    static const char *stems[] = {"form", "act", "connect", "state", "light", "hand", "press", "cover",
                                  "tract", "port", "mark", "turn", "work", "play", "call", "count"};
    static const char *heads[] = {"", "", "", "un", "re", "in", "dis", "over", "pre", "con", "sub", "inter"};
    static const char *tails[] = {"", "", "s", "ed", "ing", "ation", "ness", "ment", "ly", "er", "able", "ive"};
    std::mt19937 random(7);
    std::set<std::string> names;
    while (int(names.size()) < categoryCount) {
        std::string name;
        for (int letter = 0; letter < 5; ++letter)
            name += char('a' + random() % 26);
        names.insert(name + stems[random() % 16] + (random() % 2 ? ".n" : ".v"));
    }
    std::string path = folder + "/generated.txt";
    FILE *text = std::fopen(path.c_str(), "w");
    for (const std::string &name : names) {
        std::fprintf(text, ":%s\n", name.c_str());
        std::set<std::string> words;
        int wordCount = 2 + int(random() % 8);
        while (int(words.size()) < wordCount)
            words.insert(std::string("w") + heads[random() % 12] + stems[random() % 16] + tails[random() % 12]);
        for (const std::string &word : words)
            std::fprintf(text, "%s, ", word.c_str());
        std::fprintf(text, "\n\n");
    }
    std::fclose(text);
    return path;
}

struct Setup {
    std::string folder;
    std::string text;
    std::string emptyTable;

    Setup()
    {
        char pattern[] = "/tmp/lexova-bench-compress-XXXXXX";
        folder = ::mkdtemp(pattern) ? pattern : "/tmp";
        const char *named = std::getenv("LEXOVA_BENCH_TEXT");
        text = named && *named ? named : generateText(folder, 100000);
        emptyTable = folder + "/empty.table";
        std::fclose(std::fopen(emptyTable.c_str(), "w"));
    }
};

Setup &setup()
{
    static Setup shared;
    return shared;
}

// Compresses the text into output with the given tables: 0 or the failing code.
int16_t compress(int16_t sid, const std::string &output, const std::string &prefixes, const std::string &suffixes)
{
    char category[32];
    char word[32];
    int16_t result = LEXOVA_COMPRESSINIT(sid, output.c_str(), prefixes.c_str(), suffixes.c_str());
    if (result == 0)
        result = LEXOVA_COMPRESSFILE(sid, setup().text.c_str(), category, 32, word, 32);
    int16_t ended = LEXOVA_COMPRESSEND(sid, category, 32);
    return result != 0 ? result : ended;
}

void BM_CompressEnglishTables(benchmark::State &state)
{
    Setup &shared = setup();
    int16_t sid = LEXOVA_OPENSESSION();
    std::string output = shared.folder + "/out.tth";
    for (auto _ : state) {
        if (compress(sid, output, sourcePath("data/english.prefix"), sourcePath("data/english.suffix")) != 0) {
            state.SkipWithError("compression failed");
            break;
        }
    }
    std::string plain = shared.folder + "/plain.tth";
    compress(sid, plain, shared.emptyTable, shared.emptyTable);
    state.counters["compressed_bytes"] = fileSize(output);
    state.counters["empty_tables_bytes"] = fileSize(plain);
    state.counters["text_bytes"] = fileSize(shared.text);
    state.counters["ratio_to_empty_tables"] = fileSize(output) / fileSize(plain);
    LEXOVA_CLOSESESSION(sid);
}
BENCHMARK(BM_CompressEnglishTables)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
