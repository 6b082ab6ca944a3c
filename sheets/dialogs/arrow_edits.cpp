#include "sheets/dialogs/arrow_edits.h"

#include <commctrl.h>

namespace qelt {

int StepArrowEdit(const Dialog& d, ArrowMemory* memory, std::span<const ArrowEdit> edits, UINT message,
                  WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        for (const ArrowEdit& e : edits)
            if (nm->code == UDN_DELTAPOS && static_cast<int>(nm->idFrom) == e.arrows)
                NoteArrowClick(memory, d.window, nm, e.edit);
        return 0;
    }
    if (message != WM_VSCROLL || !lParam)
        return 0;
    HWND arrows = reinterpret_cast<HWND>(lParam);
    for (const ArrowEdit& e : edits) {
        if (GetDlgCtrlID(arrows) != e.arrows)
            continue;
        StepEditByArrows(memory, d.window, arrows, e.edit, e.minimum, e.maximum, LOWORD(wParam),
                         static_cast<short>(HIWORD(wParam)), e.length, d.context ? d.context->measureSystem : 0);
        return e.edit;
    }
    return 0;
}

}  // namespace qelt
