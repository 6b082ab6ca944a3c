/*
 * Keeps the help settings and cached handles in one static block that Ui() creates on first use.
 * Fonts, icons and the support module stay here until their release functions run; each of those
 * nulls what it freed, so a repeated call does nothing. CapabilityFile stands apart and searches
 * the driver's dependent files.
 */
#include "sheets/sheet_ui.h"

#include <cwchar>

#include "platform/help_seam.h"
#include "platform/spooler.h"
#include "resources/resource_modules.h"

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

}  // namespace

bool HelpEnabled() {
    return Ui().helpEnabled;
}

void SetHelpEnabled(bool enabled) {
    Ui().helpEnabled = enabled;
}

void SetSheetHelpFile(const wchar_t* path) {
    // A null path clears the name, which makes both topic functions do nothing. A path too long
    // for the buffer is cut to 259 characters.
    wcsncpy_s(Ui().helpFile, ARRAYSIZE(Ui().helpFile), path ? path : L"", _TRUNCATE);
}

const wchar_t* SheetHelpFile() {
    return Ui().helpFile;
}

void OpenHelpTopic(HWND owner, DWORD topic) {
    if (topic && SheetHelpFile()[0])
        OpenHtmlHelp(owner, SheetHelpFile(), kHelpContext, topic);
}

void OpenPopupHelpTopic(DWORD topic) {
    if (!topic || !SheetHelpFile()[0])
        return;
    const std::wstring popup = std::wstring(SheetHelpFile()) + L">popup";
    OpenHtmlHelp(GetDesktopWindow(), popup.c_str(), kHelpContext, topic);
}

HFONT LinkFont(HFONT dialogFont) {
    if (!Ui().linkFont) {
        LOGFONTW lf = {};
        // Without a usable dialog font the height is 11 logical units; negative means character
        // height, not cell height. The font is cached, so later calls ignore dialogFont until
        // DeleteLinkFont.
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

void DeleteLinkFont() {
    if (Ui().linkFont)
        DeleteObject(Ui().linkFont);
    Ui().linkFont = nullptr;
}

void DestroyCachedIcons() {
    for (HICON& icon : Ui().icons) {
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
}

HICON* IconCache() {
    return Ui().icons;
}

void KeepSupportModule(HMODULE module) {
    // Keeping the same handle again must not free it, or the stored module would be dangling.
    if (Ui().supportModule && Ui().supportModule != module)
        FreeResourceModule(Ui().supportModule);
    Ui().supportModule = module;
}

HMODULE SupportModule() {
    return Ui().supportModule;
}

void ReleaseSupportModule() {
    if (Ui().supportModule)
        FreeResourceModule(Ui().supportModule);
    Ui().supportModule = nullptr;
}

std::wstring CapabilityFile(HANDLE printer) {
    for (const std::wstring& file : DependentFiles(printer)) {
        // The length test keeps the subtraction from wrapping and asks for a name before the
        // extension: "A.CAP" (5) passes, ".CAP" (4) does not. Case is ignored.
        if (file.size() > 4 && _wcsicmp(file.c_str() + file.size() - 4, L".CAP") == 0)
            return file;
    }
    return {};
}

}  // namespace qelt
