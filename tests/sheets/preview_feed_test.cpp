// The layout preview feed, the paper caption and the settings summary over the sample colour
// model. Texts come from this program's fixture strings ("S<id>", formats "[S<id> %s]").
#include "sheets/preview_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "controls/layout_preview.h"
#include "model/default_record.h"
#include "model/model_table.h"
#include "model/paper_tables.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

// The sequence the feed must send, written out in full so that a missing, added or moved message
// fails. The repaint stands last because it has to draw from everything set before it.
constexpr UINT kSeriesOrder[] = {
    LPM_SETMODE,         LPM_SETREFEXTENT,  LPM_SETORIENTATION, LPM_SETPAPERSIZE,       LPM_SETBORDER,
    LPM_SETNUP,          LPM_SETOUTPUTPAPER, LPM_SETPAPERCLASS, LPM_SETDUPLEX,          LPM_SETBINDING,
    LPM_SETFINISHING,    LPM_SETRIGHTTOLEFT, LPM_SETTWOUPPAGES, LPM_SETPOSTER,          LPM_SETREGMARKS,
    LPM_SETOVERLAP,      LPM_SETOVERLAPWIDTH, LPM_SETTILEORIENTATION, LPM_SETRESMODULE, LPM_SETIMAGESET,
    LPM_SETSTACK,        LPM_UPDATE};

HMODULE Strings() {
    return GetModuleHandleW(nullptr);
}

// Holds a private copy of one colour model and a record of known settings. Tests change fields of
// the record and ask Message() for the outcome; no window is needed, since the series is worked
// out as plain data.
class PreviewFeed : public testing::Test {
protected:
    void SetUp() override {
        // The model has to be in the table before its entry can be copied out.
        EnsureModel(test::kColor4235);
        ASSERT_TRUE(CopyModelEntry(test::kColor4235, model.get()));
        ASSERT_TRUE(BuildDefaultRecordForDriver(test::kColor4235, L"No Such Printer", nullptr, &record));
        // Fixes paper, orientation and finishing by hand, so the expected numbers do not hang on
        // the model's defaults.
        record.dm.dmPaperSize = DMPAPER_A4;
        record.dm.dmPaperWidth = 2100;
        record.dm.dmPaperLength = 2970;
        record.dm.dmOrientation = DMORIENT_PORTRAIT;
        record.priv.fitpage = 0;
        record.priv.dwFinishingMode = 0;
        record.priv.dwFinisherOption = 0;
    }
    // Stores the four values as given and does not check that pages equals across times down.
    void SetNup(int pages, int across, int down, uint32_t order) {
        record.priv.dwNupPages = pages;
        record.priv.dwNupAcross = across;
        record.priv.dwNupDown = down;
        record.priv.dwMultiOrder = order;
    }
    // The one message of the series with this number.
    PreviewMessage Message(UINT msg) const {
        // The series is built anew on every call, so a change to the record shows in the next call
        // without any reset.
        for (const PreviewMessage& m : LayoutPreviewFeed(record, *model, kModule))
            if (m.msg == msg)
                return m;
        // Reports the failure without stopping the test; the empty message then fails the caller's
        // comparison too.
        ADD_FAILURE() << "no message " << msg;
        return {};
    }
    // A made-up handle: the tests just compare it as a number, and nothing is loaded through it.
    const HMODULE kModule = reinterpret_cast<HMODULE>(0x12340000);
    test::DataSet data;
    std::unique_ptr<ModelEntry> model = std::make_unique<ModelEntry>();
    SettingsRecord record = {};
};

TEST_F(PreviewFeed, SeriesRunsInOrderAndEndsWithTheRepaint) {
    const std::vector<PreviewMessage> series = LayoutPreviewFeed(record, *model, kModule);
    std::vector<UINT> msgs;
    for (const PreviewMessage& m : series)
        msgs.push_back(m.msg);
    EXPECT_EQ(msgs, std::vector<UINT>(std::begin(kSeriesOrder), std::end(kSeriesOrder)));
    // The last message carries 1 in wParam, the request to repaint.
    EXPECT_EQ(series.back(), (PreviewMessage{LPM_UPDATE, 1, 0}));
    EXPECT_EQ(Message(LPM_SETRESMODULE).wParam, reinterpret_cast<WPARAM>(kModule));
    EXPECT_EQ(Message(LPM_SETBORDER).lParam, 1);
}

TEST_F(PreviewFeed, SizesArePackedAsOriented) {
    const LimitSet limits = LimitsInForce(*model, false);
    // A4 from the paper table: 2480 x 3507 dots at 300 dpi.
    EXPECT_EQ(Message(LPM_SETPAPERSIZE).lParam, (2969 << 16) | 2099);
    EXPECT_EQ(Message(LPM_SETREFEXTENT).lParam, (limits.maxLength << 16) | limits.maxWidth);
    // The output paper comes from the record, hence 2100 by 2970 and not the table's 2099 by 2969.
    EXPECT_EQ(Message(LPM_SETOUTPUTPAPER).lParam, (2970 << 16) | 2100) << "the record's size";
    // Landscape swaps the two words of the sizes, so receivers get the sheet as it lies.
    record.dm.dmOrientation = DMORIENT_LANDSCAPE;
    EXPECT_EQ(Message(LPM_SETPAPERSIZE).lParam, (2099 << 16) | 2969);
    EXPECT_EQ(Message(LPM_SETREFEXTENT).lParam, (limits.maxWidth << 16) | limits.maxLength);
    EXPECT_EQ(Message(LPM_SETORIENTATION).lParam, DMORIENT_LANDSCAPE);
    // Custom sizes come from the record.
    record.dm.dmPaperSize = 256;
    record.dm.dmPaperWidth = 1000;
    record.dm.dmPaperLength = 1500;
    EXPECT_EQ(Message(LPM_SETPAPERSIZE).lParam, (1000 << 16) | 1500);
}

TEST_F(PreviewFeed, NupGridAndOrder) {
    // The expected value packs across in the lowest byte, down in the next and the order number
    // above them. 0x00030402 is 2 across, 4 down, order 3, where order bit 0x4 is the third bit.
    // Landscape swaps the grid and reads the high half: 2 by 4 with 0x80000 gives 0x00040204,
    // order 4.
    struct Case {
        short orientation;
        int pages, across, down;
        uint32_t order;
        LPARAM expected;
    } cases[] = {
        {DMORIENT_PORTRAIT, 8, 2, 4, 0x4, 0x00030402},
        {DMORIENT_PORTRAIT, 4, 2, 2, 0x1, 0x00010202},
        {DMORIENT_PORTRAIT, 4, 2, 2, 0x8 | 0x10000, 0x00040202},
        {DMORIENT_PORTRAIT, 1, 1, 1, 0, 0x00000101},
        {DMORIENT_LANDSCAPE, 8, 2, 4, 0x1 | 0x80000, 0x00040204},
        {DMORIENT_LANDSCAPE, 6, 2, 3, 0x20000, 0x00020203},
        {DMORIENT_LANDSCAPE, 2, 1, 2, 0x1 | 0x80000, 0x00020102},  // two pages: order 2 whatever is set
        {DMORIENT_LANDSCAPE, 2, 1, 2, 0, 0x00020102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " pages " << c.pages << " order 0x"
                                        << std::hex << c.order);
        record.dm.dmOrientation = c.orientation;
        // All four values are set together, so nothing of the previous case remains.
        SetNup(c.pages, c.across, c.down, c.order);
        EXPECT_EQ(Message(LPM_SETNUP).lParam, c.expected);
    }
}

TEST_F(PreviewFeed, PaperTurnedLandscapeIsPreviewedTurnedAndTheRecordKeepsItsOrientation) {
    // Paper 82 is a landscape sheet by itself, so the preview turns although the record says
    // portrait.
    record.dm.dmPaperSize = 82;
    record.dm.dmOrientation = DMORIENT_PORTRAIT;
    record.priv.dwPosterFlags = 0x2;  // a fixed tile direction: the feed changes nothing
    EXPECT_EQ(Message(LPM_SETORIENTATION).lParam, DMORIENT_LANDSCAPE);
    // The turn is meant for the messages alone. Feeding must give the record back byte for byte,
    // even with no page to send to.
    const SettingsRecord before = record;
    FeedLayoutPreview(nullptr, &record, *model, kModule);
    EXPECT_EQ(record.dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
}

TEST_F(PreviewFeed, DuplexBindingAndFinishing) {
    // The first seven values go into the record and the last four are expected. Edges, staples and
    // holes share one rule: a position from 1 to 4 plus a turn, less 4 when it passes 4. The turn
    // is 0 for portrait, 2 for portrait with portDirect, 1 for landscape with landNormal and 3
    // without. Band 19 in landscape without landNormal is 3 + 3 - 4 = 2.
    struct Case {
        short orientation;
        int across, down;
        short duplex;
        int16_t bandArea;
        int16_t portDirect;
        int16_t landNormal;
        uint32_t finisher;
        WPARAM duplexOut;
        WPARAM edge;
        WPARAM punch;
        LPARAM staple;
    } cases[] = {
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_SIMPLEX, 17, 0, 1, 0, 0, 1, 0, 0},
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_VERTICAL, 17, 1, 1, 0, 1, 3, 0, 0},
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_HORIZONTAL, 18, 0, 1, 0, 2, 2, 0, 0},
        {DMORIENT_PORTRAIT, 1, 2, DMDUP_SIMPLEX, 17, 0, 1, 0, 0, 2, 0, 0},   // turned grid: landscape sheet
        {DMORIENT_LANDSCAPE, 1, 1, DMDUP_SIMPLEX, 19, 0, 0, 0, 0, 2, 0, 0},
        {DMORIENT_LANDSCAPE, 1, 1, DMDUP_SIMPLEX, 20, 0, 1, 0, 0, 1, 0, 0},
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_SIMPLEX, 21, 0, 1, 0, 0, 0, 0, 0},   // not a band code
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_SIMPLEX, 0, 0, 1, 0x1, 0, 0, 0, 1},  // staple top-left
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_SIMPLEX, 0, 1, 1, 0x1, 0, 0, 0, 3},
        {DMORIENT_LANDSCAPE, 1, 1, DMDUP_SIMPLEX, 0, 0, 1, 0x1, 0, 0, 0, 2},
        {DMORIENT_LANDSCAPE, 1, 1, DMDUP_SIMPLEX, 0, 0, 0, 0x1, 0, 0, 0, 4},
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_SIMPLEX, 0, 0, 1, 0x00010000, 0, 0, 1, 0},     // two holes, left
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_SIMPLEX, 0, 1, 1, 0x00010000, 0, 0, 3, 0},     // turned: right
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_SIMPLEX, 0, 0, 1, 0x00200000, 0, 0, 32, 0},    // three holes, top
        {DMORIENT_LANDSCAPE, 1, 1, DMDUP_SIMPLEX, 0, 0, 0, 0x02000000, 0, 0, 256, 0},  // four holes, 2 + 3 - 4
        {DMORIENT_PORTRAIT, 1, 1, DMDUP_SIMPLEX, 0, 0, 1, 0x00040000, 0, 0, 0, 0},     // no known family
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " band " << c.bandArea << " finisher 0x"
                                        << std::hex << c.finisher);
        record.dm.dmOrientation = c.orientation;
        record.dm.dmDuplex = c.duplex;
        // The page count follows from the grid. 1 by 2 in portrait makes the sheet landscape, so
        // band 17 comes out as 1 + 1 = 2.
        SetNup(c.across * c.down, c.across, c.down, 1);
        record.priv.BandArea_Nup = c.bandArea;
        record.priv.BandWidth_Nup = 80;
        record.priv.PortDirect = c.portDirect;
        record.priv.wLandNormal = c.landNormal;
        record.priv.dwFinisherOption = c.finisher;
        EXPECT_EQ(Message(LPM_SETDUPLEX).wParam, c.duplexOut);
        // The width of 80 is passed on even where the edge is 0.
        EXPECT_EQ(Message(LPM_SETBINDING), (PreviewMessage{LPM_SETBINDING, c.edge, 80}));
        // The punch value shifts the position by hole family: two holes use the lowest hex digit,
        // three the next and four the one above. Position 2 is 32 for three holes, and position 1
        // is 256 for four.
        EXPECT_EQ(Message(LPM_SETFINISHING), (PreviewMessage{LPM_SETFINISHING, c.punch, c.staple}));
    }
}

TEST_F(PreviewFeed, BookletTakesItsOwnBandAndThePaperTableSize) {
    record.priv.dwFinishingMode = 1;
    // The booklet has band fields of its own; here 0x10 gives edge 1 with the width of 120.
    record.priv.BandArea_BookLet = 0x10;
    record.priv.BandWidth_BookLet = 120;
    // Deliberately unlike the table. If the record's size were used, the low word below would be
    // 2000 instead of 2099.
    record.dm.dmPaperWidth = 2000;  // the booklet ignores the record's size of a table paper
    EXPECT_EQ(Message(LPM_SETMODE).wParam, 1u);
    EXPECT_EQ(Message(LPM_SETBINDING), (PreviewMessage{LPM_SETBINDING, 1, 120}));
    EXPECT_EQ(Message(LPM_SETOUTPUTPAPER).lParam, (2969 << 16) | 2099);
}

TEST_F(PreviewFeed, PosterGridAndFlags) {
    // Expected holds the rows in the high word and the columns in the low one. -1 takes the grid
    // from CstmX and CstmY, here 3 columns by 2 rows. Two pages stand one above the other in
    // portrait and side by side in landscape.
    struct Case {
        short orientation;
        int pages;
        LPARAM expected;
    } cases[] = {
        {DMORIENT_PORTRAIT, -1, (2 << 16) | 3}, {DMORIENT_PORTRAIT, 4, (2 << 16) | 2},
        {DMORIENT_LANDSCAPE, 9, (3 << 16) | 3}, {DMORIENT_PORTRAIT, 2, (2 << 16) | 1},
        {DMORIENT_LANDSCAPE, 2, (1 << 16) | 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pages " << c.pages);
        record.dm.dmOrientation = c.orientation;
        record.priv.dwPosterPages = c.pages;
        record.priv.CstmX = 3;
        record.priv.CstmY = 2;
        // The cast widens -1 to a WPARAM with every bit set, as the message has to carry it.
        EXPECT_EQ(Message(LPM_SETPOSTER), (PreviewMessage{LPM_SETPOSTER, static_cast<WPARAM>(c.pages), c.expected}));
    }
    // 0x4 turns on the registration marks and 0x8 the overlap.
    record.priv.dwPosterFlags = 0x4 | 0x8;
    record.priv.OverlapWidth = 150;
    EXPECT_EQ(Message(LPM_SETREGMARKS).wParam, 1u);
    EXPECT_EQ(Message(LPM_SETOVERLAP).wParam, 1u);
    EXPECT_EQ(Message(LPM_SETOVERLAPWIDTH).wParam, 150u);
}

// With the automatic direction the feed shows the direction worked out for the record and
// corrects the stored direction bit when it disagrees; a fixed direction is taken as it is.
TEST_F(PreviewFeed, TileDirectionFollowsTheRecordAndCorrectsItsBit) {
    // Bit 0x1 is clear, so bit 0x2 alone decides: set is sent as 1 for portrait, clear as 2 for
    // landscape.
    record.priv.dwPosterFlags = 0x2;  // fixed, portrait
    EXPECT_EQ(Message(LPM_SETTILEORIENTATION).wParam, 1u);
    record.priv.dwPosterFlags = 0x0;
    EXPECT_EQ(Message(LPM_SETTILEORIENTATION).wParam, 2u);
    // Starts from both values of the stored bit, since the feed has to leave the right one
    // whichever it finds.
    for (uint32_t bit : {0x0u, 0x2u}) {
        record.priv.dwPosterFlags = 0x1 | bit;
        record.priv.CstmX = 3;
        record.priv.CstmY = 1;
        // The direction is worked out on a copy, because the function takes a pointer to a record
        // it may change. The real one must reach the feed uncorrected.
        SettingsRecord copy = record;
        const int direction = SettlePosterDirection(&copy, *model);
        EXPECT_EQ(Message(LPM_SETTILEORIENTATION).wParam, static_cast<WPARAM>(direction));
        // The bit is corrected even when there is no page to feed.
        FeedLayoutPreview(nullptr, &record, *model, kModule);
        EXPECT_EQ(record.priv.dwPosterFlags & 0x2, direction == 1 ? 0x2u : 0u);
        EXPECT_EQ(record.priv.dwPosterFlags & ~0x2u, 0x1u) << "other bits kept";
    }
}

// A page with control 30 that records what it receives; the update message answers 77.
std::vector<PreviewMessage>* g_received = nullptr;
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // The numeric range takes in the whole series, LPM_UPDATE included. Creation and other window
    // messages fall through, so g_received may still be null while the control is being made.
    if (msg >= LPM_SETPAPERSIZE && msg <= LPM_SETSTACK) {
        g_received->push_back({msg, w, l});
        // A return value unlike the rest shows whether the feed hands back the answer to the
        // repaint.
        return msg == LPM_UPDATE ? 77 : 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

TEST_F(PreviewFeed, FeedsControlThirtyOfThePageAndSetsTheDirectionRadios) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QELT_TEST_RECORDER";
    RegisterClassW(&wc);
    HWND page = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument is the control id, here 30, by which the feed finds the
    // preview.
    CreateWindowExW(0, L"QELT_TEST_RECORDER", L"", WS_CHILD, 0, 0, 50, 50, page, reinterpret_cast<HMENU>(30), nullptr,
                    nullptr);
    // The two direction radios: 812 is portrait and 813 landscape.
    HWND portrait = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 9, 9, page,
                                    reinterpret_cast<HMENU>(812), nullptr, nullptr);
    HWND landscape = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 9, 9, page,
                                     reinterpret_cast<HMENU>(813), nullptr, nullptr);
    std::vector<PreviewMessage> received;
    // Set before the feed, as the window procedure writes through it, and cleared afterwards
    // because the vector is local to this test.
    g_received = &received;
    record.priv.dwPosterFlags = 0x0;  // fixed, landscape
    EXPECT_EQ(FeedLayoutPreview(page, &record, *model, kModule), 77);
    // What arrives at the control must equal the computed series in content and order, with
    // nothing sent twice.
    EXPECT_EQ(received, LayoutPreviewFeed(record, *model, kModule));
    EXPECT_EQ(SendMessageW(landscape, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(portrait, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    g_received = nullptr;
    // Destroys the child windows along with the page.
    DestroyWindow(page);
    EXPECT_EQ(FeedLayoutPreview(nullptr, &record, *model, kModule), 0) << "no page, no control";
}

TEST_F(PreviewFeed, CaptionNamesThePaperOrThePaperAndItsOutputPaper) {
    EXPECT_EQ(PaperCaptionText(record, *model, Strings()), L"A4");
    // With fitting on, the caption adds an arrow and the paper the output is scaled to.
    record.priv.fitpage = 1;
    record.priv.dwFitPaper = DMPAPER_A5;
    record.priv.wFitPaperWidth = 1480;
    record.priv.wFitPaperLength = 2100;
    EXPECT_EQ(PaperCaptionText(record, *model, Strings()), L"A4 -> A5");
    // Envelopes under the envelope mode take the module's names.
    model->info.dwCaps |= Cap::EnvMode;
    record.priv.dwFitPaper = 73;
    EXPECT_EQ(PaperCaptionText(record, *model, Strings()), L"A4 -> S9036");
    // With fitting off the output paper drops out of the caption, though its fields are still
    // filled.
    record.priv.fitpage = 0;
    record.dm.dmPaperSize = 91;
    EXPECT_EQ(PaperCaptionText(record, *model, Strings()), L"S338");
}

TEST_F(PreviewFeed, SummaryGroupsAndNames) {
    record.dm.dmDefaultSource = 1;
    record.dm.dmColor = DMCOLOR_MONOCHROME;
    const std::wstring paper = SettingsSummaryText(record, *model, Strings(), kSummaryPaper);
    // rfind from position 0 tests the beginning alone. The pattern stops inside the media name, so
    // the exact media text is left open.
    EXPECT_EQ(paper.rfind(L"[S9100 A4][S9101 S200][S9102 S1", 0), 0u) << testing::PrintToString(paper);
    EXPECT_EQ(SettingsSummaryText(record, *model, Strings(), kSummaryColour), L"[S9103 S5901]");
    // 7 asks for all three groups, which two line breaks separate; 0 asks for none and gives an
    // empty text.
    const std::wstring all = SettingsSummaryText(record, *model, Strings(), 7);
    EXPECT_EQ(std::count(all.begin(), all.end(), L'\n'), 2) << testing::PrintToString(all);
    EXPECT_EQ(SettingsSummaryText(record, *model, Strings(), 0), L"");

    // The sources are named as the model's source list names them (source 4 is this model's
    // manual feed row); an id without a row is the automatic selection.
    struct Source {
        short id;
        const wchar_t* name;
    } sources[] = {{4, L"S205"},    {258, L"S202"},  {7, L"S211"},    {259, L"S201"},  {260, L"S204"},
                   {261, L"S209"},  {262, L"S210"},  {512, L"S9800"}, {523, L"S9811"}, {300, L"S211"},
                   {526, L"S211"}};
    for (const Source& s : sources) {
        record.dm.dmDefaultSource = s.id;
        const std::wstring text = SettingsSummaryText(record, *model, Strings(), kSummaryPaper);
        // Looks for the source part alone, as the paper and media parts around it are not under
        // test here.
        EXPECT_NE(text.find(std::wstring(L"[S9101 ") + s.name + L"]"), std::wstring::npos)
            << s.id << ": " << testing::PrintToString(text);
    }

    struct Colour {
        int16_t autoMode;
        const wchar_t* text;
    } colours[] = {{0, L"[S9103 S5900]"}, {1, L"[S9103 S5902]"}, {2, L"[S9103 S5903]"}, {3, L"[S9103 S5904]"}};
    // The automatic modes are named only for a colour record; the monochrome one above gave S5901.
    record.dm.dmColor = DMCOLOR_COLOR;
    for (const Colour& c : colours) {
        record.priv.wAutoColorMode = c.autoMode;
        EXPECT_EQ(SettingsSummaryText(record, *model, Strings(), kSummaryColour), c.text);
    }
}

}  // namespace
}  // namespace qelt
