// The printer property sheet: the installed options page; an accepted sheet stores the record as
// the printer's default.
#include <cwchar>

#include "model/model_table.h"
#include "model/printer_context.h"
#include "platform/spooler.h"
#include "sheets/sheet_ui.h"
#include "sheets/property_sheets.h"
#include "sheets/sheet_context.h"
#include "sheets/sheet_pages.h"
#include "sheets/sheet_records.h"
#include "sheets/tab_pages.h"

// The linker places this symbol at the start of the module, so its address serves as the module's
// handle without a global set at load time.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace qelt {
namespace {

const PageSpec kDevicePages[] = {
    {400, 2013, DeviceOptionsDlgProc},
};

// A nonzero answer lets the page be created. Nothing is committed on release here, unlike the
// document sheet's Setup page; storing waits for the destroy step.
UINT CALLBACK DevicePageCallback(HWND, UINT, LPPROPSHEETPAGEW) {
    return 1;
}

// Builds the context in stages, and each failure after its creation releases it before returning.
// UserData is set at the end, so a failed init leaves no context behind for the later calls.
LONG OpenDeviceSheet(PPROPSHEETUI_INFO info) {
    const auto* header = reinterpret_cast<const DEVICEPROPERTYHEADER*>(info->lParamInit);
    if (!header || header->cbSize < sizeof(DEVICEPROPERTYHEADER))
        return -1;
    if (!header->hPrinter)
        return -1;
    PrinterContext printer(header->hPrinter, header->pszPrinterName);
    if (!printer.Ready())
        return 0;
    const PRINTER_INFO_2W* printerInfo = &printer.Info();
    SheetContext* c = NewSheetContext();
    if (!c)
        return -1;
    // The handle stays the caller's: it is not put into ownedPrinter as the document sheet does
    // with a printer it opened itself.
    c->printer = header->hPrinter;
    const wchar_t* name = header->pszPrinterName && *header->pszPrinterName ? header->pszPrinterName
                                                                            : printerInfo->pPrinterName;
    wcsncpy_s(c->printerName, ARRAYSIZE(c->printerName), name ? name : L"", _TRUNCATE);
    c->hComPropSheet = info->hComPropSheet;
    c->pfnComPropSheet = info->pfnComPropSheet;
    c->moduleInstance = reinterpret_cast<HMODULE>(&__ImageBase);
    if (!BuildPrinterSheetRecords(c, printer)) {
        ReleaseSheetContext(c);
        return -1;
    }
    UseRecord(c, &c->savedRecord);
    c->contextValid = 1;
    LoadSheetModules(c);
    c->canEdit = (header->Flags & DPS_NOPERMISSION) ? 0 : 1;
    c->sheetFlags |= kSheetPrinterDefaults;
    if (!LoadSheetLists(c)) {
        ReleaseSheetContext(c);
        return -1;
    }
    // The saved record is current while modules and lists load; then the working copy takes over,
    // so later changes through currentRecord leave savedRecord as it was at opening.
    c->workingRecord = c->savedRecord;
    UseRecord(c, &c->workingRecord);
    PrepareSheetControls(*c);
    AddSheetPages(c, kDevicePages, ARRAYSIZE(kDevicePages), DevicePageCallback, false);
    info->UserData = reinterpret_cast<ULONG_PTR>(c);
    info->Result = 0;
    return 1;
}

}  // namespace

LONG DeviceSheet(PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (!info)
        return -1;
    auto* c = reinterpret_cast<SheetContext*>(info->UserData);
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
        return OpenDeviceSheet(info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return AnswerInfoHeader(c, reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam), kPrinterSheetIcon);
    case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        if (!result)
            return -1;
        // The result is merely passed on. Whether the record is stored depends on kSheetAccepted,
        // which the options page sets on apply and clears on reset.
        info->Result = static_cast<DWORD>(result->Result);
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        if (!c)
            return 1;
        // Storing reads the printer handle and the current record from the context, so it has to
        // come before FinishSheet ends the sheet.
        if ((c->sheetFlags & kSheetAccepted) && (c->sheetFlags & kSheetPrinterDefaults))
            StorePrinterDefault(c->printer, *c->currentRecord);
        return FinishSheet(info, c);
    default:
        return -1;
    }
}

}  // namespace qelt
