// The owner-drawn entries of the layout options dialog, drawn into a memory DIB.
#include "controls/layout_order_draw.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/harness/dib_capture.h"

namespace qelt {
namespace {

constexpr RECT kItem = {0, 0, 96, 18};

// Each call draws into a fresh bitmap exactly the size of the item, so two results can be compared
// whole.
test::DibCapture Draw(int code, bool twoPages, bool landscape, const ItemLook& look) {
    test::DibCapture dib(kItem.right, kItem.bottom);
    DrawPageOrderItem(dib.Dc(), kItem, code, twoPages, landscape, look);
    return dib;
}

int CountColour(const test::DibCapture& dib, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            n += dib.Pixel(x, y) == colour;
    return n;
}

bool Same(const test::DibCapture& a, const test::DibCapture& b) {
    // Four bytes a pixel make 96 * 18 * 4 = 6912 bytes. Only a's size is used, so both captures
    // must have the same dimensions.
    return std::memcmp(a.Bits(), b.Bits(), static_cast<size_t>(a.Width()) * a.Height() * 4) == 0;
}

TEST(LayoutOrderDraw, EachCodeHasItsOwnDiagram) {
    const int codes[] = {1, 2, 4, 8};
    // Starting j after i compares each of the six pairs once.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << codes[i] << " vs " << codes[j]);
            EXPECT_FALSE(Same(Draw(codes[i], false, false, {}), Draw(codes[j], false, false, {})));
        }
    // Two pages: the arrow points right for code 1 and left for code 4; the landscape list's
    // arrow points down whatever the code.
    EXPECT_FALSE(Same(Draw(1, true, false, {}), Draw(4, true, false, {})));
    // With landscape set, codes 1 and 2 must match to the last pixel.
    EXPECT_TRUE(Same(Draw(1, true, true, {}), Draw(2, true, true, {})));
}

TEST(LayoutOrderDraw, ColoursFollowTheItemState) {
    const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    test::DibCapture plain = Draw(1, false, false, {});
    EXPECT_GT(CountColour(plain, window), 0);
    EXPECT_GT(CountColour(plain, text), 10) << "the arrow is drawn in the text colour";
    // The first flag of the look selects the item and the second, used further down, disables it.
    test::DibCapture selected = Draw(1, false, false, {true, false, false});
    // Half of the item's 1728 pixels is 864; the arrow and text take some of the rest, so an exact
    // count would be brittle.
    EXPECT_GT(CountColour(selected, highlight), kItem.right * kItem.bottom / 2) << "the highlight fills the item";
    EXPECT_GT(CountColour(selected, highlightText), 10);
    test::DibCapture disabled = Draw(1, false, false, {false, true, false});
    EXPECT_GT(CountColour(disabled, GetSysColor(COLOR_GRAYTEXT)), 10);
}

TEST(LayoutOrderDraw, BorderStylesAreLinesOrText) {
    test::DibCapture solid(kItem.right, kItem.bottom), dotted(kItem.right, kItem.bottom), none(kItem.right, kItem.bottom);
    DrawPageBorderItem(solid.Dc(), kItem, 1, L"Solid", {});
    DrawPageBorderItem(dotted.Dc(), kItem, 3, L"Dotted", {});
    DrawPageBorderItem(none.Dc(), kItem, 0, L"None", {});
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // Row 9 of 18, where a border line is expected to run.
    const int mid = (kItem.top + kItem.bottom) / 2;
    int solidRun = 0, dottedRun = 0;
    // Leaves out four pixels at either end, so x runs from 4 to 91. A solid line must fill all 88
    // of these, a dotted one at least 1 and at most 87.
    for (int x = 4; x < kItem.right - 4; ++x) {
        solidRun += solid.Pixel(x, mid) == text;
        dottedRun += dotted.Pixel(x, mid) == text;
    }
    EXPECT_EQ(solidRun, kItem.right - 8) << "a solid line across the item";
    EXPECT_GT(dottedRun, 0);
    EXPECT_LT(dottedRun, solidRun) << "a dotted line has gaps";
    // Only the presence of text colour is checked, since glyph shapes depend on the font.
    EXPECT_GT(CountColour(none, text), 0) << "style 0 shows its text";
}

}  // namespace
}  // namespace qelt
