// The platform's own sheet, DocumentPropertiesW with a prompt, driven from a second thread: the
// Job options tab's copies and collation, and a layout chosen on the Setup tab coming back in
// every arrangement of buffers an application passes.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "host/harness/sheet_driver.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/guarded_buffer.h"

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

// Runs DocumentPropertiesW with a prompt while a second thread waits for the sheet, lets drive
// change its pages and then presses button. False when the sheet never came.
bool PromptAndDrive(HANDLE printer, wchar_t* name, DEVMODEW* out, DEVMODEW* in,
                    const std::function<bool(HWND frame)>& drive, int button) {
    test::SheetDriver user([&](HWND frame) {
        if (!drive(frame))
            return false;
        test::PressSheetButton(frame, button);
        return true;
    });
    DocumentPropertiesW(nullptr, printer, name, out, in, DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER);
    user.Join();
    return user.driven();
}

// Chooses four pages per sheet in the Setup tab's layout list.
bool ChooseFourUp(HWND frame) {
    SendMessageW(frame, PSM_SETCURSEL, 0, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND layout = GetDlgItem(page, 121);
    const LRESULT count = SendMessageW(layout, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessageW(layout, CB_GETITEMDATA, i, 0) != 4)
            continue;
        SendMessageW(layout, CB_SETCURSEL, i, 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(121, CBN_SELCHANGE), reinterpret_cast<LPARAM>(layout));
        return true;
    }
    return false;
}

TEST_F(JobOptionsPrompt, ALayoutChosenComesBackInEveryArrangementOfBuffersAndCancelKeepsTheInput) {
    UniquePrinter printer = OpenPrinterByName(Name(kMono4530), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(printer);
    SettingsRecord in = DefaultRecordOf(kMono4530);
    in.dm.dmCopies = 2;
    ASSERT_EQ(in.priv.dwNupPages, 1u);
    // An output that holds a record of another layout: a public part only, as another driver's.
    DEVMODEW foreign = in.dm;
    foreign.dmDriverExtra = 0;
    foreign.dmCopies = 7;
    enum class Arrangement { OneBuffer, ZeroedOutput, OutputWithOurRecord, OutputWithForeignRecord };
    const struct {
        const char* what;
        Arrangement arrangement;
    } arrangements[] = {
        {"one buffer for input and output", Arrangement::OneBuffer},
        {"separate input, zeroed output", Arrangement::ZeroedOutput},
        {"separate input, output holding a record of ours", Arrangement::OutputWithOurRecord},
        {"separate input, output holding a record of another layout", Arrangement::OutputWithForeignRecord},
    };
    for (const auto& a : arrangements) {
        for (int button : {PSBTN_OK, PSBTN_CANCEL}) {
            SCOPED_TRACE(std::string(a.what) + (button == PSBTN_OK ? ", OK" : ", Cancel"));
            // The output buffer is exactly as large as the size answer: a write past it faults.
            GuardedBuffer outBuffer(sizeof(SettingsRecord));
            auto* out = outBuffer.As<SettingsRecord>();
            SettingsRecord input = in;
            DEVMODEW* inRecord = &input.dm;
            switch (a.arrangement) {
                case Arrangement::OneBuffer:
                    std::memcpy(out, &in, sizeof in);
                    inRecord = &out->dm;
                    break;
                case Arrangement::ZeroedOutput:
                    std::memset(out, 0, sizeof *out);
                    break;
                case Arrangement::OutputWithOurRecord:
                    std::memcpy(out, &in, sizeof in);
                    out->dm.dmCopies = 5;
                    break;
                case Arrangement::OutputWithForeignRecord:
                    std::memset(out, 0, sizeof *out);
                    std::memcpy(out, &foreign, sizeof foreign);
                    break;
            }
            ASSERT_TRUE(PromptAndDrive(printer.get(), Name(kMono4530), &out->dm, inRecord, ChooseFourUp, button))
                << "no Setup page with a four-up layout";
            ASSERT_EQ(out->dm.dmSize, sizeof(DEVMODEW));
            ASSERT_EQ(out->dm.dmDriverExtra, sizeof(PrivateSettings));
            EXPECT_EQ(out->priv.dwNupPages, button == PSBTN_OK ? 4u : 1u);
            EXPECT_EQ(out->dm.dmCopies, 2) << "the input's other choices stay";
        }
    }
}

}  // namespace
}  // namespace qelt::test
