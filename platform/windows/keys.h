// The keys a terminal sends as escape sequences, read as the dialog keyboard's
// keys and modifiers: what the terminal front end uses for the keys ncurses does
// not decode itself (the modified function keys of xterm and tmux). Part of the
// windowing layer (platform/windows).
#pragma once

#include "platform/windows/windows.h"

#include <string>

namespace win {

// Reads the key of a terminal's escape sequence: sequence is what followed the Esc,
// from its introducer ('[' or 'O') to its final byte ("[1;3S", "OP", "[15;5~",
// "[1;2A"). Function keys F1-F12, arrows, Home, End, Page Up and Down, Delete,
// with the xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, ... as 1 + bits).
// False for a sequence it does not know, which is then no key at all.
bool DecodeKeySequence(const std::string &sequence, WORD &key, WORD &modifiers);
// The key of ncurses' function key number n (1-63): F13-F24 are F1-F12 with
// Shift, F25-F36 with Ctrl, F37-F48 with both, F49-F60 with Alt, F61-F63 with Alt
// and Shift, as terminfo describes xterm's.
void FunctionKey(int n, WORD &key, WORD &modifiers);

}  // namespace win
