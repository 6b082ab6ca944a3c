// The support link page of the document sheet: present when the model's capability section names
// both a support address ("AskVarnelURL") and a support module ("AskVarnelRES") that loads. The
// page is the module's template 800 with its icon 1102, its banner 1100 and badge 1003, and its
// button opens the address.
#pragma once

#include "sheets/sheet_context.h"

namespace qelt {

enum SupportPageControl : int {
    kSupportTemplate = 800,
    kSupportBannerPlace = 1001,
    kSupportButton = 1002,
    kSupportBadge = 1101,
    kSupportIcon = 1102,
};

// Adds the page to the sheet; false (and no page) when the model names none or the module does
// not load.
bool AddSupportPage(SheetContext* context);

}  // namespace qelt
