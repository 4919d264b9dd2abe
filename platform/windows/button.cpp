// Buttons: push and default push buttons, check boxes (plain, auto, three-state),
// radio buttons (plain, auto) and group boxes, all of class BUTTON with the type
// in the low bits of the style. A click (the mouse, Space, BM_CLICK, a mnemonic)
// toggles an auto check box, checks an auto radio button and unchecks the others
// of its group, and notifies the parent with BN_CLICKED; a group box takes none.
#include "platform/windows/controls.h"

#include <algorithm>

namespace win {

namespace {

// The button type is not kept here but in the window's style, so BM_SETSTYLE can turn one type
// into another while check and pushed keep their values.
struct ButtonState : ControlState {
    // 0 is unchecked, 1 checked and 2 the third state, drawn as '?'.
    WORD check = 0;
    // Set through BM_SETSTATE; a click leaves it alone.
    bool pushed = false;
};

// The cast is unchecked: w must be a window whose state came from ButtonWindowKind::newState.
// Where the kind is uncertain, compare it first, as clickButton does for group members.
ButtonState &buttonOf(Window &w) { return static_cast<ButtonState &>(*w.state); }
const ButtonState &buttonOf(const Window &w) { return static_cast<const ButtonState &>(*w.state); }

// The four low bits hold one number, not flags, so types are compared for equality.
DWORD buttonType(const Window &w) { return w.style & 0x0F; }
bool isPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// The check changes before Notify, so a parent that answers BN_CLICKED with BM_GETCHECK reads the
// new value. A missing or disabled window changes nothing and notifies nobody.
void clickButton(HWND hwnd)
{
    Window *w = Find(hwnd);
    if (!w || !w->enabled)
        return;
    ButtonState &button = buttonOf(*w);
    switch (buttonType(*w)) {
    case BS_AUTOCHECKBOX:
        button.check = button.check ? 0 : 1;
        break;
    case BS_AUTO3STATE:
        // Cycles 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0.
        button.check = static_cast<WORD>((button.check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        for (HWND other : GroupOf(hwnd)) {
            Window *o = Find(other);
            // A group may hold other kinds of control, so the kind test has to come before
            // buttonType and buttonOf.
            if (o && other != hwnd && o->kind == &ButtonKind() && buttonType(*o) == BS_AUTORADIOBUTTON)
                buttonOf(*o).check = 0;
        }
        button.check = 1;
        break;
    case BS_GROUPBOX:
        return;
    // Push buttons and the non-auto types keep their check as it is; the parent decides what the
    // click means.
    default:
        break;
    }
    Notify(hwnd, BN_CLICKED);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *w = Find(hwnd);
    ButtonState &button = buttonOf(*w);
    switch (message) {
    case BM_GETCHECK:
        return button.check;
    case BM_SETCHECK:
        // A value above 2 is stored as 1, so 5 checks the button. Unlike a click, this neither
        // notifies the parent nor unchecks the rest of a radio group.
        if (!isPush(buttonType(*w)) && buttonType(*w) != BS_GROUPBOX)
            button.check = static_cast<WORD>(wParam > 2 ? 1 : wParam);
        return 0;
    case BM_GETSTATE:
        // The check fills the two lowest bits: a checked, pushed button without focus gives 1 | 4
        // = 5.
        return button.check | (button.pushed ? 0x0004 : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        button.pushed = wParam != 0;
        return 0;
    case BM_SETSTYLE:
        w->style = (w->style & ~0x0Fu) | (static_cast<DWORD>(wParam) & 0x0F);
        return 0;
    case BM_CLICK:
    case WM_LBUTTONDOWN:
        clickButton(hwnd);
        return 0;
    case WM_LBUTTONDBLCLK:
        // A second click of a double click counts as a click again.
        clickButton(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            clickButton(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The title overwrites the top edge, so the frame is drawn first. With r from column 0 to 20 the
// title starts at 2 and gets at most 16 columns, which leaves column 18 for the closing blank and
// 19 for the corner.
void paintGroupBox(Painter &p, const Window &w, const CellRect &r, uint8_t fg, uint8_t textBg)
{
    p.frame(r, fg, textBg);
    if (!w.text.empty()) {
        p.put(r.left + 1, r.top, ' ', fg, textBg);
        int drawn = p.label(r.left + 2, r.top, w.text, r.right - r.left - 4, fg, textBg);
        p.put(r.left + 2 + drawn, r.top, ' ', fg, textBg);
    }
}

void paintPushButton(Painter &p, const PaintArgs &a, const Window &w, uint8_t fg, uint8_t textBg)
{
    const CellRect &r = a.rect;
    int16_t defaultId = DialogDefaultId(a.dialog);
    // A default id set in the dialog overrides the style; the style decides when that id is 0.
    bool isDefault = defaultId != 0 ? w.id == defaultId : buttonType(w) == BS_DEFPUSHBUTTON;
    uint8_t bfg = a.focused ? HighlightText : fg, bbg = a.focused ? HighlightBack : textBg;
    // Pushed colours replace the focus colours as well.
    if (buttonOf(w).pushed)
        bfg = palette::White, bbg = palette::Black;
    int width = r.right - r.left;
    std::string shown = WithoutPrefix(w.text);
    // shown, without the mnemonic prefix, is what gets measured; label keeps the prefix for
    // drawing. Both must be trimmed alike.
    std::string label = w.text;
    // A label too long for its brackets loses its trailing dots first.
    if (TextColumns(shown) + 2 > width)
        while (!shown.empty() && shown.back() == '.' && !label.empty() && label.back() == '.') {
            // Width is not measured again between dots, so all of them go: "Browse..." needs 9 + 2
            // columns, and in a width of 10 becomes "Browse", which needs 8.
            shown.pop_back();
            label.pop_back();
        }
    p.fill(CellRect{r.left, r.top, r.right, r.top + 1}, bfg, bbg);
    int len = TextColumns(shown);
    // A label still too long gives up the brackets and uses the full width.
    bool brackets = len + 2 <= width;
    if (brackets) {
        p.put(r.left, r.top, isDefault ? '<' : '[', bfg, bbg);
        p.put(r.right - 1, r.top, isDefault ? '>' : ']', bfg, bbg);
    }
    int inner = brackets ? width - 2 : width;
    // Centres the label: "OK" in a width of 12 has inner 10 and starts at r.left + 1 + 4. The max
    // keeps an overlong label from starting left of the button.
    int start = (brackets ? r.left + 1 : r.left) + std::max((inner - len) / 2, 0);
    p.label(start, r.top, label, inner, bfg, bbg);
}

// Check boxes and radio buttons: a mark, then the text (which may run on).
void paintMarkButton(Painter &p, const PaintArgs &a, const Window &w, uint8_t fg, uint8_t textBg)
{
    const CellRect &r = a.rect;
    DWORD type = buttonType(w);
    WORD check = buttonOf(w).check;
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    char mark = check == 1 ? (radio ? '*' : 'X') : check == 2 ? '?' : ' ';
    uint8_t mfg = a.focused ? HighlightText : fg, mbg = a.focused ? HighlightBack : textBg;
    p.put(r.left, r.top, radio ? '(' : '[', mfg, mbg);
    p.put(r.left + 1, r.top, mark, mfg, mbg);
    p.put(r.left + 2, r.top, radio ? ')' : ']', mfg, mbg);
    p.put(r.left + 3, r.top, ' ', fg, textBg);
    // The limit is the clip edge, not r.right, which lets the text run on.
    p.label(r.left + 4, r.top, w.text, p.clip.right - r.left - 4, fg, textBg);
}

class ButtonWindowKind final : public WindowKind {
  public:
    const char *className() const override { return "BUTTON"; }
    WNDPROC procedure() const override { return ButtonProc; }
    std::unique_ptr<ControlState> newState() const override { return std::make_unique<ButtonState>(); }

    unsigned dialogCode(const Window &w) const override
    {
        switch (buttonType(w)) {
        case BS_GROUPBOX: return DLG_BUTTON | DLG_NOFOCUS | DLG_LABEL;
        case BS_PUSHBUTTON: return DLG_BUTTON | DLG_PUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLG_BUTTON | DLG_PUSHBUTTON | DLG_DEFPUSHBUTTON;
        case BS_AUTORADIOBUTTON: return DLG_BUTTON | DLG_AUTORADIO;
        default: return DLG_BUTTON;
        }
    }

    bool singleRow(const Window &w) const override { return buttonType(w) != BS_GROUPBOX; }

    PaintLayer paintLayer(const Window &w) const override
    {
        DWORD type = buttonType(w);
        if (type == BS_GROUPBOX)
            return PaintLayer::Background;
        return isPush(type) ? PaintLayer::Front : PaintLayer::RunningText;
    }

    void paint(Painter &p, const PaintArgs &a, Window &w) const override
    {
        // This call may run the dialog procedure, so it comes before the state, style or text of w
        // is read.
        uint8_t textBg = ControlColours(a.dialog, w.handle, CTLCOLOR_BTN, GetSysColor(COLOR_BTNFACE)).text;
        if (w.kind != this)
            return;  // destroyed by the dialog procedure meanwhile
        uint8_t fg = w.enabled ? NormalText : DimText;
        DWORD type = buttonType(w);
        if (type == BS_GROUPBOX)
            paintGroupBox(p, w, a.rect, fg, textBg);
        else if (isPush(type))
            paintPushButton(p, a, w, fg, textBg);
        else
            paintMarkButton(p, a, w, fg, textBg);
    }

    void click(HWND hwnd, Window &, const CellRect &r, int column, int row, bool, int, int) const override
    {
        // Turns screen cells into positions relative to the button: column 12 with r.left 10 is
        // sent as 2.
        SendMessage(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(column - r.left), static_cast<WORD>(row - r.top)));
    }

    // A check box's or radio button's text may run on past its rectangle.
    CellRect runOnRect(const Window &w, const CellRect &r) const override
    {
        if (isPush(buttonType(w)))
            return CellRect{};
        // Three cells of mark and one blank precede the text: a text of 4 columns at r.left 10
        // ends at 18.
        return CellRect{r.left, r.top, r.left + 4 + TextColumns(w.text), r.top + 1};
    }

    int clickColumn(const Window &w, const CellRect &r) const override
    {
        // For a check box or radio button this is the cell of the mark, between its brackets.
        return isPush(buttonType(w)) ? WindowKind::clickColumn(w, r) : r.left + 1;
    }
};

}  // namespace

const WindowKind &ButtonKind()
{
    // The single instance's address identifies the kind; clickButton and paint compare against it.
    static const ButtonWindowKind kind;
    return kind;
}

}  // namespace win
