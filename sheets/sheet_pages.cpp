/*
 * Builds property sheet pages from a table of specs, offers them to the host through its
 * pfnComPropSheet service, and closes the sheet at the end. Each page carries the context in
 * lParam, so the context must outlive the pages. PrepareSheetControls has to run before a page
 * dialog is created, since a template naming an unregistered window class fails.
 */
#include "sheets/sheet_pages.h"

#include "controls/control_classes.h"
#include "platform/isolation.h"
#include "resources/resource_lookup.h"
#include "sheets/sheet_ui.h"

namespace qelt {

int AddSheetPages(SheetContext* c, const PageSpec* pages, int count, LPFNPSPCALLBACKW releaseCallback, bool withHelp) {
    if (!c->pfnComPropSheet)
        return 0;
    int added = 0;
    for (int i = 0; i < count; ++i) {
        wchar_t title[129] = {};
        LoadLanguageString(c->stringModule, pages[i].titleString, title, ARRAYSIZE(title));
        const int templateId = DialogIdForPage(c->dialogModule, pages[i].templateId);
        if (!templateId)
            continue;
        SheetPageRecord record = {};
        PROPSHEETPAGEW& p = record.page;
        // The size covers the whole SheetPageRecord, not just the PROPSHEETPAGEW inside it.
        p.dwSize = sizeof record;
        p.dwFlags = PSP_USETITLE | (withHelp && HelpEnabled() ? PSP_HASHELP : 0);
        p.hInstance = c->dialogModule;
        p.pszTemplate = MAKEINTRESOURCEW(templateId);
        p.pszTitle = title;
        p.pfnDlgProc = pages[i].proc;
        p.lParam = reinterpret_cast<LPARAM>(c);
        // Tied to index 0, so the callback is attached to at most one page.
        if (i == 0 && releaseCallback) {
            p.dwFlags |= PSP_USECALLBACK;
            p.pfnCallback = releaseCallback;
        }
        HPROPSHEETPAGE page = IsolationAwareCreatePropertySheetPage(&p);
        if (!page)
            continue;
        // Zero or less means the host refused the page; it is then still ours and must be
        // destroyed here.
        if (c->pfnComPropSheet(c->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(page), 0) <= 0) {
            DestroyPropertySheetPage(page);
            continue;
        }
        ++added;
    }
    return added;
}

LONG AnswerInfoHeader(SheetContext* c, PPROPSHEETUI_INFO_HEADER header, ULONG_PTR iconId) {
    if (!c || !header)
        return -1;
    header->pTitle = c->printerName;
    header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
    header->hInst = c->moduleInstance;
    header->IconID = iconId;
    return 1;
}

LONG FinishSheet(PPROPSHEETUI_INFO info, SheetContext* c) {
    if (!c)
        return 1;
    // Report before releasing, as the result comes from the context. The mask yields 1 or 0: flags
    // 0x8001 give 1, 0x8000 gives 0.
    if (c->pfnComPropSheet)
        c->pfnComPropSheet(c->hComPropSheet, CPSFUNC_SET_RESULT, 0, c->sheetFlags & kSheetAccepted);
    ReleaseSheetContext(c);
    // Clearing UserData keeps the host from handing back a pointer to the freed context.
    info->UserData = 0;
    return 1;
}

void PrepareSheetControls(const SheetContext& c) {
    RegisterControlClasses(c.dialogModule);
    IsolationAwareInitCommonControls();
}

}  // namespace qelt
