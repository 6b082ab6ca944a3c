// The driver setting selector: the record checked against its entry, the seven groups restored
// from the user defaults and from a loaded setting, and the selector on the frame's fixture page
// (save with the name dialog, select, delete) with modal dialogs answered by a script.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "model/default_record.h"
#include "model/settings_merge.h"
#include "model/setting_store.h"
#include "platform/profile.h"
#include "resources/resource_modules.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/setting_name_values.h"
#include "sheets/setting_selector.h"
#include "sheets/settings_groups.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/sheets/dialog_answer.h"
#include "tests/sheets/frame_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/page_harness.h"
#include "tests/support/paths.h"

namespace qelt {
namespace {

using test::ModalScript;

// Tests the setting selector at three levels: plain functions, the group restore on a hand-built
// context, and the list, save and delete controls of an open page. The group and page tests keep a
// settings record that the code under test edits in place, so a test changes fields, triggers an
// action and reads the same record back. On the page, a setting goes from the record through the
// name dialog into a profile section and a setting file, and returns to the record when its row is
// chosen. A modal dialog holds up the call that opens it, so its answers are set up before that
// call.
constexpr SettingsGroup kAllGroups[] = {
    SettingsGroup::kSetup,    SettingsGroup::kPaperFeed, SettingsGroup::kJobOptions, SettingsGroup::kImage,
    SettingsGroup::kAdvanced, SettingsGroup::kWatermark, SettingsGroup::kFonts,
};

// A record built from a model's defaults is the "user defaults" entry, and stops being it when a
// field the groups restore changes.
TEST(SettingSelector, DefaultRecordIsTheUserDefaultsEntry) {
    // Each pass builds its own data set, model and context, so nothing changed for one driver
    // reaches the next.
    for (const wchar_t* driver : {test::kMono2410, test::kColor2620, test::kMono4530, test::kColor4235}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(driver)));
        test::DataSet data;
        test::ConflictModel model(driver);
        auto context = std::make_unique<SheetContext>();
        context->model = model.get();
        BuildDefaultRecordFromModel(context->model, driver, L"Printer", nullptr, &context->workingRecord);
        SettleResolution(&context->workingRecord, context->model);  // as the sheet's merge leaves it
        // Points the context at its own working record, so the direct edits below are seen by
        // SettingDiffers without a second call.
        UseRecord(context.get(), &context->workingRecord);
        EXPECT_FALSE(SettingDiffers(*context));
        context->workingRecord.dm.dmCopies += 1;
        EXPECT_TRUE(SettingDiffers(*context));
        // Takes the copy count back to its default, so the last check rests on the index alone:
        // the fields match the entry again.
        context->workingRecord.dm.dmCopies -= 1;
        context->workingRecord.priv.wDriverSettingIndex = kSelectionModified;
        EXPECT_TRUE(SettingDiffers(*context)) << "modified always differs";
    }
}

TEST(SettingName, TrimmedAndRefusedWithTheirStrings) {
    const std::vector<std::wstring> listed = {L"Default Settings", L"Modified Settings", L"Office"};
    struct Case {
        const wchar_t* typed;
        const wchar_t* trimmed;
        // String id of the warning for a refused name, or 0 for an accepted one: 10300 too long,
        // 10302 already listed, 10303 empty.
        UINT refusal;
    } cases[] = {
        {L"  Draft\t ", L"Draft", 0},
        {L"Office", L"Office", 10302},
        {L" Office ", L"Office", 10302},
        {L"office", L"office", 0},
        {L"", L"", 10303},
        {L" \t ", L"", 10303},
    };
    // The check runs on the trimmed name, so " Office " becomes "Office" and is refused as already
    // listed. Case counts: "office" is accepted beside "Office". A space and a tab alone trim to
    // nothing and are refused as empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        const std::wstring name = TrimSettingName(c.typed);
        EXPECT_EQ(name, c.trimmed);
        EXPECT_EQ(SettingNameRefusal(name, listed), c.refusal);
    }
    // These two names are neither listed nor padded, so length alone decides: 31 characters pass,
    // 32 do not.
    EXPECT_EQ(SettingNameRefusal(std::wstring(31, L'n'), listed), 0u);
    EXPECT_EQ(SettingNameRefusal(std::wstring(32, L'n'), listed), 10300u);
}

// Fixture without a page. Both sources of a restore, the user defaults and the loaded setting,
// start out equal, so a test writes different values into the one field by which it wants to tell
// them apart.
class SettingGroupsTest : public testing::Test {
protected:
    // Tests also call this themselves to begin a fresh round. The model is assigned by value, so a
    // repeated call undoes changes made to the user defaults in the context as well as those in
    // the record and the loaded setting.
    void SetUp() override {
        context_->model = model_.get();
        record_ = test::PlainRecord();
        record_.priv.DeviceOption = 0x08;  // duplex unit
        UseRecord(context_.get(), &record_);
        // The loaded setting has a model info of its own. Its paper is taken from defaultPaper in
        // that info, not from the settings block.
        context_->loadedSetting.model.info = context_->model.info;
        context_->loadedSetting.settings = context_->model.userDefaults;
    }
    // Members are built in this order and destroyed in reverse, so the data set exists for the
    // whole life of the model.
    test::DataSet data_;
    test::ConflictModel model_{test::kMono4530};
    std::unique_ptr<SheetContext> context_ = std::make_unique<SheetContext>();
    SettingsRecord record_ = {};
};

// Each group takes its fields from the user defaults or from the loaded setting, and leaves the
// other groups' fields alone.
TEST_F(SettingGroupsTest, EachGroupRestoresItsFieldsFromEitherSource) {
    struct Case {
        SettingsGroup group;
        const char* field;
        // One setter serves both sources, because the user defaults and the loaded setting are the
        // same type. The lambdas in the table capture nothing, which is what lets them convert to
        // these function pointers.
        void (*set)(UserDefaults& b, int16_t v);
        int (*get)(const SettingsRecord& r);
    } cases[] = {
        {SettingsGroup::kSetup, "dwPageBorder", [](UserDefaults& b, int16_t v) { b.UDdwPageBorder = v; },
         [](const SettingsRecord& r) { return int(r.priv.dwPageBorder); }},
        {SettingsGroup::kPaperFeed, "CoverPrint", [](UserDefaults& b, int16_t v) { b.UDCoverPrint = v; },
         [](const SettingsRecord& r) { return int(r.priv.CoverPrint); }},
        {SettingsGroup::kJobOptions, "dmCopies", [](UserDefaults& b, int16_t v) { b.UDCopies = v; },
         [](const SettingsRecord& r) { return int(r.dm.dmCopies); }},
        {SettingsGroup::kImage, "Darkness", [](UserDefaults& b, int16_t v) { b.UDDarkness = v; },
         [](const SettingsRecord& r) { return int(r.priv.Darkness); }},
        {SettingsGroup::kAdvanced, "PrDensity", [](UserDefaults& b, int16_t v) { b.UDPrDensity = v; },
         [](const SettingsRecord& r) { return int(r.priv.PrDensity); }},
        {SettingsGroup::kWatermark, "wWatermarkFlags", [](UserDefaults& b, int16_t v) { b.watermarkFlags = v; },
         [](const SettingsRecord& r) { return int(r.priv.wWatermarkFlags); }},
        {SettingsGroup::kFonts, "dmTTOption", [](UserDefaults& b, int16_t v) { b.UDOUTorBIT = v; },
         [](const SettingsRecord& r) { return int(r.dm.dmTTOption == DMTT_DOWNLOAD); }},
    };
    for (const Case& c : cases) {
        for (int source : {kFromUserDefaults, kFromLoadedSetting}) {
            SCOPED_TRACE(std::string(c.field) + (source ? " from the setting" : " from the user defaults"));
            // Without a fresh start, the font field restored from the first source would still be
            // there and pass the check for the second.
            SetUp();
            c.set(context_->model.userDefaults, 1);
            c.set(context_->loadedSetting.settings, 2);
            // Lets paper-related fields come from the setting too; with 0 they would be held back,
            // as the next test shows.
            context_->loadedSetting.settings.UDDriverSetting_Pinfof = 1;
            // Taken after the reset and before the restore. The fields of other groups are
            // compared with this copy, so the check holds whatever values the plain record starts
            // with.
            const SettingsRecord before = record_;
            RestoreGroup(context_.get(), c.group, source);
            // The value tells the source: 1 came from the user defaults, 2 from the setting. The
            // font getter reports just whether dmTTOption is DMTT_DOWNLOAD, so for that group both
            // sources read as 1.
            const int expected = c.group == SettingsGroup::kFonts ? 1 : source == kFromUserDefaults ? 1 : 2;
            EXPECT_EQ(c.get(record_), expected);
            for (const Case& other : cases) {
                if (other.group != c.group && other.group != SettingsGroup::kFonts) {
                    EXPECT_EQ(other.get(record_), other.get(before)) << other.field << " belongs to another group";
                }
            }
        }
    }
}

// The paper-related fields come from a setting only when it was saved with its paper group; from
// the user defaults always.
TEST_F(SettingGroupsTest, PaperFieldsNeedTheSettingsPaperFlag) {
    const int a3 = 8, a5 = 11;
    context_->model.userDefaults.UDOrientation = DMORIENT_LANDSCAPE;
    context_->loadedSetting.settings.UDOrientation = DMORIENT_LANDSCAPE;
    context_->loadedSetting.settings.UDCopies = 7;
    // A negative index is taken to mean that the model lacks A5, and A3 is used instead.
    context_->loadedSetting.model.info.defaultPaper = model_.Index(a5) >= 0 ? model_.Index(a5) : model_.Index(a3);
    // The model info keeps its default paper as a list index while the record holds a paper id, so
    // the index is translated before the two are compared.
    const int settingPaper = PaperIdOfIndex(context_->model.info, context_->loadedSetting.model.info.defaultPaper);
    // The plain record has paper 9. A setting with the same paper could not show whether the paper
    // was taken over or kept.
    ASSERT_NE(settingPaper, 9);
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag ? "with the paper group" : "without the paper group");
        // This resets the loaded setting, so its orientation, copies, paper and flag have to be
        // written again in each round.
        SetUp();
        context_->loadedSetting.settings.UDOrientation = DMORIENT_LANDSCAPE;
        context_->loadedSetting.settings.UDCopies = 7;
        context_->loadedSetting.model.info.defaultPaper = model_.Index(settingPaper);
        context_->loadedSetting.settings.UDDriverSetting_Pinfof = static_cast<int16_t>(flag);
        // With flag 0 the plain record keeps paper 9 and orientation 0; with flag 1 both come from
        // the setting. The copies become 7 either way.
        ApplyLoadedSetting(context_.get());
        EXPECT_EQ(record_.dm.dmPaperSize, flag ? settingPaper : 9);
        EXPECT_EQ(record_.dm.dmOrientation, flag ? DMORIENT_LANDSCAPE : 0);
        EXPECT_EQ(record_.dm.dmCopies, 7) << "not a paper field";
    }
    SetUp();
    // Restoring one group is enough here, since the paper size comes back with kSetup.
    RestoreGroup(context_.get(), SettingsGroup::kSetup, kFromUserDefaults);
    EXPECT_EQ(record_.dm.dmPaperSize, DefaultPaperId(context_->model.info));
}

// The selector on a page: save under a name (the name dialog), select it again after a change,
// delete it.
class SelectorPageTest : public test::frame_fixture::FramePageTest {
protected:
    // Four copies give a saved setting a value that can be recognised after the record has
    // changed. The page is not opened here, so a test can still adjust the record or the context
    // first.
    void SetUp() override {
        FramePageTest::SetUp();
        record_.dm.dmCopies = 4;
        index_ = SettingIndexOfDriver(test::kMono4530);
    }
    int Count() { return static_cast<int>(SendMessageW(page_.Item(kSettingList), CB_GETCOUNT, 0, 0)); }
    // Zero-based row: 0 is the default entry, 1 the modified entry, 2 the first saved setting.
    int Selected() { return static_cast<int>(SendMessageW(page_.Item(kSettingList), CB_GETCURSEL, 0, 0)); }
    // Reads the profile directly, so tests compare what was stored and not what the list shows.
    std::wstring Value(const wchar_t* key) {
        return ReadProfileText(index_.iniFile.c_str(), index_.section.c_str(), key, 256);
    }
    // Saves the record under a name with the paper flag as given; the steps answer the name dialog.
    void Save(const wchar_t* name, bool paper) {
        ModalScript script({[=](HWND dialog) {
            SetDlgItemTextW(dialog, 2111, name);
            // A click toggles the box, so it is sent just when the state differs from the wanted
            // one. Unlike setting the check mark, it also notifies the dialog as a user's click
            // would.
            if ((IsDlgButtonChecked(dialog, 2112) == BST_CHECKED) != paper)
                SendMessageW(GetDlgItem(dialog, 2112), BM_CLICK, 0, 0);
            test::Press(dialog, IDOK);
        }});
        page_.Click(kSettingSave);
        // Without this check, a name dialog that never came up would go unnoticed.
        EXPECT_TRUE(script.finished());
    }

    // Holds the profile file and section of this driver's settings, and leads to the path of each
    // setting file.
    SettingIndex index_;
};

TEST_F(SelectorPageTest, FirstUseListsTheTwoFixedEntries) {
    OpenPage();
    EXPECT_EQ(Value(L"FILE1"), StringText(strings_.get(), 9604));
    EXPECT_EQ(Value(L"FILE2"), StringText(strings_.get(), 9606));
    // Entry lists the setting numbers in use, each followed by a comma, and numDefine holds their
    // count.
    EXPECT_EQ(Value(L"Entry"), L"1,2,");
    EXPECT_EQ(Value(L"numDefine"), L"2");
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Selected(), 0);
    // The selected row is a fixed entry, which cannot be deleted, so the button stays disabled.
    EXPECT_FALSE(IsWindowEnabled(page_.Item(kSettingDelete)));
}

TEST_F(SelectorPageTest, SaveSelectAndDelete) {
    OpenPage();
    // The padding shows that the trimmed name is what reaches the record and the profile.
    Save(L"  Office  ", true);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Selected(), 2);
    EXPECT_STREQ(record_.priv.szDriverSettingName, L"Office");
    // The record's index is the zero-based list row, while the profile counts from 1: row 2 is
    // FILE3 and file number 3.
    EXPECT_EQ(record_.priv.wDriverSettingIndex, 2);
    EXPECT_EQ(record_.priv.DriverSetting_Pinfof, 1);
    EXPECT_EQ(Value(L"FILE3"), L"Office");
    EXPECT_EQ(Value(L"Entry"), L"1,2,3,");
    auto blocks = std::make_unique<SettingBlocks>();
    // Reads the file apart from the page, to show that the four copies reached the disk. ASSERT
    // ends the test on failure, as the blocks would then hold nothing worth comparing.
    ASSERT_TRUE(ReadSettingFile(SettingFilePath(data_.dir(), index_, 3).c_str(), blocks.get()));
    EXPECT_EQ(blocks->settings.UDCopies, 4);
    EXPECT_TRUE(IsWindowEnabled(page_.Item(kSettingDelete)));
    EXPECT_GE(page_.ChangedCount(), 1);

    // A change shows "modified"; choosing the setting again brings its fields back.
    page_.SetText(test::frame_fixture::kCopies, L"9");
    EXPECT_FALSE(page_.Leave());
    EXPECT_EQ(record_.dm.dmCopies, 9);
    // Nine copies no longer match the saved four, so the selection moves to the modified entry by
    // itself.
    EXPECT_EQ(Selected(), 1);
    // Drops the changes reported so far, so the count of one below belongs to the selection alone.
    page_.Forget();
    page_.ChoosePosition(kSettingList, 2);
    EXPECT_EQ(record_.dm.dmCopies, 4);
    EXPECT_EQ(page_.Text(test::frame_fixture::kCopies), L"4");
    EXPECT_EQ(record_.priv.wDriverSettingIndex, 2);
    EXPECT_EQ(page_.ChangedCount(), 1);

    // Deleting asks first; No keeps it.
    {
        ModalScript script({[](HWND box) { test::Press(box, IDNO); }});
        page_.Click(kSettingDelete);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(Count(), 3);
    {
        // The wording is checked inside the step, because the box exists only while the click is
        // running.
        ModalScript script({[&](HWND box) {
            EXPECT_NE(test::StaticTexts(box).find(StringText(strings_.get(), 4119)), std::wstring::npos);
            test::Press(box, IDYES);
        }});
        page_.Click(kSettingDelete);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(Count(), 2);
    // The selection falls to the modified entry and not to the defaults. The record's index
    // follows, so it does not point at a row that is gone.
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(record_.priv.wDriverSettingIndex, 1);
    EXPECT_EQ(Value(L"Entry"), L"1,2,");
    EXPECT_EQ(Value(L"numDefine"), L"2");
}

// A refused name keeps the dialog open with its warning; Cancel then leaves everything as it was.
TEST_F(SelectorPageTest, RefusedNamesKeepTheNameDialogOpen) {
    OpenPage();
    struct Case {
        // An owning string, as two of the names are built at run time and must live as long as the
        // table.
        std::wstring name;
        UINT warning;
    } cases[] = {
        {StringText(strings_.get(), 9606), 10302},
        {std::wstring(32, L'x'), 10300},
        {L"   ", 10303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        std::wstring seen;
        // All three steps run within one click and in this order: the name dialog, the warning box
        // above it, then the name dialog again.
        ModalScript script({
            [&](HWND dialog) {
                SetDlgItemTextW(dialog, 2111, c.name.c_str());
                // Toggles the paper flag before the refused OK, so the check after Cancel can show
                // that the toggle did not stay in the record.
                SendMessageW(GetDlgItem(dialog, 2112), BM_CLICK, 0, 0);
                test::Press(dialog, IDOK);
            },
            [&](HWND box) {
                seen = test::StaticTexts(box);
                test::Press(box, IDOK);
            },
            [](HWND dialog) {
                EXPECT_NE(GetDlgItem(dialog, 2111), nullptr) << "the name dialog is still open";
                test::Press(dialog, IDCANCEL);
            },
        });
        page_.Click(kSettingSave);
        EXPECT_TRUE(script.finished());
        EXPECT_NE(seen.find(StringText(strings_.get(), c.warning)), std::wstring::npos) << testing::PrintToString(seen);
        EXPECT_EQ(Count(), 2);
        EXPECT_EQ(record_.priv.DriverSetting_Pinfof, 0) << "Cancel puts the paper flag back";
    }
    EXPECT_EQ(Value(L"Entry"), L"1,2,");
}

// A setting saved without the paper group keeps the current paper when it is chosen.
TEST_F(SelectorPageTest, SettingWithoutThePaperGroupKeepsTheCurrentPaper) {
    OpenPage();
    Save(L"No paper", false);
    // Paper and copies now both differ from what was saved, so each result tells its origin: 11
    // was kept from the record, 4 came from the setting.
    record_.dm.dmPaperSize = 11;
    record_.dm.dmCopies = 2;
    // Row 2 is still selected from the save. Moving off it first makes the next line a real change
    // of selection.
    page_.ChoosePosition(kSettingList, 1);
    page_.ChoosePosition(kSettingList, 2);
    EXPECT_EQ(record_.priv.wDriverSettingIndex, 2);
    EXPECT_EQ(record_.dm.dmPaperSize, 11);
    EXPECT_EQ(record_.dm.dmCopies, 4);
}

// Choosing a setting saved without its paper group checks its two-sided printing against the
// current paper first: refused, the previous selection comes back and nothing changes.
TEST_F(SelectorPageTest, SettingWithoutThePaperGroupPassesTheConflictCheckFirst) {
    // The English dialog module has the conflict dialog and the name dialog.
    UniqueResourceModule dialogs{LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str())};
    ASSERT_TRUE(dialogs);
    context_->dialogModule = dialogs.get();
    record_.dm.dmDuplex = DMDUP_VERTICAL;  // manual two-sided printing (no duplex unit)
    OpenPage();
    Save(L"Two-sided", false);
    // The setting would now turn two-sided printing on for the current paper, and the three copies
    // show whether any of its four were applied.
    record_.dm.dmDuplex = DMDUP_SIMPLEX;
    record_.dm.dmCopies = 3;
    page_.ChoosePosition(kSettingList, 1);
    // Cancel has to come first: it leaves row 1 selected, from which the same choice can be made
    // again and answered with OK.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        test::SeenDialog seen;
        // The choice is made inside the callback because the conflict dialog opens during it and
        // holds it up until answered.
        test::AnswerConflictDialog(button, &seen, [&] { page_.ChoosePosition(kSettingList, 2); });
        EXPECT_TRUE(seen.shown) << "the conflict check ran";
        EXPECT_EQ(Selected(), button == IDOK ? 2 : 1);
        EXPECT_EQ(record_.priv.wDriverSettingIndex, button == IDOK ? 2 : 1);
        // Once OK has applied the setting, the copies are no longer expected to stay at 3.
        if (button == IDOK)
            break;
        EXPECT_EQ(record_.dm.dmCopies, 3) << "nothing of the setting was applied";
    }
    // The page closes while the dialog module is still loaded. The module is a local and is
    // released when this function ends, before the fixture is torn down.
    page_.Close();
}

// A setting file that cannot be read (here a model chunk of length 4000) loads the defaults.
TEST_F(SelectorPageTest, UnreadableSettingFileLoadsTheDefaults) {
    // Three copies set the defaults apart from the saved 4 and the later 9, so the result names
    // its source.
    context_->model.userDefaults.UDCopies = 3;
    OpenPage();
    Save(L"Broken", true);
    const std::wstring file = SettingFilePath(data_.dir(), index_, 3);
    {
        // OPEN_EXISTING fails if the save left no file. The inner scope closes the handle before
        // the load, since a share mode of 0 would keep other opens out.
        UniqueFile f(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(f);
        // Just the two length bytes at offset 4 change. The rest stays as saved, with its four
        // copies, so a result of 3 cannot come from the file.
        SetFilePointer(f.get(), 4, nullptr, FILE_BEGIN);
        const uint16_t length = 4000;
        DWORD written = 0;
        WriteFile(f.get(), &length, 2, &written, nullptr);
    }
    // Called directly, the load returns 0 and leaves the defaults in loadedSetting. The lines
    // after it reach the same result through the list, where 9 copies become 3.
    EXPECT_EQ(LoadSettingFile(context_.get()), 0);
    EXPECT_EQ(context_->loadedSetting.settings.UDCopies, 3);
    record_.dm.dmCopies = 9;
    page_.ChoosePosition(kSettingList, 1);
    page_.ChoosePosition(kSettingList, 2);
    EXPECT_EQ(record_.dm.dmCopies, 3);
}

}  // namespace
}  // namespace qelt
