/*
 * Checks the rules behind the watermark editor as plain functions, without opening a window.
 * Stored values are first made showable, keystrokes are judged while a field is being typed in, a
 * field is settled when it is left, and the result is clamped, compared with the old entry and
 * written to the settings record. Tables of cases carry an input and its expected outcome side by
 * side. The last test covers the text form of custom colours.
 */
#include "sheets/dialogs/watermark_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "model/custom_colours.h"

namespace qelt {
namespace {

// A value outside its range is replaced by its default, not by the nearest bound: size 700 shows
// as 72, angle 200 as 45, offset 1001 as 0, base 7 as 3 and trim 4 as 0. Each field is judged by
// itself, so a wild size leaves the angle 10 alone.
TEST(WatermarkValues, TheEditorShowsWildEntriesAsValidOnes) {
    struct Case {
        const char* what;
        uint16_t size;
        int16_t angle;
        int32_t xOffset, yOffset;
        int16_t base, trim;
        uint16_t shownSize;
        int16_t shownAngle;
        int32_t shownX, shownY;
        int16_t shownBase, shownTrim;
    } cases[] = {
        {"in range", 600, -180, -1000, 1000, 6, 3, 600, -180, -1000, 1000, 6, 3},
        {"size 0", 0, 0, 0, 0, 0, 0, 72, 0, 0, 0, 0, 0},
        {"size 700", 700, 10, 0, 0, 3, 0, 72, 10, 0, 0, 3, 0},
        {"angle 200", 40, 200, 0, 0, 3, 0, 40, 45, 0, 0, 3, 0},
        {"angle -181", 40, -181, 0, 0, 3, 0, 40, 45, 0, 0, 3, 0},
        {"offsets beyond 1000", 40, 0, 1001, -5000, 3, 0, 40, 0, 0, 0, 3, 0},
        {"base 7, trim 4", 40, 0, 0, 0, 7, 4, 40, 0, 0, 0, 3, 0},
        {"base -1, trim -1", 40, 0, 0, 0, -1, -1, 40, 0, 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatermarkEntry e = {};
        e.size = c.size, e.angle = c.angle, e.xOffset = c.xOffset, e.yOffset = c.yOffset;
        e.basePosition = c.base, e.trim = c.trim;
        // The top byte is cut off and the lower three are kept, so 0xFF123456 shows as 0x123456.
        e.color = 0xFF123456;
        const WatermarkEntry shown = ShownWatermark(e);
        EXPECT_EQ(shown.size, c.shownSize);
        EXPECT_EQ(shown.angle, c.shownAngle);
        EXPECT_EQ(shown.xOffset, c.shownX);
        EXPECT_EQ(shown.yOffset, c.shownY);
        EXPECT_EQ(shown.basePosition, c.shownBase);
        EXPECT_EQ(shown.trim, c.shownTrim);
        EXPECT_EQ(shown.color, 0x123456u);
    }
}

// Here values move to the nearest bound, unlike in ShownWatermark: size 0 becomes 1, not 72. The
// colour is limited as well and not masked, since masking 0x01000000 would give 0.
TEST(WatermarkValues, OkReadsBackEveryValueWithinItsRange) {
    WatermarkEntry e = {};
    e.size = 0;
    e.angle = 300;
    e.color = 0x01000000;
    e.xOffset = -2000;
    e.yOffset = 2000;
    // Fills all 64 places and leaves no terminator. The result has to end after 63 characters,
    // which drops the y.
    std::wmemset(e.text, L'x', 63);
    e.text[63] = L'y';
    const WatermarkEntry c = ClampedWatermark(e);
    EXPECT_EQ(c.size, 1);
    EXPECT_EQ(c.angle, 180);
    EXPECT_EQ(c.color, 0xFFFFFFu);
    EXPECT_EQ(c.xOffset, -1000);
    EXPECT_EQ(c.yOffset, 1000);
    EXPECT_EQ(wcslen(c.text), 63u);
}

// A comma separates the tokens of a stored watermark, so a text with one could not be read back.
// 63 characters is the most that fits beside the terminator; characters beyond ASCII, such as the
// dash, are accepted.
TEST(WatermarkValues, TextTakesPrintableCharactersWithoutCommasUpTo63) {
    struct Case {
        std::wstring text;
        bool accepted;
    } cases[] = {
        {L"", true},
        {L"CONFIDENTIAL", true},
        {L"Entwurf – vertraulich", true},
        {L"A,B", false},
        {L"tab\there", false},
        {std::wstring(63, L'W'), true},
        {std::wstring(64, L'W'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.text.size());
        EXPECT_EQ(AcceptsWatermarkText(c.text), c.accepted);
    }
}

// Judges what the field would hold after a keystroke. Pending is unfinished input that may stay,
// Clear empties the field, Refuse rejects the keystroke, and Value is a number, moved to the
// nearest bound if needed. A lone minus is Pending for an angle, where -90 may follow, but Clear
// for a size, which cannot be negative.
TEST(WatermarkValues, NumericFieldsWhileTyping) {
    using K = TypedNumber;
    struct Case {
        const wchar_t* text;
        bool size;  // the size field, else the angle field
        K::Kind kind;
        int value;
        bool corrected, beep;
    } cases[] = {
        {L"", true, K::Pending, 0, false, false},
        {L"72", true, K::Value, 72, false, false},
        {L"0", true, K::Clear, 0, false, false},
        {L"-5", true, K::Clear, 0, false, true},
        {L"-", true, K::Clear, 0, false, true},
        {L"700", true, K::Value, 600, true, false},
        {L"12a", true, K::Refuse, 0, false, true},
        {L"+3", true, K::Refuse, 0, false, true},
        {L"99999999999", true, K::Refuse, 0, false, true},
        {L"", false, K::Pending, 0, false, false},
        {L"-", false, K::Pending, 0, false, false},
        {L"-90", false, K::Value, -90, false, false},
        {L"200", false, K::Value, 180, true, false},
        {L"-999", false, K::Value, -180, true, false},
        {L"4-5", false, K::Refuse, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.size ? "size \"" : "angle \"") << std::wstring(c.text).size() << " chars");
        const TypedNumber t = c.size ? TypedSize(c.text) : TypedSigned(c.text, kWatermarkAngles);
        EXPECT_EQ(t.kind, c.kind);
        // Value and corrected are compared for this kind only; in the other rows they are just
        // filler.
        if (c.kind == K::Value) {
            EXPECT_EQ(t.value, c.value);
            EXPECT_EQ(t.corrected, c.corrected);
        }
        EXPECT_EQ(t.beep, c.beep);
    }
}

// The second argument is the value for a field left empty. A lone minus counts as empty, and a
// number beyond the range goes to the nearest bound, so 1200 becomes 1000.
TEST(WatermarkValues, LeftFieldsTakeTheirEmptyValueOrTheirNumberInRange) {
    EXPECT_EQ(LeftFieldValue(L"", kDefaultWatermarkSize, kWatermarkSizes), 72);
    EXPECT_EQ(LeftFieldValue(L"", kDefaultWatermarkAngle, kWatermarkAngles), 45);
    EXPECT_EQ(LeftFieldValue(L"-", 0, kWatermarkOffsets), 0);
    EXPECT_EQ(LeftFieldValue(L"1200", 0, kWatermarkOffsets), 1000);
    EXPECT_EQ(LeftFieldValue(L"-90", 45, kWatermarkAngles), -90);
}

// Only a step past an end wraps: 600 + 1 gives 1 and -180 - 1 gives 180, while 179 + 1 stops on
// the bound 180.
TEST(WatermarkValues, SpinnersWrapAtTheirEnds) {
    EXPECT_EQ(StepWrapped(600, 1, kWatermarkSizes), 1);
    EXPECT_EQ(StepWrapped(1, -1, kWatermarkSizes), 600);
    EXPECT_EQ(StepWrapped(-180, -1, kWatermarkAngles), 180);
    EXPECT_EQ(StepWrapped(179, 1, kWatermarkAngles), 180);
    EXPECT_EQ(StepWrapped(1000, 1, kWatermarkOffsets), -1000);
}

TEST(WatermarkValues, ThePreviewTakesNegativeAnglesPlus360) {
    EXPECT_EQ(PreviewAngle(-90), 270);
    EXPECT_EQ(PreviewAngle(-180), 180);
    EXPECT_EQ(PreviewAngle(45), 45);
}

TEST(WatermarkValues, AnEditDiffersByAnyFieldButFaceAndTextCase) {
    WatermarkEntry a = {};
    wcscpy(a.faceName, L"Arial");
    wcscpy(a.text, L"Draft");
    a.size = 72;
    WatermarkEntry b = a;
    wcscpy(b.faceName, L"ARIAL");
    wcscpy(b.text, L"DRAFT");
    EXPECT_FALSE(WatermarkDiffers(a, b));
    // Changes one field in a fresh copy each time, so each expectation depends on that field
    // alone.
    const auto changed = [&](auto change) {
        WatermarkEntry c = a;
        change(c);
        return WatermarkDiffers(a, c);
    };
    EXPECT_TRUE(changed([](WatermarkEntry& c) { c.size = 73; }));
    EXPECT_TRUE(changed([](WatermarkEntry& c) { c.angle = 1; }));
    EXPECT_TRUE(changed([](WatermarkEntry& c) { c.color = 1; }));
    EXPECT_TRUE(changed([](WatermarkEntry& c) { c.yOffset = 1; }));
    EXPECT_TRUE(changed([](WatermarkEntry& c) { c.charSet = 2; }));
    EXPECT_TRUE(changed([](WatermarkEntry& c) { c.trim = 1; }));
    EXPECT_TRUE(changed([](WatermarkEntry& c) { wcscpy(c.text, L"Drafts"); }));
    // The key and the links are not the watermark.
    EXPECT_FALSE(changed([](WatermarkEntry& c) { wcscpy(c.key, L"W0000001"); }));
}

TEST(WatermarkValues, ASelectionWritesTheRecordFieldsAndBitZero) {
    PrivateSettings p = {};
    // Filled with non-zero bytes so that the check of the last character can tell a cleared field
    // from one where only the short text was copied.
    std::memset(p.szWatermarkText, 0x55, sizeof p.szWatermarkText);
    p.wWatermarkFlags = 2;
    WatermarkEntry e = {};
    wcscpy(e.key, L"W0000243");
    wcscpy(e.text, L"TOP");
    wcscpy(e.faceName, L"Arial");
    e.size = 100, e.angle = -45, e.color = 0x0000FF, e.xOffset = -3, e.yOffset = 7;
    e.weight = 700, e.italic = 1, e.charSet = 0, e.basePosition = 5, e.trim = 2;
    // The second argument is the selected line. Any entry line sets bit 0 and leaves bit 1, so the
    // flags go from 2 to 3; line zero further down takes them back to 2.
    ApplyWatermarkSelection(e, 2, &p);
    EXPECT_EQ(p.wWatermarkFlags, 3);
    EXPECT_STREQ(p.szWatermarkKey, L"W0000243");
    EXPECT_STREQ(p.szWatermarkText, L"TOP");
    EXPECT_EQ(p.szWatermarkText[63], 0) << "the text field is zero-filled before the copy";
    EXPECT_STREQ(p.szWatermarkFace, L"Arial");
    EXPECT_EQ(p.wWatermarkSize, 100);
    EXPECT_EQ(p.wWatermarkAngle, -45);
    EXPECT_EQ(p.dwWatermarkColor, 0x0000FFu);
    EXPECT_EQ(p.wWatermarkXOffset, -3);
    EXPECT_EQ(p.wWatermarkYOffset, 7);
    EXPECT_EQ(p.dwWatermarkWeight, 700);
    EXPECT_EQ(p.wWatermarkItalic, 1);
    EXPECT_EQ(p.wWatermarkBasePos, 5);
    EXPECT_EQ(p.wWatermarkTrim, 2);

    ApplyWatermarkSelection({}, 0, &p);
    EXPECT_EQ(p.wWatermarkFlags, 2) << "line 0 clears bit 0 and keeps first-page-only";
    EXPECT_STREQ(p.szWatermarkKey, L"");
}

// The input is in tenths of a point: 720 gives 72, 5 ends at the lower bound 1, and 7000 is 700
// points, limited to 600. A point is 1/72 inch, so 72 points at 96 dots per inch are 96 pixels,
// negative for a character height.
TEST(WatermarkValues, FontDialogSizes) {
    EXPECT_EQ(FontDialogSize(720), 72);
    EXPECT_EQ(FontDialogSize(5), 1);
    EXPECT_EQ(FontDialogSize(7000), 600);
    EXPECT_EQ(WatermarkFontHeight(72, 96), -96);
}

// A stored colour is exactly three numbers from 0 to 255. Anything else, be it a missing, empty or
// extra part, a sign, letters or 256, reads as white as a whole; no part of it is kept.
TEST(CustomColours, StoredFormAndBadValues) {
    EXPECT_EQ(FormatCustomColour(RGB(1, 128, 255)), L"1,128,255");
    struct Case {
        const wchar_t* value;
        COLORREF colour;
    } cases[] = {
        {L"1,128,255", RGB(1, 128, 255)}, {L"0,0,0", RGB(0, 0, 0)},       {L"", RGB(255, 255, 255)},
        {L"1,2", RGB(255, 255, 255)},     {L"1,2,3,4", RGB(255, 255, 255)}, {L"256,0,0", RGB(255, 255, 255)},
        {L"-1,0,0", RGB(255, 255, 255)},  {L"a,b,c", RGB(255, 255, 255)},   {L"1,,3", RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value of " << std::wstring(c.value).size() << " chars");
        EXPECT_EQ(ParseCustomColour(c.value), c.colour);
    }
}

}  // namespace
}  // namespace qelt
