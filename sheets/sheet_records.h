// The records a sheet starts with, built for the printer of the sheet through the printer context.
#pragma once

#include "model/printer_context.h"
#include "sheets/sheet_context.h"

namespace qelt {

// Builds defaultRecord and savedRecord of a document sheet (printer defaults, the printer's stored
// default unless its data versions are old, then, only then, the caller's record in modify mode)
// and copies the model. False when the model is not available.
bool BuildDocumentSheetRecords(SheetContext* context, const PrinterContext& printer);

// The same for the printer sheet: the default record with the printer's installed options.
bool BuildPrinterSheetRecords(SheetContext* context, const PrinterContext& printer);

}  // namespace qelt
