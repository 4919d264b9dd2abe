// Writes failing at every point, as on a full disk: a child process runs the
// operation with its files unable to grow past a limit (RLIMIT_FSIZE, SIGXFSZ
// ignored, so a write past it fails with EFBIG), for every limit from 0 bytes up
// to the size of the complete file. Saving a text thesaurus, compressing, writing
// a profile and the importers' writer must then either succeed with the complete
// file in place or fail with the previous file's content intact; never report
// success otherwise.
#include "lexova.h"
#include "platform/profile.h"
#include "tests/child.h"
#include "tests/sandbox.h"
#include "tools/import/textthes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

const int ChildDied = -1000;

// Runs body in a child process whose files cannot grow past limit bytes: body's
// result (-128..127), or ChildDied when the child did not exit normally.
int underFileSizeLimit(rlim_t limit, const std::function<int()> &body)
{
    int status = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit cap = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
            return 255;
        return (body() + 128) & 0xff;
    });
    if (status < 0 || status == 255)
        return ChildDied;
    return status - 128;
}

// The limits to try for a file of size bytes: every one up to 512 and near the
// end, every 61st between (stdio hands the bytes to the system in 4 KB pieces,
// so limits between two pieces take the same path).
std::vector<rlim_t> limitsFor(size_t size)
{
    std::vector<rlim_t> limits;
    for (size_t limit = 0; limit <= size + 1; ++limit)
        if (limit <= 512 || limit + 512 >= size || limit % 61 == 0)
            limits.push_back(limit);
    return limits;
}

long writePointsTried = 0;

// Walks every limit for an operation that replaces path: before holds the previous
// content, restored before each run; operation gives 0 on success.
void everyWriteFailure(const char *name, const std::string &path, const std::string &before,
                       const std::function<int()> &operation)
{
    auto restore = [&] {
        FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(before.data(), 1, before.size(), file), before.size());
        ASSERT_EQ(std::fclose(file), 0);
    };
    restore();
    ASSERT_EQ(underFileSizeLimit(RLIM_INFINITY, operation), 0) << name << " fails with room on the disk";
    const std::string complete = Sandbox::read(path);
    ASSERT_NE(complete, before) << name << " changes nothing";

    long failed = 0, succeeded = 0;
    for (rlim_t limit : limitsFor(complete.size())) {
        restore();
        int result = underFileSizeLimit(limit, operation);
        ASSERT_NE(result, ChildDied) << name << " with files limited to " << limit << " bytes";
        std::string after = Sandbox::read(path);
        if (result == 0) {
            ++succeeded;
            EXPECT_EQ(after, complete) << name << " reported success at a limit of " << limit << " bytes";
        } else {
            ++failed;
            EXPECT_EQ(after, before) << name << " failed (" << result << ") at a limit of " << limit
                                     << " bytes and lost the previous content";
        }
        if (limit < complete.size()) {
            EXPECT_NE(result, 0) << name << " reported success with only " << limit << " bytes of room";
        }
    }
    writePointsTried += failed + succeeded;
    std::printf("fault points: %s: %ld write limits tried, %ld failed cleanly, %ld completed\n", name,
                failed + succeeded, failed, succeeded);
}

TEST(WriteFaults, SavingATextThesaurusAtClose)
{
    Sandbox sandbox;
    std::string path = sandbox.copyFixture("tests/fixtures/reliability/words.txt", "user.txt");
    std::string before = Sandbox::read(path);
    everyWriteFailure("TThes_Save (Lexova_CloseThesaurus)", path, before, [&] {
        int16_t sid = LEXOVA_OPENSESSION();
        int16_t thesId = LEXOVA_OPENTHESAURUS(sid, path.c_str());
        if (sid < 0 || thesId < 0)
            return -100;
        const char *added[] = {"elated", "jubilant", "overjoyed", "sunny", "upbeat"};
        for (const char *word : added)
            if (LEXOVA_ADDWORD(sid, thesId, "happy.adj", word) != 0)
                return -101;
        if (LEXOVA_ADDWORD(sid, thesId, "bright.adj", "shiny") != 0 ||
            LEXOVA_ADDWORD(sid, thesId, "dark.adj", "dim") != 0 ||
            LEXOVA_SETCATEGORYANTONYM(sid, thesId, "bright.adj", "dark.adj") != 0 ||
            LEXOVA_DELWORD(sid, thesId, "run.v", "dash") != 0)
            return -102;
        return int(LEXOVA_CLOSETHESAURUS(sid, thesId));
    });
}

TEST(WriteFaults, Compressing)
{
    Sandbox sandbox;
    std::string prefixes = sandbox.copyFixture("tests/fixtures/reliability/prefixes.txt", "prefixes.txt");
    std::string suffixes = sandbox.copyFixture("tests/fixtures/reliability/suffixes.txt", "suffixes.txt");
    std::string words = sandbox.copyFixture("tests/fixtures/reliability/words.txt", "words.txt");
    std::string extra = sandbox.write("extra.txt", ":zany.adj\nwacky, zippy\n");
    std::string output = sandbox.path("words.tth");
    // The previous compressed file: the same thesaurus without the second file.
    auto compress = [&](bool withExtra) {
        int16_t sid = LEXOVA_OPENSESSION();
        char catBuf[32], wordBuf[32], buf[256];
        int code = LEXOVA_COMPRESSINIT(sid, output.c_str(), prefixes.c_str(), suffixes.c_str());
        if (code == 0)
            code = LEXOVA_COMPRESSFILE(sid, words.c_str(), catBuf, 32, wordBuf, 32);
        if (code == 0 && withExtra)
            code = LEXOVA_COMPRESSFILE(sid, extra.c_str(), catBuf, 32, wordBuf, 32);
        if (code == 0)
            code = LEXOVA_COMPRESSEND(sid, buf, sizeof buf);
        LEXOVA_CLOSESESSION(sid);
        return code;
    };
    ASSERT_EQ(compress(false), 0);
    std::string before = Sandbox::read(output);
    ASSERT_FALSE(before.empty());
    everyWriteFailure("ThesSq (Lexova_CompressInit/File/End)", output, before, [&] { return compress(true); });
}

TEST(WriteFaults, WritingAProfile)
{
    Sandbox sandbox;
    std::string path = sandbox.copyFixture("tests/fixtures/reliability/lexova.ini", "lexova.ini");
    std::string before = Sandbox::read(path);
    everyWriteFailure("WritePrivateProfileString", path, before, [&] {
        return WritePrivateProfileString("Lexova", "HelpFile", "/usr/share/doc/lexova/help.txt", path.c_str())
                   ? 0
                   : -1;
    });
    everyWriteFailure("WritePrivateProfileString (new section)", path, before, [&] {
        return WritePrivateProfileString("Added", "Key", "value", path.c_str()) ? 0 : -1;
    });
}

TEST(WriteFaults, WritingAnImportedThesaurus)
{
    Sandbox sandbox;
    std::string path = sandbox.copyFixture("tests/fixtures/reliability/words.txt", "imported.txt");
    std::string before = Sandbox::read(path);
    lexova_import::Thesaurus thesaurus;
    for (int index = 0; index < 60; ++index) {
        lexova_import::Category &category = thesaurus["word" + std::to_string(1000 + index) + ".n"];
        for (int word = 0; word < 12; ++word)
            category.words.insert("synonym" + std::to_string(word * 100 + index));
    }
    thesaurus["word1000.n"].antonym = "word1001.n";
    everyWriteFailure("WriteThesaurus (lexova import, lexova dump)", path, before, [&] {
        lexova_import::ImportCounts counts;
        std::string error;
        return lexova_import::WriteThesaurus(path, {"made by the full-disk test"}, thesaurus, counts, error) ? 0
                                                                                                              : -1;
    });
}

struct WriteTotal : ::testing::Environment {
    void TearDown() override
    {
        if (writePointsTried)
            std::printf("fault points: %ld write failures tried in all\n", writePointsTried);
    }
};
const auto *const writeTotal = ::testing::AddGlobalTestEnvironment(new WriteTotal);

} // namespace

namespace {

// The words of the category kill.n in the text thesaurus at path, by reading it
// through the library; false when it does not open as a whole, editable thesaurus.
bool wordsOfKillCategory(const std::string &path, std::vector<std::string> &words)
{
    int16_t sid = LEXOVA_OPENSESSION();
    int16_t thesId = LEXOVA_OPENTHESAURUS(sid, path.c_str());
    if (sid < 0 || thesId < 0) {
        LEXOVA_CLOSESESSION(sid);
        return false;
    }
    char word[32];
    for (int16_t more = LEXOVA_GETFIRSTSYNONYM(sid, "kill.n", word, 32); more == 1;
         more = LEXOVA_GETNEXTSYNONYM(sid, word, 32))
        words.push_back(word);
    // An editable thesaurus takes an edit (not saved: the slot is closed unmodified
    // only if the edit failed, so use a word that is there already).
    bool editable = LEXOVA_ADDWORD(sid, thesId, "kill.n", "w000") == 0;
    LEXOVA_CLOSESESSION(sid);
    return editable;
}

} // namespace

// A process killed (SIGKILL) at any moment of its saves leaves the old file or the
// complete new one, never a part: a child saves one more word at a time for ever,
// and is killed after a different short while each round.
TEST(KillFaults, ASaveKilledAtAnyMomentLeavesAWholeFile)
{
    Sandbox sandbox;
    std::string path = sandbox.write("user.txt", ":kill.n\nw000\n");
    long longest = 0;
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 1;; ++n) {
                int16_t sid = LEXOVA_OPENSESSION();
                int16_t thesId = LEXOVA_OPENTHESAURUS(sid, path.c_str());
                char word[8];
                std::snprintf(word, sizeof word, "w%03d", n % 1000);
                LEXOVA_ADDWORD(sid, thesId, "kill.n", word);
                LEXOVA_CLOSESESSION(sid);
            }
        }
        usleep(useconds_t(500 + (round * 7919) % 20000)); // a different moment each round
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::vector<std::string> words;
        ASSERT_TRUE(wordsOfKillCategory(path, words)) << "round " << round << ": " << Sandbox::read(path);
        // Each save added the next word: a whole file holds w000 up to some wNNN.
        for (size_t index = 0; index < words.size(); ++index) {
            char expected[24];
            std::snprintf(expected, sizeof expected, "w%03zu", index);
            ASSERT_EQ(words[index], expected) << "round " << round;
        }
        ASSERT_FALSE(words.empty());
        longest = std::max(longest, long(words.size()));
    }
    std::printf("kill points: 25 saves killed at different moments, every file whole (up to %ld words)\n",
                longest);
}
