// The keys of terminal escape sequences: xterm's and tmux's forms of function keys,
// arrows and editing keys with their modifiers, ncurses' numbers of modified
// function keys, and sequences that are no key.
#include "platform/windows/keys.h"

#include <gtest/gtest.h>

namespace {

using namespace win;

// Checks two key decoders against tables. DecodeKeySequence turns the text after the escape byte
// into a virtual key and modifier bits, or returns false when the text is no key; FunctionKey
// makes the same pair from a terminfo function key number. A failed check prints the input it was
// given.
TEST(TerminalKeys, SequencesGiveTheirKeyAndModifiers)
{
    struct Case {
        const char *sequence;
        WORD key;
        WORD modifiers;
    };
    // In xterm's form the number after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4: 3 is
    // Alt, 5 is Ctrl, and 8 = 1 + 7 is all three.
    const Case cases[] = {
        {"[1;3S", VK_F4, KEYMOD_ALT},  // xterm's Alt+F4
        {"OS", VK_F4, 0},
        {"OP", VK_F1, 0},
        {"[1;5P", VK_F1, KEYMOD_CTRL},
        {"[1;2Q", VK_F1 + 1, KEYMOD_SHIFT},
        {"[14~", VK_F4, 0},
        {"[14;3~", VK_F4, KEYMOD_ALT},
        {"[15;5~", VK_F1 + 4, KEYMOD_CTRL},
        {"[24;8~", VK_F1 + 11, KEYMOD_SHIFT | KEYMOD_ALT | KEYMOD_CTRL},
        {"[1;3A", VK_UP, KEYMOD_ALT},
        {"[1;3B", VK_DOWN, KEYMOD_ALT},
        {"[C", VK_RIGHT, 0},
        {"OD", VK_LEFT, 0},
        {"[H", VK_HOME, 0},
        {"[4~", VK_END, 0},
        {"[3~", VK_DELETE, 0},
        {"[5;2~", VK_PRIOR, KEYMOD_SHIFT},
        {"[6~", VK_NEXT, 0},
    };
    for (const Case &c : cases) {
        // Several cases expect modifiers of 0, so starting from 0xFF shows whether the decoder
        // really wrote them.
        WORD key = 0, modifiers = 0xFF;
        ASSERT_TRUE(DecodeKeySequence(c.sequence, key, modifiers)) << c.sequence;
        EXPECT_EQ(key, c.key) << c.sequence;
        EXPECT_EQ(modifiers, c.modifiers) << c.sequence;
    }
}

TEST(TerminalKeys, UnknownSequencesAreNoKey)
{
    for (const char *sequence : {"", "[", "x1;3S", "[99~", "[2~", "[1;3Z", "[1;a~", "[[A", "[1;2;3S",
                                 "[99999999999999999999~"}) {
        WORD key = 0, modifiers = 0;
        EXPECT_FALSE(DecodeKeySequence(sequence, key, modifiers)) << sequence;
    }
}

// The numbers run in groups of twelve: (n - 1) % 12 picks the key and (n - 1) / 12 the modifiers,
// in the order none, Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift. 63 gives 62 = 5 * 12 + 2, which is
// F3 with Alt+Shift.
TEST(TerminalKeys, ModifiedFunctionKeyNumbers)
{
    struct Case {
        int number;
        WORD key;
        WORD modifiers;
    };
    const Case cases[] = {{1, VK_F1, 0},
                          {4, VK_F4, 0},
                          {12, VK_F1 + 11, 0},
                          {16, VK_F4, KEYMOD_SHIFT},
                          {28, VK_F4, KEYMOD_CTRL},
                          {40, VK_F4, KEYMOD_CTRL | KEYMOD_SHIFT},
                          {52, VK_F4, KEYMOD_ALT},  // kf52: Alt+F4 in xterm's terminfo
                          {63, VK_F1 + 2, KEYMOD_ALT | KEYMOD_SHIFT}};
    for (const Case &c : cases) {
        WORD key = 0, modifiers = 0;
        FunctionKey(c.number, key, modifiers);
        EXPECT_EQ(key, c.key) << c.number;
        EXPECT_EQ(modifiers, c.modifiers) << c.number;
    }
}

} // namespace
