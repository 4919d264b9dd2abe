// Lexova beside the tools people use today, on the same words in one run: lookups
// (categories, their synonyms, the thesaurus dialog's lookup; the start with its
// index build and its resident growth) on the bundled english.tth against MyThes on
// its English thesaurus and on english.tth's own words written out for it,
// suggestions for one-edit misspellings against Hunspell's (how
// often the intended word comes first and within the first 16, and the time per
// word), the sizes on disk, and the time to compress the English thesaurus.
//
// The words are bench/words.txt and bench/misspellings.txt. After the timings the
// program prints a table; --results FILE writes it there too (docs/benchmarks.md).
#include "lexova.h"

#include "bench/dialog_lookup.h"
#include "bench/larger_copies.h"

#include <benchmark/benchmark.h>
#include <hunspell.hxx>
#include <mythes.hxx>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string SourceDir = LEXOVA_SOURCE_DIR;
const std::string BinDir = LEXOVA_BIN_DIR;
const std::string MyThesIndex = "/usr/share/mythes/th_en_US_v2.idx";
const std::string MyThesData = "/usr/share/mythes/th_en_US_v2.dat";
const std::string HunspellAffixes = "/usr/share/hunspell/en_US.aff";
const std::string HunspellWords = "/usr/share/hunspell/en_US.dic";

// Our English thesaurus in MyThes's format, written by bench/run_peers.sh
// (bench/mythes_from_text.py): MyThes on the same words and categories as ours.
std::string sameDataMyThes(const std::string &extension)
{
    const char *chosen = std::getenv("LEXOVA_BENCH_MYTHES");
    return (chosen ? std::string(chosen) : BinDir + "/../data/english-mythes") + extension;
}

std::string englishThesaurus()
{
    const char *chosen = std::getenv("LEXOVA_BENCH_THESAURUS");
    return chosen ? chosen : BinDir + "/english.tth";
}

long long fileSize(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::vector<std::vector<std::string>> readTable(const std::string &path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;)
            row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// The resident set of this process, in bytes.
long long residentBytes()
{
    std::ifstream in("/proc/self/statm");
    long long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A start in a fresh process: the time it takes there (every page new) and the
// resident growth it leaves behind (kept, not freed); -1 for both on failure.
struct ColdStart {
    double milliseconds = -1;
    long long growth = -1;
};

// Runs start() in a child process, so that nothing this process did before counts.
template <typename Start> ColdStart inFreshProcess(Start start)
{
    int link[2];
    if (pipe(link) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        ColdStart measured;
        long long before = residentBytes();
        auto started = std::chrono::steady_clock::now();
        start();
        measured.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        measured.growth = residentBytes() - before;
        ssize_t written = write(link[1], &measured, sizeof measured);
        _exit(written == sizeof measured ? 0 : 1);
    }
    close(link[1]);
    ColdStart measured;
    if (child < 0 || read(link[0], &measured, sizeof measured) != sizeof measured)
        measured = {};
    close(link[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return measured;
}

// The median of five cold starts (by time; the growth of the same run).
template <typename Start> ColdStart medianInFreshProcesses(Start start)
{
    std::vector<ColdStart> runs;
    for (int run = 0; run < 5; ++run)
        runs.push_back(inFreshProcess(start));
    std::sort(runs.begin(), runs.end(),
              [](const ColdStart &a, const ColdStart &b) { return a.milliseconds < b.milliseconds; });
    return runs[2];
}

// A copy of the English thesaurus under a name of its own: a file no other session
// has open, so opening it builds its own index. Removed when the program ends.
std::string freshCopy()
{
    static std::string path = [] {
        static char folder[] = "/tmp/lexova-bench-XXXXXX";
        if (!mkdtemp(folder))
            std::exit(2);
        std::string copy = std::string(folder) + "/english-copy.tth";
        std::atexit([] {
            std::remove((std::string(folder) + "/english-copy.tth").c_str());
            rmdir(folder);
        });
        std::ifstream in(englishThesaurus(), std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
        return copy;
    }();
    return path;
}

// The English thesaurus copied copies times (bench/larger_copies.h).
std::string largerThesaurus(int copies)
{
    return LargerEnglishThesaurus(BinDir, SourceDir, copies);
}

struct Peers {
    int16_t sid = -1;
    std::unique_ptr<MyThes> mythes;
    std::unique_ptr<MyThes> mythesSameData; // nullptr when the files are not there
    std::unique_ptr<Hunspell> hunspell;
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> misspellings; // misspelling, intended
};

Peers &Shared()
{
    static Peers peers;
    if (peers.sid < 0) {
        for (const auto &row : readTable(SourceDir + "/bench/words.txt"))
            peers.words.push_back(row[0]);
        for (const auto &row : readTable(SourceDir + "/bench/misspellings.txt"))
            if (row.size() == 2)
                peers.misspellings.emplace_back(row[0], row[1]);
        peers.sid = LEXOVA_OPENSESSION();
        if (peers.sid < 0 || LEXOVA_OPENTHESAURUS(peers.sid, englishThesaurus().c_str()) < 0) {
            std::fprintf(stderr, "bench_peers: cannot open %s (build the project first)\n", englishThesaurus().c_str());
            std::exit(2);
        }
        peers.mythes = std::make_unique<MyThes>(MyThesIndex.c_str(), MyThesData.c_str());
        if (fileSize(sameDataMyThes(".idx")) > 0 && fileSize(sameDataMyThes(".dat")) > 0)
            peers.mythesSameData =
                std::make_unique<MyThes>(sameDataMyThes(".idx").c_str(), sameDataMyThes(".dat").c_str());
        peers.hunspell = std::make_unique<Hunspell>(HunspellAffixes.c_str(), HunspellWords.c_str());
    }
    return peers;
}

// Our lookup as a host makes it: the categories, then each category's words.
int lookUpOurs(int16_t sid, const std::string &word)
{
    char category[32], synonym[32];
    std::vector<std::string> categories;
    for (int16_t r = LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), category, 32); r > 0;
         r = LEXOVA_GETNEXTCATEGORY(sid, category, 32))
        categories.push_back(category);
    int synonyms = 0;
    for (const std::string &name : categories)
        for (int16_t r = LEXOVA_GETFIRSTSYNONYM(sid, name.c_str(), synonym, 32); r > 0;
             r = LEXOVA_GETNEXTSYNONYM(sid, synonym, 32))
            ++synonyms;
    return synonyms;
}

int lookUpMyThes(MyThes &thes, const std::string &word)
{
    mentry *meanings = nullptr;
    int count = thes.Lookup(word.c_str(), int(word.size()), &meanings);
    int synonyms = 0;
    for (int i = 0; i < count; ++i)
        synonyms += meanings[i].count;
    thes.CleanUpAfterLookup(&meanings, count);
    return synonyms;
}

std::vector<std::string> suggestOurs(int16_t sid, const std::string &word)
{
    std::vector<std::string> suggestions;
    char buffer[32];
    for (int16_t r = LEXOVA_GETFIRSTSUGGESTION(sid, word.c_str(), buffer, 32); r > 0;
         r = LEXOVA_GETNEXTSUGGESTION(sid, buffer, 32))
        suggestions.push_back(buffer);
    return suggestions;
}

void BM_LookupLexova(benchmark::State &state)
{
    Peers &peers = Shared();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUpOurs(peers.sid, peers.words[i++ % peers.words.size()]));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// A session with the English thesaurus copied copies times open, its index built
// by a first lookup; -1 when the file cannot be made.
int16_t sessionOnCopies(int copies)
{
    static std::map<int, int16_t> sessions;
    if (sessions.count(copies))
        return sessions[copies];
    std::string path = largerThesaurus(copies);
    int16_t sid = path.empty() ? -1 : LEXOVA_OPENSESSION();
    if (sid >= 0 && LEXOVA_OPENTHESAURUS(sid, path.c_str()) < 0) {
        LEXOVA_CLOSESESSION(sid);
        sid = -1;
    }
    char probe[32];
    if (sid >= 0)
        LEXOVA_GETFIRSTCATEGORY(sid, "happy", probe, 32);
    return sessions[copies] = sid;
}

// The same lookups as BM_LookupLexova on the larger files (state.range(0) copies).
void BM_LookupLexovaCopies(benchmark::State &state)
{
    Peers &peers = Shared();
    int16_t sid = sessionOnCopies(int(state.range(0)));
    if (sid < 0) {
        state.SkipWithError("the larger thesaurus cannot be made");
        return;
    }
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUpOurs(sid, peers.words[i++ % peers.words.size()]));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The categories alone: one pass over the file.
void BM_CategoriesLexova(benchmark::State &state)
{
    Peers &peers = Shared();
    char category[32];
    size_t i = 0;
    for (auto _ : state) {
        int found = 0;
        const std::string &word = peers.words[i++ % peers.words.size()];
        for (int16_t r = LEXOVA_GETFIRSTCATEGORY(peers.sid, word.c_str(), category, 32); r > 0;
             r = LEXOVA_GETNEXTCATEGORY(peers.sid, category, 32))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_DialogLexova(benchmark::State &state)
{
    Peers &peers = Shared();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DialogLookUpOurs(peers.sid, peers.words[i++ % peers.words.size()]));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// A host's start: a session opens the thesaurus (a file no other session has open)
// and looks up one word, which builds the index; then everything is closed.
void BM_OpenAndFirstLookupLexova(benchmark::State &state)
{
    std::string copy = freshCopy();
    char category[32];
    for (auto _ : state) {
        int16_t sid = LEXOVA_OPENSESSION();
        LEXOVA_OPENTHESAURUS(sid, copy.c_str());
        benchmark::DoNotOptimize(LEXOVA_GETFIRSTCATEGORY(sid, "happy", category, 32));
        LEXOVA_CLOSESESSION(sid);
    }
}

// The open alone, without a lookup (the index is built at the first lookup).
void BM_OpenOnlyLexova(benchmark::State &state)
{
    std::string copy = freshCopy();
    for (auto _ : state) {
        int16_t sid = LEXOVA_OPENSESSION();
        benchmark::DoNotOptimize(LEXOVA_OPENTHESAURUS(sid, copy.c_str()));
        LEXOVA_CLOSESESSION(sid);
    }
}

// MyThes's start: loading its index file.
void BM_LoadMyThes(benchmark::State &state)
{
    for (auto _ : state) {
        MyThes thes(MyThesIndex.c_str(), MyThesData.c_str());
        benchmark::DoNotOptimize(&thes);
    }
}

void BM_LookupMyThes(benchmark::State &state)
{
    Peers &peers = Shared();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUpMyThes(*peers.mythes, peers.words[i++ % peers.words.size()]));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// MyThes's lookup on our English data: the same words, categories and synonyms.
void BM_LookupMyThesSameData(benchmark::State &state)
{
    Peers &peers = Shared();
    if (!peers.mythesSameData) {
        state.SkipWithError("no english-mythes.idx/.dat (bash bench/run_peers.sh writes them)");
        return;
    }
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUpMyThes(*peers.mythesSameData, peers.words[i++ % peers.words.size()]));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_SuggestLexova(benchmark::State &state)
{
    Peers &peers = Shared();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(suggestOurs(peers.sid, peers.misspellings[i++ % peers.misspellings.size()].first));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_SuggestHunspell(benchmark::State &state)
{
    Peers &peers = Shared();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            peers.hunspell->suggest(peers.misspellings[i++ % peers.misspellings.size()].first));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// Compressing the English text thesaurus the build imported from WordNet.
void BM_CompressEnglish(benchmark::State &state)
{
    std::string text = BinDir + "/../data/english.txt";
    char folder[] = "/tmp/lexova-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string output = std::string(folder) + "/english.tth";
    for (auto _ : state) {
        int16_t sid = LEXOVA_OPENSESSION();
        bool ok = LEXOVA_COMPRESSINIT(sid, output.c_str(), (SourceDir + "/data/english.prefix").c_str(),
                                      (SourceDir + "/data/english.suffix").c_str()) == 0 &&
                  LEXOVA_COMPRESSFILE(sid, text.c_str(), nullptr, 0, nullptr, 0) == 0 &&
                  LEXOVA_COMPRESSEND(sid, nullptr, 0) == 0;
        LEXOVA_CLOSESESSION(sid);
        if (!ok) {
            state.SkipWithError("compression failed (is build/data/english.txt there?)");
            break;
        }
    }
    std::remove(output.c_str());
    rmdir(folder);
}

BENCHMARK(BM_LookupLexova)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CategoriesLexova)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupLexovaCopies)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMyThes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMyThesSameData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogLexova)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndFirstLookupLexova)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOnlyLexova)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMyThes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestLexova)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestHunspell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressEnglish)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Side by side on threads -----------------------------------------------------

// The categories of word, handed out: how many.
int categoriesOurs(int16_t sid, const std::string &word)
{
    char category[32];
    int found = 0;
    for (int16_t r = LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), category, 32); r > 0;
         r = LEXOVA_GETNEXTCATEGORY(sid, category, 32))
        ++found;
    return found;
}

// A session of a thread's own with the English thesaurus open and its index built.
struct OwnSession {
    int16_t sid;
    OwnSession() : sid(LEXOVA_OPENSESSION())
    {
        char probe[32];
        if (sid < 0 || LEXOVA_OPENTHESAURUS(sid, englishThesaurus().c_str()) < 0) {
            std::fprintf(stderr, "bench_peers: no session for a thread\n");
            std::exit(2);
        }
        LEXOVA_GETFIRSTCATEGORY(sid, "happy", probe, 32);
    }
    ~OwnSession() { LEXOVA_CLOSESESSION(sid); }
    OwnSession(const OwnSession &) = delete;
    OwnSession &operator=(const OwnSession &) = delete;
};

// One thread's operation on its own resources: called with the text to work on.
using Operation = std::function<void(const std::string &text)>;

// The processor time the calling thread has had, in seconds.
double threadProcessorSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// What threads threads at once did: operations per second of all together, and
// the share of the time they were on a processor (on a busy machine, well below 1).
struct Throughput {
    double perSecond = 0;
    double onProcessor = 0;
};

// Runs threads threads at once, each with what makeOperation gives it (made on
// that thread before the clock starts: its own session, MyThes or Hunspell), for
// about seconds, over texts from a place of each thread's own.
Throughput PerSecond(int threads, double seconds, const std::vector<std::string> &texts,
                     const std::function<Operation()> &makeOperation)
{
    std::barrier ready(threads + 1), done(threads + 1);
    std::atomic<bool> stop{false};
    std::atomic<long> total{0};
    std::mutex processorLock;
    double processorSeconds = 0;
    std::vector<std::thread> workers;
    for (int thread = 0; thread < threads; ++thread) {
        workers.emplace_back([&, thread] {
            Operation operation = makeOperation();
            size_t at = size_t(thread) * 13;
            long count = 0;
            ready.arrive_and_wait();
            double started = threadProcessorSeconds();
            while (!stop.load(std::memory_order_relaxed)) {
                operation(texts[at++ % texts.size()]);
                ++count;
            }
            double used = threadProcessorSeconds() - started;
            total += count;
            {
                std::lock_guard<std::mutex> guard(processorLock);
                processorSeconds += used;
            }
            done.arrive_and_wait(); // what the operation holds goes only after every count is in
        });
    }
    ready.arrive_and_wait();
    auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    done.arrive_and_wait();
    for (std::thread &worker : workers)
        worker.join();
    return {double(total.load()) / elapsed, processorSeconds / (elapsed * threads)};
}

const int ThreadCounts[] = {1, 2, 4, 8};

// The rates of one measure at 1, 2, 4 and 8 threads.
struct Scaling {
    Throughput at[4];
};

Scaling scale(double seconds, const std::vector<std::string> &texts, const std::function<Operation()> &makeOperation,
              bool onlyOneAndEight = false)
{
    Scaling scaling;
    for (int at = 0; at < 4; ++at)
        if (!onlyOneAndEight || at == 0 || at == 3)
            scaling.at[at] = PerSecond(ThreadCounts[at], seconds, texts, makeOperation);
    return scaling;
}

std::string Rate(double perSecond)
{
    char text[32];
    if (perSecond >= 1e4)
        std::snprintf(text, sizeof text, "%.0fk", perSecond / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f", perSecond);
    return text;
}

// "1 / 2 / 4 / 8 threads" as "a / b / c / d (8 threads: x× one; on a processor
// p% and q% of the time at 1 and 8 threads; per second on a processor, what a
// thread of the eight does against one alone)".
std::string scalingText(const Scaling &scaling, bool onlyOneAndEight = false)
{
    std::string text;
    for (int at = 0; at < 4; ++at) {
        if (onlyOneAndEight && at != 0 && at != 3)
            continue;
        text += (text.empty() ? "" : " / ") + Rate(scaling.at[at].perSecond);
    }
    // What a thread does in a second on a processor, at 8 threads against one: 1.0
    // when the threads hold each other back in nothing but the processors they get.
    const Throughput &one = scaling.at[0], &eight = scaling.at[3];
    double perProcessorSecond =
        one.perSecond > 0 && one.onProcessor > 0 && eight.onProcessor > 0
            ? (eight.perSecond / (8 * eight.onProcessor)) / (one.perSecond / one.onProcessor)
            : 0.0;
    char ratio[160];
    std::snprintf(ratio, sizeof ratio,
                  " (8 threads: %.1f\xc3\x97 one; on a processor %.0f%% / %.0f%% of the time; per second on a "
                  "processor %.2f of one thread's)",
                  one.perSecond > 0 ? eight.perSecond / one.perSecond : 0.0, 100 * one.onProcessor,
                  100 * eight.onProcessor, perProcessorSecond);
    return text + ratio;
}

Operation OurCategories()
{
    auto session = std::make_shared<OwnSession>();
    return [session](const std::string &word) { benchmark::DoNotOptimize(categoriesOurs(session->sid, word)); };
}

Operation ourDialogLookups()
{
    auto session = std::make_shared<OwnSession>();
    return [session](const std::string &word) { benchmark::DoNotOptimize(DialogLookUpOurs(session->sid, word)); };
}

Operation OurSuggestions()
{
    auto session = std::make_shared<OwnSession>();
    return [session](const std::string &word) { benchmark::DoNotOptimize(suggestOurs(session->sid, word)); };
}

Operation myThesLookups()
{
    auto thes = std::make_shared<MyThes>(MyThesIndex.c_str(), MyThesData.c_str());
    return [thes](const std::string &word) { benchmark::DoNotOptimize(lookUpMyThes(*thes, word)); };
}

Operation hunspellSuggestions()
{
    auto hunspell = std::make_shared<Hunspell>(HunspellAffixes.c_str(), HunspellWords.c_str());
    return [hunspell](const std::string &word) { benchmark::DoNotOptimize(hunspell->suggest(word)); };
}

// Lookup latencies of sessions looking words up, with or without one more thread
// opening and closing the English thesaurus in a session of its own meanwhile.
struct Latencies {
    double p99Microseconds = 0, worstMicroseconds = 0, meanMicroseconds = 0;
    long lookups = 0;
    double churnsPerSecond = 0;
};

Latencies lookupLatencies(int lookers, bool churning, double seconds, const std::vector<std::string> &words)
{
    std::barrier ready(lookers + (churning ? 1 : 0) + 1);
    std::atomic<bool> stop{false};
    std::atomic<long> churns{0};
    std::vector<std::vector<double>> taken(static_cast<size_t>(lookers));
    std::vector<std::thread> threads;
    for (int looker = 0; looker < lookers; ++looker) {
        threads.emplace_back([&, looker] {
            OwnSession session;
            std::vector<double> &mine = taken[size_t(looker)];
            mine.reserve(1 << 20);
            size_t at = size_t(looker) * 7;
            ready.arrive_and_wait();
            while (!stop.load(std::memory_order_relaxed)) {
                auto started = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(categoriesOurs(session.sid, words[at++ % words.size()]));
                mine.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
            }
        });
    }
    if (churning) {
        threads.emplace_back([&] {
            int16_t sid = LEXOVA_OPENSESSION();
            ready.arrive_and_wait();
            while (!stop.load(std::memory_order_relaxed)) {
                int16_t thesId = LEXOVA_OPENTHESAURUS(sid, englishThesaurus().c_str());
                LEXOVA_CLOSETHESAURUS(sid, thesId);
                ++churns;
            }
            LEXOVA_CLOSESESSION(sid);
        });
    }
    ready.arrive_and_wait();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    std::vector<double> all;
    for (const std::vector<double> &mine : taken)
        all.insert(all.end(), mine.begin(), mine.end());
    Latencies latencies;
    if (all.empty())
        return latencies;
    std::sort(all.begin(), all.end());
    latencies.lookups = long(all.size());
    latencies.p99Microseconds = all[all.size() * 99 / 100];
    latencies.worstMicroseconds = all.back();
    double sum = 0;
    for (double one : all)
        sum += one;
    latencies.meanMicroseconds = sum / double(all.size());
    latencies.churnsPerSecond = double(churns.load()) / seconds;
    return latencies;
}

std::string Microseconds(double microseconds)
{
    char text[32];
    if (microseconds >= 1000)
        std::snprintf(text, sizeof text, "%.2f ms", microseconds / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f \xc2\xb5s", microseconds);
    return text;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", one);
    return text;
}

// The table of the measures on threads: each side's rates at 1 to 8 threads, and
// the latencies beside a churning thread. Run while no other session is open, so
// that sixteen sessions are there for the latencies.
std::string ThreadsTable(const std::vector<std::string> &words,
                         const std::vector<std::pair<std::string, std::string>> &misspelled)
{
    std::vector<std::string> misspellings;
    for (const auto &[misspelling, intended] : misspelled)
        misspellings.push_back(misspelling);
    std::string loadBefore = loadAverage();
    Scaling ourCategories = scale(1.0, words, OurCategories);
    Scaling ourDialog = scale(1.0, words, ourDialogLookups);
    Scaling theirLookups = scale(1.0, words, myThesLookups);
    Scaling ourSuggestions = scale(2.0, misspellings, OurSuggestions, true);
    Scaling theirSuggestions = scale(2.0, misspellings, hunspellSuggestions, true);
    Latencies alone = lookupLatencies(15, false, 2.0, words);
    Latencies churned = lookupLatencies(15, true, 2.0, words);
    std::string loadAfter = loadAverage();

    std::ostringstream table;
    table << "| measure (each thread with a session, MyThes or Hunspell of its own) | Lexova | peer |\n"
          << "|---|---|---|\n"
          << "| category lookups per second, 1 / 2 / 4 / 8 threads | " << scalingText(ourCategories)
          << " | MyThes lookups: " << scalingText(theirLookups) << " |\n"
          << "| dialog lookups per second (one LEXOVA_LOOKUPWORDS as the dialog makes it), "
             "1 / 2 / 4 / 8 threads | "
          << scalingText(ourDialog) << " | MyThes lookups: " << scalingText(theirLookups) << " |\n"
          << "| suggestions per second, 1 / 8 threads | " << scalingText(ourSuggestions, true) << " | Hunspell: "
          << scalingText(theirSuggestions, true) << " |\n"
          << "| 15 sessions' category lookups while one more thread opens and closes english.tth in a loop: "
             "99th percentile / worst / mean | "
          << Microseconds(churned.p99Microseconds) << " / " << Microseconds(churned.worstMicroseconds) << " / "
          << Microseconds(churned.meanMicroseconds) << " (" << churned.lookups << " lookups; "
          << Rate(churned.churnsPerSecond) << " opens and closes per second) | the same 15 without the churn: "
          << Microseconds(alone.p99Microseconds) << " / " << Microseconds(alone.worstMicroseconds) << " / "
          << Microseconds(alone.meanMicroseconds) << " |\n";
    return table.str() + "\nLoad average of the machine (1 minute) when these began: " + loadBefore +
           "; when they ended: " + loadAfter + ".\n";
}

// Keeps each benchmark's time per iteration, in its own unit, for the table.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::pair<double, std::string>> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = {run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit)};
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of one iteration in seconds, or -1 when the benchmark did not run.
    double seconds(const std::string &name) const
    {
        auto found = times.lower_bound(name); // "BM_X" or "BM_X/iterations:3"
        if (found == times.end() || found->first.rfind(name, 0) != 0)
            return -1;
        double value = found->second.first;
        const std::string &unit = found->second.second;
        return value * (unit == "ns" ? 1e-9 : unit == "us" ? 1e-6 : unit == "ms" ? 1e-3 : 1.0);
    }
    // ours / theirs as "0.42×", or "n/a".
    std::string ratio(const std::string &ours, const std::string &theirs) const
    {
        double a = seconds(ours), b = seconds(theirs);
        if (a < 0 || b <= 0)
            return "n/a";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f\xc3\x97", a / b);
        return text;
    }
    std::string time(const std::string &name) const
    {
        // In the unit that reads best: 128583 us is shown as 128.6 ms.
        double seconds = this->seconds(name);
        if (seconds < 0)
            return "n/a";
        char text[64];
        if (seconds >= 1.0)
            std::snprintf(text, sizeof text, "%.2f s", seconds);
        else if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
        else
            std::snprintf(text, sizeof text, "%.1f \xc2\xb5s", seconds * 1e6);
        return text;
    }
};

std::string growthRatio(long long ours, long long theirs)
{
    if (ours < 0 || theirs <= 0)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f\xc3\x97", double(ours) / double(theirs));
    return text;
}

std::string cpuName()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos)
            return line.substr(line.find(':') + 2);
    return "unknown processor";
}

std::string megabytes(long long bytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f MB (%lld bytes)", double(bytes) / 1e6, bytes);
    return text;
}

std::string mebibytes(long long bytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / 1048576.0);
    return text;
}

std::string Milliseconds(double milliseconds)
{
    char text[64];
    std::snprintf(text, sizeof text, milliseconds < 10 ? "%.2f ms" : "%.1f ms", milliseconds);
    return text;
}

std::string Ratio(int count, size_t total)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d of %zu (%.0f%%)", count, total, total ? 100.0 * count / double(total) : 0.0);
    return text;
}


// ---- The start of a process with a stored index, beside MyThes and WordNet ----

// Private memory of this process (Private_Clean and Private_Dirty of its mappings),
// in bytes: what it holds that no other process shares.
long long privateBytes()
{
    std::ifstream in("/proc/self/smaps_rollup");
    long long total = 0;
    for (std::string key; in >> key;) {
        long long kilobytes = 0;
        if (key == "Private_Clean:" || key == "Private_Dirty:") {
            in >> kilobytes;
            total += kilobytes * 1024;
        }
    }
    return total;
}

// What a probe (this program started again with --probe) measured.
struct ProbeResult {
    double milliseconds = -1;
    long long privateGrowth = -1;
    long long residentGrowth = -1;
};

// The probes, each in a fresh process of its own: "lexova FILE" opens FILE in a
// session and looks up "happy"; "built FILE" does so where no stored index may
// be used (FILE has none beside it, and there is no cache folder); "mythes IDX
// DAT" loads MyThes; "hold FILE" does what "lexova" does, says "ready" and keeps
// it all until its input ends. Prints the time, the private and the resident
// growth.
int runProbe(int argc, char **argv)
{
    std::string kind = argc > 2 ? argv[2] : "";
    long long privateBefore = privateBytes(), residentBefore = residentBytes();
    auto started = std::chrono::steady_clock::now();
    std::unique_ptr<MyThes> mythes;
    if (kind == "built") // no stored index may be used: the index is built
        setenv("XDG_CACHE_HOME", "/dev/null/lexova-bench", 1); // no folder under a device, even for root
    if ((kind == "lexova" || kind == "hold" || kind == "built") && argc > 3) {
        int16_t sid = LEXOVA_OPENSESSION();
        char category[32];
        if (LEXOVA_OPENTHESAURUS(sid, argv[3]) < 0 || LEXOVA_GETFIRSTCATEGORY(sid, "happy", category, 32) != 1)
            return 1;
    } else if (kind == "mythes" && argc > 4) {
        mythes = std::make_unique<MyThes>(argv[3], argv[4]);
    } else {
        return 2;
    }
    double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("%.4f %lld %lld\n", milliseconds, privateBytes() - privateBefore, residentBytes() - residentBefore);
    std::fflush(stdout);
    if (kind == "hold")
        while (std::getchar() != EOF) {
        }
    return 0;
}

// A program started with its own arguments (no shell), its standard output on a
// pipe and, when asked, its standard input on another.
struct Started {
    pid_t pid = -1;
    FILE *output = nullptr;
    int input = -1; // the write end of its standard input, or -1
};
Started Start(const std::vector<std::string> &arguments, bool withInput, bool outputToNull = false)
{
    // Closed on exec: no program keeps another's pipe ends (a holder would never
    // see its input end while a later program kept the writing end open). Spawned,
    // not forked, so that this large process's pages never count as the child's.
    int out[2], in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || (withInput && pipe2(in, O_CLOEXEC) != 0))
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput)
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputToNull)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    Started started;
    if (posix_spawnp(&started.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    started.output = fdopen(out[0], "r");
    if (withInput) {
        close(in[0]);
        started.input = in[1];
    }
    return started;
}

// Runs a probe to its end: what it printed, or a result of -1s.
ProbeResult Probe(const std::vector<std::string> &arguments)
{
    std::vector<std::string> command = {"/proc/self/exe", "--probe"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Started started = Start(command, false);
    ProbeResult result;
    if (!started.output || std::fscanf(started.output, "%lf %lld %lld", &result.milliseconds, &result.privateGrowth,
                                       &result.residentGrowth) != 3)
        result = {};
    if (started.output)
        std::fclose(started.output);
    waitpid(started.pid, nullptr, 0);
    return result;
}

// The median of five probes, by time (the memory of the same run).
ProbeResult medianProbe(const std::vector<std::string> &arguments)
{
    std::vector<ProbeResult> runs;
    for (int run = 0; run < 5; ++run)
        runs.push_back(Probe(arguments));
    std::sort(runs.begin(), runs.end(),
              [](const ProbeResult &a, const ProbeResult &b) { return a.milliseconds < b.milliseconds; });
    return runs[2];
}

// A whole program run: its wall time and peak resident set.
struct WholeRun {
    double milliseconds = -1;
    long long peak = -1;
};

// The wall time of the program started straight from here.
double wallTime(const std::vector<std::string> &arguments)
{
    auto started = std::chrono::steady_clock::now();
    Started program = Start(arguments, false, true);
    if (program.output)
        std::fclose(program.output);
    if (program.pid < 0 || waitpid(program.pid, nullptr, 0) != program.pid)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// The peak resident set of the program, as GNU time (the Debian package time)
// reports it: a child of this large process would inherit its peak, a child of
// time does not. -1 without it.
long long peakResident(const std::vector<std::string> &arguments)
{
    std::string report = ScratchFolder() + "/peak.txt";
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    if (wallTime(timed) < 0)
        return -1;
    // The last line is the figure (a program's exit status may come before it).
    long long kilobytes = -1;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            kilobytes = std::atoll(line.c_str());
    std::remove(report.c_str());
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

WholeRun runWhole(const std::vector<std::string> &arguments)
{
    return {wallTime(arguments), peakResident(arguments)};
}

// The medians of eleven runs of each program, taken in turn so that any load falls
// on all alike: wall time and peak, each the median of its own.
std::vector<WholeRun> medianWholeRuns(const std::vector<std::vector<std::string>> &programs)
{
    std::vector<std::vector<WholeRun>> runs(programs.size());
    for (int round = 0; round < 11; ++round)
        for (size_t program = 0; program < programs.size(); ++program)
            runs[program].push_back(runWhole(programs[program]));
    std::vector<WholeRun> medians;
    for (std::vector<WholeRun> &each : runs) {
        std::vector<double> times;
        std::vector<long long> peaks;
        for (const WholeRun &run : each) {
            times.push_back(run.milliseconds);
            peaks.push_back(run.peak);
        }
        std::sort(times.begin(), times.end());
        std::sort(peaks.begin(), peaks.end());
        medians.push_back({times[times.size() / 2], peaks[peaks.size() / 2]});
    }
    return medians;
}

// MyThes's files made from the text of the English thesaurus copied copies times
// (bench/mythes_from_text.py), in the scratch folder: the path without its
// extension, or "" when they cannot be made.
std::string copiedMyThes(int copies)
{
    std::string base = ScratchFolder() + "/english-mythes-x" + std::to_string(copies);
    std::string text = base + ".txt";
    std::ofstream(text, std::ios::binary) << CopiedText(BinDir, copies);
    Started script = Start({"python3", SourceDir + "/bench/mythes_from_text.py", text, base + ".dat", base + ".idx"},
                           false, true);
    int status = -1;
    waitpid(script.pid, &status, 0);
    if (script.output)
        std::fclose(script.output);
    std::remove(text.c_str());
    std::atexit([] {
        for (const char *extension : {".dat", ".idx"})
            std::remove((ScratchFolder() + "/english-mythes-x12" + extension).c_str());
    });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? base : "";
}

std::string kibibytes(long long bytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "%lld KiB", bytes / 1024);
    return text;
}

// ours as a multiple of theirs ("0.05×").
std::string timesOf(double ours, double theirs)
{
    if (ours < 0 || theirs <= 0)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f\xc3\x97", ours / theirs);
    return text;
}

// The start of a process: `lexova lookup happy` whole beside `wn happy -synsa`
// (and what of it the program's own start takes), the open and first lookup in a
// fresh process with the index stored beside the thesaurus (on english.tth and on
// a copy 12 times its size) beside MyThes's load of the same data, and the
// private memory a further process adds while another holds the index, beside
// MyThes's resident growth. The table's rows, in Markdown.
std::string startTable()
{
    std::string english = englishThesaurus(), larger = largerThesaurus(12);
    std::string lexova = BinDir + "/lexova";
    for (const std::string &file : {english, larger})
        if (LEXOVA_STOREINDEX(file.c_str()) != 0)
            std::fprintf(stderr, "bench_peers: %s: no stored index\n", file.c_str());
    std::vector<WholeRun> whole = medianWholeRuns({{lexova, "lookup", "happy", "-t", english},
                                                   {"wn", "happy", "-synsa"},
                                                   {lexova, "lookup", "happy", "-t", english, "--exact"},
                                                   {lexova, "--help"}});
    std::string largerMyThes = copiedMyThes(12);
    ProbeResult ours = medianProbe({"lexova", english}), oursLarger = medianProbe({"lexova", larger});
    ProbeResult built = medianProbe({"built", freshCopy()});
    ProbeResult theirs = medianProbe({"mythes", sameDataMyThes(".idx"), sameDataMyThes(".dat")});
    ProbeResult theirsLarger = medianProbe({"mythes", largerMyThes + ".idx", largerMyThes + ".dat"});
    // A further process: another one holds the index mapped meanwhile.
    Started holder = Start({"/proc/self/exe", "--probe", "hold", english}, true);
    char ready[64] = "";
    if (holder.output)
        std::fgets(ready, sizeof ready, holder.output);
    ProbeResult further = medianProbe({"lexova", english});
    close(holder.input);
    if (holder.output)
        std::fclose(holder.output);
    waitpid(holder.pid, nullptr, 0);

    std::ostringstream table;
    table << "| measure | Lexova | peer |\n|---|---|---|\n"
          << "| `lexova lookup happy` as a whole process (median of 11, wall time and peak resident set) | "
          << Milliseconds(whole[0].milliseconds) << ", " << mebibytes(whole[0].peak) << " ("
          << timesOf(whole[0].milliseconds, whole[1].milliseconds) << " wn's time) | `wn happy -synsa`: "
          << Milliseconds(whole[1].milliseconds) << ", " << mebibytes(whole[1].peak) << " |\n"
          << "| of that: `lexova lookup happy --exact` (no word forms) | " << Milliseconds(whole[2].milliseconds)
          << ", " << mebibytes(whole[2].peak) << " | |\n"
          << "| of that: `lexova --help` (the program and its libraries loaded, no thesaurus) | "
          << Milliseconds(whole[3].milliseconds) << ", " << mebibytes(whole[3].peak) << " | |\n"
          << "| open and first lookup in a fresh process, the index stored beside english.tth (median of 5) | "
          << Milliseconds(ours.milliseconds) << " (" << timesOf(ours.milliseconds, theirs.milliseconds)
          << " MyThes's load) | MyThes load of the same data: " << Milliseconds(theirs.milliseconds) << " |\n"
          << "| the same start with no stored index (the index built in memory) | "
          << Milliseconds(built.milliseconds) << " (" << timesOf(built.milliseconds, theirs.milliseconds)
          << " MyThes's load) | |\n"
          << "| the same on the English thesaurus copied 12 times (" << megabytes(fileSize(larger)) << ") | "
          << Milliseconds(oursLarger.milliseconds) << " ("
          << timesOf(oursLarger.milliseconds, theirsLarger.milliseconds) << " MyThes's load) | MyThes load of "
          << "the same data: " << Milliseconds(theirsLarger.milliseconds) << " |\n"
          << "| private memory a further process adds with that start (another process holding the index) | "
          << kibibytes(further.privateGrowth) << " (" << growthRatio(further.privateGrowth, theirs.residentGrowth)
          << " MyThes's resident growth; resident growth " << mebibytes(further.residentGrowth)
          << ", shared pages included) | MyThes load: resident growth " << mebibytes(theirs.residentGrowth) << " |\n";
    return table.str();
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0)
        return runProbe(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--start") == 0) {
        // The start's table alone, written to the file given.
        std::string table = startTable();
        std::printf("%s", table.c_str());
        std::ofstream(argv[2]) << "# The start of a process\n\nOne run of `bash bench/run_peers.sh --start` ("
                               << LEXOVA_BUILD_TYPE << " build, warm file cache, load average " << loadAverage()
                               << " as it began; " << cpuName() << ").\n\n"
                               << table;
        return 0;
    }
    std::string resultsPath;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--results") == 0 && i + 1 < argc)
            resultsPath = argv[++i];
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    std::string loadAtStart = loadAverage(); // the machine is shared: how busy it was

    // Resident growth of each side's start, each measured in a fresh process of
    // its own (what one side frees, the other would reuse): our session with the
    // thesaurus open and one word looked up (the index built), and MyThes loaded.
    std::string copy = freshCopy(); // made here: the child leaves without cleaning up
    ColdStart ours = medianInFreshProcesses([&] {
        // No stored index (the copy has none beside it, and no cache folder):
        // the index is built, as the row says.
        setenv("XDG_CACHE_HOME", "/dev/null/lexova-bench", 1); // no folder under a device, even for root
        int16_t measured = LEXOVA_OPENSESSION();
        char probe[32];
        LEXOVA_OPENTHESAURUS(measured, copy.c_str());
        LEXOVA_GETFIRSTCATEGORY(measured, "happy", probe, 32);
    });
    ColdStart theirs = medianInFreshProcesses([] { new MyThes(MyThesIndex.c_str(), MyThesData.c_str()); });

    // The measures on threads first, while no session is open yet.
    std::string threadsTable;
    {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, std::string>> misspellings;
        for (const auto &row : readTable(SourceDir + "/bench/words.txt"))
            words.push_back(row[0]);
        for (const auto &row : readTable(SourceDir + "/bench/misspellings.txt"))
            if (row.size() == 2)
                misspellings.emplace_back(row[0], row[1]);
        threadsTable = ThreadsTable(words, misspellings);
        std::printf("%s\n", threadsTable.c_str());
    }

    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // How well each side suggests and how much each lookup finds, on the same words.
    Peers &peers = Shared();
    int oursFirst = 0, oursWithin = 0, hunFirst = 0, hunWithin = 0;
    for (const auto &[misspelling, intended] : peers.misspellings) {
        std::vector<std::string> ours = suggestOurs(peers.sid, misspelling);
        std::vector<std::string> theirs = peers.hunspell->suggest(misspelling);
        if (theirs.size() > 16)
            theirs.resize(16);
        oursFirst += !ours.empty() && ours[0] == intended;
        oursWithin += std::find(ours.begin(), ours.end(), intended) != ours.end();
        hunFirst += !theirs.empty() && theirs[0] == intended;
        hunWithin += std::find(theirs.begin(), theirs.end(), intended) != theirs.end();
    }
    int oursFound = 0, theirsFound = 0;
    long oursSynonyms = 0, theirsSynonyms = 0, sameDataSynonyms = 0, dialogNames = 0;
    for (const std::string &word : peers.words) {
        int ours = lookUpOurs(peers.sid, word), theirs = lookUpMyThes(*peers.mythes, word);
        oursFound += ours > 0;
        theirsFound += theirs > 0;
        oursSynonyms += ours;
        theirsSynonyms += theirs;
        sameDataSynonyms += peers.mythesSameData ? lookUpMyThes(*peers.mythesSameData, word) : 0;
        dialogNames += DialogLookUpOurs(peers.sid, word);
    }
    size_t words = peers.words.size(), misspellings = peers.misspellings.size();
    auto mean = [&](long total) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", words ? double(total) / double(words) : 0.0);
        return std::string(text);
    };
    // The time of a lookup divided by the synonyms it lists, in nanoseconds.
    auto perSynonym = [&](const std::string &benchmark, long synonyms) {
        double seconds = reporter.seconds(benchmark);
        if (seconds < 0 || synonyms <= 0)
            return std::string("n/a");
        char text[48];
        std::snprintf(text, sizeof text, "%.0f ns a synonym", seconds * 1e9 * double(words) / double(synonyms));
        return std::string(text);
    };
    std::string sameData = "MyThes on english.tth's words written out as its .dat/.idx (bench/mythes_from_text.py)";

    std::ostringstream table;
    table << "| measure | Lexova (english.tth from WordNet 3.0) | peer |\n"
          << "|---|---|---|\n"
          << "| lookup time per word: categories and all their synonyms (" << words << " common words) | "
          << reporter.time("BM_LookupLexova") << " (" << perSynonym("BM_LookupLexova", oursSynonyms)
          << ") | MyThes th_en_US_v2: " << reporter.time("BM_LookupMyThes") << " ("
          << perSynonym("BM_LookupMyThes", theirsSynonyms) << ") |\n"
          << "| the same lookup beside " << sameData << " | " << reporter.time("BM_LookupLexova") << " ("
          << reporter.ratio("BM_LookupLexova", "BM_LookupMyThesSameData") << " MyThes's on the same data; "
          << mean(oursSynonyms) << " synonyms a word) | " << reporter.time("BM_LookupMyThesSameData") << " ("
          << perSynonym("BM_LookupMyThesSameData", sameDataSynonyms) << "; " << mean(sameDataSynonyms)
          << " synonyms a word) |\n"
          << "| the same lookups on the English text copied 6 and 12 times ("
          << megabytes(fileSize(largerThesaurus(6))) << ", " << megabytes(fileSize(largerThesaurus(12))) << ") | "
          << reporter.time("BM_LookupLexovaCopies/6") << " and " << reporter.time("BM_LookupLexovaCopies/12") << " ("
          << reporter.ratio("BM_LookupLexovaCopies/12", "BM_LookupLexova") << " the 4 MB file's) | |\n"
          << "| lookup time per word: the categories only | " << reporter.time("BM_CategoriesLexova")
          << " | MyThes (all meanings): " << reporter.time("BM_LookupMyThes") << " |\n"
          << "| dialog lookup per word, as the thesaurus dialog makes it: one LEXOVA_LOOKUPWORDS (the form, the "
             "categories in use order with their antonyms, the first one's words in reading order with marks "
             "and notes) and its answer read ("
          << mean(dialogNames) << " names a word) | " << reporter.time("BM_DialogLexova") << " ("
          << reporter.ratio("BM_DialogLexova", "BM_LookupMyThes") << " MyThes th_en_US_v2's, "
          << reporter.ratio("BM_DialogLexova", "BM_LookupMyThesSameData")
          << " MyThes's on the same data) | MyThes's lookup with all synonyms: " << reporter.time("BM_LookupMyThes")
          << "; on the same data: " << reporter.time("BM_LookupMyThesSameData") << " |\n"
          << "| start: open and first lookup (the index built) | " << reporter.time("BM_OpenAndFirstLookupLexova")
          << " (the open alone: " << reporter.time("BM_OpenOnlyLexova") << ") | MyThes load: "
          << reporter.time("BM_LoadMyThes") << " |\n"
          << "| the same start in a fresh process (median of 5) | " << Milliseconds(ours.milliseconds)
          << " | MyThes load: " << Milliseconds(theirs.milliseconds) << " |\n"
          << "| resident growth of that start | " << mebibytes(ours.growth) << " ("
          << growthRatio(ours.growth, theirs.growth) << " MyThes's) | MyThes load: " << mebibytes(theirs.growth)
          << " |\n"
          << "| words found | " << Ratio(oursFound, words) << " | " << Ratio(theirsFound, words) << " |\n"
          << "| synonyms listed per word, mean (counted over all categories or meanings) | " << mean(oursSynonyms)
          << " | th_en_US_v2: " << mean(theirsSynonyms) << "; on the same data: " << mean(sameDataSynonyms)
          << " |\n"
          << "| suggestions: the intended word first (" << misspellings << " one-edit misspellings) | "
          << Ratio(oursFirst, misspellings) << " | Hunspell en_US: " << Ratio(hunFirst, misspellings) << " |\n"
          << "| suggestions: the intended word within the first 16 | " << Ratio(oursWithin, misspellings) << " | "
          << Ratio(hunWithin, misspellings) << " |\n"
          << "| suggestion time per word | " << reporter.time("BM_SuggestLexova") << " ("
          << reporter.ratio("BM_SuggestLexova", "BM_SuggestHunspell") << " Hunspell's) | "
          << reporter.time("BM_SuggestHunspell") << " |\n"
          << "| thesaurus size on disk | " << megabytes(fileSize(englishThesaurus())) << " | MyThes .dat + .idx: "
          << megabytes(fileSize(MyThesData) + fileSize(MyThesIndex)) << " |\n"
          << "| word list size on disk (suggestions) | the same file | Hunspell .dic + .aff: "
          << megabytes(fileSize(HunspellWords) + fileSize(HunspellAffixes)) << " |\n"
          << "| compression time, english.txt to english.tth | " << reporter.time("BM_CompressEnglish")
          << " | (MyThes has no compressed form) |\n";
    std::printf("\n%s", table.str().c_str());
    if (!resultsPath.empty()) {
        std::ofstream out(resultsPath);
        out << "# Lexova beside MyThes and Hunspell\n\n"
            << "One run of `bash bench/run_peers.sh` (" << LEXOVA_BUILD_TYPE
            << " build, warm file cache, the machine's load average " << loadAtStart
            << " as it began; lookups and suggestions on one thread, the index build on up to eight). "
               "Lookups take the same "
            << words << " common words (bench/words.txt) on both sides; suggestions take the same " << misspellings
            << " misspellings, each one edit away from one of those words and unknown to both word lists "
               "(bench/misspellings.txt). Our lookups and suggestions are answered from the in-memory index of "
               "the compressed file, built at the first lookup and shared by every session that has the file "
               "open; MyThes seeks through its index file and reads its data file. Our suggestions score each "
               "distinct word of the file once, skipping those that cannot enter the table.\n\n"
            << table.str()
            << "\n## On threads\n\nThe same words and misspellings, each thread with a session of its own on "
               "english.tth (all sharing one index) or an instance of its own of the peer, for a second (two for "
               "suggestions) at each number of threads; then fifteen sessions looking words up for two seconds, "
               "each lookup timed, with and without a sixteenth thread opening and closing english.tth in a session "
               "of its own all the while. The machine is shared: the load average below says how busy it was, and "
               "beside each rate the share of the time its threads were on a processor at 1 and at 8 threads (a "
               "thread that waits for a lock or for a processor is not on one).\n\n"
            << threadsTable << "\nMachine: " << cpuName() << ", " << sysconf(_SC_NPROCESSORS_ONLN)
            << " processors. Rerun with `bash bench/run_peers.sh [BUILD_DIR]` (it builds bench_peers and english.tth "
               "first; the peers come from the Debian packages libmythes-dev, mythes-en-us, libhunspell-dev and "
               "hunspell-en-us, which scripts/setup.sh installs).\n";
        std::printf("\nwritten to %s\n", resultsPath.c_str());
    }
    LEXOVA_CLOSESESSION(peers.sid);
    benchmark::Shutdown();
    return 0;
}
