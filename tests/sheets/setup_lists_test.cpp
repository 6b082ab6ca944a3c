// The Setup tab's lists and printer pictures as data, on the sample models.
#include "sheets/setup_lists.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "resources/resource_modules.h"
#include "sheets/printer_picture.h"
#include "tests/sheets/conflict_fixture.h"
#include "tests/support/paths.h"

namespace qelt {
namespace {

using test::ConflictModel;
using test::PlainRecord;

// Checks the Setup tab's lists and printer pictures as plain data, with no window open. A typical
// test starts from a plain record, changes the few option fields that matter, calls a builder with
// the record and the string module, and compares the entries' data and the selected row. The way
// back, from an item to a source, layout or duplex value, is covered as well. The last tests
// choose a picture from the model id and the options and then measure its tray regions against the
// real bitmaps. Where the model itself has to differ, a test edits the fixture's model in place.
class SetupListsTest : public testing::Test {
   protected:
    void SetUp() override {
        strings_.reset(LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str()));
        // A fatal failure in SetUp makes the framework skip the test body, so no list is built
        // without its strings.
        ASSERT_TRUE(strings_);
    }
    // An entry's data is not the source id itself; the model's lists are needed to translate it.
    std::vector<int> SourceIds(const ListContents& list) {
        std::vector<int> ids;
        for (const ListEntry& e : list.entries)
            ids.push_back(SourceIdOfItem(model_.get().info, e.data));
        return ids;
    }
    std::vector<LPARAM> Data(const ListContents& list) {
        std::vector<LPARAM> data;
        for (const ListEntry& e : list.entries)
            data.push_back(e.data);
        return data;
    }

    test::DataSet data_;
    // Tests may edit this model through the reference that get() returns. Each test gets a new
    // fixture, so the edits do not spread.
    ConflictModel model_{test::kMono4530};
    UniqueResourceModule strings_;
};

TEST_F(SetupListsTest, SourceListShowsInstalledTraysOnly) {
    struct Case {
        // In these rows the low byte acts as a count of trays from 259 upward and 0x0100 adds 258:
        // 0x0103 brings 259, 260 and 261, then 258. Source 4 stays behind them all.
        int16_t sourceOption;
        short source;
        std::vector<int> ids;  // before the paper types
        // Zero-based row of the record's source: 259 in {7, 1, 259, 4} is row 2.
        int selected;
    } cases[] = {
        {0x0000, 1, {7, 1, 4}, 1},
        {0x0001, 259, {7, 1, 259, 4}, 2},
        {0x0001, 260, {7, 1, 259, 4}, -1},  // a tray the printer does not have: no selection
        {0x0103, 258, {7, 1, 259, 260, 261, 258, 4}, 5},
        {0x0004, 7, {7, 1, 259, 260, 261, 262, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SourceOption 0x" << std::hex << c.sourceOption);
        SettingsRecord r = PlainRecord();
        r.priv.SourceOption = c.sourceOption;
        r.dm.dmDefaultSource = c.source;
        ListContents list = BuildSourceList(model_.get().info, r, strings_.get());
        std::vector<int> ids = SourceIds(list);
        // Guards the range built below, which would run past the end of a shorter list.
        ASSERT_GE(ids.size(), c.ids.size());
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + c.ids.size()), c.ids);
        for (size_t i = c.ids.size(); i < ids.size(); ++i)
            EXPECT_GE(ids[i], kPaperTypeBase) << "paper types follow the trays";
        EXPECT_EQ(list.selected, c.selected);
        EXPECT_EQ(list.entries[0].text, L"Auto Select");
    }
    SettingsRecord r = PlainRecord();
    // 513 is none of the tray ids above. Its row lies among the paper types and depends on the
    // model, so the test goes by the source id of the selected row and not by a fixed position.
    r.dm.dmDefaultSource = 513;
    ListContents list = BuildSourceList(model_.get().info, r, strings_.get());
    ASSERT_GE(list.selected, 0);
    EXPECT_EQ(SourceIdOfItem(model_.get().info, list.entries[list.selected].data), 513);
    // Data that matches no row of the model gives 0, whether it is a small value or one above 256.
    EXPECT_EQ(SourceIdOfItem(model_.get().info, 99), 0) << "unknown item data";
    EXPECT_EQ(SourceIdOfItem(model_.get().info, 256 + 40), 0);
}

TEST_F(SetupListsTest, LayoutListSelection) {
    struct Case {
        int finishing, multipage, selected;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, -1}, {0, 6, -1}, {1, 0, -1}, {2, 1, -1}};
    // The list offers items 0, 3 and 4 for multipage 0, 1 and 2, so multipage 3 and 6 have no row
    // and give -1. Finishing modes 1 and 2 also give -1, even with multipage 0, whose row is
    // there.
    for (const Case& c : cases) {
        SettingsRecord r = PlainRecord();
        r.priv.dwFinishingMode = c.finishing;
        r.priv.multipage = c.multipage;
        ListContents list = BuildLayoutList(r, strings_.get());
        EXPECT_EQ(Data(list), (std::vector<LPARAM>{0, 3, 4}));
        EXPECT_EQ(list.selected, c.selected) << "finishing " << c.finishing << " multipage " << c.multipage;
    }
}

TEST_F(SetupListsTest, LayoutItemsBecomeLayoutFields) {
    struct Case {
        int item;
        bool applies;
        // For items 3 to 8 multipage is the item less 2, and the pages are across times down: item
        // 6 gives multipage 4 and 8 = 2 x 4 pages.
        int multipage, pages, across, down;
    } cases[] = {{0, true, 0, 1, 1, 1},  {3, true, 1, 2, 1, 2},  {4, true, 2, 4, 2, 2},  {5, true, 3, 6, 2, 3},
                 {6, true, 4, 8, 2, 4},  {7, true, 5, 9, 3, 3},  {8, true, 6, 16, 4, 4}, {1, false, 9, 9, 9, 9},
                 {2, false, 9, 9, 9, 9}, {9, false, 9, 9, 9, 9}, {-1, false, 9, 9, 9, 9}};
    for (const Case& c : cases) {
        SettingsRecord r = PlainRecord();
        // Items that apply start from mode 1, so the 0 expected afterwards proves that it was
        // cleared. Refused items start from 0 and have to leave it.
        r.priv.dwFinishingMode = c.applies ? 1 : 0;
        // 9 is a marker: a refused item must leave all four fields at 9. Item 7 sets nine pages
        // itself, but its other three values differ from the marker.
        r.priv.multipage = r.priv.dwNupPages = r.priv.dwNupAcross = r.priv.dwNupDown = 9;
        EXPECT_EQ(ApplyLayoutItem(c.item, &r), c.applies) << c.item;
        EXPECT_EQ(r.priv.dwFinishingMode, 0) << c.item;
        EXPECT_EQ(r.priv.multipage, c.multipage) << c.item;
        EXPECT_EQ(r.priv.dwNupPages, c.pages) << c.item;
        EXPECT_EQ(r.priv.dwNupAcross, c.across) << c.item;
        EXPECT_EQ(r.priv.dwNupDown, c.down) << c.item;
    }
    // The answer depends on the paper id alone. Neighbouring ids can fall on different sides: 355
    // allows a layout, 356 does not.
    for (int id : {256, 263, 264, 356, 400})
        EXPECT_FALSE(PaperAllowsLayout(id)) << id;
    for (int id : {9, 1, 355})
        EXPECT_TRUE(PaperAllowsLayout(id)) << id;
}

TEST_F(SetupListsTest, DuplexChoicesFollowTheUnitAndTheFinisherOption) {
    struct Case {
        const char* what;
        int16_t deviceOption;
        // Without a unit this option narrows the choice of edge: 0x00010000 leaves item 2 and
        // 0x00020000 item 3 beside Off. Horizontal is item 3, so the first of these has no row to
        // select. With a unit, 0x00010000 leaves the list whole.
        uint32_t finisherOption;
        short duplex;
        int16_t manual;
        // Item 1 is off, 2 and 3 are the two edges without a unit; with one, 4 and 5 are automatic
        // and 6 and 7 manual. Horizontal with sDup_Manual 0 is therefore item 5 in row 2, and
        // vertical with 1 is item 6 in row 3.
        std::vector<LPARAM> items;
        int selected;
    } cases[] = {
        {"no unit", 0, 0, DMDUP_VERTICAL, 1, {1, 2, 3}, 1},
        {"no unit, long-edge finisher option", 0, 0x00010000, DMDUP_HORIZONTAL, 1, {1, 2}, -1},
        {"no unit, short-edge finisher option", 0, 0x00020000, DMDUP_HORIZONTAL, 1, {1, 3}, 1},
        {"unit, automatic", 0x08, 0x00010000, DMDUP_HORIZONTAL, 0, {1, 4, 5, 6, 7}, 2},
        {"unit, manual", 0x08, 0, DMDUP_VERTICAL, 1, {1, 4, 5, 6, 7}, 3},
        {"unit, off", 0x08, 0, DMDUP_SIMPLEX, 1, {1, 4, 5, 6, 7}, 0},
    };
    // The last case shows that simplex selects Off even while the manual flag is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRecord r = PlainRecord();
        r.priv.DeviceOption = c.deviceOption;
        r.priv.dwFinisherOption = c.finisherOption;
        r.dm.dmDuplex = c.duplex;
        r.priv.sDup_Manual = c.manual;
        ListContents list = BuildDuplexList(r, strings_.get());
        EXPECT_EQ(Data(list), c.items);
        EXPECT_EQ(list.selected, c.selected);
    }
    EXPECT_EQ(BuildDuplexList(PlainRecord(), strings_.get()).entries[0].text, L"Off");
    // The way back gives DEVMODE values: 1 simplex, 2 vertical, 3 horizontal. Items 2, 4 and 6
    // share one value, because automatic or manual is kept apart in sDup_Manual. The unknown items
    // 0 and 9 fall back to simplex.
    for (auto [item, duplex] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 3}, {6, 2}, {7, 3}, {0, 1}, {9, 1}})
        EXPECT_EQ(DuplexOfItem(item), duplex) << item;
}

TEST_F(SetupListsTest, BindingEdgeFollowsTheDuplexEdge) {
    struct Case {
        short duplex;
        // Vertical duplex keeps 19 and turns 18 and 20 into 17. Horizontal keeps 20 and turns 17
        // and 19 into 18. Simplex leaves the value alone.
        int16_t before, after;
    } cases[] = {{DMDUP_VERTICAL, 18, 17},   {DMDUP_VERTICAL, 20, 17},   {DMDUP_VERTICAL, 19, 19},
                 {DMDUP_HORIZONTAL, 17, 18}, {DMDUP_HORIZONTAL, 19, 18}, {DMDUP_HORIZONTAL, 20, 20},
                 {DMDUP_SIMPLEX, 18, 18}};
    for (const Case& c : cases) {
        SettingsRecord r = PlainRecord();
        r.dm.dmDuplex = c.duplex;
        r.priv.BandArea = c.before;
        // 5 lies outside the edge values, so it shows whether this field was written. It has to
        // follow BandArea when that is corrected and stay as it is otherwise.
        r.priv.BandArea_Nup = 5;
        KeepBindingEdge(&r);
        EXPECT_EQ(r.priv.BandArea, c.after) << c.duplex << " " << c.before;
        EXPECT_EQ(r.priv.BandArea_Nup, c.after == c.before ? 5 : c.after) << c.duplex << " " << c.before;
    }
}

TEST_F(SetupListsTest, MediaListHidesSpecialMediaUnlessSwitchedOn) {
    // Three media rows of the sample model stand for the special media 16, 17 and 18.
    ModelEntry& m = model_.get();
    const int specialIds[] = {16, 17, 18};
    // mediaList holds row numbers of mediaTable, so the id is changed through the list. Counting
    // goes from the end: the last entry becomes 16, the one before it 17, the third from the end
    // 18.
    for (int i = 0; i < 3; ++i)
        m.mediaTable[m.info.mediaList[m.info.mediaCount - 1 - i]].id = static_cast<int16_t>(specialIds[i]);
    // The filter returns positions in the model's media list. They are turned into ids here, and
    // the set leaves their order out of the check.
    auto ids = [&](int switches) {
        std::set<int> shown;
        for (int position : FilterMedia(m, switches).rows)
            shown.insert(MediaIdOfIndex(m, position));
        return shown;
    };
    EXPECT_FALSE(ids(0).count(16) || ids(0).count(17) || ids(0).count(18));
    // The switch bits do not follow the order of the ids: 0x1 shows 18, 0x2 shows 16 and 0x4 shows
    // 17.
    EXPECT_EQ(ids(0x1).count(18), 1u);
    EXPECT_EQ(ids(0x2).count(16), 1u);
    EXPECT_EQ(ids(0x4).count(17), 1u);
    // With all three switches on nothing is hidden. A set drops duplicates, so the equal size also
    // shows that each media has an id of its own.
    EXPECT_EQ(ids(0x7).size(), static_cast<size_t>(m.info.mediaCount));

    MediaList filtered = FilterMedia(m, 0);
    ASSERT_GE(filtered.defaultPosition, 0);
    // defaultPosition counts within the filtered rows, not within the model's list, so it has to
    // go through rows before it can be compared with defaultMedia.
    EXPECT_EQ(filtered.rows[filtered.defaultPosition], m.info.defaultMedia);
    SettingsRecord r = PlainRecord();
    r.priv.wMediaType = 5;
    ListContents list = BuildMediaList(m, filtered, r, strings_.get());
    ASSERT_GE(list.selected, 0);
    // Two steps lead back to the media: the entry's data is a position in filtered.rows, and the
    // value there is the index in the model's list.
    EXPECT_EQ(MediaIdOfIndex(m, filtered.rows[list.entries[list.selected].data]), 5);
    // A hidden media, or one the model lacks, shows the model's default media.
    r.priv.wMediaType = 18;
    EXPECT_EQ(BuildMediaList(m, filtered, r, strings_.get()).selected, filtered.defaultPosition);
    r.priv.wMediaType = 99;
    EXPECT_EQ(BuildMediaList(m, filtered, r, strings_.get()).selected, filtered.defaultPosition);
}

TEST_F(SetupListsTest, PaperListAndTheFinisherFilter) {
    ModelEntry& m = model_.get();
    SettingsRecord r = PlainRecord();
    // The custom size appears in its row with one decimal, so 2000 reads as 200.0 below.
    r.priv.wCustomWidth = 2000;
    r.priv.wCustomLength = 3000;
    ListContents list = BuildPaperList(m, r, false, strings_.get());
    std::vector<LPARAM> ids = Data(list);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 264), 0) << "the free size is chosen through 256";
    // ASSERT protects the lookup that follows: without a 256 in the list, std::find would give the
    // end and the index would lie outside entries. The ids are in the order of the entries, so a
    // position found in one fits the other.
    ASSERT_EQ(std::count(ids.begin(), ids.end(), 256), 1);
    const ListEntry& custom = list.entries[std::find(ids.begin(), ids.end(), 256) - ids.begin()];
    EXPECT_NE(custom.text.find(L"200.0"), std::wstring::npos) << "the current custom size";
    EXPECT_EQ(custom.text.substr(custom.text.size() - 3), L"...");
    ASSERT_GE(list.selected, 0);
    EXPECT_EQ(list.entries[list.selected].data, 9);

    // With a finisher installed, only papers with a finisher-tray flag are offered.
    model_.SetPaperFlags(9, test::kAll & ~0x000E0000);
    std::vector<LPARAM> withFinisher = Data(BuildPaperList(m, r, true, strings_.get()));
    EXPECT_EQ(std::count(withFinisher.begin(), withFinisher.end(), 9), 0);
    // Exactly one row goes, since the other papers still carry a finisher-tray flag.
    EXPECT_EQ(withFinisher.size(), ids.size() - 1);
    // The record holds paper 9, which the filter now rejects, so the model's default paper takes
    // its place. The second call, without the finisher, finds nothing to replace and returns
    // false.
    ASSERT_TRUE(ReplaceUnacceptablePaper(m, true, &r));
    EXPECT_EQ(r.dm.dmPaperSize, DefaultPaperId(m.info));
    EXPECT_FALSE(ReplaceUnacceptablePaper(m, false, &r));

    SettingsRecord unknown = PlainRecord();
    // The model does not know paper 300, so it is replaced even without the finisher filter.
    unknown.dm.dmPaperSize = 300;
    // All three bits start set, to show that the width and length bits are cleared. The paper id
    // alone then names the size, although both dimensions are still filled in from the default
    // paper.
    unknown.dm.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    ASSERT_TRUE(ReplaceUnacceptablePaper(m, false, &unknown));
    PaperSize size = PaperDimensionsOfIndex(m.info, m.info.defaultPaper);
    EXPECT_EQ(unknown.dm.dmPaperWidth, size.width);
    EXPECT_EQ(unknown.dm.dmPaperLength, size.length);
    EXPECT_EQ(unknown.dm.dmFields, static_cast<DWORD>(DM_PAPERSIZE));
}

// One table names the sources for the list, the conflict dialog, the summary and the cover
// caption: the row the model's list holds for the id, so that source 4 is the manual feed slot on
// one model and the multi-purpose tray on another.
TEST(SourceNames, FollowTheRowOfTheModelsSourceList) {
    // Everything but the source list is zero, so the names can depend on that list alone.
    ModelInfo manualSlot = {};
    manualSlot.sourceCount = 3;
    manualSlot.sourceList[0] = 0;  // automatic selection
    manualSlot.sourceList[1] = 1;  // tray 1
    manualSlot.sourceList[2] = 8;  // source 4: the manual feed slot
    ModelInfo multiPurpose = manualSlot;
    multiPurpose.sourceList[2] = 7;  // source 4: the multi-purpose tray
    struct Case {
        const ModelInfo* info;
        int source;
        int nameId;
    } cases[] = {
        {&manualSlot, 4, 205},   {&multiPurpose, 4, 203}, {&manualSlot, 1, 200},   {&manualSlot, 7, 211},
        {&manualSlot, 258, 202}, {&manualSlot, 259, 201}, {&manualSlot, 262, 210}, {&manualSlot, 512, 9800},
        {&manualSlot, 523, 9811}, {&manualSlot, 600, 211},
    };
    // Source 4 gives name 205 or 203 depending on whether the list holds row 8 or 7. Sources 258,
    // 259 and 262 get their names although this list lacks them. Paper types count from 9800: 523
    // is 512 + 11 and gives 9811. Source 600 ends at 211, the name of source 7.
    for (const Case& c : cases)
        EXPECT_EQ(SourceNameIdOf(*c.info, c.source), c.nameId) << c.source;
}

TEST_F(SetupListsTest, PrinterPictureOfModelAndOptions) {
    ModelInfo& info = model_.get().info;  // lists the automatic source and the manual feed
    struct Case {
        uint16_t modelId;
        int16_t sourceOption;
        short source;
        int16_t deviceOption;
        int bitmap, regions;
    } cases[] = {
        {0, 0x0001, 1, 0, 322, 4},     {0, 0x0001, 4, 0, 325, 4},     {0, 0x0005, 1, 0, 321, 3},
        {32, 0x0000, 1, 0, 82, 3},     {33, 0x0100, 4, 0, 84, 4},     {34, 0x0101, 1, 0, 413, 5},
        {35, 0x0000, 257, 0, 424, 3},  {41, 0x0001, 4, 0, 436, 4},    {63, 0x0000, 1, 0, 616, 3},
        {47, 0x0002, 1, 0, 457, 5},    {59, 0x0003, 4, 0, 464, 5},    {61, 0x0003, 1, 0, 606, 6},
        {61, 0x0001, 1, 0x40, 608, 4}, {61, 0x0002, 4, 0x40, 611, 5}, {3, 0x0004, 1, 0x01, 306, 7},
        {3, 0x0001, 4, 0, 312, 4},     {3, 0x0100, 1, 0, 300, 3},
    };
    // The source alone can change the picture: model 0 with option 0x0001 gives 322 for source 1
    // and 325 for source 4, both with four regions. The options can change both results: 0x0005
    // gives 321 with three.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.modelId << " SourceOption 0x" << std::hex << c.sourceOption
                                        << " source " << std::dec << c.source);
        // Just the id changes from row to row. The sample model's source list stays, so each case
        // runs with the automatic source and the manual feed present.
        info.wModelID = c.modelId;
        SettingsRecord r = PlainRecord();
        r.priv.SourceOption = c.sourceOption;
        r.dm.dmDefaultSource = c.source;
        r.priv.DeviceOption = c.deviceOption;
        PrinterPicture p = ChoosePrinterPicture(info, r);
        EXPECT_EQ(p.bitmapId, c.bitmap);
        EXPECT_EQ(p.regions, c.regions);
    }
    // A model with the automatic source but without the manual feed: under the last row the
    // manual feed's region is left out instead of adding one.
    int manual = SourceIndexOfId(info, kSourceManual);
    // The manual feed has to be the last entry, because lowering the count by one then removes it
    // and nothing else.
    ASSERT_EQ(manual, info.sourceCount - 1);
    --info.sourceCount;
    info.wModelID = 3;
    EXPECT_EQ(ChoosePrinterPicture(info, PlainRecord()).regions, 2);
    info.wModelID = 0;
    EXPECT_EQ(ChoosePrinterPicture(info, PlainRecord()).regions, 3);
}

// Every picture the page can choose is in the dialog module, and each tray region lies on a tray
// drawn in it.
TEST_F(SetupListsTest, TrayRegionsLieOnTheDrawnTrays) {
    UniqueResourceModule dialogs(LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str()));
    ASSERT_TRUE(dialogs);
    ModelInfo& info = model_.get().info;
    // Many combinations lead to the same picture. The set keeps each id once, so each bitmap is
    // loaded and measured a single time.
    std::set<int> pictures;
    // 70 model ids, 7 tray options, 2 sources and 3 device options make 2940 combinations.
    for (int modelId = 0; modelId < 70; ++modelId)
        for (int option : {0, 1, 2, 3, 4, 0x100, 0x101})
            for (int source : {1, 4})
                for (int device : {0, 0x01, 0x40}) {
                    info.wModelID = static_cast<uint16_t>(modelId);
                    SettingsRecord r = PlainRecord();
                    r.priv.SourceOption = static_cast<int16_t>(option);
                    r.dm.dmDefaultSource = static_cast<short>(source);
                    r.priv.DeviceOption = static_cast<int16_t>(device);
                    PrinterPicture p = ChoosePrinterPicture(info, r);
                    // A picture may have more trays than regions in use, but not fewer, or a
                    // region would have no place to lie on.
                    EXPECT_LE(static_cast<size_t>(p.regions), TrayRegions(p.bitmapId, true, 99).size())
                        << "picture " << p.bitmapId << " has fewer trays than regions";
                    pictures.insert(p.bitmapId);
                }
    // A pixel of this grey counts as background and any other colour as part of a drawn tray.
    const COLORREF face = RGB(240, 240, 240);
    for (int id : pictures) {
        SCOPED_TRACE(id);
        // LR_CREATEDIBSECTION keeps the bitmap's own colours instead of mapping them to the
        // display, which the exact colour comparison below relies on.
        UniqueGdi<HBITMAP> bitmap(static_cast<HBITMAP>(
            LoadImageW(dialogs.get(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        ASSERT_TRUE(bitmap);
        BITMAP info2 = {};
        GetObjectW(bitmap.get(), sizeof info2, &info2);
        // The bitmap was loaded with a width and height of 0, which means its own size, so this
        // measures the resource itself and not a scaled copy.
        EXPECT_EQ(info2.bmWidth, kPrinterPictureWidth);
        EXPECT_EQ(info2.bmHeight, kPrinterPictureHeight);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap.get());
        for (const std::vector<POINT>& region : TrayRegions(id, true, 99)) {
            // The mean of the corner points stands for the region: corners (0,0), (10,0), (10,6)
            // and (0,6) give (5,3).
            LONG x = 0, y = 0;
            for (const POINT& pt : region) {
                x += pt.x;
                y += pt.y;
            }
            // The cast keeps the division signed, as LONG divided by size_t could be done
            // unsigned. Each region needs at least one point, or this would divide by zero.
            x /= static_cast<LONG>(region.size());
            y /= static_cast<LONG>(region.size());
            EXPECT_NE(GetPixel(dc, x, y), face) << "region centre " << x << "," << y;
        }
        // The old bitmap goes back first, because a bitmap still selected into a DC cannot be
        // deleted when its owner releases it at the end of the pass.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // Keeps the loop above from passing merely because few pictures were collected.
    EXPECT_GE(pictures.size(), 60u);
}

}  // namespace
}  // namespace qelt
