#include "entry/document_properties.h"

#include "model/settings_record.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

// Answers a caller that shows no sheet. The header names the printer; its information must be
// readable before anything else is answered.
LONG WithoutSheet(DOCUMENTPROPERTYHEADER* header) {
    if (!header)
        return -1;
    UniquePrinter opened;
    HANDLE printer = header->hPrinter;
    if (!printer) {
        // Some spoolers ask with the printer's name alone.
        opened = OpenPrinterByName(header->pszPrinterName);
        printer = opened.get();
    }
    if (QueryPrinter(printer, 2).empty())
        return -1;
    header->cbOut = kRecordSize;
    if (header->fMode == 0 || !header->pdmOut)
        return kRecordSize;
    // Building and merging records needs the model description, which this module cannot read
    // yet: the request is declined and the caller keeps its own record.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return -1;
}

}  // namespace

LONG DocumentPropertySheetsWorker(PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (info) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return -1;
    }
    return WithoutSheet(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));
}

}  // namespace qelt
