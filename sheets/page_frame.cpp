#include "sheets/page_frame.h"

#include <windows.h>
#include <prsht.h>

#include <cwchar>
#include <string>

#include "controls/bitmap_control.h"
#include "platform/help_seam.h"
#include "platform/profile.h"
#include "platform/shell_open.h"
#include "platform/spooler.h"
#include "resources/resource_lookup.h"
#include "resources/resource_modules.h"
#include "sheets/dialogs/about_dlg.h"

namespace qelt {
namespace {

struct SheetUiState {
    bool helpEnabled = true;
    wchar_t helpFile[MAX_PATH] = {};
    HFONT linkFont = nullptr;
    HICON icons[24] = {};
    HMODULE supportModule = nullptr;
};

SheetUiState& Ui() {
    static SheetUiState state;
    return state;
}

// Clearing the handle lets the next LinkFont call build a new font, and makes a second delete
// harmless.
void DeleteLinkFont() {
    if (Ui().linkFont)
        DeleteObject(Ui().linkFont);
    Ui().linkFont = nullptr;
}

// The link font: the dialog font's size, normal weight, underlined, face "Verdana".
HFONT LinkFont(HFONT dialogFont) {
    // Built once and then reused, so a different dialogFont has no effect until DeleteLinkFont has
    // run.
    if (!Ui().linkFont) {
        LOGFONTW lf = {};
        // GetObjectW copies the dialog font's description, height included; with no font, or when
        // the query fails, the height falls back to -11.
        if (!dialogFont || !GetObjectW(dialogFont, sizeof lf, &lf))
            lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        lf.lfUnderline = TRUE;
        lf.lfItalic = FALSE;
        lf.lfCharSet = DEFAULT_CHARSET;
        wcscpy_s(lf.lfFaceName, ARRAYSIZE(lf.lfFaceName), L"Verdana");
        Ui().linkFont = CreateFontIndirectW(&lf);
    }
    return Ui().linkFont;
}

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

void SetLabels(HWND page, const SheetContext& c, const LabelEntry* labels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        HWND control = GetDlgItem(page, labels[i].control);
        if (!control)
            continue;
        wchar_t text[512] = {};
        LoadLanguageString(c.stringModule, labels[i].string, text, ARRAYSIZE(text));
        SetWindowTextW(control, text);
    }
}

void HideControl(HWND page, int id) {
    if (HWND control = GetDlgItem(page, id)) {
        // Disabled as well as hidden, because the mnemonic of a hidden button can still trigger
        // it.
        ShowWindow(control, SW_HIDE);
        EnableWindow(control, FALSE);
    }
}

// Control 70 shows "TabLinkName" when the model's capability section has both it and "TabURL".
void FillLinkLine(HWND page, SheetContext* c) {
    // Cleared first so that no address from an earlier fill survives when a lookup below finds
    // nothing; OnCommand and OnSetCursor both test this field.
    c->linkUrl[0] = L'\0';
    std::wstring name;
    const std::wstring file = CapabilityFile(c->printer);
    if (!file.empty()) {
        // Two-step lookup: the driver name is a key under "Capability" whose value names the
        // section that holds the link entries.
        const std::wstring section =
            ReadProfileText(file.c_str(), L"Capability", c->currentRecord->priv.szDriverName, 523);
        if (!section.empty()) {
            name = ReadProfileText(file.c_str(), section.c_str(), L"TabLinkName", 523);
            const std::wstring url = ReadProfileText(file.c_str(), section.c_str(), L"TabURL", 523);
            wcsncpy_s(c->linkUrl, ARRAYSIZE(c->linkUrl), url.c_str(), _TRUNCATE);
        }
    }
    HWND link = GetDlgItem(page, kLinkLine);
    if (!link)
        return;
    // The line needs both name and address. An address without a name hides the line but still
    // leaves the logo clickable, since the logo depends on linkUrl alone.
    const bool shown = !name.empty() && c->linkUrl[0];
    if (shown) {
        SetWindowTextW(link, name.c_str());
        SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(LinkFont(c->dialogFont)), TRUE);
    }
    ShowWindow(link, shown ? SW_SHOW : SW_HIDE);
    EnableWindow(link, shown);
}

void OnInitDialog(HWND page, LPARAM lParam, const TabFrame& frame) {
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    auto* c = sheetPage ? reinterpret_cast<SheetContext*>(sheetPage->lParam) : nullptr;
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
    if (!c)
        return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(page), WM_GETFONT, 0, 0));
    if (font) {
        c->dialogFont = font;
        SendMessageW(page, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        EnumChildWindows(page, SetFontOnChild, reinterpret_cast<LPARAM>(font));
    }
    SetLabels(page, *c, frame.labels, frame.labelCount);
    if (!HelpEnabled() && frame.helpButton)
        HideControl(page, frame.helpButton);
    if (HWND logo = GetDlgItem(page, kLogo)) {
        SendMessageW(logo, kBmpSetLatched, 1, 0);
        SendMessageW(logo, kBmpSetPicture, reinterpret_cast<WPARAM>(c->dialogModule), kLogoPicture);
    }
}

// Runs on PSN_SETACTIVE and on WM_CHILDACTIVATE, so a tab's fill function has to tolerate being
// called repeatedly.
void OnActivate(HWND page, SheetContext* c, const TabFrame& frame) {
    if (frame.fill)
        frame.fill(page, c);
    FillLinkLine(page, c);
    if (c->canEdit)
        return;
    // Comes after the fill so that a control the fill has enabled ends up disabled on a read-only
    // sheet. Nothing here enables controls again.
    for (size_t i = 0; i < frame.editableCount; ++i)
        if (HWND control = GetDlgItem(page, frame.editable[i]))
            EnableWindow(control, FALSE);
}

void OpenPopupHelp(int control, const TabFrame& frame) {
    const DWORD topic = HelpTopicOf(frame.helpTopics, control);
    if (!topic || !SheetHelpFile()[0])
        return;
    // In HTML Help, the part after ">" names the window type the topic opens in.
    const std::wstring popup = std::wstring(SheetHelpFile()) + L">popup";
    OpenHtmlHelp(GetDesktopWindow(), popup.c_str(), kHelpContext, topic);
}

void OpenPageHelp(HWND page, const TabFrame& frame) {
    if (SheetHelpFile()[0])
        OpenHtmlHelp(page, SheetHelpFile(), kHelpContext, frame.pageTopic);
}

// The dialog procedure's return value only says that the notification was handled; the answer to
// the sheet goes into DWLP_MSGRESULT. The comma expressions set *result first and then return
// true.
bool OnNotify(HWND page, SheetContext* c, const NMHDR* nm, const TabFrame& frame, INT_PTR* result) {
    switch (nm->code) {
    case PSN_SETACTIVE:
        OnActivate(page, c, frame);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return *result = TRUE, true;
    case PSN_HELP:
        if (HelpEnabled())
            OpenPageHelp(page, frame);
        return *result = TRUE, true;
    case PSN_RESET:
        c->sheetFlags &= ~kSheetAccepted;
        DeleteLinkFont();
        return *result = TRUE, true;
    case PSN_APPLY:
        // The accepted flag is set before CommitSheet runs, so it is already in the context during
        // the commit; PSN_RESET clears it again.
        c->sheetFlags |= kSheetAccepted;
        CommitSheet(c, true);
        DeleteLinkFont();
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return *result = TRUE, true;
    case PSN_KILLACTIVE: {
        // A tab without a leavePage function can always be left. TRUE in DWLP_MSGRESULT keeps the
        // page active, and in that case the link font is kept too, because the link line stays in
        // view.
        const bool keep = frame.leavePage && !frame.leavePage(page, c);
        if (frame.dropLinkFontOnLeave && !keep)
            DeleteLinkFont();
        SetWindowLongPtrW(page, DWLP_MSGRESULT, keep ? TRUE : FALSE);
        return *result = TRUE, true;
    }
    default:
        return false;
    }
}

bool OnCommand(HWND page, SheetContext* c, WPARAM wParam, const TabFrame& frame) {
    const int id = LOWORD(wParam);
    switch (id) {
    case kLinkLine:
    case kLogo:
        if (id == kLinkLine && !IsWindowEnabled(GetDlgItem(page, kLinkLine)))
            return true;
        if (c->linkUrl[0])
            OpenWebAddress(page, c->linkUrl);
        return true;
    case kAboutButton:
        OpenAboutBox(page, c);
        return true;
    case kHelpButton:
        if (HelpEnabled())
            OpenPageHelp(page, frame);
        return true;
    default:
        return false;
    }
}

bool OnSetCursor(HWND page, const SheetContext* c, HWND under) {
    // The hand appears only over the link line or the logo, and only while there is an address to
    // open.
    if (!c->linkUrl[0] || (under != GetDlgItem(page, kLinkLine) && under != GetDlgItem(page, kLogo)))
        return false;
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    SetCursor(hand ? hand : LoadCursorW(nullptr, IDC_ARROW));
    // TRUE in DWLP_MSGRESULT stops further cursor processing, which would otherwise put the
    // default cursor back.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
    return true;
}

}  // namespace

SheetContext* ContextOf(HWND page) {
    return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

void MarkChanged(HWND page) {
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

DWORD HelpTopicOf(const DWORD* table, int control) {
    // Steps over (control, topic) pairs. Since a zero control id ends the table, control 0 never
    // matches and yields topic 0, as does a null table.
    for (const DWORD* p = table; p && *p; ++p)
        if (*p == static_cast<DWORD>(control))
            return p[1];
    return 0;
}

bool PageFrameMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, const TabFrame& frame, INT_PTR* result) {
    *result = FALSE;
    if (message == WM_INITDIALOG) {
        OnInitDialog(page, lParam, frame);
        *result = TRUE;
        // False although *result is TRUE: the caller can go on with its own initialisation and
        // still return TRUE to the dialog manager.
        return false;  // the tab may add its own start
    }
    SheetContext* c = ContextOf(page);
    if (!c)
        return false;
    switch (message) {
    case WM_CHILDACTIVATE:
        OnActivate(page, c, frame);
        return false;
    case WM_NOTIFY:
        return OnNotify(page, c, reinterpret_cast<const NMHDR*>(lParam), frame, result);
    case WM_HELP:
        if (HelpEnabled()) {
            const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
            if (info->iContextType == HELPINFO_WINDOW)
                OpenPopupHelp(info->iCtrlId, frame);
        }
        // Answered even with help off, because default processing would pass WM_HELP on to the
        // parent window.
        return *result = TRUE, true;
    case WM_CONTEXTMENU: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
        // The logo and the bare page background open no popup.
        if (HelpEnabled() && id != kLogo && reinterpret_cast<HWND>(wParam) != page)
            OpenPopupHelp(id, frame);
        return *result = TRUE, true;
    }
    case WM_COMMAND:
        if (OnCommand(page, c, wParam, frame))
            return *result = TRUE, true;
        return false;
    case WM_SETCURSOR:
        if (OnSetCursor(page, c, reinterpret_cast<HWND>(wParam)))
            return *result = TRUE, true;
        return false;
    case WM_CTLCOLORSTATIC:
        // For this message the brush is the dialog procedure's direct return value, not a
        // DWLP_MSGRESULT. System colour brushes belong to Windows and must not be deleted.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, kLinkLine)) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, RGB(0, 0, 0xFF));
            SetBkMode(dc, TRANSPARENT);
            *result = reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
            return true;
        }
        return false;
    default:
        return false;
    }
}

void StartSheetDialog(HWND dialog, const SheetContext& c, UINT title, const LabelEntry* labels, size_t count) {
    if (title)
        SetWindowTextW(dialog, LoadLanguageText(c.stringModule, title).c_str());
    if (c.dialogFont) {
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(c.dialogFont), FALSE);
        EnumChildWindows(dialog, SetFontOnChild, reinterpret_cast<LPARAM>(c.dialogFont));
    }
    SetLabels(dialog, c, labels, count);
    ApplyHelpSwitch(dialog);
}

void OpenSheetHelp(HWND owner, DWORD topic) {
    if (HelpEnabled() && topic && SheetHelpFile()[0])
        OpenHtmlHelp(owner, SheetHelpFile(), kHelpContext, topic);
}

void KeepSupportModule(HMODULE module) {
    if (Ui().supportModule && Ui().supportModule != module)
        FreeResourceModule(Ui().supportModule);
    Ui().supportModule = module;
}

HMODULE SupportModule() {
    return Ui().supportModule;
}

void ApplyHelpSwitch(HWND dialog) {
    HWND help = GetDlgItem(dialog, kHelpButton);
    if (HelpEnabled() || !help)
        return;
    RECT helpRect, cancelRect;
    GetWindowRect(help, &helpRect);
    // SetWindowPos expects coordinates relative to the dialog, so the screen rectangle is
    // converted as two points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&helpRect), 2);
    ShowWindow(help, SW_HIDE);
    EnableWindow(help, FALSE);
    HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
    auto moveTo = [](HWND w, const RECT& r) {
        if (w)
            SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    if (cancel) {
        // Cancel's old place has to be read before Cancel moves, because OK takes it over.
        GetWindowRect(cancel, &cancelRect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&cancelRect), 2);
        moveTo(cancel, helpRect);
        moveTo(ok, cancelRect);
    } else {
        moveTo(ok, helpRect);
    }
}

std::wstring CapabilityFile(HANDLE printer) {
    for (const std::wstring& file : DependentFiles(printer)) {
        // The length test keeps the suffix pointer inside the string and rejects a bare ".CAP";
        // case is ignored, so "model.cap" matches.
        if (file.size() > 4 && _wcsicmp(file.c_str() + file.size() - 4, L".CAP") == 0)
            return file;
    }
    return {};
}

bool HelpEnabled() {
    return Ui().helpEnabled;
}

void SetHelpEnabled(bool enabled) {
    Ui().helpEnabled = enabled;
}

void SetSheetHelpFile(const wchar_t* path) {
    // A null path empties the setting, which turns the help openers into no-ops; a path too long
    // for the buffer is cut.
    wcsncpy_s(Ui().helpFile, ARRAYSIZE(Ui().helpFile), path ? path : L"", _TRUNCATE);
}

const wchar_t* SheetHelpFile() {
    return Ui().helpFile;
}

void DestroyCachedIcons() {
    // Handles placed in the cache are destroyed here, so they must be destroyable icons and not be
    // used afterwards. The slots are nulled for refilling.
    for (HICON& icon : Ui().icons) {
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
}

// Hands out the live array rather than a copy, so callers write their icons straight into the
// shared cache.
HICON* IconCache() {
    return Ui().icons;
}

void ReleaseSupportModule() {
    if (Ui().supportModule)
        FreeResourceModule(Ui().supportModule);
    Ui().supportModule = nullptr;
}

}  // namespace qelt
