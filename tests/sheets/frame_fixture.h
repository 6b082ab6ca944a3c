// The frame's fixture dialogs of QTFRAME.DLL described on the frame: page 900 and modal dialog
// 901 with one control of every binding kind (tests/sheets/fixtures/frame_fixture.rc), and a test
// fixture that opens the page over a sheet context of the 4530 model.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

#include "model/setting_store.h"
#include "resources/resource_modules.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/setting_selector.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/support/page_harness.h"
#include "tests/support/paths.h"

namespace qelt::test::frame_fixture {

// These ids must match the controls in both templates. The two arrow controls have no row in
// kControls; the binding of their edit names them.
enum : int {
    kLabel = 1010,
    kBit = 1001,
    kInverted = 1002,
    kPortrait = 1003,
    kLandscape = 1004,
    kCopies = 1005,
    kCopiesArrows = 1006,
    kWidth = 1007,
    kWidthArrows = 1008,
    kTray = 1009,
};

// Both dialogs share these rows, so a changed binding affects the page and the modal dialog alike.
// The two radios are bound to the same field, each with its own orientation value.
inline const ControlRow kControls[] = {
    {kLabel, 2207, 5027},
    {kBit, 0, 5160, true, BitOf(QELT_FIELD(priv.BlankPaper_Skip), 1)},
    {kInverted, 0, 0, true, InvertedBitOf(QELT_FIELD(dm.dmFields), DM_SCALE)},
    {kPortrait, 0, 0, true, RadioOf(QELT_FIELD(dm.dmOrientation), DMORIENT_PORTRAIT, kBindPaper)},
    {kLandscape, 0, 0, true, RadioOf(QELT_FIELD(dm.dmOrientation), DMORIENT_LANDSCAPE, kBindPaper)},
    {kCopies, 0, 0, true, NumberOf(QELT_FIELD(dm.dmCopies), 1, 999, 4120, kCopiesArrows)},
    {kWidth, 0, 0, true, LengthOf(QELT_FIELD(priv.wCustomWidth), 900, 3000, 4120, kWidthArrows)},
    {kTray, 0, 0, true, ItemDataOf(QELT_FIELD(priv.OutputBin))},
    {kSettingList, 0, 0, true},
    {kSettingSave, 0, 0, true},
    {kSettingDelete, 0, 0, true},
    {kDefaultsButton, 0, 0, true},
    {kAllDefaultsButton, 0, 0, true},
};

// The values have a gap, so a list position cannot stand in for them: the third entry, at position
// 2, carries 17.
inline constexpr StringItem kTrays[] = {{0, 4500}, {1, 4501}, {17, 4502}};

// Counts fills of the page and of the modal dialog together, in one counter for the whole test
// program. Nothing here sets it back, so a test has to reset it or compare with an earlier value.
inline int g_fills = 0;

inline void FillFixture(Dialog& d) {
    ++g_fills;
    FillStringList(d.window, kTray, d.strings, kTrays, 0);
}

// Unlike the modal dialog, the page has a selector, and it leaves the title unset. OpenPage
// repeats the template number 900, so the two must change together.
inline const DialogDescription kFixturePage = {
    .kind = DialogKind::kPage,
    .templateId = 900,
    .topic = 5173,
    .controls = kControls,
    .group = SettingsGroup::kJobOptions,
    .selector = &kDriverSettingSelector,
    .fill = FillFixture,
};

inline const DialogDescription kFixtureDialog = {
    .kind = DialogKind::kModal,
    .templateId = 901,
    .title = 3804,
    .topic = 5173,
    .controls = kControls,
    .group = SettingsGroup::kJobOptions,
    .fill = FillFixture,
};

// A dialog procedure has a fixed signature with no room for a description, so each description
// needs a procedure of its own.
inline INT_PTR CALLBACK FixturePageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return FrameMessage(w, m, wp, lp, kFixturePage);
}

inline INT_PTR CALLBACK FixtureDialogProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return FrameMessage(w, m, wp, lp, kFixtureDialog);
}

// The fixture page over a context with the English strings; the record a plain A4 one of the
// 4530 model, its setting files in the data folder.
class FramePageTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here ends SetUp and the test body is skipped, so the context is never
        // used with a module that did not load.
        ASSERT_TRUE(dialogs_) << "QTFRAME.DLL";
        ASSERT_TRUE(strings_) << "QELTSENU.DLL";
        context_->model = model_.get();
        context_->stringModule = strings_.get();
        context_->dialogModule = dialogs_.get();
        context_->canEdit = 1;
        record_ = PlainRecord();
        record_.dm.dmOrientation = DMORIENT_PORTRAIT;
        record_.priv.wCustomWidth = 2100;  // within the fixture's length limits
        wcscpy(record_.priv.szDriverName, kMono4530);
        UseRecord(context_.get(), &record_);
        // The folder setting outlives this object, so TearDown has to clear it or later tests
        // would still use this data folder.
        SetSettingFolderForTesting(data_.dir());
    }
    // The page closes while the context still holds its modules, since closing a window sends it
    // more messages.
    void TearDown() override {
        SetSettingFolderForTesting({});
        page_.Close();
        context_->stringModule = nullptr;
        context_->dialogModule = nullptr;
    }
    // A failed assertion only leaves this method; the calling test runs on unless it checks for
    // the failure itself.
    void OpenPage() {
        ASSERT_TRUE(page_.Open(dialogs_.get(), 900, FixturePageProc, reinterpret_cast<LPARAM>(context_.get())));
    }

    // Members are destroyed in reverse order: the harness first, then the record and the context,
    // and the modules after them. Keep the modules declared above what uses them.
    DataSet data_;
    ConflictModel model_{kMono4530};
    UniqueResourceModule dialogs_{LoadResourceModule(OutputFile(L"..\\tests\\sheet_fixtures\\QTFRAME.DLL").c_str())};
    UniqueResourceModule strings_{LoadResourceModule(OutputFile(L"QELTSENU.DLL").c_str())};
    std::unique_ptr<SheetContext> context_ = std::make_unique<SheetContext>();
    SettingsRecord record_ = {};
    PageHarness page_;
};

}  // namespace qelt::test::frame_fixture
