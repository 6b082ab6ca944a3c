// The conflict dialog with the companion English modules, answered by a thread timer the way a
// user would press its buttons.
#include "sheets/dialogs/conflict_dlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource_modules.h"
#include "sheets/settings_conflict.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/sheets/dialog_answer.h"
#include "tests/support/paths.h"

namespace qelt {
namespace {

using test::ConflictModel;
using test::PlainRecord;
using test::SeenDialog;

// Gives each test its own model and both resource modules, so paper flags changed by one test do
// not reach the next. Check joins the parts: it builds the environment, arms the button press and
// runs the real conflict check.
class ConflictDialogTest : public testing::Test {
   protected:
    void SetUp() override {
        strings_.reset(LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str()));
        dialogs_.reset(LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str()));
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on both
        // modules being loaded.
        ASSERT_TRUE(strings_ && dialogs_);
    }

    // Runs the check of a change, pressing `button` when the dialog comes up.
    int Check(SettingsRecord* record,
              ConflictChange change,
              const ConflictSetting& setting,
              int button,
              SeenDialog* seen,
              HMODULE dialogModule = reinterpret_cast<HMODULE>(-1)) {
        // The default of -1 stands for the fixture's own dialog module. Null is therefore still a
        // distinct value that a test could pass through.
        ConflictEnvironment env{&model_.get(), strings_.get(),
                                dialogModule == reinterpret_cast<HMODULE>(-1) ? dialogs_.get() : dialogModule};
        ConflictState state;
        state.change = change;
        int result = 0;
        // The answer must be armed before the check starts, because the check does not return
        // while its dialog is open. The lambda runs within this call, so result is set by the time
        // it returns. If no dialog appears, seen keeps its defaults and shown stays false.
        test::AnswerConflictDialog(button, seen, [&] { result = CheckSettingsConflict(nullptr, env, &state, record, setting); });
        return result;
    }

    // Manual two-sided printing turned on without a duplex unit.
    ConflictSetting ManualTwoSided() {
        ConflictSetting s;
        // The setting takes a position in the model's paper list, not a paper id; 9 is the id of
        // A4, matching PlainRecord.
        s.paperIndex = model_.Index(9);
        s.source = kSourceTray1;
        s.duplexChoice = 2;
        return s;
    }

    // Members are built in this order and destroyed in reverse, so data_ exists before the
    // constructor of model_ loads its model, and outlives it.
    test::DataSet data_;
    ConflictModel model_;
    UniqueResourceModule strings_;
    UniqueResourceModule dialogs_;
};

TEST_F(ConflictDialogTest, ManualTwoSidedWithThreeCopiesShowsOneRow) {
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        // A fresh record for each button, since OK writes the proposal into it.
        SettingsRecord r = PlainRecord();
        r.dm.dmCopies = 3;
        SeenDialog seen;
        int result = Check(&r, {kChangeDuplex, 1}, ManualTwoSided(), button, &seen);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, L"Warning");
        EXPECT_NE(seen.text.find(L"Two-Sided Printing"), std::wstring::npos) << seen.text;
        EXPECT_TRUE(seen.picture);
        ASSERT_EQ(seen.rows.size(), 1u);
        EXPECT_EQ(seen.rows[0], (std::vector<std::wstring>{L"Copies", L"3", L"1"}));
        // OK returns 1 and lowers the copies from 3 to 1; Cancel returns 2 and leaves them at 3.
        EXPECT_EQ(result, button == IDOK ? 1 : 2);
        EXPECT_EQ(r.dm.dmCopies, button == IDOK ? 1 : 3);
        EXPECT_EQ(r.priv.sDup_Manual, 1) << "the check's side effect stays either way";
    }
}

TEST_F(ConflictDialogTest, RowsNameTheSettingsInWords) {
    // Letter to the face-up tray that does not take it, on a printer with a finisher.
    model_.SetPaperFlags(1, test::kAll & ~0x00010000);
    SettingsRecord r = PlainRecord();
    r.dm.dmPaperSize = 1;
    r.priv.DeviceOption = kOptionFinisher;
    r.priv.OutputBin = 1;
    r.priv.wMediaType = 0;
    ConflictSetting s = ManualTwoSided();
    s.paperIndex = model_.Index(1);
    // Takes back the manual two-sided choice of the helper, so that only the paper and tray
    // conflict remains.
    s.duplexChoice = 1;
    s.outputTray = 1;
    SeenDialog seen;
    EXPECT_EQ(Check(&r, {kChangeMedia, 0}, s, IDOK, &seen), 1);
    ASSERT_EQ(seen.rows.size(), 2u);
    EXPECT_EQ(seen.rows[0], (std::vector<std::wstring>{L"Paper Size", L"Letter", L"A4"}));
    EXPECT_EQ(seen.rows[1], (std::vector<std::wstring>{L"Output Tray", L"Face-Up Tray", L"Finisher Upper Tray"}));
    // OK applies both rows: the paper goes from Letter (1) to A4 (9), and the output bin from 1 to
    // 17, the finisher's upper tray.
    EXPECT_EQ(r.dm.dmPaperSize, 9);
    EXPECT_EQ(r.priv.OutputBin, 17);
}

// A proposal of the value a setting has already is no row: the manual feed chosen already is not
// proposed once more, and the dialog names only what really changes.
TEST_F(ConflictDialogTest, RowsNeverProposeTheCurrentValue) {
    SettingsRecord r = PlainRecord();
    r.dm.dmDefaultSource = kSourceManual;
    r.dm.dmCopies = 3;
    // Calls the row builder directly, without a dialog. Both proposals are passed, but the manual
    // feed is already chosen, so only the copies make a row.
    std::vector<ConflictRow> rows =
        ConflictRows(model_.get(), r, kProposeSource4Manual | kProposeCopies1, strings_.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].current, L"3");
    EXPECT_EQ(rows[0].proposed, L"1");
    r.dm.dmCopies = 1;
    EXPECT_TRUE(ConflictRows(model_.get(), r, kProposeSource4Manual | kProposeCopies1, strings_.get()).empty());
    // With tray 1 chosen again, the same manual feed proposal is a real change and gets its row.
    r.dm.dmDefaultSource = kSourceTray1;
    rows = ConflictRows(model_.get(), r, kProposeSource4Manual, strings_.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].current, rows[0].proposed);
}

TEST_F(ConflictDialogTest, NoConflictNoDialog) {
    SettingsRecord r = PlainRecord();
    SeenDialog seen;
    ConflictSetting s = ManualTwoSided();
    s.duplexChoice = 1;
    // Cancel is armed, yet the result is 1: without a conflict the change goes ahead and nobody is
    // asked.
    EXPECT_EQ(Check(&r, {kChangeMedia, 0}, s, IDCANCEL, &seen), 1);
    EXPECT_FALSE(seen.shown);
}

TEST_F(ConflictDialogTest, WithoutItsTemplateTheChangeIsRefused) {
    SettingsRecord r = PlainRecord();
    r.dm.dmCopies = 3;
    SeenDialog seen;
    // The strings module stands in for the dialog module; it is loaded but lacks the dialog. The
    // result is 2, the same as for Cancel, although OK was armed, and the copies stay as they
    // were.
    EXPECT_EQ(Check(&r, {kChangeDuplex, 1}, ManualTwoSided(), IDOK, &seen, strings_.get()), 2);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(r.dm.dmCopies, 3);
}

}  // namespace
}  // namespace qelt
