// Shared set-up of the dialog tests: a sandbox with small text thesauri, the
// settings pointed at it (the profile inside the sandbox), the headless front end
// of the windowing layer, and helpers that read what a dialog shows.
#pragma once

#include "dialogs/common.h"
#include "dialogs/templates.h"
#include "host/registry.h"
#include "host/settings.h"
#include "lexova.h"
#include "platform/tasks.h"
#include "platform/windows/headless.h"
#include "platform/windows/windows.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace dialogs_test {

using namespace win;

// A text thesaurus: happy and glad share their antonym sad.adj.
inline const char *const MoodThesaurus = ":glad.adj /sad.adj\n"
                                         "glad, joyful, pleased\n"
                                         ":happy.adj /sad.adj\n"
                                         "cheerful, glad, happy, joyful\n"
                                         ":sad.adj /happy.adj\n"
                                         "blue, sad, unhappy\n";
inline const char *const HouseThesaurus = ":home.n\n"
                                          "dwelling, home, house\n"
                                          ":house.n\n"
                                          "building, home, house\n"
                                          ":house.v\n"
                                          "accommodate, house, lodge\n";

inline void setText(char *field, size_t size, const std::string &text)
{
    std::strncpy(field, text.c_str(), size - 1);
    field[size - 1] = '\0';
}

// The lines of a list box or of a combo box's list.
inline std::vector<std::string> Lines(HWND dialog, int16_t id, bool combo = false)
{
    HWND control = GetDlgItem(dialog, id);
    LRESULT count = SendMessage(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    std::vector<std::string> lines;
    for (LRESULT line = 0; line < count; ++line) {
        char text[256] = "";
        GetItemText(control, int16_t(line), text, sizeof text);
        lines.push_back(text);
    }
    return lines;
}

inline LRESULT Selection(HWND dialog, int16_t id, bool combo = false)
{
    return SendMessage(GetDlgItem(dialog, id), combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
}

inline LRESULT ItemData(HWND dialog, int16_t id, int line, bool combo = false)
{
    return SendMessage(GetDlgItem(dialog, id), combo ? CB_GETITEMDATA : LB_GETITEMDATA, WPARAM(line), 0);
}

inline std::string Text(HWND dialog, int16_t id)
{
    char text[256] = "";
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

inline bool Enabled(HWND dialog, int16_t id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
inline bool Visible(HWND dialog, int16_t id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }

inline std::string Keyword()
{
    char word[64] = "";
    LEXOVA_GETKEYWORD(word, sizeof word);
    return word;
}

inline std::string SelectedWord()
{
    char word[64] = "";
    LEXOVA_GETSELECTEDWORD(word, sizeof word);
    return word;
}

// The caption of the active dialog, as the window text of the dialog.
inline std::string Caption(HWND dialog)
{
    char text[128] = "";
    GetWindowText(dialog, text, sizeof text);
    return text;
}

// Compresses the text thesaurus textPath into tthPath with the bundled tables: 0, or
// the first failing code.
inline int CompressText(const std::string &textPath, const std::string &tthPath)
{
    int16_t sid = LEXOVA_OPENSESSION();
    if (sid < 0)
        return sid;
    std::string prefixes = SourceDir() + "/data/english.prefix";
    std::string suffixes = SourceDir() + "/data/english.suffix";
    char category[32], word[32], done[256];
    int r = LEXOVA_COMPRESSINIT(sid, tthPath.c_str(), prefixes.c_str(), suffixes.c_str());
    if (r == 0)
        r = LEXOVA_COMPRESSFILE(sid, textPath.c_str(), category, sizeof category, word, sizeof word);
    if (r == 0)
        r = LEXOVA_COMPRESSEND(sid, done, sizeof done);
    LEXOVA_CLOSESESSION(sid);
    return r;
}

class DialogsTest : public ::testing::Test {
  protected:
    Sandbox box;
    std::string folder;

    void SetUp() override
    {
        folder = box.folder();
        headless::Install(80, 24);
        std::memset(&settings, 0, sizeof settings);
        setText(settings.profileFile, sizeof settings.profileFile, box.path("lexova.ini"));
        setText(settings.MainThesPath, sizeof settings.MainThesPath, folder);
        setText(settings.UserThesPath, sizeof settings.UserThesPath, folder);
        settings.HelpBtnVisible = 1;
        setText(settings.HelpFile, sizeof settings.HelpFile, SourceDir() + "/data/lexova-help.txt");
        box.write("mood.txt", MoodThesaurus);
        box.write("house.txt", HouseThesaurus);
    }

    void TearDown() override
    {
        // A dialog cut short by a failed check leaves its session open; close it so
        // the next test starts from a client without one.
        if (ClientInfo *client = GetClientInfo(GetCurrentTask()))
            CloseClientThesauri(client);
        headless::Uninstall();
    }

    void mainFiles(const std::string &files)
    {
        setText(settings.MainThesFiles, sizeof settings.MainThesFiles, files);
    }
    void userFiles(const std::string &files)
    {
        setText(settings.UserThesFiles, sizeof settings.UserThesFiles, files);
    }
    void keyword(const std::string &word) { LEXOVA_SETKEYWORD(word.c_str()); }

    // Runs check with the active dialog when the script reaches it, and fails when
    // it finds no dialog or one with another caption.
    void at(const std::string &caption, std::function<void(HWND)> check)
    {
        headless::PostCall([caption, check](HWND dialog) {
            ASSERT_NE(dialog, 0) << "no dialog active where " << caption << " was expected";
            ASSERT_EQ(Caption(dialog), caption);
            check(dialog);
        });
    }

    // The texts of the message boxes shown so far.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto &record : headless::MessageBoxes())
            texts.push_back(record.text);
        return texts;
    }
};

} // namespace dialogs_test
