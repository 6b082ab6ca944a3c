/*
 * Polls every 50 ms from a second thread, because the thread that shows the sheet is blocked until
 * it closes. The action runs on that worker, and driven_ is set there, so read it only after Join.
 */
#include "host/harness/sheet_driver.h"

#include <prsht.h>

#include <cwchar>

#include "host/harness/sheet_host.h"

namespace qelt::test {
namespace {

struct DialogSearch {
    HWND except;
    HWND found;
};

BOOL CALLBACK FindOtherDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    // A modal dialog disables its owner, so the enabled test passes over windows waiting behind
    // another one.
    if (window != search->except && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

SheetDriver::SheetDriver(Action action, DWORD sheetThread, int waitMs) {
    worker_ = std::thread([this, action = std::move(action), sheetThread, waitMs] {
        // The action's own run time is not counted: the default 10000 ms means up to 200 looks. If
        // none succeeds, driven_ stays false.
        for (int waited = 0; waited < waitMs; waited += 50) {
            Sleep(50);
            HWND frame = FindSheetFrame(sheetThread);
            if (frame && action(frame)) {
                driven_ = true;
                return;
            }
        }
    });
}

SheetDriver::~SheetDriver() {
    Join();
}

void SheetDriver::Join() {
    if (worker_.joinable())
        worker_.join();
}

void PressSheetButton(HWND frame, int button) {
    // Posted, so the worker does not wait for the sheet to handle the button.
    PostMessageW(frame, PSM_PRESSBUTTON, button, 0);
}

HWND WaitForThreadDialog(DWORD thread, HWND except, int waitMs) {
    for (int waited = 0; waited <= waitMs; waited += 50) {
        DialogSearch search{except, nullptr};
        EnumThreadWindows(thread, FindOtherDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(50);
    }
    return nullptr;
}

}  // namespace qelt::test
