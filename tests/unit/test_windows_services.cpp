// The services around the dialogs: message boxes, the file dialog with its
// create prompt, the help viewer and its missing-file report, resources and
// wsprintf, cursors, colours and brushes, window classes and the message loop.
#include "tests/unit/windows_test_support.h"

#include "tests/sandbox.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace win;
using namespace wintest;

using Services = wintest::Headless;

// ---- message boxes

TEST_F(Services, MessageBoxGivesTheQueuedAnswerOrItsDefaultButton)
{
    // The rows without a queued answer show how the default is chosen: the buttons count from the
    // left, so MB_YESNO with MB_DEFBUTTON2 gives IDNO and MB_YESNOCANCEL with MB_DEFBUTTON3 gives
    // IDCANCEL, while no MB_DEFBUTTON flag means the first button.
    struct Case {
        UINT type;
        int16_t queued;  // 0: none
        int16_t expected;
    } cases[] = {
        {MB_OK, 0, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, IDOK, IDOK},
        {MB_YESNO, 0, IDYES},
        {MB_YESNO, IDNO, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
        {MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, IDCANCEL},
        {MB_RETRYCANCEL, 0, IDRETRY},
    };
    for (const Case &c : cases) {
        // Each answer is queued just before the box that takes it. One left over would be given to
        // the next row and shift every result after it.
        if (c.queued)
            headless::AnswerMessageBox(c.queued);
        EXPECT_EQ(MessageBox(0, "text", "caption", c.type), c.expected) << c.type;
    }
    // Eight rows open eight boxes, whether or not an answer was queued for them.
    EXPECT_EQ(headless::MessageBoxes().size(), sizeof cases / sizeof cases[0]);
    EXPECT_EQ(headless::PendingEvents(), 0u);
    EXPECT_FALSE(headless::ScriptExhausted()) << "message boxes never take the event script";
}

TEST_F(Services, MessageBoxRecordsItsTextCaptionOwnerAndScreen)
{
    // Starts at 0, which is no button's id, so IDOK below also proves that the handler ran.
    int16_t answer = 0;
    recorder.onCommand = [&](HWND dialog, int16_t id, WORD) {
        if (id == IdApply)
            answer = MessageBox(dialog, "Lexova_GetFirstCategory failed", "Internal error", MB_OK | MB_ICONEXCLAMATION);
    };
    HWND dialogSeen = 0;
    // The dialog's handle exists only while Run() is under way, so a call in the script notes it
    // for the owner check below.
    headless::PostCall([&](HWND dialog) { dialogSeen = dialog; });
    headless::PostClick(IdApply);
    // Escape is what ends the dialog. Had the message box taken it, nothing in the script would be
    // left to close the dialog with IDCANCEL.
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL) << "the box took no key of the script";
    EXPECT_EQ(answer, IDOK);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    // A reference into the list of records; the ASSERT before it keeps the index in range.
    const headless::MessageBoxRecord &box = headless::MessageBoxes()[0];
    EXPECT_EQ(box.text, "Lexova_GetFirstCategory failed");
    EXPECT_EQ(box.caption, "Internal error");
    EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.owner, dialogSeen);
    EXPECT_EQ(box.result, IDOK);
    EXPECT_NE(box.screen.find("Lexova_GetFirstCategory failed"), std::string::npos);
    EXPECT_NE(box.screen.find("Internal error"), std::string::npos);
    // The "(!)" is how MB_ICONEXCLAMATION shows on a text screen.
    EXPECT_NE(box.screen.find("(!)"), std::string::npos);
    EXPECT_NE(box.screen.find("Test Dialog"), std::string::npos) << "the owner shows beneath the box";
}

// ---- the file dialog

class FileDialog : public wintest::Headless {
  protected:
    void SetUp() override
    {
        wintest::Headless::SetUp();
        // Two files with different extensions go into the folder, so a test can tell a filtered
        // list from a full one.
        folder = sandbox.path("user");
        mkdir(folder.c_str(), 0755);
        std::ofstream(folder + "/existing.tth") << "x";
        std::ofstream(folder + "/notes.txt") << "x";
        // The working folder belongs to the whole process, and a file dialog without
        // OFN_NOCHANGEDIR moves it. It is noted here so that TearDown can go back.
        ASSERT_NE(getcwd(startFolder, sizeof startFolder), nullptr);
    }
    void TearDown() override
    {
        // Going back comes before the sandbox member is destroyed, so the process is not left
        // standing in a test folder. ADD_FAILURE does not return, so the base class's TearDown
        // runs even when chdir fails.
        if (chdir(startFolder) != 0)
            ADD_FAILURE() << "could not go back to " << startFolder;
        wintest::Headless::TearDown();
    }
    // Fills a request that points into the fixture: the path buffer, the folder and the filter are
    // borrowed, not copied. All requests share one path buffer, and each call empties it, so a
    // test must check one result before it makes the next record.
    OPENFILENAME Record(DWORD flags)
    {
        OPENFILENAME ofn{};
        ofn.lStructSize = 72;
        ofn.lpstrFilter = filter;
        // Filters count from 1, so this picks the *.tth pair.
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = folder.c_str();
        ofn.lpstrTitle = "Open Thesaurus File";
        ofn.Flags = flags;
        file[0] = 0;
        return ofn;
    }
    Sandbox sandbox;
    std::string folder;
    char file[256] = "";
    char startFolder[1024] = "";
    // Descriptions and patterns alternate, each ended by a NUL. The literal's own closing NUL
    // follows the last written one, and that double NUL ends the list.
    const char *filter = "Thesaurus files (*.tth)\0*.tth\0Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
};

TEST_F(FileDialog, AnExistingFileIsHandedBack)
{
    OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_CREATEPROMPT);
    // GetOpenFileName returns only when the dialog is over, so its answers must be queued
    // beforehand. A bare name is taken as lying in the dialog's folder.
    headless::AnswerFileDialog("existing.tth");
    EXPECT_TRUE(GetOpenFileName(&ofn));
    std::string expected = folder + "/existing.tth";
    EXPECT_EQ(std::string(file), expected);
    // Both offsets count from the start of the whole path. With a folder of L characters the name
    // starts at L + 1, after the slash, and the extension at L + 10, after the nine characters of
    // "existing.".
    EXPECT_EQ(std::string(file + ofn.nFileOffset), "existing.tth");
    EXPECT_EQ(std::string(file + ofn.nFileExtension), "tth");
    EXPECT_TRUE(headless::MessageBoxes().empty()) << "no create prompt for an existing file";
    ASSERT_EQ(headless::FileDialogs().size(), 1u);
    const headless::FileDialogRecord &r = headless::FileDialogs()[0];
    EXPECT_EQ(r.title, "Open Thesaurus File");
    EXPECT_EQ(r.initialDir, folder);
    ASSERT_EQ(r.filters.size(), 3u);
    EXPECT_EQ(r.filters[0], (std::pair<std::string, std::string>("Thesaurus files (*.tth)", "*.tth")));
    EXPECT_EQ(r.filters[2], (std::pair<std::string, std::string>("All files (*.*)", "*.*")));
    // Written as a number so that the flag values are checked too: 0x0004 for OFN_HIDEREADONLY,
    // 0x0008 for OFN_NOCHANGEDIR and 0x2000 for OFN_CREATEPROMPT.
    EXPECT_EQ(r.flags, 0x200Cu);
    EXPECT_TRUE(r.result);
    // The dialog lists the files of the first filter only.
    EXPECT_NE(r.screen.find("existing.tth"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("notes.txt"), std::string::npos);
}

// A folder too long for its line keeps its beginning and end around "…", so the
// dialog still fits 80×24 with its key line.
TEST_F(FileDialog, ALongFolderIsShortenedInTheMiddle)
{
    std::string deep = folder;
    // Each round adds 28 characters, so six of them add 168, more than twice the width of an
    // 80-column screen.
    for (int i = 0; i < 6; ++i)
        deep += "/a-rather-long-folder-name-" + std::to_string(i);
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    OPENFILENAME ofn = Record(OFN_HIDEREADONLY);
    // Replaces the folder set by Record(). The pointer is borrowed, so deep must outlive the call.
    ofn.lpstrInitialDir = deep.c_str();
    // Only the recorded screen matters here, so the dialog is cancelled.
    headless::CancelFileDialog();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    ASSERT_EQ(headless::FileDialogs().size(), 1u);
    const std::string &screen = headless::FileDialogs()[0].screen;
    EXPECT_EQ(screen.find("needs"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Tab Next"), std::string::npos) << screen;
    EXPECT_NE(screen.find(deep.substr(0, 8)), std::string::npos) << screen;
    // The cut may fall inside a folder name: of the last one, "a-rather-" is gone and the rest
    // stays, so the end of the path can still be read.
    EXPECT_NE(screen.find("\u2026long-folder-name-5"), std::string::npos) << screen;
}

// The hook is asked first: a name it refuses reaches no create prompt, and the
// dialog stays in its folder when asked to stay.
TEST_F(FileDialog, TheHookRefusesANameBeforeTheCreatePrompt)
{
    // The hook is a plain function pointer, so its lambda can capture nothing; a static list is
    // reachable without a capture. It outlives the test, so it is cleared for a repeated run in
    // the same process.
    static std::vector<std::string> asked;
    asked.clear();
    OFNCHECKPROC refuseCommas = [](HWND, const char *path) -> UINT {
        asked.push_back(path);
        // A nonzero result refuses the name, 0 lets it pass.
        return std::strchr(path, ',') ? 1 : 0;
    };
    OPENFILENAME ofn = Record(OFN_CREATEPROMPT | OFN_ENABLEHOOK | OFN_INITIALFOLDERONLY);
    ofn.lpfnHook = reinterpret_cast<void *>(refuseCommas);
    // The three answers go to one dialog in turn. "a,b.txt" is refused by the hook, ".." is held
    // back by OFN_INITIALFOLDERONLY, and "fresh.txt" passes the hook, meets the create prompt and
    // is accepted with IDYES.
    headless::AnswerFileDialog("a,b.txt");
    headless::AnswerFileDialog("..");
    headless::AnswerFileDialog("fresh.txt");
    headless::AnswerMessageBox(IDYES);
    EXPECT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), folder + "/fresh.txt");
    // The hook gets full paths, and ".." is not among them: a move to another folder is not put to
    // it as a file name.
    EXPECT_EQ(asked, (std::vector<std::string>{folder + "/a,b.txt", folder + "/fresh.txt"}));
    ASSERT_EQ(headless::MessageBoxes().size(), 1u) << "one create prompt, for fresh.txt";
    EXPECT_EQ(headless::MessageBoxes()[0].text, folder + "/fresh.txt\nThis file does not exist.\nCreate the file?");
}

TEST_F(FileDialog, CancelGivesFalseAndLeavesTheBufferEmpty)
{
    OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_CREATEPROMPT);
    headless::CancelFileDialog();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file, "");
    // The queued cancel was used up by the first dialog, so this one starts with an empty queue.
    OPENFILENAME again = Record(OFN_CREATEPROMPT);
    EXPECT_FALSE(GetOpenFileName(&again)) << "no answer queued: cancelled";
}

TEST_F(FileDialog, ANewNameNeedsTheConfirmedCreatePrompt)
{
    OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_CREATEPROMPT);
    headless::AnswerFileDialog("fresh.tth");
    // The prompt appears inside GetOpenFileName, so its answer has to wait in the message box
    // queue, which is separate from the file dialog's.
    headless::AnswerMessageBox(IDYES);
    EXPECT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), folder + "/fresh.tth");
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    const headless::MessageBoxRecord &prompt = headless::MessageBoxes()[0];
    EXPECT_EQ(prompt.text, folder + "/fresh.tth\nThis file does not exist.\nCreate the file?");
    EXPECT_EQ(prompt.caption, "Open Thesaurus File");
    // The low four bits of the type hold the button set. The mask leaves out icon and default
    // button, which may change without breaking this test.
    EXPECT_EQ(prompt.type & 0x0F, MB_YESNO);
    struct stat st {};
    EXPECT_NE(stat((folder + "/fresh.tth").c_str(), &st), 0) << "the dialog creates nothing itself";
}

TEST_F(FileDialog, DecliningTheCreatePromptKeepsTheDialogOpen)
{
    OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_CREATEPROMPT);
    // The dialog takes "fresh.tth", the prompt is declined, and the same call goes on to the next
    // answer, "existing.tth", which needs no prompt.
    headless::AnswerFileDialog("fresh.tth");
    headless::AnswerMessageBox(IDNO);
    headless::AnswerFileDialog("existing.tth");
    EXPECT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), folder + "/existing.tth");
    headless::AnswerFileDialog("other.tth");
    headless::AnswerMessageBox(IDNO);
    OPENFILENAME second = Record(OFN_CREATEPROMPT | OFN_NOCHANGEDIR);
    EXPECT_FALSE(GetOpenFileName(&second)) << "declined and no answer left";
}

TEST_F(FileDialog, MustExistRefusesANewNameAndNoFlagTakesIt)
{
    OPENFILENAME must = Record(OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
    headless::AnswerFileDialog("missing.tth");
    // The refusal alone does not end the dialog with FALSE: it reports the missing file, asks for
    // another name, finds no answer queued and counts as cancelled.
    EXPECT_FALSE(GetOpenFileName(&must));
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_NE(headless::MessageBoxes()[0].text.find("File not found."), std::string::npos);
    // With neither OFN_FILEMUSTEXIST nor OFN_CREATEPROMPT set, a missing name is handed back like
    // an existing one.
    OPENFILENAME plain = Record(OFN_NOCHANGEDIR);
    headless::AnswerFileDialog("missing.tth");
    EXPECT_TRUE(GetOpenFileName(&plain));
    EXPECT_EQ(std::string(file), folder + "/missing.tth");
}

TEST_F(FileDialog, AFileInAnotherFolderAndTheWorkingFolder)
{
    std::string other = sandbox.path("elsewhere");
    mkdir(other.c_str(), 0755);
    std::ofstream(other + "/far.tth") << "x";
    OPENFILENAME keep = Record(OFN_NOCHANGEDIR);
    // A full path overrides the initial folder.
    headless::AnswerFileDialog((other + "/far.tth").c_str());
    EXPECT_TRUE(GetOpenFileName(&keep));
    EXPECT_EQ(std::string(file), other + "/far.tth");
    char now[1024];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, startFolder) << "OFN_NOCHANGEDIR keeps the working folder";
    // Without OFN_NOCHANGEDIR the working folder follows the chosen file, here to "elsewhere".
    OPENFILENAME change = Record(0);
    headless::AnswerFileDialog((other + "/far.tth").c_str());
    EXPECT_TRUE(GetOpenFileName(&change));
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    char expected[1024];
    // Both sides are resolved before they are compared, because getcwd gives a path free of
    // symbolic links while the sandbox's path may lead through one.
    ASSERT_NE(realpath(other.c_str(), expected), nullptr);
    char actual[1024];
    ASSERT_NE(realpath(now, actual), nullptr);
    EXPECT_STREQ(actual, expected);
}

TEST_F(FileDialog, APathTooLongForTheBufferIsNotHandedBackCut)
{
    OPENFILENAME ofn = Record(OFN_NOCHANGEDIR);
    // Eight bytes cannot hold even the bare name, which needs 12 characters and a NUL. The call
    // must fail and leave the buffer empty, since a cut path would name some other file.
    char small[8] = "";
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    headless::AnswerFileDialog("existing.tth");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_STREQ(small, "");
}

// ---- help

class Help : public wintest::Headless {
  protected:
    void SetUp() override
    {
        wintest::Headless::SetUp();
        helpFile = sandbox.path("lexova.hlp");
        // A line starting with "#" opens a section: a key, "index" or a number, then the title.
        // The first line stands before any section and ends in CR LF, the others in LF, so the
        // reader meets both line endings.
        std::ofstream(helpFile) << "Lexova help\r\n"
                                   "#index Contents\n"
                                   "  Thesaurus dialog\n"
                                   "#100 The thesaurus dialog\n"
                                   "Type a word and press Look up.\n"
                                   "#200 Options\n"
                                   "Add and remove user thesauri.\n";
    }
    Sandbox sandbox;
    std::string helpFile;
};

TEST_F(Help, ContextNumbersOpenTheirSectionAndTheIndexItsOwn)
{
    struct Case {
        UINT command;
        DWORD data;
        const char *section;
    } cases[] = {
        {HELP_CONTEXT, 100, "The thesaurus dialog"},
        {HELP_CONTEXT, 200, "Options"},
        {HELP_CONTEXT, 999, "Contents"},  // no such section: the index
        {HELP_INDEX, 0, "Contents"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(WinHelp(0, helpFile.c_str(), c.command, c.data));
    // Requests are recorded in the order of the calls, so request i belongs to row i.
    ASSERT_EQ(headless::HelpRequests().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(headless::HelpRequests()[i].section, cases[i].section) << i;
        EXPECT_EQ(headless::HelpRequests()[i].foundAt, helpFile);
    }
    const std::string &screen = headless::HelpRequests()[0].screen;
    // The title shows the file's name without its folder.
    EXPECT_NE(screen.find("Help - lexova.hlp"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Type a word and press Look up."), std::string::npos);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(Help, LongLinesWrapAtSpacesAndKeepTheirIndentation)
{
    std::string wide = sandbox.path("wide.hlp");
    std::ofstream(wide) << "This program shows the thesaurus dialog that the Lexova library gives every\n"
                           "application that loads it.\n"
                           "\n"
                           "  Suggest   lists words spelled like the one typed, or '(no suggestions)' when none come "
                           "close.\n"
                           "\n"
                        << std::string(90, 'x') << "\n";
    // A row has 72 columns between its bars. "This program" to "gives" takes 69, and " every"
    // would make 75, so "every" moves down and joins "application that loads it." from the next
    // source line. The indented paragraph repeats its two spaces on the row it wraps to.
    EXPECT_TRUE(WinHelp(0, wide.c_str(), HELP_INDEX, 0));
    ASSERT_EQ(headless::HelpRequests().size(), 1u);
    const std::string &screen = headless::HelpRequests()[0].screen;
    // The word a line has no room for goes on with the next line of its paragraph.
    for (const char *row : {"|This program shows the thesaurus dialog that the Lexova library gives   |",
                            "|every application that loads it.  ",
                            "|  Suggest   lists words spelled like the one typed, or '(no  ",
                            "|  suggestions)' when none come close.  "})
        EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
    // The word of 90 letters has no space to break at: 71 letters and the one-column mark fill the
    // 72 columns.
    EXPECT_NE(screen.find("|" + std::string(71, 'x') + "\u2026|"), std::string::npos)
        << "a word wider stays whole, cut with a mark\n" << screen;
}

TEST_F(Help, AFileWithoutAnIndexOpensAtItsBeginning)
{
    std::string plain = sandbox.path("plain.hlp");
    std::ofstream(plain) << "First line\n#300 New category\nText\n";
    EXPECT_TRUE(WinHelp(0, plain.c_str(), HELP_INDEX, 0));
    EXPECT_TRUE(WinHelp(0, plain.c_str(), HELP_CONTEXT, 300));
    ASSERT_EQ(headless::HelpRequests().size(), 2u);
    // With no section to name, the record carries the first line of the file instead.
    EXPECT_EQ(headless::HelpRequests()[0].section, "First line");
    EXPECT_EQ(headless::HelpRequests()[1].section, "New category");
}

TEST_F(Help, AMissingFileIsReportedInAMessageBox)
{
    std::string missing = sandbox.path("nowhere.hlp");
    EXPECT_FALSE(WinHelp(0, missing.c_str(), HELP_CONTEXT, 100));
    EXPECT_FALSE(WinHelp(0, "showcase-not-here.hlp", HELP_INDEX, 0));
    ASSERT_EQ(headless::MessageBoxes().size(), 2u);
    EXPECT_EQ(headless::MessageBoxes()[0].text, "Cannot find the help file " + missing + ".");
    EXPECT_EQ(headless::MessageBoxes()[0].caption, "Help");
    EXPECT_EQ(headless::MessageBoxes()[1].text, "Cannot find the help file showcase-not-here.hlp.");
    // A failed request is recorded too, with an empty place where the file was found.
    ASSERT_EQ(headless::HelpRequests().size(), 2u);
    EXPECT_EQ(headless::HelpRequests()[0].foundAt, "");
    EXPECT_TRUE(WinHelp(0, missing.c_str(), HELP_QUIT, 0)) << "HELP_QUIT needs no file";
}

TEST_F(Help, ABareNameIsFoundInTheHelpFolders)
{
    // The fixture wrote lexova.hlp into the sandbox, and a bare name says nothing of where it
    // lies, so the folder has to be added before the call.
    AddHelpFolder(sandbox.folder().c_str());
    EXPECT_TRUE(WinHelp(0, "lexova.hlp", HELP_CONTEXT, 200));
    ASSERT_EQ(headless::HelpRequests().size(), 1u);
    EXPECT_EQ(headless::HelpRequests()[0].section, "Options");
}

TEST_F(Help, TheHelpButtonOfADialogOpensTheViewerAboveIt)
{
    recorder.onCommand = [&](HWND dialog, int16_t id, WORD) {
        if (id == IdApply)
            WinHelp(dialog, helpFile.c_str(), HELP_CONTEXT, 100);
    };
    headless::PostClick(IdApply);
    headless::PostKey(VK_ESCAPE);
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_EQ(headless::HelpRequests().size(), 1u);
    // The other help tests pass 0 as owner; here the dialog's handle must come through.
    EXPECT_NE(headless::HelpRequests()[0].owner, 0);
}

// ---- resources, formatting, procedures

TEST_F(Services, LoadStringCopiesWithinTheBuffer)
{
    char buffer[8];
    // Eight bytes hold seven characters and the closing NUL; the result counts the characters
    // without the NUL.
    EXPECT_EQ(LoadString(TestInstance(), 2, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Thesaur");
    char big[80];
    // The "%s" is copied as plain text, so it counts as two of the 15 characters.
    EXPECT_EQ(LoadString(TestInstance(), 1, big, sizeof big), 15);
    EXPECT_STREQ(big, "(%s is unknown)");
    EXPECT_EQ(LoadString(TestInstance(), 77, big, sizeof big), 0);
    // The buffer still held string 1, so an unknown number must empty it, not just return 0.
    EXPECT_STREQ(big, "");
    EXPECT_EQ(LoadString(GetModuleInstance("NOBODY"), 1, big, sizeof big), 0);
    EXPECT_EQ(GetModuleInstance("wintest"), TestInstance()) << "module names ignore case";
    EXPECT_STREQ(GetModuleName(TestInstance()), "WINTEST");
}

TEST_F(Services, WsprintfIsBounded)
{
    char buffer[16];
    // Six characters, a backslash and eight more make 15, which with the NUL fills the buffer
    // exactly.
    EXPECT_EQ(wsprintf(buffer, sizeof buffer, "%s\\%s", "folder", "file.tth"), 15);
    EXPECT_STREQ(buffer, "folder\\file.tth");
    // The full text would be 33 characters. The result is the 15 actually written, unlike
    // snprintf, which would give 33.
    EXPECT_EQ(wsprintf(buffer, sizeof buffer, "(%s is unknown)", "supercalifragilistic"), 15);
    EXPECT_STREQ(buffer, "(supercalifragi");
    EXPECT_EQ(wsprintf(buffer, sizeof buffer, "%d:%02d", -5, 7), 5);
    EXPECT_STREQ(buffer, "-5:07");
}

int16_t someDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(Services, MakeProcInstanceGivesTheProcedureItself)
{
    // The pointer comes back unchanged for a dialog procedure and for a window procedure, though
    // their result types differ.
    EXPECT_EQ(MakeProcInstance(someDialogProc, TestInstance()), &someDialogProc);
    EXPECT_EQ(MakeProcInstance(DefWindowProc, TestInstance()), &DefWindowProc);
}

TEST_F(Services, CursorsAndTheirShowCount)
{
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    EXPECT_NE(arrow, 0);
    EXPECT_NE(wait, 0);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(0, static_cast<WORD>(1234)), 0);
    // SetCursor gives back the cursor it replaces, which lets the last line of the test restore
    // the first one.
    HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    // ShowCursor gives the count after the change. The test compares two calls instead of
    // expecting a fixed number, and the pair leaves the count as it was.
    int16_t count = ShowCursor(TRUE);
    EXPECT_EQ(ShowCursor(FALSE), count - 1);
    EXPECT_EQ(SetCursor(before), wait);
}

TEST_F(Services, BrushesAreMadeAndDeletedOnce)
{
    // Counted as a difference, because other objects may already be alive when the test starts.
    int live = GdiLiveObjectCount();
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(face, RGB(192, 192, 192));
    HBRUSH brush = CreateSolidBrush(face);
    ASSERT_NE(brush, 0);
    EXPECT_EQ(GetBrushColor(brush), face);
    EXPECT_EQ(GdiLiveObjectCount(), live + 1);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "already deleted";
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects stay";
    EXPECT_FALSE(DeleteObject(0));
    // One creation and one successful deletion cancel out; the three refused deletions must not
    // lower the count.
    EXPECT_EQ(GdiLiveObjectCount(), live);
    EXPECT_EQ(GetBrushColor(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), RGB(255, 255, 255));
}

// ---- window classes and the message loop (the demonstration program's shape)

std::vector<UINT> mainMessages;
// A window procedure is a plain function, so it hands its findings to the tests through these
// globals.
int16_t welcomeResult = 0;
HINSTANCE createInstance = 0;

// Does all its work inside WM_CREATE: it runs a dialog, then closes its own window, so the window
// is gone before CreateWindow returns.
LRESULT mainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    mainMessages.push_back(message);
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCT *create = reinterpret_cast<const CREATESTRUCT *>(lParam);
        createInstance = create->hInstance;
        // DialogBox does not return until the dialog ends, so the key that ends it must be queued
        // first. Return presses the default button and gives IDOK.
        headless::PostKey(VK_RETURN);
        welcomeResult = DialogBox(create->hInstance, "TESTDLG", hwnd, MakeProcInstance(RecordingProc, create->hInstance));
        // WM_CLOSE falls to DefWindowProc, which destroys the window; WM_DESTROY then posts the
        // quit message with code 3. All of it happens within this call.
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(3);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

TEST_F(Services, AHiddenMainWindowRunsItsDialogInsideItsCreationAndQuits)
{
    WNDCLASS c{};
    c.style = CS_VREDRAW | CS_HREDRAW;
    c.lpfnWndProc = mainProc;
    c.hInstance = TestInstance();
    c.hIcon = LoadIcon(TestInstance(), "Showcase");
    c.hCursor = LoadCursor(0, IDC_ARROW);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszMenuName = "Showcase";
    c.lpszClassName = "ServicesShowcase";
    EXPECT_NE(RegisterClass(&c), 0);
    EXPECT_EQ(RegisterClass(&c), 0) << "a class name is registered once";
    EXPECT_EQ(c.hIcon, 0) << "no icon resources";
    // The list is shared with the other message loop test, so each clears it before use.
    mainMessages.clear();
    // The name differs in case from the registered one, and the class is still found. The handle
    // is not kept, since the window no longer exists when the call returns.
    CreateWindow("servicesshowcase", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                 CW_USEDEFAULT, 0, 0, TestInstance(), nullptr);
    EXPECT_EQ(createInstance, TestInstance());
    EXPECT_EQ(welcomeResult, IDOK);
    MSG m{};
    int loops = 0;
    // GetMessage gives 0 for WM_QUIT but still fills in m, so the exit code can be read from
    // wParam after the loop.
    while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++loops;
    }
    EXPECT_EQ(loops, 0) << "the quit message was already posted";
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
    ASSERT_GE(mainMessages.size(), 3u);
    EXPECT_NE(std::find(mainMessages.begin(), mainMessages.end(), WM_CREATE), mainMessages.end());
    EXPECT_NE(std::find(mainMessages.begin(), mainMessages.end(), WM_CLOSE), mainMessages.end());
    EXPECT_NE(std::find(mainMessages.begin(), mainMessages.end(), WM_DESTROY), mainMessages.end());
}

TEST_F(Services, PostedMessagesReachTheirWindowThroughTheLoop)
{
    WNDCLASS c{};
    c.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Records this one message only, so the messages of creation and destruction do not
        // disturb the count. Its wParam becomes the quit code, which carries the posted 9 through
        // to the end of the loop.
        if (message == WM_USER + 5) {
            mainMessages.push_back(message);
            PostQuitMessage(static_cast<int16_t>(wParam));
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    c.lpszClassName = "ServicesPoster";
    RegisterClass(&c);
    HWND w = CreateWindow("ServicesPoster", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    mainMessages.clear();
    EXPECT_TRUE(PostMessage(w, WM_USER + 5, 9, 0));
    EXPECT_TRUE(mainMessages.empty()) << "posting does not call the procedure";
    MSG m{};
    // The first round dispatches the posted message, whose handler posts the quit message; the
    // second GetMessage then ends the loop.
    while (GetMessage(&m, 0, 0, 0))
        DispatchMessage(&m);
    EXPECT_EQ(mainMessages.size(), 1u);
    EXPECT_EQ(m.wParam, 9);
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(SendMessage(w, WM_GETTEXTLENGTH, 0, 0), 0) << "a gone window answers nothing";
}

TEST_F(Services, TheFrontEndIsHeadlessWhileAScriptIsInstalled)
{
    EXPECT_EQ(CurrentFrontEnd(), FrontEnd::Headless);
    headless::Uninstall();
    // The result depends on where the tests run, so the expectation asks for the terminal as well.
    EXPECT_EQ(CurrentFrontEnd(), TerminalPresent() ? FrontEnd::Terminal : FrontEnd::Headless);
    // With a terminal present the dialog would really open and wait for someone to press a key, so
    // this part runs only without one.
    if (!TerminalPresent()) {
        // Without a terminal and without a script a dialog cannot wait: it ends at once.
        EXPECT_EQ(DialogBox(TestInstance(), "TESTDLG", 0, RecordingProc), -1);
    }
    // Puts the script back, so the test ends in the state it began in.
    headless::Install();
}

}  // namespace
