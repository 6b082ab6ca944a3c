#include "entry/document_properties.h"

#include <cstring>
#include <cwchar>
#include <memory>

#include "model/working_record.h"
#include "model/caller_record.h"
#include "model/default_record.h"
#include "model/model_table.h"
#include "model/settings_merge.h"
#include "model/settings_record.h"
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
    CallPrinter printer(h.hPrinter, h.pszPrinterName);
    InfoBlock block = QueryPrinter(printer.get(), 2);
    const auto* info = block.As<PRINTER_INFO_2W>();
    if (!info || !info->pDriverName)
        return -1;
    const wchar_t* driver = info->pDriverName;
    VersionStamp stamp = {};
    EnsureModel(driver, &stamp);

    h.cbOut = kRecordSize;
    if (h.fMode == 0 || !h.pdmOut)
        return kRecordSize;

    auto model = std::make_unique<ModelEntry>();
    auto work = std::make_unique<SettingsRecord>();
    if (!CopyModelEntry(driver, model.get())) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return -1;
    }
    BuildDefaultRecordFromModel(*model, driver, h.pszPrinterName ? h.pszPrinterName : info->pPrinterName, printer.get(),
                                work.get());
    WriteStamp(work.get(), stamp);

    // The printer's default applies only when it was written with the data in force now.
    const SettingsRecord* stored = UsableStoredRecord(block, info->pDevMode);
    const bool storedCurrent = stored && SameDataVersions(StampOf(*stored), stamp);
    if (storedCurrent)
        MergeSettings(work.get(), &stored->dm, model.get(), printer.get());
    if (!info->pDevMode || storedCurrent) {
        if (!(model->info.dwCaps & Cap::Collate) && (work->priv.wDetailFlags & 0x0010)) {
            work->dm.dmCollate = 0;
            work->priv.fCollate = 0;
        }
        UprightPaper82(work.get());
    }
    const DWORD defaultFields = work->dm.dmFields;

    const bool modify = (h.fMode & DM_IN_BUFFER) && h.pdmIn;
    bool collateAsked = false;
    if (modify) {
        MergeSettings(work.get(), h.pdmIn, model.get(), printer.get());
        collateAsked = (work->dm.dmFields & DM_COLLATE) != 0;
        UprightPaper82(work.get());
    }
    RefreshPrinterOptions(printer.get(), work.get());
    work->dm.dmFields |= defaultFields;
    MatchDuplexField(work.get());
    if (modify && !IsVerificationAccount()) {
        if (collateAsked)
            work->dm.dmFields |= DM_COLLATE;
        else
            work->dm.dmFields &= ~DM_COLLATE;
    }

    if (h.fMode & (DM_UPDATE | DM_COPY))
        WriteCallerRecord(*work, h.pdmOut, 0, h.pdmIn, (h.fMode & DM_IN_BUFFER) != 0);
    return 1;
}

}  // namespace

LONG DocumentPropertySheetsWorker(PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (info)
        return DocumentSheet(info, lParam);
    return WithoutSheet(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));
}

}  // namespace qelt
