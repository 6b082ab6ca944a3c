// The font substitution dialog of the English dialog module over the sample colour model with
// its resident fonts (QELT_F01.DLL), driven by message: what it lists, a mapping with its
// warning, OK writing the table and Cancel reading it back; and a printer without usable fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "model/model_info.h"
#include "platform/profile.h"
#include "resources/resource_modules.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/font_dlg.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/paths.h"

namespace qelt {
namespace {

using test::ModalScript;
using test::Press;

// Control ids of the dialog template. They have to match the dialog module, since the tests reach
// the controls by id.
enum : int {
    kOutline = 1611,
    kBitmap = 1612,
    kUsePrinterFonts = 1613,
    kFaces = 1622,
    kTargets = 1624,
};

// Reads a list box in display order, so an index in the result is also the line number that Choose
// expects. An empty list gives an empty vector.
std::vector<std::wstring> Lines(HWND dialog, int id) {
    std::vector<std::wstring> lines;
    const int count = static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is told no buffer size, so the buffer has to be larger than the longest line
        // in the list.
        wchar_t text[128] = {};
        SendDlgItemMessageW(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.emplace_back(text);
    }
    return lines;
}

// Compares whole lines, case included, and returns the first match or -1.
int Find(const std::vector<std::wstring>& lines, const std::wstring& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text)
            return static_cast<int>(i);
    return -1;
}

// LB_SETCURSEL does not notify the dialog, so LBN_SELCHANGE is sent as a click would cause it.
// SendMessage waits for the handler: if that opens a modal box, Choose returns after a later
// script step has closed it.
void Choose(HWND dialog, int id, int line) {
    SendDlgItemMessageW(dialog, id, LB_SETCURSEL, line, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Sets up a context that points at the fixture's own record and substitution table. The dialog
// edits these in place, so a test can check them both from inside a script step and after the
// dialog has closed.
class FontDialog : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialogs_ && strings_);
        // Must come before a dialog is opened, because Windows cannot create a dialog whose
        // template names an unregistered control class.
        RegisterControlClasses(dialogs_.get());
        context_->model = model_.get();
        // Added to what the model reports, so the dialog offers substitution and printer fonts
        // whatever the sample model says.
        context_->model.info.dwCaps |= Cap::FontSubstitution | Cap::ResidentFont;
        context_->stringModule = strings_.get();
        context_->dialogModule = dialogs_.get();
        context_->canEdit = 1;
        record_ = test::PlainRecord();
        // Start values that the Cancel test expects to find again and that the OK test expects to
        // see changed to the outline option.
        record_.dm.dmTTOption = DMTT_DOWNLOAD;
        record_.priv.UsePrinterFont = 1;
        UseRecord(context_.get(), &record_);
        subst_.haveTable = LoadResidentFontTableFromModule(test::OutputFile(L"QELT_F01.DLL").c_str(),
                                                           SubstTableRowsOf(context_->model), 1252, &subst_.fonts);
        ASSERT_TRUE(subst_.haveTable);
        subst_.iniPath = data_.userIni();
        subst_.section = L"Font Dialog Test,TrueType Substitutions";
        // Runs after the path and section are set, since it gets nothing but the table object and
        // has to find the file through it.
        ASSERT_EQ(LoadFontSubstitutions(&subst_), 0);
        context_->fontSubstList = &subst_;
    }
    // Reads the profile file and not the table in memory, so it shows whether a mapping was really
    // written.
    std::wstring Stored(const std::wstring& face) const {
        return ReadProfileText(subst_.iniPath.c_str(), subst_.section.c_str(), face.c_str());
    }
    // The script must exist before the dialog opens, because OpenFontDialog returns only when a
    // step has closed the dialog. The check on finished() catches a step that never ran, such as
    // an expected warning that did not appear.
    INT_PTR Run(std::vector<ModalScript::Step> steps) {
        ModalScript script(std::move(steps));
        INT_PTR result = OpenFontDialog(nullptr, context_.get());
        EXPECT_TRUE(script.finished()) << "steps run: " << script.stepsRun();
        return result;
    }
    // The first listed face whose pitch is fixed, and a proportional printer font's line.
    static int FixedFace(HWND dialog, const std::vector<InstalledFace>& faces) {
        // Goes through the installed faces in their own order and gives the list line of the first
        // match, or -1. The limit of 128 passes over the East Asian character sets, which start
        // there with Shift-JIS.
        std::vector<std::wstring> lines = Lines(dialog, kFaces);
        for (const InstalledFace& f : faces)
            if (f.fixedPitch && f.charSet < 128)
                return Find(lines, f.name);
        return -1;
    }

    test::DataSet data_{false};
    test::ConflictModel model_{test::kColor4235};
    UniqueResourceModule dialogs_{LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str())};
    UniqueResourceModule strings_{LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str())};
    // Holds bare pointers to the model, the modules, the record and the table, so these are kept
    // as members and live as long as the fixture.
    std::unique_ptr<SheetContext> context_ = std::make_unique<SheetContext>();
    SettingsRecord record_ = {};
    FontSubstitutions subst_;
};

TEST_F(FontDialog, ListsFacesAndTargetsAndStoresAMappingOnOk) {
    const std::vector<InstalledFace> faces = InstalledTrueTypeFaces();
    ASSERT_FALSE(faces.empty());
    std::vector<std::wstring> faceLines, targetLines;
    std::wstring warning;
    std::wstring face;
    std::wstring target;
    // Three steps run in turn: the first picks a face and a target that earn a warning, the second
    // reads and closes the warning box, and the third selects the outline option and presses OK.
    EXPECT_EQ(Run({
                  [&](HWND d) {
                      faceLines = Lines(d, kFaces);
                      targetLines = Lines(d, kTargets);
                      EXPECT_TRUE(IsChecked(d, kBitmap));
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kTargets)));
                      int fixed = FixedFace(d, faces);
                      // Inside the lambda a failed assertion ends this step and not the whole
                      // test; it keeps -1 from being used as an index below.
                      ASSERT_GE(fixed, 0) << "no fixed-pitch TrueType face installed";
                      face = faceLines[fixed];
                      Choose(d, kFaces, fixed);
                      // "Helvetica" style targets are proportional: the first proportional line.
                      int line = 1;
                      for (; line < static_cast<int>(targetLines.size()); ++line) {
                          int32_t index = TargetIndexOfLine(subst_.fonts, line);
                          if (subst_.fonts[index].flags & kResidentFontProportional)
                              break;
                      }
                      target = targetLines[line];
                      Choose(d, kTargets, line);
                  },
                  [&](HWND box) {
                      warning = test::StaticTexts(box);
                      Press(box, IDOK);
                  },
                  [&](HWND d) {
                      Press(d, kOutline);
                      Press(d, IDOK);
                  },
              }),
              IDOK);
    for (const std::wstring& f : faceLines)
        EXPECT_NE(f[0], L'@') << "a vertical face";
    // Equal counts show that no installed face is missing from the list and none is listed twice
    // over the total.
    EXPECT_EQ(faceLines.size(), faces.size());
    ASSERT_GT(targetLines.size(), 20u);
    EXPECT_EQ(targetLines[0], StringText(strings_.get(), 3600));
    EXPECT_EQ(warning, StringText(strings_.get(), 3701)) << "a fixed-pitch face to a proportional font";
    int32_t index = MappingOf(subst_, face);
    // A negative index means the face has no mapping, and it must stop the test before the index
    // is used on fonts.
    ASSERT_GE(index, 0);
    EXPECT_EQ(subst_.fonts[index].displayName, target);
    // The file keeps the mapping as the decimal font index under the name of the face.
    EXPECT_EQ(Stored(face), std::to_wstring(index)) << "OK writes the table";
    EXPECT_EQ(record_.dm.dmTTOption, DMTT_DOWNLOAD_OUTLINE);
}

TEST_F(FontDialog, CancelPutsTheRecordAndTheTableBack) {
    // Brings the file in line with the table in memory, because Cancel restores the table by
    // reading the file again.
    SaveFontSubstitutions(subst_);
    const size_t entries = subst_.entries.size();
    EXPECT_EQ(Run({
                  [&](HWND d) {
                      Press(d, kOutline);
                      Press(d, kUsePrinterFonts);
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kTargets))) << "substitution switched off";
                      // Pressed a second time to switch substitution back on, since the targets
                      // must be enabled for the choices that follow.
                      Press(d, kUsePrinterFonts);
                      for (int face = 0; face < 3; ++face) {
                          Choose(d, kFaces, face);
                          Choose(d, kTargets, 0);
                      }
                      Choose(d, kFaces, 3);
                      Choose(d, kTargets, 2);
                  },
                  [&](HWND top) {
                      // The mapping's warning, when it earns one.
                      if (!GetDlgItem(top, kFaces))
                          Press(top, IDOK);
                  },
                  [&](HWND d) { Press(d, IDCANCEL); },
              }),
              IDCANCEL);
    EXPECT_EQ(record_.dm.dmTTOption, DMTT_DOWNLOAD);
    EXPECT_EQ(record_.priv.UsePrinterFont, 1);
    EXPECT_EQ(subst_.entries.size(), entries) << "the table as the file has it";
}

// The model promises resident fonts, but the printer's data module gives no usable directory:
// only the no-substitution line and a line that says so.
TEST_F(FontDialog, APrinterWithoutUsableFontsSaysSo) {
    // Emptied after SetUp, which still takes effect because the context points at this same
    // object. The capability bits stay set, so the dialog opens as for a printer with resident
    // fonts.
    subst_.haveTable = false;
    subst_.fonts.clear();
    subst_.entries.clear();
    std::vector<std::wstring> targets;
    // Starts as true so that the final check fails if the script step does not run.
    bool mapEnabled = true;
    EXPECT_EQ(Run({[&](HWND d) {
                  targets = Lines(d, kTargets);
                  mapEnabled = IsWindowEnabled(GetDlgItem(d, 2740));
                  Press(d, IDOK);
              }}),
              IDOK);
    EXPECT_EQ(targets, (std::vector<std::wstring>{StringText(strings_.get(), 3600), StringText(strings_.get(), 3601)}));
    EXPECT_FALSE(mapEnabled);
}

}  // namespace
}  // namespace qelt
