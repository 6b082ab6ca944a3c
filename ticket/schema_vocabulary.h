// The words of Print Schema documents: namespaces, element and attribute names, value types and
// the public and private keywords the feature writers emit. The static tables of the writers name
// words by their position, so the order of SchemaWord and of SchemaVocabulary is fixed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qelt {

inline constexpr wchar_t kPsfNamespaceUri[] =
    L"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr wchar_t kPskNamespaceUri[] =
    L"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr wchar_t kXsiNamespaceUri[] = L"http://www.w3.org/2001/XMLSchema-instance";
inline constexpr wchar_t kXsdNamespaceUri[] = L"http://www.w3.org/2001/XMLSchema";

enum class SchemaWord : uint32_t {
    // Position 0 and the five namespaces; positions 1 to 5 double as namespace indexes.
    Empty,
    Psf,
    Psk,
    Private,
    Xsi,
    Xsd,
    // Element names.
    PrintCapabilities,
    PrintTicket,
    Feature,
    Option,
    ParameterDef,
    ParameterInit,
    ParameterRef,
    Property,
    ScoredProperty,
    Value,
    // Property names.
    SelectionType,
    DataType,
    UnitType,
    DefaultValue,
    MaxLength,
    MinLength,
    MaxValue,
    MinValue,
    Multiple,
    Mandatory,
    IdentityOption,
    DisplayName,
    DisplayUI,
    // Property values and attribute names.
    None,
    PickOne,
    PickMany,
    Unconditional,
    Conditional,
    Optional,
    Show,
    Hide,
    True,
    False,
    NameAttribute,  // "name"
    Constrained,    // "constrained"
    TypeAttribute,  // "type"
    // Value types and units.
    QName,
    String,      // "string"
    Integer,     // "integer"
    Decimal,     // "decimal"
    Characters,  // "characters"
    Copies,      // "copies"
    Degrees,     // "degrees"
    Microns,     // "microns"
    Percent,     // "percent"
    Points,      // "points"
    SRgb,        // "sRGB"
    Base64,      // "base64"
    PageDevmodeSnapshot,
    PageMediaSize,
    // Paper names.
    ISOA3,
    ISOA4,
    ISOA5,
    ISOA6,
    JISB4,
    JISB5,
    User0000000281,
    NorthAmericaLetter,
    NorthAmericaLegal,
    User0000000268,
    OtherMetricFolio,
    NorthAmericaExecutive,
    NorthAmericaTabloid,
    User0000000269,
    NorthAmericaTabloidExtra,
    User0000000266,
    User0000000267,
    JapanHagakiPostcard,
    JapanDoubleHagakiPostcardRotated,
    JapanChou3Envelope,
    JapanChou4Envelope,
    JapanYou4Envelope,
    JapanKaku2Envelope,
    JapanKaku3Envelope,
    User0000000282,
    User0000000271,
    ISODLEnvelope,
    ISOC4Envelope,
    ISOC5Envelope,
    ISOC6Envelope,
    NorthAmericaNumber9Envelope,
    NorthAmericaNumber10Envelope,
    NorthAmericaMonarchEnvelope,
    NorthAmericaStatement,
    User0000000270,
    User0000000DMPAPER_INDEX_CARD3_5,
    User0000000283,
    User0000000284,
    User0000000275,
    User0000000276,
    User0000000277,
    User0000000278,
    User0000000279,
    User0000000280,
    User0000000DMPAPER_NAGAGATA40,
    User0000000DMPAPER_B6_HALF,
    User0000000256,
    // Paper size and imageable area.
    MediaSizeWidth,
    MediaSizeHeight,
    PageMediaSizeMediaSizeWidth,
    PageMediaSizeMediaSizeHeight,
    PageImageableSize,
    ImageableSizeWidth,
    ImageableSizeHeight,
    ImageableArea,
    OriginWidth,
    OriginHeight,
    ExtentWidth,
    ExtentHeight,
    // Paper sources.
    JobInputBin,
    PageInputBin,
    AutoSelect,
    User00000004,
    User00000004Again,  // the same word a second time
    User0000000257,
    User0000000258,
    Upper,
    User0000000259,
    User0000000260,
    User0000000261,
    User0000000262,
    FeedType,
    LongEdgeFeed,
    PageLongEdgeFeed,
    // Media types.
    PageMediaType,
    MediaTypeNone,  // "None" again
    PlainTissue,
    PlainMediumTissue,
    PlainMedium,
    PlainMediumHeavy,
    PlainHeavy,
    PlainUltraHeavy,
    LabelMedium,
    LabelHeavy,
    Transparency,
    PlainUltraHeavy2,
    PlainUltraHeavy3,
    PlainUltraHeavy4,
    PhotographicGlossy,
    PhotographicGlossyMedium,
    PhotographicGlossyUltraHeavy,
    PhotographicGlossyHeavy,
    PhotographicGlossyEnhanced,
    UserDefined1,
    UserDefined2,
    UserDefined3,
    UserDefined4,
    UserDefined5,
    UserDefined6,
    UserDefined7,
    UserDefined8,
    UserDefined9,
    UserDefined10,
    // Duplex.
    DocumentDuplex,
    JobDuplexAllDocumentsContiguously,
    OneSided,
    TwoSidedLongEdge,
    TwoSidedShortEdge,
    TwoSidedLongEdgeManual,
    TwoSidedShortEdgeManual,
    // Resolution.
    PageResolution,
    X0300Y0300L2,
    X0600Y0600L2,
    X0600Y1200L2,
    X0600Y0600L4,
    X1200Y1200L2,
    X1200Y2400L2,
    X1200Y1200L4,
    X0600Y2400L2,
    X0600Y0600L16,
    X0600Y0600L32,
    X1200Y0600L16,
    Number300,
    Number600,
    Number1200,
    Number2400,
    Number4800,
    Number2,
    Number4,
    Number8,
    Number16,
    Number32,
    ResolutionX,
    ResolutionY,
    Level,
    // Copies, collation, orientation, colour, scaling.
    JobCopiesAllDocuments,
    JobCollateAllDocuments,
    Collated,
    Uncollated,
    PageOrientation,
    Portrait,
    Landscape,
    PageOutputColor,
    Color,
    Grayscale,
    DeviceBitsPerPixel,
    DriverBitsPerPixel,
    PageScaling,
    CustomSquare,
    Scale,
    PageScalingScale,

    Count
};

inline constexpr size_t kSchemaVocabularySize = 207;
static_assert(static_cast<size_t>(SchemaWord::Count) == kSchemaVocabularySize);

// The text of every word, by position. Constant for the life of the process.
extern const wchar_t* const SchemaVocabulary[kSchemaVocabularySize];

// The text of a word; "" for a position outside the table.
const wchar_t* VocabularyText(SchemaWord word);

// The first word in [first, last] whose text equals text exactly (case matters).
std::optional<SchemaWord> FindSchemaWord(std::wstring_view text, SchemaWord first = SchemaWord::Empty,
                                         SchemaWord last = SchemaWord::PageScalingScale);

// A name the feature writers emit: word positions of its name and of its namespace (Psf to Xsd),
// and the string id of its display name in the string module (0: none).
struct SchemaItem {
    SchemaWord name;
    SchemaWord ns;
    UINT displayId;
};

// An option of a feature table with the settings-record value it stands for.
struct SchemaOptionItem {
    SchemaItem item;
    INT value;
};

}  // namespace qelt
