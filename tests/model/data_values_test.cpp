#include "model/data_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/descriptors.h"

namespace qelt {
namespace {

TEST(DataValues, BooleansDecideOnTheFirstYOrN) {
    struct Case {
        const wchar_t* text;
        Tristate expected;
    } cases[] = {
        {L"yes", Tristate::Yes},         {L"YES", Tristate::Yes},        {L"Yes ; comment", Tristate::Yes},
        {L"no", Tristate::No},           {L"No", Tristate::No},          {L"none", Tristate::No},
        {L"maybe", Tristate::Undecided}, {L"nay", Tristate::Undecided},  {L"ye", Tristate::Undecided},
        {L"y", Tristate::Undecided},     {L"", Tristate::Undecided},     {L"1", Tristate::Undecided},
        {L"; yes", Tristate::Undecided}, {L"true", Tristate::Undecided}, {L"  yes", Tristate::Yes},
        {L"N", Tristate::Undecided},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBoolean(c.text), c.expected) << testing::PrintToString(std::wstring(c.text));
}

std::vector<int32_t> List(const wchar_t* text, size_t capacity = 64, bool isSigned = true) {
    std::vector<int32_t> items(capacity, 0x7777);
    items.resize(ParseNumberList(text, items, isSigned));
    return items;
}

TEST(DataValues, NumberListsFollowTheListSyntax) {
    using V = std::vector<int32_t>;
    struct Case {
        const wchar_t* text;
        V expected;
    } cases[] = {
        {L"3,5;9", V{3, 5}},        // the semicolon ends the whole list
        {L" 1, 2, 3", V{1, 2, 3}},  // blanks are skipped
        {L"", V{0}},                // an empty value is one item of 0
        {L"1,,2", V{1, 0, 2}},
        {L"1,2,", V{1, 2, 0}},
        {L"0x1F,0X10,0xff", V{31, 16, 255}},
        {L"-1,3-,1-2", V{-1, -3, -12}},  // a "-" anywhere makes the item negative
        {L"12abc,x7", V{12, 7}},         // other characters are skipped
        {L";", V{0}},
        {L"7 ; 8, 9", V{7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(List(c.text), c.expected) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(List(L"-1,-2", 64, false), (V{1, 2}));
}

TEST(DataValues, NumberListsStopAtTheirCapacityAndSurviveHugeNumbers) {
    std::wstring many;
    for (int i = 0; i < 100; ++i)
        many += std::to_wstring(i) + L",";
    auto items = List(many.c_str(), 32);
    ASSERT_EQ(items.size(), 32u);
    EXPECT_EQ(items.back(), 31);
    // Far past 32 bits: the value wraps instead of failing.
    EXPECT_EQ(List(L"4294967296,4294967297").size(), 2u);
    EXPECT_EQ(List(L"4294967297")[0], 1);
    EXPECT_EQ(ParseNumber(L"99999999999999999999999999"), ParseNumber(L"99999999999999999999999999"));
}

TEST(DataValues, ProfileDecimalsTakeSignAndLeadingDigits) {
    EXPECT_EQ(ParseDecimal(L"42"), 42);
    EXPECT_EQ(ParseDecimal(L"-17x"), -17);
    EXPECT_EQ(ParseDecimal(L"+5"), 5);
    EXPECT_EQ(ParseDecimal(L"0x1F"), 0);
    EXPECT_EQ(ParseDecimal(L"abc"), 0);
}

TEST(DataValues, QuotedStringsDecodeEscapesAndStayInTheirBuffer) {
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
        size_t next;
    } cases[] = {
        {L"\"Arial\",\"Courier\",0", L"Arial", 7},
        {L"\"\\x41\\x42c\"", L"ABc", 11},
        {L"\"\\x4\"", L"\\x4", 5},  // an escape cut short stays as it is
        {L"\"end\\x\"", L"end\\x", 7},
        {L"\"ends at the end\\", L"ends at the end\\", 17},
        {L"\"no closing quote", L"no closing quote", 17},
        {L"Arial ; comment", L"Arial ", 15},  // without quotes: the value up to ";"
        {L"\"\"", L"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        wchar_t out[64];
        size_t next = 0;
        ParseQuoted(c.text, out, 64, &next);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(next, c.next);
    }
    // A long text is cut to the buffer, NUL-terminated, and nothing after it is touched.
    wchar_t small[6];
    wmemset(small, 0xDE, 6);
    EXPECT_EQ(ParseQuoted(L"\"Arial Narrow\"", small, 5), 4u);
    EXPECT_STREQ(small, L"Aria");
    EXPECT_EQ(small[5], 0xDE);
    // Reading starts at the given position: the second quoted string.
    size_t next = 0;
    ParseQuoted(L"\"a\",\"b\"", small, 5, &next, 3);
    EXPECT_STREQ(small, L"b");
}

TEST(DataValues, QuotedCommandsKeepEveryByte) {
    uint8_t out[8] = {};
    EXPECT_EQ(ParseQuotedBytes(L"6,\"\\x1B&l26A\"", out, 8), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "\x1B&l26A");
    uint8_t zero[4] = {1, 1, 1, 1};
    EXPECT_EQ(ParseQuotedBytes(L"\"\\x00\\xFF\"", zero, 4), 2u);
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(zero[1], 0xFF);
    // Longer commands report their length but write only the buffer.
    uint8_t two[2] = {};
    EXPECT_EQ(ParseQuotedBytes(L"\"abcdef\"", two, 2), 6u);
}

TEST(Descriptors, TokensSetTheirBits) {
    struct Case {
        const wchar_t* text;
        uint32_t expected;
    } cases[] = {
        {L"TRAY.1_____M_D_F", 0x1 | 0x4 | 0x100 | 0x200},
        {L"tray.1234_am_dr_ + stk.ud", 0x1 | 0x2 | 0x10 | 0x20 | 0x80 | 0x4 | 0x100 | 0x400 | 0x30000},
        {L"TRAY.12345AMPDRF", 0x7FF},
        {L"TRAY.12345AMD__ + STK.UD + FIN.UD + EJS23L23PS", 0x5F0F00FF},  // the compiled default
        {L"STK.U_ + FIN._D", 0x10000 | 0x80000},
        {L"EJS23L23PS", 0x5F000000},
        {L"EJS2_L___S", 0x1000000 | 0x40000000},
        {L"EJS2___3__", 0x1000000 | 0x8000000},              // "_" also where the fixed L stands
        {L"TRAY.1 + EJS2X", 0x5F000000},                     // both malformed: a bad EJS sets the whole value
        {L"STK.UD + EJS2X + STK.U_", 0x5F000000 | 0x10000},  // a bad EJS replaces what came before
        {L"STK.X_", 0x30000},
        {L"FIN.x_", 0xC0000},
        {L"TRAY.1____, STK.UD", 0xFF},  // the comma ends the descriptor
        {L"TRAY.1__________ ; STK.UD", 0x1},
        {L"STK.UD \"+ FIN.UD\"", 0x30000},  // a double quote cuts it
        {L"  junk + STK._D more junk", 0x20000},
        {L"", 0},
        {L"TRAY.", 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDescriptor(c.text), c.expected)
            << testing::PrintToString(std::wstring(c.text)) << " gave 0x" << std::hex << ParseDescriptor(c.text);
}

TEST(Descriptors, FinisherDescriptors) {
    struct Case {
        const wchar_t* text;
        uint16_t expected;
    } cases[] = {
        {L"PUNCH.2__ + TRAY._2_45", 0x1A01},  // the compiled default
        {L"PUNCH.23_ + TRAY.12___", 0x0303}, {L"PUNCH.___ + TRAY._____", 0},
        {L"PUNCH.9__ + TRAY.12___", 0x0301},  // a bad punch makes the value 1, later bits add up
        {L"TRAY.12___ + PUNCH.9", 1},        {L"PUNCH.234 + TRAY.7", 0x1A07},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFinisherDescriptor(c.text), c.expected) << testing::PrintToString(std::wstring(c.text));
}

TEST(Descriptors, SourcesAndBinsMapToTheirBits) {
    EXPECT_EQ(TrayBitOfSource(1), 0x1u);
    EXPECT_EQ(TrayBitOfSource(259), 0x2u);
    EXPECT_EQ(TrayBitOfSource(260), 0x10u);
    EXPECT_EQ(TrayBitOfSource(261), 0x20u);
    EXPECT_EQ(TrayBitOfSource(262), 0x40u);
    EXPECT_EQ(TrayBitOfSource(4), 0x4u);
    EXPECT_EQ(TrayBitOfSource(257), 0x4u);
    EXPECT_EQ(TrayBitOfSource(7), 0x80u);
    EXPECT_EQ(TrayBitOfSource(515), 0x80u);
    EXPECT_EQ(BinBitOfOutputBin(0), 0x20000u);
    EXPECT_EQ(BinBitOfOutputBin(1), 0x10000u);
    EXPECT_EQ(BinBitOfOutputBin(17), 0x40000u);
    EXPECT_EQ(BinBitOfOutputBin(18), 0x80000u);
}

}  // namespace
}  // namespace qelt
