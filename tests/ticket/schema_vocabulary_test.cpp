/*
 * Pins the word table that ticket code indexes by number, and the search from a text back to its
 * word. Inserting or removing a word shifts the later positions, which the first test detects.
 * Some texts occur twice, so the search can be limited to a range of words. A separate test
 * compares the two forms of the provider's class id and checks how its private namespace begins
 * and ends.
 */
#include "ticket/schema_vocabulary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com_ptr.h"
#include "ticket/provider_identity.h"

namespace qelt {
namespace {

TEST(SchemaVocabulary, WordsSitAtTheirDocumentedPositions) {
    struct Case {
        uint32_t position;
        const wchar_t* text;
    } const cases[] = {
        {0, L""},
        {1, L"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"},
        {2, L"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"},
        {4, L"http://www.w3.org/2001/XMLSchema-instance"},
        {5, L"http://www.w3.org/2001/XMLSchema"},
        {6, L"PrintCapabilities"},
        {15, L"Value"},
        {16, L"SelectionType"},
        {28, L"DisplayUI"},
        {29, L"None"},
        {39, L"name"},
        {41, L"type"},
        {42, L"QName"},
        {52, L"sRGB"},
        {53, L"base64"},
        {54, L"PageDevmodeSnapshot"},
        {55, L"PageMediaSize"},
        {56, L"ISOA3"},
        {91, L"User0000000DMPAPER_INDEX_CARD3_5"},
        {102, L"User0000000256"},
        {103, L"MediaSizeWidth"},
        {114, L"ExtentHeight"},
        {115, L"JobInputBin"},
        {118, L"User00000004"},
        {119, L"User00000004"},
        {129, L"PageLongEdgeFeed"},
        {130, L"PageMediaType"},
        {131, L"None"},
        {148, L"PhotographicGlossyEnhanced"},
        {149, L"UserDefined1"},
        {158, L"UserDefined10"},
        {159, L"DocumentDuplex"},
        {165, L"TwoSidedShortEdgeManual"},
        {166, L"PageResolution"},
        {177, L"X1200Y0600L16"},
        {178, L"300"},
        {182, L"4800"},
        {183, L"2"},
        {187, L"32"},
        {188, L"ResolutionX"},
        {191, L"JobCopiesAllDocuments"},
        {206, L"PageScalingScale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The cast makes a word from a plain number, so positions are checked independently of the
        // enum's names.
        EXPECT_STREQ(VocabularyText(static_cast<SchemaWord>(c.position)), c.text);
    }
    EXPECT_STREQ(VocabularyText(SchemaWord::Private), kPrivateNamespaceUri);
    // Count and the largest 32-bit number must be answered without reading outside the table.
    EXPECT_STREQ(VocabularyText(SchemaWord::Count), L"");
    EXPECT_STREQ(VocabularyText(static_cast<SchemaWord>(0xFFFFFFFFu)), L"");
    // The next test hands each entry to string functions, so no entry may be null.
    for (size_t i = 0; i < kSchemaVocabularySize; ++i)
        EXPECT_NE(SchemaVocabulary[i], nullptr) << "position " << i;
}

TEST(SchemaVocabulary, TextFindsItsWordAndRangesReachRepeatedWords) {
    for (size_t i = 0; i < kSchemaVocabularySize; ++i) {
        SCOPED_TRACE(i);
        const auto found = FindSchemaWord(SchemaVocabulary[i]);
        ASSERT_TRUE(found.has_value());
        // The search returns the first match, which for a repeated text lies before i: the text at
        // 119 is found at 118. Hence the comparison with "at most" and the check of the text.
        EXPECT_LE(static_cast<size_t>(*found), i);
        EXPECT_STREQ(VocabularyText(*found), SchemaVocabulary[i]);
    }
    EXPECT_EQ(FindSchemaWord(L"None"), SchemaWord::None);
    // Starting at PageMediaType, position 130, skips the "None" at 29 and finds the one at 131.
    EXPECT_EQ(FindSchemaWord(L"None", SchemaWord::PageMediaType, SchemaWord::UserDefined10), SchemaWord::MediaTypeNone);
    EXPECT_EQ(FindSchemaWord(L"User00000004"), SchemaWord::User00000004);
    EXPECT_EQ(FindSchemaWord(L"User00000004", SchemaWord::User00000004Again), SchemaWord::User00000004Again);
    EXPECT_EQ(FindSchemaWord(L"ISOA4", SchemaWord::ISOA3, SchemaWord::User0000000256), SchemaWord::ISOA4);
    // The search starts at 103, behind the paper names, so a word that exists elsewhere is still
    // not found.
    EXPECT_EQ(FindSchemaWord(L"ISOA4", SchemaWord::MediaSizeWidth), std::nullopt);
    EXPECT_EQ(FindSchemaWord(L"none"), std::nullopt);
    EXPECT_EQ(FindSchemaWord(L"ISOA4 "), std::nullopt);
    EXPECT_EQ(FindSchemaWord(L"NoSuchKeyword"), std::nullopt);
    EXPECT_EQ(FindSchemaWord(L"PageScalingScale", SchemaWord::PageScalingScale, SchemaWord::Count),
              SchemaWord::PageScalingScale);
}

TEST(ProviderIdentity, ClassIdTextAndNamespaceAreConsistent) {
    CLSID parsed = {};
    ASSERT_EQ(CLSIDFromString(kProviderClassIdText, &parsed), S_OK);
    EXPECT_TRUE(IsEqualCLSID(parsed, kProviderClassId));
    wchar_t text[40] = {};
    // StringFromGUID2 counts the terminating zero: 38 characters with braces and hyphens, plus
    // one.
    ASSERT_EQ(StringFromGUID2(kProviderClassId, text, 40), 39);
    // Stricter than the parse above, which accepts hexadecimal digits in either case; this text
    // must match the upper-case digits written by the system.
    EXPECT_STREQ(text, kProviderClassIdText);

    const std::wstring uri = kPrivateNamespaceUri;
    // Searching backwards from position 0 can match at the start only, which makes this a prefix
    // test.
    EXPECT_EQ(uri.rfind(L"http://", 0), 0u);
    EXPECT_EQ(uri.substr(uri.size() - 18), L"/print/2008/03/xps");
}

}  // namespace
}  // namespace qelt
