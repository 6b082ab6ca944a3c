// The Setup tab as an application's user meets it: DocumentPropertiesW with DM_IN_PROMPT on a
// second thread shows the sheet; the user chooses four pages per sheet and presses OK.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/settings_record.h"
#include "tests/support/driver_installer.h"

namespace qelt {
namespace {

// Control id of the layout list. FindPage also uses it to recognise the page.
constexpr int kLayoutList = 121;

// The pointers borrow the test's locals, which must outlive the thread. The test reads result
// after its wait on the thread.
struct PromptCall {
    HANDLE printer;
    const wchar_t* name;
    std::vector<BYTE>* out;
    LONG result = 0;
};

// DocumentPropertiesW does not return until the sheet closes, so it runs here while the test's own
// thread works the controls.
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

// GetDlgItem looks at direct children only, so a match is the page itself and not the sheet around
// it. FALSE ends the enumeration at the first match.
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
    // The return value of EnumChildWindows carries no meaning, so found->page tells whether this
    // top-level window holds the page.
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
    // With no output buffer and mode 0 the call returns the size in bytes of the whole DEVMODE,
    // private part included.
    LONG size =
        DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(installed.name().c_str()), nullptr, nullptr, 0);
    ASSERT_EQ(size, static_cast<LONG>(kRecordSize));
    std::vector<BYTE> out(size, 0);
    PromptCall call{printer, installed.name().c_str(), &out};
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, RunPrompt, &call, 0, &threadId);
    ASSERT_TRUE(thread);

    Found found;
    // The sheet appears some time after the thread starts, so this polls for up to 200 x 100 ms =
    // 20 seconds.
    for (int tries = 0; tries < 200 && !found.page; ++tries) {
        Sleep(100);
        EnumThreadWindows(threadId, FindSheet, reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_TRUE(found.page) << "the sheet did not show its Setup tab";
    HWND combo = GetDlgItem(found.page, kLayoutList);
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    int fourUp = -1;
    // The entry is found by its item data, which keeps the test independent of the list's order
    // and texts.
    for (int i = 0; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == 4)
            fourUp = i;
    ASSERT_GE(fourUp, 0);
    SendMessageW(combo, CB_SETCURSEL, fourUp, 0);
    // CB_SETCURSEL sends no notification to the parent, so CBN_SELCHANGE is sent by hand, as a
    // user's click would cause it.
    SendMessageW(found.page, WM_COMMAND, MAKEWPARAM(kLayoutList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    // Posted, so this thread goes on to its wait while the other one closes the sheet.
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

}  // namespace
}  // namespace qelt
