// The paper size dialogs: the custom size dialog (templates 1900 and 1901) the Setup tab opens
// for the custom sizes, the user-defined paper dialog (2000) of the paper feed options, and the
// free N-up grid dialog, which the module exports but does not open itself.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/user_papers.h"
#include "sheets/sheet_context.h"

namespace qelt {

// The custom size dialog's parameter block: filled by its opener, updated on OK.
#pragma pack(push, 1)
struct FreeSizeParam {
    int16_t width;   // 0.1 mm (wCustomWidth)
    int16_t length;  // 0.1 mm (wCustomLength)
    int16_t kind;    // free-size kind 0 or 1 (fPaperKind)
    int16_t unit;    // 0 millimetres, 1 inches (DispType)
    SheetContext* context;
};
#pragma pack(pop)
static_assert(offsetof(FreeSizeParam, length) == 2);
static_assert(offsetof(FreeSizeParam, kind) == 4);
static_assert(offsetof(FreeSizeParam, unit) == 6);
static_assert(offsetof(FreeSizeParam, context) == 8);
static_assert(sizeof(FreeSizeParam) == 16);

// Opens the custom size dialog for paper 256, 263 or 264 over the record's custom size; on OK
// the record's wCustomWidth, wCustomLength, fPaperKind (and fUserDefPaper with it) and DispType
// take the result. IDOK or IDCANCEL.
INT_PTR RunCustomSizeDialog(HWND owner, SheetContext* context, int paperId);

// Opens the user-defined paper dialog; on OK the edits are filled for the store rewrite.
INT_PTR RunUserPaperDialog(HWND owner, SheetContext* context, UserPaperEdits* edits);

}  // namespace qelt

// Dialog procedures, exported under these names.
extern "C" INT_PTR CALLBACK DialogDm_FreeSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK DialogDm_UdefPaper(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK DialogDm_POSCustom(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
