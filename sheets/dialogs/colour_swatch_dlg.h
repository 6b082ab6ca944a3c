// The colour swatch dialog of the Image tab (template 1500): the user picks a swatch page and the
// printer prints it from the dialog module's swatch data, passed through unchanged.
#pragma once

#include <windows.h>

#include <cstddef>

#include "sheets/sheet_context.h"

namespace qelt {

// The largest piece of swatch data one pass-through escape carries.
constexpr size_t kSwatchPieceBytes = 16384;

// The swatch id of a list position: 551 + position on Japanese models, else 553 + position.
int SwatchId(const SheetContext& context, int position);

// Prints swatch `swatchId` (resource type 1000 of the dialog module) on the sheet's printer with
// a copy of the working record set for one plain page: default paper and source, portrait, no
// scaling, layout, finishing, watermark or overlay. The working record is left as it was. The
// document goes to `output` when given (a file), else to the printer's port. True only when the
// whole job went through.
bool PrintColourSwatch(const SheetContext& context, int swatchId, const wchar_t* output = nullptr);

// Runs the dialog modally with the page as owner.
void RunColourSwatchDialog(HWND page, SheetContext* context);

// Test seam: the file the dialog's jobs go to (null: the printer's port).
void SetSwatchOutputForTesting(const wchar_t* output);

}  // namespace qelt
