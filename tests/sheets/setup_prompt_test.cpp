// The Setup tab as an application's user meets it: DocumentPropertiesW with DM_IN_PROMPT on a
// second thread shows the sheet; the user chooses four pages per sheet and presses OK.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/settings_record.h"
#include "tests/support/dib_capture.h"
#include "tests/support/driver_installer.h"

namespace qelt {
namespace {

constexpr int kLayoutList = 121;
constexpr int kPaperList = 112;

struct PromptCall {
    HANDLE printer;
    const wchar_t* name;
    std::vector<BYTE>* out;
    LONG result = 0;
};

DWORD WINAPI RunPrompt(void* param) {
    auto* call = static_cast<PromptCall*>(param);
    call->result =
        DocumentPropertiesW(nullptr, call->printer, const_cast<wchar_t*>(call->name),
                            reinterpret_cast<DEVMODEW*>(call->out->data()), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER);
    return 0;
}

struct Found {
    HWND sheet = nullptr;
    HWND page = nullptr;
};

BOOL CALLBACK FindPage(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    if (GetDlgItem(window, kLayoutList) && GetDlgItem(window, 150)) {
        found->page = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindSheet(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    EnumChildWindows(window, FindPage, param);
    if (found->page) {
        found->sheet = window;
        return FALSE;
    }
    return TRUE;
}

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
    PromptCall call{printer, installed.name().c_str(), &out};
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, RunPrompt, &call, 0, &threadId);
    ASSERT_TRUE(thread);

    Found found;
    for (int tries = 0; tries < 200 && !found.page; ++tries) {
        Sleep(100);
        EnumThreadWindows(threadId, FindSheet, reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_TRUE(found.page) << "the sheet did not show its Setup tab";
    HWND combo = GetDlgItem(found.page, kLayoutList);
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    int fourUp = -1;
    for (int i = 0; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == 4)
            fourUp = i;
    ASSERT_GE(fourUp, 0);
    SendMessageW(combo, CB_SETCURSEL, fourUp, 0);
    SendMessageW(found.page, WM_COMMAND, MAKEWPARAM(kLayoutList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    PostMessageW(found.sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
    CloseHandle(thread);
    ClosePrinter(printer);

    SettingsRecord record;
    std::memcpy(&record, out.data(), sizeof record);
    EXPECT_GT(call.result, 0);
    EXPECT_EQ(record.priv.dwNupPages, 4);
    EXPECT_EQ(record.priv.multipage, 2);
}


struct FoundDialog {
    int control;
    HWND dialog = nullptr;
};

BOOL CALLBACK FindDialogWith(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<FoundDialog*>(param);
    if (IsWindowVisible(window) && GetDlgItem(window, found->control)) {
        found->dialog = window;
        return FALSE;
    }
    return TRUE;
}

// The visible top-level window of the thread that holds a control; null after the wait.
HWND WaitForDialogWith(DWORD threadId, int control) {
    FoundDialog found{control};
    for (int tries = 0; tries < 200 && !found.dialog; ++tries) {
        Sleep(50);
        EnumThreadWindows(threadId, FindDialogWith, reinterpret_cast<LPARAM>(&found));
    }
    return found.dialog;
}

// The user chooses Custom Size on the Setup tab, types 100 x 200 mm into the size dialog it
// opens, and presses OK there and on the sheet.
TEST(SetupThroughTheSpooler, CustomSizeTypedInTheSizeDialogComesBackInTheRecord) {
    std::vector<SamplePrinter> samples = test::SamplePrinters();
    ASSERT_FALSE(samples.empty());
    test::InstalledPrinter installed(L"QELT Custom Size Printer", samples[0].package);
    ASSERT_TRUE(installed.ok());
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(installed.name().c_str()), &printer, nullptr));
    LONG size =
        DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(installed.name().c_str()), nullptr, nullptr, 0);
    ASSERT_EQ(size, static_cast<LONG>(kRecordSize));
    std::vector<BYTE> out(size, 0);
    PromptCall call{printer, installed.name().c_str(), &out};
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, RunPrompt, &call, 0, &threadId);
    ASSERT_TRUE(thread);

    Found found;
    for (int tries = 0; tries < 200 && !found.page; ++tries) {
        Sleep(100);
        EnumThreadWindows(threadId, FindSheet, reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_TRUE(found.page) << "the sheet did not show its Setup tab";
    HWND combo = GetDlgItem(found.page, kPaperList);
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    int custom = -1;
    for (int i = 0; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == 256)
            custom = i;
    ASSERT_GE(custom, 0) << "the model offers the custom size";
    SendMessageW(combo, CB_SETCURSEL, custom, 0);
    // The page opens the size dialog while it handles the choice: posted, so that this thread
    // can answer the dialog.
    PostMessageW(found.page, WM_COMMAND, MAKEWPARAM(kPaperList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    HWND sizeDialog = WaitForDialogWith(threadId, 1911);
    ASSERT_TRUE(sizeDialog) << "the custom size dialog did not open";
    SetDlgItemTextW(sizeDialog, 1911, L"100");
    SetDlgItemTextW(sizeDialog, 1913, L"200");
    SendMessageW(sizeDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sizeDialog, IDOK)));
    for (int tries = 0; tries < 100 && IsWindow(sizeDialog); ++tries)
        Sleep(50);
    EXPECT_FALSE(IsWindow(sizeDialog)) << "the size dialog took the size";
    PostMessageW(found.sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
    CloseHandle(thread);
    ClosePrinter(printer);

    SettingsRecord record;
    std::memcpy(&record, out.data(), sizeof record);
    EXPECT_GT(call.result, 0);
    EXPECT_EQ(record.dm.dmPaperSize, 256);
    EXPECT_EQ(record.dm.dmPaperWidth, 1000);
    EXPECT_EQ(record.dm.dmPaperLength, 2000);
    EXPECT_EQ(record.priv.wCustomWidth, 1000);
}


void ChooseItemData(HWND dialog, int id, LPARAM data) {
    HWND list = GetDlgItem(dialog, id);
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageW(list, CB_GETITEMDATA, i, 0) == data) {
            SendMessageW(list, CB_SETCURSEL, i, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            return;
        }
    ADD_FAILURE() << "no entry " << data << " in list " << id;
}

bool SamePicture(const test::DibCapture& a, const test::DibCapture& b) {
    if (!a || !b || a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    return std::memcmp(a.Bits(), b.Bits(), static_cast<size_t>(a.Width()) * a.Height() * 4) == 0;
}

// 4-up on the Setup tab, then its layout options: the page order down-then-across changes the
// record's order and the dialog's preview.
TEST(SetupThroughTheSpooler, PageOrderChosenInTheLayoutOptionsComesBackInTheRecord) {
    std::vector<SamplePrinter> samples = test::SamplePrinters();
    ASSERT_FALSE(samples.empty());
    test::InstalledPrinter installed(L"QELT Layout Options Printer", samples[0].package);
    ASSERT_TRUE(installed.ok());
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(installed.name().c_str()), &printer, nullptr));
    std::vector<BYTE> out(kRecordSize, 0);
    PromptCall call{printer, installed.name().c_str(), &out};
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, RunPrompt, &call, 0, &threadId);
    ASSERT_TRUE(thread);
    Found found;
    for (int tries = 0; tries < 200 && !found.page; ++tries) {
        Sleep(100);
        EnumThreadWindows(threadId, FindSheet, reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_TRUE(found.page) << "the sheet did not show its Setup tab";
    ChooseItemData(found.page, kLayoutList, 4);
    PostMessageW(found.page, WM_COMMAND, MAKEWPARAM(122, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(found.page, 122)));
    HWND options = WaitForDialogWith(threadId, 727);
    ASSERT_TRUE(options) << "the layout options dialog did not open";
    Sleep(200);
    test::DibCapture before = test::CaptureWindow(GetDlgItem(options, 30));
    ChooseItemData(options, 727, 2);
    Sleep(200);
    test::DibCapture after = test::CaptureWindow(GetDlgItem(options, 30));
    EXPECT_TRUE(before && after);
    EXPECT_FALSE(SamePicture(before, after)) << "the preview follows the page order";
    SendMessageW(options, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(options, IDOK)));
    for (int tries = 0; tries < 100 && IsWindow(options); ++tries)
        Sleep(50);
    PostMessageW(found.sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
    CloseHandle(thread);
    ClosePrinter(printer);

    SettingsRecord record;
    std::memcpy(&record, out.data(), sizeof record);
    EXPECT_EQ(record.priv.dwNupPages, 4);
    EXPECT_EQ(record.priv.dwMultiOrder & 0xF, 2u);
}

}  // namespace
}  // namespace qelt
