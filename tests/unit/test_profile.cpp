// Profile files: reading keys, the Windows folder, and writes that change one key
// and keep every other byte, whatever the file holds.
#include "platform/profile.h"
#include "tests/sandbox.h"
#include "tests/unit/replace_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
  public:
    // Keeps only the pointer name, so that string must outlive the object. A null value removes
    // the variable for the scope instead of setting it.
    ScopedEnv(const char *name, const char *value) : name(name)
    {
        // Has to run before the variable is changed: setenv may invalidate what getenv returned,
        // so the old text is copied into oldValue first.
        const char *old = std::getenv(name);
        hadValue = old != nullptr;
        if (old)
            oldValue = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Objects in one scope are destroyed in reverse order and an inner scope ends first, so nested
    // changes to the same variable unwind to the value each of them found.
    ~ScopedEnv()
    {
        if (hadValue)
            setenv(name, oldValue.c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    const char *name;
    // Tells an unset variable from one set to an empty string; oldValue is empty in both cases.
    bool hadValue;
    std::string oldValue;
};

class Profile : public ::testing::Test {
  protected:
    // Must stay declared before config, whose initializer asks it for the folder. Destruction runs
    // the other way round, so the environment is restored while the sandbox still exists.
    Sandbox sandbox;
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox.folder().c_str()};

    std::string get(const std::string &file, const char *section, const char *key,
                    int16_t size = 256)
    {
        // The eight spare bytes stay 'x'. A value left without a terminator within size would read
        // on into them, and its length would no longer match count; the string's own terminator
        // bounds that read.
        std::string buf(size_t(size) + 8, 'x');
        int16_t count =
            GetPrivateProfileString(section, key, "<none>", buf.data(), size, file.c_str());
        std::string value(buf.c_str());
        EXPECT_EQ(count, int16_t(value.size()));
        return value;
    }
    // Files in the sandbox folder other than the ones named.
    int filesIn(const std::string &folder)
    {
        // Counts the direct entries of folder of any kind; a subfolder counts as one and is not
        // entered.
        int count = 0;
        for (const auto &entry : fs::directory_iterator(folder)) {
            (void)entry;
            ++count;
        }
        return count;
    }
};

TEST_F(Profile, WindowsFolderFollowsTheEnvironmentAtEveryCall)
{
    char folder[512];
    ASSERT_GT(WindowsFolder(folder, sizeof folder), 0);
    EXPECT_EQ(std::string(folder), sandbox.folder() + "/lexova");
    {
        // Hides the fixture's setting until the block ends. Without it the folder is built from
        // HOME with .config added.
        ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        ASSERT_GT(WindowsFolder(folder, sizeof folder), 0);
        EXPECT_STREQ(folder, "/home/someone/.config/lexova");
    }
    {
        // A relative XDG_CONFIG_HOME is not a usable folder, so HOME decides.
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
        ScopedEnv home("HOME", "/home/other");
        ASSERT_GT(WindowsFolder(folder, sizeof folder), 0);
        EXPECT_STREQ(folder, "/home/other/.config/lexova");
    }
    // The ending "/lexova" alone has seven characters, so five bytes cannot hold the path. The
    // result is 0 and not a cut path, unlike key values, which are cut to fit.
    EXPECT_EQ(WindowsFolder(folder, 5), 0);
}

TEST_F(Profile, NamesWithoutAFolderLiveInTheWindowsFolder)
{
    // Only a name without any slash is placed in the Windows folder; a relative path with a folder
    // in it stays as given.
    char path[512];
    struct Case {
        const char *name;
        std::string expected;
    } cases[] = {
        {"win.ini", sandbox.folder() + "/lexova/win.ini"},
        {"lexova.ini", sandbox.folder() + "/lexova/lexova.ini"},
        {"/etc/x.ini", "/etc/x.ini"},
        {"sub/x.ini", "sub/x.ini"},
        {"", ""},
    };
    for (const Case &c : cases) {
        // The empty name gives length 0. The buffer is then not looked at, since it may still hold
        // the path of the case before.
        int length = ProfilePath(c.name, path, sizeof path);
        EXPECT_EQ(std::string(length ? path : ""), c.expected) << c.name;
    }
    // GetProfileString takes no file name: it reads win.ini in the Windows folder, which the
    // fixture has put inside the sandbox. The value has 8 characters and the default 10, so a miss
    // would show in the count too.
    sandbox.write("lexova/win.ini", "[Lexova]\nLexovaProfileFile=/x/y.ini\n");
    char value[64];
    EXPECT_EQ(GetProfileString("Lexova", "LexovaProfileFile", "lexova.ini", value, 64), 8);
    EXPECT_STREQ(value, "/x/y.ini");
}

TEST_F(Profile, ReadsKeysOfTheirSectionOnly)
{
    // Section and key names match without regard to case, and blanks around key and value are
    // dropped, as is the CR. The first section of a name and the first key in it win, so "Later"
    // in the repeated section is not found.
    std::string file = sandbox.write(
        "p.ini", "; a comment\n"
                 "loose=before any section\n"
                 "[Other]\n"
                 "Key=other section\n"
                 "[lexova]\r\n"
                 "  Key  =  spaced value  \r\n"
                 "novalue\n"
                 "empty=\n"
                 "Lower=case\n"
                 "Key=second of the same key\n"
                 "[Lexova]\n"
                 "Later=in a repeated section\n");
    // "empty=" is a key with an empty value, whereas "novalue" has no equals sign, is no key at
    // all and gives the default.
    struct Case {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"Lexova", "Key", "spaced value"},
        {"LEXOVA", "KEY", "spaced value"},
        {"Lexova", "lower", "case"},
        {"Lexova", "empty", ""},
        {"Lexova", "novalue", "<none>"},
        {"Lexova", "loose", "<none>"},
        {"Lexova", "Later", "<none>"},
        {"Other", "Key", "other section"},
        {"Missing", "Key", "<none>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(get(file, c.section, c.key), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(get(sandbox.path("absent.ini"), "Lexova", "Key"), "<none>");
}

TEST_F(Profile, ValuesAreCutToTheBuffer)
{
    std::string file = sandbox.write("p.ini", "[Lexova]\nPath=C:\\THES\n");
    EXPECT_EQ(get(file, "Lexova", "Path", 4), "C:\\");
    EXPECT_EQ(get(file, "Lexova", "Path", 1), "");
    EXPECT_EQ(get(file, "Lexova", "Missing", 3), "<n");
    // With size 0 not even a terminator may be written; a single char is enough to show it.
    char untouched = 'u';
    EXPECT_EQ(GetPrivateProfileString("Lexova", "Path", "d", &untouched, 0, file.c_str()), 0);
    EXPECT_EQ(untouched, 'u');
}

TEST_F(Profile, IntegersTakeTheLeadingDigits)
{
    // An optional sign and the digits after it count, and reading stops at the first other
    // character: "12abc" is 12. Values outside 16 bits stop at the nearest limit instead of
    // wrapping. A key without digits gives 0; the default 42 is for a missing key.
    std::string file = sandbox.write("p.ini", "[Lexova]\n"
                                              "one=1\nfive=5\nneg=-3\nmixed=12abc\n"
                                              "word=abc\nempty=\nhuge=99999999999\n"
                                              "hugeneg=-99999\nplus=+7\n");
    struct Case {
        const char *key;
        int16_t expected;
    } cases[] = {{"one", 1},       {"five", 5},        {"neg", -3},
                 {"mixed", 12},    {"word", 0},        {"empty", 0},
                 {"huge", 32767},  {"hugeneg", -32768}, {"plus", 7},
                 {"missing", 42}};
    for (const Case &c : cases)
        EXPECT_EQ(GetPrivateProfileInt("Lexova", c.key, 42, file.c_str()), c.expected) << c.key;
}

TEST_F(Profile, WriteReplacesOrAddsOneLineAndKeepsTheRest)
{
    // An empty before means that there is no file. A null value removes the key, and removing a
    // key that is not there succeeds and leaves the bytes as they were.
    struct Case {
        const char *name;
        std::string before;
        const char *key;
        const char *value;
        // The written line takes the caller's spelling of the key and ends in LF even among CR LF
        // lines. A new key goes before the blank lines that close its section, and a new section
        // gets a blank line before it unless the file was empty.
        std::string after;
    } cases[] = {
        {"no file", "", "Key", "v", "[Lexova]\nKey=v\n"},
        {"replace", "[Lexova]\nA=1\nkey = old\nB=2\n", "Key", "new",
         "[Lexova]\nA=1\nKey=new\nB=2\n"},
        {"replace keeps CR LF lines", "[Lexova]\r\nA=1\r\nKey=old\r\n", "Key", "new",
         "[Lexova]\r\nA=1\r\nKey=new\n"},
        {"add at the end of the section", "[Lexova]\nA=1\n\n[Other]\nKey=x\n", "Key", "v",
         "[Lexova]\nA=1\nKey=v\n\n[Other]\nKey=x\n"},
        {"add after a last line without line end", "[Lexova]\nA=1", "Key", "v",
         "[Lexova]\nA=1\nKey=v\n"},
        {"add the section", "[Other]\nKey=x\n", "Key", "v", "[Other]\nKey=x\n\n[Lexova]\nKey=v\n"},
        {"add the section after no line end", "[Other]\nKey=x", "Key", "v",
         "[Other]\nKey=x\n\n[Lexova]\nKey=v\n"},
        {"only the first section of the name", "[Lexova]\nA=1\n[Lexova]\nKey=x\n", "Key", "v",
         "[Lexova]\nA=1\nKey=v\n[Lexova]\nKey=x\n"},
        {"first of two equal keys", "[Lexova]\nKey=1\nKey=2\n", "Key", "v",
         "[Lexova]\nKey=v\nKey=2\n"},
        {"remove", "[Lexova]\nA=1\nKey=x\nB=2\n", "Key", nullptr, "[Lexova]\nA=1\nB=2\n"},
        {"remove what is missing", "[Other]\nA=1\n", "Key", nullptr, "[Other]\nA=1\n"},
        {"a line break in the value ends it", "[Lexova]\n", "Key", "one\n[Evil]\nx=y",
         "[Lexova]\nKey=one\n"},
    };
    for (const Case &c : cases) {
        std::string file = sandbox.path("w.ini");
        // Each case starts from its own content, not from the result of the one before.
        fs::remove(file);
        if (!c.before.empty())
            sandbox.write("w.ini", c.before);
        EXPECT_TRUE(WritePrivateProfileString("Lexova", c.key, c.value, file.c_str())) << c.name;
        EXPECT_EQ(Sandbox::read(file), c.after) << c.name;
    }
    // Nothing but the profile is left in the folder.
    EXPECT_EQ(filesIn(sandbox.folder()), 1);
}

TEST_F(Profile, BadContentIsReadAroundAndKeptByteForByte)
{
    // The lengths are given because these texts hold NUL bytes, at which a plain C string would
    // end.
    std::string binary("\x00\x01\xff\xfe=\x00zz\n", 9);
    // Derived from the limit, so that both lines stay longer than it if the limit is changed.
    std::string longLine(3 * ProfileLineLimit, 'L');
    std::string longValue = "Long=" + std::string(2 * ProfileLineLimit, 'v');
    std::string before = binary + "[Lexova]\n" + std::string("x\x00y=1\n", 6) + "garbage line\n" +
                         longLine + "\n" + "HelpFile=old\n" + longValue + "\n" +
                         "\x1a\x80\x81 stray bytes\n" + "[Other]\nHelpFile=kept\n" + binary;
    std::string file = sandbox.write("bad.ini", before);

    EXPECT_EQ(get(file, "Lexova", "HelpFile"), "old");
    EXPECT_EQ(get(file, "Other", "HelpFile"), "kept");
    EXPECT_EQ(get(file, "Lexova", "Long", 100), std::string(99, 'v'));
    // A line without an equals sign is no key, even when the name asked for is the whole line.
    EXPECT_EQ(get(file, "Lexova", "garbage line"), "<none>");

    ASSERT_TRUE(WritePrivateProfileString("Lexova", "HelpFile", "new", file.c_str()));
    std::string expected = before;
    // Only the entry in [Lexova] reads "HelpFile=old", 12 characters; the one in [Other] has
    // another value. Editing a copy of the old content makes the comparison cover every byte
    // around the change.
    expected.replace(expected.find("HelpFile=old"), 12, "HelpFile=new");
    EXPECT_EQ(Sandbox::read(file), expected);

    // A long key line is replaced whole.
    ASSERT_TRUE(WritePrivateProfileString("Lexova", "Long", "short", file.c_str()));
    expected.replace(expected.find(longValue), longValue.size(), "Long=short");
    EXPECT_EQ(Sandbox::read(file), expected);
}

TEST_F(Profile, HugeFileIsStreamedAndKept)
{
    // 16 MB of key lines in many sections, and one very long line without "=".
    std::string before;
    before.reserve(17u << 20);
    // A section takes about 150 KB, 100 lines of some 1500 bytes, so the loop makes a little over
    // 110 of them.
    for (int section = 0; before.size() < (16u << 20); ++section) {
        before += "[S" + std::to_string(section) + "]\n";
        for (int key = 0; key < 100; ++key)
            before += "K" + std::to_string(key) + "=" + std::string(1500, 'a' + key % 26) + "\n";
    }
    before += std::string(1u << 20, '#') + "\n";
    std::string file = sandbox.write("huge.ini", before);

    // K2 is filled with 'a' + 2, which is 'c', and size 5 leaves room for four of them.
    EXPECT_EQ(get(file, "S3", "K2", 5), "cccc");
    ASSERT_TRUE(WritePrivateProfileString("Lexova", "Key", "v", file.c_str()));
    EXPECT_EQ(Sandbox::read(file), before + "\n[Lexova]\nKey=v\n");
}

TEST_F(Profile, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    // A folder that does not exist.
    std::string missing = sandbox.path("missing/p.ini");
    // Cleared so that the ENOENT checked below must come from this write.
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileString("Lexova", "Key", "v", missing.c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(Sandbox::exists(sandbox.path("missing")));

    // A profile name that is a folder: its content cannot be read, so nothing is written.
    fs::create_directory(sandbox.path("folder.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Lexova", "Key", "v", sandbox.path("folder.ini").c_str()));
    EXPECT_TRUE(fs::is_directory(sandbox.path("folder.ini")));
    // The one entry is folder.ini itself, so no temporary file was left beside it.
    EXPECT_EQ(filesIn(sandbox.folder()), 1);

    // A FIFO is no profile: reading gives the default and writing fails, at once
    // (opening it as a file would wait for a writer).
    std::string fifo = sandbox.path("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    char value[16];
    EXPECT_EQ(GetPrivateProfileString("Lexova", "Key", "dflt", value, sizeof value, fifo.c_str()), 4);
    EXPECT_STREQ(value, "dflt");
    EXPECT_FALSE(WritePrivateProfileString("Lexova", "Key", "v", fifo.c_str()));
    EXPECT_EQ(filesIn(sandbox.folder()), 2);

    // Keys and sections that could not be read back are refused.
    std::string file = sandbox.write("p.ini", "[Lexova]\nA=1\n");
    // Each of these would read back as something else: "a=b" would become key a with the value
    // "b=v", "[x" would look like a section line, and a line break would split the entry.
    for (const char *key : {"", "a=b", "[x", "a\nb"})
        EXPECT_FALSE(WritePrivateProfileString("Lexova", key, "v", file.c_str())) << key;
    EXPECT_FALSE(WritePrivateProfileString("Le]xova", "Key", "v", file.c_str()));
    EXPECT_EQ(Sandbox::read(file), "[Lexova]\nA=1\n");
}

TEST_F(Profile, TemporaryNeverFollowsAPlantedLink)
{
    // Links planted at every name the writer could pick for its temporary file:
    // the write fails rather than writing through one, and the victim is untouched.
    std::string file = sandbox.write("p.ini", "[Lexova]\nA=1\n");
    std::string victim = sandbox.write("victim", "precious");
    // The ASSERT inside the callback leaves only the callback: a link that cannot be made marks
    // the test as failed, but planting goes on.
    int planted = PlantAtEveryTemporaryName(file, "p.ini.tmp", 42, [&](const std::string &name) {
        ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
    });
    EXPECT_GT(planted, 1);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileString("Lexova", "A", "2", file.c_str()));
    // EEXIST shows that creating the temporary file stopped at the existing link instead of
    // opening what it points to.
    EXPECT_EQ(errno, EEXIST);
    // The checks above are EXPECTs, which do not leave the test, so this call is reached even when
    // one of them fails.
    ReplaceFile_SeedNames(0);
    EXPECT_EQ(Sandbox::read(victim), "precious");
    EXPECT_EQ(Sandbox::read(file), "[Lexova]\nA=1\n");
    // The profile, the victim and the links: the failed write removed none of them and added
    // nothing.
    EXPECT_EQ(filesIn(sandbox.folder()), 2 + planted);
}

TEST_F(Profile, WriteKeepsTheFileModeAndMakesTheWindowsFolder)
{
    std::string file = sandbox.write("p.ini", "[Lexova]\n");
    // Set explicitly so that the result does not depend on the umask. The write has to carry this
    // mode over to the new content.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileString("Lexova", "A", "1", file.c_str()));
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A bare name is written in the Windows folder, which is made when missing.
    ASSERT_FALSE(Sandbox::exists(sandbox.path("lexova")));
    ASSERT_TRUE(WritePrivateProfileString("Lexova", "A", "1", "lexova.ini"));
    EXPECT_EQ(Sandbox::read(sandbox.path("lexova/lexova.ini")), "[Lexova]\nA=1\n");
    // The default is empty here, so "1" can only have come from the file, found again by its bare
    // name.
    char value[8];
    GetPrivateProfileString("Lexova", "A", "", value, 8, "lexova.ini");
    EXPECT_STREQ(value, "1");
}

} // namespace
