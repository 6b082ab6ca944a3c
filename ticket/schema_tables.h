// The names the provider gives the settings it writes into print capabilities and print tickets,
// and the settings-record values they stand for: one item per feature or parameter, one option
// table per feature. Capabilities, ticket-to-settings and settings-to-ticket all map through these.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ticket/schema_vocabulary.h"

namespace qelt {

// Features and parameters (name, namespace, display string id).
inline constexpr SchemaItem kSnapshotItem{SchemaWord::PageDevmodeSnapshot, SchemaWord::Private, 0};
inline constexpr SchemaItem kPaperFeature{SchemaWord::PageMediaSize, SchemaWord::Psk, 20011};
inline constexpr SchemaItem kCustomWidthItem{SchemaWord::PageMediaSizeMediaSizeWidth, SchemaWord::Psk, 0};
inline constexpr SchemaItem kCustomHeightItem{SchemaWord::PageMediaSizeMediaSizeHeight, SchemaWord::Psk, 0};
inline constexpr SchemaItem kBinFeature{SchemaWord::JobInputBin, SchemaWord::Psk, 20012};
inline constexpr SchemaItem kLongEdgeFeedItem{SchemaWord::PageLongEdgeFeed, SchemaWord::Private, 0};
inline constexpr SchemaItem kMediaFeature{SchemaWord::PageMediaType, SchemaWord::Psk, 20013};
inline constexpr SchemaItem kDuplexFeature{SchemaWord::JobDuplexAllDocumentsContiguously, SchemaWord::Psk, 20090};
inline constexpr SchemaItem kResolutionFeature{SchemaWord::PageResolution, SchemaWord::Psk, 20091};
inline constexpr SchemaItem kCopiesItem{SchemaWord::JobCopiesAllDocuments, SchemaWord::Psk, 20101};
inline constexpr SchemaItem kCollateFeature{SchemaWord::JobCollateAllDocuments, SchemaWord::Psk, 20102};
inline constexpr SchemaItem kOrientationFeature{SchemaWord::PageOrientation, SchemaWord::Psk, 20103};
inline constexpr SchemaItem kScalingFeature{SchemaWord::PageScaling, SchemaWord::Psk, 20108};
inline constexpr SchemaItem kScaleProperty{SchemaWord::Scale, SchemaWord::Psk, 0};
inline constexpr SchemaItem kScaleParameter{SchemaWord::PageScalingScale, SchemaWord::Psk, 0};
inline constexpr SchemaItem kColorFeature{SchemaWord::PageOutputColor, SchemaWord::Psk, 20135};

// Option tables; value is the record value (paper id, source id, media type, dmDuplex ...).
std::span<const SchemaOptionItem> PaperOptions();        // 42 rows; paper 269 twice
std::span<const SchemaOptionItem> InputBinOptions();     // source ids 7, 1, 4, 257-262
std::span<const SchemaOptionItem> MediaTypeOptions();    // 18 rows; row 0 is psk:None
std::span<const SchemaOptionItem> DuplexOptions();       // 5 rows
std::span<const SchemaOptionItem> CollateOptions();      // Uncollated, Collated
std::span<const SchemaOptionItem> OrientationOptions();  // Portrait, Landscape
std::span<const SchemaOptionItem> ScalingOptions();      // CustomSquare, None

// A resolution option with the three values it scores. Rows 2 to 4 are empty (name Empty).
struct ResolutionOption {
    SchemaItem item;
    int resolutionX;
    int resolutionY;
    int level;
};
inline constexpr int kResolutionOptionRows = 9;
std::span<const ResolutionOption> ResolutionOptions();
bool HasResolutionName(int row);  // a row 0..8 with a name

// Grayscale (dmColor 1) and Color (2) with their bits per pixel.
struct ColorOption {
    SchemaItem item;
    int value;
    int bitsPerPixel;  // device and driver bits per pixel
};
std::span<const ColorOption> ColorOptions();

// The first row of a table whose value is value; null when none.
const SchemaOptionItem* FindOptionByValue(std::span<const SchemaOptionItem> table, int value);
// The first row of a table whose option name is name (its namespace not compared); null when none.
const SchemaOptionItem* FindOptionByName(std::span<const SchemaOptionItem> table, std::wstring_view name);

// The input bin option of a source id: AutoSelect for 7 and every id the table does not list.
const SchemaOptionItem& InputBinOptionOfSource(int sourceId);

// User-defined papers of the user-paper store travel as "User" and the ten-digit paper id in the
// private namespace, like the table's private papers ("User0000000356").
std::wstring UserPaperOptionName(int paperId);
// The paper id of such a name; nothing for any other text.
std::optional<int> UserPaperIdOfOptionName(std::wstring_view name);

// Text of an integer value from a ticket: leading white space, an optional sign, then decimal
// digits up to the first other character; 0 when there is no number. Saturates at the int range.
int ParseTicketInteger(std::wstring_view text);

// A value stored into a 16-bit field of the settings record, saturated at its range.
short SaturateToShort(long long value);

}  // namespace qelt
