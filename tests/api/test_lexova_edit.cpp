// lexova add, del and antonym, driven as a program: edits of a text thesaurus,
// their errors and their causes, files kept whole when they cannot be read whole,
// and concurrent adds.
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(LexovaEdit, AddDelAndAntonymOnATextThesaurus)
{
    Sandbox box;
    std::string file = box.path("mine.txt");
    // add makes the file and the categories, each with the word of its name;
    // antonym sets and removes; del of the last word removes the category.
    struct Step {
        std::vector<std::string> args;
        std::string text;
    } steps[] = {
        {{"add", file, "happy.adj", "glad"}, ":happy.adj\nglad, happy, \n\n"},
        {{"add", file, "happy.adj", "cheerful"}, ":happy.adj\ncheerful, glad, happy, \n\n"},
        {{"add", file, "sad.adj", "blue"}, ":happy.adj\ncheerful, glad, happy, \n\n:sad.adj\nblue, sad, \n\n"},
        {{"antonym", file, "happy.adj", "sad.adj"},
         ":happy.adj /sad.adj\ncheerful, glad, happy, \n\n:sad.adj\nblue, sad, \n\n"},
        {{"del", file, "sad.adj", "blue"}, ":happy.adj /sad.adj\ncheerful, glad, happy, \n\n:sad.adj\nsad, \n\n"},
        {{"del", file, "sad.adj", "sad"}, ":happy.adj /sad.adj\ncheerful, glad, happy, \n\n"},
        {{"antonym", file, "happy.adj", ""}, ":happy.adj\ncheerful, glad, happy, \n\n"},
    };
    for (const Step &step : steps) {
        Outcome run = Lexova(box, step.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Sandbox::read(file), step.text) << step.args[0];
    }
}

// A category a person makes is found by its own name, though the name's word was
// not among the words given; one of a file the person did not edit is not.
TEST(LexovaEdit, ACategoryMadeByAnAddIsFoundByItsName)
{
    Sandbox box;
    std::string made = box.path("u.txt");
    std::string given = box.write("given.txt", ":frobnicate.v\nfiddle\n");
    ASSERT_EQ(Lexova(box, {"add", made, "frobnicate.v", "tweak"}).status, 0);
    Outcome found = Lexova(box, {"lookup", "frobnicate", "-t", made});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find("frobnicate (verb)"), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("tweak"), std::string::npos) << found.out;
    Outcome unknown = Lexova(box, {"lookup", "frobnicate", "-t", given});
    EXPECT_EQ(unknown.status, 1) << unknown.out;
}

// An edit keeps the file's comments: a licence header stays at the top, a note
// stays before its category.
TEST(LexovaEdit, EditsKeepTheCommentsInPlace)
{
    Sandbox box;
    std::string file = box.write("notes.txt", "# Licence: WordNet 3.0\n# keep this header\n\n"
                                              ":glad.adj\nhappy,   joyful\n\n# my own\n:sad.adj\nblue\n");
    struct Step {
        std::vector<std::string> args;
        std::string text;
    } steps[] = {
        {{"add", file, "glad.adj", "merry"}, "# Licence: WordNet 3.0\n# keep this header\n\n"
                                             ":glad.adj\nhappy, joyful, merry, \n\n# my own\n:sad.adj\nblue, \n\n"},
        {{"add", file, "apple.n", "fruit"}, "# Licence: WordNet 3.0\n# keep this header\n\n:apple.n\napple, fruit, \n\n"
                                            ":glad.adj\nhappy, joyful, merry, \n\n# my own\n:sad.adj\nblue, \n\n"},
        {{"del", file, "glad.adj", "happy"}, "# Licence: WordNet 3.0\n# keep this header\n\n:apple.n\napple, fruit, \n\n"
                                             ":glad.adj\njoyful, merry, \n\n# my own\n:sad.adj\nblue, \n\n"},
    };
    for (const Step &step : steps) {
        Outcome run = Lexova(box, step.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Sandbox::read(file), step.text) << step.args[0] << " " << step.args[3];
    }
}

TEST(LexovaEdit, Errors)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    // A failed edit leaves the file byte for byte as it was: its comment and its own
    // layout too.
    const std::string text = "# my notes\n:happy.adj\nglad,   cheerful\n\n";
    std::string file = box.write("mine.txt", text);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"add", tth, "happy.adj", "glad"},
         tth + " is a compressed thesaurus, which cannot be edited; edit its text form and compress it again"},
        {{"del", file, "sad.adj", "glad"}, file + " has no category sad.adj"},
        {{"del", file, "happy.adj", "joyful"}, "'joyful' is not filed under happy.adj in " + file},
        {{"del", box.path("none.txt"), "happy.adj", "glad"}, box.path("none.txt") + ": No such file or directory"},
        {{"antonym", file, "sad.adj", "happy.adj"}, file + " has no category sad.adj"},
        {{"add", file, "1st.n", "glad"},
         "invalid category name '1st.n': it begins with a letter A-Z, a-z or a character beyond ASCII and has at "
         "most 31 bytes"},
        {{"add", file, "happy.adj", std::string(32, 'a')}, "invalid word '" + std::string(32, 'a') + "'"},
        {{"add", file, "happy.adj", "glad, joyful"},
         "word 'glad, joyful' holds a comma or a control character, which a text thesaurus cannot hold"},
        {{"antonym", file, "happy.adj", "sad/bad.adj"},
         "antonym 'sad/bad.adj' holds a \"/\" or a control character, which a text thesaurus cannot hold"},
        {{"add", "", "happy.adj", "merry"}, "the thesaurus file name is empty"},
        {{"add", box.path("loop1"), "happy.adj", "merry"},
         box.path("loop1") + " is a loop of symbolic links, which leads to no file"},
        {{"add", file, "happy.adj", "red "},
         "invalid word 'red ': a word begins with a letter A-Z, a-z or a character beyond ASCII, has at most 31 "
         "bytes, no control character and no blank at either end"},
        {{"del", file, "happy.adj", "glad "}, "invalid word 'glad '"},
        {{"antonym", file, "happy.adj", "sad.adj"}, file + " has no category happy.adj or sad.adj"},
        {{"antonym", file, "happy.adj", "happy.adj"}, "a category cannot be its own antonym"},
    };
    ASSERT_EQ(symlink(box.path("loop2").c_str(), box.path("loop1").c_str()), 0);
    ASSERT_EQ(symlink(box.path("loop1").c_str(), box.path("loop2").c_str()), 0);
    for (const Case &c : cases) {
        Outcome run = Lexova(box, c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.rfind("lexova " + c.args[0] + ": " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_EQ(Sandbox::read(file), text);
    }
    EXPECT_FALSE(Sandbox::exists(box.path("none.txt")));
}

// What add cannot edit without losing something is left byte for byte as it was,
// and the message says why.
TEST(LexovaEdit, FilesItCannotReadWholeAreKept)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    std::string version5 = Sandbox::read(tth);
    version5[132] = 5;
    struct Case {
        std::string name, content, message;
    } cases[] = {
        {"passwd", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n",
         " cannot be edited: reading it leaves out words before the first category in line 1, which a save would "
         "lose; mend the file by hand first"},
        {"twice.txt", ":a.n\nfoo\n:a.n\nbar\n",
         " cannot be edited: reading it leaves out a second category named a.n in line 3, which a save would lose"},
        {"v5.tth", version5, ": a compressed thesaurus of a version this library does not read"},
        {"badword.txt", ":good.n\nfine\n2nd\n", ":3: invalid word '2nd' in category 'good.n': not a text thesaurus"},
    };
    for (const Case &c : cases) {
        std::string path = box.write(c.name, c.content);
        Outcome run = Lexova(box, {"add", path, "a.n", "new"});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.err.rfind("lexova add: " + path + c.message, 0), 0u) << run.err;
        EXPECT_EQ(Sandbox::read(path), c.content) << c.name;
    }
}

// Writers at once, on two files of one folder and six on one file: every add is in
// its file and reported so (a save refused because another writer changed the file
// is made again after a pause), and no file holds another's words.
TEST(LexovaEdit, ConcurrentAddsLoseNothingAndReportTruly)
{
    Sandbox box;
    const int rounds = 10;
    struct Writer {
        std::string file, prefix;
        std::vector<int> statuses;
    } writers[] = {{box.path("x.txt"), "xword", {}},        {box.path("y.txt"), "yword", {}},
                   {box.path("shared.txt"), "afirst", {}},  {box.path("shared.txt"), "asecond", {}},
                   {box.path("shared.txt"), "athird", {}},  {box.path("shared.txt"), "afourth", {}},
                   {box.path("shared.txt"), "afifth", {}},  {box.path("shared.txt"), "asixth", {}}};
    std::vector<std::thread> threads;
    for (Writer &writer : writers)
        threads.emplace_back([&box, &writer] {
            for (int round = 0; round < rounds; ++round)
                writer.statuses.push_back(
                    Lexova(box, {"add", writer.file, "cat.n", writer.prefix + std::to_string(round)}).status);
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const Writer &writer : writers) {
        std::string text = Sandbox::read(writer.file);
        for (int round = 0; round < rounds; ++round) {
            bool present = text.find(writer.prefix + std::to_string(round) + ",") != std::string::npos;
            EXPECT_TRUE(present) << writer.file << " " << writer.prefix << round;
            EXPECT_EQ(writer.statuses[size_t(round)], 0) << writer.file << " " << writer.prefix << round;
        }
    }
    EXPECT_EQ(Sandbox::read(box.path("x.txt")).find("yword"), std::string::npos);
    EXPECT_EQ(Sandbox::read(box.path("y.txt")).find("xword"), std::string::npos);
    std::vector<std::string> leftovers;
    for (const auto &entry : std::filesystem::directory_iterator(box.folder()))
        if (entry.path().filename().string().rfind("AALEXOVA.TMP", 0) == 0)
            leftovers.push_back(entry.path().filename().string());
    EXPECT_TRUE(leftovers.empty()) << leftovers[0];
}

// A save that fails says why: the file size limit (the command is not killed by
// SIGXFSZ and leaves no temporary), a full disk, a link that leads nowhere.
TEST(LexovaEdit, FailedSavesNameTheirCause)
{
    Sandbox box;
    std::string words;
    for (int index = 0; index < 2000; ++index)
        words += "word" + std::to_string(10000 + index) + ", ";
    std::string content = ":a.n\n" + words + "\n\n";
    std::string big = box.write("big.txt", content);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 8192; // below the file's size: the save cannot be written whole
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Outcome limited = Lexova(box, {"add", big, "a.n", "fresh"});
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(limited.status, 2);
    EXPECT_EQ(limited.err, "lexova add: " + big + ": the change could not be saved: the file size limit (ulimit -f) "
                                                  "is reached: Error writing to file (-11)\n");
    EXPECT_EQ(Sandbox::read(big), content);
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), "AALEXOVA.TMP"), std::vector<std::string>{});

    // A full disk: a small memory file system of the sandbox's own, where the
    // process may mount one (root).
    std::string disk = box.path("disk");
    std::filesystem::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0) {
        std::string before;
        for (const char *category : {":a.n\n", ":b.n\n", ":c.n\n"}) // 45 KB: no room for a second copy
            before += category + words.substr(0, 15000) + "\n\n";
        std::string full = box.write("disk/full.txt", before);
        Outcome run = Lexova(box, {"add", full, "a.n", "fresh"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "lexova add: " + full + ": the change could not be saved: the disk holding " + disk +
                               " is full: Error writing to file (-11)\n");
        EXPECT_EQ(Sandbox::read(full), before);
        EXPECT_EQ(Sandbox::entriesStartingWith(disk, "AALEXOVA.TMP"), std::vector<std::string>{});
        umount2(disk.c_str(), MNT_DETACH);
    }

    std::string link = box.path("link.txt");
    ASSERT_EQ(symlink("missing.txt", link.c_str()), 0);
    Outcome dangling = Lexova(box, {"add", link, "a.n", "fresh"});
    EXPECT_EQ(dangling.status, 2);
    EXPECT_EQ(dangling.err, "lexova add: " + link + " is a symbolic link to a file that does not exist\n");
    EXPECT_FALSE(Sandbox::exists(box.path("missing.txt")));
}

} // namespace
