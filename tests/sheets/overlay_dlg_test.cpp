// The overlay dialog and the overlay definition dialog of the English dialog module, driven by
// message: selecting overlays in print order, defining and deleting overlays with their
// refusals, Cancel, and the test page's escape with the record put back.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "platform/profile.h"
#include "resources/resource_modules.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/overlay_dlg.h"
#include "sheets/overlay_list.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/support/driver_installer.h"
#include "tests/support/modal_script.h"
#include "tests/support/paths.h"
#include "tests/support/recorded_job_calls.h"

namespace qelt {
namespace {

using test::ModalScript;
using test::Press;

// Ids from 1310 to 1323 belong to the overlay dialog and those from 1411 to 1427 to the definition
// dialog. A step must use the group of the dialog that is open when it runs.
enum : int {
    kPrint = 1310,
    kSelected = 1312,
    kAdd = 1313,
    kRemove = 1314,
    kDefined = 1321,
    kDefine = 1322,
    kTestPrint = 1323,
    kDefinitions = 1411,
    kAddDefinition = 1412,
    kDeleteDefinition = 1413,
    kName = 1421,
    kForms = 1423,
    kPages = 1425,
    kCustomPages = 1427,
};

// Collects the first column from top to bottom, so a comparison with the result checks the order
// of the rows as well as their names.
std::vector<std::wstring> Names(HWND list) {
    std::vector<std::wstring> names;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        wchar_t text[128] = {};
        // The zeroed item leaves iSubItem at 0, which is the first column.
        LVITEMW item = {};
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        names.emplace_back(text);
    }
    return names;
}

// Makes the given rows the entire selection. Earlier choices are cleared first, since setting the
// state of one row leaves the others as they were.
void SelectRows(HWND dialog, int id, std::vector<int> rows) {
    HWND list = GetDlgItem(dialog, id);
    LVITEMW none = {};
    none.stateMask = LVIS_SELECTED;
    // An index of -1 applies the change to every row. The mask names the bit to change and the
    // zero state switches it off.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    for (int row : rows) {
        LVITEMW on = {};
        on.stateMask = on.state = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&on));
    }
}

// The message box's text, then its button.
ModalScript::Step Answer(std::wstring* text, int button) {
    // The pointer is kept until the step runs, so the string behind it must outlive Run. A null
    // pointer only presses the button.
    return [text, button](HWND box) {
        if (text)
            *text = test::StaticTexts(box);
        Press(box, button);
    };
}

// Sets up a context with three stored definitions and an editable record. The tests change record_
// after SetUp and the dialog sees it, because the context works on this very record and not on a
// copy.
class OverlayDialogs : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialogs_ && strings_);
        // Comes before any dialog opens, since a dialog template can only be created when the
        // window classes it names are registered.
        RegisterControlClasses(dialogs_.get());
        context_->model = model_.get();
        context_->stringModule = strings_.get();
        context_->dialogModule = dialogs_.get();
        context_->canEdit = 1;
        record_ = test::PlainRecord();
        UseRecord(context_.get(), &record_);
        // The value holds name, form numbers, page choice and custom pages, separated by
        // exclamation marks. Terms has form 20, choice 4 and pages 2-3.
        Define(L"1", L"Letterhead!7!1!");
        Define(L"2", L"Invoice!12,13!0!");
        Define(L"4", L"Terms!20!4!2-3");
        // Loading comes after the three writes, because the dialog lists what was loaded into the
        // context.
        ASSERT_EQ(LoadOverlayDefinitions(context_.get()), 0);
    }
    void Define(const wchar_t* id, const wchar_t* value) {
        ASSERT_TRUE(WriteProfileText(data_.userIni().c_str(), L"Defined Overlay", id, value));
    }
    // Copies the four overlay slots in print order; 0 marks a free slot.
    std::vector<uint32_t> Slots() const {
        return std::vector<uint32_t>(record_.priv.dwOverlayIds, record_.priv.dwOverlayIds + 4);
    }
    // Returns the button id that closed the overlay dialog. If finished is given, the caller
    // receives the script's outcome and judges it; otherwise unrun steps fail the test here.
    INT_PTR Run(std::vector<ModalScript::Step> steps, bool* finished = nullptr) {
        ModalScript script(std::move(steps));
        INT_PTR result = OpenOverlayDialog(nullptr, context_.get());
        if (finished)
            *finished = script.finished();
        else
            EXPECT_TRUE(script.finished()) << "steps run: " << script.stepsRun();
        return result;
    }

    test::DataSet data_{false};
    test::ConflictModel model_{test::kColor4235};
    UniqueResourceModule dialogs_{LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str())};
    UniqueResourceModule strings_{LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str())};
    // Declared after the model and the modules it is given, so it is destroyed before them.
    std::unique_ptr<SheetContext> context_ = std::make_unique<SheetContext>();
    SettingsRecord record_ = {};
};

TEST_F(OverlayDialogs, SelectionKeepsPrintOrderAndRefusesAFifth) {
    // Id 4 is Terms, the third definition, so it starts in the first slot.
    record_.priv.dwOverlayIds[0] = 4;
    std::vector<std::wstring> defined, selectedAtStart, selectedAfter;
    std::wstring refusal;
    EXPECT_EQ(Run({
                  [&](HWND d) {
                      defined = Names(GetDlgItem(d, kDefined));
                      selectedAtStart = Names(GetDlgItem(d, kSelected));
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kAdd))) << "nothing chosen to add";
                      // The rows are chosen in reverse, yet they are added in list order behind
                      // Terms. The slots then hold 4, 1, 2 and 0.
                      SelectRows(d, kDefined, {1, 0});  // Invoice and Letterhead
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kAdd)));
                      Press(d, kAdd);
                      selectedAfter = Names(GetDlgItem(d, kSelected));
                      // Only one slot is free, so the request for two is refused as a whole; it
                      // does not fill the last slot with the first of them.
                      SelectRows(d, kDefined, {0, 1});
                      Press(d, kAdd);  // 3 in use + 2 chosen
                  },
                  Answer(&refusal, IDOK),
                  [&](HWND d) {
                      SelectRows(d, kSelected, {0});  // Terms, the first of three
                      Press(d, kRemove);
                      Press(d, kPrint);
                      Press(d, IDOK);
                  },
              }),
              IDOK);
    EXPECT_EQ(defined, (std::vector<std::wstring>{L"Letterhead", L"Invoice", L"Terms"}));
    EXPECT_EQ(selectedAtStart, (std::vector<std::wstring>{L"Terms"}));
    EXPECT_EQ(selectedAfter, (std::vector<std::wstring>{L"Terms", L"Letterhead", L"Invoice"}));
    EXPECT_EQ(refusal, StringText(strings_.get(), 8713));
    // Removing Terms turns 4, 1, 2, 0 into 1, 2, 0, 0, so no gap is left in front of the used
    // slots.
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{1, 2, 0, 0})) << "the others moved up";
    EXPECT_EQ(record_.priv.wOverlayMode, 1);
}

// Cancel gives back the selection and mode of the opening, except for a definition that was
// deleted meanwhile; the definitions themselves stay as the definition dialog wrote them.
TEST_F(OverlayDialogs, CancelRestoresSlotsWhoseDefinitionsStand) {
    record_.priv.dwOverlayIds[0] = 1;
    record_.priv.dwOverlayIds[1] = 2;
    std::wstring question;
    EXPECT_EQ(Run({
                  [&](HWND d) {
                      SelectRows(d, kSelected, {0});
                      Press(d, kRemove);
                      Press(d, kPrint);
                      // Posted rather than sent, so this step returns before the definition dialog
                      // starts its own modal loop. The next step runs in that loop.
                      PostMessageW(d, WM_COMMAND, kDefine, 0);
                  },
                  [&](HWND define) {
                      SelectRows(define, kDefinitions, {1});  // Invoice, selected for printing
                      Press(define, kDeleteDefinition);
                  },
                  Answer(&question, IDYES),
                  [&](HWND define) { Press(define, IDOK); },
                  [&](HWND d) { Press(d, IDCANCEL); },
              }),
              IDCANCEL);
    EXPECT_EQ(question, StringText(strings_.get(), 8715));
    // Cancel starts from the 1 and 2 of the opening. Letterhead returns although it was removed,
    // while 2 is dropped because its definition no longer exists.
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{1, 0, 0, 0}));
    EXPECT_EQ(record_.priv.wOverlayMode, 0);
    EXPECT_EQ(ReadProfileText(data_.userIni().c_str(), L"Defined Overlay", L"2"), L"");
    EXPECT_EQ(ReadProfileText(data_.userIni().c_str(), L"Defined Overlay", L"4"), L"Terms!20!4!2-3");
}

// A new definition is checked field by field, normalised, given the lowest free id and written
// to the file when the dialog closes.
TEST_F(OverlayDialogs, DefinitionsAreCheckedNormalisedAndStored) {
    // Each row breaks one rule: a missing name, the separator inside a name, a fourth form, a form
    // number that is too high, and a page above 999.
    struct Refused {
        const wchar_t* name;
        const wchar_t* forms;
        const wchar_t* pages;
        UINT message;
    } refused[] = {
        {L"", L"1", L"", 8701},
        {L"A!B", L"1", L"", 8702},
        {L"Form", L"1,2,3,4", L"", 8707},
        {L"Form", L"40000", L"", 8706},
        {L"Form", L"7", L"1000", 8711},
    };
    // The first step only opens the definition dialog. All steps up to the last run there or in
    // its message boxes.
    std::vector<ModalScript::Step> steps = {[](HWND d) { PostMessageW(d, WM_COMMAND, kDefine, 0); }};
    // Sized in advance because each Answer step keeps a pointer to its element, and growing the
    // vector could move the elements.
    std::vector<std::wstring> messages(std::size(refused));
    for (size_t i = 0; i < std::size(refused); ++i) {
        const Refused& r = refused[i];
        // The row is copied into the step, which runs only after the loop has ended.
        steps.push_back([r](HWND define) {
            SetDlgItemTextW(define, kName, r.name);
            SetDlgItemTextW(define, kForms, r.forms);
            SetDlgItemTextW(define, kCustomPages, r.pages);
            // Posting lets the step finish before the refusal box opens, so the following Answer
            // step can deal with that box.
            PostMessageW(define, WM_COMMAND, kAddDefinition, 0);
        });
        steps.push_back(Answer(&messages[i], IDOK));
    }
    std::vector<std::wstring> listed;
    // Capturing by reference works because listed is declared outside the step and lives until Run
    // has returned.
    steps.push_back([&](HWND define) {
        SetDlgItemTextW(define, kName, L"Back page");
        // The space counts as a separator, so this is stored as 1,2,3.
        SetDlgItemTextW(define, kForms, L"1 2,3");
        // The reversed range is turned round to 3-5, and the open range is closed at the highest
        // page, giving 9-999.
        SetDlgItemTextW(define, kCustomPages, L"5-3,9-");
        Press(define, kAddDefinition);
        listed = Names(GetDlgItem(define, kDefinitions));
        EXPECT_EQ(SendDlgItemMessageW(define, kPages, CB_GETCURSEL, 0, 0), 4) << "typed pages choose custom pages";
        EXPECT_EQ(test::StaticTexts(define).find(L"!"), std::wstring::npos);
        Press(define, IDOK);
    });
    steps.push_back([](HWND d) { Press(d, IDOK); });
    EXPECT_EQ(Run(std::move(steps)), IDOK);
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(messages[i], StringText(strings_.get(), refused[i].message)) << i;
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Letterhead", L"Invoice", L"Terms", L"Back page"}));
    // The ids in use are 1, 2 and 4, and the new one is 8, not 3: ids double from one to the next.
    // The 4 in the value is the index of the custom pages choice.
    EXPECT_EQ(ReadProfileText(data_.userIni().c_str(), L"Defined Overlay", L"8"), L"Back page!1,2,3!4!3-5,9-999");
}

// A printer that accepts a document: one page with the pass-through escape in overlay test mode,
// and afterwards the record as it was.
class TestPageCalls : public test::RecordedJobCalls {
public:
    // Sends the job to a file, so the test depends on no printer port. The caller's structure is
    // const, so a copy carries the new output path; output must be set before printing starts. A
    // null document name is recorded as empty, since a wstring cannot be built from null.
    int StartDocument(HDC dc, const DOCINFOW* info) override {
        DOCINFOW toFile = *info;
        toFile.lpszOutput = output.c_str();
        documents.push_back(info->lpszDocName ? info->lpszDocName : L"");
        return StartDocW(dc, &toFile);
    }
    std::wstring output;
    std::vector<std::wstring> documents;
};

TEST_F(OverlayDialogs, TestPageSendsThePassThroughAndPutsTheRecordBack) {
    test::InstalledPrinter printer(L"QELT Overlay Printer", test::BasicPackage(L"QELT Overlay Driver"));
    ASSERT_TRUE(printer.ok());
    wcsncpy(context_->printerName, printer.name().c_str(), kPrinterNameChars - 1);
    // The device name has 32 places, and copying at most 31 leaves the last for the terminator.
    wcsncpy(record_.dm.dmDeviceName, printer.name().c_str(), 31);
    wcscpy(record_.priv.szDriverName, L"QELT Overlay Driver");
    // These two sizes tell Windows how long the public part of the DEVMODE is and how many private
    // bytes follow it.
    record_.dm.dmSize = sizeof(DEVMODEW);
    record_.dm.dmDriverExtra = sizeof(PrivateSettings);
    // Overlay mode, watermark and slots all get values other than zero, so a field that the test
    // print changes and fails to put back shows up in the byte comparison.
    record_.priv.wOverlayMode = 1;
    record_.priv.wWatermarkFlags = 1;
    record_.priv.dwOverlayIds[0] = 2;
    record_.priv.dwOverlayIds[1] = 4;
    const SettingsRecord before = record_;
    // The recorder is not passed to OverlayTestPrint, so it has to exist before the call.
    TestPageCalls calls;
    calls.output = data_.Path(L"test-page.prn");
    EXPECT_EQ(OverlayTestPrint(context_.get(), 1), 1);
    ASSERT_EQ(calls.Of(19).size(), 1u);
    // The length is given explicitly because the second byte is zero and would end a C string.
    // Pass-through data starts with a 16-bit count, low byte first: 2 here, followed by two escape
    // bytes.
    EXPECT_EQ(calls.Of(19)[0].data, std::string("\x02\x00\x1b\x1b", 4));
    EXPECT_EQ(calls.documents, (std::vector<std::wstring>{L"Overlay Test Print"}));
    EXPECT_EQ(std::memcmp(&record_, &before, sizeof record_), 0);

    // A printer that cannot take the document: nothing sent, and the record put back as well.
    wcscpy(context_->printerName, L"QELT No Such Printer");
    wcscpy(record_.dm.dmDeviceName, L"QELT No Such Printer");
    // A new copy is needed because the device name has just changed; comparing with the first one
    // would always fail.
    const SettingsRecord broken = record_;
    // Drops the escapes of the successful run, which would otherwise be mistaken for output of
    // this one.
    calls.escapes.clear();
    EXPECT_EQ(OverlayTestPrint(context_.get(), 1), 0);
    EXPECT_TRUE(calls.Of(19).empty());
    EXPECT_EQ(std::memcmp(&record_, &broken, sizeof record_), 0);
}

}  // namespace
}  // namespace qelt
