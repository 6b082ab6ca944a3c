/*
 * Pins down the Base64 codec from both sides: known texts, round trips over many lengths, and
 * refusals. Outputs are often seeded with junk beforehand, so a test can tell a result that was
 * written or cleared from one left untouched. The two decoding forms are both covered, the one
 * that fills a vector and the one that counts or writes into a caller's buffer.
 */
#include "ticket/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qelt {
namespace {

// Length comes from strlen, so the text must not contain a NUL.
std::vector<BYTE> Bytes(const char* text) {
    return std::vector<BYTE>(text, text + strlen(text));
}

std::wstring Encode(const std::vector<BYTE>& bytes) {
    std::wstring text;
    EXPECT_EQ(Base64Encode(bytes.data(), bytes.size(), &text), S_OK);
    return text;
}

// The standard vectors cover every padding case: lengths 1 and 4 end "==", lengths 2 and 5 end "=".
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        const char* bytes;
        const wchar_t* text;
    } const cases[] = {
        {"", L""},
        {"f", L"Zg=="},
        {"fo", L"Zm8="},
        {"foo", L"Zm9v"},
        {"foob", L"Zm9vYg=="},
        {"fooba", L"Zm9vYmE="},
        {"foobar", L"Zm9vYmFy"},
        {"foobarb", L"Zm9vYmFyYg=="},
        {"foobarba", L"Zm9vYmFyYmE="},
        {"foobarbaz", L"Zm9vYmFyYmF6"},
        {"foobarbazq", L"Zm9vYmFyYmF6cQ=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Encode(Bytes(c.bytes)), c.text);
        // The seed byte proves that decoding replaces the vector's content; for the empty text the
        // result must be empty, not 0xde.
        std::vector<BYTE> decoded = {0xde};
        ASSERT_EQ(Base64Decode(c.text, &decoded), S_OK);
        EXPECT_EQ(decoded, Bytes(c.bytes));
    }
}

TEST(Base64, RoundTripsEveryLengthAndEveryByteValue) {
    for (size_t length = 0; length <= 300; ++length) {
        SCOPED_TRACE(length);
        std::vector<BYTE> bytes(length);
        // 37 is odd, so 256 consecutive steps give 256 different bytes; from length 256 on, each
        // byte value occurs.
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<BYTE>(i * 37 + length);
        const std::wstring text = Encode(bytes);
        // One group of four characters per started group of three bytes: length 0 gives 0, 1 to 3
        // give 4, and 4 gives 8.
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        std::vector<BYTE> decoded;
        ASSERT_EQ(Base64Decode(text, &decoded), S_OK);
        EXPECT_EQ(decoded, bytes);
    }
}

TEST(Base64, SettingsRecordSnapshotHas866GroupsEndingInDoublePadding) {
    // 2596 is 865 * 3 + 1, so the last of the 866 groups holds a single byte and ends in two
    // padding signs.
    std::vector<BYTE> record(2596);
    // Mixing in the high byte makes each block of 256 differ from the one before: index 0 gives 0
    // and index 256 gives 1.
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<BYTE>(i ^ (i >> 8));
    const std::wstring text = Encode(record);
    EXPECT_EQ(text.size(), 866u * 4);
    EXPECT_EQ(text.substr(text.size() - 2), L"==");
    // The encoder must put the whole text on one line, although the decoder accepts breaks.
    EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos);
    std::vector<BYTE> decoded;
    ASSERT_EQ(Base64Decode(text, &decoded), S_OK);
    EXPECT_EQ(decoded, record);
}

TEST(Base64, CountingModeGivesTheLengthAndASmallBufferIsNeverOverrun) {
    const std::wstring text = L"Zm9vYmFyYmE=";  // "foobarba"
    size_t size = 99;
    // A null buffer asks for the length alone: three groups of three bytes less one padding sign
    // give 8.
    ASSERT_EQ(Base64Decode(text, nullptr, 0, &size), S_OK);
    EXPECT_EQ(size, 8u);

    BYTE buffer[12];
    memset(buffer, 0xde, sizeof(buffer));
    // One byte too few is an error that also resets the count to 0. Bytes beyond the stated
    // capacity must keep their fill; the first seven are left unchecked.
    EXPECT_EQ(Base64Decode(text, buffer, 7, &size), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, 0u);
    for (size_t i = 7; i < sizeof(buffer); ++i)
        EXPECT_EQ(buffer[i], 0xde) << "byte " << i;

    ASSERT_EQ(Base64Decode(text, buffer, 8, &size), S_OK);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(memcmp(buffer, "foobarba", 8), 0);
    // No terminator is added after the decoded bytes.
    EXPECT_EQ(buffer[8], 0xde);
}

TEST(Base64, LineBreaksAnywhereAreSkipped) {
    const std::vector<BYTE> expected = Bytes("foobarbazq");
    // Breaks occur between groups, at either end, inside groups and between the two padding signs,
    // and as CR, LF or both.
    for (const wchar_t* text : {L"Zm9v\r\nYmFy\r\nYmF6\r\ncQ==", L"Zm9vYmFy\nYmF6cQ==\n", L"\r\nZm9vYmFyYmF6cQ==",
                                L"Zm\r\n9vYm\nFyYmF6c\rQ=\r\n="}) {
        SCOPED_TRACE(text);
        std::vector<BYTE> decoded;
        ASSERT_EQ(Base64Decode(text, &decoded), S_OK);
        EXPECT_EQ(decoded, expected);
    }
}

TEST(Base64, MalformedTextIsRefusedWithoutOutput) {
    // The last case needs its explicit length of 9: built from the bare literal, the string would
    // end at the NUL and be the valid text "Zm9v".
    const std::wstring cases[] = {
        L"Z",          // a final group of one character
        L"Zg",         // ... of two, unpadded
        L"Zm9",        // ... of three, unpadded
        L"Zg=",        // padding cut short
        L"Zm9vY",      // a full group then a stray character
        L"=Zg=",       // padding first
        L"Z===",       // padding in the second place
        L"====",       // nothing but padding
        L"Zg=a",       // data after padding inside a group
        L"Zg==Zg==",   // a group after a padded one
        L"Zg==\r\nZm", // ... also across a line break
        L"Zm9v!A==",   // character outside the alphabet
        L"Zm 9v",      // blanks are not line breaks
        L"Zm9\x00e9",  // non-ASCII letter
        std::wstring(L"Zm9v\0Zm9v", 9),  // embedded NUL
    };
    for (const std::wstring& text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text.begin(), text.end())));
        size_t size = 99;
        EXPECT_EQ(Base64Decode(text, nullptr, 0, &size), E_INVALIDARG);
        EXPECT_EQ(size, 0u);
        // A refused text must also clear what the vector held before.
        std::vector<BYTE> decoded = {1, 2, 3};
        EXPECT_EQ(Base64Decode(text, &decoded), E_INVALIDARG);
        EXPECT_TRUE(decoded.empty());
    }
}

TEST(Base64, MissingArgumentsAreInvalid) {
    std::wstring text;
    const BYTE byte = 1;
    EXPECT_EQ(Base64Encode(nullptr, 3, &text), E_INVALIDARG);
    EXPECT_EQ(Base64Encode(&byte, 1, nullptr), E_INVALIDARG);
    // A null source is accepted when the length is 0, and succeeds with empty text.
    EXPECT_EQ(Base64Encode(nullptr, 0, &text), S_OK);
    EXPECT_TRUE(text.empty());
    // The count pointer is required even when no buffer is given.
    EXPECT_EQ(Base64Decode(L"Zg==", nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(Base64Decode(L"Zg==", static_cast<std::vector<BYTE>*>(nullptr)), E_INVALIDARG);
}

}  // namespace
}  // namespace qelt
