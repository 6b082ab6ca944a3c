// The records a sheet starts with, built for the printer of the sheet.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "platform/spooler.h"
#include "sheets/sheet_context.h"

namespace qelt {

// Builds defaultRecord and savedRecord of a document sheet (printer defaults, the printer's stored
// default unless its data versions are old, then the caller's record in modify mode) and copies
// the model. False when the model is not available.
// block is the printer's level-2 information.
bool BuildDocumentSheetRecords(SheetContext* context, const InfoBlock& block);

// The same for the printer sheet: the default record with the printer's installed options.
bool BuildPrinterSheetRecords(SheetContext* context, const InfoBlock& block);

}  // namespace qelt
