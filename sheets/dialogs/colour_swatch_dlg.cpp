#include "sheets/dialogs/colour_swatch_dlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/escape_seam.h"
#include "platform/unique.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"

namespace qelt {
namespace {

constexpr int kTemplate = 1500;
constexpr int kCaptionText = 1510;
constexpr int kSwatchList = 1511;
constexpr int kPrintButton = 1512;
constexpr UINT kTitle = 8900;
constexpr UINT kDoneText = 8903;
constexpr UINT kDoneCaption = 8904;
constexpr UINT kSwatchResourceType = 1000;

// Texts and popup help of the dialog's controls.
const ControlRow kControls[] = {
    {kCaptionText, 8901, 8901},
    {kPrintButton, 8902, 8902},
    {IDCANCEL, 2211},
};
constexpr StringItem kSwatchNames[] = {{0, 8800}, {1, 8801}};

const wchar_t* g_output = nullptr;

// The dialog's background: the button face, deleted with the dialog.
struct SwatchState : DialogState {
    UniqueGdi<HBRUSH> background{CreateSolidBrush(GetSysColor(COLOR_BTNFACE))};
};

// The record of a swatch page: one portrait page on the default paper from the default source,
// nothing laid out, finished, scaled, marked or overlaid.
SettingsRecord SwatchRecord(const SheetContext& c) {
    SettingsRecord r = *c.currentRecord;
    r.dm.dmPaperSize = c.defaultRecord.dm.dmPaperSize;
    r.dm.dmDefaultSource = c.defaultRecord.dm.dmDefaultSource;
    r.dm.dmOrientation = DMORIENT_PORTRAIT;
    r.dm.dmScale = 100;
    PrivateSettings& p = r.priv;
    p.CoverPrint = 0;
    p.dwFinishingMode = 0;
    p.dwNupPages = p.dwNupAcross = p.dwNupDown = 1;
    p.multipage = 0;
    p.fitpage = 0;
    p.wWatermarkFlags = 0;
    p.wOverlayMode = 0;
    return r;
}

// The swatch data of the dialog module; empty when missing.
std::vector<char> SwatchData(HMODULE module, int id) {
    HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kSwatchResourceType)) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return {};
    return std::vector<char>(bytes, bytes + SizeofResource(module, found));
}

// Passes the data to the printer in pieces, each after its 16-bit length.
bool SendPieces(HDC dc, const std::vector<char>& data) {
    std::vector<char> piece(sizeof(WORD) + kSwatchPieceBytes);
    for (size_t at = 0; at < data.size(); at += kSwatchPieceBytes) {
        const WORD n = static_cast<WORD>(std::min(kSwatchPieceBytes, data.size() - at));
        std::memcpy(piece.data(), &n, sizeof n);
        std::memcpy(piece.data() + sizeof n, data.data() + at, n);
        if (DriverEscape(dc, PASSTHROUGH, static_cast<int>(sizeof n + n), piece.data()) <= 0)
            return false;
    }
    return true;
}

void OnInit(Dialog& d) {
    HWND list = GetDlgItem(d.window, kSwatchList);
    for (const StringItem& name : kSwatchNames)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(StringText(d.strings, name.string).c_str()));
    SendMessageW(list, LB_SETCURSEL, 0, 0);
}

void OnPrint(Dialog& d) {
    const LRESULT position = SendDlgItemMessageW(d.window, kSwatchList, LB_GETCURSEL, 0, 0);
    if (position == LB_ERR || !d.context)
        return;
    if (!PrintColourSwatch(*d.context, SwatchId(*d.context, static_cast<int>(position)), g_output))
        return;
    MessageBoxW(d.window, StringText(d.strings, kDoneText).c_str(), StringText(d.strings, kDoneCaption).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

bool OnCommand(Dialog& d, int id, int code, LPARAM) {
    if (id != kPrintButton || code != BN_CLICKED)
        return false;
    OnPrint(d);
    return true;
}

bool OnMessage(Dialog& d, UINT message, WPARAM, LPARAM, INT_PTR* result) {
    if (message != WM_CTLCOLORDLG)
        return false;
    *result = reinterpret_cast<INT_PTR>(d.State<SwatchState>().background.get());
    return true;
}

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<SwatchState>();
}

// The dialog changes nothing in the record: Cancel has nothing to put back.
const DialogDescription kSwatchDialog = {
    .kind = DialogKind::kModal,
    .templateId = kTemplate,
    .title = kTitle,
    .controls = kControls,
    .flags = kModalNoSnapshot,
    .newState = NewState,
    .init = OnInit,
    .command = OnCommand,
    .message = OnMessage,
};

INT_PTR CALLBACK ColourSwatchDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dlg, message, wParam, lParam, kSwatchDialog);
}

}  // namespace

int SwatchId(const SheetContext& c, int position) {
    return ((c.model.info.dwCaps & Cap::Japan) ? 551 : 553) + position;
}

bool PrintColourSwatch(const SheetContext& c, int swatchId, const wchar_t* output) {
    const std::vector<char> data = SwatchData(c.dialogModule, swatchId);
    if (data.empty() || !c.currentRecord)
        return false;
    SettingsRecord record = SwatchRecord(c);
    // The printer's full name: the record's device name is cut to 31 characters.
    const wchar_t* device = c.printerName[0] ? c.printerName : record.dm.dmDeviceName;
    UniqueDc dc(CreateDCW(record.priv.szDriverName, device, nullptr, &record.dm));
    if (!dc)
        return false;
    DOCINFOW doc = {sizeof doc, L"Color Swatch", output, nullptr, 0};
    if (StartDocW(dc.get(), &doc) <= 0)
        return false;
    bool ok = StartPage(dc.get()) > 0;
    ok = ok && SendPieces(dc.get(), data);
    ok = EndPage(dc.get()) > 0 && ok;
    if (!ok) {
        CurrentJobCalls().AbortDocument(dc.get());
        return false;
    }
    return EndDoc(dc.get()) > 0;
}

void RunColourSwatchDialog(HWND page, SheetContext* c) {
    RunFrameDialog(page, kSwatchDialog, ColourSwatchDlgProc, {.context = c});
}

void SetSwatchOutputForTesting(const wchar_t* output) {
    g_output = output;
}

}  // namespace qelt
