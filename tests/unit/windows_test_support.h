// Shared pieces of the windowing layer's tests: a fixture that installs the
// headless front end, a small dialog template registered under a test module,
// and a dialog procedure that records the WM_COMMAND messages it receives.
#pragma once

#include "platform/windows/headless.h"
#include "platform/windows/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wintest {

using namespace win;

struct Command {
    int16_t id;
    WORD code;
};

// What the recording dialog procedure saw.
struct Recorder {
    std::vector<Command> commands;
    std::vector<UINT> messages;
    HWND initFocusParam = 0;
    BOOL initResult = TRUE;
    int16_t endOnId = 0;         // EndDialog(id) when this id's command arrives (0: IDOK and IDCANCEL)
    bool endOnAnyButton = true;  // IDOK/IDCANCEL end the dialog with their id
    std::function<void(HWND)> onInit;
    std::function<void(HWND, int16_t, WORD)> onCommand;

    bool saw(int16_t id, WORD code) const
    {
        for (const Command &c : commands)
            if (c.id == id && c.code == code)
                return true;
        return false;
    }
    int count(int16_t id, WORD code) const
    {
        int n = 0;
        for (const Command &c : commands)
            n += c.id == id && c.code == code;
        return n;
    }
};

inline Recorder *&currentRecorder()
{
    static Recorder *recorder = nullptr;
    return recorder;
}

inline int16_t RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Recorder *r = currentRecorder();
    if (!r)
        return FALSE;
    r->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
        r->initFocusParam = wParam;
        if (r->onInit)
            r->onInit(dialog);
        return r->initResult;
    case WM_COMMAND: {
        int16_t id = static_cast<int16_t>(wParam);
        r->commands.push_back({id, HIWORD(lParam)});
        if (r->onCommand)
            r->onCommand(dialog, id, HIWORD(lParam));
        if (r->endOnId != 0 ? id == r->endOnId : (r->endOnAnyButton && (id == IDOK || id == IDCANCEL)))
            EndDialog(dialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Control ids of the test dialog.
constexpr int16_t IdEdit = 101;
constexpr int16_t IdList = 102;
constexpr int16_t IdCombo = 103;
constexpr int16_t IdCheck = 104;
constexpr int16_t IdRadio1 = 105;
constexpr int16_t IdRadio2 = 106;
constexpr int16_t IdRadio3 = 107;
constexpr int16_t IdApply = 108;
constexpr int16_t IdSimple = 109;
constexpr int16_t IdList2 = 110;

// A dialog of every control kind: 200 x 120 units (50 x 15 cells).
inline const DialogItemTemplate TestItems[] = {
    {"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT, -1, "&Name:", 4, 4, 30, 8},
    {"EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, IdEdit, "", 36, 4, 80, 12},
    {"LISTBOX", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, IdList, "", 4, 20, 80, 48},
    {"COMBOBOX", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT, IdCombo, "", 92, 20, 60, 60},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, IdCheck, "&Check", 92, 36, 60, 10},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, IdRadio1, "Radio &1", 92, 48, 60, 10},
    {"BUTTON", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, IdRadio2, "Radio &2", 92, 58, 60, 10},
    {"BUTTON", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, IdRadio3, "Radio &3", 92, 68, 60, 10},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "&OK", 160, 4, 36, 12},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, "Cancel", 160, 20, 36, 12},
    {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IdApply, "&Apply", 160, 36, 36, 12},
    {"COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_SIMPLE | CBS_SORT, IdSimple, "", 4, 72, 80, 40},
    {"LISTBOX", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | LBS_SORT, IdList2, "", 100, 84, 60, 30},
};

inline const DialogTemplate TestTemplates[] = {
    {"TESTDLG", 0, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "Test Dialog", 0, 0,
     200, 120, 8, "MS Sans Serif", TestItems, sizeof TestItems / sizeof TestItems[0]},
};

inline const StringResource TestStrings[] = {
    {1, "(%s is unknown)"},
    {2, "Thesaurus"},
    {11, "Thesaurus files (*.tth)|*.tth|All files (*.*)|*.*|"},
};

inline HINSTANCE TestInstance()
{
    static HINSTANCE instance = [] {
        HINSTANCE i = GetModuleInstance("WINTEST");
        RegisterDialogTemplates(i, TestTemplates, sizeof TestTemplates / sizeof TestTemplates[0]);
        RegisterStringTable(i, TestStrings, sizeof TestStrings / sizeof TestStrings[0]);
        return i;
    }();
    return instance;
}

// Installs the headless front end for each test and a fresh recorder.
class Headless : public ::testing::Test {
  protected:
    void SetUp() override
    {
        headless::Install(80, 24);
        currentRecorder() = &recorder;
    }
    void TearDown() override
    {
        currentRecorder() = nullptr;
        headless::Uninstall();
    }
    // Runs the test dialog; checks run inside through PostCall.
    int16_t Run(HWND owner = 0) { return DialogBox(TestInstance(), "TESTDLG", owner, RecordingProc); }

    Recorder recorder;
};

}  // namespace wintest
