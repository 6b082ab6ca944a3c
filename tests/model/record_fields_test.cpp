/*
 * Checks the table that describes the settings record field by field, and the text conversion
 * built on it. FindField turns a name into a table row, ParseField uses that row to write text
 * into a record, and FormatField reads the field back as text. A second table, FieldRanges, gives
 * allowed values and fallbacks; its rows must agree with the first table and are applied by
 * ApplyFieldRanges for a step or by ApplyDefaultRecordRanges. Records are compared as raw bytes,
 * so a write outside the named field is caught too.
 */
#include "model/record_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/record_builders.h"

namespace qelt {
namespace {

// The table covers the whole record, public part included, in order, without gaps or overlaps.
TEST(RecordFields, CoverTheRecordExactly) {
    // Holds the end of the previous field. A gap or an overlap both show as a different offset,
    // and the check after the loop catches a table that stops short of the record's end.
    uint32_t next = 0;
    for (const FieldInfo& f : RecordFields()) {
        EXPECT_EQ(f.offset, next) << testing::PrintToString(std::wstring(f.name));
        next = f.offset + f.bytes;
    }
    EXPECT_EQ(next, kRecordSize);
}

TEST(RecordFields, FindByNameIgnoringCase) {
    const FieldInfo* f = FindField(L"DWNUPPAGES");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->offset, 224);
    EXPECT_EQ(f->type, FieldType::I32);
    // One letter short of dwNupPages: the whole name has to match, not just its beginning.
    EXPECT_EQ(FindField(L"dwNupPage"), nullptr);
    EXPECT_EQ(FindField(L""), nullptr);
    ASSERT_NE(FindField(L"szUAData1"), nullptr);
    EXPECT_EQ(FindField(L"szUAData1")->bytes, 257);
}

TEST(RecordFields, ParseAndFormatRoundTrip) {
    // The expected text differs from the input where formatting has one fixed form: 0xC0C0C0 comes
    // back in decimal as 12632256, and three overlay ids come back as four with the free slot as
    // 0. A null expectation means that only the first six characters are compared.
    struct Case {
        const wchar_t* field;
        const wchar_t* text;
        const wchar_t* formatted;
    } cases[] = {
        {L"dmCopies", L"999", L"999"},
        {L"Darkness", L"-32768", L"-32768"},
        {L"PrTimeOut", L"65535", L"65535"},
        {L"dwRegistColor", L"0xC0C0C0", L"12632256"},
        {L"dwSignature", L"-1", L"-1"},
        {L"dwMultiOrder", L"4294967295", L"4294967295"},
        {L"szWatermarkText", L"CONFIDENTIAL \u00e9\u4e2d", L"CONFIDENTIAL \u00e9\u4e2d"},
        {L"szUAData2", L"account-7", L"account-7"},
        {L"dwOverlayIds", L"1,2,4", L"1,2,4,0"},
        {L"bColorTableA", L"00ff10", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.field)));
        SettingsRecord r = test::DriverRecord(L"D");
        const FieldInfo* f = FindField(c.field);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(ParseField(&r, *f, c.text));
        std::wstring text = FormatField(r, *f);
        if (c.formatted)
            EXPECT_EQ(text, c.formatted);
        else
            EXPECT_EQ(text.substr(0, 6), L"00ff10");
    }
}

TEST(RecordFields, RejectsValuesThatDoNotFitAndLeavesTheRecordAlone) {
    // Numbers fail just past the field's type: 32768 is one above a signed 16-bit maximum. Five
    // overlay ids are one more than the four slots.
    struct Case {
        const wchar_t* field;
        std::wstring text;
    } cases[] = {
        {L"dmCopies", L"32768"},
        {L"PrTimeOut", L"-1"},
        {L"dwNupPages", L"12abc"},
        {L"dmCopies", L""},
        {L"szJobName", std::wstring(20, L'x')},  // 19 characters fit
        {L"szUAData2", L"\u00e9"},
        {L"bColorTableA", L"0g"},
        {L"dwOverlayIds", L"1,2,3,4,5"},
        {L"reserved1780", L"00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.field) + L"=" + c.text));
        SettingsRecord r = test::DriverRecord(L"D");
        // With a non-zero fill, a field that is cleared before its text is rejected shows up in
        // the byte comparison. Over zeros that change would go unnoticed.
        std::memset(&r.priv, 0x5A, sizeof r.priv);
        SettingsRecord before = r;
        const FieldInfo* f = FindField(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(ParseField(&r, *f, c.text));
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    }
    // The counterpart of the rejected 20 characters: 19 and the terminating null fill the field
    // exactly.
    SettingsRecord r = test::DriverRecord(L"D");
    EXPECT_TRUE(ParseField(&r, *FindField(L"szJobName"), std::wstring(19, L'x')));
}


// Every range names its own field, and its fallback is a value the range keeps: a fallback
// outside would leave the field out of range after every normalisation.
TEST(FieldRanges, NameTheirFieldsAndFallBackInsideThemselves) {
    for (const FieldRange& row : FieldRanges()) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        const FieldInfo* field = FindField(row.name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->offset, row.offset);
        EXPECT_EQ(field->type, row.type);
        EXPECT_LE(row.low, row.high);
        EXPECT_GE(row.fallback, row.low);
        EXPECT_LE(row.fallback, row.high);
        EXPECT_TRUE(row.step != RangeStep::None || row.inDefaultRecord) << "applied nowhere";
    }
}

// A range keeps its edges and replaces the values just outside them by the fallback, touching no
// other byte of the record.
TEST(FieldRanges, KeepTheEdgesAndReplaceWhatLiesOutside) {
    // Every ranged field starts at its own fallback. A zeroed field could lie outside its range,
    // and applying the ranges would then change it along with the field under test.
    SettingsRecord base = {};
    for (const FieldRange& row : FieldRanges())
        ASSERT_TRUE(ParseField(&base, *FindField(row.name), std::to_wstring(row.fallback)));
    for (const FieldRange& row : FieldRanges()) {
        const FieldInfo& field = *FindField(row.name);
        // The values are long long so that one below the low edge and one above the high edge
        // cannot overflow.
        const struct {
            long long value;
            long long expected;
        } cases[] = {
            {row.low, row.low},
            {row.high, row.high},
            {row.low - 1LL, row.fallback},
            {row.high + 1LL, row.fallback},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(row.name)) << " = " << c.value);
            SettingsRecord r = base;
            // The value just outside the range must still fit the field's type, since ParseField
            // refuses it otherwise. A row whose edge is the limit of the type therefore fails
            // here.
            ASSERT_TRUE(ParseField(&r, field, std::to_wstring(c.value)));
            if (row.step != RangeStep::None)
                ApplyFieldRanges(row.step, &r);
            if (row.inDefaultRecord)
                ApplyDefaultRecordRanges(&r);
            EXPECT_EQ(FormatField(r, field), std::to_wstring(c.expected));
            // Putting the fallback back undoes the only permitted change, so the whole record must
            // equal the base again.
            ASSERT_TRUE(ParseField(&r, field, std::to_wstring(row.fallback)));
            EXPECT_EQ(std::memcmp(&r, &base, sizeof r), 0) << "another field changed";
        }
    }
}

}  // namespace
}  // namespace qelt
