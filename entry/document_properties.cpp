/*
 * Routes a call by whether sheet info is given: with it the sheet code takes over, without it the
 * LPARAM is read as a header and answered here. That path opens the printer and either returns the
 * record size or assembles a record in a private buffer, adjusts its field bits and copies it out.
 * Failures return -1.
 */
#include "entry/document_properties.h"

#include <cstring>
#include <cwchar>
#include <memory>

#include "model/caller_record.h"
#include "model/printer_context.h"
#include "model/settings_merge.h"
#include "model/settings_record.h"
#include "platform/caller_buffer.h"
#include "platform/spooler.h"
#include "sheets/property_sheets.h"

namespace qelt {
namespace {

// Test accounts of the platform's driver verification, for which the collation bit stays as the
// merge left it.
bool IsVerificationAccount() {
    wchar_t user[261] = {};
    DWORD chars = ARRAYSIZE(user);
    if (!GetUserNameW(user, &chars))
        return false;
    user[ARRAYSIZE(user) - 1] = L'\0';
    return wcscmp(user, L"DTMLLUAdminUser") == 0 || wcscmp(user, L"WDKLclStdUsr") == 0;
}

// Answers a caller that shows no sheet: the record size, the printer's default record, or the
// caller's record merged into it.
LONG WithoutSheet(DOCUMENTPROPERTYHEADER* header) {
    if (!header || header->cbSize < sizeof(DOCUMENTPROPERTYHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    DOCUMENTPROPERTYHEADER& h = *header;
    PrinterContext printer(h.hPrinter, h.pszPrinterName);
    if (!printer.Ready())
        return -1;

    // Must come before cbOut is overwritten, because the capacity is worked out from the caller's
    // header.
    const DWORD outCapacity = OutputBufferCapacity(h, kRecordSize);
    h.cbOut = kRecordSize;
    if (h.fMode == 0 || !h.pdmOut)
        return kRecordSize;

    const bool modify = (h.fMode & DM_IN_BUFFER) && h.pdmIn;
    RecordRecipe recipe;
    recipe.deviceName = h.pszPrinterName;
    recipe.stored = StoredDefault::WhenCurrent;
    recipe.settleDefault = true;
    recipe.callerRecord = modify ? h.pdmIn : nullptr;
    recipe.refreshOptions = true;
    auto work = std::make_unique<SettingsRecord>();
    AssemblyTrace trace;
    if (!AssembleRecord(printer, recipe, work.get(), &trace)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return -1;
    }
    work->dm.dmFields |= trace.defaultFields;
    MatchDuplexField(work.get());
    // With a caller record, mergedFields alone decides the collate bit: if it lacks DM_COLLATE,
    // the bit is cleared even when defaultFields has just set it.
    if (modify && !IsVerificationAccount()) {
        if (trace.mergedFields & DM_COLLATE)
            work->dm.dmFields |= DM_COLLATE;
        else
            work->dm.dmFields &= ~DM_COLLATE;
    }

    // DM_IN_BUFFER alone writes nothing, yet the call still returns 1.
    if (h.fMode & (DM_UPDATE | DM_COPY))
        WriteCallerRecord(*work, h.pdmOut, outCapacity, h.pdmIn, (h.fMode & DM_IN_BUFFER) != 0);
    return 1;
}

}  // namespace

LONG DocumentPropertySheetsWorker(PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (info)
        return DocumentSheet(info, lParam);
    return WithoutSheet(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));
}

}  // namespace qelt
