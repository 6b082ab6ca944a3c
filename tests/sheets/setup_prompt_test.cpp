// The Setup tab as an application's user meets it: DocumentPropertiesW with DM_IN_PROMPT on a
// second thread shows the sheet; the user changes the layout and the paper, answers the dialogs
// they open and presses OK.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/settings_record.h"
#include "tests/support/dib_capture.h"
#include "tests/support/modal_script.h"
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


bool SamePicture(const test::DibCapture& a, const test::DibCapture& b) {
    if (!a || !b || a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    return std::memcmp(a.Bits(), b.Bits(), static_cast<size_t>(a.Width()) * a.Height() * 4) == 0;
}

// Presses a button of a dialog of the sheet's thread and waits until the dialog has closed.
void PressAndWait(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    for (int tries = 0; tries < 100 && IsWindow(dialog); ++tries)
        Sleep(50);
}

// A sheet that an application opened with DocumentPropertiesW(DM_IN_PROMPT) on a second thread,
// over a sample printer installed for the test; Finish presses OK and returns the record.
class PromptSession {
   public:
    explicit PromptSession(const wchar_t* printerName)
        : installed_(printerName, test::SamplePrinters().at(0).package) {}
    ~PromptSession() {
        if (thread_) {
            PostMessageW(found_.sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            WaitForSingleObject(thread_, 30000);
            CloseHandle(thread_);
        }
        if (printer_)
            ClosePrinter(printer_);
    }
    // Shows the sheet; false (with the reason reported) when its Setup tab did not appear.
    bool Open() {
        if (!installed_.ok() ||
            !OpenPrinterW(const_cast<wchar_t*>(installed_.name().c_str()), &printer_, nullptr)) {
            ADD_FAILURE() << "the printer could not be installed and opened";
            return false;
        }
        out_.assign(kRecordSize, 0);
        call_ = {printer_, installed_.name().c_str(), &out_};
        thread_ = CreateThread(nullptr, 0, RunPrompt, &call_, 0, &threadId_);
        for (int tries = 0; thread_ && tries < 200 && !found_.page; ++tries) {
            Sleep(100);
            EnumThreadWindows(threadId_, FindSheet, reinterpret_cast<LPARAM>(&found_));
        }
        if (!found_.page)
            ADD_FAILURE() << "the sheet did not show its Setup tab";
        return found_.page != nullptr;
    }
    HWND page() const { return found_.page; }
    HWND sheet() const { return found_.sheet; }
    DWORD thread() const { return threadId_; }
    // Presses the sheet's OK and returns the application's record.
    SettingsRecord Finish() {
        PostMessageW(found_.sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        EXPECT_EQ(WaitForSingleObject(thread_, 30000), WAIT_OBJECT_0);
        CloseHandle(thread_);
        thread_ = nullptr;
        EXPECT_GT(call_.result, 0);
        SettingsRecord record;
        std::memcpy(&record, out_.data(), sizeof record);
        return record;
    }

   private:
    test::InstalledPrinter installed_;
    HANDLE printer_ = nullptr;
    std::vector<BYTE> out_;
    PromptCall call_{};
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    Found found_;
};

TEST(SetupThroughTheSpooler, FourUpChosenOnTheSetupTabComesBackInTheRecord) {
    PromptSession session(L"QELT Prompt Printer");
    ASSERT_TRUE(session.Open());
    test::ChooseItem(session.page(), kLayoutList, 4);
    SettingsRecord record = session.Finish();
    EXPECT_EQ(record.priv.dwNupPages, 4);
    EXPECT_EQ(record.priv.multipage, 2);
}

// The user chooses Custom Size on the Setup tab, types 100 x 200 mm into the size dialog it
// opens, and presses OK there and on the sheet.
TEST(SetupThroughTheSpooler, CustomSizeTypedInTheSizeDialogComesBackInTheRecord) {
    PromptSession session(L"QELT Custom Size Printer");
    ASSERT_TRUE(session.Open());
    HWND combo = GetDlgItem(session.page(), kPaperList);
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    int custom = -1;
    for (int i = 0; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == 256)
            custom = i;
    ASSERT_GE(custom, 0) << "the model offers the custom size";
    SendMessageW(combo, CB_SETCURSEL, custom, 0);
    // The page opens the size dialog while it handles the choice: posted, so that this thread
    // can answer the dialog.
    PostMessageW(session.page(), WM_COMMAND, MAKEWPARAM(kPaperList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    HWND sizeDialog = WaitForDialogWith(session.thread(), 1911);
    ASSERT_TRUE(sizeDialog) << "the custom size dialog did not open";
    SetDlgItemTextW(sizeDialog, 1911, L"100");
    SetDlgItemTextW(sizeDialog, 1913, L"200");
    PressAndWait(sizeDialog, IDOK);
    EXPECT_FALSE(IsWindow(sizeDialog)) << "the size dialog took the size";
    SettingsRecord record = session.Finish();
    EXPECT_EQ(record.dm.dmPaperSize, 256);
    EXPECT_EQ(record.dm.dmPaperWidth, 1000);
    EXPECT_EQ(record.dm.dmPaperLength, 2000);
    EXPECT_EQ(record.priv.wCustomWidth, 1000);
}

// 4-up on the Setup tab, then its layout options: the page order down-then-across changes the
// record's order and the dialog's preview.
TEST(SetupThroughTheSpooler, PageOrderChosenInTheLayoutOptionsComesBackInTheRecord) {
    PromptSession session(L"QELT Layout Options Printer");
    ASSERT_TRUE(session.Open());
    test::ChooseItem(session.page(), kLayoutList, 4);
    PostMessageW(session.page(), WM_COMMAND, MAKEWPARAM(122, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(session.page(), 122)));
    HWND options = WaitForDialogWith(session.thread(), 727);
    ASSERT_TRUE(options) << "the layout options dialog did not open";
    Sleep(200);
    test::DibCapture before = test::CaptureWindow(GetDlgItem(options, 30));
    test::ChooseItem(options, 727, 2);
    Sleep(200);
    test::DibCapture after = test::CaptureWindow(GetDlgItem(options, 30));
    EXPECT_TRUE(before && after);
    EXPECT_FALSE(SamePicture(before, after)) << "the preview follows the page order";
    PressAndWait(options, IDOK);
    SettingsRecord record = session.Finish();
    EXPECT_EQ(record.priv.dwNupPages, 4);
    EXPECT_EQ(record.priv.dwMultiOrder & 0xF, 2u);
}

}  // namespace
}  // namespace qelt
