// The Job options tab in a property sheet of its own: the page procedure on a plain page of the
// same control ids (fixture module QTJOBPG.DLL), the English string module, and the job type
// dialog the page opens; modal boxes are driven from inside their loops.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/help_seam.h"
#include "resources/resource_modules.h"
#include "sheets/job_options_values.h"
#include "sheets/preview_feed.h"
#include "sheets/sheet_context.h"
#include "sheets/sheet_ui.h"
#include "sheets/tab_pages.h"
#include "tests/support/modal_script.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/sheets/dialog_answer.h"
#include "tests/support/page_harness.h"
#include "tests/support/paths.h"
#include "tests/support/record_builders.h"

namespace qelt {
namespace {

using test::ModalScript;
using test::Press;
using test::StaticTexts;
using test::TypeChars;

constexpr int kNormalJob = 221, kSecureJob = 222, kPrivateJob = 223, kStoredJob = 224;
constexpr int kJobTypeButton = 235, kCopiesEdit = 237, kCopiesArrows = 238, kCollate = 239;
constexpr int kScaleEdit = 262, kScaleArrows = 263;

class JobOptionsPage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pages_) << "QTJOBPG.DLL";
        ASSERT_TRUE(strings_) << "QELTSENU.DLL";
        InitCommonControls();
        record_ = test::DriverRecord(L"Test Driver");
        record_.dm.dmFields |= DM_COPIES | DM_SCALE | DM_COLLATE;
        record_.dm.dmCopies = 1;
        record_.dm.dmScale = 100;
        record_.dm.dmPaperSize = 9;  // A4 from tray 1, a combination every output tray takes
        record_.dm.dmDefaultSource = kSourceTray1;
        record_.priv.DeviceOption = 0x02;  // hard disk: private and stored jobs offered
        record_.priv.dwJobTypeOption = 0x2;  // no PIN yet
        record_.priv.dmMonoCollate = 1;
        context_->stringModule = strings_.get();
        context_->dialogModule = pages_.get();
        context_->canEdit = 1;
        context_->model = model_.get();
        context_->model.info.QualityType[3] = -1;
        UseRecord(context_.get(), &record_);
    }
    void Open() {
        ASSERT_TRUE(harness_.Open(pages_.get(), 200, JobOptionDlgProc, reinterpret_cast<LPARAM>(context_.get()),
                                  L"Job options test"));
        page_ = harness_.page();
    }
    HWND Item(int id) const { return harness_.Item(id); }
    std::wstring Text(int id) const { return harness_.Text(id); }
    void SetText(int id, const wchar_t* text) { harness_.SetText(id, text); }
    void Click(int id) { harness_.Click(id); }
    bool Leave() { return harness_.Leave(); }  // true keeps the page
    std::wstring String(UINT id) const {
        wchar_t text[512] = {};
        LoadStringW(strings_.get(), id, text, 512);
        return text;
    }
    // A step expecting a message box holding text, closed with OK.
    static ModalScript::Step ExpectBox(std::wstring text) {
        return [text](HWND box) {
            EXPECT_EQ(GetDlgItem(box, kCopiesEdit), nullptr) << "not a message box";
            EXPECT_EQ(GetDlgItem(box, 1112), nullptr) << "not a message box";
            EXPECT_NE(StaticTexts(box).find(text), std::wstring::npos) << testing::PrintToString(StaticTexts(box));
            Press(box, IDOK);
        };
    }

    // Papers and media of the model go with every tray, so only the finisher needs a tray.
    test::DataSet data_;
    test::ConflictModel model_{test::kMono4530};
    UniqueResourceModule pages_{LoadResourceModule(test::OutputFile(L"..\\tests\\sheet_fixtures\\QTJOBPG.DLL").c_str())};
    UniqueResourceModule strings_{LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str())};
    std::unique_ptr<SheetContext> context_ = std::make_unique<SheetContext>();
    SettingsRecord record_;
    test::PageHarness harness_;
    HWND page_ = nullptr;
};

struct HelpCall {
    std::wstring file;
    UINT command;
    DWORD_PTR topic;
};
std::vector<HelpCall> g_help;
HWND RecordHelp(HWND, const wchar_t* file, UINT command, DWORD_PTR data) {
    g_help.push_back({file, command, data});
    return nullptr;
}

// F1 on the job information button opens the job information help at its contents; on another
// button the popup help of its topic.
TEST_F(JobOptionsPage, HelpOnTheJobInformationButtonOpensItsHelpFile) {
    g_help.clear();
    SetHelpFunction(RecordHelp);
    SetHelpEnabled(true);
    SetSheetHelpFile(L"C:\\qelt.chm");
    Open();
    for (int id : {273, 272}) {
        HELPINFO info = {sizeof info, HELPINFO_WINDOW, id, Item(id), 0, {}};
        SendMessageW(page_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
    SetHelpFunction(nullptr);
    SetSheetHelpFile(L"");
    ASSERT_EQ(g_help.size(), 2u);
    const std::wstring& file = g_help[0].file;
    EXPECT_TRUE(file.size() > 13 && file.substr(file.size() - 13) == L"\\QLJOBWMK.CHM") << testing::PrintToString(file);
    EXPECT_EQ(g_help[0].command, kHelpContents);
    EXPECT_EQ(g_help[1].file, L"C:\\qelt.chm>popup");
    EXPECT_EQ(g_help[1].topic, 5176u);
}

TEST_F(JobOptionsPage, NumbersOutOfRangeKeepThePageWithTheNumberError) {
    Open();
    std::wstring copiesError = NumberErrorText(strings_.get(), kCopiesField.nameString, L"1", L"999");
    std::wstring scaleError = NumberErrorText(strings_.get(), kScaleField.nameString, L"25", L"400");
    struct Case {
        const wchar_t* copies;
        const wchar_t* scale;
        const std::wstring* error;  // null: the page may be left
        int storedCopies;
        int storedScale;
        int expand;
    } cases[] = {
        {L"0", L"100", &copiesError, 1, 100, 0},   {L"1000", L"100", &copiesError, 1, 100, 0},
        {L"abc", L"100", &copiesError, 1, 100, 0}, {L"999", L"24", &scaleError, 999, 100, 0},
        {L"3", L"401", &scaleError, 3, 100, 0},    {L"7", L"100", nullptr, 7, 100, -1},
        {L"999", L"250", nullptr, 999, 250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.copies) + L" / " + c.scale));
        record_.dm.dmCopies = 1;
        record_.dm.dmScale = 100;
        record_.priv.Expand = 0;
        SetText(kCopiesEdit, c.copies);
        SetText(kScaleEdit, c.scale);
        bool kept;
        {
            ModalScript script(c.error ? std::vector<ModalScript::Step>{ExpectBox(*c.error)}
                                       : std::vector<ModalScript::Step>{});
            kept = Leave();
            EXPECT_TRUE(script.finished());
        }
        EXPECT_EQ(kept, c.error != nullptr);
        EXPECT_EQ(record_.dm.dmCopies, c.storedCopies);
        EXPECT_EQ(record_.dm.dmScale, c.storedScale);
        EXPECT_EQ(record_.priv.Expand, c.expand);
        if (c.error) {
            EXPECT_EQ(GetFocus(), Item(c.error == &copiesError ? kCopiesEdit : kScaleEdit));
        }
    }
}

TEST_F(JobOptionsPage, ArrowsWrapAtTheEndsOfTheirRange) {
    Open();
    auto scroll = [&](int arrows, int code, short position) {
        SendMessageW(page_, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                     reinterpret_cast<LPARAM>(Item(arrows)));
    };
    SetText(kCopiesEdit, L"999");
    scroll(kCopiesArrows, SB_THUMBPOSITION, -1);
    EXPECT_EQ(Text(kCopiesEdit), L"1");
    scroll(kCopiesArrows, SB_THUMBPOSITION, 0);
    EXPECT_EQ(Text(kCopiesEdit), L"999");
    scroll(kCopiesArrows, SB_LINEDOWN, 0);
    EXPECT_EQ(Text(kCopiesEdit), L"998");
    SetText(kScaleEdit, L"25");
    scroll(kScaleArrows, SB_LINEDOWN, 0);
    EXPECT_EQ(Text(kScaleEdit), L"400");

    // Clicking the arrows themselves: the up arrow's position is -1, the down arrow's 0.
    auto click = [&](int arrows, bool up) {
        RECT r;
        GetClientRect(Item(arrows), &r);
        LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
        SendMessageW(Item(arrows), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(Item(arrows), WM_LBUTTONUP, 0, at);
    };
    SetText(kCopiesEdit, L"999");
    click(kCopiesArrows, true);
    EXPECT_EQ(Text(kCopiesEdit), L"1");
    click(kCopiesArrows, true);
    EXPECT_EQ(Text(kCopiesEdit), L"2");
    click(kCopiesArrows, false);
    click(kCopiesArrows, false);
    EXPECT_EQ(Text(kCopiesEdit), L"999");
}

// Choosing a secure job with 5 copies warns once and sets the copies to 1; the job type dialog
// opens by itself (no PIN yet), and cancelling it puts the normal job back.
TEST_F(JobOptionsPage, PrivateJobResetsCopiesAndCancelledDialogRestoresTheJobType) {
    Open();
    ASSERT_EQ(IsDlgButtonChecked(page_, kNormalJob), BST_CHECKED);
    SetText(kCopiesEdit, L"5");
    {
        ModalScript script({
            ExpectBox(String(8905)),
            [](HWND dialog) {
                EXPECT_NE(GetDlgItem(dialog, 1121), nullptr) << "the job type dialog";
                Press(dialog, IDCANCEL);
            },
        });
        Click(kSecureJob);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(Text(kCopiesEdit), L"1");
    EXPECT_EQ(record_.priv.wJobType, 0);
    EXPECT_EQ(record_.priv.dwJobTypeOption, 0x2u);
    EXPECT_EQ(IsDlgButtonChecked(page_, kNormalJob), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page_, kSecureJob), BST_UNCHECKED);

    // Warned already, dialog cancelled before: neither opens again until a normal job is chosen.
    SetText(kCopiesEdit, L"5");
    {
        ModalScript script({});
        Click(kPrivateJob);
    }
    EXPECT_EQ(Text(kCopiesEdit), L"1");

    Click(kNormalJob);
    EXPECT_TRUE(IsWindowEnabled(Item(kCopiesEdit)));
    EXPECT_FALSE(IsWindowEnabled(Item(kJobTypeButton)));
    SetText(kCopiesEdit, L"4");
    {
        ModalScript script({
            ExpectBox(String(8905)),
            [](HWND dialog) {
                TypeChars(GetDlgItem(dialog, 1112), L"Payroll");
                TypeChars(GetDlgItem(dialog, 1121), L"0042");
                Press(dialog, IDOK);
            },
        });
        Click(kStoredJob);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(record_.priv.wJobType, 2);
    EXPECT_EQ(record_.priv.dwJobTypeOption & 0x6, 0x4u);
    EXPECT_EQ(record_.priv.dwSecurePin, 42u);
    EXPECT_STREQ(record_.priv.szJobName, L"Payroll");
    EXPECT_TRUE(IsWindowEnabled(Item(kJobTypeButton)));
    EXPECT_FALSE(IsWindowEnabled(Item(kCopiesEdit)));
    EXPECT_EQ(IsDlgButtonChecked(page_, kStoredJob), BST_CHECKED);
}

TEST_F(JobOptionsPage, FillShowsTheRecordAndLeavesCollationAndScalingToTheirSwitches) {
    record_.dm.dmCopies = 12;
    record_.priv.fCollate = 1;
    record_.priv.wJobType = 2;  // stored job, but without the hard disk it becomes a normal one
    record_.priv.DeviceOption = 0;
    record_.dm.dmFields &= ~DM_SCALE;
    Open();
    EXPECT_EQ(Text(kCopiesEdit), L"12");
    EXPECT_EQ(IsDlgButtonChecked(page_, kCollate), BST_CHECKED);
    EXPECT_EQ(record_.priv.wJobType, 0);
    EXPECT_EQ(IsDlgButtonChecked(page_, kNormalJob), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(Item(kStoredJob)));
    EXPECT_EQ(IsDlgButtonChecked(page_, 264), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(Item(kScaleEdit)));
    Click(264);
    EXPECT_TRUE(record_.dm.dmFields & DM_SCALE);
    EXPECT_TRUE(IsWindowEnabled(Item(kScaleEdit)));
}

TEST_F(JobOptionsPage, DefaultsButtonRestoresTheTabsFieldsOnly) {
    UserDefaults& defaults = context_->model.userDefaults;
    defaults.UDCopies = 2;
    defaults.UDdmScale = 100;
    defaults.UDExpand = -1;
    defaults.UDOrientation = DMORIENT_PORTRAIT;
    record_.dm.dmCopies = 40;
    record_.dm.dmScale = 250;
    record_.dm.dmOrientation = DMORIENT_LANDSCAPE;
    record_.dm.dmPaperSize = 8;  // another tab's field
    record_.priv.dwAvailMemory = 8000;  // a figure of the second memory class
    Open();
    Click(20);
    // The memory figure is recomputed for the restored quality, in its memory class.
    const int32_t memory = record_.priv.dwAvailMemory;
    EXPECT_TRUE(memory == 11408 - 160 || memory == 11408 - 320 || memory == 11408 - 480) << memory;
    EXPECT_EQ(record_.dm.dmCopies, 2);
    EXPECT_EQ(record_.dm.dmScale, 100);
    EXPECT_EQ(record_.priv.Expand, -1);
    EXPECT_EQ(record_.dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(record_.priv.wAux806, 1);
    EXPECT_EQ(record_.dm.dmPaperSize, 8);
    EXPECT_EQ(Text(kCopiesEdit), L"2");
    EXPECT_EQ(Text(kScaleEdit), L"100");
}

// The finisher list offers the punch family of the model's finisher; a first-family punch turns a
// short-edge duplex record into a long-edge one, a second-family punch the other way.
TEST_F(JobOptionsPage, FinisherPunchFamiliesSetTheDuplexEdge) {
    context_->model.info.dwCaps |= 0x00000008;  // A3 printer: output group shown
    context_->model.info.wFinisherType = 0x0002;
    record_.priv.DeviceOption |= 0x01;  // finisher installed
    record_.priv.OutputBin = 17;       // a finisher option needs a finisher tray
    record_.dm.dmDuplex = 3;
    record_.priv.BandArea = 19;
    Open();
    HWND list = Item(255);
    ASSERT_TRUE(IsWindowEnabled(list));
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, 2, 0), 0x00100001);
    EXPECT_EQ(SendMessageW(Item(252), CB_GETCOUNT, 0, 0), 3);
    auto choose = [&](int at) {
        SendMessageW(list, CB_SETCURSEL, at, 0);
        SendMessageW(page_, WM_COMMAND, MAKEWPARAM(255, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    };
    choose(3);
    EXPECT_EQ(record_.priv.dwFinisherOption, 0x00100000u);
    EXPECT_EQ(record_.dm.dmDuplex, 2);
    EXPECT_EQ(record_.priv.BandArea, 17);
    EXPECT_EQ(record_.priv.BandArea_Nup, 17);
    choose(4);
    EXPECT_EQ(record_.priv.dwFinisherOption, 0x00200000u);
    EXPECT_EQ(record_.dm.dmDuplex, 3);
    EXPECT_EQ(record_.priv.BandArea, 18);
}

// A finisher option needs a finisher tray: choosing one while printing to tray 0, or tray 0 while
// a finisher option is set, asks the conflict check; refusing it leaves the record and shows the
// entry it keeps again.
TEST_F(JobOptionsPage, RefusedOutputChangeShowsTheKeptEntryAgain) {
    struct Case {
        const char* name;
        int list;
        int choose;
        int16_t tray;
        uint32_t option;
        int shownAfter;
    };
    const Case cases[] = {
        {"staple with tray 0", 255, 1, 0, 0, 0},
        {"tray 0 with punch", 252, 0, 17, 0x00100000, 1},
    };
    UniqueResourceModule dialogs{LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str())};
    ASSERT_TRUE(dialogs) << "QELTRENU.DLL";
    context_->model.info.dwCaps |= 0x00000008;  // A3 printer: output group shown
    context_->model.info.wFinisherType = 0x0002;
    context_->dialogModule = dialogs.get();
    record_.priv.DeviceOption |= 0x01;  // finisher installed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record_.priv.OutputBin = c.tray;
        record_.priv.dwFinisherOption = c.option;
        Open();
        HWND list = Item(c.list);
        ASSERT_TRUE(IsWindowEnabled(list));
        int before = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
        ASSERT_NE(before, c.choose);
        test::SeenDialog seen;
        test::AnswerConflictDialog(IDCANCEL, &seen, [&] {
            SendMessageW(list, CB_SETCURSEL, c.choose, 0);
            SendMessageW(page_, WM_COMMAND, MAKEWPARAM(c.list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        });
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(record_.priv.OutputBin, c.tray);
        EXPECT_EQ(record_.priv.dwFinisherOption, c.option);
        EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), c.shownAfter);
        EXPECT_EQ(before, c.shownAfter);
        harness_.Close();
    }
}

// The caption and the summary (paper, quality and colour) follow the record as changes arrive.
TEST_F(JobOptionsPage, WithoutAHardDiskOnlyTheNormalJobIsOffered) {
    record_.priv.DeviceOption = 0;
    record_.priv.wJobType = 1;
    Open();
    EXPECT_TRUE(IsWindowEnabled(Item(kNormalJob)));
    EXPECT_EQ(IsDlgButtonChecked(page_, kNormalJob), BST_CHECKED);
    for (int id : {kSecureJob, kPrivateJob, kStoredJob}) {
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
        EXPECT_EQ(IsDlgButtonChecked(page_, id), BST_UNCHECKED) << id;
    }
    EXPECT_TRUE(IsWindowEnabled(Item(kCopiesEdit)));
}

TEST_F(JobOptionsPage, TheTonerLevelListHasItsFourLevels) {
    record_.priv.TonerSave = 1;
    record_.priv.sTonerSaveItem = 2;
    Open();
    HWND list = Item(382);
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        wchar_t text[64] = {};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), String(7211 + i)) << i;
        EXPECT_NE(std::wstring(text), L"") << i;
    }
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
}

// The level list can be chosen only while toner saving is on, and then shows the record's level;
// switched on without one, saving takes the first level.
TEST_F(JobOptionsPage, TheTonerLevelFollowsTonerSaving) {
    constexpr int kTonerSave = 209, kLevelLabel = 381, kLevelList = 382;
    record_.priv.TonerSave = 0;
    record_.priv.sTonerSaveItem = -1;
    Open();
    auto expectLevel = [&](bool enabled, int selected) {
        for (int id : {kLevelLabel, kLevelList})
            EXPECT_EQ(IsWindowEnabled(Item(id)) != FALSE, enabled) << id;
        EXPECT_EQ(SendMessageW(Item(kLevelList), CB_GETCURSEL, 0, 0), selected);
        EXPECT_EQ(record_.priv.sTonerSaveItem, selected);
    };
    expectLevel(false, -1);
    Click(kTonerSave);
    EXPECT_EQ(record_.priv.TonerSave, 1);
    expectLevel(true, 0);
    harness_.ChoosePosition(kLevelList, 3);
    expectLevel(true, 3);
    Click(kTonerSave);  // off again: the level is kept for the next time
    EXPECT_EQ(record_.priv.TonerSave, 0);
    expectLevel(false, 3);
    Click(kTonerSave);
    expectLevel(true, 3);
}

TEST_F(JobOptionsPage, AQualityChoiceTakesTheHbrModeOfTheRecord) {
    context_->model.userDefaults.UDfHbrMode = 3;
    record_.priv.fHbrMode = 1;
    record_.priv.PrintMode = 0;
    record_.priv.UiQuality = -4;
    Open();
    Click(213);
    EXPECT_EQ(record_.priv.fHbrModeEff, 1) << "the record's mode, not the model's default";
}

TEST_F(JobOptionsPage, CaptionAndSummaryFollowTheQuality) {
    record_.priv.UiQuality = -4;
    Open();
    auto shown = [&](int id) {
        wchar_t text[512] = {};
        GetDlgItemTextW(page_, id, text, 512);
        return std::wstring(text);
    };
    auto summary = [&] { return SettingsSummaryText(record_, context_->model, strings_.get(), 7); };
    std::wstring draft = summary();
    EXPECT_EQ(shown(31), PaperCaptionText(record_, context_->model, strings_.get()));
    EXPECT_NE(shown(31), L"");
    EXPECT_EQ(shown(32), draft);
    EXPECT_EQ(std::count(draft.begin(), draft.end(), L'\n'), 2) << "paper, colour and quality lines";
    harness_.Forget();
    Click(214);
    EXPECT_EQ(record_.priv.UiQuality, -2);
    EXPECT_EQ(harness_.ChangedCount(), 1) << "the sheet is told";
    EXPECT_NE(summary(), draft);
    EXPECT_EQ(shown(32), summary());
}

}  // namespace
}  // namespace qelt
