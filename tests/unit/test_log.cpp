#include "base/log.h"
#include "platform/debugger.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(DebugLog, WritesStampedLinesToTheDebuggerAndTheFile)
{
    Sandbox sandbox;
    std::string file = sandbox.path("trace.log");
    SetDebugFile(file.c_str());
    DebuggerCapture capture;
    DebugLog("Lexova_CloseSession: invalid sid: %ld", long(-3));
    DebugLog("second %s", "line");
    SetDebugFile(nullptr);

    std::regex debuggerLines("\\d\\d:\\d\\d:\\d\\d Lexova_CloseSession: invalid sid: -3\r\n"
                             "\\d\\d:\\d\\d:\\d\\d second line\r\n");
    EXPECT_TRUE(std::regex_match(capture.text(), debuggerLines)) << capture.text();
    std::regex fileLines("\\d\\d:\\d\\d:\\d\\d Lexova_CloseSession: invalid sid: -3\n"
                         "\\d\\d:\\d\\d:\\d\\d second line\n");
    EXPECT_TRUE(std::regex_match(Sandbox::read(file), fileLines)) << Sandbox::read(file);
}

TEST(DebugLog, NoFileNameMeansNoFile)
{
    Sandbox sandbox;
    std::string file = sandbox.path("never.log");
    SetDebugFile(file.c_str());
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
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_LT(text.size(), 1100u);
    EXPECT_NE(text.find("CThes_Open: can't open ppp"), std::string::npos);
}

} // namespace
