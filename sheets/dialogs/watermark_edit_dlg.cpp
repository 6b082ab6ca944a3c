// The watermark editor: one watermark's text, font, size, angle, colour, base position, offsets
// and frame, each edit followed at once by the preview. It works on a copy of the context's
// working entry; OK reads the fields back into it.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <imm.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "controls/watermark_preview.h"
#include "model/custom_colours.h"
#include "platform/choose_dialogs.h"
#include "platform/module_state.h"
#include "platform/unique.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/watermark_dlg.h"
#include "sheets/dialogs/watermark_values.h"

namespace qelt {
namespace {

constexpr UINT kTitle = 10400;
constexpr DWORD kTopic = 5207;
// First of seven consecutive strings, one for each base position from 0 to 6.
constexpr UINT kBaseNames = 10100;

const ControlRow kControls[] = {
    {2728, 10400},
    {1010, 2700},
    {kWatermarkText, 0, kTopic, true},
    {1012, 2707},
    {kWatermarkSize, 0, kTopic, true},
    {kWatermarkSizeArrows, 0, kTopic, true},
    {kWatermarkSizeSlider, 0, kTopic, true},
    {1015, 2708},
    {kWatermarkAngle, 0, kTopic, true},
    {kWatermarkAngleArrows, 0, kTopic, true},
    {kWatermarkAngleSlider, 0, kTopic, true},
    {kWatermarkFont, 2705, kTopic, true},
    {kWatermarkColour, 2709, kTopic, true},
    {1020, 10401},
    {1021, 10402, kTopic, true},
    {1022, 10403, kTopic, true},
    {1023, 10404, kTopic, true},
    {1024, 10405, kTopic, true},
    {1030, 2711},
    {1032, 2710},
    {kWatermarkBase, 0, kTopic, true},
    {kWatermarkNoOffset, 2712, kTopic, true},
    {kWatermarkOffset, 2713, kTopic, true},
    {1033, 2714},
    {kWatermarkX, 0, kTopic, true},
    {kWatermarkXArrows, 0, kTopic, true},
    {kWatermarkXSlider, 0, kTopic, true},
    {1036, 2715},
    {kWatermarkY, 0, kTopic, true},
    {kWatermarkYArrows, 0, kTopic, true},
    {kWatermarkYSlider, 0, kTopic, true},
    {kWatermarkPreviewControl, 0, kTopic},
    {50, 2209},
    {IDOK, 2210},
    {IDCANCEL, 2211},
};

// A numeric field with its slider, spinner, range and the value its empty text stands for.
struct NumberField {
    int edit;
    int slider;
    int arrows;
    WatermarkRange range;
    int emptyValue;
    // The most characters the edit lets the user type, set with EM_LIMITTEXT.
    int chars;
};
// The code tells the four fields apart by the address of these objects, so they must be passed by
// reference; a copy would be taken for the y offset.
const NumberField kSizeField = {kWatermarkSize, kWatermarkSizeSlider, kWatermarkSizeArrows, kWatermarkSizes,
                                kDefaultWatermarkSize, 4};
const NumberField kAngleField = {kWatermarkAngle, kWatermarkAngleSlider, kWatermarkAngleArrows, kWatermarkAngles,
                                 kDefaultWatermarkAngle, 5};
const NumberField kXField = {kWatermarkX, kWatermarkXSlider, kWatermarkXArrows, kWatermarkOffsets, 0, 5};
const NumberField kYField = {kWatermarkY, kWatermarkYSlider, kWatermarkYArrows, kWatermarkOffsets, 0, 5};
// The order here is also the index into EditorState::acceptedNumber, whose size must follow when a
// field is added.
const NumberField* const kFields[] = {&kSizeField, &kAngleField, &kXField, &kYField};

struct EditorState : DialogState {
    // The copy being edited. The preview shows it at once, but the context's entry takes it only
    // in Accept.
    WatermarkEntry entry = {};
    // The last text that passed AcceptsWatermarkText, put back when an edit is refused.
    std::wstring acceptedText;
    // The last accepted text of each number field, indexed by FieldIndex. It is kept as text
    // because an unfinished entry need not be a number yet.
    std::wstring acceptedNumber[4];
    bool writing = false;  // the dialog itself is setting a field's text
    // Belongs to the opener of the dialog and may be null.
    bool* pendingEdit = nullptr;
};

EditorState& StateOf(Dialog& d) {
    return d.State<EditorState>();
}

std::unique_ptr<DialogState> NewState(Dialog& d) {
    auto s = std::make_unique<EditorState>();
    s->entry = ShownWatermark(d.context->watermarkEntry);
    s->pendingEdit = static_cast<bool*>(d.param);
    return s;
}

size_t FieldIndex(const NumberField& f) {
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i] == &f)
            return i;
    return 0;
}

HWND Preview(const Dialog& d) {
    return GetDlgItem(d.window, kWatermarkPreviewControl);
}

void SendPreview(const Dialog& d, UINT message, LPARAM value) {
    // The 1 in wParam asks the preview to repaint at once, while FeedWatermarkPreview sends an
    // entry's values with 0 and repaints at its end.
    SendMessageW(Preview(d), message, 1, value);
}

// The value of a field in the entry.
int FieldValue(const WatermarkEntry& e, const NumberField& f) {
    return &f == &kSizeField ? e.size : &f == &kAngleField ? e.angle : &f == &kXField ? e.xOffset : e.yOffset;
}

// The slider may be a trackbar or a plain scroll bar, which take different messages, so the class
// name decides which ones are sent.
bool IsTrackbar(HWND slider) {
    wchar_t name[32] = {};
    GetClassNameW(slider, name, static_cast<int>(std::size(name)));
    return _wcsicmp(name, L"msctls_trackbar32") == 0 || _wcsicmp(name, L"msctls_trackbar") == 0;
}

void SetSlider(const Dialog& d, const NumberField& f, int value) {
    HWND slider = GetDlgItem(d.window, f.slider);
    if (!slider)
        return;
    if (IsTrackbar(slider))
        SendMessageW(slider, TBM_SETPOS, TRUE, value);
    else
        SetScrollPos(slider, SB_CTL, value, TRUE);
}

void SetFieldText(Dialog& d, const NumberField& f, const std::wstring& text) {
    EditorState& s = StateOf(d);
    // SetDlgItemTextW sends EN_CHANGE before it returns. The flag makes OnNumberChanged ignore
    // that message, which would otherwise treat the dialog's own text as typing.
    s.writing = true;
    SetDlgItemTextW(d.window, f.edit, text.c_str());
    s.writing = false;
    s.acceptedNumber[FieldIndex(f)] = text;
}

// A field's new value goes to the entry, its slider and the preview.
void TakeValue(Dialog& d, const NumberField& f, int value) {
    WatermarkEntry& e = StateOf(d).entry;
    SetSlider(d, f, value);
    if (&f == &kSizeField) {
        e.size = static_cast<uint16_t>(value);
        SendPreview(d, WPM_SETSIZE, value);
    } else if (&f == &kAngleField) {
        e.angle = static_cast<int16_t>(value);
        SendPreview(d, WPM_SETANGLE, PreviewAngle(value));
    } else {
        (&f == &kXField ? e.xOffset : e.yOffset) = value;
        // Both offsets go in one message, so a change of one sends the other again from the entry.
        SendPreview(d, WPM_SETOFFSET, MAKELPARAM(static_cast<int16_t>(e.xOffset), static_cast<int16_t>(e.yOffset)));
        // One offset other than 0 is enough: 0 and 5 check the offset button, and only 0 and 0
        // check the other.
        SetCheck(d.window, kWatermarkOffset, e.xOffset || e.yOffset);
        SetCheck(d.window, kWatermarkNoOffset, !e.xOffset && !e.yOffset);
    }
}

void ShowValue(Dialog& d, const NumberField& f, int value) {
    SetFieldText(d, f, std::to_wstring(value));
    TakeValue(d, f, value);
}

void Beep() {
    MessageBeep(MB_ICONINFORMATION);
}

void OnNumberChanged(Dialog& d, const NumberField& f) {
    EditorState& s = StateOf(d);
    if (s.writing)
        return;
    // Detaching the input context keeps an input method editor from composing text in a number
    // field.
    ImmAssociateContext(GetDlgItem(d.window, f.edit), nullptr);
    const std::wstring text = ControlText(d.window, f.edit, 16);
    const TypedNumber t = &f == &kSizeField ? TypedSize(text) : TypedSigned(text, f.range);
    if (t.beep)
        Beep();
    switch (t.kind) {
        // The text stays as typed and becomes the one to fall back on, but the entry, slider and
        // preview keep the old value.
        case TypedNumber::Pending:
            s.acceptedNumber[FieldIndex(f)] = text;
            return;
        case TypedNumber::Refuse: {
            const std::wstring previous = s.acceptedNumber[FieldIndex(f)];
            SetFieldText(d, f, previous);
            // Setting the text moves the caret to the start, so it is put back at the end.
            const int caret = static_cast<int>(previous.size());
            SendDlgItemMessageW(d.window, f.edit, EM_SETSEL, caret, caret);
            return;
        }
        // Empties the edit only. The entry keeps its value until the field is left and
        // OnNumberLeft puts in the value that empty text stands for.
        case TypedNumber::Clear:
            SetFieldText(d, f, L"");
            return;
        case TypedNumber::Value:
            // The text is rewritten only when the value was corrected, so the caret stays in place
            // during ordinary typing.
            if (t.corrected)
                SetFieldText(d, f, std::to_wstring(t.value));
            else
                s.acceptedNumber[FieldIndex(f)] = text;
            TakeValue(d, f, t.value);
            return;
    }
}

void OnNumberLeft(Dialog& d, const NumberField& f) {
    // On leaving, whatever stands in the edit becomes a number in range. An empty size turns into
    // kDefaultWatermarkSize, an empty offset into 0.
    ShowValue(d, f, LeftFieldValue(ControlText(d.window, f.edit, 16), f.emptyValue, f.range));
}

void OnTextChanged(Dialog& d) {
    EditorState& s = StateOf(d);
    if (s.writing)
        return;
    const std::wstring text = ControlText(d.window, kWatermarkText, 128);
    if (!AcceptsWatermarkText(text)) {
        Beep();
        DWORD caret = 0;
        // Must be read before the text is replaced, which resets the caret.
        SendDlgItemMessageW(d.window, kWatermarkText, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        s.writing = true;
        SetDlgItemTextW(d.window, kWatermarkText, s.acceptedText.c_str());
        s.writing = false;
        // The caret stands behind the refused character, so it goes back by one: typed after five
        // characters it is at 6 and returns to 5. At 0 it stays.
        const int back = caret > 0 ? static_cast<int>(caret) - 1 : 0;
        SendDlgItemMessageW(d.window, kWatermarkText, EM_SETSEL, back, back);
        return;
    }
    if (_wcsicmp(text.c_str(), s.acceptedText.c_str()) != 0 && s.pendingEdit)
        *s.pendingEdit = true;
    s.acceptedText = text;
    std::wmemset(s.entry.text, 0, std::size(s.entry.text));
    // _TRUNCATE cuts a text too long for the entry and still ends it with a null.
    wcsncpy_s(s.entry.text, text.c_str(), _TRUNCATE);
    SendPreview(d, WPM_SETTEXT, reinterpret_cast<LPARAM>(s.entry.text));
    // A watermark without text cannot be confirmed.
    EnableControl(d.window, IDOK, !text.empty());
}

void SetupSlider(const Dialog& d, const NumberField& f) {
    HWND slider = GetDlgItem(d.window, f.slider);
    if (!slider)
        return;
    if (IsTrackbar(slider)) {
        SendMessageW(slider, TBM_SETRANGEMIN, FALSE, f.range.min);
        SendMessageW(slider, TBM_SETRANGEMAX, FALSE, f.range.max);
        SendMessageW(slider, TBM_SETPAGESIZE, 0, 10);
        SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    } else {
        // A scroll bar only needs its range here; its line and page steps are worked out in
        // Message.
        SetScrollRange(slider, SB_CTL, f.range.min, f.range.max, FALSE);
    }
}

void Init(Dialog& d) {
    EditorState& s = StateOf(d);
    SendDlgItemMessageW(d.window, kWatermarkText, EM_LIMITTEXT, kWatermarkTextChars, 0);
    for (const NumberField* f : kFields) {
        SendDlgItemMessageW(d.window, f->edit, EM_LIMITTEXT, static_cast<WPARAM>(f->chars), 0);
        SetupSlider(d, *f);
        ImmAssociateContext(GetDlgItem(d.window, f->edit), nullptr);
        // The lower bound goes in wParam and the upper one in lParam.
        SendDlgItemMessageW(d.window, f->arrows, UDM_SETRANGE32, static_cast<WPARAM>(f->range.min), f->range.max);
    }
    HWND base = GetDlgItem(d.window, kWatermarkBase);
    for (int i = 0; i < 7; ++i) {
        const LRESULT item = SendMessageW(base, CB_ADDSTRING, 0,
                                          reinterpret_cast<LPARAM>(StringText(d.strings, kBaseNames + i).c_str()));
        // The item carries its base position, which Command reads back when the user picks it.
        SendMessageW(base, CB_SETITEMDATA, static_cast<WPARAM>(item), i);
    }
    const WatermarkEntry& e = s.entry;
    s.acceptedText = std::wstring(e.text, wcsnlen(e.text, std::size(e.text)));
    s.writing = true;
    SetDlgItemTextW(d.window, kWatermarkText, s.acceptedText.c_str());
    s.writing = false;
    // Text and slider are set without TakeValue, so the preview gets no single values here; the
    // feed at the end sends them all together.
    for (const NumberField* f : kFields) {
        const int value = FieldValue(e, *f);
        SetFieldText(d, *f, std::to_wstring(value));
        SetSlider(d, *f, value);
    }
    // Uses the base position as the item index, so the items must stand in the order of their
    // numbers.
    SendMessageW(base, CB_SETCURSEL, static_cast<WPARAM>(e.basePosition), 0);
    SetCheck(d.window, kWatermarkOffset, e.xOffset || e.yOffset);
    SetCheck(d.window, kWatermarkNoOffset, !e.xOffset && !e.yOffset);
    // Trim values 0 to 3 belong to the buttons 1021 to 1024.
    for (int t = 0; t < 4; ++t)
        SetCheck(d.window, kWatermarkTrimFirst + t, e.trim == t);
    EnableControl(d.window, IDOK, e.text[0] != L'\0');
    FeedWatermarkPreview(Preview(d), e, *d.context);
}

void ChooseFont(Dialog& d) {
    WatermarkEntry& e = StateOf(d).entry;
    LOGFONTW lf = {};
    wcsncpy_s(lf.lfFaceName, e.faceName, _TRUNCATE);
    HDC dc = GetDC(d.window);
    const int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) {
        // The face as the font mapper names it, so that the dialog finds it in its list.
        lf.lfCharSet = e.charSet;
        // Only the face name is wanted from this font, so its height can stay 0.
        UniqueGdi<HFONT> probe(CreateFontIndirectW(&lf));
        Selected chosen(dc, probe.get());
        wchar_t face[LF_FACESIZE] = {};
        if (probe && GetTextFaceW(dc, LF_FACESIZE, face) > 0)
            wcsncpy_s(lf.lfFaceName, face, _TRUNCATE);
    }
    lf.lfHeight = WatermarkFontHeight(e.size, dpiY);
    lf.lfWeight = e.weight;
    lf.lfItalic = e.italic;
    // Set again because the assignment above is skipped when there is no device context.
    lf.lfCharSet = e.charSet;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    CHOOSEFONTW request = {sizeof request};
    request.hwndOwner = d.window;
    request.hDC = dc;
    request.lpLogFont = &lf;
    // CF_INITTOLOGFONTSTRUCT opens the dialog on the values in lf, and CF_LIMITSIZE is what makes
    // nSizeMin and nSizeMax count.
    request.Flags = CF_TTONLY | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    request.nFontType = SCREEN_FONTTYPE;
    request.nSizeMin = kWatermarkSizes.min;
    request.nSizeMax = kWatermarkSizes.max;
    const bool chosen = RunFontDialog(&request);
    // The dialog uses this device context through request.hDC, so it is released only now, and
    // before the return on Cancel.
    if (dc)
        ReleaseDC(d.window, dc);
    if (!chosen)
        return;
    // The entry is first written here, after the Cancel test, so a cancelled choice changes
    // nothing in it.
    std::wmemset(e.faceName, 0, std::size(e.faceName));
    wcsncpy_s(e.faceName, lf.lfFaceName, _TRUNCATE);
    e.weight = lf.lfWeight;
    e.italic = lf.lfItalic ? 1 : 0;
    e.charSet = lf.lfCharSet;
    // iPointSize counts tenths of a point, so 72 points arrive as 720 and need converting.
    e.size = static_cast<uint16_t>(FontDialogSize(request.iPointSize));
    SetFieldText(d, kSizeField, std::to_wstring(e.size));
    SetSlider(d, kSizeField, e.size);
    FeedWatermarkPreview(Preview(d), e, *d.context);
}

void ChooseColour(Dialog& d) {
    WatermarkEntry& e = StateOf(d).entry;
    // The colour dialog reads its custom colours from this array and writes the user's changes
    // back to it.
    CustomColours custom = LoadCustomColours(Module().userIniPath);
    CHOOSECOLORW request = {sizeof request};
    request.hwndOwner = d.window;
    request.rgbResult = e.color;
    request.lpCustColors = custom.data();
    request.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (RunColourDialog(&request)) {
        // Keeps the three colour bytes and clears the top one.
        e.color = request.rgbResult & 0xFFFFFF;
        SendPreview(d, WPM_SETCOLOR, static_cast<LPARAM>(e.color));
    }
    // Runs after Cancel too, so the custom colours are stored whichever way the dialog was closed.
    StoreCustomColours(Module().userIniPath, custom);
}

// Any of a field's three controls leads to it, so a caller that means just one of them must
// compare the id again, as Message does.
const NumberField* FieldOfControl(int id) {
    for (const NumberField* f : kFields)
        if (f->edit == id || f->slider == id || f->arrows == id)
            return f;
    return nullptr;
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    EditorState& s = StateOf(d);
    if (id == kWatermarkText && code == EN_CHANGE)
        return OnTextChanged(d), true;
    if (const NumberField* f = FieldOfControl(id)) {
        if (code == EN_CHANGE)
            OnNumberChanged(d, *f);
        else if (code == EN_KILLFOCUS)
            OnNumberLeft(d, *f);
        // Other notifications from a number field's controls end here as handled.
        return true;
    }
    if (id == kWatermarkBase && code == CBN_SELCHANGE) {
        const LRESULT item = SendDlgItemMessageW(d.window, kWatermarkBase, CB_GETCURSEL, 0, 0);
        if (item == CB_ERR)
            return true;
        s.entry.basePosition =
            static_cast<int16_t>(SendDlgItemMessageW(d.window, kWatermarkBase, CB_GETITEMDATA, item, 0));
        SendPreview(d, WPM_SETBASEPOS, s.entry.basePosition);
        // A new base position starts without offsets, so both go back to 0 in the entry, the
        // edits, the sliders and the preview.
        ShowValue(d, kXField, 0);
        ShowValue(d, kYField, 0);
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    if (id >= kWatermarkTrimFirst && id < kWatermarkTrimFirst + 4) {
        // The distance from the first button is the trim value: 1023 gives 2.
        s.entry.trim = static_cast<int16_t>(id - kWatermarkTrimFirst);
        SendPreview(d, WPM_SETTRIM, s.entry.trim);
        return true;
    }
    switch (id) {
        case kWatermarkNoOffset:
            // After the first call a y offset may still keep the offset button checked; the second
            // call settles both buttons.
            ShowValue(d, kXField, 0);
            ShowValue(d, kYField, 0);
            return true;
        case kWatermarkFont:
            return ChooseFont(d), true;
        case kWatermarkColour:
            return ChooseColour(d), true;
        default:
            return false;
    }
}

// Sliders move their field; spinners step it by one, wrapping at the range's ends.
bool Message(Dialog& d, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        HWND slider = reinterpret_cast<HWND>(lParam);
        const NumberField* f = slider ? FieldOfControl(GetDlgCtrlID(slider)) : nullptr;
        // An up-down control also sends scroll messages with its own handle. Those are turned away
        // here, because the spinner is handled through UDN_DELTAPOS below.
        if (!f || f->slider != GetDlgCtrlID(slider))
            return false;
        int value = 0;
        if (IsTrackbar(slider)) {
            // A trackbar has already moved itself, so its position is the new value.
            value = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
        } else {
            // A scroll bar does not move by itself: the new position is worked out from the old
            // one, and ShowValue then sets the thumb.
            const int now = GetScrollPos(slider, SB_CTL);
            switch (LOWORD(wParam)) {
                case SB_LINEUP: value = now - 1; break;
                case SB_LINEDOWN: value = now + 1; break;
                case SB_PAGEUP: value = now - 10; break;
                case SB_PAGEDOWN: value = now + 10; break;
                case SB_THUMBTRACK:
                // The position comes as 16 bits and must be read as signed: -90 arrives as 65446.
                case SB_THUMBPOSITION: value = static_cast<short>(HIWORD(wParam)); break;
                default: return false;
            }
            // Steps stop at the ends of the range here, whereas the spinner wraps.
            value = std::clamp(value, f->range.min, f->range.max);
        }
        ShowValue(d, *f, value);
        *result = TRUE;
        return true;
    }
    if (message == WM_NOTIFY) {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        const NumberField* f = FieldOfControl(static_cast<int>(nm->hdr.idFrom));
        // Every notification starts with the NMHDR, so these fields can be read before the code
        // shows that it is an NMUPDOWN; iDelta is read only afterwards.
        if (nm->hdr.code != UDN_DELTAPOS || !f || f->arrows != static_cast<int>(nm->hdr.idFrom))
            return false;
        const int now = FieldValue(StateOf(d).entry, *f);
        // Only the sign of iDelta counts, so an accelerated step of 5 still moves by 1. The step
        // starts from the entry's value, not from the spinner's own position.
        ShowValue(d, *f, StepWrapped(now, nm->iDelta > 0 ? 1 : -1, f->range));
        SetWindowLongPtrW(d.window, DWLP_MSGRESULT, TRUE);  // the spinner itself changes nothing
        *result = TRUE;
        return true;
    }
    return false;
}

bool Accept(Dialog& d) {
    EditorState& s = StateOf(d);
    WatermarkEntry& e = s.entry;
    const std::wstring text = ControlText(d.window, kWatermarkText, 128);
    // A text that is not accepted leaves the last accepted one in the entry.
    if (AcceptsWatermarkText(text)) {
        std::wmemset(e.text, 0, std::size(e.text));
        wcsncpy_s(e.text, text.c_str(), _TRUNCATE);
    }
    // The edits are read again because Enter confirms the dialog without moving the focus, so
    // EN_KILLFOCUS may not have settled a half-typed number.
    for (const NumberField* f : kFields) {
        const int value = LeftFieldValue(ControlText(d.window, f->edit, 16), f->emptyValue, f->range);
        if (f == &kSizeField)
            e.size = static_cast<uint16_t>(value);
        else if (f == &kAngleField)
            e.angle = static_cast<int16_t>(value);
        else
            (f == &kXField ? e.xOffset : e.yOffset) = value;
    }
    // The one place where the edited copy reaches the context; on Cancel the context's entry stays
    // as it was.
    d.context->watermarkEntry = ClampedWatermark(e);
    return true;
}

const DialogDescription kEditor = {
    .kind = DialogKind::kModal,
    .templateId = 1000,
    .title = kTitle,
    .topic = kTopic,
    .controls = kControls,
    .flags = kModalNoSnapshot,
    .newState = NewState,
    .init = Init,
    .command = Command,
    .accept = Accept,
    .message = Message,
};

}  // namespace

bool RunWatermarkEditor(HWND owner, SheetContext* context, bool* pendingEdit) {
    return RunFrameDialog(owner, kEditor, WatermarkEditProc, {.context = context, .param = pendingEdit}) == IDOK;
}

}  // namespace qelt

extern "C" INT_PTR CALLBACK WatermarkEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return qelt::FrameMessage(dialog, message, wParam, lParam, qelt::kEditor);
}
