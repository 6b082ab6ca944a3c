// The layout preview control in a test window of its own, painted through WM_PRINTCLIENT into a
// 32-bit DIB. Page bitmaps come from this program's resources: solid colours per id (family 350
// whole, of family 340 only id 340), so that a pixel tells which bitmap a cell shows.
#include "controls/layout_preview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/harness/dib_capture.h"

namespace qelt {
namespace {

constexpr wchar_t kClassName[] = L"QELT_TEST_LAYOUTPREVIEW";

// The colour of fixture bitmap id (tests/controls/fixtures/gen_solid_bitmaps.py).
COLORREF SolidColour(int id) {
    return RGB((id % 10) * 25, ((id / 10) % 4) * 60 + 20, 40 + (id - 340) * 5);
}

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

void RegisterTestClass() {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = LayoutPreviewProc;
    wc.cbWndExtra = 8;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    registered = RegisterClassW(&wc) != 0;
    ASSERT_TRUE(registered);
}

// A parent window with one preview control (id 30) of the given client size.
class PreviewWindow {
public:
    PreviewWindow(int width, int height) {
        RegisterTestClass();
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width + 40, height + 40, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        control_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 10, 10, width, height, parent_,
                                   reinterpret_cast<HMENU>(30), GetModuleHandleW(nullptr), nullptr);
    }
    ~PreviewWindow() { DestroyWindow(parent_); }
    HWND hwnd() const { return control_; }
    void Send(UINT msg, WPARAM w, LPARAM l) const { SendMessageW(control_, msg, w, l); }
    test::DibCapture Capture() const { return test::CaptureClient(control_); }

private:
    HWND parent_ = nullptr;
    HWND control_ = nullptr;
};

LPARAM Pair(int low, int high) {
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16 | static_cast<uint16_t>(low));
}

// An A4 sheet as the tabs describe it: reference extent equal to the paper, border on, this
// program's bitmaps, grey family.
void FeedA4(const PreviewWindow& w, int orientation, int nupCode, int order) {
    const bool landscape = orientation == 2;
    const LPARAM size = landscape ? Pair(2970, 2100) : Pair(2100, 2970);
    w.Send(LPM_SETMODE, 0, 0);
    w.Send(LPM_SETREFEXTENT, 0, size);
    w.Send(LPM_SETORIENTATION, 0, orientation);
    w.Send(LPM_SETPAPERSIZE, 0, size);
    w.Send(LPM_SETBORDER, 0, 1);
    w.Send(LPM_SETNUP, 0, Pair(nupCode, order));
    w.Send(LPM_SETOUTPUTPAPER, 0, size);
    w.Send(LPM_SETRESMODULE, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)), 0);
    w.Send(LPM_SETIMAGESET, 0, 0);
    w.Send(LPM_UPDATE, 1, 0);
}

// Runs of fixture colours along a row (y) or a column (x): the page colours met in order.
std::vector<COLORREF> PagesAlong(const test::DibCapture& dib, bool horizontal, int at) {
    std::vector<COLORREF> runs;
    const int n = horizontal ? dib.Width() : dib.Height();
    COLORREF previous = CLR_INVALID;
    for (int i = 0; i < n; ++i) {
        const COLORREF c = horizontal ? dib.Pixel(i, at) : dib.Pixel(at, i);
        const bool page = c == SolidColour(350) || c == SolidColour(370) || c == SolidColour(351) ||
                          c == SolidColour(371) || c == SolidColour(340);
        if (page && c != previous)
            runs.push_back(c);
        previous = page ? c : CLR_INVALID;
    }
    return runs;
}

// Only the sunken frame: shadow along the top and left, highlight along the right and bottom,
// the background everywhere inside.
void ExpectFrameOnly(const test::DibCapture& dib) {
    const int w = dib.Width(), h = dib.Height();
    EXPECT_EQ(dib.Pixel(0, h / 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dib.Pixel(w / 2, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dib.Pixel(w - 1, h / 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dib.Pixel(w / 2, h - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    int others = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            others += dib.Pixel(x, y) != GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(others, 0) << "pixels drawn inside the frame";
}

TEST(LayoutPreview, OneUpAt120PixelsFillsTheSheetWithThePagePicture) {
    PreviewWindow w(120, 120);
    FeedA4(w, 1, 1, 0);
    const test::DibCapture dib = w.Capture();
    // Scale 2970 * 100 / 96 = 3093: sheet 67 x 96 at (26, 12); the page keeps the A4 proportions
    // in the 61 x 90 cell: 61 x 86 at (29, 17), its picture inset by one pixel.
    EXPECT_EQ(dib.Pixel(26, 60), kBlack) << "left edge of the sheet";
    EXPECT_EQ(dib.Pixel(92, 60), kBlack) << "right edge of the sheet";
    EXPECT_EQ(dib.Pixel(93, 60), GetSysColor(COLOR_BTNSHADOW)) << "sheet shadow";
    EXPECT_EQ(dib.Pixel(60, 12), kBlack);
    EXPECT_EQ(dib.Pixel(60, 107), kBlack);
    EXPECT_EQ(dib.Pixel(25, 60), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(dib.Pixel(30, 18), SolidColour(350));
    EXPECT_EQ(dib.Pixel(88, 101), SolidColour(350));
    EXPECT_EQ(dib.Pixel(29, 60), kWhite) << "no page frame for one page";
    EXPECT_EQ(dib.Pixel(89, 60), kWhite);
    EXPECT_EQ(dib.Pixel(60, 17), kWhite);
    EXPECT_EQ(dib.Pixel(60, 102), kWhite);
}

// Which cell shows page 1's picture, for each order, on a 2 x 2 grid and on 2-up.
TEST(LayoutPreview, PageOneLandsWhereTheOrderStarts) {
    struct Case {
        int orientation;
        int code;
        int order;
        bool pageOneFirst;  // page 1 in the first cell (left or top), else in the last
    } cases[] = {
        {1, 4, 1, true}, {1, 4, 2, true}, {1, 4, 3, false}, {1, 4, 4, false},
        {1, 2, 0, true}, {1, 2, 2, true}, {1, 2, 3, false}, {1, 2, 4, false},
        {2, 2, 1, true}, {2, 2, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " code " << c.code << " order " << c.order);
        PreviewWindow w(200, 200);
        FeedA4(w, c.orientation, c.code, c.order);
        const test::DibCapture dib = w.Capture();
        const bool landscape = c.orientation == 2;
        // 2-up portrait lies as two cells side by side; 2-up landscape one above the other; the
        // 2 x 2 grid is read along its top row.
        const bool horizontal = !(c.code == 2 && landscape);
        // Scan lines clear of the page numbers and of the order arrow through the cell centres.
        const std::vector<COLORREF> runs = PagesAlong(dib, horizontal, c.code == 4 ? 40 : horizontal ? 120 : 130);
        const int first = landscape ? 351 : 350, other = first + 20;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0], SolidColour(c.pageOneFirst ? first : other));
        EXPECT_EQ(runs[1], SolidColour(c.pageOneFirst ? other : first));
    }
}

TEST(LayoutPreview, PageNumbersFollowTheOrderCodes) {
    struct Case {
        int order;
        int columns;
        int rows;
        std::vector<int> pages;  // row by row
    } cases[] = {
        {0, 3, 2, {1, 2, 3, 4, 5, 6}},
        {1, 3, 2, {1, 2, 3, 4, 5, 6}},
        {2, 3, 2, {1, 3, 5, 2, 4, 6}},
        {3, 3, 2, {3, 2, 1, 6, 5, 4}},
        {4, 3, 2, {5, 3, 1, 6, 4, 2}},
        {2, 2, 3, {1, 4, 2, 5, 3, 6}},
        {1, 1, 1, {1}},
        {3, 2, 1, {2, 1}},
        {1, 1, 2, {1, 2}},
        {4, 1, 2, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " grid " << c.columns << "x" << c.rows);
        std::vector<int> got;
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.columns; ++col)
                got.push_back(LayoutPageNumber(c.order, r, col, c.columns, c.rows));
        EXPECT_EQ(got, c.pages);
    }
}

TEST(LayoutPreview, FreeGridsGiveColumnsByHighByteAndRowsByLowByte) {
    struct Case {
        uint16_t code;
        size_t columns;
        size_t rows;
    } cases[] = {{0x402, 4, 2}, {0x204, 2, 4}, {0x102, 1, 2}, {0x505, 5, 5}, {0x303, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        PreviewWindow w(300, 300);
        FeedA4(w, 1, c.code, 0);
        const test::DibCapture dib = w.Capture();
        // Through the first cell's middle across and down.
        int firstX = -1, firstY = -1;
        for (int y = 0; y < 300 && firstY < 0; ++y)
            for (int x = 0; x < 300; ++x)
                if (dib.Pixel(x, y) == SolidColour(350)) {
                    firstX = x, firstY = y;
                    break;
                }
        ASSERT_GE(firstX, 0);
        EXPECT_EQ(PagesAlong(dib, true, firstY + 2).size(), c.columns);
        EXPECT_EQ(PagesAlong(dib, false, firstX + 2).size(), c.rows);
    }
}

// Duplex cuts one corner of the sheet: bottom-right by default, top-right with the binding at
// the bottom, bottom-left with the binding at the right or the staple at the bottom-right.
TEST(LayoutPreview, DuplexDogEarSitsAtTheCornerTheBindingLeavesFree) {
    struct Case {
        int binding;
        int staple;
        int cutCorner;  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
    } cases[] = {{0, 0, 2}, {4, 0, 1}, {3, 0, 3}, {0, 3, 3}, {1, 0, 2}, {2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "binding " << c.binding << " staple " << c.staple);
        PreviewWindow w(120, 120);
        FeedA4(w, 1, 1, 0);
        w.Send(LPM_SETDUPLEX, 1, 0);
        w.Send(LPM_SETBINDING, c.binding, 50);
        w.Send(LPM_SETFINISHING, 0, c.staple);
        const test::DibCapture dib = w.Capture();
        // The sheet of the 1-up case: corners (26, 12), (92, 12), (92, 107), (26, 107).
        const POINT corners[4] = {{26, 12}, {92, 12}, {92, 107}, {26, 107}};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dib.Pixel(corners[i].x, corners[i].y), i == c.cutCorner ? GetSysColor(COLOR_BTNFACE) : kBlack)
                << "corner " << i;
    }
}

// Holes of the punch code: the nibble gives the count (two, three, four) and the edge; each hole
// is a light-grey circle 2 pixels inside the edge, at the scaled offsets from the edge's middle.
TEST(LayoutPreview, PunchHolesSitOnTheEdgeTheCodeNames) {
    const COLORREF grey = RGB(0xC0, 0xC0, 0xC0);
    struct Case {
        uint16_t punch;
        std::vector<POINT> holes;
        POINT between;  // a point on the same line that is no hole
    } cases[] = {
        // The 1-up sheet of 67 x 96 pixels at (26, 12), 3093 units per 100 pixels: 40 mm = 12 px.
        {0x1, {{31, 48}, {31, 72}}, {31, 60}},
        {0x100, {{31, 22}, {31, 48}, {31, 72}, {31, 98}}, {31, 60}},
        {0x2, {{47, 17}, {71, 17}}, {59, 17}},
        {0x20, {{59, 17}}, {47, 17}},  // three holes 34 px apart: the outer two fall off the sheet
        {0x3, {{87, 48}, {87, 72}}, {87, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "punch 0x" << std::hex << c.punch);
        PreviewWindow w(120, 120);
        FeedA4(w, 1, 1, 0);
        w.Send(LPM_SETFINISHING, c.punch, 0);
        const test::DibCapture dib = w.Capture();
        for (const POINT& hole : c.holes)
            EXPECT_EQ(dib.Pixel(hole.x, hole.y), grey) << hole.x << "," << hole.y;
        EXPECT_NE(dib.Pixel(c.between.x, c.between.y), grey);
    }
}

TEST(LayoutPreview, ImageSetChoosesTheFamilyAndAMissingBitmapLeavesThePageBlank) {
    PreviewWindow w(120, 120);
    FeedA4(w, 1, 1, 0);
    w.Send(LPM_SETIMAGESET, 1, 0);
    w.Send(LPM_UPDATE, 1, 0);
    EXPECT_EQ(w.Capture().Pixel(60, 60), SolidColour(340));

    PreviewWindow landscape(120, 120);
    FeedA4(landscape, 2, 1, 0);
    landscape.Send(LPM_SETIMAGESET, 1, 0);  // 341 is not in the fixture
    const test::DibCapture dib = landscape.Capture();
    EXPECT_EQ(dib.Pixel(60, 60), kWhite);
}

// Back to front, the booklet's sheets are offset by their spacing; their right edges cross the
// middle row as black lines (the dense stack draws the inner ones in the shadow colour).
std::vector<int> BlackColumnsRightOfCentre(const test::DibCapture& dib) {
    std::vector<int> xs;
    const int y = dib.Height() / 2;
    for (int x = dib.Width() / 2 + 1; x < dib.Width() - 1; ++x)
        if (dib.Pixel(x, y) == kBlack)
            xs.push_back(x);
    return xs;
}

TEST(LayoutPreview, BookletStackSpacing) {
    struct Case {
        int stack;
        std::vector<int> gaps;  // between the black right edges, front to back
    } cases[] = {{1, {}}, {3, {6, 6}}, {-1, {7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stack " << c.stack);
        PreviewWindow w(300, 400);
        FeedA4(w, 1, 1, 0);
        w.Send(LPM_SETMODE, 1, 0);
        w.Send(LPM_SETSTACK, 0, c.stack);
        const test::DibCapture dib = w.Capture();
        const std::vector<int> xs = BlackColumnsRightOfCentre(dib);
        ASSERT_GE(xs.size(), 1u);
        std::vector<int> gaps;
        for (size_t i = 1; i < xs.size(); ++i)
            gaps.push_back(xs[i] - xs[i - 1]);
        EXPECT_EQ(gaps, c.gaps);
        if (c.stack == -1) {
            for (int x = xs[0] + 1; x < xs[0] + 7; ++x)
                EXPECT_EQ(dib.Pixel(x, dib.Height() / 2), GetSysColor(COLOR_BTNSHADOW)) << x;
        }
    }
}

// The opened portrait booklet shows page 1's picture on the side the reading starts from.
TEST(LayoutPreview, BookletPagePicturesFollowTheReadingDirection) {
    struct Case {
        int rightToLeft;
        int left;
        int right;
    } cases[] = {{0, 352, 373}, {1, 372, 353}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "right to left " << c.rightToLeft);
        PreviewWindow w(300, 400);
        FeedA4(w, 1, 1, 0);
        w.Send(LPM_SETMODE, 1, 0);
        w.Send(LPM_SETSTACK, 0, 1);
        w.Send(LPM_SETRIGHTTOLEFT, c.rightToLeft, 0);
        const test::DibCapture dib = w.Capture();
        EXPECT_EQ(dib.Pixel(80, 250), SolidColour(c.left));
        EXPECT_EQ(dib.Pixel(220, 250), SolidColour(c.right));
    }
}

TEST(LayoutPreview, LandscapeTwoByTwoPosterHasOneCutLineEachWay) {
    PreviewWindow w(300, 300);
    FeedA4(w, 2, 1, 0);
    w.Send(LPM_SETMODE, 2, 0);
    w.Send(LPM_SETPOSTER, 4, Pair(2, 2));
    const test::DibCapture dib = w.Capture();
    // A cut line crosses as a black bar 4 pixels wide with a light line in its third pixel.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto bars = [&](bool horizontal, int at) {
        std::vector<int> found;
        const int n = horizontal ? dib.Width() : dib.Height();
        auto pixel = [&](int i) { return horizontal ? dib.Pixel(i, at) : dib.Pixel(at, i); };
        for (int i = 2; i < n - 1; ++i)
            if (pixel(i - 2) == kBlack && pixel(i - 1) == kBlack && pixel(i) == face && pixel(i + 1) == kBlack)
                found.push_back(i);
        return found;
    };
    const std::vector<int> vertical = bars(true, 180), horizontal = bars(false, 180);
    ASSERT_EQ(vertical.size(), 1u);
    ASSERT_EQ(horizontal.size(), 1u);
    EXPECT_NEAR(vertical[0], 150, 2) << "in the middle of the poster";
    // The light lines run the whole length of the bars (the tiling arrow crosses the middle).
    EXPECT_EQ(dib.Pixel(vertical[0], horizontal[0] - 40), face);
    EXPECT_EQ(dib.Pixel(vertical[0] - 60, horizontal[0]), face);
    EXPECT_EQ(dib.Pixel(vertical[0] + 20, horizontal[0] + 20), SolidColour(351)) << "page picture under the tiles";
}

// What cannot be drawn leaves only the frame: no feed at all, a client too small for the scale,
// a zero reference extent, out-of-range codes.
TEST(LayoutPreview, UnusableStatesDrawOnlyTheFrame) {
    {
        SCOPED_TRACE("no feed");
        PreviewWindow w(120, 120);
        ExpectFrameOnly(w.Capture());
    }
    for (int side : {24, 20, 10}) {
        SCOPED_TRACE(testing::Message() << "client " << side);
        PreviewWindow w(side, side + 50);
        FeedA4(w, 1, 4, 1);
        ExpectFrameOnly(w.Capture());
    }
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "zero reference, mode " << mode);
        PreviewWindow w(120, 120);
        FeedA4(w, 1, 4, 1);
        w.Send(LPM_SETMODE, mode, 0);
        w.Send(LPM_SETREFEXTENT, 0, 0);
        ExpectFrameOnly(w.Capture());
    }
    {
        SCOPED_TRACE("unknown mode");
        PreviewWindow w(120, 120);
        FeedA4(w, 1, 4, 1);
        w.Send(LPM_SETMODE, 7, 0);
        ExpectFrameOnly(w.Capture());
    }
}

TEST(LayoutPreview, OutOfRangeCodesAreClampedNotIndexed) {
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        int mode;
    } cases[] = {
        {LPM_SETNUP, 0, Pair(7, 9), 0},         // count not in the table, order past 4
        {LPM_SETNUP, 0, Pair(0xFF00, 1), 0},    // 255 columns, 0 rows
        {LPM_SETFINISHING, 0xFFFF, 77, 0},      // punch and staple codes past the tables
        {LPM_SETBINDING, 9, 0xFFFF, 0},         // edge past 4, huge gutter
        {LPM_SETSTACK, 0, 100000, 1},           // stack count
        {LPM_SETSTACK, 0, -7, 1},
        {LPM_SETPOSTER, static_cast<WPARAM>(-1), Pair(0, 0xFFFF), 2},
        {LPM_SETPOSTER, 9, Pair(70, 70), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.msg);
        PreviewWindow w(150, 150);
        FeedA4(w, 1, 4, 1);
        w.Send(LPM_SETMODE, c.mode, 0);
        w.Send(c.msg, c.w, c.l);
        const test::DibCapture dib = w.Capture();
        EXPECT_EQ(dib.Pixel(0, 75), GetSysColor(COLOR_BTNSHADOW)) << "painted, the frame kept";
        EXPECT_EQ(dib.Pixel(149, 75), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

TEST(LayoutPreview, MessagesStoreTheirHalves) {
    LayoutPreviewState s = {};
    EXPECT_TRUE(StoreLayoutPreviewValue(&s, LPM_SETREFEXTENT, 0, 0x0BB80834));
    EXPECT_EQ(s.refWidth, 0x834);
    EXPECT_EQ(s.refHeight, 0xBB8);
    EXPECT_TRUE(StoreLayoutPreviewValue(&s, LPM_SETNUP, 0, 0x00030402));
    EXPECT_EQ(s.nupCode, 0x402);
    EXPECT_EQ(s.nupOrder, 3);
    EXPECT_TRUE(StoreLayoutPreviewValue(&s, LPM_SETBINDING, 0x10004, 0x12340050));
    EXPECT_EQ(s.binding, 4) << "16-bit fields take the low half";
    EXPECT_EQ(s.gutter, 0x50);
    EXPECT_TRUE(StoreLayoutPreviewValue(&s, LPM_SETPOSTER, static_cast<WPARAM>(-1), 0x00030002));
    EXPECT_EQ(s.posterKind, -1);
    EXPECT_EQ(s.posterColumns, 2);
    EXPECT_EQ(s.posterRows, 3);
    EXPECT_TRUE(StoreLayoutPreviewValue(&s, LPM_SETSTACK, 0, -1));
    EXPECT_EQ(s.stackCount, -1);
    EXPECT_TRUE(StoreLayoutPreviewValue(&s, LPM_SETREGMARKS, 0x12345678, 0));
    EXPECT_EQ(s.regMarks, 0x12345678u);
    const LayoutPreviewState before = s;
    for (UINT msg : {4381u, 4387u, 4388u, 4389u, 4391u, 4401u})
        EXPECT_FALSE(StoreLayoutPreviewValue(&s, msg, 1, 1)) << msg;
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
}

TEST(LayoutPreview, TestMenuCommandsChangeTheState) {
    PreviewWindow w(150, 150);
    FeedA4(w, 1, 1, 0);
    // 4-UP with the LRLR order: page 1 top-left, three other pages.
    SendMessageW(w.hwnd(), WM_COMMAND, 62, 0);
    SendMessageW(w.hwnd(), WM_COMMAND, 11, 0);
    const test::DibCapture dib = w.Capture();
    EXPECT_EQ(PagesAlong(dib, true, 36).size(), 2u);
    LayoutPreviewState s = {};
    EXPECT_TRUE(ApplyLayoutMenuCommand(&s, 71));
    EXPECT_EQ(s.nupCode, 0x505);
    EXPECT_TRUE(ApplyLayoutMenuCommand(&s, 20));
    EXPECT_EQ(s.border, 1u);
    EXPECT_TRUE(ApplyLayoutMenuCommand(&s, 32));
    EXPECT_EQ(s.duplex, 2);
    EXPECT_TRUE(ApplyLayoutMenuCommand(&s, 44));
    EXPECT_EQ(s.binding, 4);
    EXPECT_FALSE(ApplyLayoutMenuCommand(&s, 45));
    EXPECT_FALSE(ApplyLayoutMenuCommand(&s, 72));
}

}  // namespace
}  // namespace qelt
