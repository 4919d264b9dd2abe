// Settings: the profile search, the reading of every setting with its default, the
// accessors and what they write, and the file-list splitter.
#include "base/log.h"
#include "host/settings.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "platform/module.h"
#include "platform/profile.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the library's settings against profile files in a sandbox, with the configuration folder
// and the library's reported file name pointed into it so that the user's own files stay out. Each
// test starts from cleared settings, then either names a profile or lets the search find one, and
// loads it. Results are read twice where it matters: from the settings in memory and from the
// profile itself, since some functions change only the first. Environment, module name and log
// file belong to the whole process and are put back after each test. The list splitter at the end
// needs none of this.
class LibrarySettings : public ::testing::Test {
  protected:
    Sandbox sandbox;
    std::string oldConfig;
    // Tells a variable that was not set from one set to an empty value, since oldConfig is empty
    // in both cases.
    bool hadConfig = false;
    DebuggerCapture debugger;

    void SetUp() override
    {
        const char *old = std::getenv("XDG_CONFIG_HOME");
        hadConfig = old != nullptr;
        // Copied before setenv below, which may overwrite or free the text that getenv pointed to.
        if (old)
            oldConfig = old;
        setenv("XDG_CONFIG_HOME", (sandbox.folder() + "/config").c_str(), 1);
        SetModuleFileNameForTests(libraryPath().c_str());
        // Cleared first, then given the instance, because the clearing wipes that member as well.
        settings = Settings{};
        settings.instance = LibraryInstance();
    }
    void TearDown() override
    {
        SetModuleFileNameForTests(nullptr);
        // Ends logging to a file before the sandbox goes, since a test may have pointed the log at
        // a file inside it.
        SetDebugFile(nullptr);
        settings = Settings{};
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    std::string libraryPath() const { return sandbox.path("lib/liblexova16.so"); }
    std::string besideLibrary() const { return sandbox.path("lib/lexova.ini"); }
    std::string windowsFolder() const { return sandbox.path("config/lexova"); }

    // Loads the settings from the profile file at path ("[Lexova]" and lines).
    void loadFrom(const std::string &path, const std::string &lines)
    {
        std::string file = path;
        fs::create_directories(fs::path(file).parent_path());
        // Sandbox::write takes a name relative to its folder, so the folder and the slash after it
        // are cut off. The path given must therefore lie inside the sandbox.
        sandbox.write(file.substr(sandbox.folder().size() + 1), "[Lexova]\n" + lines);
        // With a name already in profileFile, LoadProperties uses that file and does not search.
        std::snprintf(settings.profileFile, sizeof settings.profileFile, "%s", file.c_str());
        LoadProperties();
    }
    std::string profileValue(const char *key)
    {
        char value[512];
        // The default cannot be confused with a real value, so a missing key shows up differently
        // from one that is present and empty. The value comes from the profile, not from the
        // settings in memory.
        GetPrivateProfileString("Lexova", key, "<missing>", value, sizeof value,
                                settings.profileFile);
        return value;
    }
    int linesLogged() const
    {
        int count = 0;
        // Each logged line ends in "\r\n"; the search goes on two characters further, past the
        // pair just counted.
        for (size_t at = debugger.text().find("\r\n"); at != std::string::npos;
             at = debugger.text().find("\r\n", at + 2))
            ++count;
        return count;
    }
};

TEST_F(LibrarySettings, DefaultsWithNoProfileAnywhere)
{
    LoadProperties();
    // When the search finds nothing, the bare name is left, which stands for a file in the Windows
    // folder.
    EXPECT_STREQ(settings.profileFile, "lexova.ini");
    EXPECT_TRUE(debugger.hasLine("LoadProperties: Using lexova.ini")) << debugger.text();
    EXPECT_STREQ(settings.MainThesPath, ".");
    EXPECT_STREQ(settings.UserThesPath, ".");
    EXPECT_STREQ(settings.MainThesFiles, "");
    EXPECT_STREQ(settings.UserThesFiles, "");
    EXPECT_EQ(settings.HelpBtnVisible, 0);
    EXPECT_STREQ(settings.HelpFile, "");
    EXPECT_EQ(settings.IncludeAntonyms, 0);
    EXPECT_STREQ(settings.DebugFile, "");
    // Reading made nothing.
    EXPECT_FALSE(Sandbox::exists(sandbox.path("config")));
}

TEST_F(LibrarySettings, ProfileBesideTheLibraryComesFirst)
{
    // Both ways to a profile exist at first, so /beside shows which one wins and not merely which
    // one is there.
    sandbox.write("config/lexova/win.ini",
                  "[Lexova]\nLexovaProfileFile=" + sandbox.path("named.ini") + "\n");
    sandbox.write("named.ini", "[Lexova]\nMainThesPath=/named\n");
    sandbox.write("lib/lexova.ini", "[Lexova]\nMainThesPath=/beside\n");

    LoadProperties();
    EXPECT_EQ(std::string(settings.profileFile), besideLibrary());
    EXPECT_STREQ(settings.MainThesPath, "/beside");

    // Without it, the system profile's entry names the profile.
    fs::remove(besideLibrary());
    // The last load left the found name here, and a name that is set is used as it is. Emptying it
    // makes the next load search again.
    settings.profileFile[0] = '\0';
    LoadProperties();
    EXPECT_EQ(std::string(settings.profileFile), sandbox.path("named.ini"));
    EXPECT_STREQ(settings.MainThesPath, "/named");
    EXPECT_TRUE(debugger.hasLine("LoadProperties: Using " + sandbox.path("named.ini")));

    // A name without a folder is found in the Windows folder.
    sandbox.write("config/lexova/win.ini", "[Lexova]\nLexovaProfileFile=mine.ini\n");
    sandbox.write("config/lexova/mine.ini", "[Lexova]\nMainThesPath=/mine\n");
    settings.profileFile[0] = '\0';
    LoadProperties();
    // The name stays bare in memory; the folder is found only when the profile is read.
    EXPECT_STREQ(settings.profileFile, "mine.ini");
    EXPECT_STREQ(settings.MainThesPath, "/mine");

    // An explicitly set profile is used as it is, even when the one beside the library exists.
    sandbox.write("lib/lexova.ini", "[Lexova]\nMainThesPath=/beside\n");
    loadFrom(sandbox.path("explicit.ini"), "MainThesPath=/explicit\n");
    EXPECT_STREQ(settings.MainThesPath, "/explicit");
}

TEST_F(LibrarySettings, ReadsEverySettingAndCutsLongValues)
{
    std::string longPath(400, 'p');
    std::string longList(300, 'f');
    loadFrom(sandbox.path("p.ini"), "MainThesPath=" + longPath + "\nMainThesFiles=" + longList +
                                        "\nUserThesPath=/user\nUserThesFiles=u.txt,v.txt\n"
                                        "HelpBtnVisible=5\nHelpFile=help.txt\n"
                                        "IncludeAntonyms=3\nDebugFile=" +
                                        sandbox.path("log.txt") + "\n");
    // 400 characters are cut to 254 and 300 to 208 on loading, where the setters refuse the same
    // lengths instead.
    EXPECT_EQ(std::string(settings.MainThesPath), longPath.substr(0, 254));
    EXPECT_EQ(std::string(settings.MainThesFiles), longList.substr(0, 208));
    EXPECT_STREQ(settings.UserThesPath, "/user");
    EXPECT_STREQ(settings.UserThesFiles, "u.txt,v.txt");
    EXPECT_EQ(settings.HelpBtnVisible, 5); // any non-zero value means yes
    EXPECT_STREQ(settings.HelpFile, "help.txt");
    EXPECT_EQ(settings.IncludeAntonyms, 3);
    // DebugFile is the log's file from now on.
    DebugLog("after loading");
    EXPECT_NE(Sandbox::read(sandbox.path("log.txt")).find("after loading"), std::string::npos);
}

TEST_F(LibrarySettings, HelpButtonNeedsAHelpFileAtLoading)
{
    struct Case {
        // Without a help file the button stays hidden even when asked for. With one it defaults to
        // visible, as the row with HelpFile alone shows, and an explicit 0 still hides it.
        const char *lines;
        int16_t visible;
    } cases[] = {
        {"HelpBtnVisible=1\n", 0},
        {"HelpBtnVisible=1\nHelpFile=\n", 0},
        {"HelpBtnVisible=1\nHelpFile=h.txt\n", 1},
        {"HelpFile=h.txt\n", 1},
        {"HelpBtnVisible=0\nHelpFile=h.txt\n", 0},
    };
    for (const Case &c : cases) {
        loadFrom(sandbox.path("p.ini"), c.lines);
        EXPECT_EQ(settings.HelpBtnVisible, c.visible) << c.lines;
    }
    // The setter shows the button all the same.
    loadFrom(sandbox.path("p.ini"), "HelpBtnVisible=1\n");
    EXPECT_EQ(LEXOVA_SETHELPBTNVISIBLE(1), 0);
    // Starts at a value the getter never gives for a button, so a getter that wrote nothing would
    // be noticed.
    int16_t visible = -1;
    LEXOVA_GETHELPBTNVISIBLE(&visible);
    EXPECT_EQ(visible, 1);
    // And setting the help file leaves the button alone.
    LEXOVA_SETHELPBTNVISIBLE(0);
    LEXOVA_SETHELPFILE("h.txt");
    LEXOVA_GETHELPBTNVISIBLE(&visible);
    EXPECT_EQ(visible, 0);
}

TEST_F(LibrarySettings, UserThesPathDefaultsToMainThesPath)
{
    // No UserThesPath line at all here; the second load names one, which then wins.
    loadFrom(sandbox.path("p.ini"), "MainThesPath=C:\\THES\n");
    EXPECT_STREQ(settings.UserThesPath, "C:\\THES");
    loadFrom(sandbox.path("p.ini"), "MainThesPath=C:\\THES\nUserThesPath=D:\\MINE\n");
    EXPECT_STREQ(settings.UserThesPath, "D:\\MINE");
}

// The thesauri the settings name, as every program opens them: the user lists
// first, each entry without the blanks around it (as a profile value is read), an
// empty one passed over, an absolute name taken as it is.
TEST_F(LibrarySettings, TheThesauriTheSettingsNameInOneList)
{
    loadFrom(sandbox.path("p.ini"), "MainThesPath=/main\nMainThesFiles=a.tth,, \t,  /elsewhere/b.txt ,\n"
                                    "UserThesPath=/mine\nUserThesFiles=, ,u.txt\n");
    struct Case {
        // 1 for a user list, 2 for a main one, 0 past the end. The index runs over both lists
        // together and counts only the entries that are left: the user list ", ,u.txt" gives one,
        // the main list two, so index 3 is the first past the end.
        int16_t kind;
        const char *path;
    } expected[] = {{1, "/mine/u.txt"}, {2, "/main/a.tth"}, {2, "/elsewhere/b.txt"}, {0, ""}};
    for (int nth = 0; nth < int(std::size(expected)); ++nth) {
        // Filled with "?" so that the empty path expected past the end proves the function wrote
        // it.
        char path[MaxThesPath + 1] = "?";
        EXPECT_EQ(Settings_DefaultThesaurus(nth, path), expected[nth].kind) << nth;
        EXPECT_STREQ(path, expected[nth].path) << nth;
    }
    // The export refuses to cut a path, and says why.
    char small[8] = "?";
    // "/mine/u.txt" needs 12 bytes with its terminator and small has 8. The buffer comes back
    // empty rather than with a path that names another file.
    EXPECT_EQ(LEXOVA_GETDEFAULTTHESAURUS(0, small, sizeof small), LEXOVA_FILE_OPEN_ERR);
    EXPECT_STREQ(small, "");
    char whole[64];
    EXPECT_EQ(LEXOVA_GETDEFAULTTHESAURUS(2, whole, sizeof whole), 2);
    EXPECT_STREQ(whole, "/elsewhere/b.txt");
}

TEST_F(LibrarySettings, EverySetterWritesItsKeyAtOnce)
{
    // The line no setter knows of must outlive every write; it is looked at again after each row.
    loadFrom(sandbox.path("p.ini"), "Unrelated=kept\n");
    struct Case {
        const char *key;
        std::function<void()> set;
        // Flags are stored as 1 or 0, so 7 is written as "1" and memory holds 1 too. Loading
        // differs: it keeps a 5 from the profile as 5.
        const char *written;
        std::function<std::string()> get;
    } cases[] = {
        {"HelpBtnVisible", [] { LEXOVA_SETHELPBTNVISIBLE(7); }, "1",
         [] { return std::to_string(settings.HelpBtnVisible); }},
        {"HelpBtnVisible", [] { LEXOVA_SETHELPBTNVISIBLE(0); }, "0",
         [] { return std::to_string(settings.HelpBtnVisible); }},
        {"IncludeAntonyms", [] { LEXOVA_SETINCLUDEANTONYMS(5); }, "1",
         [] { return std::to_string(settings.IncludeAntonyms); }},
        {"IncludeAntonyms", [] { LEXOVA_SETINCLUDEANTONYMS(0); }, "0",
         [] { return std::to_string(settings.IncludeAntonyms); }},
        {"HelpFile", [] { LEXOVA_SETHELPFILE("/help/lexova.txt"); }, "/help/lexova.txt",
         [] { return std::string(settings.HelpFile); }},
        {"MainThesPath", [] { LEXOVA_SETMAINTHESPATH("/main"); }, "/main",
         [] { return std::string(settings.MainThesPath); }},
        {"UserThesPath", [] { LEXOVA_SETUSERTHESPATH("/user"); }, "/user",
         [] { return std::string(settings.UserThesPath); }},
        {"MainThesFiles", [] { LEXOVA_SETMAINTHESFILES("a.tth,b.txt"); }, "a.tth,b.txt",
         [] { return std::string(settings.MainThesFiles); }},
        {"UserThesFiles", [] { LEXOVA_SETUSERTHESFILES("mine.txt"); }, "mine.txt",
         [] { return std::string(settings.UserThesFiles); }},
        {"UserThesFiles", [] { LEXOVA_SETUSERTHESFILES(""); }, "",
         [] { return std::string(settings.UserThesFiles); }},
        // kept as the profile reads a value back: inner blanks stay, those at either end go
        {"HelpFile", [] { LEXOVA_SETHELPFILE("  /my help/lexova.txt \t"); }, "/my help/lexova.txt",
         [] { return std::string(settings.HelpFile); }},
        {"MainThesFiles", [] { LEXOVA_SETMAINTHESFILES(" a.tth, b.txt "); }, "a.tth, b.txt",
         [] { return std::string(settings.MainThesFiles); }},
        {"MainThesPath", [] { LEXOVA_SETMAINTHESPATH("   "); }, ".", // blanks only: the default
         [] { return std::string(settings.MainThesPath); }},
    };
    // The rows share one profile and run in order, so a key that comes up again is rewritten in
    // place of the value an earlier row left.
    for (const Case &c : cases) {
        c.set();
        EXPECT_EQ(c.get(), c.written) << c.key;
        EXPECT_EQ(profileValue(c.key), c.written) << c.key;
        EXPECT_EQ(profileValue("Unrelated"), "kept");
    }
    // Read as raw text, to pin down how the line looks in the file: no blanks around the equals
    // sign.
    EXPECT_NE(Sandbox::read(settings.profileFile).find("IncludeAntonyms=0\n"), std::string::npos);
}

// The dialogs' functions: the file list written at the options dialog's Close,
// and the flag and words the thesaurus dialog keeps in memory only.
TEST_F(LibrarySettings, DialogsSaveTheUserFileListJoinedAndCut)
{
    loadFrom(sandbox.path("p.ini"), "UserThesFiles=old.txt\n");
    std::string twelve(12, 'n');
    std::vector<std::string> many(20, twelve); // 20 * 13 characters pass 208
    std::vector<const char *> manyNames;
    for (const std::string &name : many)
        manyNames.push_back(name.c_str());
    // Sixteen names of 12 characters with their commas make 16 * 13 = 208 characters, all that the
    // setting holds. The last one is a comma, so 207 are expected.
    std::string cut; // sixteen whole names and their commas
    for (int name = 0; name < 16; ++name)
        cut += twelve + ",";
    struct Case {
        std::vector<const char *> names;
        std::string written;
    } cases[] = {
        {{"mood.txt", "fresh.txt"}, "mood.txt,fresh.txt"},
        {{"only.txt"}, "only.txt"},
        {{}, ""},
        {manyNames, cut.substr(0, 207)}, // the final comma at 208 goes
    };
    for (const Case &c : cases) {
        // The array holds only pointers into many, so those strings must not change or go before
        // the loop ends.
        Settings_SaveUserThesFiles(c.names.data(), int(c.names.size()));
        EXPECT_EQ(std::string(Settings_UserThesFiles()), c.written);
        EXPECT_EQ(profileValue("UserThesFiles"), c.written);
    }
}

TEST_F(LibrarySettings, DialogsChangeFlagAndWordsInMemoryUntilSaved)
{
    loadFrom(sandbox.path("p.ini"), "IncludeAntonyms=0\n");
    // The raw file is kept for comparison: after the three changes below it must be the same byte
    // for byte.
    std::string before = Sandbox::read(settings.profileFile);
    Settings_SetIncludeAntonyms(true);
    std::string longWord(40, 'w');
    Settings_SetKeyword(longWord.c_str());
    Settings_SetSelectedWord(longWord.c_str());
    EXPECT_TRUE(Settings_IncludeAntonyms());
    // 40 letters go in and 31 come back; the word is cut without complaint, unlike the paths and
    // lists, whose setters refuse what is too long.
    EXPECT_EQ(std::string(Settings_Keyword()), longWord.substr(0, 31));
    char selected[64];
    LEXOVA_GETSELECTEDWORD(selected, sizeof selected);
    EXPECT_EQ(std::string(selected), longWord.substr(0, 31));
    EXPECT_EQ(Sandbox::read(settings.profileFile), before);
    Settings_SaveIncludeAntonyms();
    EXPECT_EQ(profileValue("IncludeAntonyms"), "1");
    // Turned off again after the save, to show that saving is a single act and does not tie later
    // changes to the profile.
    Settings_SetIncludeAntonyms(false);
    EXPECT_FALSE(Settings_IncludeAntonyms());
    EXPECT_EQ(profileValue("IncludeAntonyms"), "1");
}

TEST_F(LibrarySettings, KeywordIsNeverWritten)
{
    loadFrom(sandbox.path("p.ini"), "A=1\n");
    std::string before = Sandbox::read(settings.profileFile);
    std::string longWord(40, 'k');
    EXPECT_EQ(LEXOVA_SETKEYWORD(longWord.c_str()), 0);
    // The setter gives 0 although it kept 31 of the 40 letters, so its result does not tell that
    // the word was cut.
    EXPECT_EQ(std::string(settings.keyword), longWord.substr(0, 31));
    EXPECT_EQ(Sandbox::read(settings.profileFile), before);
    char buf[64];
    LEXOVA_GETKEYWORD(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), longWord.substr(0, 31));
}

// A value a setting cannot keep whole (longer than the setting, or with a line
// break, which would end its line in the profile) is refused: -10, memory and
// profile unchanged.
TEST_F(LibrarySettings, SettersRefuseWhatTheyCannotKeepWhole)
{
    loadFrom(sandbox.path("p.ini"), "HelpFile=/h.txt\nMainThesPath=/main\nUserThesPath=/user\n"
                                    "MainThesFiles=m.tth\nUserThesFiles=u.txt\n");
    struct Case {
        std::function<int16_t(const char *)> set;
        const char *key;
        // Checked from both sides: this length is accepted and written whole, one character more
        // is refused.
        size_t length; // the longest value kept
        std::string before;
    } cases[] = {
        {[](const char *t) { return LEXOVA_SETHELPFILE(t); }, "HelpFile", 254, "/h.txt"},
        {[](const char *t) { return LEXOVA_SETMAINTHESPATH(t); }, "MainThesPath", 254, "/main"},
        {[](const char *t) { return LEXOVA_SETUSERTHESPATH(t); }, "UserThesPath", 254, "/user"},
        {[](const char *t) { return LEXOVA_SETMAINTHESFILES(t); }, "MainThesFiles", 208, "m.tth"},
        {[](const char *t) { return LEXOVA_SETUSERTHESFILES(t); }, "UserThesFiles", 208, "u.txt"},
    };
    for (const Case &c : cases) {
        // All three refusals run before the longest value is stored, as they compare the profile
        // with the value it was loaded with.
        for (const std::string &bad : {std::string(c.length + 1, 'x'), std::string("a\nb"), std::string("a\rb")}) {
            EXPECT_EQ(c.set(bad.c_str()), LEXOVA_FILE_OPEN_ERR) << c.key;
            EXPECT_EQ(profileValue(c.key), c.before) << c.key;
        }
        std::string longest(c.length, 'x');
        EXPECT_EQ(c.set(longest.c_str()), 0) << c.key;
        EXPECT_EQ(profileValue(c.key), longest) << c.key;
    }
}

// Empty means the default: an empty path in the profile reads as ".", a setter
// given "" or NULL stores the default (UserThesPath's is MainThesPath).
TEST_F(LibrarySettings, EmptyMeansTheDefault)
{
    loadFrom(sandbox.path("p.ini"), "MainThesPath=\nUserThesPath=\n");
    EXPECT_STREQ(settings.MainThesPath, ".");
    // The default goes through MainThesPath, which is itself empty here and reads as ".". Further
    // down, with /main set, the same empty value gives /main.
    EXPECT_STREQ(settings.UserThesPath, ".");
    ASSERT_EQ(LEXOVA_SETMAINTHESPATH("/main"), 0);
    EXPECT_EQ(LEXOVA_SETUSERTHESPATH(""), 0);
    EXPECT_STREQ(settings.UserThesPath, "/main");
    EXPECT_EQ(LEXOVA_SETMAINTHESPATH(nullptr), 0);
    EXPECT_STREQ(settings.MainThesPath, ".");
    // The default is written out as ".", not left as an empty value in the profile.
    EXPECT_EQ(profileValue("MainThesPath"), ".");
    EXPECT_EQ(LEXOVA_SETHELPFILE(nullptr), 0); // a default of "": empty stays empty
    EXPECT_EQ(profileValue("HelpFile"), "");
}

TEST_F(LibrarySettings, GettersCutToTheSize)
{
    loadFrom(sandbox.path("p.ini"), "MainThesPath=C:\\THES\nUserThesPath=C:\\USER\n"
                                    "MainThesFiles=main.tth\nUserThesFiles=user.txt\n"
                                    "HelpFile=help.txt\n");
    LEXOVA_SETKEYWORD("keyword");
    std::snprintf(settings.selectedWord, sizeof settings.selectedWord, "selected");
    struct Case {
        const char *name;
        int16_t (*get)(char *, int16_t);
        std::string value;
    } cases[] = {
        {"MainThesPath", LEXOVA_GETMAINTHESPATH, "C:\\THES"},
        {"UserThesPath", LEXOVA_GETUSERTHESPATH, "C:\\USER"},
        {"MainThesFiles", LEXOVA_GETMAINTHESFILES, "main.tth"},
        {"UserThesFiles", LEXOVA_GETUSERTHESFILES, "user.txt"},
        {"HelpFile", LEXOVA_GETHELPFILE, "help.txt"},
        {"IniFile", LEXOVA_GETINIFILE, sandbox.path("p.ini")},
        {"Keyword", LEXOVA_GETKEYWORD, "keyword"},
        {"SelectedWord", LEXOVA_GETSELECTEDWORD, "selected"},
    };
    for (const Case &c : cases) {
        // Size 1 leaves room for the terminator alone, 4 for three characters, and 300 takes each
        // value whole as long as the sandbox's path is short enough.
        for (int16_t size : {int16_t(1), int16_t(4), int16_t(300)}) {
            char buf[320];
            std::memset(buf, 'x', sizeof buf);
            EXPECT_EQ(c.get(buf, size), 0);
            EXPECT_EQ(std::string(buf), c.value.substr(0, size_t(size - 1))) << c.name << size;
            // The first byte past the size given still holds the filling, so the getter did not
            // write beyond it. The largest size is 300 and buf has 320 bytes, so the index is in
            // range.
            EXPECT_EQ(buf[size], 'x') << c.name << size;
        }
        EXPECT_EQ(c.get(nullptr, 10), 0); // no buffer: nothing happens
    }
    char buf[4];
    LEXOVA_GETMAINTHESPATH(buf, 4);
    EXPECT_STREQ(buf, "C:\\");
}

TEST_F(LibrarySettings, SetIniFileReloadsEverything)
{
    loadFrom(sandbox.path("a.ini"), "MainThesPath=/a\nMainThesFiles=a.tth\nUserThesPath=/ua\n"
                                    "UserThesFiles=ua.txt\nHelpFile=a.hlp\nIncludeAntonyms=1\n"
                                    "DebugFile=" + sandbox.path("a.log") + "\n");
    // The keyword and the selected word are not read from a profile, so they have to come through
    // the reload unchanged.
    LEXOVA_SETKEYWORD("kept");
    std::snprintf(settings.selectedWord, sizeof settings.selectedWord, "chosen");
    sandbox.write("b.ini", "[Lexova]\nMainThesPath=/b\n");

    EXPECT_EQ(LEXOVA_SETINIFILE(sandbox.path("b.ini").c_str()), 0);
    EXPECT_EQ(std::string(settings.profileFile), sandbox.path("b.ini"));
    EXPECT_STREQ(settings.MainThesPath, "/b");
    EXPECT_STREQ(settings.MainThesFiles, "");
    // /ua came from the old profile and must not linger; the new one names no user path, so
    // MainThesPath's /b is taken.
    EXPECT_STREQ(settings.UserThesPath, "/b");
    EXPECT_STREQ(settings.UserThesFiles, "");
    EXPECT_STREQ(settings.HelpFile, "");
    EXPECT_EQ(settings.HelpBtnVisible, 0);
    EXPECT_EQ(settings.IncludeAntonyms, 0);
    EXPECT_STREQ(settings.DebugFile, "");
    EXPECT_STREQ(settings.keyword, "kept");
    EXPECT_STREQ(settings.selectedWord, "chosen");
    // The "Using" line went to the log file of the previous profile, then logging to a file ended.
    std::string oldLog = Sandbox::read(sandbox.path("a.log"));
    EXPECT_NE(oldLog.find("LoadProperties: Using " + sandbox.path("b.ini")), std::string::npos);
    // Logged after the reload: the old file must stay as it was read just above, since the new
    // profile names no DebugFile.
    DebugLog("not in a file");
    EXPECT_EQ(Sandbox::read(sandbox.path("a.log")), oldLog);

    // An empty name searches again.
    sandbox.write("lib/lexova.ini", "[Lexova]\nMainThesPath=/beside\n");
    // The profile beside the library is made just before this, so the search has something to
    // find. NULL on the next call has to do the same.
    LEXOVA_SETINIFILE("");
    EXPECT_EQ(std::string(settings.profileFile), besideLibrary());
    EXPECT_STREQ(settings.MainThesPath, "/beside");
    LEXOVA_SETINIFILE(nullptr);
    EXPECT_EQ(std::string(settings.profileFile), besideLibrary());
}

TEST_F(LibrarySettings, UnwritableProfileChangesMemoryOnlyAndSaysSo)
{
    // The folder "gone" is never made until the end of the test, so writing fails with ENOENT, the
    // errno=2 in the expected lines.
    std::string path = sandbox.path("gone/lexova.ini");
    std::snprintf(settings.profileFile, sizeof settings.profileFile, "%s", path.c_str());
    LoadProperties();
    // Drops the line that loading logged, so that the count below is the setter's alone.
    debugger.clear();
    EXPECT_EQ(LEXOVA_SETMAINTHESPATH("/elsewhere"), LEXOVA_FILE_WRITE_ERR);
    EXPECT_STREQ(settings.MainThesPath, "/elsewhere");
    EXPECT_EQ(linesLogged(), 1) << debugger.text();
    EXPECT_TRUE(debugger.hasLine("PutSettingString: can't write " + path + "; errno=2"))
        << debugger.text();
    debugger.clear();
    EXPECT_EQ(LEXOVA_SETINCLUDEANTONYMS(1), LEXOVA_FILE_WRITE_ERR);
    EXPECT_EQ(settings.IncludeAntonyms, 1);
    EXPECT_EQ(linesLogged(), 1);
    EXPECT_TRUE(debugger.hasLine("PutSettingInt: can't write " + path + "; errno=2"));
    EXPECT_FALSE(Sandbox::exists(sandbox.path("gone")));
    // Every saved setter says the same; errno gives the cause.
    for (auto set : {+[] { return LEXOVA_SETHELPBTNVISIBLE(1); }, +[] { return LEXOVA_SETHELPFILE("/h.txt"); },
                     +[] { return LEXOVA_SETUSERTHESPATH("/u"); }, +[] { return LEXOVA_SETMAINTHESFILES("a.tth"); },
                     +[] { return LEXOVA_SETUSERTHESFILES("b.txt"); }}) {
        // Cleared before each setter, so that ENOENT left by the one before cannot pass for its
        // own.
        errno = 0;
        EXPECT_EQ(set(), LEXOVA_FILE_WRITE_ERR);
        EXPECT_EQ(errno, ENOENT);
    }
    // What is kept in memory only, or refused before any write, says what it did.
    EXPECT_EQ(LEXOVA_SETKEYWORD("word"), 0);
    EXPECT_EQ(LEXOVA_SETHELPFILE("two\nlines"), LEXOVA_FILE_OPEN_ERR);
    // Once the profile can be written, the setters write it and give 0.
    fs::create_directories(sandbox.path("gone"));
    EXPECT_EQ(LEXOVA_SETMAINTHESPATH("/back"), 0);
    EXPECT_EQ(profileValue("MainThesPath"), "/back");
}

// An installed tree: no profile beside the library, the system-wide defaults in the
// data folder found from the library's folder (relative paths there taken from
// it), and the per-user profile, written only when a setting is saved, over them.
TEST_F(LibrarySettings, PerUserProfileOverInstalledDefaults)
{
    fs::create_directories(sandbox.path("lib"));
    // The joined path is resolved, and the results below are too, so that two spellings of one
    // folder compare as equal.
    fs::path data = fs::weakly_canonical(fs::path(sandbox.path("lib")) / LEXOVA_LIB_TO_DATA);
    fs::create_directories(data);
    // Sandbox::write wants a name relative to its folder, so the data folder has to lie inside the
    // sandbox.
    sandbox.write(fs::relative(data / "lexova.ini", sandbox.folder()).string(),
                     "[Lexova]\nMainThesPath=.\nMainThesFiles=english.tth\nHelpFile=help/lexova-help.txt\n"
                     "HelpBtnVisible=1\nIncludeAntonyms=1\nDebugFile=/var/log/absolute.log\n");
    setenv("XDG_DATA_HOME", sandbox.path("data").c_str(), 1);
    LoadProperties();
    unsetenv("XDG_DATA_HOME");
    EXPECT_STREQ(settings.profileFile, "lexova.ini");
    // The "." in the installed profile means the folder that profile is in, not the current one.
    // The help file is completed in the same way, while the absolute DebugFile is left alone.
    EXPECT_EQ(fs::weakly_canonical(settings.MainThesPath), data);
    EXPECT_STREQ(settings.MainThesFiles, "english.tth");
    EXPECT_EQ(fs::weakly_canonical(settings.HelpFile), data / "help/lexova-help.txt");
    EXPECT_EQ(settings.HelpBtnVisible, 1);
    EXPECT_EQ(settings.IncludeAntonyms, 1);
    EXPECT_STREQ(settings.DebugFile, "/var/log/absolute.log");
    // With installed defaults the user's thesauri go to the user's own data folder and do not
    // follow MainThesPath, which here is the shared one.
    EXPECT_EQ(std::string(settings.UserThesPath), sandbox.path("data/lexova"));
    // Reading made nothing: no profile, no data folder.
    EXPECT_FALSE(Sandbox::exists(sandbox.path("config")));
    EXPECT_FALSE(Sandbox::exists(sandbox.path("data")));

    // A setting saved goes to the user's own profile; the rest still comes from the defaults.
    EXPECT_EQ(LEXOVA_SETINCLUDEANTONYMS(0), 0);
    EXPECT_EQ(LEXOVA_SETUSERTHESFILES("mine.txt"), 0);
    // The whole file is compared: just the two settings that were set are in it, in the order they
    // were set. Nothing is copied over from the defaults, so a later change to those still reaches
    // the user.
    EXPECT_EQ(Sandbox::read(sandbox.path("config/lexova/lexova.ini")),
              "[Lexova]\nIncludeAntonyms=0\nUserThesFiles=mine.txt\n");
    // The search has to run again from the start, to show that it puts the new user profile over
    // the defaults.
    settings.profileFile[0] = '\0';
    LoadProperties();
    EXPECT_EQ(settings.IncludeAntonyms, 0);
    EXPECT_STREQ(settings.UserThesFiles, "mine.txt");
    EXPECT_STREQ(settings.MainThesFiles, "english.tth");
    EXPECT_EQ(fs::weakly_canonical(settings.MainThesPath), data);

    // A profile beside the library (the build tree) still comes first.
    sandbox.write("lib/lexova.ini", "[Lexova]\nMainThesPath=/beside\n");
    settings.profileFile[0] = '\0';
    LoadProperties();
    EXPECT_EQ(std::string(settings.profileFile), besideLibrary());
    EXPECT_STREQ(settings.MainThesPath, "/beside");
}

TEST_F(LibrarySettings, SettersKeepEveryOtherLineOfABadProfile)
{
    // The length is given because of the zero byte inside, at which the text would otherwise end.
    // The same key also stands in [Other], to show that reading and writing keep to [Lexova].
    std::string before = std::string("\xff\xfe\x00junk\n", 8) + "[Other]\nMainThesPath=/other\n" +
                         "[Lexova]\nno equals sign here\nMainThesPath=/old\n" +
                         std::string(10000, 'z') + "\n[Third]\nKey=v\n";
    std::string file = sandbox.write("bad.ini", before);
    std::snprintf(settings.profileFile, sizeof settings.profileFile, "%s", file.c_str());
    LoadProperties();
    EXPECT_STREQ(settings.MainThesPath, "/old");
    LEXOVA_SETMAINTHESPATH("/new");
    LEXOVA_SETHELPFILE("h.txt");
    std::string expected = before;
    // 17 is the length of "MainThesPath=/old", so just this line changes; "/other" in the first
    // section does not match.
    expected.replace(expected.find("MainThesPath=/old"), 17, "MainThesPath=/new");
    // A key that was not there goes at the end of its own section, after the long line and before
    // [Third]. The + 1 steps over the line end that the search matched.
    expected.insert(expected.find("\n[Third]") + 1, "HelpFile=h.txt\n");
    EXPECT_EQ(Sandbox::read(file), expected);
}

// A kept value is what GetSettingString reads now, whatever changed the profile:
// the library, another program writing in place (same size, within the clock's
// tick), another profile named or found, or no profile at all.
TEST_F(LibrarySettings, AKeptSettingFollowsEveryChangeOfTheProfile)
{
    loadFrom(sandbox.path("kept.ini"), "Dictionary=de_DE\n");
    auto rewrite = [this](const std::string &name, const std::string &text) {
        // "r+" writes over the old bytes without truncating, so the file keeps its inode. The new
        // text must be as long as the old one; with de_DE and fr_FR the size stays the same too,
        // which leaves little by which to notice the change.
        FILE *file = std::fopen(sandbox.path(name).c_str(), "r+");
        ASSERT_NE(file, nullptr);
        std::fputs(("[Lexova]\n" + text).c_str(), file);
        std::fclose(file);
    };
    struct Case {
        const char *change;
        std::function<void()> make;
        const char *expected;
    } cases[] = {
        {"as read first", [] {}, "de_DE"},
        {"unchanged", [] {}, "de_DE"},
        {"rewritten in place by another program", [&] { rewrite("kept.ini", "Dictionary=fr_FR\n"); }, "fr_FR"},
        {"written by the library", [] { ASSERT_TRUE(PutSettingString("Dictionary", "nl_NL")); }, "nl_NL"},
        {"another profile named",
         [&] {
             sandbox.write("other.ini", "[Lexova]\nDictionary=pt_BR\n");
             std::snprintf(settings.profileFile, sizeof settings.profileFile, "%s", sandbox.path("other.ini").c_str());
         },
         "pt_BR"},
        {"the profile removed", [&] { fs::remove(sandbox.path("other.ini")); }, ""},
        {"the profile made again", [&] { sandbox.write("other.ini", "[Lexova]\nDictionary=es_ES\n"); }, "es_ES"},
        {"a bare name in another Windows folder",
         [&] {
             sandbox.write("elsewhere/lexova/bare.ini", "[Lexova]\nDictionary=it_IT\n");
             std::snprintf(settings.profileFile, sizeof settings.profileFile, "bare.ini");
             // A bare name is looked up in the Windows folder, so moving that folder changes the
             // profile although profileFile stays the same. TearDown puts the variable back.
             setenv("XDG_CONFIG_HOME", sandbox.path("elsewhere").c_str(), 1);
         },
         "it_IT"},
    };
    // One kept value goes through all the rows, so each row starts from what the one before left
    // and would catch it being given out again. Their order therefore matters.
    KeptSetting kept{};
    for (const Case &c : cases) {
        c.make();
        // The "?" shows that an answer is written even when the profile is gone and the value is
        // empty.
        char value[64] = "?";
        GetSettingStringKept("Dictionary", kept, value, sizeof value);
        EXPECT_STREQ(value, c.expected) << c.change;
    }
}

TEST(SplitFileList, EveryCase)
{
    // Builds f0.tth to f16.tth, one more than the limit of 16, so the last name has to be dropped.
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += (i ? "," : "") + std::string("f") + std::to_string(i) + ".tth";
    struct Case {
        std::string list;
        int16_t max;
        // Blanks stay part of a name here, and an empty entry counts. A comma at the very end
        // opens no further name: "a.tth," gives one, "," one empty and ",," two. A name past
        // MaxListName is not cut but goes on in the next slot, which is how "tail" comes to stand
        // alone.
        std::vector<std::string> names;
    } cases[] = {
        {"", 16, {}},
        {"a.tth", 16, {"a.tth"}},
        {"general.tth,mywords.txt", 16, {"general.tth", "mywords.txt"}},
        {"a.tth,,b.tth", 16, {"a.tth", "", "b.tth"}},
        {"a.tth, b.tth", 16, {"a.tth", " b.tth"}},
        {"abcdefghijklmnop.tth", 16, {"abcdefghijklmnop.tth"}},
        {"my-words-list.txt,x", 16, {"my-words-list.txt", "x"}},
        {std::string(MaxListName, 'n') + "tail", 16, {std::string(MaxListName, 'n'), "tail"}},
        {"a.tth,", 16, {"a.tth"}},
        {",", 16, {""}},
        {",,", 16, {"", ""}},
        {seventeen, 16, {"f0.tth", "f1.tth", "f2.tth", "f3.tth", "f4.tth", "f5.tth", "f6.tth",
                         "f7.tth", "f8.tth", "f9.tth", "f10.tth", "f11.tth", "f12.tth", "f13.tth",
                         "f14.tth", "f15.tth"}},
        {"a,b,c", 2, {"a", "b"}},
        {"a,b,c", 0, {}},
    };
    for (const Case &c : cases) {
        char names[MaxListNames][MaxListName + 1];
        // The filling marks slots that were not written; the check at the end of the loop looks
        // for it just past the last name.
        std::memset(names, '?', sizeof names);
        int16_t count = -1;
        EXPECT_EQ(SplitFileList(c.list.c_str(), names, c.max, &count), int16_t(c.names.size()))
            << c.list;
        // Stops the test on a wrong count, as the loop below would otherwise read slots that hold
        // no terminated name.
        ASSERT_EQ(count, int16_t(c.names.size())) << c.list;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(std::string(names[i]), c.names[i]) << c.list << " name " << i;
        // With all MaxListNames slots in use there is no slot after the last one, and the index
        // would leave the array.
        if (c.names.size() < MaxListNames) {
            EXPECT_EQ(names[c.names.size()][0], '?') << c.list;
        }
    }
}

} // namespace
