/*
 * Checks that DebugLog sends its formatted, time-stamped message both to the debugger and to the
 * file last named with SetDebugFile. That name stays set between calls, so each test that sets one
 * ends with it null or empty, or later tests would log there too. DebuggerCapture gathers the
 * debugger's copy while it is in scope. stampedLines compares either copy, as the two differ only
 * in line end: "\r\n" for the debugger, "\n" for the file.
 */
#include "base/log.h"
#include "platform/debugger.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// True when text is exactly the messages, each after an "hh:mm:ss " stamp and
// followed by lineEnd.
bool stampedLines(const std::string &text, const std::vector<std::string> &messages, const std::string &lineEnd)
{
    size_t at = 0;
    for (const std::string &message : messages) {
        // A pattern, not a literal: each 'd' stands for one digit, while colons and the blank must
        // match themselves.
        const std::string stamp = "dd:dd:dd ";
        // Keeps the indexing below within text when lines are missing or cut short.
        if (text.size() < at + stamp.size())
            return false;
        for (size_t i = 0; i < stamp.size(); ++i) {
            char c = text[at + i];
            if (stamp[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != stamp[i])
                return false;
        }
        at += stamp.size();
        if (text.compare(at, message.size() + lineEnd.size(), message + lineEnd) != 0)
            return false;
        at += message.size() + lineEnd.size();
    }
    // Text left over after the last message fails too, so a line logged twice is caught.
    return at == text.size();
}

TEST(DebugLog, WritesStampedLinesToTheDebuggerAndTheFile)
{
    Sandbox sandbox;
    std::string file = sandbox.path("trace.log");
    SetDebugFile(file.c_str());
    DebuggerCapture capture;
    DebugLog("Lexova_CloseSession: invalid sid: %ld", long(-3));
    DebugLog("second %s", "line");
    SetDebugFile(nullptr);

    const std::vector<std::string> messages = {"Lexova_CloseSession: invalid sid: -3", "second line"};
    EXPECT_TRUE(stampedLines(capture.text(), messages, "\r\n")) << capture.text();
    EXPECT_TRUE(stampedLines(Sandbox::read(file), messages, "\n")) << Sandbox::read(file);
}

// A long log file name is used whole, never cut to another file's name.
TEST(DebugLog, ALongFileNameIsNeverCut)
{
    Sandbox sandbox;
    std::string folder = sandbox.folder();
    // Each pass adds 41 characters, one short folder name at a time, so the whole path gets long
    // while no single name does.
    while (folder.size() < 300) {
        folder += "/" + std::string(40, 'd');
        std::filesystem::create_directory(folder);
    }
    std::string file = folder + "/trace.log";
    SetDebugFile(file.c_str());
    DebugLog("long %s", "name");
    SetDebugFile(std::string(5000, 'x').c_str()); // longer than any path: no file at all
    DebugLog("nowhere");
    SetDebugFile(nullptr);
    EXPECT_TRUE(stampedLines(Sandbox::read(file), {"long name"}, "\n")) << Sandbox::read(file);
    EXPECT_FALSE(Sandbox::exists(file.substr(0, 255)));
}

TEST(DebugLog, NoFileNameMeansNoFile)
{
    Sandbox sandbox;
    std::string file = sandbox.path("never.log");
    SetDebugFile(file.c_str());
    // The empty name must also drop the file set just before.
    SetDebugFile("");
    DebugLog("nothing to a file");
    EXPECT_FALSE(Sandbox::exists(file));
}

TEST(DebugLog, UnopenableFileStillReachesTheDebugger)
{
    Sandbox sandbox;
    SetDebugFile(sandbox.path("missing/folder/trace.log").c_str());
    DebuggerCapture capture;
    DebugLog("still %ld", long(7));
    SetDebugFile(nullptr);
    EXPECT_TRUE(capture.hasLine("still 7"));
}

TEST(DebugLog, LongMessagesAreCutNotOverrun)
{
    DebuggerCapture capture;
    std::string path(5000, 'p');
    DebugLog("CThes_Open: can't open %s; errno=%ld", path.c_str(), long(2));
    std::string text = capture.text();
    // Stops here on shorter text, where size() - 2 would wrap around.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_LT(text.size(), 1100u);
    EXPECT_NE(text.find("CThes_Open: can't open ppp"), std::string::npos);
}

} // namespace
