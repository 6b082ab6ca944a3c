// The private escapes the driver sends to the rendering module: their numbers, the data of each,
// and a readable description of an escape for traces.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings_record.h"

namespace qelt {

enum PrivateEscape : int {
    kEscFontSubstitutions = 10100,
    kEscPlatformVersion = 10200,
    kEscJobName = 11000,
    kEscOutputFile = 11001,
    kEscOverlay = 11010,
    kEscColourTableNT = 11011,
    kEscColourTableNV = 11012,
    kEscJobId = 11023,
    kEscJobStart = 11045,
    kEscJobInfoCommands = 11050,
    kEscAccessControl = 11055,
    kEscPaperUnit = 11100,
    kEscFreeSizePaper = 11101,
    kEscWatermark = 11102,
    kEscDriverVersion = 11103,
    // Application escapes the driver recognises.
    kAppEscAppName = 11200,
    kAppEscJobName = 11202,
};

#pragma pack(push, 1)
// One font substitution as the renderer receives it.
struct FontSubstEscapeEntry {
    wchar_t trueTypeFace[32];
    int32_t printerFont;
};
#pragma pack(pop)
static_assert(offsetof(FontSubstEscapeEntry, printerFont) == 64);
static_assert(sizeof(FontSubstEscapeEntry) == 68);
constexpr size_t kMaxFontSubstEscapeEntries = 93;

// The platform version in its 8-bit form (148 bytes).
OSVERSIONINFOA PlatformVersionRecord(const OSVERSIONINFOW& version);

// The driver version text in the ANSI code page with its terminator and one more zero byte: the
// input size the renderer is given counts that extra byte.
std::string DriverVersionEscapeData(std::wstring_view versionText);

// A text field of the record in the ANSI code page, without terminator.
std::string AnsiText(const wchar_t* text, size_t capacity);

// The entries of a font substitution section: key = TrueType face (at most 31 characters), value
// = printer font number (blanks skipped, optional sign, decimal digits). At most 93 entries.
std::vector<FontSubstEscapeEntry> FontSubstEscapeEntries(const wchar_t* iniPath, const wchar_t* section);

// "number name (size bytes): data" for traces; PINs and similar secrets never appear.
std::wstring DescribeEscape(int code, std::string_view data, int outBytes);

}  // namespace qelt
