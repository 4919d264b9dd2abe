// Static text: left, centred or right aligned, & marking a mnemonic unless
// SS_NOPREFIX. One row of text may run on past its rectangle (a terminal's cells
// are wider than the proportional font the templates were laid out for); a taller
// one is word-wrapped. It never takes the focus; its mnemonic leads to the control
// it labels.
#include "platform/windows/controls.h"

#include <algorithm>

namespace win {

namespace {

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool hasPrefix(const Window &w) { return (w.style & SS_NOPREFIX) == 0; }

class StaticWindowKind final : public WindowKind {
  public:
    const char *className() const override { return "STATIC"; }
    WNDPROC procedure() const override { return StaticProc; }

    unsigned dialogCode(const Window &w) const override
    {
        unsigned code = DLG_NOFOCUS | DLG_LABEL;
        if (!hasPrefix(w))
            code |= DLG_NOMNEMONIC;
        return code;
    }

    bool singleRow(const Window &w) const override { return w.cy < 16; }

    int textRight(const Window &w) const override
    {
        if (!singleRow(w))
            return 0;
        int length = TextColumns(hasPrefix(w) ? WithoutPrefix(w.text) : w.text);
        CellRect r = RelativeRect(w);
        int start = (w.style & 0x0F) == SS_CENTER ? std::max(r.left + (r.right - r.left - length) / 2, 0) : r.left;
        return start + length + 1;
    }

    PaintLayer paintLayer(const Window &) const override { return PaintLayer::RunningText; }

    void paint(Painter &p, const PaintArgs &a, Window &w) const override
    {
        const CellRect &r = a.rect;
        uint8_t textBg = ControlColours(a.dialog, w.handle, CTLCOLOR_STATIC, GetSysColor(COLOR_BTNFACE)).text;
        uint8_t fg = w.enabled ? NormalText : DimText;
        DWORD align = w.style & 0x0F;
        bool prefix = hasPrefix(w);
        std::string shown = prefix ? WithoutPrefix(w.text) : w.text;
        int width = r.right - r.left;
        int start = r.left;
        int columns = TextColumns(shown);
        if (align == SS_CENTER)
            start = std::max(r.left + (width - columns) / 2, 0);
        else if (align == SS_RIGHT && columns < width)
            start = r.right - columns;
        if (singleRow(w)) {
            // Text longer than its rectangle runs on to the right.
            p.label(start, r.top, w.text, p.clip.right - start, fg, textBg, prefix);
            return;
        }
        // Several rows: word-wrapped within the rectangle.
        std::string rest = shown;
        for (int row = r.top; row < r.bottom && !rest.empty(); ++row) {
            size_t take = BytesWithinColumns(rest, width);
            if (take < rest.size()) {
                size_t space = rest.rfind(' ', take);
                if (space != std::string::npos && space > 0)
                    take = space;
            }
            p.text(r.left, row, rest.substr(0, take), width, fg, textBg);
            rest.erase(0, take);
            while (!rest.empty() && rest[0] == ' ')
                rest.erase(0, 1);
        }
    }
};

}  // namespace

const WindowKind &StaticKind()
{
    static const StaticWindowKind kind;
    return kind;
}

}  // namespace win
