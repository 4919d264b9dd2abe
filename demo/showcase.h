// The demonstration program: a hidden main window whose creation runs the welcome
// dialog; Start Demo opens the library's thesaurus dialog, About Lexova the
// program's help, Exit the farewell dialog.
#pragma once

#include "platform/windows/windows.h"

// The program's help file, opened at its index by About Lexova.
extern const char *const ShowcaseHelpFile;

// Registers the class "Showcase" (first instance only), creates the hidden main
// window (which runs the whole program) and pumps messages until the quit
// message; gives its wParam.
int WinMain(win::HINSTANCE instance, win::HINSTANCE previousInstance, const char *commandLine,
            int16_t showCommand);

win::LRESULT WINPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
int16_t ABOUTDLGPROC(win::HWND hDlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
int16_t BYEDLGPROC(win::HWND hDlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
