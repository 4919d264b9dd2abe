// lexova dump, driven as a program: text and tables that compress to the same bytes,
// its errors, and outputs that are inputs under another name or links.
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each test makes its own Sandbox, runs the command through Lexova or LexovaFed, and judges the
// returned Outcome by its exit status, its two output streams and the files left on disk. Most
// start from CompressSmall, which returns the path of a small compressed thesaurus that the test
// then dumps, damages or uses as a target. A status of 0 is asserted before the written files are
// compared, so that a failed run shows its error text and not a confusing mismatch. Refusals must
// give status 2 and an exact message or message beginning, and the tests then check that no output
// appeared and that existing files are unchanged.
TEST(LexovaDump, WritesTextAndTablesThatCompressToTheSameBytes)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    Outcome dump = Lexova(box, {"dump", tth, box.path("back.txt")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // The table names come from the text output's name: back.txt gives back.prefix and
    // back.suffix, with the extension replaced and not added to.
    EXPECT_EQ(dump.out, box.path("back.txt") + ": 4 categories, 11 words; tables " + box.path("back.prefix") +
                            " and " + box.path("back.suffix") + "\n");
    EXPECT_EQ(Sandbox::read(box.path("back.txt")), Sandbox::read(Fixture("small.txt")));
    EXPECT_EQ(Sandbox::read(box.path("back.prefix")), Sandbox::read(Fixture("small.prefix")));
    EXPECT_EQ(Sandbox::read(box.path("back.suffix")), Sandbox::read(Fixture("small.suffix")));
    // Compressing again with the dumped tables, not the fixtures, makes the round trip depend on
    // all three outputs. The result has another name than the first thesaurus, so equal bytes also
    // show that the output's name does not go into it.
    Outcome again = Lexova(box, {"compress", box.path("again.tth"), box.path("back.txt"), "--prefix",
                                 box.path("back.prefix"), "--suffix", box.path("back.suffix")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Sandbox::read(box.path("again.tth")), Sandbox::read(tth));
}

// "-" is standard output (the text alone, the summary on standard error) and, as
// the input, standard input; no file named "-" is made.
TEST(LexovaDump, DashIsStandardOutputAndStandardInput)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    // An empty folder to run in: a file made by mistake from the name "-" would land here, where
    // the loop at the end looks for it.
    std::filesystem::create_directory(box.path("work"));
    Outcome toPipe = Lexova(box, {"dump", tth, "-"}, box.path("work"));
    ASSERT_EQ(toPipe.status, 0) << toPipe.err;
    EXPECT_EQ(toPipe.out, Sandbox::read(Fixture("small.txt")));
    // The summary is looked for in the error stream because standard output was just compared
    // whole with the text; one extra line there would spoil a pipe.
    EXPECT_NE(toPipe.err.find("4 categories, 11 words"), std::string::npos) << toPipe.err;
    // The third argument is the bytes given to the command as standard input, here the whole
    // compressed thesaurus.
    Outcome fromPipe = LexovaFed(box, {"dump", "-", box.path("back.txt")}, Sandbox::read(tth));
    ASSERT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(Sandbox::read(box.path("back.txt")), Sandbox::read(Fixture("small.txt")));
    Outcome fed = LexovaFed(box, {"import", "mythes", "-", box.path("fed.txt")}, Sandbox::read(Fixture("mythes.dat")));
    ASSERT_EQ(fed.status, 0) << fed.err;
    Outcome imported = Lexova(box, {"import", "mythes", Fixture("mythes.dat"), "-"}, box.path("work"));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("\n:"), std::string::npos) << "categories on standard output: " << imported.out;
    EXPECT_NE(imported.err.find("categories"), std::string::npos) << imported.err;
    // The same source read from a pipe and from a named file must give the same categories and
    // words; comment lines are left out of the comparison.
    EXPECT_EQ(WithoutComments(Sandbox::read(box.path("fed.txt"))), WithoutComments(imported.out));
    // The names an output called "-" would give if it were treated as a file: the text itself, the
    // two tables of a dump and the meanings file of an import.
    for (const char *name : {"-", "-.prefix", "-.suffix", "-.meanings"})
        EXPECT_FALSE(Sandbox::exists(box.path("work/") + name)) << name;
}

// Each damaged input is made from a good thesaurus by one small change, so that the message can be
// tied to that change alone.
TEST(LexovaDump, Errors)
{
    Sandbox box;
    std::string tth = Sandbox::read(CompressSmall(box));
    std::string version3 = tth;
    // The reader takes its version from this byte: with 3 here the message speaks of version 3.
    version3[132] = 3;
    std::string damaged = tth;
    // The value is 0xFE, every bit set but the lowest. It goes into the byte after the record's
    // start, yet the message names the start, 4147, and not 4148.
    damaged[4147 + 1] = char(~0x01); // a record body length past the end of the file
    struct Case {
        std::string name, content, message;
    } cases[] = {
        {"text.txt", ":glad.adj\nglad, \n", "not a compressed thesaurus (no thesaurus header)"},
        {"v3.tth", version3, "compressed thesaurus of version 3, only version 4 is read"},
        {"short.tth", tth.substr(0, 2000), "compressed thesaurus cut short in its tables"},
        {"damaged.tth", damaged, "record at offset 4147: damaged record length"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, {"dump", box.write(c.name, c.content), box.path("out.txt")});
        EXPECT_EQ(run.status, 2) << c.name;
        // rfind with position 0 can match only at the start of the string, so this asks whether
        // the error begins with the message; text may follow it.
        EXPECT_EQ(run.err.rfind("lexova dump: " + box.path(c.name) + ": " + c.message, 0), 0u) << run.err;
        // The cases share one output name, so a file left by one of them would fail the later ones
        // too.
        EXPECT_FALSE(Sandbox::exists(box.path("out.txt")));
    }
    Outcome missing = Lexova(box, {"dump", box.path("none.tth"), box.path("out.txt")});
    EXPECT_EQ(missing.err, "lexova dump: " + box.path("none.tth") + ": No such file or directory\n");
}

// Files that fail to read or are no file of the kind asked for are a message and
// exit 2, never an abort or a wait: /proc/self/mem fails every read, a folder, a
// FIFO and /dev/zero are not regular files, a sparse 20 GiB file is all NUL bytes;
// table files that are not tables (a thesaurus, binary data) are refused.
TEST(LexovaOddFiles, ReadErrorsAndFilesOfAnotherKindGiveAMessage)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    std::string folder = box.path("folder"), fifo = box.path("fifo"), sparse = box.path("sparse.tth");
    std::filesystem::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // 20LL << 30 is 21474836480, the size the message below must give. The LL is needed because
    // the product does not fit a 32-bit int. Growing the file by truncate leaves a hole, so it
    // takes almost no disk space.
    ASSERT_EQ(truncate(box.write("sparse.tth", "").c_str(), 20LL << 30), 0);
    const std::string text = Fixture("small.txt"), prefix = Fixture("small.prefix"), suffix = Fixture("small.suffix");
    const std::string out = box.path("out.tth");
    // The message holds what follows "lexova <command>: "; the loop puts that beginning together
    // from the first argument.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"dump", "/proc/self/mem", box.path("o.txt")}, "/proc/self/mem: cannot be read: Input/output error"},
        {{"dump", folder, box.path("o.txt")}, folder + ": not a file"},
        {{"dump", fifo, box.path("o.txt")}, fifo + ": not a file"},
        {{"dump", "/dev/zero", box.path("o.txt")}, "/dev/zero: not a file"},
        {{"dump", sparse, box.path("o.txt")}, sparse + ": 21474836480 bytes, larger than any compressed thesaurus"},
        {{"compress", out, sparse, "--prefix", prefix, "--suffix", suffix},
         sparse + " is binary data (a NUL byte), not a text thesaurus"},
        {{"compress", out, "/proc/self/mem", "--prefix", prefix, "--suffix", suffix}, "/proc/self/mem: "},
        {{"compress", out, text, "--prefix", "/proc/self/mem", "--suffix", suffix},
         "can't read /proc/self/mem; errno=5 (Error reading file (-13))"},
        {{"compress", out, text, "--prefix", prefix, "--suffix", tth},
         tth + " is not a table: binary data (Unsupported action (-19))"},
        {{"compress", out, text, "--prefix", text, "--suffix", suffix},
         text + " is not a table: line 1 is a thesaurus's category line (Unsupported action (-19))"},
        {{"compress", out, text, "--prefix", sparse, "--suffix", suffix},
         sparse + " is not a table: binary data (Unsupported action (-19))"},
        {{"lookup", "happy", "-t", "/proc/self/mem"}, "/proc/self/mem: cannot open: Error reading file (-13)"},
        {{"import", "mythes", "/proc/self/mem", box.path("o.txt")}, "cannot read /proc/self/mem: Input/output error"},
    };
    for (const Case &c : cases) {
        Outcome run = Lexova(box, c.args);
        EXPECT_EQ(run.status, 2) << c.args[0] << " " << c.args[1] << ": " << run.err;
        EXPECT_EQ(run.err.rfind("lexova " + c.args[0] + ": " + c.message, 0), 0u) << run.err;
        // A single line shows that the command reports one cause and adds no second message.
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_FALSE(Sandbox::exists(out));
    }
}

// Targets are compared as files, not as spellings: an output that is an input
// under another name (./, a link) is refused, and the input is left as it was.
TEST(LexovaTargets, AnOutputThatIsAnInputUnderAnotherNameIsRefused)
{
    Sandbox box;
    std::string tth = CompressSmall(box, "s.tth");
    std::string tthBytes = Sandbox::read(tth);
    std::string text = box.write("src.txt", Sandbox::read(Fixture("small.txt")));
    ASSERT_EQ(symlink(text.c_str(), box.path("link.txt").c_str()), 0);
    std::filesystem::create_directory(box.path("adir"));
    // Kept apart from the cases because only compress takes tables; the loop adds them to its
    // arguments.
    const std::string tables[] = {"--prefix", Fixture("small.prefix"), "--suffix", Fixture("small.suffix")};
    // compress takes its output first and dump its input first. In these messages compress names
    // the input that would be lost, while dump names the output as it was typed.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"compress", "src.txt", "./src.txt"}, "lexova compress: ./src.txt: the output would replace an input\n"},
        {{"compress", "link.txt", "src.txt"}, "lexova compress: src.txt: the output would replace an input\n"},
        {{"dump", "s.tth", "./s.tth"}, "lexova dump: ./s.tth: the output would replace the compressed thesaurus it is "
                                      "made from\n"},
        {{"dump", "adir", "o.txt"}, "lexova dump: adir: not a file\n"},
    };
    for (Case &c : cases) {
        if (c.args[0] == "compress")
            c.args.insert(c.args.end(), std::begin(tables), std::end(tables));
        // Running in the sandbox folder is what makes the relative names, such as ./src.txt and
        // src.txt, lead to the same file.
        Outcome run = Lexova(box, c.args, box.folder());
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, c.message);
    }
    EXPECT_EQ(Sandbox::read(text), Sandbox::read(Fixture("small.txt")));
    EXPECT_EQ(Sandbox::read(tth), tthBytes);
    EXPECT_FALSE(Sandbox::exists(box.path("o.txt")));
}

// A FIFO, a folder or a device node at an output's name is never replaced, and
// nothing appears beside it.
TEST(LexovaTargets, OutputsThatAreNotRegularFilesAreRefused)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    std::string text = box.write("in.txt", ":happy.adj\nglad, \n\n");
    std::vector<std::string> targets = {box.path("out.fifo"), box.path("folder")};
    ASSERT_EQ(mkfifo(targets[0].c_str(), 0644), 0);
    std::filesystem::create_directories(targets[1]);
    // A twin of /dev/null in the sandbox, where the process may make one (root).
    if (mknod(box.path("null.dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back(box.path("null.dev"));
    for (const std::string &target : targets) {
        struct stat before{};
        ASSERT_EQ(stat(target.c_str(), &before), 0);
        // Declared inside the loop because both the arguments and the messages contain the
        // target's name.
        struct Case {
            std::vector<std::string> args;
            std::string message;
        } cases[] = {
            {{"dump", tth, target}, "lexova dump: cannot replace " + target + ": it is not a regular file\n"},
            {{"compress", target, text},
             "lexova compress: cannot start writing " + target + " (a temporary file in " + box.folder() +
                 "): it is not a regular file: Error creating file (-6)\n"},
        };
        for (const Case &c : cases) {
            Outcome run = Lexova(box, c.args);
            EXPECT_EQ(run.status, 2) << target;
            EXPECT_EQ(run.err, c.message);
            struct stat after{};
            ASSERT_EQ(stat(target.c_str(), &after), 0);
            // Only the file type bits are compared: a target replaced by a regular file would
            // still exist, but with another type.
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << target;
            EXPECT_FALSE(Sandbox::exists(target + ".prefix")) << target;
            // compress says that its temporary file goes into this folder, so one left behind by
            // the refusal would be found here.
            EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), "AA"), std::vector<std::string>{}) << target;
        }
    }
}

// Replacing a file must not change what its owner set up around it: a link stays a link, a private
// file stays private, and a read-only file stays as it is.
TEST(LexovaDump, ReplacesOutputsThroughTheLinkKeepingTheirModeAndRefusesReadOnlyOnes)
{
    Sandbox box;
    std::string tth = CompressSmall(box);
    // The text output is a link into another folder, the prefix table a 0600 file.
    box.write("kept/back.txt", "old text\n");
    // The link's target is relative, so it is resolved from the folder holding the link and leads
    // to kept/back.txt in the sandbox.
    ASSERT_EQ(symlink("kept/back.txt", box.path("back.txt").c_str()), 0);
    box.write("back.prefix", "old prefixes\n");
    ASSERT_EQ(chmod(box.path("back.prefix").c_str(), 0600), 0);
    Outcome dump = Lexova(box, {"dump", tth, box.path("back.txt")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // A new file simply renamed over the output's name would take the link's place and leave
    // kept/back.txt with its old text; this check and the next catch that.
    EXPECT_TRUE(std::filesystem::is_symlink(box.path("back.txt")));
    EXPECT_EQ(Sandbox::read(box.path("kept/back.txt")), Sandbox::read(Fixture("small.txt")));
    // The table is written beside the link, not beside the file it leads to, since its name comes
    // from the output as given.
    EXPECT_EQ(Sandbox::read(box.path("back.prefix")), Sandbox::read(Fixture("small.prefix")));
    struct stat info{};
    ASSERT_EQ(stat(box.path("back.prefix").c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions to compare with 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Both folders are searched for leftovers, the link's and that of the file it leads to, as a
    // temporary could be made in either.
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), ".back"), std::vector<std::string>{});
    EXPECT_EQ(Sandbox::entriesStartingWith(box.path("kept"), ".back"), std::vector<std::string>{});

    // A read-only output is refused and left as it was; so is an import's.
    std::string readOnly = box.write("ro.txt", "old\n");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    Outcome refused = Lexova(box, {"dump", tth, readOnly});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "lexova dump: cannot replace " + readOnly + ": it is not writable\n");
    Outcome import = Lexova(box, {"import", "mythes", Fixture("mythes.dat"), readOnly});
    EXPECT_EQ(import.status, 2);
    EXPECT_EQ(import.err, "lexova import: cannot replace " + readOnly + ": it is not writable\n");
    // Both refused commands aimed at this one file, so a single read covers the two.
    EXPECT_EQ(Sandbox::read(readOnly), "old\n");
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), ".ro.txt"), std::vector<std::string>{});
}

} // namespace
