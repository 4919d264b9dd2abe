// The keys of terminal escape sequences (xterm's forms, which tmux sends too):
// CSI and SS3 sequences of the function keys, arrows and editing keys with the
// modifier parameter, and ncurses' numbering of modified function keys.
#include "platform/windows/keys.h"

#include <algorithm>

namespace win {

namespace {

// The modifier bits of an xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4).
WORD modifierBits(int parameter)
{
    // A missing or zero parameter means no modifiers. Parameter 6 leaves 5, which is Shift (1)
    // plus Ctrl (4); bits above these three are ignored.
    int bits = parameter > 1 ? parameter - 1 : 0;
    return static_cast<WORD>(((bits & 1) ? KEYMOD_SHIFT : 0) | ((bits & 2) ? KEYMOD_ALT : 0) |
                             ((bits & 4) ? KEYMOD_CTRL : 0));
}

}  // namespace

// On false, key is untouched, but modifiers may already have been written, since they are set
// before the final byte is judged.
bool DecodeKeySequence(const std::string &sequence, WORD &key, WORD &modifiers)
{
    if (sequence.size() < 2 || (sequence[0] != '[' && sequence[0] != 'O'))
        return false;
    char final = sequence.back();
    int parameters[2] = {0, 0};
    int count = 0;
    // Walks the bytes between introducer and final byte: "[15;5~" gives 15 and 5. The cap at 9999
    // keeps a long run of digits from overflowing. A digit after a second semicolon, or any other
    // character, rejects the sequence.
    for (size_t at = 1; at + 1 < sequence.size(); ++at) {
        char c = sequence[at];
        if (c >= '0' && c <= '9' && count < 2)
            parameters[count] = std::min(parameters[count] * 10 + (c - '0'), 9999);
        else if (c == ';' && ++count < 2)
            continue;
        else if (c != ';')
            return false;
    }
    modifiers = modifierBits(parameters[1]);
    switch (final) {
    case 'A': key = VK_UP; return true;
    case 'B': key = VK_DOWN; return true;
    case 'C': key = VK_RIGHT; return true;
    case 'D': key = VK_LEFT; return true;
    case 'H': key = VK_HOME; return true;
    case 'F': key = VK_END; return true;
    case 'P': case 'Q': case 'R': case 'S':
        // The four final bytes are consecutive letters, so 'R' is 2 past 'P' and gives F3.
        key = static_cast<WORD>(VK_F1 + (final - 'P'));
        return true;
    case '~':
        break;
    default:
        return false;
    }
    // The numbers have gaps (no 16 or 22, for example), so they are looked up rather than
    // computed.
    static const struct {
        int number;
        WORD key;
    } tildeKeys[] = {{1, VK_HOME},  {3, VK_DELETE}, {4, VK_END}, {5, VK_PRIOR}, {6, VK_NEXT}, {7, VK_HOME},
                     {8, VK_END},   {11, VK_F1},    {12, VK_F1 + 1}, {13, VK_F1 + 2}, {14, VK_F4},
                     {15, VK_F1 + 4}, {17, VK_F1 + 5}, {18, VK_F1 + 6}, {19, VK_F1 + 7}, {20, VK_F1 + 8},
                     {21, VK_F1 + 9}, {23, VK_F1 + 10}, {24, VK_F1 + 11}};
    for (const auto &entry : tildeKeys) {
        if (entry.number == parameters[0]) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

void FunctionKey(int n, WORD &key, WORD &modifiers)
{
    static const WORD groups[] = {0, KEYMOD_SHIFT, KEYMOD_CTRL, KEYMOD_CTRL | KEYMOD_SHIFT, KEYMOD_ALT,
                                  KEYMOD_ALT | KEYMOD_SHIFT};
    // Twelve keys share one modifier set: n = 27 gives group 2 and remainder 2, which is Ctrl with
    // F3.
    int group = (n - 1) / 12;
    key = static_cast<WORD>(VK_F1 + (n - 1) % 12);
    modifiers = group >= 0 && group < 6 ? groups[group] : 0;
}

}  // namespace win
