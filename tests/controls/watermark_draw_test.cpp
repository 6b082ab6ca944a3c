/*
 * Checks what DrawWatermarkOnPage leaves on a page by reading pixels back from a 600 x 400 memory
 * bitmap. Each test adjusts the fixture's settings, draws, and compares the bounding box of the
 * ink, the colours found or the recorded job calls with what is expected. Positions carry
 * tolerances of several pixels, because the ink of the letters does not fill their text box
 * exactly. A page that already holds ink is not drawn on again, since old ink would widen the next
 * bounding box.
 */
#include "controls/watermark_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/watermark_store.h"
#include "platform/unique.h"
#include "tests/model/model_fixture.h"
#include "tests/support/recorded_job_calls.h"

namespace qelt {
namespace {

constexpr int kPageW = 600;
constexpr int kPageH = 400;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A white 32-bit page in a memory DC; the job calls answer its size as the physical page.
class Page {
public:
    Page() {
        BITMAPINFO bi = {};
        // The negative height makes the bitmap top-down, so row y starts at bits_[y * kPageW];
        // 32-bit rows need no padding.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kPageW, -kPageH, 1, 32, BI_RGB};
        bitmap_.reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
        dc_.reset(CreateCompatibleDC(nullptr));
        old_ = SelectObject(dc_.get(), bitmap_.get());
        // A new DIB section is all zero, which is black, so every pixel is set to white before
        // Ink() can tell ink from paper.
        for (int i = 0; i < kPageW * kPageH; ++i)
            bits_[i] = 0x00FFFFFF;
    }
    // The DC gets its first bitmap back before the members release their handles, because GDI does
    // not delete a bitmap that is still selected.
    ~Page() { SelectObject(dc_.get(), old_); }
    HDC dc() const { return dc_.get(); }
    COLORREF Pixel(int x, int y) const {
        // A DIB pixel holds red in bits 16 to 23, a COLORREF in bits 0 to 7, so the channels are
        // repacked: 0x000000FF becomes RGB(0, 0, 255).
        uint32_t v = bits_[y * kPageW + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    bool Blank() const { return Ink().right < 0; }
    // Bounding box of every pixel that is not white (right < 0 when there is none).
    RECT Ink() const {
        // Starts inside out, so the first inked pixel sets all four sides. Right and bottom are
        // the last inked column and row, not one past them.
        RECT r = {kPageW, kPageH, -1, -1};
        for (int y = 0; y < kPageH; ++y)
            for (int x = 0; x < kPageW; ++x)
                if (Pixel(x, y) != kWhite) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x);
                    r.bottom = std::max<LONG>(r.bottom, y);
                }
        return r;
    }
    bool HasColour(COLORREF c) const {
        // Only an exact match counts, so blended pixels at the edge of a letter do not satisfy it.
        for (int i = 0; i < kPageW * kPageH; ++i)
            if (Pixel(i % kPageW, i / kPageW) == c)
                return true;
        return false;
    }
    // Inked pixels in a row between two columns.
    int RowInk(int y, int x0, int x1) const {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += Pixel(x, y) != kWhite;
        return n;
    }

private:
    UniqueGdi<HBITMAP> bitmap_;
    Unique<NullTraits<HDC, DeleteDC>> dc_;
    HGDIOBJ old_ = nullptr;
    // Points into the memory of bitmap_ and is valid only as long as that handle; it is not freed
    // on its own.
    uint32_t* bits_ = nullptr;
};

class WatermarkDraw : public testing::Test {
protected:
    test::DataSet data{false};
    test::RecordedJobCalls calls;
    PrivateSettings settings = {};
    Page page;

    void SetUp() override {
        // The job calls must report the same size as the bitmap, or the expected centre at 300,
        // 200 would not hold.
        calls.pageSize = {kPageW, kPageH};
        wcscpy(settings.szWatermarkText, L"MMMM");
        wcscpy(settings.szWatermarkFace, L"Arial");
        settings.wWatermarkSize = 40;
        settings.dwWatermarkWeight = 700;
        settings.dwWatermarkColor = RGB(0, 0, 255);
        settings.wWatermarkBasePos = 3;
    }
    // Draws at 72 dpi (a point is a pixel) with 300-dpi pens.
    void Draw(const wchar_t* key = L"", uint16_t flags = 1, bool firstPage = false, int minOffset = 0) {
        DrawWatermarkOnPage(page.dc(), key, flags, firstPage, 72, 300, minOffset, minOffset, settings);
    }
};

TEST_F(WatermarkDraw, CentredTextFollowsTheAngle) {
    struct Case {
        int angle;
        // Compared only at 0, 90 and 180 degrees; slanted text is judged by the direction it rises
        // in.
        bool wide;
        int risesToTheRight;  // 1 up, -1 down, 0 level
    } cases[] = {{0, true, 0}, {90, false, 0}, {45, false, 1}, {-45, false, -1}, {180, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        Page fresh;
        settings.wWatermarkAngle = static_cast<int16_t>(c.angle);
        DrawWatermarkOnPage(fresh.dc(), L"", 1, false, 72, 300, 0, 0, settings);
        RECT ink = fresh.Ink();
        ASSERT_GE(ink.right, 0) << "nothing drawn";
        int w = ink.right - ink.left, h = ink.bottom - ink.top;
        EXPECT_NEAR((ink.left + ink.right) / 2, kPageW / 2, 8);
        EXPECT_NEAR((ink.top + ink.bottom) / 2, kPageH / 2, 8);
        if (c.angle == 0 || c.angle == 180 || c.angle == 90) {
            EXPECT_EQ(w > h, c.wide) << w << " x " << h;
        }
        if (c.risesToTheRight != 0) {
            // The ink of the leftmost quarter lies lower (rising) or higher (falling) than that of the rightmost.
            auto meanY = [&](int x0, int x1) {
                long sum = 0, n = 0;
                for (int y = ink.top; y <= ink.bottom; ++y)
                    for (int x = x0; x <= x1; ++x)
                        if (fresh.Pixel(x, y) != kWhite)
                            sum += y, ++n;
                return n ? sum / n : -1;
            };
            long left = meanY(ink.left, ink.left + w / 4), right = meanY(ink.right - w / 4, ink.right);
            EXPECT_EQ(left > right ? 1 : -1, c.risesToTheRight) << left << " vs " << right;
            // Level text of 40 pixels could not be more than 60 high, so both limits together show
            // that the text is really slanted.
            EXPECT_GT(w, 60);
            EXPECT_GT(h, 60);
        }
        EXPECT_TRUE(fresh.HasColour(RGB(0, 0, 255)));
    }
}

TEST_F(WatermarkDraw, BasePositionKeepsTheMinimumDistanceFromTheEdges) {
    struct Case {
        int16_t base;
        bool left, top;
    } cases[] = {{0, true, true}, {2, false, true}, {4, true, false}, {6, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base position " << c.base);
        Page fresh;
        settings.wWatermarkBasePos = c.base;
        // 300 dots at 300 dpi: one inch, 72 pixels at 72 dpi.
        DrawWatermarkOnPage(fresh.dc(), L"", 1, false, 72, 300, 300, 300, settings);
        RECT ink = fresh.Ink();
        ASSERT_GE(ink.right, 0);
        if (c.left)
            EXPECT_NEAR(ink.left, 72, 6);
        else
            EXPECT_NEAR(ink.right, kPageW - 72, 6);
        // The vertical tolerance is wider because a line of text is higher than its capital
        // letters, which leaves blank space inside the box.
        if (c.top)
            EXPECT_NEAR(ink.top, 72, 12);
        else
            EXPECT_NEAR(ink.bottom, kPageH - 72, 12);
    }
}

TEST_F(WatermarkDraw, OffsetsMoveTheTextAndTooLargeOnesHideIt) {
    // At 72 dpi the offsets act as pixels, positive to the right and down, so the centre moves
    // from 300, 200 to 350, 170.
    settings.wWatermarkXOffset = 50;
    settings.wWatermarkYOffset = -30;
    Draw();
    RECT ink = page.Ink();
    ASSERT_GE(ink.right, 0);
    EXPECT_NEAR((ink.left + ink.right) / 2, kPageW / 2 + 50, 8);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, kPageH / 2 - 30, 8);

    // Bottom-right with a positive offset beyond the box width plus the margin.
    calls.escapes.clear();
    Page other;
    settings.wWatermarkBasePos = 6;
    settings.wWatermarkYOffset = 0;
    settings.wWatermarkXOffset = 400;
    DrawWatermarkOnPage(other.dc(), L"", 1, false, 72, 300, 300, 300, settings);
    EXPECT_TRUE(other.Blank());
    EXPECT_TRUE(calls.Of(kEscapeWatermarkBegin).empty());
}

TEST_F(WatermarkDraw, EscapesBracketTheDrawing) {
    Draw();
    // The whole list is compared: both page queries come before the begin escape, and an extra,
    // missing or repeated call fails.
    EXPECT_EQ(calls.Codes(), (std::vector<int>{GETPRINTINGOFFSET, GETPHYSPAGESIZE, kEscapeWatermarkBegin,
                                               kEscapeWatermarkEnd}));
}

TEST_F(WatermarkDraw, FirstPageOnlyDrawsOnTheFirstPageAlone) {
    Draw(L"", 3, false);
    EXPECT_TRUE(page.Blank());
    EXPECT_TRUE(calls.escapes.empty());
    Draw(L"", 3, true);
    EXPECT_FALSE(page.Blank());
}

TEST_F(WatermarkDraw, ListEntryWinsAndADeletedKeyPrintsFromTheSettings) {
    WatermarkEntry red = {};
    wcscpy(red.key, L"W0000243");
    wcscpy(red.text, L"TOP");
    wcscpy(red.faceName, L"Arial");
    red.size = 40;
    red.weight = 700;
    red.color = RGB(255, 0, 0);
    red.basePosition = 3;
    // The call takes no list as an argument; the entry reaches it through the user INI file.
    ASSERT_TRUE(WriteWatermarkList(data.userIni().c_str(), std::vector<WatermarkEntry>{red}));
    wcscpy(settings.szWatermarkKey, L"W0000243");

    Draw(L"W0000243");
    EXPECT_TRUE(page.HasColour(RGB(255, 0, 0)));
    EXPECT_FALSE(page.HasColour(RGB(0, 0, 255)));

    Page other;
    // The settings still name W0000243, so blue ink shows that the key argument decides which
    // entry is looked up.
    DrawWatermarkOnPage(other.dc(), L"W0000999", 1, false, 72, 300, 0, 0, settings);
    EXPECT_TRUE(other.HasColour(RGB(0, 0, 255)));
    EXPECT_FALSE(other.HasColour(RGB(255, 0, 0)));
}

TEST_F(WatermarkDraw, DoubleFrameUsesHalfThePenOfTheFrame) {
    // A frame's top edge crosses the centre column: its thickness there is the pen width.
    auto topEdge = [&](int16_t trim) {
        Page fresh;
        settings.wWatermarkTrim = trim;
        settings.wWatermarkSize = 40;  // pen 10 at 300 dpi; the double frame's lines 10 apart at 288 dpi
        wcscpy(settings.szWatermarkText, L"_");
        DrawWatermarkOnPage(fresh.dc(), L"", 1, false, 288, 300, 0, 0, settings);
        RECT ink = fresh.Ink();
        int n = 0;
        for (int y = ink.top; y <= ink.bottom && fresh.Pixel(kPageW / 2, y) != kWhite; ++y)
            ++n;
        return n;
    };
    int frame = topEdge(2);
    int doubleFrame = topEdge(3);
    // With a tolerance of 1 the accepted ranges, 9 to 11 and 4 to 6, cannot overlap.
    EXPECT_NEAR(frame, 10, 1);
    EXPECT_NEAR(doubleFrame, 5, 1);
}

}  // namespace
}  // namespace qelt
