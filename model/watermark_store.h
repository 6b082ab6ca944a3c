// The watermark list store: the watermarks of every user of the machine, one key per watermark
// in the "Watermark" section of "QELT.INI", the key order being the list order. Predefined
// watermarks of the installation are moved to the front whenever a model's defaults are read.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelt {

#pragma pack(push, 1)
// One watermark in memory; also the answer of the renderer's watermark escape, so the layout is
// fixed. The list links belong to whoever keeps the entry in a list.
struct WatermarkEntry {
    void* next;
    void* previous;
    uint16_t size;       // points, 1..600
    int16_t angle;       // degrees, -180..180, counter-clockwise
    uint32_t color;      // RGB, 0..0xFFFFFF
    int32_t xOffset;     // points, -1000..1000
    int32_t yOffset;
    wchar_t key[64];     // "W%07lu"; empty for the no-watermark entry
    wchar_t faceName[32];
    wchar_t spare[32];   // kept empty
    wchar_t text[64];    // at most 63 characters, no comma
    int32_t weight;
    uint8_t italic;
    uint8_t charSet;
    uint8_t reserved[66];
    int32_t resolution;  // 300 in a fresh entry
    int16_t basePosition;  // 0 top-left ... 3 centre ... 6 bottom-right
    int16_t trim;          // 0 none, 1 circle, 2 frame, 3 double frame
};
#pragma pack(pop)
static_assert(offsetof(WatermarkEntry, size) == 16);
static_assert(offsetof(WatermarkEntry, angle) == 18);
static_assert(offsetof(WatermarkEntry, color) == 20);
static_assert(offsetof(WatermarkEntry, xOffset) == 24);
static_assert(offsetof(WatermarkEntry, yOffset) == 28);
static_assert(offsetof(WatermarkEntry, key) == 32);
static_assert(offsetof(WatermarkEntry, faceName) == 160);
static_assert(offsetof(WatermarkEntry, spare) == 224);
static_assert(offsetof(WatermarkEntry, text) == 288);
static_assert(offsetof(WatermarkEntry, weight) == 416);
static_assert(offsetof(WatermarkEntry, italic) == 420);
static_assert(offsetof(WatermarkEntry, charSet) == 421);
static_assert(offsetof(WatermarkEntry, reserved) == 422);
static_assert(offsetof(WatermarkEntry, resolution) == 488);
static_assert(offsetof(WatermarkEntry, basePosition) == 492);
static_assert(offsetof(WatermarkEntry, trim) == 494);
static_assert(sizeof(WatermarkEntry) == 496);

// The section of the store in the user INI file (string 2038 of the module, "Watermark").
std::wstring WatermarkSection();

// Reads a stored value (fifteen comma-separated tokens) into entry, clamping the ranged values
// and cutting every text to its field. The key and the list links are left alone.
void ParseWatermarkValue(std::wstring_view value, WatermarkEntry* entry);

// The stored value of an entry. Empty when the entry cannot be stored as it stands: a comma in
// its text or face name would shift the tokens, so such an entry is refused, not altered.
std::wstring FormatWatermarkValue(const WatermarkEntry& entry);

// True when text can be stored (no comma).
bool WatermarkTextStorable(std::wstring_view text);

// The watermark stored under key; false (entry untouched) when the key is empty, absent or has
// an empty value.
bool ReadWatermark(const wchar_t* iniPath, const wchar_t* key, WatermarkEntry* entry);

// Every stored watermark in list order, each with its key.
std::vector<WatermarkEntry> ReadWatermarkList(const wchar_t* iniPath);

// Replaces the stored list by entries (in order; entries without a key are left out). False,
// with the stored list untouched, when an entry cannot be stored (FormatWatermarkValue).
bool WriteWatermarkList(const wchar_t* iniPath, std::span<const WatermarkEntry> entries);

// A key for a new watermark of this text: "W%07lu" of the sum of its UTF-16 code units, raised
// by one while an entry of the list already has it.
std::wstring NewWatermarkKey(std::wstring_view text, std::span<const WatermarkEntry> list);

// Copies the predefined watermarks of an InitDataFile3 (section "WatermarkList") to the front of
// the store; the user's own follow in their previous order. Nothing happens when "numDefine" is 0.
void InstallPredefinedWatermarks(const wchar_t* iniPath, const wchar_t* initData3Path);

}  // namespace qelt
