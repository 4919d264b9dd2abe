// The index of a compressed thesaurus against the scan: generated files, sound and
// damaged in every way a file can be (records swapped, words out of order, names
// and words repeated, long names, cut files, length fields with upper bits set,
// flipped bytes), asked through the handle and through the scan functions, the
// index built by one to sixteen threads (which build the same bytes); a file
// rewritten in place while open; one index shared by handles and sessions;
// allocation failures while the index is built; the engine with several slots,
// with and without indexes.
#include "base/alloc.h"
#include "compressed/index.h"
#include "compressed/indexlayout.h"
#include "compressed/indexstore.h"
#include "compressed/reader.h"
#include "include/lexova.h"
#include "platform/debugger.h"
#include "tests/child.h"
#include "tests/sandbox.h"
#include "tests/unit/compressed_fixture.h"
#include "tests/unit/index_differential.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Category {
    std::string name;
    std::string antonym;
    std::vector<std::string> words;
};

// Tables with primary and extended prefixes and suffixes, so that words are
// stored in every form the format has.
fixture::Tables generatedTables()
{
    fixture::Tables tables;
    tables.primaryPrefix[0] = "un";
    tables.primaryPrefix[30] = "re";
    tables.extendedPrefix[7] = "anti";
    tables.primarySuffix[1] = "ing";
    tables.primarySuffix[29] = "s";
    tables.extendedSuffix[3] = "ness";
    return tables;
}

// Encodes word (not empty, letters only) with a prefix and a suffix of tables
// where it has them and random chooses to.
std::string encode(const fixture::Tables &tables, const std::string &word, std::mt19937 &random)
{
    std::string encoded, rest = word;
    auto prefixes = [&](const std::vector<std::string> &table, const std::string &lead) {
        for (size_t entry = 0; entry < table.size(); ++entry)
            if (!table[entry].empty() && rest.compare(0, table[entry].size(), table[entry]) == 0 && random() % 3) {
                encoded = lead + char(entry);
                rest = rest.substr(table[entry].size());
                return true;
            }
        return false;
    };
    if (!prefixes(tables.primaryPrefix, ""))
        prefixes(tables.extendedPrefix, "\x1f");
    auto suffix = [&](const std::vector<std::string> &table, const std::string &lead) {
        for (size_t entry = 1; entry < table.size(); ++entry) {
            const std::string &text = table[entry];
            // Without a prefix the first byte must be a literal one.
            bool room = encoded.empty() ? rest.size() > text.size() : rest.size() >= text.size();
            if (!text.empty() && room && rest.compare(rest.size() - text.size(), text.size(), text) == 0 &&
                random() % 3) {
                encoded += rest.substr(0, rest.size() - text.size()) + lead + char(entry);
                return true;
            }
        }
        return false;
    };
    if (suffix(tables.primarySuffix, "") || suffix(tables.extendedSuffix, "\x1f"))
        return encoded;
    return encoded + rest + std::string(1, '\0');
}

std::string randomWord(std::mt19937 &random)
{
    static const char *const pieces[] = {"a", "b", "ab", "un", "re", "anti", "ing", "s", "ness", "\xC3\xA9", "z"};
    std::string word;
    for (int count = 1 + int(random() % 4); count > 0; --count)
        word += pieces[random() % (sizeof pieces / sizeof *pieces)];
    if (random() % 40 == 0)
        word = std::string(31, 'w');
    return word.substr(0, 31);
}

// A sound thesaurus: ascending names, each with ascending distinct words drawn
// from a small vocabulary, so words recur across categories. Half the names are
// one of their own words with a tail or none ("ab", "ab 2", "ab.n"), as most
// names are, and the index keeps them so; those words are short and long, and
// some begin others.
std::vector<Category> generateCategories(std::mt19937 &random, int count)
{
    std::vector<std::string> vocabulary;
    for (int at = 0; at < 40; ++at)
        vocabulary.push_back(randomWord(random));
    std::set<std::string> names;
    std::map<std::string, std::string> ownWords; // of the names made from a word
    while (int(names.size()) < count) {
        if (random() % 2) {
            names.insert(randomWord(random).substr(0, 26) + ".n");
            continue;
        }
        const std::string &word = vocabulary[random() % vocabulary.size()];
        std::string tail = random() % 2 ? " " + std::to_string(random() % 10) : "";
        std::string name = (word + tail + (random() % 3 ? ".n" : "")).substr(0, 31);
        if (names.insert(name).second)
            ownWords[name] = word;
    }
    std::vector<Category> categories;
    for (const std::string &name : names) {
        Category category{name, "", {}};
        if (random() % 3 == 0)
            category.antonym = random() % 8 ? randomWord(random) + ".n" : std::string(31, 'y');
        category.antonym = category.antonym.substr(0, 31);
        std::set<std::string> words;
        for (int more = int(random() % 8); more > 0; --more)
            words.insert(vocabulary[random() % vocabulary.size()]);
        if (ownWords.count(name))
            words.insert(ownWords[name]);
        category.words.assign(words.begin(), words.end());
        categories.push_back(category);
    }
    return categories;
}

enum class Damage {
    None,
    NoRecords,
    TrailingBytes,
    RecordsSwapped,
    WordsShuffled,
    NameRepeated,
    WordRepeated,
    LongName,
    LongAntonym,
    CutShort,
    LengthUpperBits,
    FlippedByte,
    FlippedTableByte,
};

const char *damageName(Damage damage)
{
    static const char *const names[] = {"none",         "no records",     "trailing bytes", "records swapped",
                                        "words shuffled", "name repeated", "word repeated",  "long name",
                                        "long antonym", "cut short",      "length upper bits", "flipped byte",
                                        "flipped table byte"};
    return names[int(damage)];
}

// The records of categories, each encoded, after damage at the category level.
std::vector<std::string> recordsOf(std::vector<Category> categories, Damage damage, const fixture::Tables &tables,
                                   std::mt19937 &random)
{
    size_t some = random() % categories.size();
    size_t later = some + 1 < categories.size() ? some + 1 : some - 1;
    Category *withWords = nullptr;
    for (Category &category : categories)
        if (category.words.size() >= 2 && (!withWords || random() % 2))
            withWords = &category;
    switch (damage) {
    case Damage::NoRecords:
        categories.clear();
        break;
    case Damage::RecordsSwapped:
        std::swap(categories[some].name, categories[later].name);
        break;
    case Damage::WordsShuffled:
        if (withWords)
            std::swap(withWords->words.front(), withWords->words.back());
        break;
    case Damage::NameRepeated:
        categories[later].name = categories[some].name;
        break;
    case Damage::WordRepeated:
        if (withWords)
            withWords->words.insert(withWords->words.begin() + 1, withWords->words[0]);
        break;
    case Damage::LongName:
        categories.push_back({std::string(40, '\xFE'), "", {"long"}});
        break;
    case Damage::LongAntonym:
        categories[some].antonym = std::string(40, 'l');
        break;
    default:
        break;
    }
    std::vector<std::string> records;
    for (const Category &category : categories) {
        std::vector<std::string> encoded;
        for (const std::string &word : category.words)
            encoded.push_back(encode(tables, word, random));
        records.push_back(fixture::record(category.name, category.antonym, encoded));
    }
    return records;
}

// The whole file, after damage at the byte level.
std::string fileOf(const std::vector<Category> &categories, Damage damage, std::mt19937 &random)
{
    fixture::Tables tables = generatedTables();
    std::vector<std::string> records = recordsOf(categories, damage, tables, random);
    std::string plain;
    std::vector<size_t> starts;
    for (const std::string &record : records) {
        starts.push_back(plain.size());
        plain += record;
    }
    switch (damage) {
    case Damage::TrailingBytes:
        plain += std::string(1 + random() % 3, '\x07');
        break;
    case Damage::CutShort:
        plain.resize(random() % plain.size());
        break;
    case Damage::LengthUpperBits:
        plain[starts[random() % starts.size()] + 2 + random() % 2] |= char(1 << (random() % 8));
        break;
    case Damage::FlippedByte:
        plain[random() % plain.size()] ^= char(1 << (random() % 8));
        break;
    default:
        break;
    }
    std::string file = fixture::file(tables, plain);
    if (damage == Damage::FlippedTableByte)
        file[136 + random() % 4011] ^= char(1 << (random() % 8));
    return file;
}

// The index built in memory against the scan: no stored index is looked for or
// written (StoredIndexTest below takes the stored path).
struct IndexTest : ::testing::Test {
    Sandbox box;

    IndexTest() { CThesStore_TurnOff(true); }
    ~IndexTest() override
    {
        Lexova_FailAllocationAfter(0);
        CThesIndex_SetBuildWorkers(0);
        CThesStore_TurnOff(false);
    }

    CThesHandle *open(const std::string &path)
    {
        CThesHandle *handle = nullptr;
        EXPECT_EQ(CThes_Open(path.c_str(), &handle), 0) << path;
        return handle;
    }

    // Makes each allocation of an index build fail in turn: the scan's answer.
    void walkBuildFailures();
};

TEST_F(IndexTest, AnswersAsTheScanOnSoundAndDamagedFiles)
{
    const Damage damages[] = {Damage::None,          Damage::NoRecords,      Damage::TrailingBytes,
                              Damage::RecordsSwapped, Damage::WordsShuffled, Damage::NameRepeated,
                              Damage::WordRepeated,  Damage::LongName,       Damage::LongAntonym,
                              Damage::CutShort,      Damage::LengthUpperBits, Damage::FlippedByte,
                              Damage::FlippedTableByte};
    // Each file is built by a different number of threads: small files in many
    // chunks, some holding one record or none.
    const int workers[] = {1, 2, 3, 5, 8, 16};
    int indexed = 0;
    for (Damage damage : damages) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            CThesIndex_SetBuildWorkers(workers[seed - 1]);
            std::mt19937 random(seed * 7919 + unsigned(damage));
            std::string path =
                box.write("generated.tth", fileOf(generateCategories(random, 12 + int(seed % 3) * 9), damage, random));
            CThesHandle *handle = open(path);
            ASSERT_NE(handle, nullptr);
            std::string difference = differential::Compare(handle, differential::Probes(handle, 120));
            EXPECT_EQ(difference, "") << damageName(damage) << ", seed " << seed << ", " << workers[seed - 1]
                                      << " threads";
            bool sound = damage == Damage::None || damage == Damage::NoRecords; // trailing bytes: a length cut short
            if (sound) {
                EXPECT_NE(handle->index, nullptr) << damageName(damage) << ", seed " << seed << ": no index";
            }
            indexed += handle->index != nullptr;
            CThes_Close(handle);
        }
    }
    EXPECT_EQ(CThesIndex_Count(), 0);
    EXPECT_GE(indexed, 12);
}

TEST_F(IndexTest, LeavesToTheScanARecordWithMoreWordsThanAListHolds)
{
    std::vector<std::string> words;
    for (int at = 0; at < 2100; ++at)
        words.push_back(fixture::literal("w" + std::to_string(10000 + at)));
    std::string records = fixture::record("many.n", "", words) + fixture::record("one.n", "", {words[5]});
    std::string path = box.write("many.tth", fixture::file(generatedTables(), records));
    CThesHandle *handle = open(path);
    differential::Effort effort;
    effort.suggestionProbes = 2;
    effort.fullListProbes = 2;
    EXPECT_EQ(differential::Compare(handle, {"w10005", "many.n", "w12099", "one.n"}, effort), "");
    EXPECT_EQ(handle->index, nullptr);
    CThes_Close(handle);
}

// A file whose distinct words pass 16 MiB in the index: its words' places take 4
// bytes, and the words placed past 16 MiB answer as the scan's, as do the names
// kept as one of their words (each record holds its name's stem).
TEST_F(IndexTest, IndexesAFileWhoseWordsPassSixteenMebibytes)
{
    const int recordCount = 23000, wordsPerRecord = 30;
    auto wordOf = [](int number) {
        char text[32];
        std::snprintf(text, sizeof text, "word%07d-abcdefghijklm", number);
        return std::string(text);
    };
    std::string records;
    for (int record = 0; record < recordCount; ++record) {
        char stem[16], name[24], common[16];
        std::snprintf(stem, sizeof stem, "c%07d", record);
        std::snprintf(name, sizeof name, "%s.n", stem);
        std::snprintf(common, sizeof common, "common%03d", record % 100);
        std::vector<std::string> words = {fixture::literal(stem), fixture::literal(common)};
        for (int word = 0; word < wordsPerRecord; ++word)
            words.push_back(fixture::literal(wordOf(record * wordsPerRecord + word)));
        records += fixture::record(name, record % 2 ? "c0000000.n" : "", words);
    }
    std::string path = box.write("wide.tth", fixture::file(generatedTables(), records));
    CThesIndex_SetBuildWorkers(4);
    CThesHandle *handle = open(path);
    const CThesIndex *index = CThes_CurrentIndex(handle);
    ASSERT_NE(index, nullptr);
    EXPECT_GT(index->wordBytes, 1u << 24);
    EXPECT_EQ(index->wordRefSize, 4u);
    const int last = recordCount * wordsPerRecord - 1;
    differential::Effort effort;
    effort.suggestionProbes = 1;
    effort.fullListProbes = 1;
    effort.listStatesUsed = 2;
    effort.antonymSizes = 2;
    std::vector<std::string> probes = {wordOf(last), "c0022999.n", wordOf(last - 40), "c0022998.n",
                                       wordOf(last / 2), "common042", wordOf(0), "c0000000.n",
                                       "c0023000.n", wordOf(last + 1), "zz"};
    EXPECT_EQ(differential::Compare(handle, probes, effort), "");
    CThes_Close(handle);
}

// The threads divide the work by file order and by hash alone: every number of
// them builds the same bytes.
TEST_F(IndexTest, EveryNumberOfThreadsBuildsTheSameIndex)
{
    std::mt19937 random(11);
    std::string path = box.write("threads.tth", fileOf(generateCategories(random, 400), Damage::None, random));
    auto bytesOf = [&](int workers) {
        CThesIndex_SetBuildWorkers(workers);
        CThesHandle *handle = open(path);
        const CThesIndex *index = CThes_CurrentIndex(handle);
        EXPECT_NE(index, nullptr) << workers << " threads";
        std::string bytes;
        if (index) {
            auto add = [&](const void *block, size_t size) { bytes.append(static_cast<const char *>(block), size); };
            add(index->records.get(), index->recordBytes);
            add(index->blocks.get(), index->blockCount * sizeof(CThesIndexBlock));
            add(index->blockWords.get(), index->blockCount * sizeof(uint32_t));
            add(index->tails, sizeof index->tails);
            add(index->refs.get(), size_t(index->refCount) * index->wordRefSize + 1);
            add(index->words.get(), index->wordBytes);
            add(index->slots.get(), size_t(index->slotCount) * index->slotSize);
            add(index->partitionSlots, sizeof index->partitionSlots);
            add(&index->lastRecord, sizeof index->lastRecord);
        }
        CThes_Close(handle);
        return bytes;
    };
    std::string alone = bytesOf(1);
    ASSERT_GT(alone.size(), 4000u);
    for (int workers : {2, 3, 7, 16})
        EXPECT_TRUE(bytesOf(workers) == alone) << workers << " threads";
}

// A file rewritten in place (same inode) while a handle has it open: the next call
// answers from the new bytes, whether they are sound or not.
TEST_F(IndexTest, FollowsAFileRewrittenInPlace)
{
    std::mt19937 random(5);
    std::string path = box.write("rewritten.tth", fileOf(generateCategories(random, 20), Damage::None, random));
    CThesHandle *handle = open(path);
    CThesHandle *other = open(path);
    std::vector<std::string> firstProbes = differential::Probes(handle, 60);
    ASSERT_EQ(differential::Compare(handle, firstProbes), "");
    ASSERT_NE(handle->index, nullptr);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    struct Rewrite {
        Damage damage;
        bool indexed;
    } rewrites[] = {{Damage::None, true}, {Damage::RecordsSwapped, false}, {Damage::TrailingBytes, false},
                    {Damage::CutShort, false}, {Damage::None, true}};
    long second = 1;
    for (const Rewrite &rewrite : rewrites) {
        FILE *file = std::fopen(path.c_str(), "r+b"); // the same inode, new bytes
        ASSERT_NE(file, nullptr);
        std::string content = fileOf(generateCategories(random, 20), rewrite.damage, random);
        ASSERT_EQ(ftruncate(fileno(file), 0), 0);
        ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
        std::fclose(file);
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_sec += second++; // a modification time of its own, however fast the rewrite
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        std::vector<std::string> probes = differential::Probes(handle, 60);
        probes.insert(probes.end(), firstProbes.begin(), firstProbes.end());
        EXPECT_EQ(differential::Compare(handle, probes), "") << damageName(rewrite.damage);
        EXPECT_EQ(handle->index != nullptr, rewrite.indexed) << damageName(rewrite.damage);
        EXPECT_EQ(differential::Compare(other, probes), "") << damageName(rewrite.damage);
        EXPECT_LE(CThesIndex_Count(), 1);
    }
    CThes_Close(handle);
    CThes_Close(other);
    EXPECT_EQ(CThesIndex_Count(), 0);
}

// A same-size rewrite with the modification time set back (as `touch -r` does): the
// change time, which no program can set back, still tells the index.
TEST_F(IndexTest, FollowsASameSizeRewriteWithItsTimeSetBack)
{
    std::mt19937 random(7);
    std::vector<Category> categories = generateCategories(random, 20);
    std::string path = box.write("touched.tth", fileOf(categories, Damage::None, random));
    CThesHandle *handle = open(path);
    std::vector<std::string> probes = differential::Probes(handle, 60);
    ASSERT_EQ(differential::Compare(handle, probes), "");
    ASSERT_NE(handle->index, nullptr);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // The words' encodings are drawn at random: draw until one has the old size.
    std::string swapped;
    for (int draw = 0; draw < 5000 && swapped.size() != size_t(before.st_size); ++draw)
        swapped = fileOf(categories, Damage::RecordsSwapped, random);
    ASSERT_EQ(swapped.size(), size_t(before.st_size));
    FILE *file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(swapped.data(), 1, swapped.size(), file), swapped.size());
    std::fclose(file);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(differential::Compare(handle, probes), "");
    EXPECT_EQ(handle->index, nullptr); // records out of order: the scan answers
    CThes_Close(handle);
}

TEST_F(IndexTest, HandlesOnTheSameFileShareOneIndexUntilTheLastCloses)
{
    std::mt19937 random(11);
    std::string path = box.write("shared.tth", fileOf(generateCategories(random, 30), Damage::None, random));
    std::string copy = box.write("copy.tth", Sandbox::read(path));
    std::vector<CThesHandle *> handles;
    SortedList *list = SortedList_Create(NameRecordSize, CompareByName);
    for (int at = 0; at < 4; ++at) {
        handles.push_back(open(path));
        handles.back()->GetCategories("ab", list);
    }
    EXPECT_EQ(CThesIndex_Count(), 1);
    for (CThesHandle *handle : handles)
        EXPECT_EQ(handle->index, handles[0]->index);
    CThesHandle *ofCopy = open(copy); // another file: an index of its own
    ofCopy->GetSynonyms("ab.n", list);
    EXPECT_EQ(CThesIndex_Count(), 2);
    EXPECT_NE(ofCopy->index, handles[0]->index);
    CThes_Close(ofCopy);
    for (CThesHandle *handle : handles) {
        EXPECT_EQ(CThesIndex_Count(), 1);
        CThes_Close(handle);
    }
    EXPECT_EQ(CThesIndex_Count(), 0);
    SortedList_Free(list);
}

// A build that runs out of memory is no failure: that call scans, with the scan's
// results and its own failures, and says in the log that the file is not
// indexed. The calls after it scan without trying again until the memory limits
// change (or the file does), and then build.
TEST_F(IndexTest, BuildOutOfMemoryFallsBackToTheScan)
{
    for (int workers : {1, 4}) {
        SCOPED_TRACE(std::to_string(workers) + " threads");
        CThesIndex_SetBuildWorkers(workers);
        walkBuildFailures();
    }
}

// Raises the soft data limit by one byte below the hard limit, or lowers it by one
// from unlimited: a change of limit that changes nothing else.
struct NudgedDataLimit {
    struct rlimit saved;
    bool nudged = false;
    NudgedDataLimit()
    {
        if (getrlimit(RLIMIT_DATA, &saved) != 0)
            return;
        struct rlimit changed = saved;
        changed.rlim_cur = saved.rlim_cur == RLIM_INFINITY ? RLIM_INFINITY - 1 : saved.rlim_cur + 1;
        if (changed.rlim_cur > saved.rlim_max)
            changed.rlim_cur = saved.rlim_cur - 1;
        nudged = setrlimit(RLIMIT_DATA, &changed) == 0;
    }
    ~NudgedDataLimit()
    {
        if (nudged)
            setrlimit(RLIMIT_DATA, &saved);
    }
};

void IndexTest::walkBuildFailures()
{
    std::mt19937 random(3);
    std::string path = box.write("faults.tth", fileOf(generateCategories(random, 30), Damage::None, random));
    CThesHandle *reference = open(path);
    CThesIndex_Allow(false);
    differential::Outcome expected =
        differential::listCall(0, [&](SortedList *list) { return reference->GetCategories("ab", list); });
    CThesIndex_Allow(true);
    differential::Outcome notIndexed = expected;
    notIndexed.log = "CThes_Index: " + path + " (" + std::to_string(Sandbox::read(path).size()) +
                     " bytes) not indexed: out of memory; its lookups scan the file\n";
    long points = 0, builds = 0;
    auto lookup = [&](CThesHandle *handle) {
        return differential::listCall(0, [&](SortedList *list) { return handle->GetCategories("ab", list); });
    };
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 1000);
        CThesHandle *handle = open(path);
        bool fired = false;
        differential::Outcome outcome = differential::listCall(0, [&](SortedList *list) {
            Lexova_FailAllocationAfter(n);
            int32_t code = handle->GetCategories("ab", list);
            fired = Lexova_InjectedFailureFired();
            Lexova_FailAllocationAfter(0);
            return code;
        });
        if (!fired) {
            EXPECT_EQ(outcome, expected);
            EXPECT_NE(handle->index, nullptr);
            CThes_Close(handle);
            break;
        }
        ++points;
        // The failed allocation is the build's (the answer is the scan's, whole, and
        // the file is not indexed) or, past the build, the result list's (-2 and the
        // scan's line).
        if (outcome.code == LEXOVA_OUT_OF_MEMORY_ERR) {
            EXPECT_EQ(outcome.log, "CThes_FindKeyWord: out of memory\n") << "allocation " << n;
            EXPECT_NE(handle->index, nullptr) << "allocation " << n;
        } else {
            ++builds;
            EXPECT_EQ(outcome, notIndexed) << "allocation " << n;
            EXPECT_EQ(handle->index, nullptr) << "allocation " << n;
            EXPECT_EQ(lookup(handle), expected) << "after allocation " << n; // scanned, not built again
            EXPECT_EQ(handle->index, nullptr) << "after allocation " << n;
            NudgedDataLimit nudged;
            ASSERT_TRUE(nudged.nudged);
            EXPECT_EQ(lookup(handle), expected) << "after allocation " << n << " and a new limit";
        }
        EXPECT_NE(handle->index, nullptr) << "after allocation " << n;
        CThes_Close(handle);
    }
    EXPECT_GE(points, 8);
    EXPECT_GE(builds, 6);
    CThes_Close(reference);
}

// A result list that cannot grow fails a lookup from the index exactly as it
// fails the scan: the same code, line and list. The scan makes its window first;
// the index allocates nothing, so the list's growth is the first allocation.
TEST_F(IndexTest, AResultListThatCannotGrowFailsAsInTheScan)
{
    std::vector<std::string> words = {fixture::literal("apple"), fixture::literal("pear")};
    std::string path = box.write("grow.tth", fixture::file(generatedTables(), fixture::record("a.n", "", words) +
                                                                               fixture::record("b.n", "", words)));
    CThesHandle *handle = open(path);
    SortedList *warm = SortedList_Create(NameRecordSize, CompareByName);
    handle->GetCategories("apple", warm); // builds the index
    SortedList_Free(warm);
    ASSERT_NE(handle->index, nullptr);
    auto failingGrowth = [](long failAfter, auto lookup) {
        return differential::listCall(2, [&](SortedList *list) { // full: the next record grows it
            Lexova_FailAllocationAfter(failAfter);
            long code = lookup(list);
            Lexova_FailAllocationAfter(0);
            return code;
        });
    };
    differential::Outcome indexed =
        failingGrowth(1, [&](SortedList *list) { return handle->GetCategories("apple", list); });
    differential::Outcome scanned =
        failingGrowth(2, [&](SortedList *list) { return CThes_GetCategories(handle, "apple", list); });
    EXPECT_EQ(indexed, scanned);
    EXPECT_EQ(indexed.code, LEXOVA_OUT_OF_MEMORY_ERR);
    EXPECT_EQ(indexed.log, "CThes_FindKeyWord: out of memory\n");
    indexed = failingGrowth(1, [&](SortedList *list) { return handle->GetSynonyms("b.n", list); });
    scanned = failingGrowth(2, [&](SortedList *list) { return CThes_GetSynonyms(handle, "b.n", list); });
    EXPECT_EQ(indexed, scanned);
    EXPECT_EQ(indexed.log, "CThes_GetSynonyms: out of memory\n");
    CThes_Close(handle);
}

// Through the engine, a file is examined once per lookup sequence: the words and
// antonyms of the categories a GetFirstCategory gave answer from the file as it
// was then, and the next sequence (another category, a new word) sees the file
// rewritten in place.
TEST_F(IndexTest, EngineExaminesTheFileOncePerLookupSequence)
{
    auto fileWith = [](const std::vector<std::pair<std::string, std::vector<std::string>>> &categories) {
        std::string records;
        for (const auto &[name, words] : categories) {
            std::vector<std::string> encoded;
            for (const std::string &word : words)
                encoded.push_back(fixture::literal(word));
            records += fixture::record(name, "", encoded);
        }
        return fixture::file(generatedTables(), records);
    };
    std::string path = box.write("sequence.tth", fileWith({{"a.n", {"apple", "pear"}}, {"b.n", {"apple", "plum"}}}));
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, path.c_str()), 0);
    char buf[32];
    auto walk = [&](int16_t first, auto next) {
        std::string all;
        for (int16_t more = first; more == 1; more = next())
            all += std::string(buf) + " ";
        return all;
    };
    auto categories = [&](const char *word) {
        return walk(LEXOVA_GETFIRSTCATEGORY(sid, word, buf, 32), [&] { return LEXOVA_GETNEXTCATEGORY(sid, buf, 32); });
    };
    auto words = [&](const char *name) {
        return walk(LEXOVA_GETFIRSTSYNONYM(sid, name, buf, 32), [&] { return LEXOVA_GETNEXTSYNONYM(sid, buf, 32); });
    };
    EXPECT_EQ(categories("apple"), "a.n b.n ");

    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string rewritten = fileWith({{"a.n", {"apple", "fig"}}, {"b.n", {"apple", "kiwi"}}, {"c.n", {"lime"}}});
    FILE *file = std::fopen(path.c_str(), "r+b"); // the same inode, new bytes
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(rewritten.data(), 1, rewritten.size(), file), rewritten.size());
    std::fclose(file);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    EXPECT_EQ(words("a.n"), "apple pear "); // the sequence of "apple" goes on
    EXPECT_EQ(words("c.n"), "lime ");       // not among its categories: a new sequence
    EXPECT_EQ(words("b.n"), "apple kiwi ");
    EXPECT_EQ(categories("lime"), "c.n ");
    EXPECT_EQ(words("a.n"), "apple fig ");
    LEXOVA_CLOSESESSION(sid);
}

// Through the engine: sessions with several slots (the same file twice, a damaged
// file, another sound file) give the same walks, codes and log lines with indexes
// as without, and sixteen sessions on one file hold one index.
TEST_F(IndexTest, EngineAnswersAsWithoutIndexesAcrossSlotsAndSessions)
{
    std::mt19937 random(17);
    std::vector<Category> categories = generateCategories(random, 30);
    std::string sound = box.write("sound.tth", fileOf(categories, Damage::None, random));
    std::string damaged = box.write("damaged.tth", fileOf(categories, Damage::WordsShuffled, random));
    std::string other = box.write("other.tth", fileOf(generateCategories(random, 25), Damage::None, random));
    CThesHandle *prober = open(sound);
    std::vector<std::string> probes = differential::Probes(prober, 60);
    CThes_Close(prober);

    auto everything = [&](int16_t sid) {
        std::string all;
        char buf[32];
        auto walk = [&](int16_t first, auto next) {
            for (int16_t more = first;; more = next()) {
                all += std::to_string(more) + ":" + (more == 1 ? std::string(buf) : "") + " ";
                if (more != 1)
                    break;
            }
        };
        DebuggerCapture capture;
        for (const std::string &probe : probes) {
            const char *text = probe.c_str();
            walk(LEXOVA_GETFIRSTCATEGORY(sid, text, buf, 32), [&] { return LEXOVA_GETNEXTCATEGORY(sid, buf, 32); });
            walk(LEXOVA_GETFIRSTSYNONYM(sid, text, buf, 32), [&] { return LEXOVA_GETNEXTSYNONYM(sid, buf, 32); });
            std::memset(buf, '#', sizeof buf);
            all += std::to_string(LEXOVA_GETCATEGORYANTONYM(sid, text, buf, 7)) + std::string(buf, 32) + "\n";
        }
        for (const char *word : {"ab", "unrs", "anti"})
            walk(LEXOVA_GETFIRSTSUGGESTION(sid, word, buf, 32), [&] { return LEXOVA_GETNEXTSUGGESTION(sid, buf, 32); });
        return all + differential::messages(capture.text());
    };
    auto session = [&](const std::vector<std::string> &paths) {
        int16_t sid = LEXOVA_OPENSESSION();
        for (const std::string &path : paths)
            EXPECT_GE(LEXOVA_OPENTHESAURUS(sid, path.c_str()), 0) << path;
        return sid;
    };
    std::vector<std::string> slots = {sound, damaged, other, sound};
    CThesIndex_Allow(false);
    int16_t scanning = session(slots);
    std::string scanned = everything(scanning);
    LEXOVA_CLOSESESSION(scanning);
    CThesIndex_Allow(true);

    std::vector<int16_t> sessions;
    for (int at = 0; at < 16; ++at)
        sessions.push_back(session(at % 2 ? slots : std::vector<std::string>{sound}));
    EXPECT_EQ(everything(sessions[1]), scanned);
    EXPECT_EQ(CThesIndex_Count(), 2); // sound.tth and other.tth; damaged.tth has none
    char buf[32];
    for (int16_t sid : sessions)
        LEXOVA_GETFIRSTCATEGORY(sid, "ab", buf, sizeof buf);
    EXPECT_EQ(CThesIndex_Count(), 2);
    for (int16_t sid : sessions)
        LEXOVA_CLOSESESSION(sid);
    EXPECT_EQ(CThesIndex_Count(), 0);
}

// The stored path: an index written to the user's cache (or beside the file) by
// one handle's build and mapped by the next, answering exactly as the scan; and
// every stored index that must not be used (missing, cut, damaged, of another
// version, of another file, writable by others, a link) or cannot be written
// falls back to a build in memory with its log line, answering as the scan too.
struct StoredIndexTest : ::testing::Test {
    Sandbox box;
    std::string cache = box.path("cache");
    std::string savedCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";

    StoredIndexTest() { setenv("XDG_CACHE_HOME", cache.c_str(), 1); }
    ~StoredIndexTest() override { setenv("XDG_CACHE_HOME", savedCache.c_str(), 1); }

    CThesHandle *open(const std::string &path)
    {
        CThesHandle *handle = nullptr;
        EXPECT_EQ(CThes_Open(path.c_str(), &handle), 0) << path;
        return handle;
    }
    // Where the user's cache keeps path's stored index.
    static std::string cachedIndexOf(const std::string &path)
    {
        char real[PATH_MAX], stored[PATH_MAX];
        EXPECT_NE(realpath(path.c_str(), real), nullptr);
        EXPECT_TRUE(CThesStore_CachePath(real, stored, sizeof stored));
        return stored;
    }
    // Opens path, makes its index and closes it again: the log of that first lookup.
    std::string firstLookupLog(const std::string &path)
    {
        CThesHandle *handle = open(path);
        DebuggerCapture capture;
        EXPECT_NE(CThes_CurrentIndex(handle), nullptr);
        std::string log = differential::messages(capture.text());
        CThes_Close(handle);
        EXPECT_EQ(CThesIndex_Count(), 0);
        return log;
    }
};

TEST_F(StoredIndexTest, AMappedIndexAnswersAsTheScan)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed * 104729);
        std::string path = box.write("stored" + std::to_string(seed) + ".tth",
                                     fileOf(generateCategories(random, 10 + int(seed) * 7), Damage::None, random));
        EXPECT_EQ(firstLookupLog(path), "CThes_Index: no stored index of " + path + " may be used; building it in memory\n");
        ASSERT_TRUE(Sandbox::exists(cachedIndexOf(path))) << seed;
        CThesHandle *handle = open(path);
        ASSERT_NE(CThes_CurrentIndex(handle), nullptr);
        EXPECT_TRUE(handle->index->storage.mapped) << seed;
        EXPECT_EQ(differential::Compare(handle, differential::Probes(handle, 120)), "") << "seed " << seed;
        CThes_Close(handle);
    }
}

TEST_F(StoredIndexTest, AStoredIndexThatMustNotBeUsedIsBuiltAgain)
{
    std::mt19937 random(3);
    std::string path = box.write("damaged.tth", fileOf(generateCategories(random, 40), Damage::None, random));
    std::string other = box.write("other.tth", fileOf(generateCategories(random, 30), Damage::None, random));
    std::string stored = cachedIndexOf(path);
    firstLookupLog(path);
    firstLookupLog(other);
    const std::string good = Sandbox::read(stored);
    ASSERT_GT(good.size(), 4096u);
    auto withByte = [&](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const std::string relative = "cache/lexova/" + stored.substr(stored.rfind('/') + 1);
    auto storedAs = [&](const std::string &bytes) { return [&, bytes] { box.write(relative, bytes); }; };
    const std::string notTrusted = "not a regular file of the user, root or the thesaurus's owner, or writable by others";
    const std::string damagedReason = "damaged (a checksum or a count does not hold)";
    struct Case {
        const char *what;
        std::function<void()> damage;
        std::string reason; // "" when nothing is there to refuse
    } cases[] = {
        {"missing", [&] { std::remove(stored.c_str()); }, ""},
        {"cut in its header", storedAs(good.substr(0, 100)), "truncated"},
        {"cut in its sections", storedAs(good.substr(0, good.size() - 7)), "truncated"},
        {"a byte of a section", storedAs(withByte(4096 + 9, char(good[4096 + 9] ^ 0x10))), damagedReason},
        {"a byte of its header", storedAs(withByte(40, char(good[40] ^ 1))), damagedReason},
        {"another version", storedAs(withByte(8, char(good[8] + 1))), "of another version"},
        {"not a stored index", storedAs(std::string(5000, 'x')), "not a stored index"},
        {"another file's", storedAs(Sandbox::read(cachedIndexOf(other))),
         "made for another file, or for this one before it changed"},
        {"writable by others", [&] { box.write(relative, good); chmod(stored.c_str(), 0666); }, notTrusted},
        {"a link",
         [&] {
             std::string real = box.write("elsewhere.index", good);
             std::remove(stored.c_str());
             ASSERT_EQ(symlink(real.c_str(), stored.c_str()), 0);
         },
         notTrusted},
    };
    std::vector<std::string> probes;
    for (const Case &damaged : cases) {
        damaged.damage();
        CThesHandle *handle = open(path);
        if (probes.empty())
            probes = differential::Probes(handle, 80);
        DebuggerCapture capture;
        EXPECT_NE(CThes_CurrentIndex(handle), nullptr) << damaged.what;
        std::string log = differential::messages(capture.text());
        std::string expected = damaged.reason.empty() ? "" : "CThes_Index: stored index " + stored + " not used: " + damaged.reason + "\n";
        EXPECT_EQ(log, expected + "CThes_Index: no stored index of " + path + " may be used; building it in memory\n") << damaged.what;
        EXPECT_FALSE(handle->index->storage.mapped) << damaged.what;
        EXPECT_EQ(differential::Compare(handle, probes), "") << damaged.what;
        CThes_Close(handle);
        // Built again, and stored again whole: the next handle maps it.
        struct stat info;
        ASSERT_EQ(lstat(stored.c_str(), &info), 0) << damaged.what;
        EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & 022) == 0) << damaged.what;
        handle = open(path);
        EXPECT_NE(CThes_CurrentIndex(handle), nullptr);
        EXPECT_TRUE(handle->index->storage.mapped) << damaged.what;
        EXPECT_EQ(differential::Compare(handle, probes), "") << damaged.what;
        CThes_Close(handle);
    }
}

// The table of folded words is stored with the index and read in place from the
// mapping; a damaged copy of it leaves the rest of the index mapped and the table
// is built in memory, with its log line, finding the same words.
TEST_F(StoredIndexTest, TheTableOfFoldedWordsIsMappedWithTheIndex)
{
    std::mt19937 random(11);
    std::string path = box.write("folded.tth", fileOf(generateCategories(random, 30), Damage::None, random));
    firstLookupLog(path);
    const std::string stored = cachedIndexOf(path), good = Sandbox::read(stored);
    auto wordsOf = [](const FoldedKeys &keys) {
        std::set<std::string> found;
        for (uint32_t at = 0; at < keys.wordCount; ++at)
            found.insert(FoldedKeys_Word(keys, at));
        return found;
    };
    std::set<std::string> expected;
    for (int damaged = 0; damaged < 2; ++damaged) {
        std::string bytes = good;
        if (damaged)
            bytes[bytes.size() - 9] = char(bytes[bytes.size() - 9] ^ 0x10); // the table is the last section
        box.write("cache/lexova/" + stored.substr(stored.rfind('/') + 1), bytes);
        CThesHandle *handle = open(path);
        ASSERT_NE(CThes_CurrentIndex(handle), nullptr);
        ASSERT_TRUE(handle->index->storage.mapped);
        DebuggerCapture capture;
        const FoldedKeys *keys = CThesIndex_FoldedKeys(handle->index);
        ASSERT_NE(keys, nullptr);
        const uint8_t *at = reinterpret_cast<const uint8_t *>(keys->letters.get());
        bool inMapping = at >= handle->index->storage.base && at < handle->index->storage.base + handle->index->storage.bytes;
        EXPECT_EQ(inMapping, !damaged);
        EXPECT_EQ(capture.hasLine("CThes_Index: the stored table of folded words is damaged; building it in memory"),
                  bool(damaged))
            << capture.text();
        if (expected.empty())
            expected = wordsOf(*keys);
        EXPECT_EQ(wordsOf(*keys), expected);
        EXPECT_EQ(keys->wordCount, handle->index->wordCount);
        CThes_Close(handle);
    }
}

TEST_F(StoredIndexTest, AnIndexThatCannotBeStoredIsLoggedAndKeptInMemory)
{
    std::mt19937 random(5);
    std::string path = box.write("unstored.tth", fileOf(generateCategories(random, 20), Damage::None, random));
    box.write("cache", "a plain file where the cache folder would be");
    std::string stored = cachedIndexOf(path);
    CThesHandle *handle = open(path);
    DebuggerCapture capture;
    ASSERT_NE(CThes_CurrentIndex(handle), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(path.c_str(), real), nullptr);
    EXPECT_TRUE(capture.hasLine("CThes_Index: the index of " + std::string(real) + " could not be stored in " + stored +
                                ": Not a directory"))
        << capture.text();
    EXPECT_EQ(differential::Compare(handle, differential::Probes(handle, 60)), "");
    CThes_Close(handle);
}

// LEXOVA_STOREINDEX puts the index beside the file, where the next process maps it
// (its build's log line never comes) whatever the user's cache holds; a file the
// index cannot answer for is refused.
TEST_F(StoredIndexTest, AnIndexStoredBesideTheFileIsMappedByTheNextProcess)
{
    std::mt19937 random(9);
    std::string path = box.write("beside.tth", fileOf(generateCategories(random, 25), Damage::None, random));
    ASSERT_EQ(LEXOVA_STOREINDEX(path.c_str()), 0);
    EXPECT_TRUE(Sandbox::exists(path + ".index"));
    EXPECT_FALSE(Sandbox::exists(cachedIndexOf(path)));
    box.write("cache", "no cache folder here");
    int status = RunInChild([&] {
        CThesHandle *handle = nullptr;
        if (CThes_Open(path.c_str(), &handle) != 0)
            return 1;
        DebuggerCapture capture;
        bool mapped = CThes_CurrentIndex(handle) && handle->index->storage.mapped;
        bool silent = capture.text().empty();
        bool same = differential::Compare(handle, differential::Probes(handle, 60)).empty();
        CThes_Close(handle);
        return mapped && silent && same ? 0 : 2;
    });
    EXPECT_EQ(status, 0);

    std::string unsound = box.write("unsound.tth", fileOf(generateCategories(random, 25), Damage::WordsShuffled, random));
    EXPECT_EQ(LEXOVA_STOREINDEX(unsound.c_str()), -19);
    EXPECT_FALSE(Sandbox::exists(unsound + ".index"));
    EXPECT_EQ(LEXOVA_STOREINDEX(box.path("none.tth").c_str()), -10);
}

} // namespace
