/*
 * Builds the starting records in layers. BuildDefault copies the model, fills defaultRecord and
 * duplicates it into savedRecord; the later steps change only savedRecord, so defaultRecord keeps
 * the plain defaults. The context must already hold the printer name and handle.
 */
#include "sheets/sheet_records.h"

#include <cstring>

#include "model/default_record.h"
#include "model/model_table.h"
#include "model/settings_merge.h"
#include "model/working_record.h"

namespace qelt {
namespace {

// The default record of the sheet's printer with the data versions in force; the model copied.
bool BuildDefault(SheetContext* c, const PRINTER_INFO_2W& info, VersionStamp* stamp) {
    const wchar_t* driver = info.pDriverName;
    if (!driver)
        return false;
    // The model has to be in the table before CopyModelEntry can find it; this call also fills the
    // stamp that the stored record is compared with.
    EnsureModel(driver, stamp);
    if (!CopyModelEntry(driver, &c->model))
        return false;
    BuildDefaultRecordFromModel(c->model, driver, c->printerName, c->printer, &c->defaultRecord);
    VersionStamp current = *stamp;
    current.reserved[0] = current.reserved[1] = 0;
    WriteStamp(&c->defaultRecord, current);
    std::memcpy(&c->savedRecord, &c->defaultRecord, sizeof c->savedRecord);
    return true;
}

}  // namespace

bool BuildDocumentSheetRecords(SheetContext* c, const InfoBlock& block) {
    const auto* info = block.As<PRINTER_INFO_2W>();
    VersionStamp stamp = {};
    if (!info || !BuildDefault(c, *info, &stamp))
        return false;
    const SettingsRecord* stored = UsableStoredRecord(block, info->pDevMode);
    const bool stale = stored && !SameDataVersions(StampOf(*stored), stamp);
    // With no stored record stale is false, so the caller's record is still merged over the
    // defaults.
    if (!stale) {
        if (stored)
            MergeSettings(&c->savedRecord, &stored->dm, &c->model, c->printer);
        // Collation is cleared in the public and the private part together, so the two cannot
        // disagree.
        if (!(c->model.info.dwCaps & Cap::Collate) && (c->savedRecord.priv.wDetailFlags & 0x0010)) {
            c->savedRecord.dm.dmCollate = 0;
            c->savedRecord.priv.fCollate = 0;
        }
        if ((c->callerMode & kModeModify) && c->callerIn)
            MergeSettings(&c->savedRecord, c->callerIn, &c->model, c->printer);
    }
    // Installed options come last so that no merged record can overwrite what the printer has now.
    RefreshPrinterOptions(c->printer, info->pPrinterName, ReadInstalledOptions(c->printer, info->pPrinterName),
                          &c->savedRecord);
    return true;
}

bool BuildPrinterSheetRecords(SheetContext* c, const InfoBlock& block) {
    const auto* info = block.As<PRINTER_INFO_2W>();
    VersionStamp stamp = {};
    if (!info || !BuildDefault(c, *info, &stamp))
        return false;
    RefreshPrinterOptions(c->printer, info->pPrinterName, ReadInstalledOptions(c->printer, info->pPrinterName),
                          &c->savedRecord);
    return true;
}

}  // namespace qelt
