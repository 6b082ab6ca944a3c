// The dialog frame on a fixture page and a fixture modal dialog (QTFRAME.DLL) with one control of
// every binding kind: what the bound controls show and store, what the page tells its sheet and
// the driver setting selector, read-only sheets, the number error, the restore buttons, and the
// modal dialog's OK and Cancel.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "model/setting_store.h"
#include "platform/help_seam.h"
#include "resources/resource_modules.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/settings_groups.h"
#include "sheets/sheet_ui.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/sheets/frame_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/page_harness.h"
#include "tests/support/paths.h"

namespace qelt {
namespace {

using test::ModalScript;

using namespace test::frame_fixture;

// Holds the group and source of the restores the observer reports, in call order. The observer is
// a plain function that can carry no state of its own, hence a global; it has to be cleared before
// a click whose restores are to be counted alone.
std::vector<std::pair<SettingsGroup, int>> g_restored;
void RecordRestore(SettingsGroup group, int source) {
    g_restored.push_back({group, source});
}

// Adds to the frame fixture a known selector state and a hook on group restores. In the tests
// below, selector index 0 stands for the defaults, 1 for a modified setting and 2 for the saved
// one.
class DialogFrameTest : public test::frame_fixture::FramePageTest {
protected:
    void SetUp() override {
        FramePageTest::SetUp();
        // An assignment, not an OR, so DM_SCALE is the one field bit left. The inverted check box
        // therefore starts unchecked, and a click on it has to clear the bit.
        record_.dm.dmFields = DM_SCALE;
        record_.priv.wDriverSettingIndex = 0;
        // A saved setting as the third entry of the selector.
        const SettingIndex index = SettingIndexOfDriver(test::kMono4530);
        // SetUp runs many times in one process, so the names are registered when the model has no
        // saved setting yet. "Defaults" and "Modified" must go in first: they take entries 0 and
        // 1, which puts "Saved" at index 2, the value the tests select.
        if (SavedSettings(index).empty()) {
            EnsureSettingIndex(index, L"Defaults", L"Modified");
            RegisterSetting(index, L"Saved");
        }
        g_restored.clear();
        SetGroupRestoreObserverForTesting(RecordRestore);
    }
    void TearDown() override {
        // The hook is global to the process and has to come off here, or restores in later tests
        // would still land in g_restored.
        SetGroupRestoreObserverForTesting(nullptr);
        FramePageTest::TearDown();
    }
};

TEST_F(DialogFrameTest, BoundControlsShowTheRecordAndLabelsTheirStrings) {
    record_.priv.BlankPaper_Skip = 1;
    record_.dm.dmOrientation = DMORIENT_LANDSCAPE;
    record_.dm.dmCopies = 12;
    record_.priv.OutputBin = 17;
    // Has to be set before OpenPage, which fills the width in this unit. The width itself is not
    // set in this test: it comes from the fixture's record and shows with two decimals because the
    // unit is inches.
    context_->measureSystem = 1;  // inches
    OpenPage();
    EXPECT_EQ(page_.Text(kLabel), StringText(strings_.get(), 2207));
    EXPECT_TRUE(page_.Checked(kBit));
    EXPECT_FALSE(page_.Checked(kInverted)) << "DM_SCALE is set";
    EXPECT_FALSE(page_.Checked(kPortrait));
    EXPECT_TRUE(page_.Checked(kLandscape));
    EXPECT_EQ(page_.Text(kCopies), L"12");
    EXPECT_EQ(page_.Text(kWidth), L"8.27");
    EXPECT_EQ(page_.SelectedData(kTray), 17);
    EXPECT_EQ(page_.ChangedCount(), 0) << "filling the page changes nothing";
}

// Every bound control stores its field, tells the sheet once and marks the driver setting
// modified; a paper-related control leaves a setting saved without its paper group selected.
TEST_F(DialogFrameTest, EachBoundChangeStoresItsFieldAndSaysChanged) {
    // One row per binding kind. The lambdas capture nothing, so they convert to plain function
    // pointers: act works the control on the open page, and field reads back the stored value from
    // the record afterwards.
    struct Case {
        const char* name;
        void (*act)(test::PageHarness&);
        int (*field)(const SettingsRecord&);
        int expected;
        bool paper;
    } cases[] = {
        {"bit", [](test::PageHarness& p) { p.Click(kBit); }, [](const SettingsRecord& r) { return int(r.priv.BlankPaper_Skip); }, 1, false},
        {"inverted bit", [](test::PageHarness& p) { p.Click(kInverted); },
         [](const SettingsRecord& r) { return int(r.dm.dmFields & DM_SCALE); }, 0, false},
        {"radio", [](test::PageHarness& p) { p.Click(kLandscape); }, [](const SettingsRecord& r) { return int(r.dm.dmOrientation); },
         DMORIENT_LANDSCAPE, true},
        {"item data", [](test::PageHarness& p) { p.Choose(kTray, 17); }, [](const SettingsRecord& r) { return int(r.priv.OutputBin); },
         17, false},
    };
    for (const Case& c : cases) {
        for (int selection : {0, 2}) {
            SCOPED_TRACE(std::string(c.name) + (selection ? " with a saved setting" : " with the defaults"));
            // Called by hand on top of the framework's own call, so that the eight rounds do not
            // build on each other. With a record left over from round one, the second click on the
            // check box would turn BlankPaper_Skip from 1 back to 0.
            SetUp();
            record_.priv.wDriverSettingIndex = static_cast<int16_t>(selection);
            // Says that the saved setting does not include the paper group, which is what lets a
            // paper control change without marking the setting modified.
            record_.priv.DriverSetting_Pinfof = 0;
            OpenPage();
            c.act(page_);
            EXPECT_EQ(c.field(record_), c.expected);
            EXPECT_EQ(page_.ChangedCount(), 1);
            // The radio row with selection 2 is the one round left unmarked, so the selector stays
            // at 2. The same radio from the defaults goes 0 to 1, and the plain bit with the saved
            // setting goes 2 to 1.
            const bool marked = !(c.paper && selection == 2);
            EXPECT_EQ(record_.priv.wDriverSettingIndex, marked ? 1 : selection);
            if (marked) {
                EXPECT_EQ(std::wstring(record_.priv.szDriverSettingName), StringText(strings_.get(), 9606));
            }
            page_.Close();
        }
    }
}

TEST_F(DialogFrameTest, TypingANumberTellsTheSheetAndLeavingStoresIt) {
    OpenPage();
    // Setting the text counts as typing: the sheet hears of it at once, while the record keeps its
    // old value of 1 until the page is left.
    page_.SetText(kCopies, L"7");
    EXPECT_EQ(page_.ChangedCount(), 1);
    EXPECT_EQ(record_.dm.dmCopies, 1) << "stored on leaving";
    page_.SetText(kWidth, L"250.5");
    // False means the page lets go of the focus. Leaving stores both typed fields, the copies as 7
    // and the width in tenths, so 250.5 becomes 2505.
    EXPECT_FALSE(page_.Leave());
    EXPECT_EQ(record_.dm.dmCopies, 7);
    EXPECT_EQ(record_.priv.wCustomWidth, 2505);

    const std::wstring error = NumberErrorText(strings_.get(), 4120, L"90.0", L"300.0");
    // 30 lies below the lower limit of 90.0, so leaving must raise the error box whose text was
    // built above with both limits in it.
    page_.SetText(kWidth, L"30");
    {
        // The script has to exist before Leave is called, because Leave does not return until the
        // message box is closed, and pressing OK in the script is what closes it.
        ModalScript script({[&](HWND box) {
            EXPECT_NE(test::StaticTexts(box).find(error), std::wstring::npos) << testing::PrintToString(test::StaticTexts(box));
            test::Press(box, IDOK);
        }});
        EXPECT_TRUE(page_.Leave()) << "the page keeps the focus";
        EXPECT_TRUE(script.finished());
    }
    // A refused number changes nothing in the record: the width is still the 2505 stored earlier,
    // and the focus is on the field that has to be corrected.
    EXPECT_EQ(record_.priv.wCustomWidth, 2505);
    EXPECT_EQ(GetFocus(), page_.Item(kWidth));
}

TEST_F(DialogFrameTest, ArrowsStepAndWrapTheNumberAndTheLength) {
    OpenPage();
    // Sends the page what an up-down control sends its parent. The window handle in lParam tells
    // the page which pair of arrows was used and so which number to step.
    auto scroll = [&](int arrows, int code) {
        SendMessageW(page_.page(), WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(page_.Item(arrows)));
    };
    // Starts at the upper end so that a single step up must wrap to 1, and the step down from
    // there back to 999. The width does the same between 90.0 and 300.0.
    page_.SetText(kCopies, L"999");
    scroll(kCopiesArrows, SB_LINEUP);
    EXPECT_EQ(page_.Text(kCopies), L"1");
    scroll(kCopiesArrows, SB_LINEDOWN);
    EXPECT_EQ(page_.Text(kCopies), L"999");
    page_.SetText(kWidth, L"300.0");
    scroll(kWidthArrows, SB_LINEUP);
    EXPECT_EQ(page_.Text(kWidth), L"90.0");
    scroll(kWidthArrows, SB_LINEDOWN);
    EXPECT_EQ(page_.Text(kWidth), L"300.0");
}

TEST_F(DialogFrameTest, ReadOnlySheetDisablesEveryEditableControl) {
    context_->canEdit = 0;
    OpenPage();
    // Walks the frame's own control table, so a row added there is covered too. The equality
    // checks both directions: editable controls must be disabled, and the others must stay
    // enabled.
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.control);
        EXPECT_EQ(IsWindowEnabled(page_.Item(row.control)) != FALSE, !row.editable);
    }
}

// Button 20 restores the dialog's group and 21 every group, from the user defaults; the page is
// filled again and the sheet told.
TEST_F(DialogFrameTest, RestoreButtonsRestoreTheirGroupsAndRefill) {
    // Differs from the copies in the record, so that a 3 in the record and on the page can have
    // come from the user defaults alone.
    context_->model.userDefaults.UDCopies = 3;
    record_.priv.wDriverSettingIndex = 2;
    OpenPage();
    const int fills = g_fills;
    page_.Click(kDefaultsButton);
    EXPECT_EQ(g_restored, (std::vector<std::pair<SettingsGroup, int>>{{SettingsGroup::kJobOptions, kFromUserDefaults}}));
    EXPECT_EQ(record_.dm.dmCopies, 3);
    EXPECT_EQ(page_.Text(kCopies), L"3");
    // Asks for at least one more fill, not for an exact number, so the page may be filled more
    // than once during a restore.
    EXPECT_GT(g_fills, fills);
    EXPECT_EQ(page_.ChangedCount(), 1);
    EXPECT_EQ(record_.priv.wDriverSettingIndex, 1);

    g_restored.clear();
    page_.Click(kAllDefaultsButton);
    // An assertion that ends the test on failure, because front() and back() below may not be
    // called on an empty vector.
    ASSERT_EQ(g_restored.size(), 7u);
    EXPECT_EQ(g_restored.front().first, SettingsGroup::kSetup);
    EXPECT_EQ(g_restored.back().first, SettingsGroup::kFonts);
}

// A modal dialog edits the record as the user goes; Cancel puts it back, OK keeps it and tells
// the owner page that opened it.
TEST_F(DialogFrameTest, ModalDialogCancelPutsTheRecordBackAndOkTellsTheOwner) {
    OpenPage();
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        // Both rounds share one page and one record, so the change count and the two edited fields
        // go back to their start values before the dialog opens.
        page_.Forget();
        record_.priv.OutputBin = 0;
        record_.dm.dmCopies = 1;
        std::wstring title;
        ModalScript script({[&](HWND dialog) {
            wchar_t text[256] = {};
            GetWindowTextW(dialog, text, 256);
            title = text;
            SendMessageW(GetDlgItem(dialog, kTray), CB_SETCURSEL, 2, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kTray, CBN_SELCHANGE), 0);
            SetDlgItemTextW(dialog, kCopies, L"5");
            test::Press(dialog, button);
        }});
        DialogOpen open;
        // The dialog shares the page's context and so edits the same record_ in place; that is why
        // Cancel has something to put back.
        open.context = context_.get();
        EXPECT_EQ(RunFrameDialog(page_.page(), kFixtureDialog, FixtureDialogProc, open), button);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(title, StringText(strings_.get(), 3804));
        EXPECT_EQ(record_.priv.OutputBin, button == IDOK ? 17 : 0);
        EXPECT_EQ(record_.dm.dmCopies, button == IDOK ? 5 : 1);
        EXPECT_EQ(page_.ChangedCount(), button == IDOK ? 1 : 0);
    }
}

// Keeps the file name as a copied string, because the pointer passed to the help function need not
// stay valid after the call.
struct HelpCall {
    std::wstring file;
    DWORD_PTR topic;
};
std::vector<HelpCall> g_help;
HWND RecordHelp(HWND, const wchar_t* file, UINT, DWORD_PTR topic) {
    g_help.push_back({file, topic});
    return nullptr;
}

// F1 on a control opens its popup topic from the control table, the Help button the dialog's
// topic; with help switched off neither opens anything.
TEST_F(DialogFrameTest, HelpComesFromTheControlTableAndFollowsTheSwitch) {
    SetHelpFunction(RecordHelp);
    SetSheetHelpFile(L"C:\\qelt.chm");
    OpenPage();
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "help on" : "help off");
        // Switched while the page is already open, so the page has to look at the setting when
        // help is asked for and not when it is created.
        SetHelpEnabled(enabled);
        g_help.clear();
        // Stands in for F1: Windows sends WM_HELP with this structure, whose control id and window
        // handle name the control that the popup topic is looked up for.
        HELPINFO info = {sizeof info, HELPINFO_WINDOW, test::frame_fixture::kBit, page_.Item(test::frame_fixture::kBit)};
        SendMessageW(page_.page(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        page_.Click(kHelpButton);
        if (!enabled) {
            EXPECT_TRUE(g_help.empty());
            continue;
        }
        ASSERT_EQ(g_help.size(), 2u);
        EXPECT_EQ(g_help[0].file, L"C:\\qelt.chm>popup");
        EXPECT_EQ(g_help[0].topic, 5160u);
        EXPECT_EQ(g_help[1].topic, 5173u) << "the page's topic";
    }
    // The switch and the help function outlive the test, so both are put back for the tests that
    // follow.
    SetHelpEnabled(true);
    SetHelpFunction(nullptr);
}

// With help switched off a modal dialog hides its Help button; Cancel takes its place and OK
// takes Cancel's.
TEST_F(DialogFrameTest, ModalDialogWithoutHelpMovesItsButtons) {
    struct Seen {
        bool helpShown;
        RECT ok, cancel, help, dialog;
    };
    // Opens the dialog with help on or off, takes its rectangles from inside the script while the
    // dialog is still on screen, and cancels it. No owner page is passed, since nothing here
    // depends on one.
    auto open = [&](bool helpOn) {
        SetHelpEnabled(helpOn);
        Seen seen = {};
        ModalScript script({[&](HWND dialog) {
            seen.helpShown = IsWindowVisible(GetDlgItem(dialog, kHelpButton));
            GetWindowRect(GetDlgItem(dialog, IDOK), &seen.ok);
            GetWindowRect(GetDlgItem(dialog, IDCANCEL), &seen.cancel);
            GetWindowRect(GetDlgItem(dialog, kHelpButton), &seen.help);
            GetWindowRect(dialog, &seen.dialog);
            test::Press(dialog, IDCANCEL);
        }});
        DialogOpen how;
        how.context = context_.get();
        RunFrameDialog(nullptr, kFixtureDialog, FixtureDialogProc, how);
        EXPECT_TRUE(script.finished());
        SetHelpEnabled(true);
        return seen;
    };
    const Seen with = open(true);
    const Seen without = open(false);
    EXPECT_TRUE(with.helpShown);
    EXPECT_FALSE(without.helpShown);
    // Positions within the dialog (the two dialogs may open at different places).
    auto at = [](const RECT& r, const RECT& dialog) { return POINT{r.left - dialog.left, r.top - dialog.top}; };
    EXPECT_EQ(at(without.cancel, without.dialog).x, at(with.help, with.dialog).x) << "Cancel in Help's place";
    EXPECT_EQ(at(without.ok, without.dialog).x, at(with.cancel, with.dialog).x) << "OK in Cancel's place";
    // The buttons move sideways only: OK's height within the dialog must be the same with and
    // without help.
    EXPECT_EQ(at(without.ok, without.dialog).y, at(with.ok, with.dialog).y);
}

}  // namespace
}  // namespace qelt
