// The dialog manager: dialogs made from templates, WM_INITDIALOG and its focus
// rule, the modal loop (owner disabled meanwhile, the window lock let go only
// while waiting for input), and the dialog keyboard and mouse: Tab order,
// mnemonics, arrows in radio groups, Space, Enter for the default button, Esc and
// the close mark for IDCANCEL. Keys become commands here, so dialog procedures
// only ever see WM_COMMAND. What it needs to know of a control it asks the
// control's kind (its DLG_ code, where a click lands, its popup); it never asks
// which kind a control is.
#include "platform/windows/internal.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace win {

namespace {

// A dialog window's own state.
struct DialogState : ControlState {
    // Null until CreateDialogFromTemplate has made all the controls; while it is null
    // DialogWindowProc sends every message to DefDlgProc.
    DLGPROC procedure = nullptr;
    LPARAM initParam = 0;
    // Set by EndDialog. The window and this state live on until RunModal or RunDialogTemplate has
    // read the result and destroyed the dialog.
    bool ended = false;
    int16_t result = 0;
    // Id of the button Enter stands for when no push button has the focus. 0 means none, so a
    // control with id 0 cannot be the default.
    int16_t defaultId = 0;
};

// Null for a missing window and for one of another kind. The cast rests on
// DialogWindowKind::newState, which gives windows of that kind a DialogState.
DialogState *dialogOf(const Window *w)
{
    return w && IsDialog(*w) ? static_cast<DialogState *>(w->state.get()) : nullptr;
}
DialogState *dialogOf(HWND hwnd) { return dialogOf(Find(hwnd)); }

// Also false for a dialog that no longer exists, so callers that must stop in that case test Find
// as well.
bool ended(HWND dialog)
{
    DialogState *d = dialogOf(dialog);
    return d && d->ended;
}

class DialogWindowKind final : public WindowKind {
  public:
    const char *className() const override { return "#32770"; }
    WNDPROC procedure() const override { return DialogWindowProc; }
    std::unique_ptr<ControlState> newState() const override { return std::make_unique<DialogState>(); }
};

// The dialogs now inside RunModal, outermost first. A dialog destroyed early stays listed until
// its own RunModal returns, so readers check each handle with Find.
std::vector<HWND> &modalStack()
{
    static std::vector<HWND> stack;
    return stack;
}

// Once set, each running RunModal leaves its loop at its next check, and the outermost one clears
// the flag on its way out.
bool abortAll = false;

// Says nothing about WS_TABSTOP: a control without a tab stop can still take the focus by click,
// arrow or mnemonic.
bool canFocus(const Window &w) { return w.visible && w.enabled && !(w.dialogCode() & DLG_NOFOCUS); }

bool isButton(const Window &w) { return (w.dialogCode() & DLG_BUTTON) != 0; }
bool isPushButton(const Window &w) { return (w.dialogCode() & DLG_PUSHBUTTON) != 0; }
bool takesText(const Window &w) { return (w.dialogCode() & DLG_TEXT) != 0; }

// Presses a button as a click or Space would.
void pressButton(HWND button) { SendMessage(button, BM_CLICK, 0, 0); }

// The control is looked up after SetFocus, so one that is gone by then is skipped rather than
// asked to select its text.
void focusControl(HWND control, bool selectAll)
{
    SetFocus(control);
    Window *w = Find(control);
    if (w && selectAll && takesText(*w))
        w->kind->selectAllText(*w);
}

// Falls back to the first focusable control when none has WS_TABSTOP, and gives 0 when nothing can
// take the focus. RunDialogTemplate offers the answer to WM_INITDIALOG.
HWND firstTabStop(HWND dialog)
{
    HWND firstFocusable = 0;
    for (HWND child : Children(dialog)) {
        Window *w = Find(child);
        if (!w || !canFocus(*w))
            continue;
        if (w->style & WS_TABSTOP)
            return child;
        if (!firstFocusable)
            firstFocusable = child;
    }
    return firstFocusable;
}

// The 16-bit message layout: id in wParam, control handle in the low word of lParam and
// notification code in the high word. The command goes out even when the dialog has no control
// with that id.
void sendCommand(HWND dialog, int16_t id, WORD code)
{
    HWND control = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, code));
}

// Asks by message, so the dialog's procedure may answer before DefDlgProc does. The id counts only
// when the high word is DC_HASDEFID; otherwise Enter means IDOK.
int16_t defaultId(HWND dialog)
{
    LRESULT r = SendMessage(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(r) == DC_HASDEFID)
        return static_cast<int16_t>(LOWORD(r));
    return IDOK;
}

// A focused push button goes before the default one. Otherwise the default id is sent as a
// command, even without a control of that id, but a disabled control with it makes Enter do
// nothing.
void pressEnter(HWND dialog)
{
    Window *focus = Find(GetFocus());
    if (focus && focus->parent == dialog && isPushButton(*focus) && focus->enabled) {
        pressButton(focus->handle);
        return;
    }
    int16_t id = defaultId(dialog);
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control))
        return;
    sendCommand(dialog, id, BN_CLICKED);
}

CANCELPROC &hostCancel()
{
    static CANCELPROC handler = nullptr;
    return handler;
}

// Every cancel of a dialog (Esc, and the close mark of a dialog with a Cancel button):
// IDCANCEL to its procedure, or the host's handler for the outermost dialog.
void cancelDialog(HWND dialog)
{
    if (HostTakesCancel(dialog))
        hostCancel()(dialog);
    else
        sendCommand(dialog, IDCANCEL, BN_CLICKED);
}

// The close mark, Ctrl+W and Alt+F4. A dialog with a Cancel button (or the host's
// outermost one) is cancelled; a dialog without one that has an OK button ends only
// by that button (the thesaurus dialog's Close, the farewell box, an OK-only message
// box), so the close mark presses it: it closes as its own button closes it.
void closeDialog(HWND dialog)
{
    HWND ok = GetDlgItem(dialog, IDOK);
    if (HostTakesCancel(dialog) || GetDlgItem(dialog, IDCANCEL) || !ok) {
        cancelDialog(dialog);
        return;
    }
    if (IsWindowEnabled(ok))
        sendCommand(dialog, IDOK, BN_CLICKED);
}

// A disabled Cancel button blocks Esc, while a dialog with no Cancel button at all can still be
// cancelled.
void pressEscape(HWND dialog)
{
    HWND control = GetDlgItem(dialog, IDCANCEL);
    if (control && !IsWindowEnabled(control))
        return;
    cancelDialog(dialog);
}

// Takes the long way, WM_SYSCOMMAND, then WM_CLOSE, then cancelDialog, so the dialog's procedure
// can stop the close at either message by returning nonzero. Without WS_SYSMENU nothing happens.
void systemClose(HWND dialog)
{
    Window *w = Find(dialog);
    if (w && (w->style & WS_SYSMENU))
        SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void moveTab(HWND dialog, bool backwards)
{
    std::vector<HWND> stops;
    for (HWND child : Children(dialog)) {
        Window *w = Find(child);
        if (w && canFocus(*w) && (w->style & WS_TABSTOP))
            stops.push_back(child);
    }
    if (stops.empty())
        return;
    HWND focus = GetFocus();
    auto it = std::find(stops.begin(), stops.end(), focus);
    size_t next;
    if (it == stops.end()) {
        // The focus is on a control without a tab stop: go on from its place in the template.
        std::vector<HWND> all = Children(dialog);
        auto at = std::find(all.begin(), all.end(), focus);
        // The answer when no tab stop lies beyond the focus in the wanted direction: the search
        // wraps to the last or the first stop.
        next = backwards ? stops.size() - 1 : 0;
        if (at != all.end()) {
            for (size_t i = 0; i < stops.size(); ++i) {
                auto pos = std::find(all.begin(), all.end(), stops[i]);
                // Forward takes the first stop after the focus and leaves the loop; backward runs
                // on and keeps the last stop before it. With controls A B C D, stops A and D and
                // the focus on B, Tab goes to D and Shift+Tab to A.
                if (!backwards && pos > at) {
                    next = i;
                    break;
                }
                if (backwards && pos < at)
                    next = i;
            }
        }
    } else {
        size_t i = static_cast<size_t>(it - stops.begin());
        // The size is added before subtracting because the index is unsigned: going back from stop
        // 0 of 3 gives (0 + 3 - 1) % 3 = 2.
        next = backwards ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
    }
    focusControl(stops[next], true);
}

// Gives the lower case letter after the first single &, or 0 for none. A doubled && is a literal
// ampersand and is skipped as a pair: in "A&&B&C" the pair at 1 and 2 is passed over and the & at
// 4 gives 'c'. An & at the very end marks nothing.
char mnemonicOf(const Window &w)
{
    if (w.dialogCode() & DLG_NOMNEMONIC)
        return 0;
    const std::string &t = w.text;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == '&') {
            if (t[i + 1] == '&') {
                ++i;
                continue;
            }
            return static_cast<char>(std::tolower(static_cast<unsigned char>(t[i + 1])));
        }
    }
    return 0;
}

// The control a static text's mnemonic leads to: the next focusable control in
// template order, or else the nearest one to its right on its row or below it.
HWND labelTarget(HWND dialog, HWND label)
{
    std::vector<HWND> all = Children(dialog);
    auto at = std::find(all.begin(), all.end(), label);
    // Template order decides first, however far away that control lies on the screen; positions
    // are compared only when no focusable control follows the label.
    for (auto it = at == all.end() ? all.end() : at + 1; it != all.end(); ++it) {
        Window *w = Find(*it);
        if (w && canFocus(*w))
            return *it;
    }
    Window *l = Find(label);
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    CellRect lr = ControlRect(*l, columns, rows);
    HWND best = 0;
    long bestScore = 0;
    for (HWND child : all) {
        Window *w = Find(child);
        if (!w || !canFocus(*w))
            continue;
        CellRect r = ControlRect(*w, columns, rows);
        long score;
        // Lower scores win, and a row counts as much as 1000 columns. For a label at row 5, column
        // 2, a control at row 5, column 30 scores 28 and beats one at row 6, column 2 with 1000.
        // Controls above, or to the left on the same row, are left out, and a tie keeps the
        // earlier one.
        if (r.top == lr.top && r.left >= lr.left)
            score = r.left - lr.left;
        else if (r.top > lr.top)
            score = 1000L * (r.top - lr.top) + std::abs(r.left - lr.left);
        else
            continue;
        if (!best || score < bestScore) {
            best = child;
            bestScore = score;
        }
    }
    return best;
}

// The controls (visible, enabled) whose mnemonic is the letter, in template
// order from the one after the focus on, round.
std::vector<HWND> mnemonicOwners(HWND dialog, char wanted)
{
    std::vector<HWND> all = Children(dialog);
    std::vector<HWND> owners;
    auto at = std::find(all.begin(), all.end(), GetFocus());
    // Starting past the focus puts the focused control last, so repeating a letter moves on. With
    // four controls and the focus at index 1 the order is 2, 3, 0, 1; without a focus here it
    // starts at 0.
    size_t start = at == all.end() ? 0 : static_cast<size_t>(at - all.begin()) + 1;
    for (size_t k = 0; k < all.size(); ++k) {
        HWND child = all[(start + k) % all.size()];
        Window *w = Find(child);
        // Tests visible and enabled rather than canFocus, because a label can own a mnemonic
        // without being able to take the focus.
        if (w && w->visible && w->enabled && mnemonicOf(*w) == wanted)
            owners.push_back(child);
    }
    return owners;
}

// A mnemonic typed: a label's moves the focus to the control it labels, a
// button's presses it, any other control's takes the focus. A letter that marks
// several controls only moves the focus to the next of them and presses nothing,
// so that a shared letter never sets off a button the user did not mean.
bool mnemonic(HWND dialog, char typed)
{
    char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(typed)));
    // Besides turning away punctuation, this keeps out the 0 that mnemonicOf gives for a control
    // without a mnemonic, which would otherwise match.
    if (!std::isalnum(static_cast<unsigned char>(wanted)))
        return false;
    std::vector<HWND> owners = mnemonicOwners(dialog, wanted);
    if (owners.empty())
        return false;
    // The next owner that leads somewhere else: a label of the control that has the
    // focus would keep it there, and the letter's other controls never be reached.
    auto leadsTo = [dialog](HWND owner) {
        Window *ownerWindow = Find(owner);
        return (ownerWindow->dialogCode() & DLG_LABEL) ? labelTarget(dialog, owner) : owner;
    };
    auto next = std::find_if(owners.begin(), owners.end(), [&](HWND owner) { return leadsTo(owner) != GetFocus(); });
    // When every owner leads to the control that already has the focus, the first is used and the
    // focus stays there.
    HWND child = next == owners.end() ? owners.front() : *next;
    Window *w = Find(child);
    if (w->dialogCode() & DLG_LABEL) {
        if (HWND target = labelTarget(dialog, child))
            focusControl(target, true);
        return true;
    }
    bool shared = owners.size() > 1;
    // A push button is pressed with the focus left where it was; other buttons, such as check
    // boxes, take the focus first. With a shared letter both kinds fall through to the plain focus
    // change below.
    if (isButton(*w) && !shared) {
        if (!isPushButton(*w))
            SetFocus(child);
        pressButton(child);
        return true;
    }
    focusControl(child, true);
    return true;
}

// Moves round within the control's WS_GROUP group, passing over members that are hidden, disabled
// or refuse the focus. Nothing happens when fewer than two are left.
void arrowInGroup(HWND dialog, HWND focus, bool forward)
{
    std::vector<HWND> group = GroupOf(focus);
    std::vector<HWND> usable;
    for (HWND h : group) {
        Window *w = Find(h);
        if (w && canFocus(*w))
            usable.push_back(h);
    }
    auto it = std::find(usable.begin(), usable.end(), focus);
    if (usable.size() < 2 || it == usable.end())
        return;
    size_t i = static_cast<size_t>(it - usable.begin());
    HWND next = usable[forward ? (i + 1) % usable.size() : (i + usable.size() - 1) % usable.size()];
    focusControl(next, true);
    Window *w = Find(next);
    // An automatic radio button is also pressed, so the choice follows the arrow; other buttons in
    // a group just get the focus.
    if (w && (w->dialogCode() & DLG_AUTORADIO))
        pressButton(next);
    (void)dialog;
}

// The control whose popup (a combo box's dropped list) is open, or 0.
HWND openPopup(HWND dialog)
{
    for (HWND child : Children(dialog)) {
        Window *w = Find(child);
        if (w && w->kind->popupOpen(*w))
            return child;
    }
    return 0;
}

// The order of the tests is the priority of the keys: closing the dialog, then an open popup, then
// Alt mnemonics, then the dialog's own keys, and what remains goes to the focused control.
void handleKey(HWND dialog, WORD key, WORD modifiers)
{
    HWND focus = GetFocus();
    Window *f = Find(focus);
    // A focus outside this dialog counts as no focus, so its keys are not sent to another dialog's
    // control.
    if (f && f->parent != dialog)
        f = nullptr, focus = 0;
    bool alt = (modifiers & KEYMOD_ALT) != 0;
    bool ctrl = (modifiers & KEYMOD_CTRL) != 0;
    if ((alt && key == VK_F4) || (ctrl && (key == 'W' || key == 'w'))) {
        systemClose(dialog);
        return;
    }
    if (HWND dropped = openPopup(dialog)) {
        // Tab closes the popup and then still moves the focus below. Other keys go to the popup's
        // control if it has the focus, so Enter and Esc act on the dropped list and not on the
        // dialog.
        if (key == VK_TAB) {
            Find(dropped)->kind->closePopup(dropped);
        } else if (dropped == focus) {
            SendMessage(focus, WM_KEYDOWN, key, modifiers);
            return;
        }
    }
    // Alt with Up or Down passes through to the focused control; every other Alt key ends here,
    // whether or not it matched a mnemonic.
    if (alt && key != VK_DOWN && key != VK_UP) {
        // Letter keys' codes are upper case letters and digits; the function keys'
        // (0x70 up) are no mnemonics.
        if (key < VK_F1 && std::isalnum(static_cast<unsigned char>(key)))
            mnemonic(dialog, static_cast<char>(key));
        return;
    }
    switch (key) {
    case VK_TAB:
        moveTab(dialog, (modifiers & KEYMOD_SHIFT) != 0);
        return;
    case VK_RETURN:
        pressEnter(dialog);
        return;
    case VK_ESCAPE:
        pressEscape(dialog);
        return;
    case VK_SPACE:
        // A text control must get Space as a character to insert it, while buttons and lists act
        // on the key. Other controls ignore it.
        if (f && takesText(*f))
            SendMessage(focus, WM_CHAR, ' ', 0);
        else if (f && (isButton(*f) || f->kind->list(*f)))
            SendMessage(focus, WM_KEYDOWN, VK_SPACE, 0);  // presses a button, takes a list's line
        return;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        if (!f)
            return;
        // Arrows on a button move within its group and are not passed to the button; lists and
        // text fields get them as keys.
        if (isButton(*f)) {
            arrowInGroup(dialog, focus, key == VK_DOWN || key == VK_RIGHT);
            return;
        }
        SendMessage(focus, WM_KEYDOWN, key, modifiers);
        return;
    default:
        if (f)
            SendMessage(focus, WM_KEYDOWN, key, modifiers);
        return;
    }
}

// Turns bytes that stand for keys into key codes, so that typed characters and key events share
// the rules of handleKey. What is left is Alt or Ctrl with a character, text for the focused
// control, or a bare mnemonic.
void handleChar(HWND dialog, char c, WORD modifiers)
{
    switch (c) {
    case '\t': handleKey(dialog, VK_TAB, modifiers); return;
    case '\r':
    case '\n': handleKey(dialog, VK_RETURN, modifiers); return;
    case 27: handleKey(dialog, VK_ESCAPE, modifiers); return;
    // Both the backspace and the delete byte count as Backspace.
    case 8:
    case 127: handleKey(dialog, VK_BACK, modifiers); return;
    case ' ':
        if (!(modifiers & KEYMOD_ALT)) {
            handleKey(dialog, VK_SPACE, modifiers);
            return;
        }
        break;
    default: break;
    }
    if (modifiers & KEYMOD_ALT) {
        mnemonic(dialog, c);
        return;
    }
    if (modifiers & KEYMOD_CTRL) {
        // Letter key codes are the upper case letters, so Ctrl with 'w' becomes 'W' and closes the
        // dialog.
        handleKey(dialog, static_cast<WORD>(std::toupper(static_cast<unsigned char>(c))), modifiers);
        return;
    }
    HWND focus = GetFocus();
    Window *f = Find(focus);
    // A control that wants characters gets the byte before mnemonics are tried; with any other
    // focus a letter works as a mnemonic without Alt.
    if (f && f->parent == dialog && (f->dialogCode() & DLG_CHARS)) {
        // The unsigned cast keeps bytes from 0x80 up positive: 0xC3 arrives as 195 instead of a
        // sign-extended value.
        SendMessage(focus, WM_CHAR, static_cast<unsigned char>(c), 0);
        return;
    }
    mnemonic(dialog, c);
}

void handleClick(HWND dialog, int column, int row, bool doubleClick)
{
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    Window *d = Find(dialog);
    if (!d)
        return;
    if (HWND popup = openPopup(dialog)) {
        Window *p = Find(popup);
        // An open popup is asked first because it lies over the other controls. When it does not
        // take the click, the click goes on to whatever is below.
        if (p->kind->clickPopup(popup, *p, column, row, doubleClick, columns, rows))
            return;
    }
    if ((d->style & WS_SYSMENU) && CloseMarkRect(*d, columns, rows).contains(column, row)) {
        systemClose(dialog);
        return;
    }
    if (!DialogClientRect(*d, columns, rows).contains(column, row))
        return;
    // Earlier controls lie above later ones; group boxes and static texts are background.
    HWND hit = 0;
    for (HWND child : Children(dialog)) {
        Window *w = Find(child);
        if (w && canFocus(*w) && ControlRect(*w, columns, rows).contains(column, row)) {
            hit = child;
            break;
        }
    }
    if (!hit) {
        // Text that runs on past its control's rectangle (check boxes, radio buttons).
        for (HWND child : Children(dialog)) {
            Window *w = Find(child);
            // A second pass, so that overhanging text gets a click only where no focusable
            // control's own rectangle contains the cell.
            if (w && canFocus(*w) && w->kind->runOnRect(*w, ControlRect(*w, columns, rows)).contains(column, row)) {
                hit = child;
                break;
            }
        }
    }
    if (!hit)
        return;
    Window *w = Find(hit);
    CellRect r = ControlRect(*w, columns, rows);
    SetFocus(hit);
    w->kind->click(hit, *w, r, column, row, doubleClick, columns, rows);
}

// The mouse wheel over a list (a dropped combo box list first) scrolls its lines.
void handleWheel(HWND dialog, int column, int row, int lines)
{
    // The open popup's control is put first and so wins over a list underneath it. It occurs again
    // among the children, which does no harm because the search ends at the first hit.
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    std::vector<HWND> candidates;
    if (HWND popup = openPopup(dialog))
        candidates.push_back(popup);
    for (HWND child : Children(dialog))
        candidates.push_back(child);
    for (HWND child : candidates) {
        Window *w = Find(child);
        if (!w || !w->visible || !w->kind->list(*w))
            continue;
        if (w->kind->listLines(*w, columns, rows).contains(column, row) ||
            ControlRect(*w, columns, rows).contains(column, row)) {
            SendMessage(child, WMI_SCROLL, static_cast<WPARAM>(lines), 0);
            return;
        }
    }
}

// The cell a headless click on a control (or one of its lines) lands on.
bool controlCell(HWND dialog, int16_t id, int line, int &column, int &row)
{
    HWND control = GetDlgItem(dialog, id);
    Window *w = Find(control);
    if (!w || !IsWindowVisible(control))
        return false;
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    // A negative line means the control as a whole: its kind picks the column and the top row is
    // used. Otherwise the kind finds the cell of the line and may refuse.
    if (line < 0) {
        CellRect r = ControlRect(*w, columns, rows);
        column = w->kind->clickColumn(*w, r);
        row = r.top;
        return true;
    }
    return w->kind->lineCell(control, *w, line, columns, rows, column, row);
}

}  // namespace

// One shared object for all dialogs: IsDialog compares its address, so there must not be a second
// instance.
const WindowKind &DialogKind()
{
    static const DialogWindowKind kind;
    return kind;
}

bool IsDialog(const Window &w) { return w.kind == &DialogKind(); }

int16_t DialogDefaultId(const Window &dialog)
{
    DialogState *d = dialogOf(&dialog);
    return d ? d->defaultId : 0;
}

LPARAM DialogInitParam(HWND dialog)
{
    DialogState *d = dialogOf(dialog);
    return d ? d->initParam : 0;
}

std::vector<HWND> GroupOf(HWND control)
{
    Window *w = Find(control);
    std::vector<HWND> out;
    if (!w || !w->parent)
        return out;
    std::vector<HWND> all = Children(w->parent);
    auto it = std::find(all.begin(), all.end(), control);
    if (it == all.end())
        return out;
    size_t at = static_cast<size_t>(it - all.begin());
    size_t start = at;
    // Walks back to the nearest WS_GROUP at or before the control, or to the first child, then
    // forward up to the next WS_GROUP. With WS_GROUP on children 1 and 4, control 3 gives the
    // group 1, 2, 3.
    while (start > 0 && !(Find(all[start])->style & WS_GROUP))
        --start;
    size_t end = start + 1;
    while (end < all.size() && !(Find(all[end])->style & WS_GROUP))
        ++end;
    out.assign(all.begin() + static_cast<ptrdiff_t>(start), all.begin() + static_cast<ptrdiff_t>(end));
    return out;
}

int ModalDepth() { return static_cast<int>(modalStack().size()); }

// True also guarantees that a handler is set, which cancelDialog relies on when it calls it
// unchecked.
bool HostTakesCancel(HWND dialog)
{
    if (!hostCancel())
        return false;
    // The layer's own dialogs (message boxes, the file dialog, the help viewer) have
    // no instance; the outermost of the others is the one the host opened.
    for (HWND open : modalStack()) {
        const Window *w = Find(open);
        if (w && w->instance != 0)
            return open == dialog;
    }
    return false;
}

// Gives back the previous handler, so a caller can put it back afterwards.
CANCELPROC SetOutermostCancel(CANCELPROC handler) { return std::exchange(hostCancel(), handler); }

// Searches from the innermost dialog outwards, passing over those destroyed while their RunModal
// has yet to return.
HWND ActiveModalDialog()
{
    auto &stack = modalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (Find(*it))
            return *it;
    return 0;
}

bool AbortAllModal() { return abortAll; }
void ClearAbortAllModal() { abortAll = false; }
void SetAbortAllModal() { abortAll = true; }

void HandleInput(HWND dialog, const InputEvent &event)
{
    switch (event.kind) {
    case EventKind::Key:
        handleKey(dialog, event.key, event.modifiers);
        return;
    case EventKind::Char:
        // A character event carries its byte in the key field.
        handleChar(dialog, static_cast<char>(event.key), event.modifiers);
        return;
    case EventKind::Click:
    case EventKind::DoubleClick:
        handleClick(dialog, event.column, event.row, event.kind == EventKind::DoubleClick);
        return;
    case EventKind::ClickControl:
    case EventKind::DoubleClickControl:
    case EventKind::ClickLine:
    case EventKind::DoubleClickLine: {
        bool onLine = event.kind == EventKind::ClickLine || event.kind == EventKind::DoubleClickLine;
        bool twice = event.kind == EventKind::DoubleClickControl || event.kind == EventKind::DoubleClickLine;
        int column = 0, row = 0;
        // A scripted click is turned into a cell and goes through handleClick, so it meets the
        // same popup and overlap rules as a real one. -1 asks for the control itself, not a line.
        if (controlCell(dialog, event.controlId, onLine ? event.line : -1, column, row))
            handleClick(dialog, column, row, twice);
        return;
    }
    case EventKind::Wheel:
        handleWheel(dialog, event.column, event.row, event.line);
        return;
    case EventKind::CloseBox:
        systemClose(dialog);
        return;
    case EventKind::Call:
        if (event.call)
            event.call(dialog);
        return;
    case EventKind::Resize:
    case EventKind::WhileWaiting:
        return;
    }
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(dialog);
    if (!w)
        return 0;
    DialogState *d = dialogOf(w);
    switch (message) {
    case WM_CLOSE:
        closeDialog(dialog);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(dialog, WM_CLOSE, 0, 0);
        return 0;
    case DM_GETDEFID:
        if (d && d->defaultId != 0)
            return MAKELPARAM(static_cast<WORD>(d->defaultId), DC_HASDEFID);
        return 0;
    case DM_SETDEFID: {
        if (!d)
            return FALSE;
        // The old default push button becomes a plain one, the new one (a push button) the default.
        if (HWND old = GetDlgItem(dialog, d->defaultId); old && (Find(old)->dialogCode() & DLG_DEFPUSHBUTTON))
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, 0);
        d->defaultId = static_cast<int16_t>(wParam);
        if (HWND now = GetDlgItem(dialog, d->defaultId);
            now && (Find(now)->dialogCode() & (DLG_PUSHBUTTON | DLG_DEFPUSHBUTTON)) == DLG_PUSHBUTTON)
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, 0);
        return TRUE;
    }
    case WM_CTLCOLOR:
        return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_NCCREATE:
        return DefWindowProc(dialog, message, wParam, lParam);
    default:
        return 0;
    }
}

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState *d = dialogOf(hwnd);
    if (d && d->procedure) {
        DLGPROC procedure = d->procedure;
        LRESULT r = procedure(hwnd, message, wParam, lParam);
        // For these two messages 0 is an answer in itself, so it is returned as it is. For the
        // rest, 0 means not handled and leads to the defaults.
        if (message == WM_CTLCOLOR || message == WM_INITDIALOG)
            return r;
        if (r)
            return r;
    }
    return DefDlgProc(hwnd, message, wParam, lParam);
}

// Builds the dialog hidden and sends no WM_INITDIALOG; RunDialogTemplate does that. Either the
// dialog is complete or the result is 0.
HWND CreateDialogFromTemplate(const DialogTemplate &t, HINSTANCE instance, HWND owner, DLGPROC procedure,
                              LPARAM initParam)
{
    // The template's WS_VISIBLE is taken out so that nothing shows before WM_INITDIALOG is done,
    // and WS_CHILD so that the dialog is a window of its own with an owner.
    HWND dialog = CreateWindow("#32770", t.caption ? t.caption : "", t.style & ~WS_VISIBLE & ~WS_CHILD, t.x, t.y,
                               t.cx, t.cy, owner, 0, instance, nullptr);
    if (!dialog)
        return 0;
    for (size_t i = 0; i < t.itemCount; ++i) {
        const DialogItemTemplate &item = t.items[i];
        HWND control = CreateWindow(item.className, item.text ? item.text : "", item.style | WS_CHILD, item.x, item.y,
                                    item.cx, item.cy, dialog, static_cast<HMENU>(item.id), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return 0;
        }
        Window *c = Find(control);
        DialogState *d = dialogOf(dialog);
        // The first default push button in template order wins; later ones do not replace it.
        if ((c->dialogCode() & DLG_DEFPUSHBUTTON) && d->defaultId == 0)
            d->defaultId = c->id;
    }
    DialogState *d = dialogOf(dialog);
    // Set last, so the procedure sees no message from the making of the controls.
    d->procedure = procedure;
    d->initParam = initParam;
    return dialog;
}

// Runs the dialog until it is ended, destroyed or aborted, then takes it off the stack and
// destroys it. Each round first empties the message queue, then tries autoAnswer, and only then
// waits for input. Gives -1 unless EndDialog set a result.
int16_t RunModal(HWND dialog, HWND owner, const std::function<bool(HWND)> &autoAnswer)
{
    modalStack().push_back(dialog);
    ModalDepthChanged(ModalDepth());
    HWND previousFocus = GetFocus();
    bool disabledOwner = false;
    // Remembers whether this call did the disabling: an owner that was already disabled, for
    // instance by another modal dialog, must stay so afterwards.
    if (owner && Find(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    ShowWindow(dialog, SW_SHOW);
    for (;;) {
        if (!Find(dialog) || ended(dialog) || AbortAllModal())
            break;
        MSG m{};
        bool dispatched = false;
        // Looks before removing, so that a WM_QUIT ends the dispatching but stays in the queue.
        while (PeekMessage(&m, 0, 0, 0, PM_NOREMOVE) && m.message != WM_QUIT) {
            PeekMessage(&m, 0, 0, 0, PM_REMOVE);
            DispatchMessage(&m);
            dispatched = true;
            // A dispatched message may have ended or destroyed the dialog; the remaining messages
            // then stay queued.
            if (!Find(dialog) || ended(dialog))
                break;
        }
        // Goes back to the checks at the top, because the handlers may have ended the dialog and
        // waiting for input now would hold it open.
        if (dispatched)
            continue;
        if (autoAnswer && autoAnswer(dialog))
            continue;
        InputEvent event;
        // No more input will come, so the flag makes the enclosing dialogs give up as well instead
        // of waiting in turn.
        if (!WaitForInput(event)) {
            SetAbortAllModal();
            break;
        }
        if (Find(dialog) && GetFocus() == 0) {
            // If no window has the focus, it goes back to the control the dialog remembers, so the
            // event reaches one that can still use it.
            if (Window *dd = Find(dialog);
                dd->focus && IsWindow(dd->focus) && IsWindowEnabled(dd->focus) && IsWindowVisible(dd->focus))
                SetFocus(dd->focus);
        }
        HandleInput(dialog, event);
    }
    Window *d = Find(dialog);
    // Read before DestroyWindow, as the result is part of the window's state.
    int16_t result = ended(dialog) ? dialogOf(dialog)->result : -1;
    if (disabledOwner && Find(owner))
        EnableWindow(owner, TRUE);
    if (d) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    }
    auto &stack = modalStack();
    // Removes the dialog by handle rather than taking the top entry, so the others keep their
    // places.
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
    // Clearing the flag while outer dialogs are still running would let them go on waiting.
    if (stack.empty())
        ClearAbortAllModal();
    // The earlier focus is restored if its window still exists; failing that, the innermost
    // remaining dialog gets back the control it remembers.
    if (previousFocus && IsWindow(previousFocus))
        SetFocus(previousFocus);
    else if (HWND active = ActiveModalDialog()) {
        if (Window *a = Find(active); a->focus && IsWindow(a->focus))
            SetFocus(a->focus);
    }
    ModalDepthChanged(ModalDepth());
    return result;
}

// Creates, initialises and runs a dialog. -1 stands for a failed creation, a dialog destroyed
// during WM_INITDIALOG, or a run that ended without EndDialog.
int16_t RunDialogTemplate(const DialogTemplate &t, HINSTANCE instance, HWND owner, DLGPROC procedure, LPARAM initParam,
                          const std::function<bool(HWND)> &autoAnswer)
{
    HWND dialog = CreateDialogFromTemplate(t, instance, owner, procedure, initParam);
    if (!dialog)
        return -1;
    HWND first = firstTabStop(dialog);
    LRESULT r = SendMessage(dialog, WM_INITDIALOG, first, initParam);
    if (!Find(dialog))
        return -1;
    if (ended(dialog)) {
        // Ended during initialisation: never shown.
        int16_t result = dialogOf(dialog)->result;
        DestroyWindow(dialog);
        return result;
    }
    // Nonzero from WM_INITDIALOG asks for the default focus; with 0 the procedure has placed the
    // focus itself and it is left alone.
    if (r && first && Find(first))
        focusControl(first, true);
    return RunModal(dialog, owner, autoAnswer);
}

// The items hold the returned pointers, so the strings in texts must stay in place while more are
// added.
const char *BuiltTemplate::keep(const std::string &text)
{
    texts.push_back(text);
    return texts.back().c_str();
}

void BuiltTemplate::add(const char *className, DWORD style, int16_t id, const std::string &text, int x, int y, int cx,
                        int cy)
{
    DialogItemTemplate item{};
    // Only the pointer is kept here, unlike the text, so the class name must outlive the template.
    item.className = className;
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.id = id;
    item.text = keep(text);
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.cx = static_cast<int16_t>(cx);
    item.cy = static_cast<int16_t>(cy);
    items.push_back(item);
}

// Call it after the last add: the dialog points straight into items, and adding more could move
// them. The result refers to this object and is valid no longer than it.
const DialogTemplate &BuiltTemplate::finish(const std::string &caption, DWORD style, int cx, int cy)
{
    dialog.name = nullptr;
    dialog.number = 0;
    dialog.style = style;
    dialog.caption = keep(caption);
    dialog.cx = static_cast<int16_t>(cx);
    dialog.cy = static_cast<int16_t>(cy);
    dialog.items = items.data();
    dialog.itemCount = items.size();
    return dialog;
}

int16_t DialogBox(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC procedure)
{
    return DialogBoxParam(instance, templateName, owner, procedure, 0);
}

int16_t DialogBox(HINSTANCE instance, WORD templateNumber, HWND owner, DLGPROC procedure)
{
    return DialogBoxParam(instance, MAKEINTRESOURCE(templateNumber), owner, procedure, 0);
}

// Gives -1 for an unknown template or a missing procedure, the same value as for a dialog that
// could not be made.
int16_t DialogBoxParam(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC procedure, LPARAM initParam)
{
    const DialogTemplate *t = FindDialogTemplate(instance, templateName);
    if (!t || !procedure)
        return -1;
    return RunDialogTemplate(*t, instance, owner, procedure, initParam);
}

// Only marks the dialog as ended, so the procedure can go on using it until it returns; RunModal
// does the destroying. Called during WM_INITDIALOG, it keeps the dialog from being shown. A second
// call replaces the result.
BOOL EndDialog(HWND dialog, int16_t result)
{
    DialogState *d = dialogOf(dialog);
    if (!d)
        return FALSE;
    d->ended = true;
    d->result = result;
    return TRUE;
}

}  // namespace win
