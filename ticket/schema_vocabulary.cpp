/*
 * Holds the text of every SchemaWord in one array whose index is the numeric value of the word.
 * VocabularyText goes from word to text by indexing, and FindSchemaWord goes from text to word by
 * scanning a range of positions. Both depend on the enumeration and the array having the same
 * order. The compile-time checks pin selected enumerators and the total length, but the order of
 * strings between those points has to be kept by hand. A new word therefore needs its enumerator
 * and its string at the same position, and the pinned numbers after it have to be raised.
 */
#include "ticket/schema_vocabulary.h"

#include <iterator>

#include "ticket/provider_identity.h"

namespace qelt {

// Positions that the writers' tables rely on: the first word of every group.
static_assert(static_cast<uint32_t>(SchemaWord::PrintCapabilities) == 6);
static_assert(static_cast<uint32_t>(SchemaWord::SelectionType) == 16);
// This is the general "None" at 29; the same text stands again at 131 among the media types.
static_assert(static_cast<uint32_t>(SchemaWord::None) == 29);
static_assert(static_cast<uint32_t>(SchemaWord::QName) == 42);
static_assert(static_cast<uint32_t>(SchemaWord::PageDevmodeSnapshot) == 54);
// Paper names run from here to position 102, which the next check pins. That is 47 words, while
// the paper option table has 42 rows, so a word found in this range does not always have an
// option.
static_assert(static_cast<uint32_t>(SchemaWord::ISOA3) == 56);
static_assert(static_cast<uint32_t>(SchemaWord::User0000000256) == 102);
static_assert(static_cast<uint32_t>(SchemaWord::MediaSizeWidth) == 103);
static_assert(static_cast<uint32_t>(SchemaWord::JobInputBin) == 115);
// Position 118 is the first of two neighbouring entries with equal text, 118 and 119. A search
// reaches the second only when its range starts at 119.
static_assert(static_cast<uint32_t>(SchemaWord::User00000004) == 118);
// Media type words follow the feature name at 130, so a search for "None" that starts here finds
// 131 instead of 29.
static_assert(static_cast<uint32_t>(SchemaWord::PageMediaType) == 130);
static_assert(static_cast<uint32_t>(SchemaWord::UserDefined1) == 149);
static_assert(static_cast<uint32_t>(SchemaWord::DocumentDuplex) == 159);
static_assert(static_cast<uint32_t>(SchemaWord::PageResolution) == 166);
// Numbers are stored as words too, ready to be written as element text. An enumerator cannot begin
// with a digit, hence the Number prefix.
static_assert(static_cast<uint32_t>(SchemaWord::Number300) == 178);
static_assert(static_cast<uint32_t>(SchemaWord::ResolutionX) == 188);
// This is the last word, which makes the vocabulary 207 entries long. A word appended after it
// leaves the pinned positions alone and changes only the size.
static_assert(static_cast<uint32_t>(SchemaWord::PageScalingScale) == 206);

// The namespace URIs share the array with the names, at positions 1 to 5, so one SchemaWord type
// can give both halves of a qualified name. The blank lines only mark groups and take up no
// position.
const wchar_t* const SchemaVocabulary[] = {
    L"",
    kPsfNamespaceUri,
    kPskNamespaceUri,
    kPrivateNamespaceUri,
    kXsiNamespaceUri,
    kXsdNamespaceUri,

    L"PrintCapabilities",
    L"PrintTicket",
    L"Feature",
    L"Option",
    L"ParameterDef",
    L"ParameterInit",
    L"ParameterRef",
    L"Property",
    L"ScoredProperty",
    L"Value",

    L"SelectionType",
    L"DataType",
    L"UnitType",
    L"DefaultValue",
    L"MaxLength",
    L"MinLength",
    L"MaxValue",
    L"MinValue",
    L"Multiple",
    L"Mandatory",
    L"IdentityOption",
    L"DisplayName",
    L"DisplayUI",

    L"None",
    L"PickOne",
    L"PickMany",
    L"Unconditional",
    L"Conditional",
    L"Optional",
    L"Show",
    L"Hide",
    L"True",
    L"False",
    L"name",
    L"constrained",
    L"type",

    L"QName",
    L"string",
    L"integer",
    L"decimal",
    L"characters",
    L"copies",
    L"degrees",
    L"microns",
    L"percent",
    L"points",
    L"sRGB",
    L"base64",

    L"PageDevmodeSnapshot",
    L"PageMediaSize",

    L"ISOA3",
    L"ISOA4",
    L"ISOA5",
    L"ISOA6",
    L"JISB4",
    L"JISB5",
    L"User0000000281",
    L"NorthAmericaLetter",
    L"NorthAmericaLegal",
    L"User0000000268",
    L"OtherMetricFolio",
    L"NorthAmericaExecutive",
    L"NorthAmericaTabloid",
    L"User0000000269",
    L"NorthAmericaTabloidExtra",
    L"User0000000266",
    L"User0000000267",
    L"JapanHagakiPostcard",
    L"JapanDoubleHagakiPostcardRotated",
    L"JapanChou3Envelope",
    L"JapanChou4Envelope",
    L"JapanYou4Envelope",
    L"JapanKaku2Envelope",
    L"JapanKaku3Envelope",
    L"User0000000282",
    L"User0000000271",
    L"ISODLEnvelope",
    L"ISOC4Envelope",
    L"ISOC5Envelope",
    L"ISOC6Envelope",
    L"NorthAmericaNumber9Envelope",
    L"NorthAmericaNumber10Envelope",
    L"NorthAmericaMonarchEnvelope",
    L"NorthAmericaStatement",
    L"User0000000270",
    L"User0000000DMPAPER_INDEX_CARD3_5",
    L"User0000000283",
    L"User0000000284",
    L"User0000000275",
    L"User0000000276",
    L"User0000000277",
    L"User0000000278",
    L"User0000000279",
    L"User0000000280",
    L"User0000000DMPAPER_NAGAGATA40",
    L"User0000000DMPAPER_B6_HALF",
    L"User0000000256",

    L"MediaSizeWidth",
    L"MediaSizeHeight",
    L"PageMediaSizeMediaSizeWidth",
    L"PageMediaSizeMediaSizeHeight",
    L"PageImageableSize",
    L"ImageableSizeWidth",
    L"ImageableSizeHeight",
    L"ImageableArea",
    L"OriginWidth",
    L"OriginHeight",
    L"ExtentWidth",
    L"ExtentHeight",

    L"JobInputBin",
    L"PageInputBin",
    L"AutoSelect",
    L"User00000004",
    L"User00000004",
    L"User0000000257",
    L"User0000000258",
    L"Upper",
    L"User0000000259",
    L"User0000000260",
    L"User0000000261",
    L"User0000000262",
    L"FeedType",
    L"LongEdgeFeed",
    L"PageLongEdgeFeed",

    L"PageMediaType",
    L"None",
    L"PlainTissue",
    L"PlainMediumTissue",
    L"PlainMedium",
    L"PlainMediumHeavy",
    L"PlainHeavy",
    L"PlainUltraHeavy",
    L"LabelMedium",
    L"LabelHeavy",
    L"Transparency",
    L"PlainUltraHeavy2",
    L"PlainUltraHeavy3",
    L"PlainUltraHeavy4",
    L"PhotographicGlossy",
    L"PhotographicGlossyMedium",
    L"PhotographicGlossyUltraHeavy",
    L"PhotographicGlossyHeavy",
    L"PhotographicGlossyEnhanced",
    L"UserDefined1",
    L"UserDefined2",
    L"UserDefined3",
    L"UserDefined4",
    L"UserDefined5",
    L"UserDefined6",
    L"UserDefined7",
    L"UserDefined8",
    L"UserDefined9",
    L"UserDefined10",

    L"DocumentDuplex",
    L"JobDuplexAllDocumentsContiguously",
    L"OneSided",
    L"TwoSidedLongEdge",
    L"TwoSidedShortEdge",
    L"TwoSidedLongEdgeManual",
    L"TwoSidedShortEdgeManual",

    L"PageResolution",
    L"X0300Y0300L2",
    L"X0600Y0600L2",
    L"X0600Y1200L2",
    L"X0600Y0600L4",
    L"X1200Y1200L2",
    L"X1200Y2400L2",
    L"X1200Y1200L4",
    L"X0600Y2400L2",
    L"X0600Y0600L16",
    L"X0600Y0600L32",
    L"X1200Y0600L16",
    L"300",
    L"600",
    L"1200",
    L"2400",
    L"4800",
    L"2",
    L"4",
    L"8",
    L"16",
    L"32",
    L"ResolutionX",
    L"ResolutionY",
    L"Level",

    L"JobCopiesAllDocuments",
    L"JobCollateAllDocuments",
    L"Collated",
    L"Uncollated",
    L"PageOrientation",
    L"Portrait",
    L"Landscape",
    L"PageOutputColor",
    L"Color",
    L"Grayscale",
    L"DeviceBitsPerPixel",
    L"DriverBitsPerPixel",
    L"PageScaling",
    L"CustomSquare",
    L"Scale",
    L"PageScalingScale",
};
// The array takes its length from its initialisers, so a forgotten string would shorten it and
// shift every later text by one. This check stops the build in that case, and it is also what
// makes the bound used by the two functions below match the real array.
static_assert(std::size(SchemaVocabulary) == kSchemaVocabularySize);

// An out-of-range value yields a valid terminated string rather than null, so callers can compare
// or copy the result without a null test.
const wchar_t* VocabularyText(SchemaWord word) {
    const auto index = static_cast<size_t>(word);
    return index < kSchemaVocabularySize ? SchemaVocabulary[index] : L"";
}

// Positions are searched in order, so a word that appears twice ("None", "User00000004") is found
// at its first position inside the range; narrow the range to reach the second.
std::optional<SchemaWord> FindSchemaWord(std::wstring_view text, SchemaWord first, SchemaWord last) {
    // Both ends of the range are inclusive. The loop also stops at the vocabulary size, so a last
    // word beyond the table cannot cause a read past its end, and a first word after the last
    // gives no result.
    const auto end = static_cast<size_t>(last);
    for (auto i = static_cast<size_t>(first); i <= end && i < kSchemaVocabularySize; ++i) {
        // The whole text must match, including case: "none" does not find "None".
        if (text == SchemaVocabulary[i])
            return static_cast<SchemaWord>(i);
    }
    // Reached when no position in the range holds the text, even if the word exists elsewhere in
    // the vocabulary.
    return std::nullopt;
}

}  // namespace qelt
