#include "sheets/sheet_records.h"

#include <cstring>

#include "platform/module_state.h"
#include "resources/installed_options.h"

namespace qelt {
namespace {

// From platform version 6 on a sheet starts by asking the printer for its installed options
// (network and USB modules allowed); the records then take what the stores hold.
void AskPrinterForOptions(const PrinterContext& printer) {
    if (Module().osVersion.dwMajorVersion >= 6 && printer.Model())
        QueryDeviceOptions(printer.Handle(), *printer.Model(), {});
}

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
    AskPrinterForOptions(printer);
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
    AskPrinterForOptions(printer);
    RecordRecipe recipe;
    recipe.deviceName = c->printerName;
    recipe.refreshOptions = true;
    return AssembleRecord(printer, recipe, &c->savedRecord);
}

}  // namespace qelt
