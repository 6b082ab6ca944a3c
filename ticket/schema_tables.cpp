/*
 * Maps the numbers of the settings record to Print Schema option names and back. The names are
 * SchemaWord values in constant tables, which callers receive as spans and search by value or by
 * text. Both searches stop at the first match, so row order is part of the behaviour. Names of
 * user-store papers are composed from the paper id instead, and parsed back only in that exact
 * form. Integers read from tickets, and values bound for 16-bit record fields, are clamped at the
 * range limits rather than wrapped.
 */
#include "ticket/schema_tables.h"

#include <climits>
#include <cwctype>
#include <iterator>

#include "model/master_tables.h"

namespace qelt {
namespace {

using W = SchemaWord;

constexpr SchemaOptionItem Psk(W name, int value, UINT displayId = 0) {
    return {{name, W::Psk, displayId}, value};
}
constexpr SchemaOptionItem Private(W name, int value, UINT displayId = 0) {
    return {{name, W::Private, displayId}, value};
}

// Searched in this order: settings-to-name lookups find the private name of paper 269 first, while
// a ticket that names it NorthAmericaTabloidExtra is understood as well.
constexpr SchemaOptionItem kPapers[] = {
    Psk(W::ISOA3, 8),
    Psk(W::ISOA4, 9),
    Psk(W::ISOA5, 11),
    Psk(W::ISOA6, 70),
    Psk(W::JISB4, 12),
    Psk(W::JISB5, 13),
    Private(W::User0000000281, 281),
    Psk(W::NorthAmericaLetter, 1),
    Psk(W::NorthAmericaLegal, 5),
    Private(W::User0000000268, 268),
    Psk(W::OtherMetricFolio, 14),
    Psk(W::NorthAmericaExecutive, 7),
    Psk(W::NorthAmericaTabloid, 3),
    Private(W::User0000000269, 269),
    Psk(W::NorthAmericaTabloidExtra, 269),
    Private(W::User0000000266, 266),
    Private(W::User0000000267, 267),
    Psk(W::JapanHagakiPostcard, 43),
    Psk(W::JapanDoubleHagakiPostcardRotated, 82),
    Psk(W::JapanChou3Envelope, 73),
    Psk(W::JapanChou4Envelope, 74),
    Psk(W::JapanYou4Envelope, 91),
    Psk(W::JapanKaku2Envelope, 71),
    Psk(W::JapanKaku3Envelope, 72),
    Private(W::User0000000282, 282),
    Private(W::User0000000271, 271),
    Psk(W::ISODLEnvelope, 27),
    Psk(W::ISOC4Envelope, 30),
    Psk(W::ISOC5Envelope, 28),
    Psk(W::ISOC6Envelope, 31),
    Psk(W::NorthAmericaNumber9Envelope, 19),
    Psk(W::NorthAmericaNumber10Envelope, 20),
    Psk(W::NorthAmericaMonarchEnvelope, 37),
    Psk(W::NorthAmericaStatement, 6),
    Private(W::User0000000270, 270),
    Private(W::User0000000275, 275),
    Private(W::User0000000276, 276),
    Private(W::User0000000277, 277),
    Private(W::User0000000278, 278),
    Private(W::User0000000279, 279),
    Private(W::User0000000280, 280),
    Private(W::User0000000256, 256),
};
static_assert(std::size(kPapers) == 42);

// AutoSelect must stay in row 0, because InputBinOptionOfSource falls back to that row by index.
constexpr SchemaOptionItem kInputBins[] = {
    Psk(W::AutoSelect, kSourceAuto), Private(W::Upper, kSourceTray1), Private(W::User00000004, kSourceManual),
    Private(W::User0000000257, 257), Private(W::User0000000258, 258), Private(W::User0000000259, 259),
    Private(W::User0000000260, 260), Private(W::User0000000261, 261), Private(W::User0000000262, 262),
};

constexpr SchemaOptionItem kMediaTypes[] = {
    Psk(W::MediaTypeNone, 0),       Private(W::PlainTissue, 1),       Private(W::PlainMediumTissue, 2),
    Private(W::PlainMedium, 3),     Private(W::PlainMediumHeavy, 4),  Private(W::PlainHeavy, 5),
    Private(W::PlainUltraHeavy, 7), Private(W::LabelMedium, 9),       Private(W::LabelHeavy, 10),
    Psk(W::Transparency, 6),        Private(W::PlainUltraHeavy2, 16), Private(W::PlainUltraHeavy3, 17),
    Psk(W::PhotographicGlossy, 11), Private(W::UserDefined1, 12),     Private(W::UserDefined2, 13),
    Private(W::UserDefined3, 14),   Private(W::UserDefined4, 15),     Private(W::UserDefined5, 19),
};
static_assert(std::size(kMediaTypes) == 18);

// The two manual rows repeat the DMDUP values of the rows above them. A lookup by value therefore
// yields the plain two-sided name, while a ticket that carries a manual name still resolves to the
// same DMDUP value.
constexpr SchemaOptionItem kDuplex[] = {
    Psk(W::OneSided, DMDUP_SIMPLEX, 4700),
    Psk(W::TwoSidedLongEdge, DMDUP_VERTICAL, 4701),
    Psk(W::TwoSidedShortEdge, DMDUP_HORIZONTAL, 4702),
    Private(W::TwoSidedLongEdgeManual, DMDUP_VERTICAL, 4705),
    Private(W::TwoSidedShortEdgeManual, DMDUP_HORIZONTAL, 4706),
};

constexpr SchemaOptionItem kCollate[] = {
    Psk(W::Uncollated, 0, 20001),
    Psk(W::Collated, 1, 20002),
};

constexpr SchemaOptionItem kOrientation[] = {
    Psk(W::Portrait, DMORIENT_PORTRAIT, 20104),
    Psk(W::Landscape, DMORIENT_LANDSCAPE, 20105),
};

// Row index and value differ here: value 0 is in row 1. Search by value instead of indexing.
constexpr SchemaOptionItem kScaling[] = {
    Psk(W::CustomSquare, 1, 20002),
    Psk(W::None, 0, 20001),
};

constexpr ResolutionOption Resolution(W name, UINT displayId, int x, int y, int level) {
    return {{name, W::Private, displayId}, x, y, level};
}
// Placeholder for a row number without a resolution; HasResolutionName recognises it by the name
// Empty.
constexpr ResolutionOption kNoResolution{{W::Empty, W::Empty, 0}, 0, 0, 0};

// Indexed by the resolution rows that a model's quality levels name.
constexpr ResolutionOption kResolutions[] = {
    Resolution(W::X0300Y0300L2, 20190, 300, 300, 2),
    Resolution(W::X0600Y0600L2, 20092, 600, 600, 2),
    kNoResolution,
    kNoResolution,
    kNoResolution,
    Resolution(W::X0600Y1200L2, 20093, 600, 1200, 2),
    Resolution(W::X1200Y2400L2, 20192, 1200, 2400, 2),
    Resolution(W::X0600Y2400L2, 20194, 600, 2400, 2),
    Resolution(W::X1200Y1200L2, 20191, 1200, 1200, 4),
};
// Rows are addressed by position, so the placeholders in rows 2 to 4 must stay: without them 600 x
// 1200 would move from row 5 to row 2.
static_assert(std::size(kResolutions) == kResolutionOptionRows);

// Uses its own row type to carry the bit depth, so FindOptionByValue and FindOptionByName cannot
// search it.
constexpr ColorOption kColors[] = {
    {{W::Grayscale, W::Psk, 20137}, DMCOLOR_MONOCHROME, 8},
    {{W::Color, W::Psk, 20136}, DMCOLOR_COLOR, 24},
};

}  // namespace

// This span and those returned below view constant arrays with static storage, so they and
// pointers to their rows stay valid for the life of the program.
std::span<const SchemaOptionItem> PaperOptions() {
    return kPapers;
}
std::span<const SchemaOptionItem> InputBinOptions() {
    return kInputBins;
}
std::span<const SchemaOptionItem> MediaTypeOptions() {
    return kMediaTypes;
}
std::span<const SchemaOptionItem> DuplexOptions() {
    return kDuplex;
}
std::span<const SchemaOptionItem> CollateOptions() {
    return kCollate;
}
std::span<const SchemaOptionItem> OrientationOptions() {
    return kOrientation;
}
std::span<const SchemaOptionItem> ScalingOptions() {
    return kScaling;
}
// The span includes the empty rows; callers that walk it need HasResolutionName to skip them.
std::span<const ResolutionOption> ResolutionOptions() {
    return kResolutions;
}
std::span<const ColorOption> ColorOptions() {
    return kColors;
}

bool HasResolutionName(int row) {
    // The range tests come first so that a negative or too large row is rejected before it is used
    // as an index.
    return row >= 0 && row < kResolutionOptionRows && kResolutions[row].item.name != W::Empty;
}

// The result points into the caller's table, so it lives only as long as that table.
const SchemaOptionItem* FindOptionByValue(std::span<const SchemaOptionItem> table, int value) {
    for (const SchemaOptionItem& row : table)
        if (row.value == value)
            return &row;
    return nullptr;
}

// Compares the text behind each SchemaWord, not its position, so words at different positions with
// equal text match alike. The comparison is case-sensitive.
const SchemaOptionItem* FindOptionByName(std::span<const SchemaOptionItem> table, std::wstring_view name) {
    for (const SchemaOptionItem& row : table)
        if (name == VocabularyText(row.item.name))
            return &row;
    return nullptr;
}

const SchemaOptionItem& InputBinOptionOfSource(int sourceId) {
    const SchemaOptionItem* row = FindOptionByValue(kInputBins, sourceId);
    return row ? *row : kInputBins[0];
}

std::wstring UserPaperOptionName(int paperId) {
    wchar_t text[24];
    // Zero padding gives every non-negative id ten digits, the width the parser below insists on.
    // Even the longest int, a minus sign and ten digits, needs only 16 characters with the prefix
    // and terminator.
    swprintf(text, std::size(text), L"User%010d", paperId);
    return text;
}

// Only the exact form written by UserPaperOptionName, for the ids of the user-paper store.
std::optional<int> UserPaperIdOfOptionName(std::wstring_view name) {
    constexpr std::wstring_view kPrefix = L"User";
    // Exactly 14 characters are required, so the bin name "User00000004", with 12, is not taken
    // for a paper.
    if (name.size() != kPrefix.size() + 10 || name.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    // Ten digits can reach 9999999999, which overflows int but not long long; the range test below
    // runs before the narrowing cast.
    long long id = 0;
    for (wchar_t c : name.substr(kPrefix.size())) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        id = id * 10 + (c - L'0');
    }
    // The upper bound keeps the id within a 16-bit field: "User0000040000" parses to 40000,
    // exceeds 32767 and gives nothing.
    if (id < kFirstUserPaper || id > SHRT_MAX)
        return std::nullopt;
    return static_cast<int>(id);
}

// Reads one number from the front and ignores what follows: " 12.5" gives 12, and "+-5" gives 0
// because only one sign is consumed.
int ParseTicketInteger(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // The cap is one above INT_MAX so that the magnitude of INT_MIN survives: "-2147483648" is
        // negated to exactly INT_MIN, while the same digits without a sign are cut to INT_MAX
        // below. Capping at each digit also keeps the next multiplication within long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;  // saturated; the rest is read and dropped
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

// Both limits are tested before the cast, so 40000 becomes 32767 instead of wrapping to a negative
// number.
short SaturateToShort(long long value) {
    if (value > SHRT_MAX)
        return SHRT_MAX;
    if (value < SHRT_MIN)
        return SHRT_MIN;
    return static_cast<short>(value);
}

}  // namespace qelt
