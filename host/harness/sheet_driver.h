// Drives the platform's property sheet (or any modal dialog) that a call on this thread shows and
// waits in: a second thread looks for the sheet's frame, runs an action on it while the sheet's
// thread sits in its message loop, and the action presses the button that closes it.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

namespace qelt::test {

class SheetDriver {
public:
    // action gets the frame; it returns true when it is done (it has posted the closing button),
    // false to be asked again after the next wait.
    using Action = std::function<bool(HWND frame)>;
    explicit SheetDriver(Action action, DWORD sheetThread = GetCurrentThreadId(), int waitMs = 10000);
    ~SheetDriver();  // joins the thread
    SheetDriver(const SheetDriver&) = delete;
    SheetDriver& operator=(const SheetDriver&) = delete;

    void Join();
    bool driven() const { return driven_; }

private:
    std::thread worker_;
    bool driven_ = false;
};

// Closes the sheet with a button (PSBTN_OK, PSBTN_CANCEL).
void PressSheetButton(HWND frame, int button);

// Waits up to waitMs for a visible, enabled dialog window of the thread other than except (a
// modal dialog the sheet opened); null when none came.
HWND WaitForThreadDialog(DWORD thread, HWND except, int waitMs);

}  // namespace qelt::test
