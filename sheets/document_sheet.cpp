// The document property sheet: its context from init to destroy, the three tabs, the title and
// icon for the host and the result.
#include <cwchar>

#include "model/master_paper.h"
#include "model/master_tables.h"
#include "model/model_table.h"
#include "model/printer_context.h"
#include "platform/caller_buffer.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "sheets/sheet_ui.h"
#include "sheets/property_sheets.h"
#include "sheets/sheet_context.h"
#include "sheets/sheet_pages.h"
#include "sheets/sheet_model.h"
#include "sheets/sheet_records.h"
#include "sheets/support_page.h"
#include "sheets/tab_pages.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace qelt {
namespace {

const PageSpec kDocumentPages[] = {
    {100, 2014, SetupDlgProc},
    {200, 2015, JobOptionDlgProc},
    {301, 2004, ImageDlgProc},
};

HMODULE ThisModule() {
    return reinterpret_cast<HMODULE>(&__ImageBase);
}

// The Setup page's release commits the sheet once more, without taking the working record.
UINT CALLBACK SetupPageCallback(HWND, UINT message, LPPROPSHEETPAGEW page) {
    if (message == PSPCB_RELEASE && page)
        CommitSheet(reinterpret_cast<SheetContext*>(page->lParam), false);
    return 1;
}

uint32_t MeasureSystem() {
    DWORD measure = 0;
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&measure),
                   sizeof measure / sizeof(wchar_t));
    return measure == 1 ? 1 : 0;
}

// The printer name of the header, else of the printer's information, cut to the field.
void TakePrinterName(SheetContext* c, const wchar_t* headerName, const PRINTER_INFO_2W& info) {
    const wchar_t* name = headerName && *headerName ? headerName : info.pPrinterName;
    wcsncpy_s(c->printerName, ARRAYSIZE(c->printerName), name ? name : L"", _TRUNCATE);
}

// Fills a new context from the header and the printer; false when the model is not available.
bool FillDocumentContext(SheetContext* c, PPROPSHEETUI_INFO info, const DOCUMENTPROPERTYHEADER& h,
                         const PrinterContext& printer) {
    TakePrinterName(c, h.pszPrinterName, printer.Info());
    c->callerIn = h.pdmIn;
    c->callerOut = h.pdmOut;
    c->callerOutBytes = OutputBufferCapacity(h, kRecordSize);
    c->callerMode = static_cast<uint16_t>(h.fMode);
    c->hComPropSheet = info->hComPropSheet;
    c->pfnComPropSheet = info->pfnComPropSheet;
    c->moduleInstance = ThisModule();
    if (!BuildDocumentSheetRecords(c, printer))
        return false;
    UseRecord(c, &c->savedRecord);
    c->contextValid = 1;
    LoadSheetModules(c);
    // The sheet shows paper and source names in the language of its string module.
    if (c->stringModule) {
        ReloadMasterPaperNames(c->stringModule);
        LoadSourceNames(c->stringModule);
    }
    c->canEdit = (c->callerMode & kModeNoPermission) ? 0 : 1;
    c->workingRecord = c->savedRecord;
    UseRecord(c, &c->workingRecord);
    SetFinisherInstalled(&c->model, c->savedRecord.priv.DeviceOption & 0x01);
    c->measureSystem = MeasureSystem();
    return true;
}

LONG OpenDocumentSheet(PPROPSHEETUI_INFO info) {
    const auto* header = reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(info->lParamInit);
    if (!header || header->cbSize < sizeof(DOCUMENTPROPERTYHEADER))
        return -1;
    // The sheet outlives this call: a printer named without a handle is opened for the sheet.
    UniquePrinter opened;
    HANDLE handle = header->hPrinter;
    if (!handle) {
        opened = OpenPrinterByName(header->pszPrinterName);
        handle = opened.get();
    }
    PrinterContext printer(handle, header->pszPrinterName);
    if (!handle || !printer.Ready())
        return -1;
    SheetContext* c = NewSheetContext();
    if (!c)
        return -1;
    c->printer = handle;
    c->ownedPrinter = std::move(opened);
    if (!FillDocumentContext(c, info, *header, printer) || !LoadSheetLists(c)) {
        ReleaseSheetContext(c);
        return -1;
    }
    PrepareSheetControls(*c);
    AddSheetPages(c, kDocumentPages, ARRAYSIZE(kDocumentPages), SetupPageCallback, true);
    AddSupportPage(c);
    info->UserData = reinterpret_cast<ULONG_PTR>(c);
    info->Result = 0;
    return 1;
}

}  // namespace

LONG DocumentSheet(PPROPSHEETUI_INFO info, LPARAM lParam) {
    auto* c = reinterpret_cast<SheetContext*>(info->UserData);
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
        return OpenDocumentSheet(info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return AnswerInfoHeader(c, reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam), kDocumentSheetIcon);
    case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        if (!result)
            return -1;
        if (result->Result == CPSUI_OK)
            CommitSheet(c, false);
        info->Result = static_cast<DWORD>(result->Result);
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        return FinishSheet(info, c);
    default:
        return -1;
    }
}

}  // namespace qelt
