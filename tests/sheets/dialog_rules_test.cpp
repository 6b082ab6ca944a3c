// The window-free rules of the paper size, advanced and layout options dialogs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sheets/dialogs/advanced_values.h"
#include "sheets/dialogs/layout_options_values.h"
#include "sheets/dialogs/length_values.h"
#include "sheets/dialogs/paper_size_values.h"

namespace qelt {
namespace {

TEST(ShownLength, ParsesOnlyLengthsOfTheUnit) {
    // The value is in the shown unit, tenths of a millimetre or hundredths of an inch: "210.5"
    // gives 2105 and "1.18" gives 118. Outer spaces are dropped and either side of the point may
    // be missing, but not both. One decimal too many, a sign, a comma, an inner space, a letter O
    // for a zero or a number too long to hold gives no value.
    struct Case {
        const wchar_t* text;
        bool inches;
        std::optional<int> value;
    } cases[] = {
        {L"210", false, 2100},     {L"210.5", false, 2105},  {L" 8.5 ", true, 850},   {L"1.18", true, 118},
        {L".5", false, 5},         {L"7.", true, 700},       {L"0", false, 0},        {L"210.55", false, std::nullopt},
        {L"1.185", true, std::nullopt},  {L"21O", false, std::nullopt},  {L"100,5", false, std::nullopt},
        {L"1.2.3", true, std::nullopt},  {L"-5", false, std::nullopt},   {L"+5", false, std::nullopt},
        {L"", false, std::nullopt},      {L".", true, std::nullopt},     {L"1 2", false, std::nullopt},
        {L"1234567890123456789012345678901234567890", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(ParseShownLength(c.text, c.inches), c.value);
    }
}

// One hundredth of an inch is 2.54 tenths of a millimetre, so conversion rounds, and the three
// rounding modes differ in how. Formatting keeps a fixed number of decimals and a leading zero, as
// 5 hundredths show as "0.05".
TEST(ShownLength, ConvertsBetweenUnits) {
    EXPECT_EQ(FormatShownLength(2100, false), L"210.0");
    EXPECT_EQ(FormatShownLength(827, true), L"8.27");
    EXPECT_EQ(FormatShownLength(5, true), L"0.05");
    // An offset of 300 tenths shows as 1.18 inch and reads back as 300.
    EXPECT_EQ(TenthsToShown(300, true), 118);
    // 118 * 2.54 = 299.72, which the nearest rounding brings back to 300. The same 118 gives 299
    // when truncated, as checked below.
    EXPECT_EQ(ReadTypedLength(L"1.18", true, InchRounding::kNearest), 300);
    EXPECT_EQ(LimitToShown(300, true), 118);
    // 200 / 2.54 = 78.74, so a limit is rounded to the nearest shown value and may end up slightly
    // outside the true one.
    EXPECT_EQ(LimitToShown(200, true), 79);
    EXPECT_EQ(InchesToTenths(850, InchRounding::kNearest), 2159);
    // The user paper rounding computes (hundredths * 127 + 25) / 50 in whole numbers. For 850 that
    // is 107975 / 50 = 2159, the same as the exact 2159.0 of the nearest rounding.
    EXPECT_EQ(InchesToTenths(850, InchRounding::kUserPaper), 2159);
    EXPECT_EQ(InchesToTenths(118, InchRounding::kTruncate), 299);
    EXPECT_EQ(InchesToTenths(1, InchRounding::kUserPaper), 3);  // (127 + 25) / 50
}

// The same text is read twice by different rules: leniently when the field loses the focus,
// strictly when OK is pressed. With the range 0 to 300, "1.19" is 302.26 tenths, which leaving
// pulls down to 300 and OK refuses. Text that is no number gives no value in either case.
TEST(LengthField, InchMarginOnLeaveAndAtOk) {
    struct Case {
        const wchar_t* text;
        std::optional<int> onLeave;
        std::optional<int> atOk;
    } cases[] = {
        {L"1.18", 300, 299},          // rounded when the field is left, truncated at OK
        {L"1.19", 300, std::nullopt},  // clamped when left, refused at OK
        {L"0.5", 127, 127},
        {L"abc", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(LengthOnLeave(c.text, true, 0, 300), c.onLeave);
        EXPECT_EQ(LengthAtOk(c.text, true, InchRounding::kTruncate, 0, 300), c.atOk);
    }
    // Millimetres need no conversion, so rounding plays no part here. The upper limit itself is
    // accepted, and one tenth more is refused.
    EXPECT_EQ(LengthAtOk(L"30.0", false, InchRounding::kTruncate, 0, 300), 300);
    EXPECT_EQ(LengthAtOk(L"30.1", false, InchRounding::kTruncate, 0, 300), std::nullopt);
}

// Smallest and largest width, then smallest and largest length, in tenths of a millimetre.
constexpr SizeLimits kLimits = {900, 2970, 1480, 3556};

// Four rows lie one tenth outside a limit with the other side in order, so the message can come
// from that limit alone. The 2000 x 1500 rows pass both ranges, which leaves the orientation to
// decide: a length below the width is refused unless the paper may be wide.
TEST(CustomSize, ChecksWidthLengthAndOrientation) {
    struct Case {
        int width, length;
        bool wide;
        UINT message;
    } cases[] = {
        {1000, 2000, false, kSizeOk},
        {899, 2000, false, kWidthOutsideLimits},
        {2971, 3000, false, kWidthOutsideLimits},
        {1000, 1479, false, kLengthOutsideLimits},
        {1000, 3557, false, kLengthOutsideLimits},
        {2000, 1500, false, kLengthShorterThanWidth},
        {2000, 1500, true, kSizeOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.length);
        EXPECT_EQ(CheckPaperSize(c.width, c.length, kLimits, c.wide), c.message);
    }
}

TEST(CustomSize, InchValuesJustInsideTheLimitsAreClamped) {
    // 11.69 inch is the largest width shown in inches; it rounds to 2969 tenths, inside.
    EXPECT_EQ(LimitToShown(2970, true), 1169);
    EXPECT_EQ(TypedSize(L"11.69", true, 900, 2970, InchRounding::kNearest), 2969);
    // 3.54 inch is the smallest width shown; it would round to 899 tenths: clamped to 900.
    EXPECT_EQ(LimitToShown(900, true), 354);
    EXPECT_EQ(TypedSize(L"3.54", true, 900, 2970, InchRounding::kNearest), 900);
    // Outside the inch limits the value stays outside, for the check to refuse.
    EXPECT_EQ(TypedSize(L"3.53", true, 900, 2970, InchRounding::kNearest), 897);
    EXPECT_EQ(TypedSize(L"x", true, 900, 2970, InchRounding::kNearest), std::nullopt);
}

TEST(CustomSize, UnitSwitchRefusesValuesOutsideTheLimits) {
    // The flag in a SizeField says that the user typed in the field. An untyped field ignores its
    // text and keeps its tenths, which avoids drift: 8.27 inch read back would be 2101 instead of
    // 2100. A refused switch leaves both fields as they were, and text that is no number is
    // reported like a value outside the limits.
    struct Case {
        const char* what;
        SizeField width;
        const wchar_t* widthText;
        SizeField length;
        const wchar_t* lengthText;
        bool oldInches;
        UINT message;
        int widthAfter, lengthAfter;
    } cases[] = {
        {"untyped values keep their tenths", {2100, false}, L"8.27", {2970, false}, L"11.69", true, kSizeOk, 2100,
         2970},
        {"typed millimetres", {2100, true}, L"100", {2970, true}, L"200", false, kSizeOk, 1000, 2000},
        {"typed inches", {0, true}, L"4", {0, true}, L"8", true, kSizeOk, 1016, 2032},
        {"width outside", {2100, true}, L"50", {2970, false}, L"", false, kWidthOutsideLimits, 2100, 2970},
        {"length outside in inches", {2100, false}, L"", {0, true}, L"15", true, kLengthOutsideLimits, 2100, 0},
        {"not a number", {2100, true}, L"abc", {2970, false}, L"", false, kWidthOutsideLimits, 2100, 2970},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Working copies, because SwitchSizeUnit writes its results through the pointers and the
        // table rows are const.
        SizeField w = c.width, l = c.length;
        EXPECT_EQ(SwitchSizeUnit(&w, c.widthText, &l, c.lengthText, c.oldInches, kLimits, InchRounding::kNearest),
                  c.message);
        EXPECT_EQ(w.tenths, c.widthAfter);
        EXPECT_EQ(l.tenths, c.lengthAfter);
    }
}

TEST(UserPaperName, RefusesModelWordsTakenNamesAndCommas) {
    // Names are compared without regard to case, so "letter" and "PHOTO" are taken. "Envelope" is
    // refused although no paper has exactly that name, because it is a word of "Envelope Chou 3";
    // "Envelope C9" passes. An empty name gets the same message as one with a comma.
    const std::vector<std::wstring> model = {L"A4", L"Letter", L"Envelope Chou 3", L"User Size (%d x %d)"};
    const std::vector<std::wstring> others = {L"Photo", L"Card 2"};
    struct Case {
        const wchar_t* name;
        UINT message;
    } cases[] = {
        {L"Postcard XL", kSizeOk}, {L"A4", kNameTaken},          {L"letter", kNameTaken},
        {L"Envelope", kNameTaken}, {L"Envelope C9", kSizeOk},   {L"PHOTO", kNameTaken},
        {L"Card 2", kNameTaken},   {L"Card, large", kNameHasComma}, {L"", kNameHasComma},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(CheckUserPaperName(c.name, model, others), c.message);
    }
}

TEST(AdvancedValues, DensitySignSwitch) {
    // The sign of the stored number carries the switch: negative means set by the user, zero or
    // positive set by the driver. Magnitudes the slider does not have, here 0 and 9, show at
    // position 3, yet the record value survives the round trip unchanged, so opening the dialog
    // does not alter it.
    struct Case {
        int16_t record;
        bool setByDriver;
        int magnitude;
        int position;
    } cases[] = {
        {-3, false, 3, 2}, {3, true, 3, 2}, {0, true, 0, 3}, {5, true, 5, 4}, {-9, false, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        DensitySetting d = DensityOfRecord(c.record);
        EXPECT_EQ(d.setByDriver, c.setByDriver);
        EXPECT_EQ(d.magnitude, c.magnitude);
        EXPECT_EQ(PositionOfValue(kDensityScale, d.magnitude), c.position);
        EXPECT_EQ(PrDensityOf(d), c.record);
    }
    // Switching "set by the driver" on for -3 stores +3.
    EXPECT_EQ(PrDensityOf({true, 3}), 3);
}

TEST(AdvancedValues, SliderPositions) {
    // A value that is no stop still gets a position: 80 lands at 2, whose own value is 66, so
    // reading the slider back does not return 80.
    struct Case {
        const SliderScale* scale;
        int value;
        int position;
    } cases[] = {
        {&kThinningScale, 33, 0},  {&kThinningScale, 100, 3}, {&kThinningScale, 80, 2},
        {&kTonerScale, 2, 2},      {&kTonerScale, 7, 0},      {&kDensityScale, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PositionOfValue(*c.scale, c.value), c.position);
    }
    EXPECT_EQ(ValueAtPosition(kThinningScale, 2), 66);
    // Positions beyond either end give the value of the nearest end: 9 the last thinning value,
    // and -1 the first density value.
    EXPECT_EQ(ValueAtPosition(kThinningScale, 9), 100);
    EXPECT_EQ(ValueAtPosition(kDensityScale, -1), 1);
}


TEST(LayoutOptionsValues, PageOrderLists) {
    // Two pages per sheet: portrait rows from the left or right, the landscape order fixed.
    OrderList two = PortraitOrders(2, 0x20002);
    EXPECT_EQ(two.codes, (std::vector<int>{1, 4}));
    EXPECT_EQ(two.selected, 0);  // bit 1 of the nibble counts as left-to-right
    EXPECT_EQ(PortraitOrders(2, 0x8).selected, 1);
    // The stored landscape code 8 has no effect with two pages: the list has the single code 2 and
    // is disabled.
    OrderList land = LandscapeOrders(2, 0x80001);
    EXPECT_EQ(land.codes, (std::vector<int>{2}));
    EXPECT_FALSE(land.enabled);
    // Four pages: all four codes, selected from their nibbles.
    EXPECT_EQ(PortraitOrders(4, 0x40008).selected, 3);
    EXPECT_EQ(LandscapeOrders(4, 0x40008).selected, 2);
    // The flag picks the half to replace, false for portrait and true for landscape; the other
    // half must stay untouched.
    EXPECT_EQ(WithOrder(0x10001, false, 2), 0x10002u);
    EXPECT_EQ(WithOrder(0x10001, true, 8), 0x80001u);
}

TEST(LayoutOptionsValues, BindingEdgeList) {
    auto datas = [](const BindingEdgeList& l) {
        std::vector<int> d;
        for (const BindingEdgeItem& i : l.items)
            d.push_back(i.data);
        return d;
    };
    struct Case {
        const char* what;
        // The inputs that vary most are the duplex mode (1 simplex, 2 long edge, 3 short edge),
        // the booklet flag, the punch bits, the stored edge and whether binding is on. Item 0 is
        // "off" and is selected when binding is off, even with edge 2 stored. A booklet selects
        // its own item 5 whatever edge is stored.
        BindingEdgeInput in;
        std::vector<int> data;
        UINT firstTurned;  // string of item 1 when offered
        int selected;
    } cases[] = {
        {"portrait 1-up, simplex", {false, false, true, false, 1, false, 0, 1, true}, {0, 1, 2, 3, 4}, 5101, 1},
        {"long-edge duplex omits 2 and 4", {false, false, true, false, 2, false, 0, 3, true}, {0, 1, 3}, 5101, 3},
        {"short-edge duplex omits 1 and 3", {false, false, true, false, 3, false, 0, 2, false}, {0, 2, 4}, 0, 0},
        {"booklet offers off and its own edge", {false, false, true, false, 1, true, 0, 1, true}, {0, 5}, 0, 5},
        {"first punch family", {false, false, true, false, 1, false, 0x00010000, 1, true}, {0, 1}, 5101, 1},
        {"second punch family", {false, false, true, false, 1, false, 0x00020000, 2, true}, {0, 2}, 0, 2},
        {"turned sheet, landscape normal", {true, false, true, false, 1, false, 0, 1, true}, {0, 1, 2, 3, 4}, 5102, 1},
        {"turned sheet, landscape other way", {true, false, false, false, 1, false, 0, 1, true}, {0, 1, 2, 3, 4}, 5104,
         1},
        {"portrait upside down", {false, false, true, true, 1, false, 0, 1, true}, {0, 1, 2, 3, 4}, 5103, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BindingEdgeList l = BindingEdges(c.in);
        EXPECT_EQ(datas(l), c.data);
        // Rows with 0 skip the string check, and the size test keeps items[1] from being read when
        // the list holds "off" alone.
        if (c.firstTurned && l.items.size() > 1) {
            EXPECT_EQ(l.items[1].string, c.firstTurned);
        }
        EXPECT_EQ(l.selectedData, c.selected);
    }
    // The low digit is the edge and 0x10 switches binding on. Item 0 clears the switch but keeps
    // edge 3, item 5 sets the switch and also keeps edge 3, and item 2 sets both, giving 0x12.
    EXPECT_EQ(BindingWordOfItem(0x13, 0), 0x03);
    EXPECT_EQ(BindingWordOfItem(0x03, 5), 0x13);
    EXPECT_EQ(BindingWordOfItem(0x03, 2), 0x12);
}

TEST(LayoutOptionsValues, ChoicesAndBookletRestriction) {
    // Item numbers turn into page counts, with a fallback for numbers the list lacks: 7 gives one
    // page per sheet, and poster item 3 gives -1. For signatures -1 is a regular value, tied to
    // item 0 in both directions.
    EXPECT_EQ(NupOfItem(2).pages, 4);
    EXPECT_EQ(NupOfItem(1).down, 2);
    EXPECT_EQ(NupOfItem(7).pages, 1);
    EXPECT_EQ(PosterPagesOfItem(0), 2);
    EXPECT_EQ(PosterPagesOfItem(2), 9);
    EXPECT_EQ(PosterPagesOfItem(3), -1);
    EXPECT_EQ(SignatureOfItem(0), -1);
    EXPECT_EQ(SignatureItemOf(-1), 0);
    EXPECT_EQ(SignatureItemOf(3), 3);
    // The rows for code pages 932 and 936 have no printer attributes set, so their refusal comes
    // from the other inputs. Code page 949 is double-byte as well, yet on a local port it is
    // allowed.
    struct Case {
        DWORD attributes;
        UINT acp;
        bool server;
        const wchar_t* port;
        bool allowed;
    } cases[] = {
        {0, 1252, true, L"\\\\host\\q", true},
        {PRINTER_ATTRIBUTE_DIRECT, 1252, false, L"FILE:", false},
        {PRINTER_ATTRIBUTE_RAW_ONLY, 1252, false, L"FILE:", false},
        {0, 932, false, L"\\\\host\\q", false},
        {0, 936, true, L"LPT1:", false},
        {0, 949, false, L"LPT1:", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attributes << " " << c.acp);
        EXPECT_EQ(BookletAllowed(c.attributes, c.acp, c.server, c.port), c.allowed);
    }
}

}  // namespace
}  // namespace qelt
