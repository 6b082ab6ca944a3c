// The overlay definitions of every user of the machine ("Defined Overlay" section of "QELT.INI",
// one key per overlay id, value "name!forms!pages!custom pages"), read at print time into the
// records the renderer receives, and the page-list rule of the custom page lists.
#pragma once

#include <windows.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

#pragma pack(push, 1)
// One defined overlay, as the overlay dialogs keep it. The list links belong to whoever keeps
// the definition in a list.
struct OverlayDefinition {
    void* next;
    void* previous;
    uint32_t id;             // a single bit, unique among the definitions
    wchar_t name[64];        // at most 63 characters, never "!"
    wchar_t forms[32];       // one to three numbers 0..32767 joined by commas
    uint32_t pages;          // page selection 0..4; 4 = customPages
    wchar_t customPages[256];  // normalised page list
};
#pragma pack(pop)
static_assert(offsetof(OverlayDefinition, id) == 16);
static_assert(offsetof(OverlayDefinition, name) == 20);
static_assert(offsetof(OverlayDefinition, forms) == 148);
static_assert(offsetof(OverlayDefinition, pages) == 212);
static_assert(offsetof(OverlayDefinition, customPages) == 216);
static_assert(sizeof(OverlayDefinition) == 728);

constexpr size_t kMaxOverlayDefinitions = 32;
constexpr int kLastListPage = 999;
using PageSet = std::bitset<kLastListPage + 1>;

enum class PageListResult { kOk, kInvalidCharacter, kPageTooHigh };

// Reads a custom page list (digits, "-", "," and blanks; numbers below 1000; ranges in either
// order; an open range runs to 999) into pages, telling what the rule does not allow.
PageListResult CheckPageList(std::wstring_view text, PageSet* pages);
// The same, true for a text the rule allows.
bool ParsePageList(std::wstring_view text, PageSet* pages);

// The normalised form of a page set: ascending runs "a-b" and single pages, comma-separated.
std::wstring FormatPageList(const PageSet& pages);

// The section of the definitions (string 2044 of the module, "Defined Overlay").
std::wstring OverlaySection();

// The stored definitions, in file order: at most 32 keys are read; a key that is not a single bit,
// or repeats one, is passed over; each field is cut to its capacity (name 63, forms 31, custom
// pages 255 characters), a page selection outside 0..4 reads as 0.
std::vector<OverlayDefinition> ReadOverlayDefinitions(const wchar_t* iniPath);

// Replaces the stored definitions by these, in order ("%lu" = "%s!%s!%u!%s"). False when the
// file cannot be written.
bool WriteOverlayDefinitions(const wchar_t* iniPath, std::span<const OverlayDefinition> definitions);

// Fills the record of an overlay id from its stored definition. The record always carries the
// id; false when there is no definition, which leaves the forms at -1 and the pages at 0.
// overlayMode 2 (test print) sends page selection 1.
bool BuildOverlayPrintRecord(const wchar_t* iniPath, uint32_t id, int overlayMode, OverlayPrintRecord* out);

}  // namespace qelt
