// The Setup tab as a page of a real (modeless) property sheet, driven by messages the way the
// user's clicks arrive; the conflict dialog answered from a thread timer.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "controls/control_classes.h"
#include "model/paper_tables.h"
#include "platform/help_seam.h"
#include "resources/resource_lookup.h"
#include "resources/resource_modules.h"
#include "sheets/settings_groups.h"
#include "sheets/setup_lists.h"
#include "sheets/sheet_context.h"
#include "sheets/sheet_ui.h"
#include "sheets/tab_pages.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/sheets/dialog_answer.h"
#include "host/harness/dib_capture.h"
#include "tests/support/modal_script.h"
#include "tests/support/page_harness.h"
#include "tests/support/paths.h"

namespace qelt {
namespace {

constexpr int kPaperList = 112, kSourceList = 114, kLayoutList = 121, kDuplexList = 131;

class SetupTabTest : public testing::Test {
   protected:
    // Opens the page on a record: the plain record with changes.
    void Open(void (*change)(SettingsRecord&) = nullptr) {
        context_ = NewSheetContext();
        ASSERT_TRUE(context_);
        context_->model = model_.get();
        context_->workingRecord = test::PlainRecord();
        context_->workingRecord.priv.wCustomWidth = 2100;
        context_->workingRecord.priv.wCustomLength = 2970;
        if (change)
            change(context_->workingRecord);
        context_->defaultRecord = test::PlainRecord();
        UseRecord(context_, &context_->workingRecord);
        context_->stringModule = LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str());
        context_->dialogModule = LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str());
        context_->canEdit = 1;
        ASSERT_TRUE(context_->stringModule && context_->dialogModule);
        RegisterControlClasses(context_->dialogModule);
        ASSERT_TRUE(harness_.Open(context_->dialogModule, 100, SetupDlgProc, reinterpret_cast<LPARAM>(context_), L"Setup"));
        page_ = harness_.page();
    }
    void TearDown() override {
        harness_.Close();
        if (context_)
            ReleaseSheetContext(context_);
    }
    SettingsRecord& Record() { return context_->workingRecord; }
    HWND Combo(int id) { return GetDlgItem(page_, id); }
    std::vector<LPARAM> Items(int id) {
        std::vector<LPARAM> items;
        int count = static_cast<int>(SendMessageW(Combo(id), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            items.push_back(SendMessageW(Combo(id), CB_GETITEMDATA, i, 0));
        return items;
    }
    int Selected(int id) { return static_cast<int>(SendMessageW(Combo(id), CB_GETCURSEL, 0, 0)); }
    // Selects the entry with this item data, as the user's choice arrives.
    void Choose(int id, LPARAM data) {
        std::vector<LPARAM> items = Items(id);
        auto at = std::find(items.begin(), items.end(), data);
        ASSERT_NE(at, items.end()) << "no item " << data << " in list " << id;
        SendMessageW(Combo(id), CB_SETCURSEL, at - items.begin(), 0);
        SendMessageW(page_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Combo(id)));
    }

    test::DataSet data_;
    test::ConflictModel model_{test::kMono4530};
    SheetContext* context_ = nullptr;
    test::PageHarness harness_;
    HWND page_ = nullptr;
};

TEST_F(SetupTabTest, OneOptionalTrayListsTray259Only) {
    Open([](SettingsRecord& r) { r.priv.SourceOption = 0x0001; });
    std::vector<int> ids;
    // Item data is not compared directly: SourceIdOfItem turns it into a source id with the
    // model's information.
    for (LPARAM data : Items(kSourceList))
        ids.push_back(SourceIdOfItem(context_->model.info, data));
    EXPECT_NE(std::find(ids.begin(), ids.end(), 259), ids.end());
    // The absent trays are checked one by one, so a failure names the tray.
    for (int tray : {258, 260, 261, 262})
        EXPECT_EQ(std::find(ids.begin(), ids.end(), tray), ids.end()) << tray;
}

// The printer picture shows the installed trays: with three optional trays, four cassettes.
// (The whole page is saved as setup_tab.png in the build folder.)
TEST_F(SetupTabTest, PrinterPictureShowsTheInstalledTrays) {
    Open([](SettingsRecord& r) {
        r.priv.SourceOption = 0x0003;
        r.dm.dmDefaultSource = 7;  // the printer is highlighted, the cassettes are drawn plain
    });
    HWND picture = GetDlgItem(page_, 150);
    ASSERT_TRUE(picture);
    // This picture of the page is only saved. The count below uses a second capture, in which the
    // control draws itself through WM_PRINTCLIENT.
    test::DibCapture shot = test::CaptureWindow(page_);
    std::wstring png = test::BuildDir() + L"\\setup_tab.png";
    EXPECT_TRUE(shot.SavePng(png.c_str()));
    test::DibCapture tray = test::CaptureClient(picture);
    ASSERT_GT(tray.Width(), 0);
    // Count the rows of the picture that cross a cassette (the cassette colour in the middle).
    int cassetteRows = 0;
    bool inCassette = false;
    for (int y = 0; y < tray.Height(); ++y) {
        // The sampled column lies an eighth of the width left of the middle: for a width of 80, x
        // = 40 - 10 = 30.
        COLORREF c = tray.Pixel(tray.Width() / 2 - tray.Width() / 8, y);
        // Strong blue with weak red counts: (100, 150, 200) passes, while white fails on its red
        // of 255.
        bool blue = GetBValue(c) > 170 && GetRValue(c) < 150;
        // Only a step from another colour to blue counts, so a cassette many rows high adds one.
        // The rows blue, blue, white, blue give 2.
        if (blue && !inCassette)
            ++cassetteRows;
        inCassette = blue;
    }
    EXPECT_EQ(cassetteRows, 4) << "tray 1 and three optional trays";
}

TEST_F(SetupTabTest, DuplexChoicesFollowTheUnitAndTheFinisherOption) {
    Open([](SettingsRecord& r) { r.priv.DeviceOption = 0x08; });
    EXPECT_EQ(Items(kDuplexList), (std::vector<LPARAM>{1, 4, 5, 6, 7}));
    harness_.Close();
    ReleaseSheetContext(context_);
    Open([](SettingsRecord& r) { r.priv.dwFinisherOption = 0x00010000; });
    EXPECT_EQ(Items(kDuplexList), (std::vector<LPARAM>{1, 2}));
}

TEST_F(SetupTabTest, LayoutWithMultipage3ShowsNoSelection) {
    Open([](SettingsRecord& r) { r.priv.multipage = 3; });
    EXPECT_EQ(Items(kLayoutList), (std::vector<LPARAM>{0, 3, 4}));
    // Item data and multipage are numbered differently: the item with data 4 sets multipage 2. The
    // entry with data 3 is therefore no match for multipage 3, and the combo answers CB_ERR, which
    // is -1.
    EXPECT_EQ(Selected(kLayoutList), -1);
}

TEST_F(SetupTabTest, ChoosingFourUpSetsTheLayoutFields) {
    Open();
    Choose(kLayoutList, 4);
    EXPECT_EQ(Record().priv.dwNupPages, 4);
    EXPECT_EQ(Record().priv.dwNupAcross, 2);
    EXPECT_EQ(Record().priv.multipage, 2);
    EXPECT_EQ(harness_.ChangedCount(), 1) << "the sheet is told";
    EXPECT_EQ(Record().priv.wDriverSettingIndex, 1) << "the driver setting shows \"modified\"";
}

// Choosing the custom size asks for its size: OK takes the size typed, Cancel keeps the custom
// size the record had; either way the paper is the custom size.
TEST_F(SetupTabTest, CustomPaperAsksForItsSizeAndDisablesTheLayout) {
    struct Case {
        int button;
        int width;
    } cases[] = {{IDOK, 1000}, {IDCANCEL, 2100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button == IDOK ? "OK" : "Cancel");
        Open([](SettingsRecord& r) { ApplyLayoutItem(4, &r); });
        EXPECT_TRUE(IsWindowEnabled(Combo(kLayoutList)));
        bool asked = false;
        {
            test::ModalScript script({[&](HWND dialog) {
                asked = GetDlgItem(dialog, 1911) != nullptr;
                SetDlgItemTextW(dialog, 1911, L"100");
                SetDlgItemTextW(dialog, 1913, L"200");
                test::Press(dialog, c.button);
            }});
            Choose(kPaperList, 256);
            EXPECT_TRUE(script.finished());
        }
        EXPECT_TRUE(asked) << "the custom size dialog opened";
        EXPECT_EQ(Record().dm.dmPaperSize, 256);
        EXPECT_EQ(Record().dm.dmPaperWidth, c.width);
        EXPECT_EQ(Record().priv.wCustomWidth, c.width);
        EXPECT_TRUE(Record().dm.dmFields & DM_PAPERWIDTH);
        EXPECT_FALSE(IsWindowEnabled(Combo(kLayoutList)));
        EXPECT_EQ(Record().priv.dwNupPages, 1);
        EXPECT_EQ(Record().priv.multipage, 0);
        harness_.Close();
        ReleaseSheetContext(context_);
        context_ = nullptr;
    }
}

DWORD_PTR g_helpTopic = 0;
HWND RecordHelpTopic(HWND, const wchar_t*, UINT command, DWORD_PTR topic) {
    g_helpTopic = command == kHelpContext ? topic : 0;
    return nullptr;
}

TEST_F(SetupTabTest, HelpButtonOpensTheTwoSidedPrintingTopic) {
    g_helpTopic = 0;
    SetHelpFunction(RecordHelpTopic);
    SetHelpEnabled(true);
    SetSheetHelpFile(L"C:\\qelt.chm");
    Open();
    SendMessageW(page_, WM_COMMAND, MAKEWPARAM(133, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page_, 133)));
    SetHelpFunction(nullptr);
    SetSheetHelpFile(L"");
    EXPECT_EQ(g_helpTopic, 5033u);
}

TEST_F(SetupTabTest, ManualDuplexWithThreeCopiesAsksForOneCopy) {
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        Open([](SettingsRecord& r) { r.dm.dmCopies = 3; });
        test::SeenDialog seen;
        test::AnswerConflictDialog(button, &seen, [&] { Choose(kDuplexList, 2); });
        ASSERT_TRUE(seen.shown);
        ASSERT_EQ(seen.rows.size(), 1u);
        EXPECT_EQ(seen.rows[0], (std::vector<std::wstring>{L"Copies", L"3", L"1"}));
        EXPECT_EQ(Record().dm.dmCopies, button == IDOK ? 1 : 3);
        EXPECT_EQ(Record().dm.dmDuplex, button == IDOK ? DMDUP_VERTICAL : DMDUP_SIMPLEX);
        EXPECT_EQ(Items(kDuplexList)[Selected(kDuplexList)], button == IDOK ? 2 : 1) << "the list shows the record";
        harness_.Close();
        ReleaseSheetContext(context_);
        context_ = nullptr;
    }
}

// Defaults (20) restores the Setup group from the user defaults once the conflict check takes the
// default paper; the other tabs' fields stay.
TEST_F(SetupTabTest, DefaultsRestoreTheSetupGroup) {
    static std::vector<SettingsGroup> restored;
    restored.clear();
    SetGroupRestoreObserverForTesting([](SettingsGroup group, int) { restored.push_back(group); });
    Open([](SettingsRecord& r) {
        ApplyLayoutItem(4, &r);
        r.dm.dmCopies = 7;
    });
    context_->model.userDefaults.UDmultipage = 0;
    SendMessageW(GetDlgItem(page_, 20), BM_CLICK, 0, 0);
    SetGroupRestoreObserverForTesting(nullptr);
    EXPECT_EQ(restored, std::vector<SettingsGroup>{SettingsGroup::kSetup});
    EXPECT_EQ(Record().priv.dwNupPages, 1);
    EXPECT_EQ(Record().priv.multipage, 0);
    EXPECT_EQ(Record().dm.dmPaperSize, DefaultPaperId(context_->model.info));
    EXPECT_EQ(Items(kLayoutList)[Selected(kLayoutList)], 0) << "the list shows the record";
    EXPECT_EQ(Record().dm.dmCopies, 7) << "a Job options field";
}

// Counts the times a drop-down list is emptied for a refill.
LRESULT CALLBACK CountResets(HWND w, UINT message, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR count) {
    if (message == CB_RESETCONTENT)
        ++*reinterpret_cast<int*>(count);
    return DefSubclassProc(w, message, wp, lp);
}

// A change refills what it affects: choosing another paper leaves the source, media, layout and
// two-sided lists with their entries (their selections follow the record), and the paper list
// itself keeps its entries too.
TEST_F(SetupTabTest, APaperChangeRefillsNoListWhoseEntriesStay) {
    Open();
    const std::vector<LPARAM> papers = Items(kPaperList);
    ASSERT_GE(papers.size(), 2u);
    const LPARAM other = papers[0] == Record().dm.dmPaperSize ? papers[1] : papers[0];
    constexpr int kLists[] = {kPaperList, kSourceList, 116, kLayoutList, kDuplexList};
    int resets[std::size(kLists)] = {};
    for (size_t i = 0; i < std::size(kLists); ++i)
        ASSERT_TRUE(SetWindowSubclass(Combo(kLists[i]), CountResets, 1, reinterpret_cast<DWORD_PTR>(&resets[i])));
    const std::vector<LPARAM> sources = Items(kSourceList);
    Choose(kPaperList, other);
    for (size_t i = 0; i < std::size(kLists); ++i) {
        RemoveWindowSubclass(Combo(kLists[i]), CountResets, 1);
        EXPECT_EQ(resets[i], 0) << "list " << kLists[i];
    }
    EXPECT_EQ(Record().dm.dmPaperSize, other);
    EXPECT_EQ(Items(kSourceList), sources);
    EXPECT_EQ(SourceIdOfItem(context_->model.info, Items(kSourceList)[Selected(kSourceList)]),
              Record().dm.dmDefaultSource)
        << "the source list shows the record's source";
    EXPECT_EQ(Items(kPaperList)[Selected(kPaperList)], other);
}

// A tray click chooses the source at the region's position of the list the page shows.
TEST_F(SetupTabTest, TrayClickChoosesTheSourceAtItsPositionInTheList) {
    Open([](SettingsRecord& r) { r.priv.SourceOption = 0x0001; });
    const std::vector<LPARAM> sources = Items(kSourceList);
    const int current = Selected(kSourceList);
    ASSERT_GE(sources.size(), 2u);
    const int region = current == 0 ? 1 : 0;
    SendMessageW(page_, WM_COMMAND, MAKEWPARAM(150, 0), region);
    EXPECT_EQ(Record().dm.dmDefaultSource, SourceIdOfItem(context_->model.info, sources[region]));
    EXPECT_EQ(Selected(kSourceList), region);
}

// Arrowing through a closed list is browsing: no conflict check at each step; the choice is
// checked when the focus leaves the list, and a refused one snaps back.
TEST_F(SetupTabTest, BrowsingTheDuplexListWithTheArrowKeysChecksOnlyTheChoice) {
    Open([](SettingsRecord& r) { r.dm.dmCopies = 3; });
    HWND list = Combo(kDuplexList);
    ASSERT_EQ(Items(kDuplexList)[Selected(kDuplexList)], 1);
    auto press = [&](bool down) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_DOWN] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    };
    test::SeenDialog seen;
    test::AnswerConflictDialog(IDCANCEL, &seen, [&] {
        press(true);
        SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
        press(false);
    });
    EXPECT_FALSE(seen.shown) << "a step of browsing is no choice";
    EXPECT_NE(Items(kDuplexList)[Selected(kDuplexList)], 1) << "the list moved";
    EXPECT_EQ(Record().dm.dmDuplex, DMDUP_SIMPLEX);

    test::AnswerConflictDialog(IDCANCEL, &seen, [&] {
        SendMessageW(page_, WM_COMMAND, MAKEWPARAM(kDuplexList, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(list));
    });
    EXPECT_TRUE(seen.shown) << "leaving the list makes the choice";
    EXPECT_EQ(Record().dm.dmDuplex, DMDUP_SIMPLEX);
    EXPECT_EQ(Record().dm.dmCopies, 3);
    EXPECT_EQ(Items(kDuplexList)[Selected(kDuplexList)], 1) << "a refused choice snaps back";

    // Once the choice is made, leaving the list again asks nothing.
    seen = {};
    test::AnswerConflictDialog(IDCANCEL, &seen, [&] {
        SendMessageW(page_, WM_COMMAND, MAKEWPARAM(kDuplexList, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(list));
    });
    EXPECT_FALSE(seen.shown);
}

}  // namespace
}  // namespace qelt
