// The watermark dialog and its editor from the English companion modules over a sheet context,
// driven through their controls inside their own modal loops.
#include "sheets/dialogs/watermark_dlg.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "platform/choose_dialogs.h"
#include "platform/profile.h"
#include "resources/resource_modules.h"
#include "sheets/settings_groups.h"
#include "sheets/watermark_list.h"
#include "tests/support/modal_script.h"
#include "tests/model/model_fixture.h"
#include "tests/support/paths.h"
#include "tests/support/record_builders.h"

namespace qelt {
namespace {

using test::ForemostDialog;
using test::ModalScript;
using test::Press;
using test::StaticTexts;
using test::TypeChars;

// Reads a control's text into a zeroed buffer that holds 127 characters and the terminator, so a
// longer text comes back cut.
std::wstring Text(HWND dialog, int id) {
    wchar_t text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
}

int ListCount(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, kWatermarkList, LB_GETCOUNT, 0, 0));
}

// LB_SETCURSEL moves the selection without telling the parent, so the LBN_SELCHANGE a user's click
// would cause is sent by hand. Without it the dialog's handler would not run and its buttons would
// keep the state of the old line.
void SelectLine(HWND dialog, int line) {
    SendDlgItemMessageW(dialog, kWatermarkList, LB_SETCURSEL, line, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kWatermarkList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kWatermarkList)));
}

// IsWindowEnabled gives FALSE for a null handle, so a control the dialog does not have reads as
// disabled.
bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Builds the part of an INI line after "key=". The first five tokens are size, angle, colour, x
// offset and y offset, so 255,0,0 is colour 255 with both offsets 0, not three colour parts.
// Value(40, 0, "TOP") gives 40,0,255,0,0,700,0,0,Arial,,TOP,,,3,0. The line break at the end lets
// calls be joined into one section body.
std::string Value(int size, int angle, const char* text) {
    return std::to_string(size) + "," + std::to_string(angle) + ",255,0,0,700,0,0,Arial,," + text + ",,,3,0\r\n";
}

// A sheet's context over the English modules, its list loaded from the scratch INI file.
class WatermarkDialog : public testing::Test {
protected:
    // Both modules have to be loaded before anything else, since the control classes are
    // registered from one of them and the context keeps their raw handles. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dialogs_) << "QELTRENU.DLL";
        ASSERT_TRUE(strings_) << "QELTSENU.DLL";
        // The spinners and bar controls are window classes of the common controls library; a
        // dialog template that names an unregistered class cannot be created.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        ASSERT_TRUE(RegisterControlClasses(dialogs_.get()));
        c_.stringModule = strings_.get();
        c_.dialogModule = dialogs_.get();
        c_.canEdit = 1;
        c_.contextValid = 1;
        c_.workingRecord = test::DriverRecord(L"Test Driver");
        UseRecord(&c_, &c_.workingRecord);
        // These defaults reappear in the tests as the style of a new watermark: size 72, angle 45,
        // colour 0xC0C0C0 and base position 3.
        UserDefaults& u = c_.model.userDefaults;
        u.UDwFontSize = 72;
        u.UDwAngle = 45;
        wcscpy(u.UDszFont, L"Arial");
        u.UDlfWeight = 400;
        u.UDdwColor = 0xC0C0C0;
        u.UDBasePos = 3;
        // The context points at its own list, the one WriteList fills and TearDown clears.
        c_.watermarkList = &c_.watermarks;
    }
    // gtest runs this even after a failed SetUp or test body, so the list is cleared on those
    // paths too.
    void TearDown() override { RecordListClear(&c_.watermarks); }

    // Writes the INI file with the section and reads it back into the context's list, so file and
    // list agree when the dialog opens. An empty body leaves the bare section header, and the list
    // then holds just line zero.
    void WriteList(const std::string& body) {
        data_.WriteCache(L"QELT.INI", "[Watermark]\r\n" + body);
        ASSERT_TRUE(LoadWatermarkList(&c_.watermarks, c_.model.userDefaults, data_.userIni().c_str()));
    }
    // The script has to exist before the dialog opens, because OpenWatermarkDialog runs its modal
    // loop and returns only when the dialog is closed. The steps therefore have to end with one
    // that closes it. The check on finished() catches a dialog that closed before all its steps
    // had run.
    bool Run(std::vector<ModalScript::Step> steps) {
        ModalScript script(std::move(steps));
        const bool ok = OpenWatermarkDialog(nullptr, &c_);
        EXPECT_TRUE(script.finished()) << "steps run: " << script.stepsRun();
        return ok;
    }
    std::wstring String(UINT id) {
        wchar_t text[512] = {};
        LoadStringW(strings_.get(), id, text, 512);
        return text;
    }
    // A step that expects a message box showing string id and answers it.
    ModalScript::Step ExpectBox(UINT id, int button) {
        // The string is loaded while the steps are being built and captured by value, since the
        // step runs later, when this function's locals are gone.
        const std::wstring text = String(id);
        return [text, button](HWND box) {
            // The dialog has the list and the editor has the text field, so a window with neither
            // is the box. If the box did not come up, the step would be looking at one of those
            // two instead.
            EXPECT_EQ(GetDlgItem(box, kWatermarkList), nullptr) << "no message box";
            EXPECT_EQ(GetDlgItem(box, kWatermarkText), nullptr) << "no message box";
            EXPECT_NE(StaticTexts(box).find(text), std::wstring::npos);
            Press(box, button);
        };
    }
    // Steps that make a new watermark of text through the editor.
    std::vector<ModalScript::Step> AddWatermark(const wchar_t* text) {
        // The first step gets the dialog, the second the editor that the press opened. Only the
        // pointer to the text is captured, so the text has to outlive the script; the callers pass
        // literals.
        return {[](HWND d) { Press(d, kWatermarkNew); },
                [text](HWND editor) {
                    ASSERT_NE(GetDlgItem(editor, kWatermarkText), nullptr) << "the editor";
                    EXPECT_FALSE(Enabled(editor, IDOK)) << "OK waits for a text";
                    // Typing goes through the edit control character by character, and the editor
                    // enables OK in response, before any focus change.
                    TypeChars(GetDlgItem(editor, kWatermarkText), text);
                    EXPECT_TRUE(Enabled(editor, IDOK));
                    Press(editor, IDOK);
                }};
    }
    // The raw bytes are compared, not the parsed entries, so a rewrite that only reorders or
    // reformats the file shows as well.
    std::string IniBytes() { return data_.ReadCache(L"QELT.INI"); }

    // Members are destroyed in reverse order: the context goes first, while the modules whose
    // handles it holds are still loaded, and the data set goes last.
    test::DataSet data_{false};
    UniqueResourceModule dialogs_{LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str())};
    UniqueResourceModule strings_{LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str())};
    SheetContext c_;
};

// Flattens groups of steps in their order, so the pair from AddWatermark can stand between steps
// written in place.
std::vector<ModalScript::Step> Join(std::vector<std::vector<ModalScript::Step>> parts) {
    std::vector<ModalScript::Step> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A key is W and the sum of the text's character codes in seven digits, moved up when it is taken.
// "AB" is 65 + 66 = 131, so W0000131; "BA" has the same sum and gets W0000132.
TEST_F(WatermarkDialog, NewWatermarksGetKeysFromTheirTextAndOkStoresThem) {
    WriteList("");
    const bool ok = Run(Join({AddWatermark(L"AB"), AddWatermark(L"BA"), {[](HWND d) {
                                  // Line zero and the two new watermarks; the one added last is
                                  // selected.
                                  EXPECT_EQ(ListCount(d), 3);
                                  EXPECT_EQ(SendDlgItemMessageW(d, kWatermarkList, LB_GETCURSEL, 0, 0), 2);
                                  Press(d, IDOK);
                              }}}));
    EXPECT_TRUE(ok);
    // Read from the file rather than from the dialog's list, which shows that OK stored it. Line
    // zero is not written, hence two entries for three lines.
    const auto stored = ReadWatermarkList(data_.userIni().c_str());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_STREQ(stored[0].key, L"W0000131");
    EXPECT_STREQ(stored[0].text, L"AB");
    EXPECT_STREQ(stored[1].key, L"W0000132");
    // The new watermark is the record's selection, in the user defaults' style.
    const PrivateSettings& p = c_.workingRecord.priv;
    // Bit 0 of the flags says that a watermark is selected.
    EXPECT_EQ(p.wWatermarkFlags & 1, 1);
    EXPECT_STREQ(p.szWatermarkKey, L"W0000132");
    EXPECT_STREQ(p.szWatermarkText, L"BA");
    EXPECT_EQ(p.wWatermarkSize, 72);
    EXPECT_EQ(p.dwWatermarkColor, 0xC0C0C0u);
}

TEST_F(WatermarkDialog, SixteenWatermarksFillTheListAndNewOnlyWarns) {
    std::string body;
    // Starting at 10 keeps the number at two digits, so the keys run from W0000110 to W0000125 at
    // one width.
    for (int i = 0; i < 16; ++i)
        body += "W00001" + std::to_string(10 + i) + "=" + Value(40, 0, ("T" + std::to_string(i)).c_str());
    WriteList(body);
    Run({[](HWND d) {
             // Sixteen stored watermarks and line zero.
             EXPECT_EQ(ListCount(d), 17);
             Press(d, kWatermarkNew);
         },
         ExpectBox(3905, IDOK),
         [](HWND d) {
             // With the list full, New brings the box instead of the editor, and closing the box
             // has to lead straight back to the dialog.
             EXPECT_NE(GetDlgItem(d, kWatermarkList), nullptr) << "back in the dialog, no editor";
             Press(d, IDCANCEL);
         }});
}

TEST_F(WatermarkDialog, CancelAfterNewAndDeleteLeavesTheFileAndTheRecord) {
    WriteList("W0000243=" + Value(40, 0, "TOP") + "W0000500=" + Value(20, -45, "Draft"));
    wcscpy(c_.workingRecord.priv.szWatermarkKey, L"W0000500");
    // Bit 0 is the selection, bit 1 the first page only option; the first step finds both shown in
    // the dialog.
    c_.workingRecord.priv.wWatermarkFlags = 3;
    const std::string iniBefore = IniBytes();
    // A copy of the whole record, compared byte by byte at the end, so a change outside the
    // watermark fields would be noticed too.
    const SettingsRecord recordBefore = c_.workingRecord;
    const bool ok = Run(Join({{[](HWND d) {
                                  EXPECT_EQ(SendDlgItemMessageW(d, kWatermarkList, LB_GETCURSEL, 0, 0), 2)
                                      << "the record's watermark is selected";
                                  EXPECT_EQ(IsDlgButtonChecked(d, kWatermarkFirstPage), BST_CHECKED);
                              }},
                              AddWatermark(L"TEMP"),
                              {[](HWND d) {
                                   // The list has four lines here: line zero, TOP, Draft and TEMP.
                                   // Deleting TOP leaves three, and the selection falls back to
                                   // line zero.
                                   SelectLine(d, 1);
                                   Press(d, kWatermarkDelete);
                               },
                               ExpectBox(3802, IDYES),
                               [](HWND d) {
                                   EXPECT_EQ(ListCount(d), 3);
                                   EXPECT_EQ(SendDlgItemMessageW(d, kWatermarkList, LB_GETCURSEL, 0, 0), 0);
                                   Press(d, kWatermarkFirstPage);
                                   Press(d, IDCANCEL);
                               }}}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(IniBytes(), iniBefore);
    EXPECT_EQ(std::memcmp(&c_.workingRecord, &recordBefore, sizeof recordBefore), 0);
    // Line zero, TOP and Draft: the added TEMP is gone and the deleted TOP is back, so a later
    // opening starts from the stored state.
    EXPECT_EQ(c_.watermarks.count, 3) << "the list is read again from the file";
}

// Two runs over one context: the first stores a selection in the record, the second has to start
// from it and then take it away.
TEST_F(WatermarkDialog, LineZeroClearsTheSelectionAndDisablesItsButtons) {
    WriteList("W0000243=" + Value(40, 0, "TOP"));
    Run({[](HWND d) {
        // The record has no key yet, so the dialog opens on line zero, which stands for no
        // watermark and has nothing to edit, delete or put on the first page.
        for (int id : {kWatermarkEdit, kWatermarkDelete, kWatermarkFirstPage})
            EXPECT_FALSE(Enabled(d, id)) << id << " on line 0";
        SelectLine(d, 1);
        for (int id : {kWatermarkEdit, kWatermarkDelete, kWatermarkFirstPage})
            EXPECT_TRUE(Enabled(d, id)) << id << " on line 1";
        Press(d, IDOK);
    }});
    EXPECT_EQ(c_.workingRecord.priv.wWatermarkFlags & 1, 1);
    Run({[](HWND d) {
        // The selected line is found from the key that the first run left in the record.
        EXPECT_EQ(SendDlgItemMessageW(d, kWatermarkList, LB_GETCURSEL, 0, 0), 1);
        SelectLine(d, 0);
        EXPECT_FALSE(Enabled(d, kWatermarkEdit));
        Press(d, IDOK);
    }});
    // OK on line zero clears bit 0 and empties the key as well, so no stale key remains to be
    // found at the next opening.
    EXPECT_EQ(c_.workingRecord.priv.wWatermarkFlags & 1, 0);
    EXPECT_STREQ(c_.workingRecord.priv.szWatermarkKey, L"");
}

// Out of range values are handled in two ways. Loading from the file moves them to the nearest
// bound: size 700 becomes 600, angle 200 becomes 180. The editor replaces a wild entry with its
// defaults instead: the same values show as 72 and 45.
TEST_F(WatermarkDialog, TheEditorShowsWildValuesCorrectedAndRefusesBadKeystrokes) {
    WriteList("W0000243=700,200,255,0,0,700,0,0,Arial,,TOP,,,3,0\r\n");
    // The store reads size 700 as 600; a settings record's wild entry reaches the editor as it is.
    ASSERT_TRUE(Run({[](HWND d) {
                         SelectLine(d, 1);
                         Press(d, kWatermarkEdit);
                     },
                     [](HWND e) {
                         ASSERT_NE(GetDlgItem(e, kWatermarkText), nullptr);
                         EXPECT_EQ(Text(e, kWatermarkSize), L"600");
                         EXPECT_EQ(Text(e, kWatermarkAngle), L"180");
                         Press(e, IDCANCEL);
                     },
                     [](HWND d) { Press(d, IDOK); }}));

    // The editor works on the entry in the context, so it can be run without the dialog once that
    // entry is filled.
    c_.watermarkEntry = NoWatermarkEntry(c_.model.userDefaults);
    c_.watermarkEntry.size = 700;
    c_.watermarkEntry.angle = 200;
    wcscpy(c_.watermarkEntry.text, L"A");
    // Set by the editor when OK brings a changed entry. Other tests pass null for it.
    bool pending = false;
    ModalScript script({[](HWND e) {
                            EXPECT_EQ(Text(e, kWatermarkSize), L"72");
                            EXPECT_EQ(Text(e, kWatermarkAngle), L"45");
                            // A comma is refused, the rest of the typing goes on.
                            HWND text = GetDlgItem(e, kWatermarkText);
                            // Puts the caret behind the "A", so the typed characters are appended.
                            // The comma leaves "A" as it is and the B makes it "AB".
                            SendMessageW(text, EM_SETSEL, 1, 1);
                            TypeChars(text, L",B");
                            EXPECT_EQ(Text(e, kWatermarkText), L"AB");
                            // A size of 0 clears the field; leaving it empty writes 72.
                            SetDlgItemTextW(e, kWatermarkSize, L"");
                            TypeChars(GetDlgItem(e, kWatermarkSize), L"0");
                            EXPECT_EQ(Text(e, kWatermarkSize), L"");
                            // Changing the text moves no focus, so the notification that the field
                            // was left is sent by hand.
                            SendMessageW(e, WM_COMMAND, MAKEWPARAM(kWatermarkSize, EN_KILLFOCUS),
                                         reinterpret_cast<LPARAM>(GetDlgItem(e, kWatermarkSize)));
                            EXPECT_EQ(Text(e, kWatermarkSize), L"72");
                            // Above the range: the nearest bound.
                            SetDlgItemTextW(e, kWatermarkAngle, L"-999");
                            // Setting the text raises the edit's change notification, so the
                            // correction comes at once, without leaving the field.
                            EXPECT_EQ(Text(e, kWatermarkAngle), L"-180");
                            SetDlgItemTextW(e, kWatermarkX, L"12");
                            // Entering an offset also switches the choice from no offset to
                            // offset.
                            EXPECT_EQ(IsDlgButtonChecked(e, kWatermarkOffset), BST_CHECKED);
                            Press(e, IDOK);
                        }});
    ASSERT_TRUE(RunWatermarkEditor(nullptr, &c_, &pending));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(pending);
    EXPECT_STREQ(c_.watermarkEntry.text, L"AB");
    EXPECT_EQ(c_.watermarkEntry.size, 72);
    EXPECT_EQ(c_.watermarkEntry.angle, -180);
    EXPECT_EQ(c_.watermarkEntry.xOffset, 12);
}

TEST_F(WatermarkDialog, SpinnersWrapAndTheBasePositionResetsTheOffsets) {
    c_.watermarkEntry = NoWatermarkEntry(c_.model.userDefaults);
    c_.watermarkEntry.size = 600;
    c_.watermarkEntry.xOffset = 30;
    wcscpy(c_.watermarkEntry.text, L"A");
    ModalScript script({[](HWND e) {
        // The notification an up-down control sends before it moves: position 600 and a step of 1.
        // 600 is the top of the size range, so the step wraps to 1.
        NMUPDOWN up = {{GetDlgItem(e, kWatermarkSizeArrows), kWatermarkSizeArrows, UDN_DELTAPOS}, 600, 1};
        SendMessageW(e, WM_NOTIFY, kWatermarkSizeArrows, reinterpret_cast<LPARAM>(&up));
        EXPECT_EQ(Text(e, kWatermarkSize), L"1");
        // Stepping the size leaves the offset alone; only the new base position below resets it.
        EXPECT_EQ(Text(e, kWatermarkX), L"30");
        // CB_SETCURSEL sends no CBN_SELCHANGE, so it follows by hand. The index is the base
        // position itself, as the value 6 after OK shows.
        SendDlgItemMessageW(e, kWatermarkBase, CB_SETCURSEL, 6, 0);
        SendMessageW(e, WM_COMMAND, MAKEWPARAM(kWatermarkBase, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(e, kWatermarkBase)));
        EXPECT_EQ(Text(e, kWatermarkX), L"0");
        EXPECT_EQ(IsDlgButtonChecked(e, kWatermarkNoOffset), BST_CHECKED);
        // The trim buttons have consecutive ids, and the distance from the first is the stored
        // value: here 3.
        Press(e, kWatermarkTrimFirst + 3);
        Press(e, IDOK);
    }});
    ASSERT_TRUE(RunWatermarkEditor(nullptr, &c_, nullptr));
    EXPECT_EQ(c_.watermarkEntry.size, 1);
    EXPECT_EQ(c_.watermarkEntry.basePosition, 6);
    EXPECT_EQ(c_.watermarkEntry.xOffset, 0);
    EXPECT_EQ(c_.watermarkEntry.trim, 3);
}

// Starts with a selected watermark and the first page option, so that the restore has something to
// take away in the record while the file's entry has to stay.
TEST_F(WatermarkDialog, DefaultsRestoreTheWatermarkGroupAndShowLineZero) {
    WriteList("W0000243=" + Value(40, 0, "TOP"));
    wcscpy(c_.workingRecord.priv.szWatermarkKey, L"W0000243");
    c_.workingRecord.priv.wWatermarkFlags = 3;
    // Static, so the observer can reach it without a capture; cleared because it would keep its
    // content if the test were repeated in one process.
    static std::vector<SettingsGroup> restored;
    restored.clear();
    SetGroupRestoreObserverForTesting([](SettingsGroup group, int) { restored.push_back(group); });
    Run({[](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, kWatermarkList, LB_GETCURSEL, 0, 0), 1);
        Press(d, 20);
        EXPECT_EQ(SendDlgItemMessageW(d, kWatermarkList, LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(IsDlgButtonChecked(d, kWatermarkFirstPage), BST_UNCHECKED);
        EXPECT_FALSE(Enabled(d, kWatermarkEdit));
        // Restoring the defaults changes the record's selection, not the stored watermarks: TOP is
        // still there below line zero.
        EXPECT_EQ(ListCount(d), 2) << "the list as the file holds it";
        Press(d, IDOK);
    }});
    // The observer is global, so it is taken off before the next test.
    SetGroupRestoreObserverForTesting(nullptr);
    // One element: the watermark group is restored once, and no other group with it.
    EXPECT_EQ(restored, std::vector<SettingsGroup>{SettingsGroup::kWatermark});
    EXPECT_EQ(c_.workingRecord.priv.wWatermarkFlags, 0);
    EXPECT_STREQ(c_.workingRecord.priv.szWatermarkKey, L"");
}

// The font and colour dialogs answered through the seam: what they return reaches the entry, and
// the custom colours go to their section whatever the answer.
TEST_F(WatermarkDialog, FontAndColourDialogsFeedTheEntry) {
    static LOGFONTW asked;
    static bool customColoursSeen;
    const ChooseDialogs previous = SetChooseDialogs(
        {[](CHOOSEFONTW* r) -> BOOL {
             // Copied first, because the lines below overwrite the same structure with the answer.
             asked = *r->lpLogFont;
             EXPECT_TRUE(r->Flags & CF_TTONLY);
             // The font dialog gets the editor's own size range, 1 to 600.
             EXPECT_EQ(r->nSizeMin, 1);
             EXPECT_EQ(r->nSizeMax, 600);
             wcscpy(r->lpLogFont->lfFaceName, L"Times New Roman");
             r->lpLogFont->lfWeight = 700;
             r->lpLogFont->lfItalic = 1;
             // The font dialog reports its size in tenths of a point, so 480 arrives in the size
             // field as 48.
             r->iPointSize = 480;
             return TRUE;
         },
         [](CHOOSECOLORW* r) -> BOOL {
             customColoursSeen = r->lpCustColors != nullptr;
             // The array holds 16 colours and is changed in place. Index 3 is stored as Color3,
             // and slots never set are stored as white, as Color15 shows.
             r->lpCustColors[3] = RGB(1, 2, 3);
             r->rgbResult = RGB(0, 128, 0);
             return TRUE;
         }});
    c_.watermarkEntry = NoWatermarkEntry(c_.model.userDefaults);
    wcscpy(c_.watermarkEntry.text, L"A");
    ModalScript script({[](HWND e) {
        Press(e, kWatermarkFont);
        EXPECT_EQ(Text(e, kWatermarkSize), L"48");
        Press(e, kWatermarkColour);
        Press(e, IDOK);
    }});
    const bool ok = RunWatermarkEditor(nullptr, &c_, nullptr);
    SetChooseDialogs(previous);
    ASSERT_TRUE(ok);
    // A negative height asks for the character height, a positive one for the cell height.
    EXPECT_LT(asked.lfHeight, 0) << "the height of the entry's size";
    EXPECT_EQ(asked.lfWeight, 400);
    EXPECT_STREQ(c_.watermarkEntry.faceName, L"Times New Roman");
    EXPECT_EQ(c_.watermarkEntry.size, 48);
    EXPECT_EQ(c_.watermarkEntry.weight, 700);
    EXPECT_EQ(c_.watermarkEntry.italic, 1);
    EXPECT_EQ(c_.watermarkEntry.color, RGB(0, 128, 0));
    EXPECT_TRUE(customColoursSeen);
    EXPECT_EQ(ReadProfileText(data_.userIni().c_str(), L"Custom Colors", L"Color3"), L"1,2,3");
    EXPECT_EQ(ReadProfileText(data_.userIni().c_str(), L"Custom Colors", L"Color15"), L"255,255,255");
}

// The real platform dialogs come up under Wine and are cancelled.
TEST_F(WatermarkDialog, ThePlatformsFontAndColourDialogsOpenAndCancel) {
    c_.watermarkEntry = NoWatermarkEntry(c_.model.userDefaults);
    wcscpy(c_.watermarkEntry.text, L"A");
    // The steps capture this by reference, which holds because the script runs and ends within
    // this function.
    int platformDialogs = 0;
    ModalScript script({[](HWND e) { Press(e, kWatermarkFont); },
                        [&](HWND font) {
                            // The editor has the text field, so a window without it is the
                            // platform's dialog. Cancelling it makes the editor foremost again for
                            // the next step.
                            if (!GetDlgItem(font, kWatermarkText))
                                ++platformDialogs;
                            Press(font, IDCANCEL);
                        },
                        [](HWND e) { Press(e, kWatermarkColour); },
                        [&](HWND colour) {
                            if (!GetDlgItem(colour, kWatermarkText))
                                ++platformDialogs;
                            Press(colour, IDCANCEL);
                        },
                        [](HWND e) { Press(e, IDCANCEL); }});
    EXPECT_FALSE(RunWatermarkEditor(nullptr, &c_, nullptr));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(platformDialogs, 2);
}

}  // namespace
}  // namespace qelt
