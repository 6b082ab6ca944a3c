// The Job options tab in the platform's own sheet: DocumentPropertiesW with a prompt, the tab
// chosen, copies and collation set through its controls and OK pressed from a second thread.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include "host/harness/sheet_driver.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"

namespace qelt::test {
namespace {

class JobOptionsPrompt : public DriverCalls {};

TEST_F(JobOptionsPrompt, ThreeCollatedCopiesChosenOnTheTabComeBackInTheRecord) {
    UniquePrinter printer = OpenPrinterByName(Name(kMono4530), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(printer);
    SettingsRecord in = DefaultRecordOf(kMono4530);
    SettingsRecord out = {};
    bool collateShown = false;
    test::SheetDriver user([&](HWND frame) {
        SendMessageW(frame, PSM_SETCURSEL, 1, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND copies = GetDlgItem(page, 237);
        HWND collate = GetDlgItem(page, 239);
        if (!copies)
            return false;
        SendMessageW(copies, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"3"));
        collateShown = IsWindowVisible(collate) && IsWindowEnabled(collate);
        if (collateShown && SendMessageW(collate, BM_GETCHECK, 0, 0) != BST_CHECKED)
            SendMessageW(collate, BM_CLICK, 0, 0);
        test::PressSheetButton(frame, PSBTN_OK);
        return true;
    });
    const LONG result = DocumentPropertiesW(nullptr, printer.get(), Name(kMono4530), &out.dm, &in.dm,
                                            DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER);
    user.Join();
    ASSERT_TRUE(user.driven()) << "no Job options page with a copies field";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(out.dm.dmCopies, 3);
    if (collateShown) {
        EXPECT_EQ(out.priv.fCollate, 1);
    }
}

}  // namespace
}  // namespace qelt::test
