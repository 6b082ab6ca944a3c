#include "controls/watermark_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

#include "controls/control_classes.h"
#include "controls/watermark_draw.h"
#include "host/harness/dib_capture.h"
#include "model/settings_record.h"
#include "tests/model/model_fixture.h"
#include "tests/support/recorded_job_calls.h"

namespace qelt {
namespace {

using test::DibCapture;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 200 x 150 point page in a 217 x 217 client: the short side less 16 pixels is the long page
// side, so one point is one pixel and the page lies at (8, 33).
constexpr int kClient = 217;
constexpr int kPageW = 200;
constexpr int kPageH = 150;
constexpr POINT kPageAt = {8, 33};

// Bounding box of the pixels in area that are not white (right < left when there is none).
RECT InkIn(const DibCapture& dib, RECT area) {
    RECT r = {area.right, area.bottom, area.left - 1, area.top - 1};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (dib.Pixel(x, y) != kWhite) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x);
                r.bottom = std::max<LONG>(r.bottom, y);
            }
    return r;
}

bool Blank(const RECT& ink) {
    return ink.right < ink.left;
}

struct Watermark {
    const wchar_t* text = L"MMMM";
    int size = 40;
    int angle = 0;  // -180..180
    int base = 3;
    int trim = 0;
    int xOffset = 0;
    int yOffset = 0;
};

class WatermarkPreview : public testing::Test {
protected:
    WatermarkPreviewState state = {};

    void Feed(const Watermark& w) {
        StoreWatermarkPreviewValue(&state, WPM_SETOFFSET, MAKELPARAM(w.xOffset, w.yOffset));
        StoreWatermarkPreviewValue(&state, WPM_SETSIZE, w.size);
        StoreWatermarkPreviewValue(&state, WPM_SETTEXT, reinterpret_cast<LPARAM>(w.text));
        StoreWatermarkPreviewValue(&state, WPM_SETCOLOR, kBlue);
        StoreWatermarkPreviewValue(&state, WPM_SETBASEPOS, w.base);
        StoreWatermarkPreviewValue(&state, WPM_SETTRIM, w.trim);
        StoreWatermarkPreviewValue(&state, WPM_SETANGLE, w.angle < 0 ? w.angle + 360 : w.angle);
        LOGFONTW lf = {};
        lf.lfWeight = FW_BOLD;
        wcscpy(lf.lfFaceName, L"Arial");
        StoreWatermarkPreviewValue(&state, WPM_SETFONT, reinterpret_cast<LPARAM>(&lf));
        StoreWatermarkPreviewValue(&state, WPM_SETPAGESIZE, MAKELPARAM(kPageW, kPageH));
    }
    DibCapture Preview(int width = kClient, int height = kClient) {
        DibCapture dib(width, height);
        dib.Fill(RGB(1, 2, 3));
        const RECT client = {0, 0, width, height};
        DrawWatermarkPreview(dib.Dc(), client, &state);
        return dib;
    }
    // The watermark's ink on the preview's page, in page coordinates.
    RECT PreviewInk(const Watermark& w) {
        Feed(w);
        DibCapture dib = Preview();
        RECT ink = InkIn(dib, {kPageAt.x, kPageAt.y, kPageAt.x + kPageW, kPageAt.y + kPageH});
        OffsetRect(&ink, -kPageAt.x, -kPageAt.y);
        return ink;
    }
};

// The printed page of the same watermark at 72 dpi: a point is a pixel there too.
RECT PageInk(const Watermark& w) {
    test::RecordedJobCalls calls;
    calls.pageSize = {kPageW, kPageH};
    PrivateSettings p = {};
    wcscpy(p.szWatermarkText, w.text);
    wcscpy(p.szWatermarkFace, L"Arial");
    p.wWatermarkSize = static_cast<int16_t>(w.size);
    p.wWatermarkAngle = static_cast<int16_t>(w.angle);
    p.dwWatermarkWeight = FW_BOLD;
    p.dwWatermarkColor = kBlue;
    p.wWatermarkBasePos = static_cast<int16_t>(w.base);
    p.wWatermarkTrim = static_cast<int16_t>(w.trim);
    p.wWatermarkXOffset = static_cast<int16_t>(w.xOffset);
    p.wWatermarkYOffset = static_cast<int16_t>(w.yOffset);
    DibCapture dib(kPageW, kPageH);
    dib.Fill(kWhite);
    DrawWatermarkOnPage(dib.Dc(), L"", 1, false, 72, 300, 0, 0, p);
    return InkIn(dib, {0, 0, kPageW, kPageH});
}

testing::Message Describe(const Watermark& w) {
    return testing::Message() << "angle " << w.angle << ", base " << w.base << ", trim " << w.trim << ", offset "
                              << w.xOffset << "," << w.yOffset;
}

// The preview and the printed page lay the text out by the same figure: at the same scale the
// ink lands on the same pixels (the page's escapement is a tenth of a degree off at multiples of
// 90, and its frames are spaced by the font, so text alone is compared).
TEST_F(WatermarkPreview, PlacesTheTextWhereThePrintedPageDoes) {
    const Watermark cases[] = {
        {.base = 0}, {.base = 1}, {.base = 2}, {.base = 3}, {.base = 4}, {.base = 5}, {.base = 6},
        {.angle = 90, .base = 0}, {.angle = 90, .base = 6}, {.angle = 180, .base = 0}, {.angle = 180, .base = 5},
        {.angle = -90, .base = 2}, {.angle = -90, .base = 4}, {.angle = 45, .base = 3}, {.angle = -135, .base = 1},
        {.base = 3, .xOffset = 30, .yOffset = -20},
    };
    for (const Watermark& w : cases) {
        SCOPED_TRACE(Describe(w));
        state = {};
        const RECT preview = PreviewInk(w);
        const RECT page = PageInk(w);
        ASSERT_FALSE(Blank(preview));
        ASSERT_FALSE(Blank(page));
        EXPECT_NEAR(preview.left, page.left, 2);
        EXPECT_NEAR(preview.top, page.top, 2);
        EXPECT_NEAR(preview.right, page.right, 2);
        EXPECT_NEAR(preview.bottom, page.bottom, 2);
    }
}

TEST_F(WatermarkPreview, BasePositionsReachTheCornersAndAnglesTurnTheText) {
    struct Case {
        Watermark w;
        int left, top, right, bottom;  // -1: not checked; else the ink edge within a few pixels
        bool wide;
    } cases[] = {
        {{.base = 0}, 0, 0, -1, -1, true},
        {{.base = 4}, 0, -1, -1, kPageH - 1, true},
        {{.base = 6}, -1, -1, kPageW - 1, kPageH - 1, true},
        {{.angle = 90, .base = 0}, 0, 0, -1, -1, false},
        {{.angle = 180, .base = 2}, -1, 0, kPageW - 1, -1, true},
        {{.angle = -90, .base = 6}, -1, -1, kPageW - 1, kPageH - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.w));
        state = {};
        const RECT ink = PreviewInk(c.w);
        ASSERT_FALSE(Blank(ink));
        // Side bearings and the descent keep the ink a little inside the text's cell.
        const int slack = c.w.size / 3;
        if (c.left >= 0)
            EXPECT_NEAR(ink.left, c.left, slack);
        if (c.top >= 0)
            EXPECT_NEAR(ink.top, c.top, slack);
        if (c.right >= 0)
            EXPECT_NEAR(ink.right, c.right, slack);
        if (c.bottom >= 0)
            EXPECT_NEAR(ink.bottom, c.bottom, slack);
        EXPECT_EQ(ink.right - ink.left > ink.bottom - ink.top, c.wide) << ink.right - ink.left << " x "
                                                                       << ink.bottom - ink.top;
    }
}

TEST_F(WatermarkPreview, FramesSurroundTheText) {
    const RECT text = PreviewInk({.trim = 0});
    state = {};
    const RECT circle = PreviewInk({.trim = 1});
    state = {};
    const RECT frame = PreviewInk({.trim = 2});
    state = {};
    const RECT doubleFrame = PreviewInk({.trim = 3});
    for (const RECT* r : {&circle, &frame, &doubleFrame}) {
        ASSERT_FALSE(Blank(*r));
        EXPECT_LT(r->left, text.left);
        EXPECT_LT(r->top, text.top);
        EXPECT_GT(r->right, text.right);
        EXPECT_GT(r->bottom, text.bottom);
    }
    // The circle is square, its side the text's diagonal plus 2 pixels on each side.
    EXPECT_NEAR(circle.right - circle.left, circle.bottom - circle.top, 1);
    // The double frame's outer rectangle lies a few pixels outside the single frame.
    EXPECT_NEAR(frame.left - doubleFrame.left, 3, 1);
    EXPECT_NEAR(doubleFrame.bottom - frame.bottom, 3, 1);
    // Its inner rectangle is the frame itself: the middle row crosses four lines on the left.
    state = {};
    Feed({.trim = 3});
    DibCapture dib = Preview();
    const int y = kPageAt.y + (doubleFrame.top + doubleFrame.bottom) / 2;
    int crossings = 0;
    bool inked = false;
    for (int x = kPageAt.x + doubleFrame.left; x < kPageAt.x + text.left; ++x) {
        const bool now = dib.Pixel(x, y) != kWhite;
        crossings += now && !inked;
        inked = now;
    }
    EXPECT_EQ(crossings, 2);
}

TEST_F(WatermarkPreview, PrintableMarginsClipTheTextAndFarOffsetsLeaveThePageEmpty) {
    // Pushed left beyond the 10-point margin: the text is cut at the margin, not at the page.
    Feed({.base = 0, .xOffset = -30});
    StoreWatermarkPreviewValue(&state, WPM_SETMARGINS, MAKELPARAM(10, 10));
    DibCapture dib = Preview();
    RECT ink = InkIn(dib, {kPageAt.x, kPageAt.y, kPageAt.x + kPageW, kPageAt.y + kPageH});
    ASSERT_FALSE(Blank(ink));
    EXPECT_GE(ink.left, kPageAt.x + 10);
    EXPECT_LE(ink.left, kPageAt.x + 13);

    // The model's least distance moves the text in but does not cut it.
    state = {};
    Feed({.base = 0});
    StoreWatermarkPreviewValue(&state, WPM_SETMINOFFSET, MAKELPARAM(20, 20));
    ink = InkIn(Preview(), {kPageAt.x, kPageAt.y, kPageAt.x + kPageW, kPageAt.y + kPageH});
    EXPECT_NEAR(ink.left, kPageAt.x + 20, 4);

    state = {};
    EXPECT_TRUE(Blank(PreviewInk({.base = 6, .xOffset = 1000})));
    EXPECT_TRUE(Blank(PageInk({.base = 6, .xOffset = 1000})));
}

TEST_F(WatermarkPreview, UnusableStatesDrawTheFrameAndAWhitePage) {
    struct Case {
        const char* what;
        int width, height;
        int pageW, pageH;
    } cases[] = {
        {"1 x 1 client", 1, 1, kPageW, kPageH},     {"17 x 17 client", 17, 17, kPageW, kPageH},
        {"thin client", 300, 12, kPageW, kPageH},   {"page unknown", kClient, kClient, 0, 0},
        {"page 0 high", kClient, kClient, 200, 0}, {"negative page", kClient, kClient, -5, 100},
        {"1-point page", kClient, kClient, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = {};
        Feed({});
        StoreWatermarkPreviewValue(&state, WPM_SETPAGESIZE, MAKELPARAM(c.pageW, c.pageH));
        DibCapture dib = Preview(c.width, c.height);
        if (c.width > 2 && c.height > 2)
            EXPECT_EQ(dib.Pixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
        if (c.width > 2 && c.height > 2 && (c.pageW <= 0 || c.pageH <= 0 || std::min(c.width, c.height) <= 17)) {
            EXPECT_TRUE(Blank(InkIn(dib, {1, 1, c.width - 1, c.height - 1})));
        }
    }
}

TEST_F(WatermarkPreview, BangClearsTheTextAndSizeZeroDrawsNone) {
    Feed({});
    StoreWatermarkPreviewValue(&state, WPM_SETTEXT, reinterpret_cast<LPARAM>(L"!"));
    EXPECT_EQ(state.text[0], L'\0');
    Feed({});
    StoreWatermarkPreviewValue(&state, WPM_SETSIZE, 0);
    DibCapture dib = Preview();
    EXPECT_TRUE(Blank(InkIn(dib, {kPageAt.x, kPageAt.y, kPageAt.x + kPageW, kPageAt.y + kPageH})));
    // The page outline is there all the same.
    EXPECT_EQ(dib.Pixel(kPageAt.x - 1, kPageAt.y + 10), RGB(0, 0, 0));
}

TEST_F(WatermarkPreview, AFaceTheMachineLacksFallsBackToOneItHas) {
    Feed({});
    const RECT arial = InkIn(Preview(), {kPageAt.x, kPageAt.y, kPageAt.x + kPageW, kPageAt.y + kPageH});
    LOGFONTW lf = state.font;
    wcscpy(lf.lfFaceName, L"No Such Face 4711");
    StoreWatermarkPreviewValue(&state, WPM_SETFONT, reinterpret_cast<LPARAM>(&lf));
    const RECT missing = InkIn(Preview(), {kPageAt.x, kPageAt.y, kPageAt.x + kPageW, kPageAt.y + kPageH});
    ASSERT_FALSE(Blank(missing));
    EXPECT_NEAR(missing.bottom - missing.top, arial.bottom - arial.top, 4);
    EXPECT_STREQ(state.font.lfFaceName, L"No Such Face 4711");
}

// The window keeps the values its messages carry and paints them for WM_PRINTCLIENT.
TEST_F(WatermarkPreview, TheWindowPaintsWhatItsMessagesCarry) {
    ASSERT_TRUE(RegisterControlClasses(nullptr));
    HWND hwnd = CreateWindowExW(0, L"VARNELPAGE_WATERMARK_CTL", L"", WS_POPUP, 0, 0, kClient, kClient, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    LOGFONTW lf = {};
    wcscpy(lf.lfFaceName, L"Arial");
    SendMessageW(hwnd, WPM_SETFONT, 0, reinterpret_cast<LPARAM>(&lf));
    SendMessageW(hwnd, WPM_SETSIZE, 0, 40);
    SendMessageW(hwnd, WPM_SETCOLOR, 0, kBlue);
    SendMessageW(hwnd, WPM_SETBASEPOS, 0, 4);
    SendMessageW(hwnd, WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"MMMM"));
    EXPECT_EQ(SendMessageW(hwnd, WPM_SETPAGESIZE, 1, MAKELPARAM(kPageW, kPageH)), 0);
    DibCapture dib = test::CaptureClient(hwnd);
    const RECT ink = InkIn(dib, {kPageAt.x, kPageAt.y, kPageAt.x + kPageW, kPageAt.y + kPageH});
    ASSERT_FALSE(Blank(ink));
    EXPECT_LT(ink.left, kPageAt.x + 10);
    EXPECT_GT(ink.bottom, kPageAt.y + kPageH - 15);
    bool blue = false;
    for (int y = ink.top; y <= ink.bottom && !blue; ++y)
        for (int x = ink.left; x <= ink.right && !blue; ++x)
            blue = dib.Pixel(x, y) == kBlue;
    EXPECT_TRUE(blue);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace qelt
