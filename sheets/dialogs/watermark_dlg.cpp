#include "sheets/dialogs/watermark_dlg.h"

#include <cwchar>
#include <iterator>
#include <vector>

#include "controls/watermark_preview.h"
#include "model/paper_tables.h"
#include "platform/module_state.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/watermark_values.h"
#include "sheets/sheet_model.h"
#include "sheets/watermark_list.h"

namespace qelt {
namespace {

constexpr UINT kTitle = 2006;
constexpr UINT kNoWatermarkLine = 1702;
constexpr UINT kDeleteQuestion = 3802;
constexpr UINT kListFull = 3905;
constexpr UINT kSaveQuestion = 4313;
constexpr DWORD kTopic = 5170;

const ControlRow kControls[] = {
    {910, 10406},
    {kWatermarkList, 0, kTopic, true},
    {kWatermarkPreviewControl, 0, kTopic},
    {kWatermarkNew, 2701, kTopic, true},
    {kWatermarkDelete, 2718, kTopic, true},
    {kWatermarkEdit, 2719, kTopic, true},
    {kWatermarkFirstPage, 2716, kTopic, true},
    {kWatermarkPending, 2702},
    {140, 9601},
    {141, 0, kTopic, true},
    {142, 9602, kTopic, true},
    {143, 9603, kTopic, true},
    {20, 2207, kTopic, true},
    {21, 2208, kTopic, true},
    {50, 2209},
    {IDOK, 2210},
    {IDCANCEL, 2211},
};

struct WatermarkDialogState : DialogState {
    // The editor sets this through the pointer given to RunWatermarkEditor, and the save prompt
    // reads it. Select clears it except when called with starting set.
    bool pendingEdit = false;
};

WatermarkDialogState& StateOf(Dialog& d) {
    return d.State<WatermarkDialogState>();
}

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<WatermarkDialogState>();
}

HWND List(const Dialog& d) {
    return GetDlgItem(d.window, kWatermarkList);
}

int SelectedLine(const Dialog& d) {
    const LRESULT line = SendMessageW(List(d), LB_GETCURSEL, 0, 0);
    return line == LB_ERR ? 0 : static_cast<int>(line);
}

std::wstring LineText(const Dialog& d, const WatermarkEntry& e) {
    // An empty key marks the no-watermark entry, which shows a string resource instead of its own
    // text. The bounded length keeps the read inside the array should the text fill it.
    return e.key[0] ? std::wstring(e.text, wcsnlen(e.text, std::size(e.text))) : StringText(d.strings, kNoWatermarkLine);
}

bool Editable(const Dialog& d) {
    return d.context->canEdit != 0;
}

// Shows a list line: its entry becomes the working entry and the record's selection; the
// preview and the buttons follow. Outside the start the pending edit ends and the sheet changes.
void Select(Dialog& d, int line, bool starting) {
    const auto entries = WatermarkEntries(*d.context->watermarkList);
    if (entries.empty())
        return;
    // A line outside the list falls back to the no-watermark line.
    if (line < 0 || static_cast<size_t>(line) >= entries.size())
        line = 0;
    // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not call Select again through Command.
    SendMessageW(List(d), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    d.context->watermarkEntry = entries[static_cast<size_t>(line)];
    ApplyWatermarkSelection(d.context->watermarkEntry, line, &d.Priv());
    FeedWatermarkPreview(GetDlgItem(d.window, kWatermarkPreviewControl), d.context->watermarkEntry, *d.context);
    for (int id : {kWatermarkDelete, kWatermarkEdit, kWatermarkFirstPage})
        EnableControl(d.window, id, line > 0 && Editable(d));
    if (starting)
        return;
    StateOf(d).pendingEdit = false;
    EnableControl(d.window, kWatermarkPending, false);
    Changed(d);
}

// Lists the working list and selects the record's watermark (line 0 when none is selected or
// its key is not in the list); also after the frame restored the watermark group's defaults,
// which reads the list again from the file.
void Fill(Dialog& d) {
    HWND list = List(d);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const PrivateSettings& p = d.Priv();
    int selected = 0;
    int line = 0;
    for (const WatermarkEntry& e : WatermarkEntries(*d.context->watermarkList)) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LineText(d, e).c_str()));
        if ((p.wWatermarkFlags & 1) && line > 0 && !selected &&
            _wcsnicmp(e.key, p.szWatermarkKey, std::size(p.szWatermarkKey)) == 0)
            selected = line;
        ++line;
    }
    // Passing true keeps the filling of the list from being reported as a change by the user.
    Select(d, selected, true);
    // p refers to the record itself, so the box shows the flags as they stand after Select.
    SetCheck(d.window, kWatermarkFirstPage, (p.wWatermarkFlags & 2) != 0);
}

void Init(Dialog& d) {
    EnableControl(d.window, kWatermarkPending, false);
}

void OnNew(Dialog& d) {
    SheetContext& c = *d.context;
    if (static_cast<size_t>(c.watermarkList->count) >= kMaxWatermarkLines) {
        WarningBox(d.window, d.strings, kListFull);
        return;
    }
    // Remembered so that Cancel or a failed append can return to this line, since the working
    // entry and the record's selection are overwritten before the editor opens.
    const int line = SelectedLine(d);
    const auto entries = WatermarkEntries(*c.watermarkList);
    // A new watermark starts from the values of the no-watermark entry.
    c.watermarkEntry = entries.front();
    ApplyWatermarkSelection(c.watermarkEntry, 0, &d.Priv());
    if (!RunWatermarkEditor(d.window, &c, &StateOf(d).pendingEdit)) {
        // Puts the old line's entry and selection back; starting is true because the sheet has not
        // changed.
        Select(d, line, true);
        return;
    }
    WatermarkEntry& e = c.watermarkEntry;
    std::wmemset(e.key, 0, std::size(e.key));
    const std::wstring key = NewWatermarkKey(e.text, entries);
    wcsncpy_s(e.key, key.c_str(), _TRUNCATE);
    if (!AppendWatermark(c.watermarkList, e)) {
        Select(d, line, true);
        return;
    }
    SendMessageW(List(d), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text));
    Select(d, c.watermarkList->count - 1, false);
    // Must come after Select, which has just cleared the flag.
    StateOf(d).pendingEdit = true;
}

// Writes the working entry over its list entry when it differs, and shows its new text.
void UpdateListEntry(Dialog& d, int line) {
    const auto entries = WatermarkEntries(*d.context->watermarkList);
    const WatermarkEntry& e = d.context->watermarkEntry;
    if (line <= 0 || static_cast<size_t>(line) >= entries.size() || !WatermarkDiffers(entries[line], e))
        return;
    if (!ReplaceWatermark(d.context->watermarkList, e))
        return;
    // A list box has no message to change a line's text, so the line is deleted and inserted again
    // at the same index. Deleting the selected line drops the selection, which OnEdit sets again
    // with Select.
    SendMessageW(List(d), LB_DELETESTRING, static_cast<WPARAM>(line), 0);
    SendMessageW(List(d), LB_INSERTSTRING, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(e.text));
}

void OnEdit(Dialog& d) {
    const int line = SelectedLine(d);
    if (line <= 0)
        return;
    if (RunWatermarkEditor(d.window, d.context, &StateOf(d).pendingEdit))
        UpdateListEntry(d, line);
    // Runs after Cancel as well, when it loads the working entry again from the unchanged list
    // line.
    Select(d, line, false);
}

void OnDelete(Dialog& d) {
    const int line = SelectedLine(d);
    if (line <= 0 || WarningBox(d.window, d.strings, kDeleteQuestion, MB_YESNO) != IDYES)
        return;
    // The list entry is found by key, while the list box line below goes by index; both mean the
    // same watermark because Select made the working entry from the selected line.
    RemoveWatermark(d.context->watermarkList, d.context->watermarkEntry.key);
    SendMessageW(List(d), LB_DELETESTRING, static_cast<WPARAM>(line), 0);
    Select(d, 0, false);
    SetFocus(List(d));
}

void OnFirstPage(Dialog& d) {
    PrivateSettings& p = d.Priv();
    // Toggles bit 1 and leaves the others: 1 becomes 3, and 3 becomes 1 again. The box is then set
    // from the flag, not from its own state.
    p.wWatermarkFlags = static_cast<int16_t>(p.wWatermarkFlags ^ 2);
    SetCheck(d.window, kWatermarkFirstPage, (p.wWatermarkFlags & 2) != 0);
    Changed(d);
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    if (id == kWatermarkList) {
        if (code == LBN_SELCHANGE)
            Select(d, SelectedLine(d), false);
        else if (code == LBN_DBLCLK && SelectedLine(d) > 0 && Editable(d))
            OnEdit(d);
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    switch (id) {
        case kWatermarkNew:
            return OnNew(d), true;
        case kWatermarkEdit:
            return OnEdit(d), true;
        case kWatermarkDelete:
            return OnDelete(d), true;
        case kWatermarkFirstPage:
            return OnFirstPage(d), true;
        default:
            return false;
    }
}

bool Accept(Dialog& d) {
    StoreWatermarkList(*d.context->watermarkList, Module().userIniPath);
    return true;
}

// Cancel forgets the list's edits: the list is read again from the file (the frame has put the
// record back as it was at the start).
void Cancel(Dialog& d) {
    LoadWatermarkList(d.context->watermarkList, d.context->model.userDefaults, Module().userIniPath);
}

// The owner's save prompt: first page only from the box, and a pending edit saved on request.
bool Message(Dialog& d, UINT message, WPARAM, LPARAM, INT_PTR* result) {
    if (message != kWatermarkSavePrompt)
        return false;
    PrivateSettings& p = d.Priv();
    // Takes bit 1 from the box and keeps the other flag bits.
    p.wWatermarkFlags = static_cast<int16_t>(IsChecked(d.window, kWatermarkFirstPage) ? (p.wWatermarkFlags | 2)
                                                                                      : (p.wWatermarkFlags & ~2));
    // An entry without text is not offered for saving. On Yes it goes into the working list only;
    // the file is not written here.
    if (StateOf(d).pendingEdit && d.context->watermarkEntry.text[0]) {
        EnableControl(d.window, kWatermarkPending, true);
        if (WarningBox(d.window, d.strings, kSaveQuestion, MB_YESNO) == IDYES)
            UpdateListEntry(d, SelectedLine(d));
    }
    *result = TRUE;
    return true;
}

const DialogDescription kWatermarkDialog = {
    .kind = DialogKind::kModal,
    .templateId = 901,
    .title = kTitle,
    .topic = kTopic,
    .controls = kControls,
    .group = SettingsGroup::kWatermark,
    .newState = NewState,
    .init = Init,
    .fill = Fill,
    .command = Command,
    .accept = Accept,
    .cancel = Cancel,
    .message = Message,
};

}  // namespace

void FeedWatermarkPreview(HWND preview, const WatermarkEntry& entry, const SheetContext& c) {
    if (!preview)
        return;
    const WatermarkEntry e = ShownWatermark(entry);
    // Both offsets share one LPARAM, 16 bits each. The cast keeps the sign in those bits, so -5
    // travels as 0xFFFB.
    SendMessageW(preview, WPM_SETOFFSET, 0, MAKELPARAM(static_cast<int16_t>(e.xOffset), static_cast<int16_t>(e.yOffset)));
    SendMessageW(preview, WPM_SETSIZE, 0, e.size);
    SendMessageW(preview, WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text));
    SendMessageW(preview, WPM_SETCOLOR, 0, static_cast<LPARAM>(e.color));
    SendMessageW(preview, WPM_SETBASEPOS, 0, e.basePosition);
    SendMessageW(preview, WPM_SETTRIM, 0, e.trim);
    SendMessageW(preview, WPM_SETANGLE, 0, PreviewAngle(e.angle));
    LOGFONTW lf = {};
    wcsncpy_s(lf.lfFaceName, e.faceName, _TRUNCATE);
    lf.lfWeight = e.weight;
    lf.lfItalic = e.italic;
    lf.lfCharSet = e.charSet;
    // Restricts the font mapper to TrueType faces.
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HDC screen = GetDC(preview);
    // Without a device context the height is worked out for 96 dots per inch.
    lf.lfHeight = WatermarkFontHeight(e.size, screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96);
    if (screen)
        ReleaseDC(preview, screen);
    // lf is a local, which is enough because SendMessageW returns only after the preview has
    // handled the message.
    SendMessageW(preview, WPM_SETFONT, 0, reinterpret_cast<LPARAM>(&lf));
    const SettingsRecord& r = *c.currentRecord;
    const int index = PaperIndexOfId(c.model, r.dm.dmPaperSize, FinisherInstalled(c.model));
    // A paper size without an index gives a null row, and PreviewPageOf is called with that too.
    const PaperRow* row = index >= 0 ? PaperRowOfIndex(c.model.info, index) : nullptr;
    const PreviewPage page = PreviewPageOf(row, r, c.model.userDefaults);
    SendMessageW(preview, WPM_SETPAGESIZE, 1, MAKELPARAM(page.width, page.height));
    SendMessageW(preview, WPM_SETMARGINS, 1, MAKELPARAM(page.marginX, page.marginY));
    SendMessageW(preview, WPM_SETMINOFFSET, 1, MAKELPARAM(page.minOffsetX, page.minOffsetY));
}

bool OpenWatermarkDialog(HWND owner, SheetContext* context) {
    // A missing context, record or list gives the same answer as Cancel, and no dialog opens.
    if (!context || !context->currentRecord || !context->watermarkList)
        return false;
    return RunFrameDialog(owner, kWatermarkDialog, WatermarkDlg, {.context = context}) == IDOK;
}

}  // namespace qelt

extern "C" INT_PTR CALLBACK WatermarkDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return qelt::FrameMessage(dialog, message, wParam, lParam, qelt::kWatermarkDialog);
}
