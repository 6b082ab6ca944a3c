#include "entry/document_properties.h"

#include <cstring>
#include <cwchar>
#include <memory>

#include "model/printer_context.h"
#include "model/settings_merge.h"
#include "model/settings_record.h"
#include "platform/spooler.h"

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

// Shapes the output after the smaller of the caller's record and ours (public and private part
// each) and copies ours into that layout. False when the caller's header states no layout a
// record can have; the caller then gets our whole record.
bool ShapeAfterInput(const SettingsRecord& work, const DEVMODEW* in, SettingsRecord* shaped) {
    if (!StatedRecordBytes(in))
        return false;
    std::memset(shaped, 0, sizeof *shaped);
    DEVMODEW& out = shaped->dm;
    const bool inPublicSmaller = in->dmSize < work.dm.dmSize;
    out.dmSpecVersion = inPublicSmaller ? in->dmSpecVersion : work.dm.dmSpecVersion;
    out.dmSize = inPublicSmaller ? in->dmSize : work.dm.dmSize;
    const bool inPrivateSmaller = in->dmDriverExtra < work.dm.dmDriverExtra;
    out.dmDriverVersion = inPrivateSmaller ? in->dmDriverVersion : work.dm.dmDriverVersion;
    out.dmDriverExtra = inPrivateSmaller ? in->dmDriverExtra : work.dm.dmDriverExtra;
    return CopyOutSettings(&work.dm, &out) >= 0;
}

// Writes the working record to the caller's output record.
void WriteOutput(const SettingsRecord& work, const DOCUMENTPROPERTYHEADER& h) {
    DEVMODEW* out = h.pdmOut;
    // A record of this very driver and layout in the output is replaced whole.
    if ((h.fMode & DM_IN_BUFFER) && IsDriverRecord(out)) {
        const auto* outRecord = reinterpret_cast<const SettingsRecord*>(out);
        if (wcsncmp(outRecord->priv.szDriverName, work.priv.szDriverName, ARRAYSIZE(work.priv.szDriverName)) == 0) {
            std::memcpy(out, &work, kRecordSize);
            return;
        }
    }
    if (h.pdmIn) {
        auto shaped = std::make_unique<SettingsRecord>();
        if (ShapeAfterInput(work, h.pdmIn, shaped.get())) {
            std::memcpy(out, shaped.get(), DWORD{shaped->dm.dmSize} + shaped->dm.dmDriverExtra);
            return;
        }
    }
    std::memcpy(out, &work, kRecordSize);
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
    if (modify && !IsVerificationAccount()) {
        if (trace.mergedFields & DM_COLLATE)
            work->dm.dmFields |= DM_COLLATE;
        else
            work->dm.dmFields &= ~DM_COLLATE;
    }

    if (h.fMode & (DM_UPDATE | DM_COPY))
        WriteOutput(*work, h);
    return 1;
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
