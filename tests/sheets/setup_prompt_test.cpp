// The Setup tab as an application's user meets it: DocumentPropertiesW with DM_IN_PROMPT shows the
// sheet; the user (a second thread) chooses four pages per sheet and presses OK.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/harness/sheet_driver.h"
#include "model/settings_record.h"
#include "tests/support/driver_installer.h"

namespace qelt {
namespace {

constexpr int kLayoutList = 121;

TEST(SetupThroughTheSpooler, FourUpChosenOnTheSetupTabComesBackInTheRecord) {
    std::vector<SamplePrinter> samples = test::SamplePrinters();
    ASSERT_FALSE(samples.empty());
    test::InstalledPrinter installed(L"QELT Prompt Printer", samples[0].package);
    ASSERT_TRUE(installed.ok());
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(installed.name().c_str()), &printer, nullptr));
    LONG size =
        DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(installed.name().c_str()), nullptr, nullptr, 0);
    ASSERT_EQ(size, static_cast<LONG>(kRecordSize));
    std::vector<BYTE> out(size, 0);
    bool chosen = false;
    test::SheetDriver user([&](HWND frame) {
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND combo = GetDlgItem(page, kLayoutList);
        if (!combo || !GetDlgItem(page, 150))
            return false;
        int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == 4) {
                SendMessageW(combo, CB_SETCURSEL, i, 0);
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(kLayoutList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
                chosen = true;
            }
        }
        test::PressSheetButton(frame, PSBTN_OK);
        return true;
    });
    const LONG result = DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(installed.name().c_str()),
                                            reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                            DM_IN_PROMPT | DM_OUT_BUFFER);
    user.Join();
    ASSERT_TRUE(user.driven()) << "the sheet did not show its Setup tab";
    EXPECT_TRUE(chosen) << "no 4-up entry";
    ClosePrinter(printer);

    SettingsRecord record;
    std::memcpy(&record, out.data(), sizeof record);
    EXPECT_GT(result, 0);
    EXPECT_EQ(record.priv.dwNupPages, 4);
    EXPECT_EQ(record.priv.multipage, 2);
}

}  // namespace
}  // namespace qelt
