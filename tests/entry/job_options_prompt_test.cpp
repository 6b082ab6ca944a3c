// The Job options tab in the platform's own sheet: DocumentPropertiesW with a prompt, the tab
// chosen, copies and collation set through its controls and OK pressed from a second thread.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"

namespace qelt::test {
namespace {

class JobOptionsPrompt : public DriverCalls {};

// Asks the thread's top-level windows in turn for a tab control and takes the first that has one,
// or null when none answers. The caller is on another thread, so each question waits until the
// sheet's thread handles messages.
HWND FindSheetFrame(DWORD thread) {
    HWND frame = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM p) -> BOOL {
            if (SendMessageW(w, PSM_GETTABCONTROL, 0, 0)) {
                *reinterpret_cast<HWND*>(p) = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&frame));
    return frame;
}

TEST_F(JobOptionsPrompt, ThreeCollatedCopiesChosenOnTheTabComeBackInTheRecord) {
    UniquePrinter printer = OpenPrinterByName(Name(kMono4530), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(printer);
    SettingsRecord in = DefaultRecordOf(kMono4530);
    SettingsRecord out = {};
    const DWORD mainThread = GetCurrentThreadId();
    bool collateShown = false;
    bool driven = false;
    // DocumentPropertiesW blocks this thread until the sheet closes, so the input has to come from
    // a second one. It looks up to 200 times, 50 ms apart, which is about ten seconds.
    std::thread user([&] {
        for (int i = 0; i < 200 && !driven; ++i) {
            Sleep(50);
            HWND frame = FindSheetFrame(mainThread);
            if (!frame)
                continue;
            SendMessageW(frame, PSM_SETCURSEL, 1, 0);
            HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
            HWND copies = GetDlgItem(page, 237);
            HWND collate = GetDlgItem(page, 239);
            // The page may not have its controls yet; the next round selects the tab and looks
            // again.
            if (!copies)
                continue;
            SendMessageW(copies, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"3"));
            // Collation is set and later expected only where the page offers it.
            collateShown = IsWindowVisible(collate) && IsWindowEnabled(collate);
            if (collateShown && SendMessageW(collate, BM_GETCHECK, 0, 0) != BST_CHECKED)
                SendMessageW(collate, BM_CLICK, 0, 0);
            driven = true;
            // Posted rather than sent, so this thread does not wait for the sheet to close.
            PostMessageW(frame, PSM_PRESSBUTTON, PSBTN_OK, 0);
        }
    });
    const LONG result = DocumentPropertiesW(nullptr, printer.get(), Name(kMono4530), &out.dm, &in.dm,
                                            DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER);
    // The flags are plain variables shared by both threads; joining first makes them readable
    // here.
    user.join();
    ASSERT_TRUE(driven) << "no Job options page with a copies field";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(out.dm.dmCopies, 3);
    if (collateShown) {
        EXPECT_EQ(out.priv.fCollate, 1);
    }
}

}  // namespace
}  // namespace qelt::test
