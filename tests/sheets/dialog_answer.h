// Answers the conflict dialog from a thread timer, as a user would: records what it showed and
// presses the chosen button.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "sheets/dialogs/conflict_dlg.h"

namespace qelt::test {

// What the dialog showed, read when it came up, and the button pressed then.
struct SeenDialog {
    bool shown = false;
    std::wstring title;
    std::wstring text;
    bool picture = false;
    std::vector<std::vector<std::wstring>> rows;
};

inline SeenDialog* g_seen = nullptr;
inline int g_button = IDOK;

inline BOOL CALLBACK FindConflictDialog(HWND window, LPARAM found) {
    if (GetDlgItem(window, kConflictList)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

inline std::wstring ItemText(HWND list, int item, int column) {
    wchar_t text[256] = {};
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&lv));
    return text;
}

inline void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindConflictDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    KillTimer(nullptr, timer);
    SeenDialog& seen = *g_seen;
    seen.shown = true;
    wchar_t text[512] = {};
    GetWindowTextW(dialog, text, 512);
    seen.title = text;
    GetDlgItemTextW(dialog, kConflictText, text, 512);
    seen.text = text;
    seen.picture = SendDlgItemMessageW(dialog, kConflictPicture, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
    HWND list = GetDlgItem(dialog, kConflictList);
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        seen.rows.push_back({ItemText(list, i, 0), ItemText(list, i, 1), ItemText(list, i, 2)});
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(g_button, BN_CLICKED), 0);
}

// Runs fn (which may open the conflict dialog) with the answer ready.
template <class Fn>
void AnswerConflictDialog(int button, SeenDialog* seen, Fn&& fn) {
    g_seen = seen;
    g_button = button;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerDialog);
    fn();
    KillTimer(nullptr, timer);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

}  // namespace qelt::test
