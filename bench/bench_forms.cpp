// Word forms on the bundled english.tth, every figure beside its peer in one run:
// LEXOVA_FINDFORM of words filed as typed (bench/words.txt) and of inflected words
// found by their base form (bench/inflected.txt), on one thread and on eight (a
// session each), and of words no thesaurus holds in any form (the misspellings of
// bench/misspellings.txt that english.tth answers in no form) on english.tth and
// on a copy 12 times its size (bench/larger_copies.h); the thesaurus dialog's calls for both kinds of word; and English
// base forms from memory (forms/english.cpp) beside WordNet's own morphstr, which
// reads its files at every word and, not being safe for threads, had to be
// serialised by one lock. After the timings it prints the ratios the targets name,
// and how many of the picks of bench/replacements.txt LEXOVA_REPLACEMENTFORM gives
// back in the typed word's form, beside the synonym as listed (what a pick gave
// before).
#include "bench/dialog_lookup.h"
#include "bench/larger_copies.h"
#include "forms/english.h"
#include "host/settings.h"
#include "include/lexova.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
#include <wn.h>
}

namespace {

const int MaxThreads = 8;

struct Words {
    std::vector<std::string> filed, inflected, unknown;
    int16_t sessions[MaxThreads];
};

// The first field of each line of a file of the bench folder, but for comments.
std::vector<std::string> firstFields(const std::string &name)
{
    std::ifstream lines(std::string(LEXOVA_SOURCE_DIR) + "/bench/" + name);
    std::vector<std::string> words;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            words.push_back(line.substr(0, line.find(' ')));
    return words;
}

Words &Shared()
{
    static Words words = [] {
        Words made{firstFields("words.txt"), firstFields("inflected.txt"), {}, {}};
        std::string thesaurus = std::string(LEXOVA_BIN_DIR) + "/english.tth";
        char form[32];
        for (int16_t &sid : made.sessions) {
            sid = LEXOVA_OPENSESSION();
            if (sid < 0 || LEXOVA_OPENTHESAURUS(sid, thesaurus.c_str()) < 0) {
                std::fprintf(stderr, "bench_forms: cannot open %s\n", thesaurus.c_str());
                std::exit(1);
            }
            // The index is built and the morphology loaded before any timing.
            LEXOVA_FINDFORM(sid, made.inflected.front().c_str(), 0, form, 32);
        }
        for (const std::string &word : firstFields("misspellings.txt"))
            if (LEXOVA_FINDFORM(made.sessions[0], word.c_str(), 0, form, 32) == 0)
                made.unknown.push_back(word);
        return made;
    }();
    return words;
}

void findForms(benchmark::State &state, const std::vector<std::string> &words)
{
    int16_t sid = Shared().sessions[state.thread_index()];
    char form[32];
    size_t i = size_t(state.thread_index()) * 7;
    for (auto _ : state)
        benchmark::DoNotOptimize(LEXOVA_FINDFORM(sid, words[i++ % words.size()].c_str(), 0, form, 32));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_FindFormFiled(benchmark::State &state) { findForms(state, Shared().filed); }
void BM_FindFormBaseForm(benchmark::State &state) { findForms(state, Shared().inflected); }

// A session on english.tth copied copies times, its index and table of folded
// keys made (by a first word not found) and its times settled before any timing;
// -1 when it cannot be made.
int16_t copiedSession(int copies)
{
    static std::map<int, int16_t> sessions;
    if (!sessions.count(copies)) {
        std::string path = copies == 1 ? std::string(LEXOVA_BIN_DIR) + "/english.tth"
                                       : LargerEnglishThesaurus(LEXOVA_BIN_DIR, LEXOVA_SOURCE_DIR, copies);
        int16_t sid = LEXOVA_OPENSESSION();
        char form[32];
        if (sid >= 0 && (path.empty() || LEXOVA_OPENTHESAURUS(sid, path.c_str()) < 0))
            sid = -1;
        // A file made a moment ago has its sample checked at every lookup until its
        // times settle (compressed/stamp.h); the files a person uses are older.
        if (copies != 1)
            sleep(3);
        if (sid >= 0)
            LEXOVA_FINDFORM(sid, "qqqqzzzz", 0, form, 32);
        sessions[copies] = sid;
    }
    return sessions[copies];
}

// LEXOVA_FINDFORM of words no thesaurus holds, on the file copied state.range(0) times.
void BM_FindFormUnknown(benchmark::State &state)
{
    int16_t sid = copiedSession(int(state.range(0)));
    const std::vector<std::string> &words = Shared().unknown;
    if (sid < 0 || words.empty()) {
        state.SkipWithError("the copied thesaurus cannot be made, or every misspelling has a form");
        return;
    }
    char form[32];
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LEXOVA_FINDFORM(sid, words[i++ % words.size()].c_str(), 0, form, 32));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void Dialog(benchmark::State &state, const std::vector<std::string> &words)
{
    int16_t sid = Shared().sessions[0];
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DialogLookUpOurs(sid, words[i++ % words.size()]));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_DialogFiled(benchmark::State &state) { Dialog(state, Shared().filed); }
void BM_DialogBaseForm(benchmark::State &state) { Dialog(state, Shared().inflected); }

void BM_BaseFormsInMemory(benchmark::State &state)
{
    const std::vector<std::string> &words = Shared().inflected;
    size_t i = size_t(state.thread_index()) * 7;
    for (auto _ : state)
        benchmark::DoNotOptimize(English_BaseForms(words[i++ % words.size()]));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// WordNet's morphstr for the noun, verb, adjective and adverb in turn, as the
// library called it before, under the one lock its globals need.
void BM_BaseFormsMorphstr(benchmark::State &state)
{
    static std::mutex morphologyLock;
    static bool ready = [] {
        setenv("WNSEARCHDIR", LEXOVA_WORDNET_DIR, 0);
        return wninit() == 0;
    }();
    if (!ready) {
        state.SkipWithError("WordNet's database cannot be opened");
        return;
    }
    const std::vector<std::string> &words = Shared().inflected;
    size_t i = size_t(state.thread_index()) * 7;
    for (auto _ : state) {
        std::lock_guard<std::mutex> hold(morphologyLock);
        std::string word = words[i++ % words.size()];
        int found = 0;
        for (int partOfSpeech : {NOUN, VERB, ADJ, ADV})
            for (char *form = morphstr(word.data(), partOfSpeech); form; form = morphstr(nullptr, partOfSpeech))
                ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK(BM_FindFormFiled)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(MaxThreads);
BENCHMARK(BM_FindFormBaseForm)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(MaxThreads);
BENCHMARK(BM_FindFormUnknown)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(1)->Arg(12);
BENCHMARK(BM_DialogFiled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogBaseForm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaseFormsInMemory)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(MaxThreads);
BENCHMARK(BM_BaseFormsMorphstr)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(MaxThreads);

// Keeps each run's time per word (one thread) and words per second (all threads).
class Figures : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> microseconds, perSecond;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            std::string name = run.benchmark_name();
            microseconds[name] = run.GetAdjustedRealTime();
            auto items = run.counters.find("items_per_second");
            if (items != run.counters.end())
                perSecond[name] = items->second;
        }
    }
};

// The picks of bench/replacements.txt: how many come back as written by hand, and
// how many the synonym as listed would have matched; the misses are printed.
void reportReplacements()
{
    std::ifstream lines(std::string(LEXOVA_SOURCE_DIR) + "/bench/replacements.txt");
    int16_t sid = Shared().sessions[0];
    int picks = 0, right = 0, asListed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        for (size_t start = 0, tab; start <= line.size(); start = tab + 1) {
            tab = line.find('\t', start);
            tab = tab == std::string::npos ? line.size() : tab;
            fields.push_back(line.substr(start, tab - start));
        }
        if (fields.size() != 4)
            continue;
        const std::string &typed = fields[0], &category = fields[1], &synonym = fields[2], &expected = fields[3];
        bool listed = false;
        char word[32], replacement[64];
        for (int16_t r = LEXOVA_GETFIRSTSYNONYM(sid, category.c_str(), word, 32); r > 0;
             r = LEXOVA_GETNEXTSYNONYM(sid, word, 32))
            listed = listed || synonym == word;
        ++picks;
        if (!listed) {
            std::printf("  %s: %s is not a word of %s\n", typed.c_str(), synonym.c_str(), category.c_str());
            continue;
        }
        LEXOVA_REPLACEMENTFORM(sid, typed.c_str(), category.c_str(), synonym.c_str(), replacement, 64);
        right += expected == replacement;
        asListed += expected == synonym;
        if (expected != replacement)
            std::printf("  %s: %s gave %s, not %s\n", typed.c_str(), synonym.c_str(), replacement, expected.c_str());
    }
    std::printf("replacements in the typed word's form: %d of %d (%.0f %%); the synonym as listed: %d (%.0f %%)\n",
                right, picks, picks ? 100.0 * right / picks : 0.0, asListed, picks ? 100.0 * asListed / picks : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // The settings as the shared library reads them when it is loaded (this
    // program links the library's objects, which start without them).
    LoadProperties();
    Shared();
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    auto ratio = [&](std::map<std::string, double> &of, const std::string &a, const std::string &b) {
        return of.count(a) && of.count(b) && of[b] > 0 ? of[a] / of[b] : 0.0;
    };
    auto threads = [](const char *name, int count) {
        return std::string(name) + "/real_time/threads:" + std::to_string(count);
    };
    std::printf("\nFINDFORM, word found by its base form: %.2f us (filed as typed: %.2f us)\n",
                figures.microseconds[threads("BM_FindFormBaseForm", 1)],
                figures.microseconds[threads("BM_FindFormFiled", 1)]);
    std::printf("FINDFORM, word no thesaurus holds (%zu words): %.2f us on english.tth, %.2f us on its 12x copy\n",
                Shared().unknown.size(), figures.microseconds["BM_FindFormUnknown/1/real_time"],
                figures.microseconds["BM_FindFormUnknown/12/real_time"]);
    std::printf("FINDFORM, base form, %d threads: %.2fx one thread's words per second\n", MaxThreads,
                ratio(figures.perSecond, threads("BM_FindFormBaseForm", MaxThreads), threads("BM_FindFormBaseForm", 1)));
    std::printf("the dialog's calls, word not filed as typed: %.2fx those for a filed word\n",
                ratio(figures.microseconds, "BM_DialogBaseForm", "BM_DialogFiled"));
    std::printf("English base forms: morphstr takes %.0fx the time from memory on one thread; %d threads: "
                "%.2fx one thread from memory, %.2fx with morphstr\n",
                ratio(figures.microseconds, threads("BM_BaseFormsMorphstr", 1), threads("BM_BaseFormsInMemory", 1)),
                MaxThreads,
                ratio(figures.perSecond, threads("BM_BaseFormsInMemory", MaxThreads), threads("BM_BaseFormsInMemory", 1)),
                ratio(figures.perSecond, threads("BM_BaseFormsMorphstr", MaxThreads), threads("BM_BaseFormsMorphstr", 1)));
    reportReplacements();
    benchmark::Shutdown();
    return 0;
}
