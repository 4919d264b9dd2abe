// Lookup and suggestion speed on a large compressed thesaurus, answered from its
// in-memory index, beside one plain sequential pass over the file's bytes (what
// every lookup cost when each one scanned the file), and the start: open, first
// lookup and index build.
//
// The thesaurus is the one named by LEXOVA_BENCH_THESAURUS, or else a generated
// one of 100,000 categories, compressed with the library's own compressor.
#include "lexova.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Thesaurus {
    std::string path;
    std::string lateWord;    // a word filed near the end of the file
    std::string dialogWord;  // a word looked up as the dialog does
    int16_t sid = -1;
};

std::string makeWord(std::mt19937 &random, int length)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::string word;
    for (int i = 0; i < length; ++i)
        word += letters[random() % 26];
    return word;
}

// Writes a text thesaurus of categoryCount categories (ascending names, words
// drawn from a fixed vocabulary) and compresses it; returns the compressed path.
std::string generateThesaurus(const std::string &folder, int categoryCount, std::string &lateWord)
{
    std::mt19937 random(42);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 30000; ++i)
        vocabulary.push_back(makeWord(random, 4 + int(random() % 8)));
    std::set<std::string> names;
    while (int(names.size()) < categoryCount)
        names.insert(makeWord(random, 6 + int(random() % 6)) + ".n");
    std::string textPath = folder + "/generated.txt";
    FILE *text = std::fopen(textPath.c_str(), "w");
    for (const std::string &name : names) {
        std::fprintf(text, ":%s\n", name.c_str());
        std::set<std::string> words;
        int wordCount = 3 + int(random() % 10);
        while (int(words.size()) < wordCount)
            words.insert(vocabulary[random() % vocabulary.size()]);
        for (const std::string &word : words)
            std::fprintf(text, "%s, ", word.c_str());
        std::fprintf(text, "\n\n");
        lateWord = *words.begin();
    }
    std::fclose(text);

    std::string outPath = folder + "/generated.tth";
    std::string source = LEXOVA_SOURCE_DIR;
    int16_t sid = LEXOVA_OPENSESSION();
    char category[32], word[32], done[256];
    bool ok = LEXOVA_COMPRESSINIT(sid, outPath.c_str(), (source + "/data/english.prefix").c_str(),
                                  (source + "/data/english.suffix").c_str()) == 0 &&
              LEXOVA_COMPRESSFILE(sid, textPath.c_str(), category, 32, word, 32) == 0 &&
              LEXOVA_COMPRESSEND(sid, done, sizeof done) == 0;
    LEXOVA_CLOSESESSION(sid);
    if (!ok) {
        std::fprintf(stderr, "bench_engine: cannot compress the generated thesaurus\n");
        std::exit(1);
    }
    return outPath;
}

Thesaurus &thesaurus()
{
    static Thesaurus shared = [] {
        Thesaurus made;
        if (const char *given = std::getenv("LEXOVA_BENCH_THESAURUS")) {
            made.path = given;
            made.lateWord = "zymosis";
            made.dialogWord = "happy";
        } else {
            static char folder[] = "/tmp/lexova-bench-XXXXXX";
            if (!mkdtemp(folder))
                std::exit(1);
            made.path = generateThesaurus(folder, 100000, made.lateWord);
            made.dialogWord = made.lateWord;
        }
        made.sid = LEXOVA_OPENSESSION();
        if (LEXOVA_OPENTHESAURUS(made.sid, made.path.c_str()) < 0) {
            std::fprintf(stderr, "bench_engine: cannot open %s\n", made.path.c_str());
            std::exit(1);
        }
        return made;
    }();
    return shared;
}

void sequentialPassFloor(benchmark::State &state)
{
    thesaurus(); // made (and a generated one compressed) before the timing
    std::vector<unsigned char> buffer(1 << 16);
    for (auto _ : state) {
        FILE *file = std::fopen(thesaurus().path.c_str(), "rb");
        unsigned long sum = 0;
        size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
            for (size_t i = 0; i < got; ++i)
                sum += buffer[i] ^ 0xFF;
        std::fclose(file);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(sequentialPassFloor)->Unit(benchmark::kMillisecond);

void categoryLookupLateWord(benchmark::State &state)
{
    Thesaurus &t = thesaurus();
    char buf[32];
    for (auto _ : state)
        benchmark::DoNotOptimize(LEXOVA_GETFIRSTCATEGORY(t.sid, t.lateWord.c_str(), buf, 32));
}
BENCHMARK(categoryLookupLateWord)->Unit(benchmark::kMillisecond);

// What the thesaurus dialog does for one word: its categories, then the words and
// the antonym of each.
void dialogLookup(benchmark::State &state)
{
    Thesaurus &t = thesaurus();
    for (auto _ : state) {
        std::vector<std::string> categories;
        char buf[32];
        for (int16_t more = LEXOVA_GETFIRSTCATEGORY(t.sid, t.dialogWord.c_str(), buf, 32); more == 1;
             more = LEXOVA_GETNEXTCATEGORY(t.sid, buf, 32))
            categories.push_back(buf);
        for (const std::string &category : categories) {
            for (int16_t more = LEXOVA_GETFIRSTSYNONYM(t.sid, category.c_str(), buf, 32); more == 1;
                 more = LEXOVA_GETNEXTSYNONYM(t.sid, buf, 32))
                benchmark::DoNotOptimize(buf);
            LEXOVA_GETCATEGORYANTONYM(t.sid, category.c_str(), buf, 32);
        }
        state.counters["categories"] = double(categories.size());
    }
}
BENCHMARK(dialogLookup)->Unit(benchmark::kMillisecond);

// A copy of the thesaurus that no session has open, so that opening it builds an
// index of its own; removed when the program ends.
const std::string &freshCopy()
{
    static const std::string copy = [] {
        static char folder[] = "/tmp/lexova-bench-XXXXXX";
        if (!mkdtemp(folder))
            std::exit(1);
        std::string path = std::string(folder) + "/copy.tth";
        std::atexit([] {
            std::remove((std::string(folder) + "/copy.tth").c_str());
            rmdir(folder);
        });
        FILE *in = std::fopen(thesaurus().path.c_str(), "rb");
        FILE *out = std::fopen(path.c_str(), "wb");
        std::vector<char> buffer(1 << 16);
        for (size_t got; in && out && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
            std::fwrite(buffer.data(), 1, got, out);
        if (in)
            std::fclose(in);
        if (out)
            std::fclose(out);
        return path;
    }();
    return copy;
}

// A session opens the thesaurus and looks up one word, which builds the index.
// (bench_index gives the index's own size; bench_peers the resident growth.)
void openAndFirstLookup(benchmark::State &state)
{
    char buf[32];
    for (auto _ : state) {
        int16_t sid = LEXOVA_OPENSESSION();
        LEXOVA_OPENTHESAURUS(sid, freshCopy().c_str());
        benchmark::DoNotOptimize(LEXOVA_GETFIRSTCATEGORY(sid, thesaurus().dialogWord.c_str(), buf, 32));
        LEXOVA_CLOSESESSION(sid);
    }
}
BENCHMARK(openAndFirstLookup)->Unit(benchmark::kMillisecond);

void suggestions(benchmark::State &state)
{
    Thesaurus &t = thesaurus();
    char buf[32];
    for (auto _ : state)
        benchmark::DoNotOptimize(LEXOVA_GETFIRSTSUGGESTION(t.sid, "hapy", buf, 32));
}
BENCHMARK(suggestions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
