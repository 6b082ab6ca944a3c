// The document and printer property sheets driven through the test host with every reason, and
// once through the platform's own sheet host.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/harness/sheet_driver.h"
#include "host/harness/sheet_host.h"
#include "model/working_record.h"
#include "platform/driver_interface.h"
#include "platform/help_seam.h"
#include "platform/spooler.h"
#include "sheets/dialog_frame.h"
#include "sheets/sheet_ui.h"
#include "sheets/sheet_context.h"
#include "host/package_install.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/bench_table.h"
#include "tests/support/guarded_buffer.h"

namespace qelt::test {
namespace {

// One recorded help request. The file name is copied into a string, so the record stays valid
// after the caller's text is gone.
struct HelpCall {
    std::wstring file;
    UINT command;
    DWORD_PTR topic;
};
std::vector<HelpCall> g_help;
// The help hook is a plain function pointer that cannot carry state, hence the global list. The
// file name must not be null, because it is turned into a string. The null return stands for no
// help window.
HWND RecordHelp(HWND, const wchar_t* file, UINT command, DWORD_PTR data) {
    g_help.push_back({file, command, data});
    return nullptr;
}

class PropertySheets : public DriverCalls {
protected:
    // The help list and the help settings outlive a single test, so each test starts by emptying
    // the list and turning help on. HelpFollowsTheModuleWideSwitch leaves help off at its end,
    // which TearDown also undoes.
    void SetUp() override {
        DriverCalls::SetUp();
        g_help.clear();
        SetHelpFunction(RecordHelp);
        SetHelpEnabled(true);
        SetSheetHelpFile(L"C:\\qelt.chm");
        printer_ = OpenPrinterByName(Name(kMono4530), PRINTER_ALL_ACCESS);
        ASSERT_TRUE(printer_);
    }
    // The replaced functions are put back here and not at the end of a test body, so a test that
    // stops at a failed assertion does not pass its recorder or its failing list loader on to the
    // next one.
    void TearDown() override {
        SetHelpFunction(nullptr);
        SetHelpEnabled(true);
        SetSheetListLoaderForTesting(nullptr);
        printer_.reset();
        DriverCalls::TearDown();
    }
    // Builds the header that the document sheet receives. It stores pointers to the records and
    // copies nothing, so both records must outlive the host. With no output record the size is 0,
    // and a caller that wants another buffer sets the pointer and the size together afterwards.
    DOCUMENTPROPERTYHEADER Header(DWORD mode, SettingsRecord* out, const SettingsRecord* in = nullptr) {
        DOCUMENTPROPERTYHEADER h = {};
        h.cbSize = sizeof h;
        h.hPrinter = printer_.get();
        h.pszPrinterName = Name(kMono4530);
        h.pdmOut = out ? &out->dm : nullptr;
        h.pdmIn = in ? const_cast<DEVMODEW*>(&in->dm) : nullptr;
        h.cbOut = out ? sizeof *out : 0;
        h.fMode = mode;
        return h;
    }
    // The context hangs in UserData from a successful Init until Destroy, after which UserData is
    // 0; the pointer must not be used outside that span.
    static SheetContext* ContextOfHost(const SheetHost& host) { return reinterpret_cast<SheetContext*>(host.info().UserData); }

    UniquePrinter printer_;
};

// The mode with both an input and an output record. Tests that pass no input record take
// DM_IN_BUFFER out again, so that the mode does not promise a record while pdmIn is null.
constexpr DWORD kPromptMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER;

TEST_F(PropertySheets, EveryReasonInWindowsOrder) {
    SettingsRecord out = {};
    DOCUMENTPROPERTYHEADER h = Header(kPromptMode & ~DM_IN_BUFFER, &out);
    SheetHost host(DrvDocumentPropertySheets);
    ASSERT_EQ(host.Init(&h), 1);
    ASSERT_EQ(host.pages().size(), 3u);
    PROPSHEETUI_INFO_HEADER header = {};
    ASSERT_EQ(host.GetInfoHeader(&header), 1);
    EXPECT_EQ(header.Flags, 0x0006);
    EXPECT_EQ(header.IconID, 13u);
    EXPECT_STREQ(header.pTitle, Name(kMono4530));
    ASSERT_NE(host.Show(), nullptr);
    EXPECT_EQ(TabTitle(host.frame(), 0), L"Setup");
    EXPECT_EQ(TabTitle(host.frame(), 1), L"Job Options");
    EXPECT_EQ(TabTitle(host.frame(), 2), L"Image");
    EXPECT_EQ(ControlText(host.Page(0), 110), L"Paper &Size:") << "labels come from the string module";
    host.Press(PSBTN_OK);
    // Pressing OK does not send the result reason by itself: the list checked below holds a single
    // SET_RESULT, and it comes from this call.
    EXPECT_EQ(host.SetResult(CPSUI_OK), 1);
    EXPECT_EQ(host.info().Result, static_cast<DWORD>(CPSUI_OK));
    ASSERT_EQ(host.Destroy(), 1);
    // The whole list is compared, so an extra, missing or swapped reason fails. Showing the sheet
    // and pressing OK add no entry to it.
    EXPECT_EQ(host.reasons(), (std::vector<DWORD>{PROPSHEETUI_REASON_INIT, PROPSHEETUI_REASON_GET_INFO_HEADER,
                                                  PROPSHEETUI_REASON_SET_RESULT, PROPSHEETUI_REASON_DESTROY}));
    ASSERT_FALSE(host.services().empty());
    // The last service request is the one made while the sheet is destroyed, so the list has to be
    // read after Destroy.
    EXPECT_EQ(host.services().back().function, CPSFUNC_SET_RESULT);
    EXPECT_EQ(host.services().back().lParam2, 1) << "the destroy reports the accepted sheet";
    EXPECT_EQ(host.info().UserData, 0u);
}

TEST_F(PropertySheets, OkWritesTheWorkingRecordAndCancelAfterApplyTheAppliedOne) {
    struct Case {
        const char* what;
        bool cancelLast;
        short expectedCopies;
        // What the destroy reports to the host: 1 for an accepted sheet, 0 for a cancelled one.
        // The two runs differ here as well as in the copies.
        LPARAM reported;
    } cases[] = {{"OK", false, 9, 1}, {"Apply then Cancel", true, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRecord out = {};
        DOCUMENTPROPERTYHEADER h = Header(kPromptMode & ~DM_IN_BUFFER, &out);
        SheetHost host(DrvDocumentPropertySheets);
        ASSERT_EQ(host.Init(&h), 1);
        ASSERT_NE(host.Show(), nullptr);
        SheetContext* context = ContextOfHost(host);
        // The record is changed directly, past the controls. Apply saves 5 and the record then
        // moves on to 9: OK delivers 9, while Cancel drops the 9 but still delivers the applied 5,
        // even though the sheet is reported as cancelled.
        context->currentRecord->dm.dmCopies = 5;
        host.Press(PSBTN_APPLYNOW);
        context->currentRecord->dm.dmCopies = 9;
        host.Press(c.cancelLast ? PSBTN_CANCEL : PSBTN_OK);
        // A cancelled sheet goes straight to Destroy without a result reason, so the applied
        // record has to reach the output without one.
        if (!c.cancelLast)
            host.SetResult(CPSUI_OK);
        host.Destroy();
        EXPECT_EQ(out.dm.dmCopies, c.expectedCopies);
        EXPECT_TRUE(IsDriverRecord(&out.dm));
        EXPECT_EQ(host.services().back().lParam2, c.reported);
    }
}

TEST_F(PropertySheets, StoredDefaultOfOldDataVersionsOpensWithPureDefaults) {
    SettingsRecord stored = DefaultRecordOf(kMono4530);
    const short defaultCopies = stored.dm.dmCopies;
    stored.dm.dmCopies = 3;
    // One more than the version in force is enough to make the stored record unusable. The
    // addition is done in int, so the sum is cast back to the 16-bit field.
    stored.priv.wVerDefaultFile = static_cast<int16_t>(stored.priv.wVerDefaultFile + 1);
    StoreDefault(kMono4530, &stored, sizeof stored);
    SettingsRecord in = DefaultRecordOf(kMono4530);
    // 3 marks the stored default and 4 the caller's record, so the number found in the opened
    // sheet tells which of them won. With the wrong version neither may win, not even the caller's
    // valid record.
    in.dm.dmCopies = 4;
    SettingsRecord out = {};
    DOCUMENTPROPERTYHEADER h = Header(kPromptMode, &out, &in);
    SheetHost host(DrvDocumentPropertySheets);
    ASSERT_EQ(host.Init(&h), 1);
    EXPECT_EQ(ContextOfHost(host)->currentRecord->dm.dmCopies, defaultCopies);

    // With the data versions in force the stored default and then the caller's record count.
    SettingsRecord current = DefaultRecordOf(kMono4530);
    current.dm.dmCopies = 3;
    StoreDefault(kMono4530, &current, sizeof current);
    // The first host is still open here. The second gets its own context and has to read the
    // stored default again, not take over what the first one found.
    SheetHost second(DrvDocumentPropertySheets);
    ASSERT_EQ(second.Init(&h), 1);
    EXPECT_EQ(ContextOfHost(second)->currentRecord->dm.dmCopies, 4);
    StoreDefault(kMono4530, &current, 0);
}

// Each page is filled once when it is made; going back to a page fills it again only when
// another page changed the record since it was left, and then it shows the change.
TEST_F(PropertySheets, APageIsFilledOnceAndAgainOnlyForAChangeOfAnotherPage) {
    SettingsRecord out = {};
    DOCUMENTPROPERTYHEADER h = Header(kPromptMode & ~DM_IN_BUFFER, &out);
    SheetHost host(DrvDocumentPropertySheets);
    ASSERT_EQ(host.Init(&h), 1);
    ASSERT_NE(host.Show(), nullptr);
    EXPECT_EQ(FillCount(host.Page(0)), 1u) << "Setup at the open";
    // This first round creates the Job Options and Image pages and ends on Setup, so each of them
    // has been filled once when the counts are read.
    for (int page : {1, 2, 0})
        host.SelectPage(page);
    EXPECT_EQ(FillCount(host.Page(1)), 1u);
    EXPECT_EQ(FillCount(host.Page(2)), 1u);
    // Setup's count is read after the first round and not assumed to be 1, so a refill caused by
    // the first showing of the other pages is tolerated. The longer round that follows must then
    // add none.
    const uint32_t setupFills = FillCount(host.Page(0));
    for (int page : {1, 2, 0, 1, 0})
        host.SelectPage(page);
    EXPECT_EQ(FillCount(host.Page(0)), setupFills) << "nothing changed";
    EXPECT_EQ(FillCount(host.Page(1)), 1u);
    EXPECT_EQ(FillCount(host.Page(2)), 1u);

    // A paper change on Setup shows the driver setting as modified; the Job options selector
    // shows it when that page comes back.
    HWND setup = host.Page(0), jobs = host.Page(1);
    SelectComboItem(setup, 141, 0);  // the user defaults
    host.SelectPage(1);
    host.SelectPage(0);
    // The baseline is taken after the choice of the user defaults has reached the Job Options
    // page. Any refill that choice caused is already counted, and the paper change alone accounts
    // for the next one.
    const uint32_t jobsFills = FillCount(jobs);
    ASSERT_EQ(SendDlgItemMessageW(jobs, 141, CB_GETCURSEL, 0, 0), 0) << "the user defaults";
    const int count = static_cast<int>(SendDlgItemMessageW(setup, 112, CB_GETCOUNT, 0, 0));
    // The entry is looked up by its item data because its position depends on the papers the model
    // offers. If A5 is absent the index stays -1 and the assertion below stops the test before
    // anything is selected.
    int a5 = -1;
    for (int i = 0; i < count; ++i)
        if (SendDlgItemMessageW(setup, 112, CB_GETITEMDATA, i, 0) == DMPAPER_A5)
            a5 = i;
    ASSERT_GE(a5, 0) << "the model offers A5";
    SelectComboItem(setup, 112, a5);
    const SettingsRecord* record = ContextOfHost(host)->currentRecord;
    ASSERT_EQ(record->dm.dmPaperSize, DMPAPER_A5);
    // Index 1 is the entry that the selector on the Job Options page must show later. The record
    // already holds it while that page is still hidden and unfilled.
    ASSERT_EQ(record->priv.wDriverSettingIndex, 1);
    host.SelectPage(1);
    // Exactly one more fill: the page notices the change when it comes back and does not fill
    // itself twice on the way.
    EXPECT_EQ(FillCount(jobs), jobsFills + 1);
    EXPECT_EQ(SendDlgItemMessageW(jobs, 141, CB_GETCURSEL, 0, 0), 1) << "\"modified\"";
    EXPECT_EQ(FillCount(host.Page(2)), 1u) << "a page not shown is not filled";
    host.Press(PSBTN_CANCEL);
    host.Destroy();
}

TEST_F(PropertySheets, WithoutPermissionTheEditableControlsAreDisabled) {
    SettingsRecord out = {};
    DOCUMENTPROPERTYHEADER h = Header(kPromptMode & ~DM_IN_BUFFER, &out);
    // The flag is added to the mode after the header is built; the output buffer is still
    // requested, so OK has a record to deliver.
    h.fMode |= DM_NOPERMISSION;
    SheetHost host(DrvDocumentPropertySheets);
    ASSERT_EQ(host.Init(&h), 1);
    ASSERT_NE(host.Show(), nullptr);
    HWND setup = host.Page(0);
    for (int id : {112, 114, 116, 117, 121, 131, 141, 20})
        EXPECT_FALSE(IsEnabledControl(setup, id)) << id;
    // About changes nothing in the record, so it has to stay usable when the settings are locked.
    EXPECT_TRUE(IsEnabledControl(setup, 442)) << "About stays";
    host.SelectPage(2);
    EXPECT_FALSE(IsEnabledControl(host.Page(2), 311));
    host.Press(PSBTN_OK);
    host.SetResult(CPSUI_OK);
    host.Destroy();
    // OK on a locked sheet still has to leave the default number of copies in the output record.
    EXPECT_EQ(out.dm.dmCopies, DefaultRecordOf(kMono4530).dm.dmCopies);
}

TEST_F(PropertySheets, HelpFollowsTheModuleWideSwitch) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "help on" : "help off");
        g_help.clear();
        SetHelpEnabled(enabled);
        SettingsRecord out = {};
        DOCUMENTPROPERTYHEADER h = Header(kPromptMode & ~DM_IN_BUFFER, &out);
        SheetHost host(DrvDocumentPropertySheets);
        ASSERT_EQ(host.Init(&h), 1);
        ASSERT_NE(host.Show(), nullptr);
        HWND setup = host.Page(0);
        EXPECT_EQ(IsShown(setup, 133), enabled) << "the tab's help button";
        // The context id in the message is 0, so the topic 5020 expected below cannot come from
        // the message and has to be found from control 112.
        HELPINFO info = {sizeof info, HELPINFO_WINDOW, 112, GetDlgItem(setup, 112), 0, {}};
        SendMessageW(setup, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        // The second route to help is the sheet's own Help button, which arrives as a notification
        // from the frame. The notification code is negative, hence the cast to the unsigned field.
        NMHDR nm = {host.frame(), 0, static_cast<UINT>(PSN_HELP)};
        SendMessageW(setup, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
        if (enabled) {
            // Both messages are sent and not posted, so the calls are recorded by now and in the
            // order of sending: the control's help first, the page's second. The size is asserted
            // because the lines below index the list.
            ASSERT_EQ(g_help.size(), 2u);
            EXPECT_EQ(g_help[0].file, L"C:\\qelt.chm>popup");
            EXPECT_EQ(g_help[0].topic, 5020u);
            EXPECT_EQ(g_help[1].topic, 5029u);
            EXPECT_EQ(g_help[1].command, kHelpContext);
        } else {
            EXPECT_TRUE(g_help.empty());
        }
        host.Press(PSBTN_CANCEL);
        host.Destroy();
    }
}

TEST_F(PropertySheets, LongPrinterNameIsCutToTheField) {
    const std::wstring longName(100, L'N');
    SettingsRecord out = {};
    DOCUMENTPROPERTYHEADER h = Header(kPromptMode & ~DM_IN_BUFFER, &out);
    // The header keeps this pointer, so the string is declared ahead of the host and outlives it.
    h.pszPrinterName = const_cast<wchar_t*>(longName.c_str());
    SheetHost host(DrvDocumentPropertySheets);
    ASSERT_EQ(host.Init(&h), 1);
    PROPSHEETUI_INFO_HEADER header = {};
    ASSERT_EQ(host.GetInfoHeader(&header), 1);
    // Of the 100 characters the first 63 remain, as many as fit a 64-character field together with
    // the terminator.
    EXPECT_EQ(std::wstring(header.pTitle), longName.substr(0, 63));
}

// Takes the place of the list loader and reports failure, so Init has to give up after its context
// was made.
bool FailLoad(SheetContext*) {
    return false;
}

TEST_F(PropertySheets, FailedListLoadReleasesEverything) {
    SetSheetListLoaderForTesting(FailLoad);
    SettingsRecord out = {};
    DOCUMENTPROPERTYHEADER h = Header(kPromptMode & ~DM_IN_BUFFER, &out);
    // A failed Init gets neither Show nor Destroy: whatever the sheet took must be released before
    // Init returns. The host itself goes at the end of each call.
    auto open = [&] {
        SheetHost host(DrvDocumentPropertySheets);
        EXPECT_EQ(host.Init(&h), -1);
        EXPECT_TRUE(host.pages().empty());
    };
    open();  // the first open loads what stays for the process
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 20; ++i)
        open();
    DWORD handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    // The allowance of 2 absorbs noise from the process, while a single handle lost per open would
    // add 20 over the loop. The same reasoning holds for the GDI objects.
    EXPECT_LE(handlesAfter, handles + 2);
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi + 2);
}

TEST_F(PropertySheets, CommitRefusesAnUnfilledContextAndKeepsToTheStatedOutputSize) {
    EXPECT_EQ(CommitSheet(nullptr, true), -1);
    // The context has a place to write to and a mode that asks for a copy, so the refusal can only
    // be due to the sheet data that was never filled in. dmSize staying 0 shows that nothing was
    // written before the refusal.
    SheetContext* empty = NewSheetContext();
    SettingsRecord untouched = {};
    empty->callerOut = &untouched.dm;
    empty->callerMode = kModeCopy;
    EXPECT_EQ(CommitSheet(empty, true), -1);
    EXPECT_EQ(untouched.dm.dmSize, 0);
    // A refused commit does not release the context; that stays with whoever made it.
    ReleaseSheetContext(empty);

    // An output buffer stated as only the public part gets nothing written past it.
    GuardedBuffer small(sizeof(DEVMODEW));
    std::memset(small.data(), 0xAB, small.size());
    DOCUMENTPROPERTYHEADER h = Header(DM_IN_PROMPT | DM_OUT_BUFFER, nullptr);
    // The header was built without an output record, so both the pointer and the size are set by
    // hand. A full record also has a private part behind the DEVMODEW, so it cannot fit the stated
    // size.
    h.pdmOut = small.As<DEVMODEW>();
    h.cbOut = sizeof(DEVMODEW);
    SheetHost host(DrvDocumentPropertySheets);
    ASSERT_EQ(host.Init(&h), 1);
    host.SetResult(CPSUI_OK);
    host.Destroy();
    // A record begins with the device name, so even a write that was cut to fit would have changed
    // this first byte.
    EXPECT_EQ(small.data()[0], 0xAB) << "a record that does not fit is not written";
}

TEST_F(PropertySheets, OpeningAndClosingLeaksNoWindowObjects) {
    SettingsRecord out = {};
    DOCUMENTPROPERTYHEADER h = Header(kPromptMode & ~DM_IN_BUFFER, &out);
    // Every open builds the pages and registers the controls; some are shown and closed.
    int round = 0;
    // One open and close, with the pages shown on request. An assertion inside the lambda leaves
    // that round only, and the loop goes on, which is why the message carries the round number.
    auto cycle = [&](bool show) {
        SheetHost host(DrvDocumentPropertySheets);
        ++round;
        ASSERT_EQ(host.Init(&h), 1) << "round " << round;
        if (show) {
            host.Show();
            host.Press(PSBTN_CANCEL);
        }
        host.Destroy();
    };
    // A full round comes before the counting, so that libraries and objects loaded once per
    // process belong to the baseline and do not look like a leak.
    cycle(true);
    // Wine answers 0 for the window-object counts; the handle count catches modules and printers.
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    // Every twentieth round is shown, 10 of the 200, because showing is the slow part.
    for (int i = 0; i < 200; ++i)
        cycle(i % 20 == 0);
    DWORD handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    // The limit of 4 catches both kinds of leak: one handle lost per open would add 200, and one
    // lost per shown sheet would add 10.
    EXPECT_LE(handlesAfter, handles + 4);
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi + 4);
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user + 4);
}

TEST_F(PropertySheets, AcceptedPrinterSheetStoresThePrintersDefault) {
    DEVICEPROPERTYHEADER h = {sizeof h, 0, printer_.get(), Name(kMono4530)};
    SheetHost host(DrvDevicePropertySheets);
    ASSERT_EQ(host.Init(&h), 1);
    ASSERT_EQ(host.pages().size(), 1u);
    PROPSHEETUI_INFO_HEADER header = {};
    ASSERT_EQ(host.GetInfoHeader(&header), 1);
    EXPECT_EQ(header.IconID, 64082u);
    EXPECT_EQ(header.Flags, 0x0006);
    ASSERT_NE(host.Show(), nullptr);
    EXPECT_EQ(TabTitle(host.frame(), 0), L"Device Options");
    // The record is changed past the controls, since this sheet is checked for what it stores and
    // not for what its page edits.
    ContextOfHost(host)->currentRecord->dm.dmCopies = 11;
    host.Press(PSBTN_OK);
    host.SetResult(CPSUI_OK);
    host.Destroy();
    // The default is read back from the spooler after the sheet is gone, so the 11 cannot come
    // from the sheet's own memory. The block owns the memory that pDevMode points into and has to
    // stay alive while the record is read.
    InfoBlock block = QueryPrinter(printer_.get(), 2);
    const SettingsRecord* stored = UsableStoredRecord(block, block.As<PRINTER_INFO_2W>()->pDevMode);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->dm.dmCopies, 11);

    // A header with neither a printer handle nor a name must make Init fail, not open an empty
    // sheet.
    DEVICEPROPERTYHEADER none = {sizeof none, 0, nullptr, nullptr};
    SheetHost failing(DrvDevicePropertySheets);
    EXPECT_EQ(failing.Init(&none), -1);
}

// The platform's own host: DocumentPropertiesW with a prompt, OK pressed from a second thread.
TEST_F(PropertySheets, PlatformSheetOpensWithTheTabsAndOkReturnsTheRecord) {
    SettingsRecord in = DefaultRecordOf(kMono4530);
    in.dm.dmCopies = 6;
    SettingsRecord out = {};
    std::vector<std::wstring> titles;
    // The driver has to be started before the prompt, because DocumentPropertiesW does not return
    // until the sheet is closed. Its callback runs on the second thread and fills titles there.
    test::SheetDriver presser([&](HWND frame) {
        for (int t = 0; t < 3; ++t)
            titles.push_back(TabTitle(frame, t));
        test::PressSheetButton(frame, PSBTN_OK);
        return true;
    });
    const LONG result = DocumentPropertiesW(nullptr, printer_.get(), Name(kMono4530), &out.dm, &in.dm, kPromptMode);
    // Join comes before the titles are compared; until then the second thread may still be using
    // the vector.
    presser.Join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Setup", L"Job Options", L"Image"}));
    // Nobody edits the sheet, so the 6 has to travel from the input record through the working
    // record to the output.
    EXPECT_EQ(out.dm.dmCopies, 6);
}

// The printer sheet as the printer folder opens it: the platform's common property-sheet host with
// the export as its callback.
std::vector<DWORD> g_deviceReasons;
// Set once the export has handled the init reason and not cleared at the destroy, so it may be
// followed only while the sheet is open.
SheetContext* g_deviceContext = nullptr;
// Stands between the host and the export: it notes each reason, passes the call on unchanged and
// returns the export's answer. The context is picked up after the call because the export fills
// UserData during init.
LONG CALLBACK RecordingDeviceSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (info)
        g_deviceReasons.push_back(info->Reason);
    const LONG result = DrvDevicePropertySheets(info, lParam);
    if (info && info->Reason == PROPSHEETUI_REASON_INIT)
        g_deviceContext = reinterpret_cast<SheetContext*>(info->UserData);
    return result;
}

TEST_F(PropertySheets, PrinterSheetThroughTheCommonHostStoresTheAcceptedRecord) {
    g_deviceReasons.clear();
    g_deviceContext = nullptr;
    DEVICEPROPERTYHEADER h = {sizeof h, 0, printer_.get(), Name(kMono4530)};
    test::SheetDriver presser([&](HWND frame) {
        // The frame can be found before the context is known. Returning false declines this
        // attempt, and true tells the driver that its work is done.
        if (!g_deviceContext)
            return false;
        g_deviceContext->currentRecord->dm.dmCopies = 13;  // the sheet's thread waits in its loop
        test::PressSheetButton(frame, PSBTN_OK);
        return true;
    });
    DWORD result = 0;
    const LONG shown = CommonPropertySheetUIW(nullptr, RecordingDeviceSheets, reinterpret_cast<LPARAM>(&h), &result);
    presser.Join();
    // The answer, the result and the reasons are printed and not compared, because they depend on
    // the host. What is asserted is the presence of init, the final destroy and the stored record.
    std::printf("common host: answer %ld, result %lu, reasons", static_cast<long>(shown),
                static_cast<unsigned long>(result));
    for (DWORD r : g_deviceReasons)
        std::printf(" %lu", static_cast<unsigned long>(r));
    std::printf("\n");
    // Wine's host asks a reason of its own (5) before init; the sheet answers it with -1.
    const auto init = std::find(g_deviceReasons.begin(), g_deviceReasons.end(), DWORD{PROPSHEETUI_REASON_INIT});
    // A found init also means that the list is not empty, which the call to back() below relies
    // on.
    ASSERT_NE(init, g_deviceReasons.end());
    EXPECT_EQ(g_deviceReasons.back(), static_cast<DWORD>(PROPSHEETUI_REASON_DESTROY));
    InfoBlock block = QueryPrinter(printer_.get(), 2);
    const SettingsRecord* stored = UsableStoredRecord(block, block.As<PRINTER_INFO_2W>()->pDevMode);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->dm.dmCopies, 13);
}

// Figures for the benchmark run, not tests: the printing preferences shown by the platform's
// DocumentPropertiesW with a prompt, ours next to the sheet of Wine's own PostScript driver on a
// printer of the same prefix (same printer description). Each open is timed from inside the
// sheet's message loop: the first paint of the first page, a switch to a tab that exists
// already, and the close with Cancel after the first three tabs were shown.
struct SheetTimes {
    // Apart from tabSwitch, which is a duration, the times are readings of the performance counter
    // in seconds, and only their differences mean anything. firstPaint doubles as a flag: 0 means
    // that no page has been painted yet.
    double start = 0;
    double firstPaint = 0;
    double tabSwitch = 0;  // mean of two switches between existing tabs; 0 with one tab
    double closeStart = 0;
    double closed = 0;
    int tabs = 0;
};
// The measuring state is global because a message hook receives no pointer of its own. It serves
// one sheet at a time.
SheetTimes g_times;
bool g_visitTabs = false;
HWND g_frame = nullptr;
HHOOK g_hook = nullptr;
// Lies in the range from WM_APP on, which is left to applications, so it does not collide with
// window messages of the system.
constexpr UINT kBenchStep = WM_APP + 0x2B;

double Seconds() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// Shows a tab and paints everything the switch left to paint.
double SwitchTo(int tab) {
    const double start = Seconds();
    SendMessageW(g_frame, PSM_SETCURSEL, tab, 0);
    // Without the forced update the painting would wait for the message loop and fall outside the
    // measured time.
    RedrawWindow(g_frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return Seconds() - start;
}

// The frame is hidden before the close is timed: without a window manager (the benchmark runs on
// a virtual display) the platform waits two seconds for a hidden window's state, the same for
// every sheet, and that wait would be all the figure shows.
void CloseSheet() {
    ShowWindow(g_frame, SW_HIDE);
    g_times.closeStart = Seconds();
    // Posted and not sent: the caller runs inside the message hook, and the sheet should start
    // closing from its own loop after the hook has returned.
    PostMessageW(g_frame, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

// After the first paint: the other tabs are shown once (their pages are made), then two
// switches between existing tabs are timed, then the sheet is cancelled.
void VisitTabs() {
    HWND tabControl = reinterpret_cast<HWND>(SendMessageW(g_frame, PSM_GETTABCONTROL, 0, 0));
    // At most three tabs are visited, so a sheet with more tabs does not pay for them in the close
    // figure. Sheets with fewer use what they have.
    g_times.tabs = std::min(3, static_cast<int>(SendMessageW(tabControl, TCM_GETITEMCOUNT, 0, 0)));
    for (int tab = 1; tab < g_times.tabs; ++tab)
        SwitchTo(tab);
    SwitchTo(0);
    if (g_times.tabs > 1)
        g_times.tabSwitch = (SwitchTo(1) + SwitchTo(0)) / 2;
    CloseSheet();
}

// Runs for each message the sheet's thread takes from its queue, before the message is dispatched.
// It starts the whole sequence: the first page paint sets the time and then either closes the
// sheet or posts the step that visits the tabs.
LRESULT CALLBACK WatchSheet(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && msg->message == WM_PAINT && g_times.firstPaint == 0) {
        HWND frame = GetParent(msg->hwnd);
        // The paint counts only if the parent answers as a property sheet and names this very
        // window as its current page. Paints of the frame, the tab control or the controls on a
        // page are passed over.
        if (frame && SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0) == reinterpret_cast<LRESULT>(msg->hwnd)) {
            g_times.firstPaint = Seconds();
            g_frame = frame;
            if (g_visitTabs)
                PostThreadMessageW(GetCurrentThreadId(), kBenchStep, 0, 0);
            else
                CloseSheet();
        }
    }
    // A message posted to a thread has no window. The PM_REMOVE test matters because the hook also
    // sees messages that are merely peeked at and stay in the queue, and the tabs would then be
    // visited more than once.
    if (code == HC_ACTION && msg->message == kBenchStep && !msg->hwnd && wParam == PM_REMOVE)
        VisitTabs();
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

// One open and close of a printer's preferences.
SheetTimes OpenSheet(HANDLE printer, wchar_t* name, bool visitTabs) {
    // DocumentPropertiesW is given no buffer size, so the buffer has to be large enough for the
    // public and private parts of either driver's record.
    std::vector<BYTE> out(64 * 1024);
    // Has to happen before the hook is set, since a firstPaint left from the previous run would
    // stop the hook from reacting and nothing would close the sheet.
    g_times = {};
    g_visitTabs = visitTabs;
    // The hook covers the calling thread alone, which is where DocumentPropertiesW runs the
    // sheet's message loop.
    g_hook = SetWindowsHookExW(WH_GETMESSAGE, WatchSheet, nullptr, GetCurrentThreadId());
    g_times.start = Seconds();
    DocumentPropertiesW(nullptr, printer, name, reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                        DM_IN_PROMPT | DM_OUT_BUFFER);
    g_times.closed = Seconds();
    UnhookWindowsHookEx(g_hook);
    // The hook closes the sheet only after a paint, so a 0 here means the call came back without
    // showing a page, and the figures of this run are worthless.
    if (g_times.firstPaint == 0)
        ADD_FAILURE() << "no page painted";
    return g_times;
}

constexpr wchar_t kPeerDriver[] = L"Wine PostScript Driver (bench peer)";

// A printer of Wine's PostScript driver with the printer description of our sample printer.
class PeerPrinter {
public:
    // Each step needs the one before it: the description file, then the driver, then the printer.
    // A failed step is reported and leaves printer_ empty, so get() returns null and the benchmark
    // stops at its assertion.
    PeerPrinter(HANDLE ours, const std::wstring& description) {
        DWORD needed = 0;
        GetPrinterDriverW(ours, nullptr, 2, nullptr, 0, &needed);
        // The first call only asks for the size. If it gives 0, the buffer still has one byte, and
        // the second call fails and reports the error.
        std::vector<BYTE> buffer(needed ? needed : 1);
        if (!GetPrinterDriverW(ours, nullptr, 2, buffer.data(), needed, &needed)) {
            ADD_FAILURE() << "GetPrinterDriverW " << GetLastError();
            return;
        }
        CopyFileW(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDataFile, description.c_str(), FALSE);
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        std::wstring module = std::wstring(system) + L"\\wineps.drv";
        DRIVER_INFO_3W driver = {};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(kPeerDriver);
        driver.pDriverPath = module.data();
        driver.pConfigFile = module.data();
        driver.pDataFile = const_cast<wchar_t*>(description.c_str());
        // The copy-from-directory flag makes the spooler take the files from the full paths given,
        // so they need not lie in its driver directory beforehand.
        if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_ALL_FILES | APD_COPY_FROM_DIRECTORY)) {
            ADD_FAILURE() << "AddPrinterDriverExW " << GetLastError();
            return;
        }
        std::wstring error;
        if (!AddPrinterForDriver(name_, kPeerDriver, &error)) {
            ADD_FAILURE() << testing::PrintToString(error);
            return;
        }
        printer_ = OpenPrinterByName(name_.c_str(), PRINTER_ALL_ACCESS);
    }
    // The order matters: the handle is closed first, then the printer is deleted, then the driver,
    // which cannot be removed while a printer uses it. This also runs after a constructor that
    // returned early.
    ~PeerPrinter() {
        printer_.reset();
        DeletePrinterByName(name_);
        DeleteDriverByName(kPeerDriver);
    }
    HANDLE get() const { return printer_.get(); }
    wchar_t* name() { return name_.data(); }

private:
    // The process id keeps two benchmark runs on one machine from sharing a printer.
    std::wstring name_ = L"Bench peer " + std::to_wstring(GetCurrentProcessId());
    UniquePrinter printer_;
};

// The DISABLED_ prefix keeps this out of normal runs; it has to be requested with the switch that
// also runs disabled tests.
TEST_F(PropertySheets, DISABLED_Benchmark) {
    PeerPrinter peer(printer_.get(), data_->Path(L"QELTPEER.PPD"));
    ASSERT_TRUE(peer.get());
    HANDLE ours = printer_.get();
    wchar_t* ourName = Name(kMono4530);
    test::BenchTable table(7, 5);
    // Converts to microseconds, so a tab switch of 0.003 seconds becomes 3000, the number given as
    // the limit below.
    auto us = [](double seconds) { return seconds * 1e6; };

    // Without the tab visit the sheet is closed at its first paint, and the figure covers the span
    // from the call to that paint, not the close.
    table.ReferenceSpan("peer's sheet: prompt to first page paint",
                        [&] { SheetTimes t = OpenSheet(peer.get(), peer.name(), false); return us(t.firstPaint - t.start); });
    table.GoalSpan("our sheet: prompt to first page paint", 1.5,
                   [&] { SheetTimes t = OpenSheet(ours, ourName, false); return us(t.firstPaint - t.start); });
    // With the tab visit the figure starts at closeStart, so opening the sheet and walking through
    // its tabs are left out of it.
    table.ReferenceSpan("peer's sheet: close after its tabs were shown",
                        [&] { SheetTimes t = OpenSheet(peer.get(), peer.name(), true); return us(t.closed - t.closeStart); });
    table.GoalSpan("our sheet: close with three tabs", 2.0,
                   [&] { SheetTimes t = OpenSheet(ours, ourName, true); return us(t.closed - t.closeStart); });
    table.LimitSpan("our sheet: switch to an existing tab", 3000,
                    [&] { return us(OpenSheet(ours, ourName, true).tabSwitch); });

    // These two return no figure: the request is the whole of OpenSheet, with the output buffer
    // and the hook included, and the same for both drivers.
    table.RequestReference("peer's sheet: open, first paint, close", [&] { OpenSheet(peer.get(), peer.name(), false); });
    table.RequestGoal("our sheet: open, first paint, close", 1.5, [&] { OpenSheet(ours, ourName, false); });
}

}  // namespace
}  // namespace qelt::test
