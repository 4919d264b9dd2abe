// Settings as a host sees them from the moment the library is loaded. Each case
// starts this test program again in a child process, with its own Windows folder
// and a copy of the library in a folder of the sandbox, so what the library reads
// at loading is under the test's control (and nothing outside the sandbox is read
// or written).
#include "lexova.h"
#include "tests/child.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes what every getter gives, and which library file was loaded, to report.txt.
void reportSettings()
{
    std::FILE *report = std::fopen((ScenarioFolder() + "/report.txt").c_str(), "w");
    ASSERT_NE(report, nullptr);
    struct Getter {
        const char *name;
        int16_t (*get)(char *, int16_t);
    } getters[] = {
        {"IniFile", LEXOVA_GETINIFILE},         {"MainThesPath", LEXOVA_GETMAINTHESPATH},
        {"MainThesFiles", LEXOVA_GETMAINTHESFILES}, {"UserThesPath", LEXOVA_GETUSERTHESPATH},
        {"UserThesFiles", LEXOVA_GETUSERTHESFILES}, {"HelpFile", LEXOVA_GETHELPFILE},
        {"Keyword", LEXOVA_GETKEYWORD},         {"SelectedWord", LEXOVA_GETSELECTEDWORD},
    };
    for (const Getter &getter : getters) {
        char value[300];
        EXPECT_EQ(getter.get(value, sizeof value), 0);
        std::fprintf(report, "%s=%s\n", getter.name, value);
    }
    int16_t visible = -1, antonyms = -1;
    LEXOVA_GETHELPBTNVISIBLE(&visible);
    LEXOVA_GETINCLUDEANTONYMS(&antonyms);
    std::fprintf(report, "HelpBtnVisible=%d\nIncludeAntonyms=%d\n", visible, antonyms);
    Dl_info info{};
    dladdr(reinterpret_cast<void *>(&LEXOVA_VERSION), &info);
    std::fprintf(report, "Library=%s\n", info.dli_fname ? info.dli_fname : "");
    std::fclose(report);
    // A line logged after loading, for the log-file check.
    int16_t sid = LEXOVA_OPENSESSION();
    LEXOVA_CLOSESESSION(sid);
}

// Changes every setting through the setters, against the profile named by the test.
void changeSettings()
{
    std::string profile = ScenarioFolder() + "/changed.ini";
    LEXOVA_SETINIFILE(profile.c_str());
    LEXOVA_SETHELPBTNVISIBLE(9);
    LEXOVA_SETINCLUDEANTONYMS(5);
    LEXOVA_SETHELPFILE("/help/lexova.txt");
    LEXOVA_SETMAINTHESPATH("/main");
    LEXOVA_SETUSERTHESPATH("/user");
    LEXOVA_SETMAINTHESFILES("a.tth,b.txt");
    LEXOVA_SETUSERTHESFILES("mine.txt");
    LEXOVA_SETKEYWORD("unwritten");
    reportSettings();
}

const ChildScenario scenarios[] = {
    {"ReportSettings", reportSettings},
    {"ChangeSettings", changeSettings},
};
const bool scenariosRegistered = RegisterChildScenarios(scenarios, std::size(scenarios));

// The name a host loads the library by: its soname, liblexova16.so.MAJOR (the
// built file is liblexova16.so.MAJOR.MINOR).
std::string librarySoname()
{
    std::string file = fs::path(LEXOVA_LIBRARY_PATH).filename().string();
    return file.substr(0, file.rfind('.'));
}

class HostSettings : public ::testing::Test {
  protected:
    Sandbox sandbox;
    std::string libraryFolder = sandbox.path("lib");
    std::string libraryCopy = libraryFolder + "/" + librarySoname();

    void SetUp() override
    {
        fs::create_directories(libraryFolder);
        fs::copy_file(LEXOVA_LIBRARY_PATH, libraryCopy);
        fs::create_directories(sandbox.path("config/lexova"));
    }

    // Runs a scenario with the library copy and the sandbox's Windows folder, and
    // reads back its report.
    std::map<std::string, std::string> run(const char *name)
    {
        EXPECT_EQ(RunScenario(name, sandbox.folder(), {"LD_LIBRARY_PATH=" + libraryFolder}), 0)
            << Sandbox::read(sandbox.path("child-output.txt"));

        std::map<std::string, std::string> report;
        std::string text = Sandbox::read(sandbox.path("report.txt"));
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            size_t equals = line.find('=');
            if (equals != std::string::npos)
                report[line.substr(0, equals)] = line.substr(equals + 1);
            start = end == std::string::npos ? text.size() : end + 1;
        }
        // The copy of the library was the one loaded, or the case proves nothing.
        EXPECT_EQ(report["Library"], libraryCopy);
        return report;
    }
};

TEST_F(HostSettings, DefaultsWhenNoProfileExistsAnywhere)
{
    std::map<std::string, std::string> report = run("ReportSettings");
    std::map<std::string, std::string> expected = {
        {"IniFile", "lexova.ini"}, {"MainThesPath", "."},    {"MainThesFiles", ""},
        {"UserThesPath", "."},     {"UserThesFiles", ""},    {"HelpFile", ""},
        {"Keyword", ""},           {"SelectedWord", ""},     {"HelpBtnVisible", "0"},
        {"IncludeAntonyms", "0"},  {"Library", libraryCopy},
    };
    EXPECT_EQ(report, expected);
    // Loading wrote nothing anywhere.
    EXPECT_TRUE(fs::is_empty(sandbox.path("config/lexova")));
}

TEST_F(HostSettings, SystemProfileNamesTheProfileAndItsLogFile)
{
    sandbox.write("config/lexova/win.ini",
                  "[Lexova]\nLexovaProfileFile=" + sandbox.path("named.ini") + "\n");
    sandbox.write("named.ini", "[Lexova]\nMainThesPath=/thes\nMainThesFiles=general.tth\n"
                               "HelpBtnVisible=1\nHelpFile=/help/lexova.txt\n"
                               "IncludeAntonyms=1\nDebugFile=" +
                                   sandbox.path("lexova.log") + "\n");
    std::map<std::string, std::string> report = run("ReportSettings");
    EXPECT_EQ(report["IniFile"], sandbox.path("named.ini"));
    EXPECT_EQ(report["MainThesPath"], "/thes");
    EXPECT_EQ(report["UserThesPath"], "/thes");
    EXPECT_EQ(report["MainThesFiles"], "general.tth");
    EXPECT_EQ(report["HelpBtnVisible"], "1");
    EXPECT_EQ(report["IncludeAntonyms"], "1");
    // Lines after loading reach the log file; the "Using" line came before it was known.
    std::string log = Sandbox::read(sandbox.path("lexova.log"));
    EXPECT_NE(log.find("Lexova_OpenSession: session 0 opened"), std::string::npos) << log;
    EXPECT_EQ(log.find("LoadProperties: Using"), std::string::npos) << log;
}

TEST_F(HostSettings, ProfileBesideTheLibraryBeatsTheSystemProfile)
{
    sandbox.write("config/lexova/win.ini",
                  "[Lexova]\nLexovaProfileFile=" + sandbox.path("named.ini") + "\n");
    sandbox.write("named.ini", "[Lexova]\nMainThesPath=/named\n");
    sandbox.write("lib/lexova.ini", "[Lexova]\nMainThesPath=/beside\nHelpBtnVisible=1\n");
    std::map<std::string, std::string> report = run("ReportSettings");
    EXPECT_EQ(report["IniFile"], libraryFolder + "/lexova.ini");
    EXPECT_EQ(report["MainThesPath"], "/beside");
    EXPECT_EQ(report["HelpBtnVisible"], "0"); // no help file
}

TEST_F(HostSettings, SettersWriteTheProfileAtOnce)
{
    sandbox.write("changed.ini", "[Lexova]\nDebugFile=\n[Other]\nHelpFile=kept\n");
    std::map<std::string, std::string> report = run("ChangeSettings");
    EXPECT_EQ(report["HelpBtnVisible"], "1");
    EXPECT_EQ(report["IncludeAntonyms"], "1");
    EXPECT_EQ(report["HelpFile"], "/help/lexova.txt");
    EXPECT_EQ(report["Keyword"], "unwritten");
    EXPECT_EQ(Sandbox::read(sandbox.path("changed.ini")),
              "[Lexova]\nDebugFile=\nHelpBtnVisible=1\nIncludeAntonyms=1\n"
              "HelpFile=/help/lexova.txt\nMainThesPath=/main\nUserThesPath=/user\n"
              "MainThesFiles=a.tth,b.txt\nUserThesFiles=mine.txt\n"
              "[Other]\nHelpFile=kept\n");
}

} // namespace
