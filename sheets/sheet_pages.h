// Creating the pages of a sheet and handing them to the host.
#pragma once

#include <windows.h>

#include "platform/driver_interface.h"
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

// Answers the host's get-info-header reason: the printer name as title, flags 0x0006, the icon
// of this module. -1 without a context or header.
LONG AnswerInfoHeader(SheetContext* context, PPROPSHEETUI_INFO_HEADER header, ULONG_PTR iconId);

// The end of the host's destroy reason: reports the accepted bit through the set-result service,
// releases the context and forgets it.
LONG FinishSheet(PPROPSHEETUI_INFO info, SheetContext* context);

// Registers the custom controls for the dialog module and starts the common controls.
void PrepareSheetControls(const SheetContext& context);

}  // namespace qelt
