// The printer sheet's page of installed options. Until its controls are filled the page shows
// its template; Apply and Cancel already go through the sheet's context.
#include <windows.h>
#include <prsht.h>

#include "sheets/dialog_frame.h"
#include "sheets/tab_pages.h"

namespace qelt {

INT_PTR CALLBACK DeviceOptionsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        SetWindowLongPtrW(page, DWLP_USER, sheetPage ? sheetPage->lParam : 0);
        return TRUE;
    }
    SheetContext* c = ContextOf(page);
    if (!c || message != WM_NOTIFY)
        return FALSE;
    switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
    case PSN_APPLY:
        c->sheetFlags |= kSheetAccepted;
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    case PSN_RESET:
        c->sheetFlags &= ~kSheetAccepted;
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace qelt
