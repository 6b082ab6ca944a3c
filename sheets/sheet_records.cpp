#include "sheets/sheet_records.h"

#include <cstring>

namespace qelt {
namespace {

bool BuildDefault(SheetContext* c, const PrinterContext& printer) {
    if (!printer.Ready() || !printer.Model())
        return false;
    c->model = *printer.Model();
    RecordRecipe plain;
    plain.deviceName = c->printerName;
    return AssembleRecord(printer, plain, &c->defaultRecord);
}

}  // namespace

bool BuildDocumentSheetRecords(SheetContext* c, const PrinterContext& printer) {
    if (!BuildDefault(c, printer))
        return false;
    // A stored default of other data versions is stale: neither it nor the caller's record counts.
    const bool stale = printer.StoredRecord() && !printer.StoredIsCurrent();
    RecordRecipe recipe;
    recipe.deviceName = c->printerName;
    recipe.stored = StoredDefault::WhenCurrent;
    recipe.settleDefault = true;
    recipe.callerRecord = !stale && (c->callerMode & kModeModify) ? c->callerIn : nullptr;
    recipe.refreshOptions = true;
    return AssembleRecord(printer, recipe, &c->savedRecord);
}

bool BuildPrinterSheetRecords(SheetContext* c, const PrinterContext& printer) {
    if (!BuildDefault(c, printer))
        return false;
    RecordRecipe recipe;
    recipe.deviceName = c->printerName;
    recipe.refreshOptions = true;
    return AssembleRecord(printer, recipe, &c->savedRecord);
}

}  // namespace qelt
