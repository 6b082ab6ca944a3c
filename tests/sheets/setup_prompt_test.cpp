// The Setup tab as an application's user meets it: DocumentPropertiesW with DM_IN_PROMPT shows the
// sheet; the user (a second thread) changes the layout and the paper, answers the dialogs they
// open and presses OK.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "host/harness/dib_capture.h"
#include "host/harness/sheet_host.h"
#include "host/harness/sheet_driver.h"
#include "model/settings_record.h"
#include "tests/support/driver_installer.h"
#include "tests/support/modal_script.h"

namespace qelt {
namespace {

constexpr int kLayoutList = 121;
constexpr int kPaperList = 112;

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


// The application's call on this thread over a sample printer installed for the test, driven by a
// second thread: the action gets the Setup page and the sheet's thread; the sheet is closed with
// OK after it. The application's record comes back.
SettingsRecord PromptWithUser(const wchar_t* printerName, std::function<void(HWND page, DWORD sheetThread)> action) {
    std::vector<SamplePrinter> samples = test::SamplePrinters();
    EXPECT_FALSE(samples.empty());
    SettingsRecord record = {};
    if (samples.empty())
        return record;
    test::InstalledPrinter installed(printerName, samples[0].package);
    HANDLE printer = nullptr;
    if (!installed.ok() || !OpenPrinterW(const_cast<wchar_t*>(installed.name().c_str()), &printer, nullptr)) {
        ADD_FAILURE() << "the printer could not be installed and opened";
        return record;
    }
    std::vector<BYTE> out(kRecordSize, 0);
    const DWORD sheetThread = GetCurrentThreadId();
    test::SheetDriver user([&](HWND frame) {
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        if (!GetDlgItem(page, kLayoutList) || !GetDlgItem(page, 150))
            return false;
        action(page, sheetThread);
        test::PressSheetButton(frame, PSBTN_OK);
        return true;
    });
    const LONG result = DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(installed.name().c_str()),
                                            reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                            DM_IN_PROMPT | DM_OUT_BUFFER);
    user.Join();
    EXPECT_TRUE(user.driven()) << "the sheet did not show its Setup tab";
    EXPECT_GT(result, 0);
    ClosePrinter(printer);
    std::memcpy(&record, out.data(), sizeof record);
    return record;
}


// Presses a button of a dialog of the sheet's thread and waits until the dialog has closed.
void PressAndWait(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    for (int tries = 0; tries < 100 && IsWindow(dialog); ++tries)
        Sleep(50);
}

bool SamePicture(const test::DibCapture& a, const test::DibCapture& b) {
    if (!a || !b || a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    return std::memcmp(a.Bits(), b.Bits(), static_cast<size_t>(a.Width()) * a.Height() * 4) == 0;
}

// The user chooses Custom Size on the Setup tab, types 100 x 200 mm into the size dialog it
// opens, and presses OK there and on the sheet.
TEST(SetupThroughTheSpooler, CustomSizeTypedInTheSizeDialogComesBackInTheRecord) {
    bool answered = false;
    SettingsRecord record = PromptWithUser(L"QELT Custom Size Printer", [&](HWND page, DWORD sheetThread) {
        HWND combo = GetDlgItem(page, kPaperList);
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == 256)
                SendMessageW(combo, CB_SETCURSEL, i, 0);
        // The page opens the size dialog while it handles the choice: posted, so that this thread
        // can answer the dialog.
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(kPaperList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        HWND sizeDialog = test::WaitForDialogWith(sheetThread, 1911);
        if (!sizeDialog)
            return;
        SetDlgItemTextW(sizeDialog, 1911, L"100");
        SetDlgItemTextW(sizeDialog, 1913, L"200");
        PressAndWait(sizeDialog, IDOK);
        answered = !IsWindow(sizeDialog);
    });
    EXPECT_TRUE(answered) << "the custom size dialog opened and took the size";
    EXPECT_EQ(record.dm.dmPaperSize, 256);
    EXPECT_EQ(record.dm.dmPaperWidth, 1000);
    EXPECT_EQ(record.dm.dmPaperLength, 2000);
    EXPECT_EQ(record.priv.wCustomWidth, 1000);
}

// 4-up on the Setup tab, then its layout options: the page order down-then-across changes the
// record's order and the dialog's preview.
TEST(SetupThroughTheSpooler, PageOrderChosenInTheLayoutOptionsComesBackInTheRecord) {
    bool opened = false, previewChanged = false;
    SettingsRecord record = PromptWithUser(L"QELT Layout Options Printer", [&](HWND page, DWORD sheetThread) {
        test::ChooseItem(page, kLayoutList, 4);
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(122, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 122)));
        HWND options = test::WaitForDialogWith(sheetThread, 727);
        opened = options != nullptr;
        if (!options)
            return;
        Sleep(200);
        test::DibCapture before = test::CaptureWindow(GetDlgItem(options, 30));
        test::ChooseItem(options, 727, 2);
        Sleep(200);
        test::DibCapture after = test::CaptureWindow(GetDlgItem(options, 30));
        previewChanged = before && after && !SamePicture(before, after);
        PressAndWait(options, IDOK);
    });
    EXPECT_TRUE(opened) << "the layout options dialog opened";
    EXPECT_TRUE(previewChanged) << "the preview follows the page order";
    EXPECT_EQ(record.priv.dwNupPages, 4);
    EXPECT_EQ(record.priv.dwMultiOrder & 0xF, 2u);
}

}  // namespace
}  // namespace qelt
