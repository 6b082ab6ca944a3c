// The compiled-in tables shared by all models: paper ids with their string ids, paper sources,
// paper types, media and resolutions, and the scale presets. Models select and order their rows
// by index lists (ModelInfo).
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

namespace qelt {

// Paper id table: the string ids of a paper id. Rows are looked up by id, first match first.
struct PaperIdRow {
    int16_t id;
    int16_t nameId;         // also the row's name in this module's own string table
    int16_t displayNameId;  // second string id, used by the paper lists of the tabs
    wchar_t name[64];       // filled from a string table (module attach)
};

// The first row of a paper id, or null.
const PaperIdRow* FindPaperIdRow(int id);
std::span<const PaperIdRow> PaperIdRows();

// Loads every row's name from the string table of `module` (at module attach, from the
// driver's own module). Rows whose string is missing keep an empty name.
void FillPaperIdNames(HMODULE module);

// Paper sources (9 rows used of 32 slots) and paper types (12 rows); their names come from the
// language string module at run time.
struct SourceRow {
    int16_t id;
    int16_t nameId;
    wchar_t name[24];
};
constexpr int kSourceSlots = 32;
constexpr int kSourceRows = 9;
constexpr int kPaperTypeRows = 12;

std::span<const SourceRow> SourceRows();
std::span<const SourceRow> PaperTypeRows();

// Loads the source and paper-type names from a string module.
void LoadSourceNames(HMODULE stringModule);

// Compiled media rows: media id and name string id, in the order of the model's media table.
struct MediaIdRow {
    int16_t id;
    int16_t nameId;
};
std::span<const MediaIdRow> MediaIdRows();

// Resolution table: rows selected by ModelInfo::QualityType.
struct ResolutionRow {
    int16_t dpi;
    uint16_t flags;
};
constexpr int kResolutionRows = 9;
std::span<const ResolutionRow> ResolutionRows();

// Scale presets of Expand 0..5 in percent.
std::span<const int16_t> ScalePresets();

// Source ids of the driver's own trays and the paper types.
constexpr int kSourceAuto = 7;
constexpr int kSourceManual = 4;
constexpr int kSourceTray1 = 1;
constexpr int kSourceMpt = 257;
constexpr int kPaperTypeBase = 512;  // paper-type ids 512..523

// Special paper ids.
constexpr int kPaperCustom = 256;
constexpr int kPaperFreeSize263 = 263;
constexpr int kPaperFreeSize264 = 264;
constexpr int kFirstUserPaper = 356;

}  // namespace qelt
