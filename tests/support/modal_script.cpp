/*
 * Runs test steps against modal dialogs on the same thread. The constructor publishes the script
 * in g_script and starts a timer; each Tick finds the foremost dialog and gives it to the next
 * step, or counts towards giving up once the steps are used up. The helpers send the messages that
 * steps need. One script at a time can be live, because the timer callback reaches it only through
 * g_script.
 */
#include "tests/support/modal_script.h"

#include <gtest/gtest.h>

namespace qelt::test {

namespace {

ModalScript* g_script = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    // A dialog disabled by a modal child fails the enabled test, so the child is found instead.
    if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window)) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND ForemostDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring StaticTexts(HWND dialog) {
    std::wstring all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        wchar_t text[512] = {};
        if (_wcsicmp(cls, L"Static") == 0 && GetWindowTextW(child, text, 512) > 0)
            all += std::wstring(all.empty() ? L"" : L"\n") + text;
    }
    return all;
}

void TypeChars(HWND edit, const std::wstring& text) {
    for (wchar_t c : text)
        SendMessageW(edit, WM_CHAR, c, 1);
}

void Press(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ChooseItem(HWND dialog, int id, LPARAM data) {
    HWND list = GetDlgItem(dialog, id);
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageW(list, CB_GETITEMDATA, i, 0) == data) {
            // CB_SETCURSEL sends no notification, so the dialog has to be told by the WM_COMMAND
            // that follows.
            SendMessageW(list, CB_SETCURSEL, i, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            return;
        }
    ADD_FAILURE() << "no entry " << data << " in list " << id;
}

ModalScript::ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    g_script = this;
    timer_ = SetTimer(nullptr, 0, 20, Tick);
}

ModalScript::~ModalScript() {
    KillTimer(nullptr, timer_);
    g_script = nullptr;
}

void CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalScript* self = g_script;
    if (!self)
        return;
    HWND dialog = ForemostDialog();
    if (!dialog)
        return;
    if (self->next_ < self->steps_.size()) {
        // Steps may open message boxes: the next tick comes from their loop.
        Step step = self->steps_[self->next_++];
        // next_ is already past this step, so a nested tick runs the following step instead of
        // repeating this one.
        step(dialog);
        return;
    }
    // Only ticks that find a dialog count; the eleventh after the last step fails the test.
    if (++self->idleTicks_ > 10) {
        ADD_FAILURE() << "a dialog was still open after the script";
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

}  // namespace qelt::test
