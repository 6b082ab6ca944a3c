// The overlay definitions of every user of the machine ("Defined Overlay" section of "QELT.INI",
// one key per overlay id, value "name!forms!pages!custom pages"), read at print time into the
// records the renderer receives, and the page-list rule of the custom page lists.
#pragma once

#include <windows.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qelt {

#pragma pack(push, 1)
// What the renderer receives for one overlay of a job.
struct OverlayPrintRecord {
    uint32_t id;            // a single-bit overlay id
    int16_t forms[3];       // form numbers in stored order, -1 where the definition has none
    int16_t pageSelection;  // 0..4; 4 = the page set below
    uint16_t pageSet[64];   // bit n % 16 of word n / 16 set for every page n of the custom list
};
#pragma pack(pop)
static_assert(offsetof(OverlayPrintRecord, forms) == 4);
static_assert(offsetof(OverlayPrintRecord, pageSelection) == 10);
static_assert(offsetof(OverlayPrintRecord, pageSet) == 12);
static_assert(sizeof(OverlayPrintRecord) == 140);

constexpr int kLastListPage = 999;
using PageSet = std::bitset<kLastListPage + 1>;

// Reads a custom page list (digits, "-", "," and blanks; numbers below 1000; ranges in either
// order; an open range runs to 999) into pages. False for a text the rule does not allow.
bool ParsePageList(std::wstring_view text, PageSet* pages);

// The normalised form of a page set: ascending runs "a-b" and single pages, comma-separated.
std::wstring FormatPageList(const PageSet& pages);

// The section of the definitions (string 2044 of the module, "Defined Overlay").
std::wstring OverlaySection();

// Fills the record of an overlay id from its stored definition. The record always carries the
// id; false when there is no definition, which leaves the forms at -1 and the pages at 0.
// overlayMode 2 (test print) sends page selection 1.
bool BuildOverlayPrintRecord(const wchar_t* iniPath, uint32_t id, int overlayMode, OverlayPrintRecord* out);

}  // namespace qelt
