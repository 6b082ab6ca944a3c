// Answers the conflict dialog from inside its loop, as a user would: records what it showed and
// presses the chosen button.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "sheets/dialogs/conflict_dlg.h"
#include "tests/support/modal_script.h"

namespace qelt::test {

// What the dialog showed, read when it came up, and the button pressed then.
struct SeenDialog {
    bool shown = false;
    std::wstring title;
    std::wstring text;
    bool picture = false;
    std::vector<std::vector<std::wstring>> rows;
};

inline std::wstring ItemText(HWND list, int item, int column) {
    wchar_t text[256] = {};
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&lv));
    return text;
}

inline void ReadConflictDialog(HWND dialog, SeenDialog* seen) {
    seen->shown = true;
    wchar_t text[512] = {};
    GetWindowTextW(dialog, text, 512);
    seen->title = text;
    GetDlgItemTextW(dialog, kConflictText, text, 512);
    seen->text = text;
    seen->picture = SendDlgItemMessageW(dialog, kConflictPicture, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
    HWND list = GetDlgItem(dialog, kConflictList);
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        seen->rows.push_back({ItemText(list, i, 0), ItemText(list, i, 1), ItemText(list, i, 2)});
}

// Runs fn (which may open the conflict dialog) with the answer ready.
template <class Fn>
void AnswerConflictDialog(int button, SeenDialog* seen, Fn&& fn) {
    ModalScript script({[=](HWND dialog) {
        if (GetDlgItem(dialog, kConflictList))
            ReadConflictDialog(dialog, seen);
        Press(dialog, button);
    }});
    fn();
}

}  // namespace qelt::test
