/*
 * Adds an optional property page whose address, template, icon and bitmaps are chosen by the
 * model's entries in the capability file. AddSupportPage reads the address and module name, loads
 * the module and passes the finished page to the sheet through pfnComPropSheet. The page's
 * messages then enter at SupportPageDlgProc, which hands them to FrameMessage together with
 * kSupportPage, the table that names Command and Message as callbacks. The module has to be kept
 * before the page first paints, because both drawing functions load their bitmaps from
 * SupportModule().
 */
#include "sheets/support_page.h"

#include <prsht.h>

#include <string>

#include "model/model_environment.h"
#include "platform/isolation.h"
#include "platform/profile.h"
#include "platform/shell_open.h"
#include "platform/unique.h"
#include "resources/resource_modules.h"
#include "sheets/dialog_frame.h"
#include "sheets/sheet_ui.h"

namespace qelt {
namespace {

constexpr DWORD kSupportTopic = 1000;
constexpr int kBannerBitmap = 1100;
constexpr int kBadgeBitmap = 1003;
constexpr int kBannerOffset = 2;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr DWORD kValueChars = 521;

const ControlRow kControls[] = {
    {kSupportBannerPlace, 0, 0, true},
    {kSupportButton, 0, kSupportTopic},
};

// A value of the model's section of the capability file.
std::wstring SupportValue(const SheetContext& c, const wchar_t* key) {
    const std::wstring file = CapabilityFile(c.printer);
    if (file.empty())
        return {};
    // Two lookups are chained: the Capability section maps the driver name to a section name, and
    // key is read from that section. If the driver's entry reads M1, the value comes from [M1]. A
    // missing file or section name gives an empty string, which callers treat as not offered.
    const std::wstring section =
        ReadProfileText(file.c_str(), L"Capability", c.currentRecord->priv.szDriverName, 128);
    return section.empty() ? std::wstring() : ReadProfileText(file.c_str(), section.c_str(), key, kValueChars);
}

RECT ChildRect(HWND page, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(page, id), &r);
    // The rectangle arrives in screen coordinates. Mapping it as two points from the null window
    // turns both corners into client coordinates of the page, which is what the page's device
    // context draws in.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The banner in its own colours where control 1001 lies.
void PaintBanner(HWND page, HDC dc) {
    UniqueGdi<HBITMAP> banner(static_cast<HBITMAP>(
        LoadImageW(SupportModule(), MAKEINTRESOURCEW(kBannerBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP info = {};
    // A module without this bitmap just leaves the banner out; the rest of the page still works.
    if (!banner || !GetObjectW(banner.get(), sizeof info, &info))
        return;
    UniqueDc memory(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(memory.get(), banner.get());
    const RECT place = ChildRect(page, kSupportBannerPlace);
    // The size comes from the bitmap and only the position from the control. A control at (10, 20)
    // puts the banner at (12, 22), unscaled.
    BitBlt(dc, place.left + kBannerOffset, place.top + kBannerOffset, info.bmWidth, info.bmHeight, memory.get(), 0, 0,
           SRCCOPY);
    // GDI objects should not be deleted while selected, so the old bitmap goes back before the
    // destructors run.
    SelectObject(memory.get(), old);
}

// The badge of control 1101, magenta left out.
void DrawBadge(const DRAWITEMSTRUCT& item) {
    UniqueGdi<HBITMAP> badge(static_cast<HBITMAP>(
        LoadImageW(SupportModule(), MAKEINTRESOURCEW(kBadgeBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP info = {};
    if (!badge || !GetObjectW(badge.get(), sizeof info, &info))
        return;
    UniqueDc memory(CreateCompatibleDC(item.hDC));
    HGDIOBJ old = SelectObject(memory.get(), badge.get());
    // The fill must come first: TransparentBlt skips the magenta pixels, and whatever lies beneath
    // them stays visible.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    TransparentBlt(item.hDC, item.rcItem.left, item.rcItem.top, info.bmWidth, info.bmHeight, memory.get(), 0, 0,
                   info.bmWidth, info.bmHeight, kTransparent);
    SelectObject(memory.get(), old);
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    if (id != kSupportButton || code != BN_CLICKED || !d.context)
        return false;
    // The address is read again each time and opened only as a web address.
    const std::wstring url = SupportValue(*d.context, L"AskVarnelURL");
    if (!url.empty())
        OpenWebAddress(d.window, url.c_str());
    // The click counts as handled even when no address was found.
    return true;
}

// The return value tells whether the message is finished here; when it is true, *result holds the
// answer for the dialog procedure.
bool Message(Dialog& d, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(d.window, &ps);
        PaintBanner(d.window, dc);
        EndPaint(d.window, &ps);
        return *result = TRUE, true;
    }
    // Here the caller supplies the device context in wParam, so there is no BeginPaint pair, and
    // false leaves the message open to further handling.
    case WM_PRINTCLIENT:
        PaintBanner(d.window, reinterpret_cast<HDC>(wParam));
        return false;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || item->CtlID != kSupportBadge)
            return false;
        DrawBadge(*item);
        return *result = TRUE, true;
    }
    default:
        return false;
    }
}

const DialogDescription kSupportPage = {
    .kind = DialogKind::kPage,
    .templateId = kSupportTemplate,
    .topic = kSupportTopic,
    .controls = kControls,
    .command = Command,
    .message = Message,
};

INT_PTR CALLBACK SupportPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(page, message, wParam, lParam, kSupportPage);
}

}  // namespace

bool AddSupportPage(SheetContext* c) {
    if (!c || !c->pfnComPropSheet)
        return false;
    const std::wstring url = SupportValue(*c, L"AskVarnelURL");
    const std::wstring name = SupportValue(*c, L"AskVarnelRES");
    // The module comes from the driver's folder: a plain file name, never a path.
    if (url.empty() || name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos)
        return false;
    // Given the test above, x.dll is joined to the driver's folder, while sub\x.dll or C:x.dll
    // never gets this far.
    HMODULE module = LoadResourceModule((DriverDirectory() + L"\\" + name).c_str());
    if (!module)
        return false;
    KeepSupportModule(module);
    SheetPageRecord record = {};
    PROPSHEETPAGEW& p = record.page;
    // The size covers the whole record, not just its PROPSHEETPAGEW, so that the system copies the
    // data behind it as well.
    p.dwSize = sizeof record;
    p.dwFlags = PSP_USEICONID | (HelpEnabled() ? PSP_HASHELP : 0);
    p.hInstance = module;
    p.pszTemplate = MAKEINTRESOURCEW(kSupportTemplate);
    p.pszIcon = MAKEINTRESOURCEW(kSupportIcon);
    p.pfnDlgProc = SupportPageDlgProc;
    // The bare pointer is passed on, so the context must outlive the page.
    p.lParam = reinterpret_cast<LPARAM>(c);
    HPROPSHEETPAGE page = IsolationAwareCreatePropertySheetPage(&p);
    if (!page)
        return false;
    // Once added, the page belongs to the sheet. A result of zero or less means it was not taken,
    // and it must be destroyed here.
    if (c->pfnComPropSheet(c->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(page), 0) <= 0) {
        DestroyPropertySheetPage(page);
        return false;
    }
    return true;
}

}  // namespace qelt
