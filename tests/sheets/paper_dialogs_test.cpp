// The custom size, user paper, advanced and paper feed dialogs, run modally over a sheet context
// with the English modules and answered from inside their loops.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "model/user_papers.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "resources/resource_lookup.h"
#include "resources/resource_modules.h"
#include "sheets/dialogs/advanced_dlg.h"
#include "sheets/dialogs/layout_options_dlg.h"
#include "sheets/dialogs/paper_feed_dlg.h"
#include "sheets/dialogs/paper_size_dlg.h"
#include "sheets/setup_lists.h"
#include "sheets/sheet_context.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/paths.h"

namespace qelt {
namespace {

using test::ModalScript;
using test::Press;
using test::StaticTexts;

std::wstring Text(HWND dialog, int id) {
    // Longer texts are cut to 127 characters plus the terminator.
    wchar_t text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
}

bool Checked(HWND dialog, int id) {
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Visible(HWND dialog, int id) {
    // IsWindowVisible also looks at the parents, so this answers false for every control until the
    // dialog itself is shown.
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

int SliderPosition(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}

// A slider moved to a position, as the keyboard or the mouse leave it.
void MoveSlider(HWND dialog, int id, int position) {
    HWND slider = GetDlgItem(dialog, id);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    // TBM_SETPOS moves the thumb without telling the parent, so the scroll message is sent by
    // hand. The dialog finds out which slider moved from the handle in lParam.
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider));
}

void Click(HWND dialog, int id) {
    // BM_CLICK acts like a real press and release: automatic buttons change their state and the
    // dialog gets BN_CLICKED.
    SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
}

// Gives each test a fresh sheet context over a monochrome model. The dialogs read and write the
// context's working record, which tests fill through Record() before a run and inspect after it. A
// run blocks until its dialog closes, so the ModalScript with the answers has to exist before the
// Run call.
class PaperDialogs : public testing::Test {
   protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        context_ = NewSheetContext();
        // A failed ASSERT leaves SetUp but TearDown still runs, which is why the release there
        // tests the pointer.
        ASSERT_TRUE(context_);
        context_->model = model_.get();
        context_->workingRecord = test::PlainRecord();
        // Paper sizes are held in tenths of a millimetre: 2100 by 2970 is 210.0 by 297.0 mm.
        context_->workingRecord.priv.wCustomWidth = 2100;
        context_->workingRecord.priv.wCustomLength = 2970;
        context_->workingRecord.priv.fHbrMode = 1;
        context_->workingRecord.priv.PrintMode = 1;
        context_->workingRecord.priv.ImageThinOut = 100;
        context_->defaultRecord = test::PlainRecord();
        UseRecord(context_, &context_->workingRecord);
        context_->stringModule = LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str());
        context_->dialogModule = LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str());
        context_->canEdit = 1;
        ASSERT_TRUE(context_->stringModule && context_->dialogModule);
        // Comes after the module is loaded and before any dialog opens: Windows normally refuses
        // to create a dialog whose template names an unregistered class.
        RegisterControlClasses(context_->dialogModule);
    }
    void TearDown() override {
        if (context_)
            ReleaseSheetContext(context_);
    }
    // A reference to the live record, not a copy, so steps can also watch it change while a dialog
    // is open.
    SettingsRecord& Record() { return context_->workingRecord; }
    std::wstring String(UINT id) const { return LoadLanguageText(context_->stringModule, id); }
    // A step expecting a message box with the string's text, closed with button.
    ModalScript::Step ExpectBox(UINT id, int button = IDOK) {
        // The text is loaded when the script is built and captured by value, because the step runs
        // later, from inside the message loop.
        std::wstring text = String(id);
        return [text, button](HWND box) {
            // Searches instead of comparing, since the box's static texts may hold more than the
            // message.
            EXPECT_NE(StaticTexts(box).find(text), std::wstring::npos)
                << testing::PrintToString(StaticTexts(box)) << " instead of " << testing::PrintToString(text);
            Press(box, button);
        };
    }
    void WriteStore(const wchar_t* entries, std::vector<std::pair<const wchar_t*, const wchar_t*>> values) {
        const wchar_t* ini = Module().userIniPath;
        // The file is made ready as a Unicode profile before the first write, so that the wide
        // texts below can be stored in it.
        ASSERT_TRUE(EnsureUnicodeProfile(ini));
        WriteProfileText(ini, L"UserDefPaper", L"PaperEntry", entries);
        // The count is taken from values, so entries must list the same number of ids for the
        // store to agree with itself.
        WriteProfileText(ini, L"UserDefPaper", L"numDefine", std::to_wstring(values.size()).c_str());
        for (auto& [key, value] : values)
            WriteProfileText(ini, L"UserDefPaper", key, value);
        WriteProfileText(ini, L"UserDefPaper", L"UpdateNo", L"41");
        // Has to follow the last write, or the dialog would work from the papers cached before it.
        RefreshUserPaperCache();
    }

    // Members are built in this order and destroyed in reverse, after TearDown has released the
    // context.
    test::DataSet data_;
    test::ConflictModel model_{test::kMono4530};
    SheetContext* context_ = nullptr;
};

// Custom size.

TEST_F(PaperDialogs, CustomSizeStoresTheTypedSize) {
    ModalScript script({[](HWND dialog) {
        // The stored 2100 appears as 210.0, and the limits stand in static fields beside the two
        // inputs.
        EXPECT_EQ(Text(dialog, 1911), L"210.0");
        EXPECT_EQ(Text(dialog, 1923), L"86.0");  // the model's smallest width
        EXPECT_EQ(Text(dialog, 1922), L"297.0 mm");
        SetDlgItemTextW(dialog, 1911, L"100");
        SetDlgItemTextW(dialog, 1913, L"200");
        Press(dialog, IDOK);
    }});
    EXPECT_EQ(RunCustomSizeDialog(nullptr, context_, kPaperCustom), IDOK);
    EXPECT_TRUE(script.finished());
    // The typed 100 and 200 are millimetres, stored as 1000 and 2000 tenths.
    EXPECT_EQ(Record().priv.wCustomWidth, 1000);
    EXPECT_EQ(Record().priv.wCustomLength, 2000);
    EXPECT_EQ(Record().priv.DispType, 0);
}

TEST_F(PaperDialogs, CustomSizeUnitSwitchKeepsUntypedSizes) {
    // 1 opens the dialog in inches: 2100 / 254 = 8.27 and 2970 / 254 = 11.69.
    Record().priv.DispType = 1;
    ModalScript script({[](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, 1932));
        EXPECT_EQ(Text(dialog, 1911), L"8.27");
        EXPECT_EQ(Text(dialog, 1922), L"11.69 in");
        SetDlgItemTextW(dialog, 1913, L"8");  // typed in inches: 203.2 mm
        // Switching back to millimetres converts the typed length, 8 x 25.4 = 203.2. The width
        // must not go through its rounded text, as 8.27 in would be 210.058 mm.
        Click(dialog, 1931);
        EXPECT_TRUE(Checked(dialog, 1931));
        EXPECT_EQ(Text(dialog, 1911), L"210.0");  // shown in inches, never typed: exact
        EXPECT_EQ(Text(dialog, 1913), L"203.2");
        Press(dialog, IDOK);
    }});
    EXPECT_EQ(RunCustomSizeDialog(nullptr, context_, kPaperCustom), IDOK);
    EXPECT_EQ(Record().priv.wCustomWidth, 2100);
    EXPECT_EQ(Record().priv.wCustomLength, 2032);
    // OK also stores the unit chosen last, here millimetres.
    EXPECT_EQ(Record().priv.DispType, 0);
}

TEST_F(PaperDialogs, CustomSizeRefusesSizesOutsideTheLimits) {
    const SettingsRecord before = Record();
    // Each refusal opens a message box with a loop of its own, so dialog steps and box steps
    // alternate. The dialog has to stay open after every box for the next step to reach it.
    ModalScript script({
        [](HWND dialog) {
            // 50 mm lies under the model's smallest width of 86.0 mm.
            SetDlgItemTextW(dialog, 1911, L"50");
            Press(dialog, IDOK);
        },
        ExpectBox(1905),
        [](HWND dialog) {
            // The unit switch refuses the width as well, and keeps millimetres.
            Click(dialog, 1932);
        },
        ExpectBox(1905),
        [](HWND dialog) {
            EXPECT_TRUE(Checked(dialog, 1931));
            // The width is made valid first, so that the next refusal can be put down to the
            // length alone.
            SetDlgItemTextW(dialog, 1911, L"100");
            SetDlgItemTextW(dialog, 1913, L"abc");
            Press(dialog, IDOK);
        },
        ExpectBox(1906),
        [](HWND dialog) { Press(dialog, IDCANCEL); },
    });
    EXPECT_EQ(RunCustomSizeDialog(nullptr, context_, kPaperCustom), IDCANCEL);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Record().priv.wCustomWidth, before.priv.wCustomWidth);
    EXPECT_EQ(Record().priv.wCustomLength, before.priv.wCustomLength);
}

// User-defined papers.

TEST_F(PaperDialogs, UserPaperAddChangeAndDelete) {
    WriteStore(L"357,358,", {{L"Paper357", L"Photo,1000,1500,0,0"}, {L"Paper358", L"Card,1050,1480,0,0"}});
    // Collects what the dialog changes. The ini file is rewritten from it afterwards, by the
    // separate call at the end of the test.
    UserPaperEdits edits;
    ModalScript script({
        [](HWND dialog) {
            EXPECT_EQ(SendDlgItemMessageW(dialog, 2010, LB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(Text(dialog, 2012), L"Photo");  // the first entry is shown
            // The add button rests while the name is still that of the selected entry and wakes
            // once the name is edited.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2050)));
            SetDlgItemTextW(dialog, 2012, L"Postcard L");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 2050)));
            SetDlgItemTextW(dialog, 2014, L"120");
            SetDlgItemTextW(dialog, 2016, L"170");
            Press(dialog, 2050);
            EXPECT_EQ(SendDlgItemMessageW(dialog, 2010, LB_GETCOUNT, 0, 0), 3);
            // The new paper goes to the end of the list and becomes the selection, so the next
            // change has to select its own entry first.
            EXPECT_EQ(SendDlgItemMessageW(dialog, 2010, LB_GETCURSEL, 0, 0), 2);
            // Change the second entry's length.
            SendDlgItemMessageW(dialog, 2010, LB_SETCURSEL, 1, 0);
            // LB_SETCURSEL sends no notification, so the selection change is reported by hand.
            // Without it the fields would go on showing the previous entry.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(2010, LBN_SELCHANGE), 0);
            EXPECT_EQ(Text(dialog, 2012), L"Card");
            SetDlgItemTextW(dialog, 2016, L"200");
            // 2051 writes the fields into the selected entry, where 2050 adds a new one.
            Press(dialog, 2051);
            // Delete the first.
            SendDlgItemMessageW(dialog, 2010, LB_SETCURSEL, 0, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(2010, LBN_SELCHANGE), 0);
            // Deleting asks first; the next step answers that question with Yes.
            Press(dialog, 2052);
        },
        ExpectBox(3800, IDYES),
        [](HWND dialog) {
            EXPECT_EQ(SendDlgItemMessageW(dialog, 2010, LB_GETCOUNT, 0, 0), 2);
            Press(dialog, IDOK);
        },
    });
    EXPECT_EQ(RunUserPaperDialog(nullptr, context_, &edits), IDOK);
    EXPECT_TRUE(script.finished());
    // The order keeps the list's sequence after the deletion. The added paper has no id yet and is
    // held as -1.
    EXPECT_EQ(edits.order, (std::vector<int>{358, -1}));
    EXPECT_EQ(edits.deleted, (std::vector<int>{357}));
    // Pending holds the new paper as well as the changed one, in the order the edits were made.
    ASSERT_EQ(edits.pending.size(), 2u);
    EXPECT_STREQ(edits.pending[0].name, L"Postcard L");
    EXPECT_EQ(edits.pending[0].width, 1200);
    EXPECT_EQ(edits.pending[1].id, 358);
    EXPECT_EQ(edits.pending[1].length, 2000);
    // The store rewrite numbers the new entry after the highest and empties the deleted one.
    ASSERT_TRUE(RewriteUserPaperStore(Module().userIniPath, edits));
    // The highest id in use is 358, so the new paper becomes 359 and -1 never reaches the file.
    EXPECT_EQ(ReadProfileText(Module().userIniPath, L"UserDefPaper", L"PaperEntry"), L"358,359,");
    // Id 357 leaves the entry list and its own key is emptied.
    EXPECT_EQ(ReadProfileText(Module().userIniPath, L"UserDefPaper", L"Paper357"), L"");
    UserPaper p;
    ASSERT_TRUE(FindUserPaper(359, &p));
    EXPECT_STREQ(p.name, L"Postcard L");
}

TEST_F(PaperDialogs, UserPaperRefusals) {
    WriteStore(L"357,", {{L"Paper357", L"Photo,1000,1500,0,0"}});
    // Without this capability a paper must not be wider than it is long, which the 160 by 150 case
    // below relies on.
    context_->model.info.dwCaps &= ~Cap::WideUserDefinePaper;
    UserPaperEdits edits;
    auto add = [](const wchar_t* name, const wchar_t* width, const wchar_t* length) {
        // The step copies the three pointers. They stay valid because the callers pass string
        // literals.
        return [=](HWND dialog) {
            SetDlgItemTextW(dialog, 2012, name);
            SetDlgItemTextW(dialog, 2014, width);
            SetDlgItemTextW(dialog, 2016, length);
            Press(dialog, 2050);
        };
    };
    // Five refusals in a row, each followed by its box. The second differs from the stored name by
    // case alone, so names are compared without regard to case.
    ModalScript script({
        add(L"A4", L"100", L"200"), ExpectBox(1908),        // the first word of a model paper
        add(L"photo", L"100", L"200"), ExpectBox(1908),     // another user paper
        add(L"Big,one", L"100", L"200"), ExpectBox(1907),   // the store's separator
        add(L"Wide", L"160", L"150"), ExpectBox(1904),     // shorter than wide
        add(L"Tiny", L"50", L"200"), ExpectBox(1905),
        [](HWND dialog) {
            // None of the refused papers may have slipped into the list.
            EXPECT_EQ(SendDlgItemMessageW(dialog, 2010, LB_GETCOUNT, 0, 0), 1);
            Press(dialog, IDCANCEL);
        },
    });
    EXPECT_EQ(RunUserPaperDialog(nullptr, context_, &edits), IDCANCEL);
    EXPECT_TRUE(script.finished());
    // Cancel leaves the caller's edits empty, so there is nothing to write back.
    EXPECT_TRUE(edits.order.empty());
}

TEST_F(PaperDialogs, UserPaperListHoldsAtMost32) {
    std::wstring entries;
    // Owns the texts, because WriteStore takes bare pointers.
    std::vector<std::pair<std::wstring, std::wstring>> owned;
    // Ids 357 to 388 fill all 32 places.
    for (int id = 357; id < 357 + 32; ++id) {
        entries += std::to_wstring(id) + L",";
        owned.push_back({L"Paper" + std::to_wstring(id), L"P" + std::to_wstring(id) + L",1000,1500,0,0"});
    }
    // The pointers are taken in a second pass, once owned has stopped growing. A reallocation
    // would move the strings and could leave earlier pointers dangling.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> values;
    for (auto& [k, v] : owned)
        values.push_back({k.c_str(), v.c_str()});
    WriteStore(entries.c_str(), values);
    UserPaperEdits edits;
    ModalScript script({
        [](HWND dialog) {
            // Only the name needs changing: the fields still show the valid size of the first
            // paper.
            SetDlgItemTextW(dialog, 2012, L"One more");
            Press(dialog, 2050);
        },
        ExpectBox(1916),
        [](HWND dialog) { Press(dialog, IDCANCEL); },
    });
    RunUserPaperDialog(nullptr, context_, &edits);
    EXPECT_TRUE(script.finished());
}

// Advanced.

TEST_F(PaperDialogs, AdvancedShowsDensitySignAndThinningUntilMoved) {
    // The sign carries the switch and the magnitude carries the value. -3 opens with box 1236
    // clear and the slider at 3 - 1 = 2; ticking the box turns it into 3.
    Record().priv.PrDensity = -3;
    Record().priv.ImageThinOut = 80;
    ModalScript script({[](HWND dialog) {
        EXPECT_FALSE(Checked(dialog, 1236));
        // The slider goes grey with its caption, so that the caption's mnemonic rests too.
        for (int id : {1250, 1237, 1238, 1239})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
        EXPECT_EQ(SliderPosition(dialog, 1237), 2);
        // 80 is shown at position 2 and in the text beside the slider, yet OK must store 80
        // unchanged because the slider was not moved.
        EXPECT_EQ(SliderPosition(dialog, 1211), 2);
        EXPECT_EQ(Text(dialog, 2703), L"80 %");
        Click(dialog, 1236);
        for (int id : {1250, 1237, 1238, 1239})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
        Press(dialog, IDOK);
    }});
    EXPECT_EQ(RunAdvancedDialog(nullptr, context_), IDOK);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Record().priv.PrDensity, 3);
    EXPECT_EQ(Record().priv.ImageThinOut, 80);  // not moved: kept
}

TEST_F(PaperDialogs, AdvancedStoresSwitchesOnOkOnly) {
    Record().priv.wDetailFlags = 0x8000;  // compression off
    Record().priv.TonerSave = 0;
    // Cancel goes first: it leaves the switches as they were, so the OK pass starts from the same
    // boxes. The other order would begin the second pass with compression already on.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        ModalScript script({[button](HWND dialog) {
            EXPECT_FALSE(Checked(dialog, 1226));
            Click(dialog, 1226);   // compression on: clears 0x8000
            Click(dialog, 1222);   // pure black text
            Click(dialog, 1234);   // high resolution
            MoveSlider(dialog, 2575, 2);
            // Position 0 stands for 33 percent thinning.
            MoveSlider(dialog, 1211, 0);
            Press(dialog, button);
        }});
        EXPECT_EQ(RunAdvancedDialog(nullptr, context_), button);
        EXPECT_TRUE(script.finished());
        // The sliders store at once, Cancel or not.
        EXPECT_EQ(Record().priv.TonerSave, 2);
        EXPECT_EQ(Record().priv.ImageThinOut, 33);
        const bool ok = button == IDOK;
        // The box is the inverse of the bit: ticking compression clears 0x8000, while the pure
        // black switch sets its bit.
        EXPECT_EQ(Record().priv.wDetailFlags, ok ? 0 : 0x8000);
        EXPECT_EQ(Record().priv.wBlackFinishFlags & 0x100, ok ? 0x100 : 0);
        EXPECT_EQ(Record().priv.fHbrMode, ok ? 2 : 1);
    }
}

TEST_F(PaperDialogs, AdvancedOffsetsInInches) {
    // 1 makes the dialog show inches while the record stays in tenths of a millimetre: 300 / 254 =
    // 1.18.
    context_->measureSystem = 1;
    Record().priv.OffsetX = 300;
    Record().priv.OffsetY = 0;
    ModalScript script({
        [](HWND dialog) {
            EXPECT_EQ(Text(dialog, 1244), L"1.18");
            EXPECT_EQ(Text(dialog, 1248), L"inch");
            SetDlgItemTextW(dialog, 1246, L"1.19");  // 302 tenths: over the limit
            Press(dialog, IDOK);
        },
        [](HWND box) {
            // The box names the field at fault and gives the limit in the unit shown, 1.18 and not
            // 30 mm.
            EXPECT_NE(StaticTexts(box).find(L"the vertical offset"), std::wstring::npos);
            EXPECT_NE(StaticTexts(box).find(L"1.18"), std::wstring::npos);
            Press(box, IDOK);
        },
        [](HWND dialog) {
            SetDlgItemTextW(dialog, 1246, L"0.5");
            Press(dialog, IDOK);
        },
    });
    EXPECT_EQ(RunAdvancedDialog(nullptr, context_), IDOK);
    EXPECT_TRUE(script.finished());
    // The offset that was not typed keeps its exact 300, although the shown 1.18 in is just 299.72
    // tenths. The typed 0.5 gives 127.
    EXPECT_EQ(Record().priv.OffsetX, 300);
    EXPECT_EQ(Record().priv.OffsetY, 127);
}

TEST_F(PaperDialogs, AdvancedServiceSwitchNeedsThreeKeysAtOpening) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held);
        BYTE keys[256] = {};
        // Reads the whole key table first, so that writing it back changes just the three modifier
        // keys.
        GetKeyboardState(keys);
        for (int vk : {VK_CONTROL, VK_MENU, VK_SHIFT})
            keys[vk] = held ? 0x80 : 0;
        SetKeyboardState(keys);
        // Starts as the opposite of the expected answer, so a step that never ran fails the test.
        bool shown = !held;
        ModalScript script({[&shown](HWND dialog) {
            shown = Visible(dialog, 2794);
            Press(dialog, IDCANCEL);
        }});
        RunAdvancedDialog(nullptr, context_);
        EXPECT_EQ(shown, held);
        // The key state belongs to the thread and outlives the dialog, so the keys are let go
        // before the next pass or test.
        for (int vk : {VK_CONTROL, VK_MENU, VK_SHIFT})
            keys[vk] = 0;
        SetKeyboardState(keys);
    }
}


// Page layout options.


std::vector<LPARAM> ListData(HWND dialog, int id) {
    std::vector<LPARAM> data;
    HWND list = GetDlgItem(dialog, id);
    // A failed count is -1, which skips the loop and gives an empty list.
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        data.push_back(SendMessageW(list, CB_GETITEMDATA, i, 0));
    return data;
}

TEST_F(PaperDialogs, LayoutNupOrderAndCancel) {
    // The low half holds the portrait order and the high half the landscape order, one bit each.
    // Choosing order 2 for portrait gives 0x10002, with the landscape half untouched.
    Record().priv.dwMultiOrder = 0x10001;
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        // Copied anew in each pass, as the reference for Cancel and as the way back after OK.
        const SettingsRecord before = Record();
        ModalScript script({[&](HWND dialog) {
            EXPECT_TRUE(Visible(dialog, 721));
            EXPECT_FALSE(Visible(dialog, 742));
            EXPECT_FALSE(Visible(dialog, 727)) << "one page per sheet has no order";
            test::ChooseItem(dialog, 721, 2);  // four pages per sheet
            // The order list appears as soon as there is more than one page to arrange.
            EXPECT_TRUE(Visible(dialog, 727));
            test::ChooseItem(dialog, 727, 2);  // down, then across
            test::ChooseItem(dialog, 723, 3);
            Press(dialog, button);
        }});
        EXPECT_EQ(RunLayoutOptionsDialog(nullptr, context_), button);
        EXPECT_TRUE(script.finished());
        if (button == IDOK) {
            EXPECT_EQ(Record().priv.dwNupPages, 4);
            EXPECT_EQ(Record().priv.multipage, 2);
            EXPECT_EQ(Record().priv.dwMultiOrder, 0x10002u);
            EXPECT_EQ(Record().priv.dwPageBorder, 3);
            // Puts one page per sheet back, so that the Cancel pass opens with the order list
            // hidden again.
            Record() = before;
        } else {
            // The whole record is compared, which also catches a stray write to a field this test
            // does not touch.
            EXPECT_EQ(std::memcmp(&Record(), &before, sizeof before), 0) << "Cancel puts the record back";
        }
    }
}

TEST_F(PaperDialogs, LayoutTwoPagesFixTheLandscapeOrderAndDuplexTrimsTheEdges) {
    Record().priv.multipage = 1;
    Record().priv.dwNupPages = 2;
    Record().priv.dwNupAcross = 1;
    Record().priv.dwNupDown = 2;
    Record().dm.dmDuplex = DMDUP_VERTICAL;
    ModalScript script({[](HWND dialog) {
        // Two pages side by side leave a single landscape order, 2, so the list holds that one
        // entry and is disabled.
        EXPECT_EQ(ListData(dialog, 728), (std::vector<LPARAM>{2}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 728)));
        EXPECT_EQ(ListData(dialog, 727), (std::vector<LPARAM>{1, 4}));
        // Duplex on the long edge takes edges 2 and 4 out of the binding list; 0 stays as the
        // choice without an edge.
        EXPECT_EQ(ListData(dialog, 730), (std::vector<LPARAM>{0, 1, 3}));  // long edge: no 2 and 4
        Press(dialog, IDCANCEL);
    }});
    RunLayoutOptionsDialog(nullptr, context_);
    EXPECT_TRUE(script.finished());
}

TEST_F(PaperDialogs, LayoutInchMarginOnLeaveAndAtOk) {
    context_->measureSystem = 1;
    Record().priv.BandArea_Nup = 0x11;  // left edge, margin on
    ModalScript script({
        [this](HWND dialog) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 750)));
            // Setting the text of a single-line edit raises EN_CHANGE, so the dialog reacts as if
            // the user had typed.
            SetDlgItemTextW(dialog, 750, L"1.18");
            // 1.18 x 254 = 299.72. The field change rounds it to 300 in BandWidth, while OK cuts
            // it to 299 in BandWidth_Nup.
            EXPECT_EQ(Record().priv.BandWidth, 300) << "rounded when the field changes";
            Press(dialog, IDOK);
        },
    });
    EXPECT_EQ(RunLayoutOptionsDialog(nullptr, context_), IDOK);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Record().priv.BandWidth_Nup, 299) << "truncated at OK";
    ModalScript refused({
        [](HWND dialog) {
            // 1.19 x 254 = 302.26 is over the limit of 300. The field change clamps the record
            // silently, but OK judges the typed text and still refuses.
            SetDlgItemTextW(dialog, 750, L"1.19");
            Press(dialog, IDOK);
        },
        [](HWND box) {
            EXPECT_NE(StaticTexts(box).find(L"the binding margin"), std::wstring::npos) << testing::PrintToString(StaticTexts(box));
            Press(box, IDOK);
        },
        [this](HWND dialog) {
            EXPECT_EQ(Record().priv.BandWidth, 300) << "clamped when the field changes";
            Press(dialog, IDCANCEL);
        },
    });
    EXPECT_EQ(RunLayoutOptionsDialog(nullptr, context_), IDCANCEL);
    EXPECT_TRUE(refused.finished());
}

TEST_F(PaperDialogs, LayoutBookletAndPosterModes) {
    // The finishing mode decides which group of controls the dialog shows: 1 the booklet group, 2
    // the poster group.
    Record().priv.dwFinishingMode = 1;
    ModalScript booklet({[](HWND dialog) {
        EXPECT_TRUE(Visible(dialog, 742));
        EXPECT_FALSE(Visible(dialog, 721));
        Click(dialog, 745);
        test::ChooseItem(dialog, 742, 0);
        Press(dialog, IDOK);
    }});
    EXPECT_EQ(RunLayoutOptionsDialog(nullptr, context_), IDOK);
    EXPECT_TRUE(booklet.finished());
    EXPECT_EQ(Record().priv.dwLayoutFlags & 0x2, 0x2u);
    // The first entry of the list is stored as -1 and not as 0.
    EXPECT_EQ(Record().priv.dwSignature, -1);
    // The same record goes on into the poster run, with the booklet's values still in it.
    Record().priv.dwFinishingMode = 2;
    ModalScript poster({[](HWND dialog) {
        EXPECT_TRUE(Visible(dialog, 761));
        // The overlap width can be edited only while its box is ticked.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 766)));
        test::ChooseItem(dialog, 761, 2);
        Click(dialog, 765);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 766)));
        SetDlgItemTextW(dialog, 766, L"5.5");
        Press(dialog, IDOK);
    }});
    EXPECT_EQ(RunLayoutOptionsDialog(nullptr, context_), IDOK);
    EXPECT_TRUE(poster.finished());
    EXPECT_EQ(Record().priv.Enlarge, 2);
    // Entry 2 is kept as the choice itself and also as the number of sheets it makes, 9.
    EXPECT_EQ(Record().priv.dwPosterPages, 9);
    EXPECT_EQ(Record().priv.dwPosterFlags & 0x8, 0x8u);
    // 5.5 mm is stored as 55 tenths.
    EXPECT_EQ(Record().priv.OverlapWidth, 55);
}

// Paper feed options.

TEST_F(PaperDialogs, PaperFeedCoverListsAndMediaWord) {
    Record().priv.CoverPrint = 0;
    // Stays -1 if no row carries media id 3, which the ASSERT after the run reports.
    int mediaPosition = -1;
    ModalScript script({[&](HWND dialog) {
        EXPECT_FALSE(Visible(dialog, 623));
        EXPECT_FALSE(Visible(dialog, 625));
        Click(dialog, 621);
        EXPECT_TRUE(Visible(dialog, 623));
        // Choose media id 3 for the cover.
        HWND media = GetDlgItem(dialog, 625);
        // The position is worked out with the model's media filter, so the test depends on the
        // dialog filling its list in the same order.
        const MediaList filtered = FilterMedia(context_->model, ReadMediaSwitches());
        for (size_t i = 0; i < filtered.rows.size(); ++i)
            if (MediaIdOfIndex(context_->model, filtered.rows[i]) == 3)
                mediaPosition = static_cast<int>(i);
        // CB_SETCURSEL sends no notification, so the choice can reach the record only if the
        // dialog reads the list itself at OK.
        SendMessageW(media, CB_SETCURSEL, mediaPosition, 0);
        Press(dialog, IDOK);
    }});
    EXPECT_EQ(RunPaperFeedDialog(nullptr, context_), IDOK);
    EXPECT_TRUE(script.finished());
    ASSERT_GE(mediaPosition, 0) << "the model offers media 3";
    EXPECT_EQ(Record().priv.CoverPrint, 1);
    // Media id 3 stands in both hex digits of the word: 0x33.
    EXPECT_EQ(Record().priv.CoverPrintThick, 0x33);
}

TEST_F(PaperDialogs, PaperFeedCancelPutsTheRecordBack) {
    // Taken before the dialog opens; after Cancel every byte must match it, whatever the three
    // clicks changed meanwhile.
    const SettingsRecord before = Record();
    ModalScript script({[](HWND dialog) {
        Click(dialog, 621);
        Click(dialog, 631);
        Click(dialog, 632);
        Press(dialog, IDCANCEL);
    }});
    EXPECT_EQ(RunPaperFeedDialog(nullptr, context_), IDCANCEL);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(std::memcmp(&Record(), &before, sizeof before), 0);
}

TEST_F(PaperDialogs, PaperFeedWithoutMptHidesItsControls) {
    ModalScript script({[](HWND dialog) {
        EXPECT_FALSE(Visible(dialog, 640));
        EXPECT_FALSE(Visible(dialog, 641));
        // 653 is tested for being disabled and not for being hidden, unlike its neighbours.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 653)));
        EXPECT_FALSE(Visible(dialog, 642));  // long-edge feed only on A3 models
        Press(dialog, IDCANCEL);
    }});
    RunPaperFeedDialog(nullptr, context_);
    EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace qelt
