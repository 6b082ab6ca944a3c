#include "sheets/dialogs/colour_swatch_dlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/escape_seam.h"
#include "platform/help_seam.h"
#include "platform/unique.h"
#include "resources/resource_lookup.h"
#include "sheets/page_frame.h"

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

struct ControlText {
    int control;
    UINT string;
};
constexpr ControlText kTexts[] = {{kCaptionText, 8901}, {kPrintButton, 8902}, {IDCANCEL, 2211}};
constexpr DWORD kHelpTopics[] = {kCaptionText, 8901, kPrintButton, 8902, 0};
constexpr UINT kSwatchNames[] = {8800, 8801};

struct DialogState {
    SheetContext* context;
    UniqueGdi<HBRUSH> background;
};

DialogState* State(HWND dlg) {
    return reinterpret_cast<DialogState*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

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

void SetTexts(HWND dlg, const SheetContext& c) {
    SetWindowTextW(dlg, LoadLanguageText(c.stringModule, kTitle).c_str());
    for (const ControlText& t : kTexts)
        if (HWND control = GetDlgItem(dlg, t.control))
            SetWindowTextW(control, LoadLanguageText(c.stringModule, t.string).c_str());
    HWND list = GetDlgItem(dlg, kSwatchList);
    for (UINT name : kSwatchNames)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadLanguageText(c.stringModule, name).c_str()));
    SendMessageW(list, LB_SETCURSEL, 0, 0);
}

void OnPrint(HWND dlg, const SheetContext& c) {
    const LRESULT position = SendDlgItemMessageW(dlg, kSwatchList, LB_GETCURSEL, 0, 0);
    if (position == LB_ERR)
        return;
    if (!PrintColourSwatch(c, SwatchId(c, static_cast<int>(position))))
        return;
    MessageBoxW(dlg, LoadLanguageText(c.stringModule, kDoneText).c_str(),
                LoadLanguageText(c.stringModule, kDoneCaption).c_str(), MB_OK | MB_ICONINFORMATION);
}

void OpenPopupHelp(int control) {
    const DWORD topic = HelpTopicOf(kHelpTopics, control);
    if (!topic || !HelpEnabled() || !SheetHelpFile()[0])
        return;
    const std::wstring popup = std::wstring(SheetHelpFile()) + L">popup";
    OpenHtmlHelp(GetDesktopWindow(), popup.c_str(), kHelpContext, topic);
}

INT_PTR CALLBACK ColourSwatchDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* s = State(dlg);
    switch (message) {
    case WM_INITDIALOG:
        s = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        SetTexts(dlg, *s->context);
        ApplyHelpSwitch(dlg);
        return TRUE;
    case WM_CTLCOLORDLG:
        return s ? reinterpret_cast<INT_PTR>(s->background.get()) : FALSE;
    case WM_HELP: {
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        if (info->iContextType == HELPINFO_WINDOW)
            OpenPopupHelp(info->iCtrlId);
        return TRUE;
    }
    case WM_COMMAND:
        if (!s)
            return FALSE;
        switch (LOWORD(wParam)) {
        case kPrintButton:
            OnPrint(dlg, *s->context);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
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
    DialogState state{c, UniqueGdi<HBRUSH>(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)))};
    DialogFromModule(c->dialogModule, kTemplate, page, ColourSwatchDlgProc, reinterpret_cast<LPARAM>(&state));
}

}  // namespace qelt
