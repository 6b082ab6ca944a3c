// Drives a modal dialog or message box that another call runs: a thread timer of the waiting
// thread looks for the newest dialog window of the thread (class "#32770"), hands it to a
// callback that reads it, and presses the button the callback names.
#pragma once

#include <windows.h>

#include <functional>

namespace qelt::test {

class DialogDriver {
public:
    // action returns the control id to press (IDOK, IDCANCEL, ...), or 0 to look again later.
    using Action = std::function<int(HWND dialog)>;
    explicit DialogDriver(Action action, UINT intervalMs = 50);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool handled() const { return handled_; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    Action action_;
    UINT_PTR timer_ = 0;
    bool handled_ = false;
};

// The top-level dialog windows of a thread, newest first found; null when there is none.
HWND FindThreadDialog(DWORD threadId);

}  // namespace qelt::test
