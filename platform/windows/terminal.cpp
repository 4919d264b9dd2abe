// The terminal front end: shows the rendered cell grid with ncurses (colours,
// the caret in the focused edit field) and turns keys, mouse clicks and resizes
// into input events. It takes the screen on the first wait and gives it back
// when the outermost modal loop ends. If another part of the process already has
// ncurses running, that screen is shared and left running. ncurses is loaded
// with dlopen when a dialog first needs the terminal, not linked, so that a
// process that shows no dialog does not load it at its start (the same library
// a host has loaded already is the one used).
//
// In a UTF-8 locale each cell's character is drawn as a wide character (ncursesw),
// and typed characters arrive as their UTF-8 bytes, one Char event each, which
// the edit fields put together. In any other locale a cell shows its byte when
// that is printable ASCII and a blank otherwise.
#include "platform/windows/internal.h"
#include "platform/windows/keys.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <langinfo.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

#include <curses.h>

namespace win {

namespace {

// The calls and variables of ncurses that the front end uses, looked up once.
struct Curses {
    WINDOW **screen = nullptr; // stdscr
    int *colors = nullptr;     // COLORS
    int *colorPairs = nullptr; // COLOR_PAIRS
    decltype(&::initscr) initscr = nullptr;
    decltype(&::isendwin) isendwin = nullptr;
    decltype(&::endwin) endwin = nullptr;
    decltype(&::wrefresh) wrefresh = nullptr;
    decltype(&::cbreak) cbreak = nullptr;
    decltype(&::noecho) noecho = nullptr;
    decltype(&::nonl) nonl = nullptr;
    decltype(&::keypad) keypad = nullptr;
    decltype(&::define_key) define_key = nullptr;
    decltype(&::set_escdelay) set_escdelay = nullptr;
    decltype(&::mousemask) mousemask = nullptr;
    decltype(&::mouseinterval) mouseinterval = nullptr;
    decltype(&::getmouse) getmouse = nullptr;
    decltype(&::has_colors) has_colors = nullptr;
    decltype(&::start_color) start_color = nullptr;
    decltype(&::init_pair) init_pair = nullptr;
    decltype(&::curs_set) curs_set = nullptr;
    decltype(&::wmove) wmove = nullptr;
    decltype(&::waddch) waddch = nullptr;
    decltype(&::wadd_wch) wadd_wch = nullptr;
    decltype(&::setcchar) setcchar = nullptr;
    decltype(&::wgetch) wgetch = nullptr;
    decltype(&::wtimeout) wtimeout = nullptr;
};

// ncursesw's soname: its ABI version is its major version.
#define LEXOVA_CURSES_TEXT(number) #number
#define LEXOVA_CURSES_NUMBER(number) LEXOVA_CURSES_TEXT(number)
const char *const cursesSoname = "libncursesw.so." LEXOVA_CURSES_NUMBER(NCURSES_VERSION_MAJOR);

template <typename Entry> void lookUp(void *library, const char *name, Entry &entry, bool &complete)
{
    entry = reinterpret_cast<Entry>(dlsym(library, name));
    complete = complete && entry != nullptr;
}

// ncurses, loaded the first time the terminal is: without it no dialog can be
// shown, so the process ends with a message saying why.
const Curses &curses()
{
    static const Curses *loaded = [] {
        void *library = dlopen(cursesSoname, RTLD_NOW | RTLD_GLOBAL);
        auto *made = new Curses;
        bool complete = library != nullptr;
        if (library) {
            lookUp(library, "stdscr", made->screen, complete);
            lookUp(library, "COLORS", made->colors, complete);
            lookUp(library, "COLOR_PAIRS", made->colorPairs, complete);
            lookUp(library, "initscr", made->initscr, complete);
            lookUp(library, "isendwin", made->isendwin, complete);
            lookUp(library, "endwin", made->endwin, complete);
            lookUp(library, "wrefresh", made->wrefresh, complete);
            lookUp(library, "cbreak", made->cbreak, complete);
            lookUp(library, "noecho", made->noecho, complete);
            lookUp(library, "nonl", made->nonl, complete);
            lookUp(library, "keypad", made->keypad, complete);
            lookUp(library, "define_key", made->define_key, complete);
            lookUp(library, "set_escdelay", made->set_escdelay, complete);
            lookUp(library, "mousemask", made->mousemask, complete);
            lookUp(library, "mouseinterval", made->mouseinterval, complete);
            lookUp(library, "getmouse", made->getmouse, complete);
            lookUp(library, "has_colors", made->has_colors, complete);
            lookUp(library, "start_color", made->start_color, complete);
            lookUp(library, "init_pair", made->init_pair, complete);
            lookUp(library, "curs_set", made->curs_set, complete);
            lookUp(library, "wmove", made->wmove, complete);
            lookUp(library, "waddch", made->waddch, complete);
            lookUp(library, "wadd_wch", made->wadd_wch, complete);
            lookUp(library, "setcchar", made->setcchar, complete);
            lookUp(library, "wgetch", made->wgetch, complete);
            lookUp(library, "wtimeout", made->wtimeout, complete);
        }
        if (!complete) {
            const char *why = library ? "a call is missing" : dlerror();
            std::fprintf(stderr, "the dialogs need %s: %s\n", cursesSoname, why ? why : "it cannot be loaded");
            std::exit(1);
        }
        return made;
    }();
    return *loaded;
}

WINDOW *screen() { return *curses().screen; }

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
    if (screen() != nullptr && !curses().isendwin()) {
        ownsScreen = false;
    } else {
        if (screen() == nullptr)
            curses().initscr();
        else
            curses().wrefresh(screen());
        ownsScreen = true;
    }
    active = true;
    curses().cbreak();
    curses().noecho();
    curses().nonl();
    curses().keypad(screen(), TRUE);
    // Terminals that tmux announces as xterm send Home and End as these sequences,
    // which the terminal description does not name: without them they arrive as Alt
    // with a bracket and two typed characters.
    curses().define_key("\033[1~", KEY_HOME);
    curses().define_key("\033[H", KEY_HOME);
    curses().define_key("\033[4~", KEY_END);
    curses().define_key("\033[F", KEY_END);
    curses().set_escdelay(40);
    curses().mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | wheelButtons, nullptr);
    curses().mouseinterval(200);
    if (curses().has_colors()) {
        curses().start_color();
    }
}

short pairFor(int fg, int bg, bool &bold)
{
    bold = false;
    if (!curses().has_colors())
        return 0;
    if (*curses().colors < 16) {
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
    if (nextPair >= *curses().colorPairs)
        return 0;
    short pair = nextPair++;
    curses().init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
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
    if (!curses().has_colors() && cell.bg == 4)
        attributes |= A_REVERSE;
    return attributes;
}

void drawCell(int row, int column, const Cell &cell, bool utf8)
{
    short pair = 0;
    attr_t attributes = attributesOf(cell, pair);
    if (!utf8) {
        char32_t c = cell.ch;
        if (curses().wmove(screen(), row, column) != ERR)
            curses().waddch(screen(), (c < 32 || c > 126 ? ' ' : static_cast<chtype>(c)) | attributes | COLOR_PAIR(pair));
        return;
    }
    if (cell.ch == CELL_CONTINUED)
        return;  // drawn with the wide character to its left
    wchar_t shown[2] = {static_cast<wchar_t>(cell.ch < 32 ? U' ' : cell.ch), L'\0'};
    cchar_t character;
    curses().setcchar(&character, shown, attributes, pair, nullptr);
    if (curses().wmove(screen(), row, column) != ERR)
        curses().wadd_wch(screen(), &character);
}

// The bytes of an escape sequence after its introducer, up to its final byte;
// false when the terminal sends no more at once (not a sequence after all).
bool readSequence(int introducer, std::string &sequence)
{
    sequence.assign(1, static_cast<char>(introducer));
    curses().wtimeout(screen(), 40);
    for (int length = 0; length < 16; ++length) {
        int c = curses().wgetch(screen());
        if (c == ERR || c > 0x7E || c < 0x20)
            break;
        sequence.push_back(static_cast<char>(c));
        if (c >= 0x40 && !(introducer == '[' && length == 0 && c == '['))
            return curses().wtimeout(screen(), -1), true;
    }
    curses().wtimeout(screen(), -1);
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
        getmaxyx(screen(), rows, columns);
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
    getmaxyx(screen(), rows, columns);
    bool utf8 = Terminal_Utf8();
    for (int row = 0; row < grid.rows && row < rows; ++row) {
        for (int column = 0; column < grid.columns && column < columns; ++column) {
            drawCell(row, column, grid.at(static_cast<int16_t>(column), static_cast<int16_t>(row)), utf8);
        }
    }
    if (cursorColumn >= 0 && cursorRow >= 0 && cursorColumn < columns && cursorRow < rows) {
        curses().curs_set(1);
        curses().wmove(screen(), cursorRow, cursorColumn);
    } else {
        curses().curs_set(0);
        curses().wmove(screen(), rows > 0 ? rows - 1 : 0, 0);
    }
    curses().wrefresh(screen());
}

bool Terminal_Wait(InputEvent &event, const ScreenGrid &, int, int)
{
    start();
    for (;;) {
        int c = curses().wgetch(screen());
        event = InputEvent();
        switch (c) {
        case ERR:
            continue;
        case KEY_RESIZE:
            event.kind = EventKind::Resize;
            return true;
        case KEY_MOUSE: {
            MEVENT m;
            if (curses().getmouse(&m) != OK)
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
            curses().wtimeout(screen(), 40);
            int next = curses().wgetch(screen());
            curses().wtimeout(screen(), -1);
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
        curses().curs_set(1);
        curses().endwin();
    }
    ownsScreen = false;
}

}  // namespace win
