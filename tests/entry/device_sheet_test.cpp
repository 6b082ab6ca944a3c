// The printer sheet's device options page as the printer folder opens it (the platform's common
// property-sheet host) and through the test host, with its dialogs and the About box.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/harness/dib_capture.h"
#include "host/harness/sheet_driver.h"
#include "host/harness/sheet_host.h"
#include "model/option_store.h"
#include "platform/driver_interface.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "resources/installed_options.h"
#include "sheets/dialogs/about_dlg.h"
#include "sheets/dialogs/device_dialogs.h"
#include "platform/shell_open.h"
#include "sheets/sheet_context.h"
#include "sheets/support_page.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/paths.h"

// Drives the driver's property sheets as a user would and checks what reaches the screen, the live
// settings record and the stored options. One test goes through the platform's
// CommonPropertySheetUIW, the others through SheetHost, where Init builds the sheet and its
// context before Show brings up the pages. The tests work the controls by id, and several read the
// record behind the page through the context pointer that Init leaves in UserData. The dialogs are
// modal, so the answer to a dialog is set up before the button that opens it is clicked.
extern "C" LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO, LPARAM);
extern "C" DWORD WINAPI DrvDeviceCapabilities(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
extern "C" LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO, LPARAM);

namespace qelt::test {
namespace {

// The tests find the controls by these numbers alone, so they have to change together with the ids
// in the page's dialog template.
constexpr int kTrayEdit = 412;
constexpr int kDuplexBox = 414;
constexpr int kHardDiskBox = 415;
constexpr int kFinisherBox = 417;
constexpr int kFeederBox = 418;
constexpr int kCardAuthBox = 419;
constexpr int kOptionList = 431;
constexpr int kQueryButton = 432;
constexpr int kQueryStatus = 433;
constexpr int kEnvironmentButton = 440;
constexpr int kAboutButton = 442;
constexpr int kSwitchButton = 443;

// Keeps the printer handle and the property header as members because the sheet is given a pointer
// to the header, which in turn holds the raw handle. A second ShowPrinterSheet replaces both, so
// the sheet before it has to be destroyed first, as the loops over models do.
class DeviceSheet : public DriverCalls {
protected:
    void SetUp() override {
        // The base goes first: the next line needs the scratch folder behind data_.
        DriverCalls::SetUp();
        SetNetworkModuleFolderForTesting(data_->dir());  // no module there unless a test puts one
    }
    // The module folder and the measuring function are set through free functions, not held by the
    // fixture, so they would carry over into later tests. GoogleTest runs this even when an ASSERT
    // ends the test body early.
    void TearDown() override {
        SetNetworkModuleFolderForTesting(L"");
        SetEnvironmentMeasureForTesting(nullptr);
        DriverCalls::TearDown();
    }
    // Good only after a successful Init, which is what stores the pointer. It leads to the live
    // context, not a copy, so a test sees each change of the record as the page makes it and can
    // also plant values.
    static SheetContext* ContextOfHost(const SheetHost& host) {
        return reinterpret_cast<SheetContext*>(host.info().UserData);
    }
    // The printer sheet of a sample printer through the test host, shown; null (and a failure)
    // when it does not open. The printer stays open as long as the fixture.
    std::unique_ptr<SheetHost> ShowPrinterSheet(const wchar_t* driver) {
        // Full access, because the sheet can change what the printer stores; Stored only reads and
        // asks for no particular access.
        printer_ = OpenPrinterByName(Name(driver), PRINTER_ALL_ACCESS);
        // Size, flags, handle, name. Zero flags leave out DPS_NOPERMISSION, which would tell the
        // sheet that the user may not change anything.
        header_ = {sizeof header_, 0, printer_.get(), Name(driver)};
        auto host = std::make_unique<SheetHost>(DrvDevicePropertySheets);
        if (host->Init(&header_) != 1 || !host->Show()) {
            // ADD_FAILURE records the failure but does not leave the calling test, so the caller
            // has to check for null before it uses the host.
            ADD_FAILURE() << "the printer sheet of " << testing::PrintToString(std::wstring(driver)) << " did not open";
            return nullptr;
        }
        return host;
    }

    UniquePrinter printer_;
    DEVICEPROPERTYHEADER header_ = {};
    // Reads through a fresh printer handle, so the answer is what was saved and not what an open
    // sheet holds in its record.
    StoredOptions Stored(const wchar_t* driver) {
        UniquePrinter printer = OpenPrinterByName(Name(driver));
        return ReadStoredOptions(printer.get(), Name(driver), nullptr);
    }
    // The section is the printer's name followed by ", Device Option". A missing key gives an
    // empty string, which fails a comparison with a number's text.
    std::wstring IniValue(const wchar_t* driver, const wchar_t* key) {
        const std::wstring section = PrinterOf(driver) + L", Device Option";
        wchar_t text[32] = {};
        GetPrivateProfileStringW(section.c_str(), key, L"", text, 32, Module().userIniPath);
        return text;
    }
};

// Clicks a button of the page that opens a modal dialog and answers the dialog: step looks at it
// and names the button to press.
void OpenAndAnswer(HWND page, int opener, const std::function<int(HWND)>& step) {
    // The step's own checks sit inside the callback; without this flag a dialog that never came up
    // would skip them and the test would still pass.
    bool ran = false;
    // Has to stand before the click: a modal dialog holds up ClickButton until it is answered, so
    // nothing after that call could press a button in it.
    ModalScript script({[&](HWND dialog) {
        ran = true;
        Press(dialog, step(dialog));
    }});
    ClickButton(page, opener);
    EXPECT_TRUE(ran) << "no dialog came up from button " << opener;
}

// A click on a check box as a user makes it: the box toggles and tells the page.
void Click(HWND page, int id) {
    // BM_SETCHECK would change the mark without sending BN_CLICKED, and the page's reactions would
    // never run.
    SendDlgItemMessageW(page, id, BM_CLICK, 0, 0);
}

// Wine's host asks its own reason first; the sheet's context is taken from the init call.
SheetContext* g_context = nullptr;
LONG CALLBACK ContextKeepingSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    const LONG result = DrvDevicePropertySheets(info, lParam);
    if (info && info->Reason == PROPSHEETUI_REASON_INIT)
        g_context = reinterpret_cast<SheetContext*>(info->UserData);
    return result;
}

// Goes the whole way from the page to storage and back out through the capability call. The
// printer starts with no units, the user callback adds duplex and two trays, and OK saves them.
TEST_F(DeviceSheet, DuplexUnitAndTwoTraysSetOnThePageAreStoredAndOffered) {
    SetInstalledOptions(kMono4530, 0x00, 0);
    g_context = nullptr;
    UniquePrinter printer = OpenPrinterByName(Name(kMono4530), PRINTER_ALL_ACCESS);
    DEVICEPROPERTYHEADER h = {sizeof h, 0, printer.get(), Name(kMono4530)};
    std::wstring shownTrays;
    bool duplexShown = false;
    // The callback works the sheet while CommonPropertySheetUIW below is still busy showing it, so
    // it has to be in place before that call.
    test::SheetDriver user([&](HWND frame) {
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        // The frame can exist before its page does; returning false says that the sheet is not
        // ready yet.
        if (!page || !IsWindowVisible(GetDlgItem(page, kDuplexBox)))
            return false;
        // The starting values are read before anything is changed and compared after Join, when
        // the callback has finished with these variables.
        shownTrays = ControlText(page, kTrayEdit);
        duplexShown = IsDlgButtonChecked(page, kDuplexBox) == BST_CHECKED;
        SendDlgItemMessageW(page, kDuplexBox, BM_CLICK, 0, 0);
        SetDlgItemTextW(page, kTrayEdit, L"3");  // tray 1 and two optional trays
        test::PressSheetButton(frame, PSBTN_OK);
        return true;
    });
    DWORD result = 0;
    const LONG shown = CommonPropertySheetUIW(nullptr, ContextKeepingSheets, reinterpret_cast<LPARAM>(&h), &result);
    user.Join();
    EXPECT_GE(shown, 0);
    EXPECT_EQ(shownTrays, L"1") << "no optional tray: tray 1 alone";
    EXPECT_FALSE(duplexShown);
    // 0x08 is the duplex bit. The page counts tray 1 but the stored number does not, so the 3
    // typed is kept as 3 - 1 = 2.
    EXPECT_EQ(Stored(kMono4530).deviceOption, 0x08u);
    EXPECT_EQ(Stored(kMono4530).sourceOption, 2u);
    EXPECT_EQ(IniValue(kMono4530, L"DeviceOption"), L"8");
    EXPECT_EQ(IniValue(kMono4530, L"SourceOption"), L"2");

    // What a document then offers: duplex, and the optional trays 259 and 260 only.
    EXPECT_EQ(DrvDeviceCapabilities(nullptr, Name(kMono4530), DC_DUPLEX, nullptr, nullptr), 1u);
    // With no output buffer the call answers how many bins there are, which sizes the vector for
    // the second call.
    const DWORD count = DrvDeviceCapabilities(nullptr, Name(kMono4530), DC_BINS, nullptr, nullptr);
    ASSERT_GT(count, 0u);
    // Failure is reported as -1, which as a DWORD is 4294967295 and would pass the check above;
    // the upper bound stops it before the vector is sized with it.
    ASSERT_LT(count, 64u);
    std::vector<WORD> bins(count);
    DrvDeviceCapabilities(nullptr, Name(kMono4530), DC_BINS, bins.data(), nullptr);
    auto offered = [&](WORD bin) { return std::find(bins.begin(), bins.end(), bin) != bins.end(); };
    EXPECT_TRUE(offered(259));
    EXPECT_TRUE(offered(260));
    EXPECT_FALSE(offered(261));
}

// Taking a unit away must also reset the settings that depend on it. The clicks build on one
// another, since each toggles the state the one before it left.
TEST_F(DeviceSheet, UnitsFollowTheirConsequencesOnThePage) {
    SetInstalledOptions(kMono4530, 0x0B, 1);
    DEVICEPROPERTYHEADER h = {sizeof h, 0, nullptr, Name(kMono4530)};
    UniquePrinter printer = OpenPrinterByName(Name(kMono4530), PRINTER_ALL_ACCESS);
    h.hPrinter = printer.get();
    SheetHost host(DrvDevicePropertySheets);
    ASSERT_EQ(host.Init(&h), 1);
    SheetContext* c = ContextOfHost(host);
    // Planted between Init and Show: Init has created the record by then, and the page has not
    // come up yet. Both values need a unit that is about to be removed.
    c->currentRecord->priv.dwFinishingMode = 1;  // a booklet
    c->currentRecord->priv.wJobType = 2;
    ASSERT_NE(host.Show(), nullptr);
    HWND page = host.Page(0);
    EXPECT_EQ(ControlText(page, kTrayEdit), L"2");
    EXPECT_TRUE(IsEnabledControl(page, kCardAuthBox)) << "card authentication comes with the disk";
    // The disk was installed, so this click removes it; card authentication is disabled and the
    // job type falls back from 2 to 0.
    Click(page, kHardDiskBox);
    EXPECT_FALSE(IsEnabledControl(page, kCardAuthBox));
    EXPECT_EQ(c->currentRecord->priv.wJobType, 0);
    // The stored 0x0B contains the duplex bit 0x08, so this click takes the unit away, and the
    // booklet, which needs both sides, goes with it.
    Click(page, kDuplexBox);
    EXPECT_EQ(c->currentRecord->priv.dwFinishingMode, 0);
    EXPECT_EQ(c->currentRecord->dm.dmDuplex, DMDUP_SIMPLEX);
    // The feeder was not installed, so this click adds it, and the paper size becomes A4.
    Click(page, kFeederBox);
    EXPECT_EQ(c->currentRecord->dm.dmPaperSize, DMPAPER_A4);

    // The count typed: a digit above the model's five is five; with the feeder this model allows
    // one or two (its tray word), and a count moving up from two stays at two.
    Click(page, kFeederBox);
    // Setting the text makes the edit control notify the page before the call returns, so the
    // corrected text can be read at once. The 9 becomes 5, stored as 5 - 1 = 4 optional trays.
    SetDlgItemTextW(page, kTrayEdit, L"9");
    EXPECT_EQ(ControlText(page, kTrayEdit), L"5");
    EXPECT_EQ(c->currentRecord->priv.SourceOption, 4);
    SetDlgItemTextW(page, kTrayEdit, L"2");
    Click(page, kFeederBox);
    // With the feeder on, 4 is more than this model allows; the text goes back to 2 and the record
    // keeps 2 - 1 = 1.
    SetDlgItemTextW(page, kTrayEdit, L"4");
    EXPECT_EQ(ControlText(page, kTrayEdit), L"2");
    EXPECT_EQ(c->currentRecord->priv.SourceOption, 1);
    host.Press(PSBTN_CANCEL);
    host.Destroy();
    EXPECT_EQ(Stored(kMono4530).deviceOption, 0x0Bu) << "Cancel stores nothing";
}

// The rows of units a model has, closed up: what it hides or cannot have takes no room.
TEST_F(DeviceSheet, PageShowsTheUnitsTheModelCanHave) {
    struct Case {
        const wchar_t* driver;
        bool duplex, disk, card, finisher;
    } cases[] = {
        {kMono2410, true, false, false, false},  // hides the disk; no finisher on model 0
        {kColor4235, false, true, true, true},   // built-in duplex unit
        {kMono4530, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)));
        std::unique_ptr<SheetHost> shown = ShowPrinterSheet(c.driver);
        ASSERT_TRUE(shown);
        SheetHost& host = *shown;
        HWND page = host.Page(0);
        EXPECT_EQ(IsShown(page, kDuplexBox), c.duplex);
        EXPECT_EQ(IsShown(page, kHardDiskBox), c.disk);
        EXPECT_EQ(IsShown(page, kCardAuthBox), c.card);
        EXPECT_EQ(IsShown(page, kFinisherBox), c.finisher);
        EXPECT_TRUE(IsShown(page, kFeederBox));
        RECT feeder = {}, group = {};
        GetWindowRect(GetDlgItem(page, kFeederBox), &feeder);
        // 410 is the group box around the unit rows. Both rectangles are in screen coordinates, so
        // they compare directly.
        GetWindowRect(GetDlgItem(page, 410), &group);
        EXPECT_LT(feeder.bottom, group.bottom) << "the group holds its rows";
        if (!c.duplex) {
            RECT trays = {};
            GetWindowRect(GetDlgItem(page, kTrayEdit), &trays);
            // A row left empty would push the feeder further down than this. With a check box 16
            // pixels high, for example, the gap below the tray count must stay under 32.
            EXPECT_LT(feeder.top - trays.bottom, 2 * (feeder.bottom - feeder.top)) << "the feeder moves up";
        }
        // The sheet has to be gone before the next round, which replaces the printer handle and
        // header it was opened with.
        host.Press(PSBTN_CANCEL);
        host.Destroy();
    }
}

TEST_F(DeviceSheet, PrinterQueryThroughTheNetworkModuleFillsThePage) {
    // SetUp has already pointed the driver at this folder, so the copy only has to be there before
    // the sheet opens.
    ASSERT_TRUE(CopyFileW(OutputFile(L"QLNETEXT.DLL").c_str(), data_->Path(L"QLNETEXT.DLL").c_str(), FALSE));
    const std::wstring ini = data_->Path(L"QLNETEXT.INI");
    SetInstalledOptions(kMono4530, 0x08, 0);
    // The quiet query at the sheet's start declines; the button asks again.
    std::ofstream(ini.c_str(), std::ios::binary) << "[Script]\nRead=0\n[Options]\nInstalled=71\n"
                                                 << "Paper Trays=Tray 2, Tray 3, Tray 4\n";
    std::unique_ptr<SheetHost> shown = ShowPrinterSheet(kMono4530);
    ASSERT_TRUE(shown);
    SheetHost& host = *shown;
    HWND page = host.Page(0);
    ASSERT_TRUE(IsShown(page, kQueryButton));
    ASSERT_TRUE(IsEnabledControl(page, kQueryButton));
    // The refused query shows its message and leaves the page as it was: no optional tray, so the
    // count stays 1.
    ClickButton(page, kQueryButton);
    EXPECT_TRUE(IsShown(page, kQueryStatus));
    EXPECT_EQ(ControlText(page, kQueryStatus), L"The printer could not be asked for its options.");
    EXPECT_EQ(ControlText(page, kTrayEdit), L"1");

    // The temporary stream closes at the end of this statement, so the new script is complete on
    // disk before the button is clicked. Without the Read line the query succeeds.
    std::ofstream(ini.c_str(), std::ios::binary) << "[Script]\n[Options]\nInstalled=71\n"
                                                 << "Paper Trays=Tray 2, Tray 3, Tray 4\n";
    ClickButton(page, kQueryButton);
    EXPECT_EQ(ControlText(page, kQueryStatus), L"The printer reported its options.");
    EXPECT_EQ(ControlText(page, kTrayEdit), L"4") << "three optional trays";
    EXPECT_EQ(IsDlgButtonChecked(page, kFinisherBox), BST_CHECKED);
    // The printer's answer replaces the stored units instead of adding to them: 0x08 was stored,
    // 0x01 is reported, and duplex is therefore off.
    EXPECT_EQ(IsDlgButtonChecked(page, kDuplexBox), BST_UNCHECKED);
    HWND list = GetDlgItem(page, kOptionList);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    const SettingsRecord& r = *ContextOfHost(host)->currentRecord;
    EXPECT_EQ(r.priv.DeviceOption, 0x01);
    EXPECT_EQ(r.priv.SourceOption, 3);
    // Without a duplex unit the record must not claim a duplex setting either, so the field's flag
    // is cleared.
    EXPECT_FALSE(r.dm.dmFields & DM_DUPLEX);
    host.Press(PSBTN_CANCEL);
    host.Destroy();
}

EnvironmentFigures ShortOfMemory() {
    // The 200 is the free memory in MB, chosen to lie between the two limits tested: enough for
    // the 128 MB of general documents, short of the 512 MB for DTP.
    return {true, 5000, true, 200, 20};
}

TEST_F(DeviceSheet, EnvironmentDialogJudgesTheFiguresAndCancelPutsTheValuesBack) {
    SetEnvironmentMeasureForTesting(ShortOfMemory);
    std::unique_ptr<SheetHost> shown = ShowPrinterSheet(kMono4530);
    ASSERT_TRUE(shown);
    SheetHost& host = *shown;
    HWND page = host.Page(0);
    ASSERT_TRUE(IsShown(page, kEnvironmentButton)) << "the model checks the printing environment";
    const SettingsRecord& r = *ContextOfHost(host)->currentRecord;
    std::vector<std::wstring> verdicts;
    auto answer = [&](int button) {
        // The button is captured by value because it is a parameter of answer, which has returned
        // by the time the dialog runs this step. The other captures are locals of the test and
        // outlive it.
        return [&, button](HWND dialog) {
            EXPECT_TRUE(GetDlgItem(dialog, kEnvVerdict));
            verdicts.push_back(ControlText(dialog, kEnvVerdict));
            EXPECT_EQ(ControlText(dialog, kEnvMemory), L"200 MB");
            SendDlgItemMessageW(dialog, kEnvDtp, BM_CLICK, 0, 0);
            verdicts.push_back(ControlText(dialog, kEnvVerdict));
            // The choice reaches the live record at the click, before OK, which is why Cancel has
            // something to put back.
            EXPECT_EQ(r.priv.DocContents, 1);
            return button;
        };
    };
    OpenAndAnswer(page, kEnvironmentButton, answer(IDCANCEL));
    EXPECT_EQ(r.priv.DocContents, 0) << "Cancel puts the contents back";
    // Stops here if the dialog never ran, since the lines below index both entries.
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0], L"Free disk space and memory are sufficient for printing.") << "general: 128 MB needed";
    EXPECT_EQ(verdicts[1],
              L"The free memory is below the recommended amount.\r\n"
              L"Large jobs may print slowly or fail. Free some disk space or close other programs.")
        << "DTP: 512 MB needed";
    // The same step works a second time because Cancel has restored 0; this time OK keeps the 1.
    OpenAndAnswer(page, kEnvironmentButton, answer(IDOK));
    EXPECT_EQ(r.priv.DocContents, 1);
    host.Press(PSBTN_CANCEL);
    host.Destroy();
}

TEST_F(DeviceSheet, OptionSwitchDialogEditsItsSwitch) {
    std::unique_ptr<SheetHost> shown = ShowPrinterSheet(kMono4530);
    ASSERT_TRUE(shown);
    SheetHost& host = *shown;
    const SettingsRecord& r = *ContextOfHost(host)->currentRecord;
    ASSERT_EQ(r.priv.wOption3500, 0);
    // The order matters. The click toggles the switch, and Cancel returns it to 0, so both rounds
    // start from 0 and see 1 while the dialog is open. With OK first, the second click would turn
    // it off again.
    for (int button : {IDCANCEL, IDOK}) {
        OpenAndAnswer(host.Page(0), kSwitchButton, [&](HWND dialog) {
            SendDlgItemMessageW(dialog, kSwitchBox, BM_CLICK, 0, 0);
            EXPECT_EQ(r.priv.wOption3500, 1);
            return button;
        });
        EXPECT_EQ(r.priv.wOption3500, button == IDOK ? 1 : 0) << "button " << button;
    }
    host.Press(PSBTN_CANCEL);
    host.Destroy();
}

// The About box of a printer and what a double click on its version line reveals.
struct AboutSeen {
    std::wstring title, printer, version, notice;
    std::vector<std::wstring> revealed;  // after each click
};
// Opens the box once, reads its texts, then sends one double click per entry of clicks and notes
// what is revealed after each. With outside set, the clicks land on the notice instead of the
// version line.
AboutSeen OpenAbout(HWND page, std::initializer_list<WPARAM> clicks, bool outside = false) {
    AboutSeen seen;
    OpenAndAnswer(page, kAboutButton, [&](HWND dialog) {
        wchar_t title[64] = {};
        GetWindowTextW(dialog, title, 64);
        seen.title = title;
        seen.printer = ControlText(dialog, kAboutPrinter);
        seen.version = ControlText(dialog, kAboutVersion);
        seen.notice = ControlText(dialog, kAboutNotice);
        RECT line = {};
        GetWindowRect(GetDlgItem(dialog, outside ? kAboutNotice : kAboutVersion), &line);
        // GetWindowRect gives screen coordinates but a mouse message carries client ones. The
        // count of 2 converts both corners of the rectangle.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&line), 2);
        for (WPARAM keys : clicks) {
            // Sent straight to the dialog with the key flags in wParam, so no key has to be held
            // down. The point is the middle of the line: 10 to 110 across and 40 to 60 down gives
            // (60, 50).
            SendMessageW(dialog, WM_LBUTTONDBLCLK, MK_LBUTTON | keys,
                         MAKELPARAM((line.left + line.right) / 2, (line.top + line.bottom) / 2));
            seen.revealed.push_back(ShownInternalVersion(dialog));
        }
        return IDOK;
    });
    return seen;
}

TEST_F(DeviceSheet, AboutShowsTheVersionAndTheGestureTheInternalVersion) {
    struct Case {
        const wchar_t* driver;
        const wchar_t* version;
    } cases[] = {
        {kMono4530, L"1.0.3 build 0412"},
        {kColor4235, L"QELT Option Pack 2.1"},  // its version file names the option pack
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)));
        std::unique_ptr<SheetHost> shown = ShowPrinterSheet(c.driver);
        ASSERT_TRUE(shown);
        SheetHost& host = *shown;
        // The full gesture comes last. Were it earlier, its text could still be showing when the
        // single keys are checked.
        const AboutSeen seen = OpenAbout(host.Page(0), {MK_CONTROL, MK_SHIFT, MK_CONTROL | MK_SHIFT});
        EXPECT_EQ(seen.title, L"About");
        EXPECT_EQ(seen.printer, L"Printer: " + std::wstring(c.driver));
        EXPECT_EQ(seen.version, c.version);
        EXPECT_EQ(seen.notice, L"Copyright (C) 2024 Varnelco. All rights reserved.");
        EXPECT_EQ(seen.revealed,
                  (std::vector<std::wstring>{L"", L"", L"QELT-2024-\" build 0412\""}))
            << "Ctrl alone and Shift alone reveal nothing";
        // A newly opened box, so nothing revealed by the clicks before can be taken for the result
        // of this one.
        const AboutSeen outside = OpenAbout(host.Page(0), {MK_CONTROL | MK_SHIFT}, true);
        EXPECT_EQ(outside.revealed, std::vector<std::wstring>{L""}) << "a click outside the version line";
        host.Press(PSBTN_CANCEL);
        host.Destroy();
    }
}

// A plain function has no object to write to, so the addresses are collected here and the test
// empties the list before it starts.
std::vector<std::wstring> g_opened;
// Answers true, as for an address that was opened, without starting a browser.
bool RecordOpen(HWND, const wchar_t* address) {
    g_opened.push_back(address);
    return true;
}

// The document sheet's support page comes from the module the capability file names, from the
// driver's folder; its button opens the address of the model's section.
TEST_F(DeviceSheet, SupportPageJoinsTheDocumentSheetWhenItsModuleLoads) {
    g_opened.clear();
    const ShellOpenFunction before = SetShellOpenFunction(RecordOpen);
    struct Case {
        const wchar_t* driver;
        bool moduleThere;
        size_t pages;
    } cases[] = {
        {kMono4530, true, 4},
        {kMono4530, false, 3},  // the module named does not load
        {kMono2410, true, 3},   // the model names no support page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.driver)) << " module " << c.moduleThere);
        // The first case leaves its copy in the folder, so the second has to delete it to make the
        // load fail.
        const std::wstring module = data_->Path(L"QELTLINK.DLL");
        if (c.moduleThere)
            ASSERT_TRUE(CopyFileW(OutputFile(L"QELTLINK.DLL").c_str(), module.c_str(), FALSE));
        else
            DeleteFileW(module.c_str());
        UniquePrinter printer = OpenPrinterByName(Name(c.driver));
        SettingsRecord out = {};
        DOCUMENTPROPERTYHEADER h = {};
        h.cbSize = sizeof h;
        h.hPrinter = printer.get();
        h.pszPrinterName = Name(c.driver);
        // The sheet gets a pointer to the DEVMODE at the start of the record, while cbOut gives
        // the size of the whole record, so there is room for the private part behind it.
        h.pdmOut = &out.dm;
        h.cbOut = sizeof out;
        // DM_IN_PROMPT asks for the sheet to be shown and DM_OUT_BUFFER for the result to be
        // written to pdmOut.
        h.fMode = DM_IN_PROMPT | DM_OUT_BUFFER;
        SheetHost host(DrvDocumentPropertySheets);
        ASSERT_EQ(host.Init(&h), 1);
        // The pages are known once Init returns, so the cases without a support page need no Show.
        EXPECT_EQ(host.pages().size(), c.pages);
        if (c.pages == 4) {
            ASSERT_NE(host.Show(), nullptr);
            EXPECT_EQ(TabTitle(host.frame(), 3), L"Support");
            // Page indexes start at 0, so 3 is the fourth page, the one the module adds to the
            // three that are there without it.
            host.SelectPage(3);
            ClickButton(host.Page(3), kSupportButton);
            // Comparing the whole list also shows that one click opens the address just once.
            EXPECT_EQ(g_opened, std::vector<std::wstring>{L"https://support.varnelco.example/vq4530"});
            host.Press(PSBTN_CANCEL);
        }
        host.Destroy();
    }
    SetShellOpenFunction(before);
}

}  // namespace
}  // namespace qelt::test
