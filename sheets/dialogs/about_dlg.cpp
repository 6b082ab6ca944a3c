/*
 * Runs the About box, which fills its texts and logo on opening and reveals an internal version
 * line after a double-click with Ctrl and Shift held on the version text. The SheetContext arrives
 * through lParam of WM_INITDIALOG and is only borrowed. An AboutState made there hangs on the
 * dialog as a window property until WM_NCDESTROY deletes it. The double-click stores the line in
 * that state and invalidates its band, and the paint messages draw it from there.
 */
#include "sheets/dialogs/about_dlg.h"

#include <memory>

#include "controls/bitmap_control.h"
#include "model/capability_files.h"
#include "model/ini_file.h"
#include "resources/resource_lookup.h"

namespace qelt {
namespace {

constexpr UINT kTitleString = 2007;
constexpr UINT kPrinterFormatString = 2001;
constexpr UINT kNoticeString = 2101;  // of this module's own string table
constexpr int kLogoBitmap = 1;
constexpr size_t kVersionChars = 256;
constexpr wchar_t kStateProperty[] = L"QELT.About";

// One per open box, owned by the window property once OnInitDialog has finished. An empty
// internalVersion means that there is nothing to draw.
struct AboutState {
    SheetContext* context = nullptr;
    std::wstring versionFile;
    std::wstring internalVersion;  // shown after the gesture
};

// Null until OnInitDialog sets the property, after WM_NCDESTROY, and in a dialog opened without a
// context, so callers have to check.
AboutState* StateOf(HWND dialog) {
    return static_cast<AboutState*>(GetPropW(dialog, kStateProperty));
}

// An outside module's format: its first "%s" is replaced as text, never used as a printf format.
std::wstring WithPrinter(std::wstring format, const wchar_t* name) {
    const size_t at = format.find(L"%s");
    return at == std::wstring::npos ? format : format.replace(at, 2, name);
}

// Returning TRUE keeps EnumChildWindows going. The FALSE in WM_SETFONT skips a redraw per control
// while the dialog is still being set up.
BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

RECT ChildRect(HWND dialog, int id) {
    RECT r = {};
    if (HWND child = GetDlgItem(dialog, id)) {
        GetWindowRect(child, &r);
        // Screen to dialog coordinates. Passing exactly two points makes MapWindowPoints treat
        // them as a rectangle, which keeps left and right in order in a mirrored dialog. A missing
        // child leaves an empty rectangle that contains no point.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

// Worked out anew on each use, so that the area invalidated and the area drawn follow the same
// layout.
RECT BandOf(HWND dialog) {
    RECT client = {};
    GetClientRect(dialog, &client);
    return InternalVersionBand(client, ChildRect(dialog, kAboutNotice));
}

void OnInitDialog(HWND dialog, SheetContext* c) {
    // Held by the unique_ptr so that the early return without a context frees it.
    auto state = std::make_unique<AboutState>();
    state->context = c;
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
    if (!c)
        return;
    SetWindowTextW(dialog, LoadLanguageText(c->stringModule, kTitleString).c_str());
    if (c->dialogFont)
        EnumChildWindows(dialog, SetFontOnChild, reinterpret_cast<LPARAM>(c->dialogFont));
    state->versionFile = DriverDataFile(c->printer, L"VER");
    IniFile versions;
    // Without a file name versions stays unloaded, but the version control is still set from it.
    if (!state->versionFile.empty())
        versions.Load(state->versionFile.c_str());
    SetDlgItemTextW(dialog, kAboutVersion, VersionText(versions, false, kVersionChars).c_str());
    const std::wstring printer =
        WithPrinter(LoadLanguageText(c->stringModule, kPrinterFormatString), c->currentRecord->priv.szDriverName);
    SetDlgItemTextW(dialog, kAboutPrinter, printer.c_str());
    wchar_t notice[512] = {};
    // Cuts the notice to 511 characters; the zeroed buffer leaves the control empty when the
    // string is missing.
    LoadStringW(c->moduleInstance, kNoticeString, notice, ARRAYSIZE(notice));
    SetDlgItemTextW(dialog, kAboutNotice, notice);
    HWND logo = GetDlgItem(dialog, kAboutLogo);
    // Only -1 matters here: it hides the logo, and every other value shows the same kLogoBitmap.
    if (c->model.info.iLogoBmpID == -1) {
        ShowWindow(logo, SW_HIDE);
    } else if (logo) {
        SendMessageW(logo, kBmpSetPicture, reinterpret_cast<WPARAM>(c->dialogModule), kLogoBitmap);
    }
    // The window property takes over the state here, and RemovePropW hands it back for deletion.
    SetPropW(dialog, kStateProperty, state.release());
}

void OnDoubleClick(HWND dialog, WPARAM keys, LPARAM lParam) {
    AboutState* state = StateOf(dialog);
    // The coordinates are signed 16-bit values; the cast through short keeps 0xFFFB as -5 instead
    // of 65531.
    const POINT click = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!state || !IsInternalVersionGesture(keys, click, ChildRect(dialog, kAboutVersion)))
        return;
    // The state keeps only the file's name, so the file is read again on each gesture.
    IniFile versions;
    if (!state->versionFile.empty())
        versions.Load(state->versionFile.c_str());
    state->internalVersion = std::wstring(versions.Value(L"Version", L"InternalVer", 512));
    const RECT band = BandOf(dialog);
    // TRUE erases the band first; the text is drawn with a transparent background and would
    // otherwise land on top of an earlier one.
    InvalidateRect(dialog, &band, TRUE);
}

// The internal version, once revealed, stays drawn in its band until the box closes.
void DrawInternalVersion(HWND dialog, HDC dc) {
    const AboutState* state = StateOf(dialog);
    if (!state || state->internalVersion.empty())
        return;
    RECT band = BandOf(dialog);
    // Null when the dialog uses the system font; the font already in the device context is then
    // kept.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // DT_NOPREFIX shows an ampersand as it is, and DT_END_ELLIPSIS shortens a text wider than the
    // band.
    DrawTextW(dc, state->internalVersion.c_str(), -1, &band,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (old)
        SelectObject(dc, old);
}

}  // namespace

// Both keys have to be down. PtInRect counts the left and top edges as inside, the right and
// bottom ones as outside.
bool IsInternalVersionGesture(WPARAM keys, POINT click, const RECT& versionRect) {
    return (keys & MK_CONTROL) && (keys & MK_SHIFT) && PtInRect(&versionRect, click);
}

// A strip 20 pixels high that starts 20 below the top of the notice: a notice at 100 in a client
// area 300 wide gives 10 to 290 across and 120 to 140 down.
RECT InternalVersionBand(const RECT& client, const RECT& notice) {
    return {client.left + 10, notice.top + 20, client.right - 10, notice.top + 40};
}

std::wstring ShownInternalVersion(HWND dialog) {
    const AboutState* state = StateOf(dialog);
    return state ? state->internalVersion : std::wstring();
}

extern "C" INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, reinterpret_cast<SheetContext*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_NCPAINT:
    case WM_QUERYNEWPALETTE:
        if (HWND logo = GetDlgItem(dialog, kAboutLogo))
            SendMessageW(logo, message, wParam, lParam);
        // The logo gets its own copy of the message, and FALSE leaves the dialog's default
        // handling in place.
        return FALSE;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(dialog, wParam, lParam);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Needed even with nothing to draw: TRUE stops the default handling, so BeginPaint has to
        // validate the window or WM_PAINT would keep coming.
        HDC dc = BeginPaint(dialog, &ps);
        DrawInternalVersion(dialog, dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_PRINTCLIENT:
        // Here the sender supplies the device context, so no BeginPaint is involved.
        DrawInternalVersion(dialog, reinterpret_cast<HDC>(wParam));
        return FALSE;
    case WM_NCDESTROY:
        // This is the last message a window gets, so no handler needs the state afterwards.
        // Without a property RemovePropW returns null, which delete accepts.
        delete static_cast<AboutState*>(RemovePropW(dialog, kStateProperty));
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR OpenAboutBox(HWND owner, SheetContext* c) {
    if (!c)
        return IDCANCEL;
    const INT_PTR result =
        DialogFromModule(c->dialogModule, kAboutDialogId, owner, AboutDlgProc, reinterpret_cast<LPARAM>(c));
    // Any result but IDOK, including 0 or -1, reaches the caller as IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace qelt
