// The sheet's list of defined overlays: read from the store when the sheet opens, edited by the
// overlay dialogs, written back by the definition dialog.
#pragma once

#include <vector>

#include "model/overlay_store.h"
#include "sheets/sheet_context.h"

namespace qelt {

// Reads the definitions of the user INI file into the context's list. 0, or 1 when memory ran out
// (the definitions read so far stay).
int LoadOverlayDefinitions(SheetContext* context);

// Writes the context's list to the user INI file (the section replaced, list order).
bool SaveOverlayDefinitions(SheetContext* context);

// The context's list as values, and the list replaced by values.
std::vector<OverlayDefinition> OverlayDefinitionsOf(SheetContext* context);
bool SetOverlayDefinitions(SheetContext* context, const std::vector<OverlayDefinition>& definitions);

}  // namespace qelt
