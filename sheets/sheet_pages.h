// Creating the pages of a sheet and handing them to the host.
#pragma once

#include <windows.h>

#include "sheets/sheet_context.h"

namespace qelt {

struct PageSpec {
    int templateId;
    UINT titleString;
    DLGPROC proc;
};

// Creates each page from the dialog module (use-title, has-help while help is enabled) and adds it
// through the host's add-page service; a page that cannot be created is left out. The first page
// gets releaseCallback. Returns the number of pages added.
int AddSheetPages(SheetContext* context, const PageSpec* pages, int count, LPFNPSPCALLBACKW releaseCallback,
                  bool withHelp);

// Registers the custom controls for the dialog module and starts the common controls.
void PrepareSheetControls(const SheetContext& context);

}  // namespace qelt
