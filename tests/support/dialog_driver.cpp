/*
 * Answers a dialog from inside the call that shows it: the dialog's own message loop dispatches
 * the thread timer, whose callback finds the window and posts the button press. The callback gets
 * no user pointer, so the constructor leaves the object in g_active, and one driver can be active
 * at a time.
 */
#include "tests/support/dialog_driver.h"

namespace qelt::test {
namespace {

DialogDriver* g_active = nullptr;

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM found) {
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, ARRAYSIZE(cls));
    if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindThreadDialog(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

DialogDriver::DialogDriver(Action action, UINT intervalMs) : action_(std::move(action)) {
    g_active = this;
    timer_ = SetTimer(nullptr, 0, intervalMs, OnTimer);
}

DialogDriver::~DialogDriver() {
    if (timer_)
        KillTimer(nullptr, timer_);
    g_active = nullptr;
}

void CALLBACK DialogDriver::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    DialogDriver* self = g_active;
    if (!self || self->handled_)
        return;
    HWND dialog = FindThreadDialog(GetCurrentThreadId());
    if (!dialog)
        return;
    const int button = self->action_(dialog);
    if (!button)
        return;
    // Set before the press, so later ticks leave further dialogs alone. The press is posted and
    // handled after this callback returns.
    self->handled_ = true;
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

}  // namespace qelt::test
