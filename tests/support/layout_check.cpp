/*
 * Examines a live dialog and reports layout faults, each as a rule, a control id and a text with
 * the figures. CheckLayout takes one snapshot of the dialog's direct children in tab order and
 * hands it to the single checks, which append to a shared list of findings; text extents, list
 * contents and focus are still asked of the live windows. MeasurePictures and
 * ComparePictureScaling work apart from that: pictures are measured at 96 DPI and again at
 * another, then compared. The focus check moves the keyboard focus, so CheckLayout has to run on
 * the dialog's own thread.
 */
#include "tests/support/layout_check.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <map>

#include "host/harness/dib_capture.h"

namespace qelt::test {
namespace {

// Decides which checks apply. Other gets no text, mnemonic or label check, but still takes part in
// tab order and placement.
enum class Kind { Label, Picture, PushButton, CheckBox, Radio, GroupBox, Edit, List, Slider, UpDown, Other };

// A snapshot filled by Describe; only hwnd leads back to the live window.
struct Control {
    HWND hwnd;
    int id;
    Kind kind;
    DWORD style;
    RECT rect;  // in the dialog's client coordinates
    std::wstring text;
    bool visible;
    bool enabled;
    bool custom;  // one of the driver's own window classes
};

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// The type is a number in the low style bits, not a set of flags (SS_LEFT is 0), so it is masked
// out and compared whole. Frames, etched lines and owner-drawn statics end as Other.
Kind StaticKind(DWORD style) {
    switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return Kind::Label;
    case SS_ICON:
    case SS_BITMAP:
    case SS_ENHMETAFILE:
        return Kind::Picture;
    default:
        return Kind::Other;
    }
}

// An owner-drawn button ends as Other, so neither its text nor its mnemonic is checked.
Kind ButtonKind(DWORD style) {
    switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return Kind::PushButton;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return Kind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return Kind::Radio;
    case BS_GROUPBOX:
        return Kind::GroupBox;
    default:
        return Kind::Other;
    }
}

Control Describe(HWND dialog, HWND hwnd) {
    Control c = {};
    c.hwnd = hwnd;
    c.id = GetDlgCtrlID(hwnd);
    c.style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    // The control's own style bit; IsWindowVisible would also ask the parents, and every control
    // of a dialog that is still hidden would drop out of the checks.
    c.visible = c.style & WS_VISIBLE;
    c.enabled = IsWindowEnabled(hwnd);
    GetWindowRect(hwnd, &c.rect);
    // The rectangle is mapped as two points, from screen to client coordinates, so that
    // CheckPlacement can compare it with a client area that starts at 0,0.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&c.rect), 2);
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, ARRAYSIZE(text));
    c.text = text;
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, ARRAYSIZE(cls));
    if (!_wcsicmp(cls, L"Static"))
        c.kind = StaticKind(c.style);
    else if (!_wcsicmp(cls, L"Button"))
        c.kind = ButtonKind(c.style);
    else if (!_wcsicmp(cls, L"Edit"))
        c.kind = Kind::Edit;
    else if (!_wcsicmp(cls, L"ComboBox") || !_wcsicmp(cls, L"ListBox") || !_wcsicmp(cls, WC_LISTVIEWW))
        c.kind = Kind::List;
    else if (!_wcsicmp(cls, TRACKBAR_CLASSW))
        c.kind = Kind::Slider;
    else if (!_wcsicmp(cls, UPDOWN_CLASSW))
        c.kind = Kind::UpDown;
    else if (!_wcsnicmp(cls, L"VARNEL", 6)) {
        // Counting these windows as pictures brings them into MeasurePictures; the custom mark is
        // what CheckFocus selects by.
        c.kind = Kind::Picture;
        c.custom = true;
    } else
        c.kind = Kind::Other;
    return c;
}

// GetWindow walks the children in z-order, which in a dialog is the tab order. CheckLabels and
// CheckTabOrder rely on it, so the vector must not be sorted. Windows nested inside a child are
// not visited.
std::vector<Control> Controls(HWND dialog) {
    std::vector<Control> controls;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        controls.push_back(Describe(dialog, w));
    return controls;
}

// SS_NOPREFIX is asked of labels only, since the same bit means something else in other classes
// (BS_BITMAP for a button).
bool HasPrefix(const Control& c) {
    return !(c.kind == Kind::Label && (c.style & SS_NOPREFIX));
}

// The text as shown: "&&" gives "&", a single "&" marks the mnemonic and is not drawn.
std::wstring Shown(const Control& c) {
    if (!HasPrefix(c))
        return c.text;
    std::wstring shown;
    for (size_t i = 0; i < c.text.size(); ++i) {
        // Skipping one "&" and copying what follows covers both cases: "&Copies" gives "Copies"
        // and "A && B" gives "A & B". A "&" at the very end has nothing after it and is kept.
        if (c.text[i] == L'&' && i + 1 < c.text.size())
            ++i;
        shown += c.text[i];
    }
    return shown;
}

// The mnemonic character, upper case; 0 for none.
wchar_t Mnemonic(const Control& c) {
    if (!HasPrefix(c))
        return 0;
    for (size_t i = 0; i + 1 < c.text.size(); ++i) {
        if (c.text[i] != L'&')
            continue;
        // A doubled "&" is stepped over whole. Without the extra step its second half would count
        // as a marker, and "A&&B" would give B.
        if (c.text[i + 1] == L'&') {
            ++i;
            continue;
        }
        // CharUpperW takes a single character in place of a string when the high part of the
        // pointer is zero, and returns it the same way. Upper case makes "&a" and "&A" the same
        // key.
        return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(c.text[i + 1]))));
    }
    return 0;
}

// A DC of the control with the control's own font selected.
class FontDc {
public:
    // The control's font has to be selected, or the extents would be those of the DC's default
    // font. A control that answers WM_GETFONT with null is measured in its parent's font; if that
    // is null too, the DC keeps the font it has.
    explicit FontDc(HWND control) : hwnd_(control), dc_(GetDC(control)) {
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        if (!font)
            font = reinterpret_cast<HFONT>(SendMessageW(GetParent(control), WM_GETFONT, 0, 0));
        old_ = font ? SelectObject(dc_, font) : nullptr;
        GetTextMetricsW(dc_, &metrics_);
    }
    // The old font goes back before the DC is released; the selected one belongs to the control
    // and is not deleted here.
    ~FontDc() {
        if (old_)
            SelectObject(dc_, old_);
        ReleaseDC(hwnd_, dc_);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    HDC dc() const { return dc_; }
    const TEXTMETRICW& metrics() const { return metrics_; }
    // The width on a single line. A "&" is measured like any other character, so captions go
    // through Shown first.
    int Extent(const std::wstring& text) const {
        SIZE size = {};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ old_ = nullptr;
    TEXTMETRICW metrics_ = {};
};

// The DPI as this process sees it: one that is not DPI-aware is told 96 whatever the display
// setting.
int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Px(120, L"text", 100, L"control") gives "text 120 px, control 100 px".
std::wstring Px(int a, const wchar_t* what, int b, const wchar_t* other) {
    wchar_t text[128];
    swprintf(text, ARRAYSIZE(text), L"%ls %d px, %ls %d px", what, a, other, b);
    return text;
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// Text: the extent in the control's font, plus the check glyph where there is one, fits the
// control; labels that wrap fit their height.
void CheckText(const Control& c, int dpi, std::vector<LayoutFinding>* out) {
    if (c.text.empty())
        return;
    const std::wstring shown = Shown(c);
    FontDc fdc(c.hwnd);
    const int width = Width(c.rect), height = Height(c.rect);
    switch (c.kind) {
    case Kind::Label: {
        const bool single = (c.style & SS_TYPEMASK) == SS_SIMPLE || (c.style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP;
        RECT need = {0, 0, width, 0};
        // DT_CALCRECT draws nothing: it sets the bottom to the height of the wrapped text and
        // widens the rectangle when a single word is too wide, which the test of need.right
        // catches. DT_NOPREFIX is needed because Shown has already removed the markers.
        DrawTextW(fdc.dc(), shown.c_str(), static_cast<int>(shown.size()), &need,
                  DT_CALCRECT | DT_NOPREFIX | (single ? DT_SINGLELINE : DT_WORDBREAK));
        // Whole lines that fit. With lines of 13 px, a control 20 px high holds one, so the text
        // cannot wrap and its full width must fit; at 26 px it holds two, and the wrapped height
        // counts instead. The inner lower bound prevents a division by zero.
        const int lines = std::max<int>(1, height / std::max<LONG>(1, fdc.metrics().tmHeight));
        if (lines == 1 || single) {
            const int extent = fdc.Extent(shown);
            if (extent > width)
                out->push_back({LayoutRule::ClippedText, c.id, Quoted(shown) + L": " + Px(extent, L"text", width, L"control")});
        } else if (need.bottom > height || need.right > width) {
            out->push_back({LayoutRule::ClippedText, c.id,
                            Quoted(shown) + L": " + Px(need.bottom, L"wrapped text", height, L"control height")});
        }
        return;
    }
    case Kind::PushButton: {
        // Three pixels on each side at 96 DPI. MulDiv rounds to the nearest whole number, so at
        // 144 a side takes 5 (from 4.5) and the caption needs its extent plus 10.
        const int needed = fdc.Extent(shown) + 2 * MulDiv(3, dpi, 96);
        if (needed > width)
            out->push_back({LayoutRule::ClippedText, c.id, Quoted(shown) + L": " + Px(needed, L"text", width, L"button")});
        return;
    }
    case Kind::CheckBox:
    case Kind::Radio: {
        // Room before the text: the check glyph, one pixel, and half an average character as a
        // gap. At 144 DPI with an average width of 8 that is 18 + 1 + 4 = 23 px.
        const int glyph = MulDiv(12, dpi, 96) + 1 + fdc.metrics().tmAveCharWidth / 2;
        const int needed = glyph + fdc.Extent(shown);
        if (needed > width)
            out->push_back({LayoutRule::ClippedText, c.id,
                            Quoted(shown) + L": " + Px(needed, L"text with its check", width, L"control")});
        return;
    }
    case Kind::GroupBox: {
        const int needed = fdc.Extent(shown) + MulDiv(12, dpi, 96);
        if (needed > width)
            out->push_back({LayoutRule::ClippedText, c.id, Quoted(shown) + L": " + Px(needed, L"caption", width, L"group")});
        return;
    }
    default:
        return;
    }
}

// A drop-down list: its longest entry, with the scroll bar when the list scrolls, fits the
// dropped width.
void CheckDroppedWidth(const Control& c, std::vector<LayoutFinding>* out) {
    wchar_t cls[16] = {};
    GetClassNameW(c.hwnd, cls, ARRAYSIZE(cls));
    // List boxes and list views are Kind::List as well but do not answer the CB_ messages, so only
    // combo boxes go on.
    if (_wcsicmp(cls, L"ComboBox"))
        return;
    const int count = static_cast<int>(SendMessageW(c.hwnd, CB_GETCOUNT, 0, 0));
    if (count <= 0)
        return;
    FontDc fdc(c.hwnd);
    int longest = 0;
    std::wstring longestText;
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(c.hwnd, CB_GETLBTEXTLEN, i, 0);
        if (length <= 0)
            continue;
        // One character more for the null that CB_GETLBTEXT writes. The length reported beforehand
        // may be larger than the real one, so the string is cut at the null afterwards.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(c.hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(wcslen(text.c_str()));
        const int extent = fdc.Extent(text);
        if (extent > longest)
            longest = extent, longestText = text;
    }
    RECT dropped = {};
    SendMessageW(c.hwnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const int itemHeight = std::max<int>(1, static_cast<int>(SendMessageW(c.hwnd, CB_GETITEMHEIGHT, 0, 0)));
    // Rows visible at once: a dropped height of 200 less a closed height of 21, in rows of 13,
    // gives 13. A list of 14 entries then scrolls, and the width of the scroll bar is added to
    // what the entry needs.
    const int shownItems = std::max(1, (Height(dropped) - Height(c.rect)) / itemHeight);
    const LRESULT droppedWidth = SendMessageW(c.hwnd, CB_GETDROPPEDWIDTH, 0, 0);
    const int width = std::max(Width(c.rect), droppedWidth == CB_ERR ? 0 : static_cast<int>(droppedWidth));
    const int needed = longest + 2 * GetSystemMetrics(SM_CXEDGE) + 4 + (count > shownItems ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    if (needed > width)
        out->push_back({LayoutRule::ClippedList, c.id, Quoted(longestText) + L": " + Px(needed, L"entry", width, L"dropped width")});
}

struct Holder {
    int id;
    std::wstring text;
};

// Each character with two or more holders gives one finding, filed under the second holder's id
// and naming all of them. Hidden and disabled controls are left out, so two controls that are
// shown in turn may share a key.
void CheckMnemonics(const std::vector<Control>& controls, HWND frame, std::vector<LayoutFinding>* out) {
    std::map<wchar_t, std::vector<Holder>> holders;
    auto add = [&](const Control& c) {
        if (!c.visible || !c.enabled)
            return;
        if (c.kind != Kind::Label && c.kind != Kind::PushButton && c.kind != Kind::CheckBox && c.kind != Kind::Radio &&
            c.kind != Kind::GroupBox)
            return;
        if (wchar_t m = Mnemonic(c))
            holders[m].push_back({c.id, c.text});
    };
    for (const Control& c : controls)
        add(c);
    // The frame's push buttons, such as OK and Cancel of a property sheet, answer the same
    // keyboard as the page, so they compete for its mnemonics.
    if (frame)
        for (const Control& c : Controls(frame))
            if (c.kind == Kind::PushButton)
                add(c);
    for (const auto& [key, list] : holders) {
        if (list.size() < 2)
            continue;
        std::wstring what = L"Alt+";
        what += key;
        what += L" on";
        for (const Holder& h : list)
            what += L" " + std::to_wstring(h.id) + L" " + Quoted(h.text);
        out->push_back({LayoutRule::DuplicateMnemonic, list[1].id, what});
    }
}

bool IsValueControl(const Control& c) {
    return c.kind == Kind::Edit || c.kind == Kind::Slider;
}

// An edit, list or slider has a label before it in the tab order that carries a mnemonic: the
// nearest visible static with text, passing pictures, arrows and (once) the value box or slider
// it pairs with; a radio button that chooses the list serves as well.
void CheckLabels(const std::vector<Control>& controls, std::vector<LayoutFinding>* out) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& target = controls[i];
        if (!target.visible || (target.kind != Kind::Edit && target.kind != Kind::List && target.kind != Kind::Slider))
            continue;
        const Control* label = nullptr;
        bool partnerPassed = false;
        // The test comes before the decrement, so the body sees i - 1 down to 0 and no wrapped
        // index. For the first control the body does not run, label stays null, and a finding
        // follows.
        for (size_t j = i; j-- > 0;) {
            const Control& c = controls[j];
            if (!c.visible || c.kind == Kind::UpDown || (c.kind == Kind::Picture && !(c.style & WS_TABSTOP)) ||
                (c.kind == Kind::Label && c.text.empty()))
                continue;
            // In the order label, edit, arrows, slider, the walk from the slider passes the arrows
            // and the edit and reaches the label. In label, edit, edit, edit, the third edit
            // passes the second but stops at the first, and counts as unlabelled.
            if (IsValueControl(target) && IsValueControl(c) && !partnerPassed) {
                partnerPassed = true;
                continue;
            }
            // Whatever was not passed over ends the search, even a group box or a check box, which
            // then gives a finding.
            label = &c;
            break;
        }
        const bool isLabel = label && label->kind == Kind::Label;
        const bool isChoice = label && label->kind == Kind::Radio && Mnemonic(*label);
        if (!isLabel && !isChoice)
            out->push_back({LayoutRule::MissingLabel, target.id, L"no label before it in the tab order"});
        else if (isLabel && !Mnemonic(*label))
            out->push_back({LayoutRule::MissingLabel, target.id,
                            L"its label " + std::to_wstring(label->id) + L" " + Quoted(label->text) + L" has no mnemonic"});
    }
}

// The smallest visible group box around the control's centre, or null.
const Control* GroupOf(const std::vector<Control>& controls, const Control& c) {
    const POINT centre = {(c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2};
    const Control* best = nullptr;
    for (const Control& g : controls) {
        // The control itself is recognised by its address, so c must be an element of controls and
        // not a copy. The result points into the same vector.
        if (&g == &c || g.kind != Kind::GroupBox || !g.visible || !PtInRect(&g.rect, centre))
            continue;
        if (!best || Width(g.rect) * Height(g.rect) < Width(best->rect) * Height(best->rect))
            best = &g;
    }
    return best;
}

// Reading order: rows top to bottom, left to right within a row, group by group; a group or a
// control of a column further right may start at the top again.
void CheckTabOrder(const std::vector<Control>& controls, std::vector<LayoutFinding>* out) {
    const Control* previous = nullptr;
    for (const Control& c : controls) {
        if (!c.visible || !c.enabled || !(c.style & WS_TABSTOP))
            continue;
        if (previous) {
            const RECT& a = previous->rect;
            const RECT& b = c.rect;
            // Two controls share a row when their vertical ranges overlap: 10-24 and 12-26 do, as
            // 24 > 12. Otherwise the centres are compared, as sums of top and bottom, which needs
            // no halving.
            const bool sameRow = std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
            const bool forward = sameRow ? b.left >= a.left : (b.top + b.bottom) > (a.top + a.bottom);
            const Control* groupA = GroupOf(controls, *previous);
            const Control* groupB = GroupOf(controls, c);
            const RECT boxA = groupA ? groupA->rect : a;
            const RECT boxB = groupB ? groupB->rect : b;
            // A step back up is accepted when the next box starts to the right of the previous
            // one, with 2 px of tolerance; the box is the group's if there is one, else the
            // control's. Two controls of the same group get no such allowance.
            const bool newColumn = (groupA != groupB || !groupA) && boxB.left >= boxA.right - 2;
            if (!forward && !newColumn)
                out->push_back({LayoutRule::TabOrder, c.id,
                                L"comes after " + std::to_wstring(previous->id) + L" in the tab order but before it in reading order"});
        }
        // Moves on after a finding too, so each control is compared with its direct predecessor
        // only.
        previous = &c;
    }
}

// A tab stop of the driver's own classes draws something different while it has the focus.
void CheckFocus(const std::vector<Control>& controls, std::vector<LayoutFinding>* out) {
    // The loop leaves no window with the focus, so its holder is noted here and gets it back at
    // the end.
    HWND before = GetFocus();
    for (const Control& c : controls) {
        if (!c.custom || !c.visible || !c.enabled || !(c.style & WS_TABSTOP))
            continue;
        SetFocus(c.hwnd);
        DibCapture focused = CaptureClient(c.hwnd);
        SetFocus(nullptr);  // a dialog would hand its focus straight back to the control
        DibCapture unfocused = CaptureClient(c.hwnd);
        if (!focused || !unfocused)
            continue;
        const size_t pixels = static_cast<size_t>(focused.Width()) * focused.Height();
        // One differing pixel is enough to count as a focus mark. The pixel count of the first
        // capture serves for both, so the control must keep its size when the focus changes.
        if (std::equal(focused.Bits(), focused.Bits() + pixels, unfocused.Bits()))
            out->push_back({LayoutRule::NoFocus, c.id, L"a tab stop that looks the same with and without the focus"});
    }
    if (before)
        SetFocus(before);
}

// An up-down control usually sits against or inside the edit it is paired with, so CheckPlacement
// exempts the pair from the overlap rule.
bool IsUpDownOf(const Control& arrows, const Control& buddy) {
    return arrows.kind == Kind::UpDown &&
           reinterpret_cast<HWND>(SendMessageW(arrows.hwnd, UDM_GETBUDDY, 0, 0)) == buddy.hwnd;
}

void CheckPlacement(HWND dialog, const std::vector<Control>& controls, std::vector<LayoutFinding>* out) {
    RECT client;
    GetClientRect(dialog, &client);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        if (!a.visible)
            continue;
        if (a.rect.left < 0 || a.rect.top < 0 || a.rect.right > client.right || a.rect.bottom > client.bottom) {
            wchar_t what[160];
            swprintf(what, ARRAYSIZE(what), L"control %ld,%ld-%ld,%ld px, dialog %ld x %ld px", a.rect.left, a.rect.top,
                     a.rect.right, a.rect.bottom, client.right, client.bottom);
            out->push_back({LayoutRule::OutsideDialog, a.id, what});
        }
        // Starting at i + 1 takes each pair once; the finding goes to the later control in tab
        // order.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control& b = controls[j];
            if (!b.visible || IsUpDownOf(a, b) || IsUpDownOf(b, a))
                continue;
            // A group box holds its controls; two group boxes must not cross.
            if ((a.kind == Kind::GroupBox) != (b.kind == Kind::GroupBox))
                continue;
            RECT common;
            // Controls that meet in the template may share a pixel column where dialog units round.
            if (IntersectRect(&common, &a.rect, &b.rect) && Width(common) > 1 && Height(common) > 1)
                out->push_back({LayoutRule::Overlap, b.id,
                                L"lies on " + std::to_wstring(a.id) + L" (" + std::to_wstring(Width(common)) + L" x " +
                                    std::to_wstring(Height(common)) + L" px)"});
        }
    }
}

// The limit is a nominal screen of 1024 x 768 scaled by the DPI, not the monitor in use: 1536 x
// 1152 at 144. The finding carries id 0 because it concerns the window, not a control.
void CheckScreenSize(HWND window, int dpi, std::vector<LayoutFinding>* out) {
    RECT r;
    GetWindowRect(window, &r);
    const int maxWidth = MulDiv(1024, dpi, 96), maxHeight = MulDiv(768, dpi, 96);
    if (Width(r) > maxWidth || Height(r) > maxHeight) {
        wchar_t what[128];
        swprintf(what, ARRAYSIZE(what), L"window %d x %d px, screen %d x %d px", Width(r), Height(r), maxWidth, maxHeight);
        out->push_back({LayoutRule::TooLarge, 0, what});
    }
}

}  // namespace

// Findings come grouped by check, not by control. The later checks get the whole list and skip
// hidden controls themselves, as they need neighbours, groups and order. UnscaledPicture does not
// arise here, since it takes measurements at two DPI settings.
std::vector<LayoutFinding> CheckLayout(HWND dialog, const LayoutCheckOptions& options) {
    std::vector<LayoutFinding> findings;
    const int dpi = ScreenDpi();
    const std::vector<Control> controls = Controls(dialog);
    for (const Control& c : controls) {
        if (!c.visible)
            continue;
        CheckText(c, dpi, &findings);
        if (c.kind == Kind::List)
            CheckDroppedWidth(c, &findings);
    }
    CheckMnemonics(controls, options.frame, &findings);
    CheckLabels(controls, &findings);
    CheckTabOrder(controls, &findings);
    CheckFocus(controls, &findings);
    CheckPlacement(dialog, controls, &findings);
    CheckScreenSize(options.frame ? options.frame : dialog, dpi, &findings);
    return findings;
}

const wchar_t* LayoutRuleName(LayoutRule rule) {
    switch (rule) {
    case LayoutRule::ClippedText: return L"text clipped";
    case LayoutRule::ClippedList: return L"list entry clipped";
    case LayoutRule::DuplicateMnemonic: return L"duplicate mnemonic";
    case LayoutRule::MissingLabel: return L"unlabelled";
    case LayoutRule::TabOrder: return L"tab order";
    case LayoutRule::NoFocus: return L"no focus shown";
    case LayoutRule::OutsideDialog: return L"outside the dialog";
    case LayoutRule::Overlap: return L"overlap";
    case LayoutRule::TooLarge: return L"too large";
    case LayoutRule::UnscaledPicture: return L"picture not scaled";
    }
    // Reached only by a value outside the enumeration, so DescribeFinding still has a text to
    // append.
    return L"?";
}

// The part of each visible picture control that its picture covers: what the control draws that
// differs from its background, in the direction where it reaches furthest.
std::vector<PictureMeasure> MeasurePictures(HWND dialog) {
    std::vector<PictureMeasure> measures;
    for (const Control& c : Controls(dialog)) {
        if (!c.visible || c.kind != Kind::Picture || Width(c.rect) < 8 || Height(c.rect) < 8)
            continue;
        DibCapture shot = CaptureClient(c.hwnd);
        if (!shot)
            continue;
        // The top-left pixel is taken as the background, so a picture has to leave that corner
        // free to be measured by its true outline.
        const COLORREF background = shot.Pixel(0, 0);
        // Starts inside out, so the first differing pixel sets all four edges; right and bottom
        // lie one past the last such pixel. If none differs, the rectangle stays empty and the
        // control is skipped.
        RECT drawn = {shot.Width(), shot.Height(), 0, 0};
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x)
                if (shot.Pixel(x, y) != background) {
                    drawn.left = std::min<LONG>(drawn.left, x);
                    drawn.top = std::min<LONG>(drawn.top, y);
                    drawn.right = std::max<LONG>(drawn.right, x + 1);
                    drawn.bottom = std::max<LONG>(drawn.bottom, y + 1);
                }
        if (IsRectEmpty(&drawn))
            continue;
        // A picture that keeps its proportions may fill its control in one direction only: 32 x 32
        // px in 64 x 40 covers 0.5 and 0.8, and 0.8 counts.
        const double cover = std::max(static_cast<double>(Width(drawn)) / shot.Width(),
                                      static_cast<double>(Height(drawn)) / shot.Height());
        measures.push_back({c.id, cover, Width(drawn), Height(drawn), shot.Width(), shot.Height()});
    }
    return measures;
}

// A picture that scales with the dialog units covers as much of its control at any DPI as at
// 96; one left at its 96-DPI pixel size covers two thirds of it at 144.
std::vector<LayoutFinding> ComparePictureScaling(const std::vector<PictureMeasure>& at96,
                                                 const std::vector<PictureMeasure>& now) {
    std::vector<LayoutFinding> findings;
    for (const PictureMeasure& m : now) {
        auto base = std::find_if(at96.begin(), at96.end(), [&](const PictureMeasure& b) { return b.control == m.control; });
        // Controls are paired by id, and one without a figure at 96 DPI is skipped. The factor
        // leaves slack for rounding: a cover of 0.9 at 96 sets the limit at 0.765, while the same
        // picture left unscaled covers 0.72 at 120 DPI and 0.6 at 144, and both are reported.
        if (base == at96.end() || m.cover >= base->cover * 0.85)
            continue;
        wchar_t what[160];
        swprintf(what, ARRAYSIZE(what), L"picture %d x %d px in a control of %d x %d px (%d%% of it, %d%% at 96 dpi)",
                 m.pictureWidth, m.pictureHeight, m.controlWidth, m.controlHeight, static_cast<int>(m.cover * 100),
                 static_cast<int>(base->cover * 100));
        findings.push_back({LayoutRule::UnscaledPicture, m.control, what});
    }
    return findings;
}

// Gives one line, such as "control 0: too large: window 1100 x 700 px, screen 1024 x 768 px".
std::wstring DescribeFinding(const LayoutFinding& f) {
    return L"control " + std::to_wstring(f.control) + L": " + LayoutRuleName(f.rule) + L": " + f.what;
}

}  // namespace qelt::test
