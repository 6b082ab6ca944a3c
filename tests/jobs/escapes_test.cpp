/*
 * Checks the bytes sent for a driver version, the narrowing of fixed-size wide text fields, and
 * the one-line trace text of printer escapes. Trace cases go through DescribeEscape as code, data
 * and answer size.
 */
#include "jobs/escapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/overlay_store.h"

namespace qelt {
namespace {

TEST(EscapeData, DriverVersionCarriesOneByteMoreThanItsTerminator) {
    EXPECT_EQ(DriverVersionEscapeData(L"1.0.3"), std::string("1.0.3\0\0", 7));
    EXPECT_EQ(DriverVersionEscapeData(L""), std::string("\0\0", 2));
}

TEST(EscapeData, RecordTextsAreReadWithinTheirField) {
    // Reading ends at the capacity or at a terminator, whichever comes first. The literal "xy"
    // ends long before the 20 it is given.
    wchar_t full[4] = {L'A', L'B', L'C', L'D'};  // no terminator
    EXPECT_EQ(AnsiText(full, 4), "ABCD");
    EXPECT_EQ(AnsiText(L"xy", 20), "xy");
}

// Codes 11050 and 11055 shrink their data to "set", so the PIN never reaches the trace.
TEST(EscapeTrace, DescribesEscapesWithoutSecrets) {
    struct Case {
        int code;
        std::string data;
        int outBytes;
        const wchar_t* line;
    } cases[] = {
        {11000, "Quarterly", 0, L"11000 job name (9 bytes): \"Quarterly\""},
        {11023, "", 4, L"11023 job id (0 bytes, answer 4 bytes)"},
        {11050, "PIN=1234", 0, L"11050 job-information commands (8 bytes): set"},
        {11055, "secret", 0, L"11055 access control data (6 bytes): set"},
        {11045, "", 0, L"11045 job start (0 bytes)"},
        {12345, std::string("\x01\xff", 2), 0, L"12345 escape (2 bytes): 01 FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DescribeEscape(c.code, c.data, c.outBytes), c.line);
    }
    OverlayPrintRecord r = {};
    r.id = 4;
    r.forms[0] = 1;
    r.forms[1] = 2;
    r.forms[2] = -1;
    r.pageSelection = 4;
    // Bit n stands for page n: 0x0238 has bits 3, 4, 5 and 9, printed as "3-5,9".
    r.pageSet[0] = 0x0238;
    std::string bytes(reinterpret_cast<const char*>(&r), sizeof r);
    EXPECT_EQ(DescribeEscape(11010, bytes, 0), L"11010 overlay (140 bytes): id 4, forms 1,2,-1, pages 4 3-5,9");
}

}  // namespace
}  // namespace qelt
