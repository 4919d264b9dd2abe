// The terminal front end: shows the rendered cell grid with ncurses (colours,
// the caret in the focused edit field) and turns keys, mouse clicks and resizes
// into input events. It takes the screen on the first wait and gives it back
// when the outermost modal loop ends. If another part of the process already has
// ncurses running, that screen is shared and left running.
//
// In a UTF-8 locale each cell's character is drawn as a wide character (ncursesw),
// and typed characters arrive as their UTF-8 bytes, one Char event each, which
// the edit fields put together. In any other locale a cell shows its byte when
// that is printable ASCII and a blank otherwise.
#include "platform/windows/internal.h"
#include "platform/windows/keys.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

#include <curses.h>

namespace win {

namespace {

// The mouse wheel's buttons, where the ncurses mouse interface reports them.
#ifdef BUTTON5_PRESSED
const mmask_t wheelButtons = BUTTON4_PRESSED | BUTTON5_PRESSED;
#else
const mmask_t wheelButtons = BUTTON4_PRESSED;
#endif

bool active = false;
bool ownsScreen = false;
std::map<int, short> pairs;
short nextPair = 1;

void start()
{
    if (active)
        return;
    Terminal_Utf8();  // the locale is set before ncurses starts
    if (stdscr != nullptr && !isendwin()) {
        ownsScreen = false;
    } else {
        if (stdscr == nullptr)
            initscr();
        else
            refresh();
        ownsScreen = true;
    }
    active = true;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // Terminals that tmux announces as xterm send Home and End as these sequences,
    // which the terminal description does not name: without them they arrive as Alt
    // with a bracket and two typed characters.
    define_key("\033[1~", KEY_HOME);
    define_key("\033[H", KEY_HOME);
    define_key("\033[4~", KEY_END);
    define_key("\033[F", KEY_END);
    set_escdelay(40);
    mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | wheelButtons, nullptr);
    mouseinterval(200);
    if (has_colors()) {
        start_color();
    }
}

short pairFor(int fg, int bg, bool &bold)
{
    bold = false;
    if (!has_colors())
        return 0;
    if (COLORS < 16) {
        if (fg >= 8) {
            fg -= 8;
            bold = true;
        }
        if (bg == 15)
            bg = 6;  // white fields on a terminal without bright backgrounds
        else if (bg >= 8)
            bg = bg == 8 ? 0 : bg - 8;
    }
    int key = fg * 16 + bg;
    auto it = pairs.find(key);
    if (it != pairs.end())
        return it->second;
    if (nextPair >= COLOR_PAIRS)
        return 0;
    short pair = nextPair++;
    init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
    pairs[key] = pair;
    return pair;
}

attr_t attributesOf(const Cell &cell, short &pair)
{
    bool bold = false;
    pair = pairFor(cell.fg, cell.bg, bold);
    attr_t attributes = A_NORMAL;
    if (bold || (cell.flags & CELL_BOLD))
        attributes |= A_BOLD;
    if (cell.flags & CELL_UNDERLINE)
        attributes |= A_UNDERLINE;
    if (cell.flags & CELL_REVERSE)
        attributes |= A_REVERSE;
    if (!has_colors() && cell.bg == 4)
        attributes |= A_REVERSE;
    return attributes;
}

void drawCell(int row, int column, const Cell &cell, bool utf8)
{
    short pair = 0;
    attr_t attributes = attributesOf(cell, pair);
    if (!utf8) {
        char32_t c = cell.ch;
        mvaddch(row, column, (c < 32 || c > 126 ? ' ' : static_cast<chtype>(c)) | attributes | COLOR_PAIR(pair));
        return;
    }
    if (cell.ch == CELL_CONTINUED)
        return;  // drawn with the wide character to its left
    wchar_t shown[2] = {static_cast<wchar_t>(cell.ch < 32 ? U' ' : cell.ch), L'\0'};
    cchar_t character;
    setcchar(&character, shown, attributes, pair, nullptr);
    mvadd_wch(row, column, &character);
}

// The bytes of an escape sequence after its introducer, up to its final byte;
// false when the terminal sends no more at once (not a sequence after all).
bool readSequence(int introducer, std::string &sequence)
{
    sequence.assign(1, static_cast<char>(introducer));
    timeout(40);
    for (int length = 0; length < 16; ++length) {
        int c = getch();
        if (c == ERR || c > 0x7E || c < 0x20)
            break;
        sequence.push_back(static_cast<char>(c));
        if (c >= 0x40 && !(introducer == '[' && length == 0 && c == '['))
            return timeout(-1), true;
    }
    timeout(-1);
    return false;
}

}  // namespace

bool Terminal_Active() { return active; }

bool Terminal_Utf8()
{
    static const bool utf8 = [] {
        const char *current = std::setlocale(LC_CTYPE, nullptr);
        if (current && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0))
            std::setlocale(LC_CTYPE, "");
        return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    }();
    return utf8;
}

void Terminal_Size(int &columns, int &rows)
{
    if (active) {
        getmaxyx(stdscr, rows, columns);
        return;
    }
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
        return;
    }
    columns = 80;
    rows = 24;
}

void Terminal_Show(const ScreenGrid &grid, int cursorColumn, int cursorRow)
{
    start();
    int rows = 0, columns = 0;
    getmaxyx(stdscr, rows, columns);
    bool utf8 = Terminal_Utf8();
    for (int row = 0; row < grid.rows && row < rows; ++row) {
        for (int column = 0; column < grid.columns && column < columns; ++column) {
            drawCell(row, column, grid.at(static_cast<int16_t>(column), static_cast<int16_t>(row)), utf8);
        }
    }
    if (cursorColumn >= 0 && cursorRow >= 0 && cursorColumn < columns && cursorRow < rows) {
        curs_set(1);
        move(cursorRow, cursorColumn);
    } else {
        curs_set(0);
        move(rows > 0 ? rows - 1 : 0, 0);
    }
    refresh();
}

bool Terminal_Wait(InputEvent &event, const ScreenGrid &, int, int)
{
    start();
    for (;;) {
        int c = getch();
        event = InputEvent();
        switch (c) {
        case ERR:
            continue;
        case KEY_RESIZE:
            event.kind = EventKind::Resize;
            return true;
        case KEY_MOUSE: {
            MEVENT m;
            if (getmouse(&m) != OK)
                continue;
            if (m.bstate & BUTTON1_DOUBLE_CLICKED) {
                event.kind = EventKind::DoubleClick;
            } else if (m.bstate & BUTTON1_CLICKED) {
                event.kind = EventKind::Click;
            } else if (m.bstate & wheelButtons) {
                // The wheel is buttons 4 (up) and 5 (down): three lines a notch.
                event.kind = EventKind::Wheel;
                event.line = (m.bstate & BUTTON4_PRESSED) ? -3 : 3;
            } else {
                continue;
            }
            event.column = static_cast<int16_t>(m.x);
            event.row = static_cast<int16_t>(m.y);
            return true;
        }
        case 27: {
            // Esc alone, an escape sequence ncurses did not know (a modified
            // function key of xterm or tmux: "[1;3S" is Alt+F4), or Alt with the
            // key that follows at once.
            timeout(40);
            int next = getch();
            timeout(-1);
            event.kind = EventKind::Key;
            std::string sequence;
            if (next == ERR) {
                event.key = VK_ESCAPE;
            } else if ((next == '[' || next == 'O') && readSequence(next, sequence)) {
                if (!DecodeKeySequence(sequence, event.key, event.modifiers))
                    continue;  // a key the dialogs have no use for: nothing typed
            } else if (next >= KEY_F(1) && next <= KEY_F(63)) {
                FunctionKey(next - KEY_F(0), event.key, event.modifiers);
                event.modifiers |= KEYMOD_ALT;
            } else if (next == KEY_DOWN || next == KEY_UP) {
                event.key = next == KEY_DOWN ? VK_DOWN : VK_UP;
                event.modifiers = KEYMOD_ALT;
            } else if (next >= 32 && next < 127) {
                event.kind = EventKind::Char;
                event.key = static_cast<WORD>(next);
                event.modifiers = KEYMOD_ALT;
            } else {
                event.key = VK_ESCAPE;
            }
            return true;
        }
        default:
            break;
        }
        event.kind = EventKind::Key;
        if (c >= KEY_F(1) && c <= KEY_F(63)) {
            FunctionKey(c - KEY_F(0), event.key, event.modifiers);
            return true;
        }
        switch (c) {
        case '\t': event.key = VK_TAB; return true;
        case KEY_BTAB: event.key = VK_TAB; event.modifiers = KEYMOD_SHIFT; return true;
        case '\r':
        case '\n':
        case KEY_ENTER: event.key = VK_RETURN; return true;
        case KEY_BACKSPACE:
        case 127:
        case 8: event.key = VK_BACK; return true;
        case KEY_DC: event.key = VK_DELETE; return true;
        case KEY_LEFT: event.key = VK_LEFT; return true;
        case KEY_RIGHT: event.key = VK_RIGHT; return true;
        case KEY_UP: event.key = VK_UP; return true;
        case KEY_DOWN: event.key = VK_DOWN; return true;
        case KEY_HOME: event.key = VK_HOME; return true;
        case KEY_END: event.key = VK_END; return true;
        case KEY_PPAGE: event.key = VK_PRIOR; return true;
        case KEY_NPAGE: event.key = VK_NEXT; return true;
        case 23: event.key = 'W'; event.modifiers = KEYMOD_CTRL; return true;
        default: break;
        }
        if (c >= 32 && c < 256 && c != 127) {
            event.kind = EventKind::Char;
            event.key = static_cast<WORD>(c);
            return true;
        }
    }
}

void Terminal_End()
{
    if (!active)
        return;
    active = false;
    if (ownsScreen) {
        curs_set(1);
        endwin();
    }
    ownsScreen = false;
}

}  // namespace win
