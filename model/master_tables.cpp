/*
 * Holds the fixed rows that link paper, source, paper-type and media ids to string ids, plus the
 * resolutions and scale presets, and hands them out as read-only spans. Names start empty and are
 * filled in place from a string module: FillPaperIdNames does this for papers, LoadSourceNames for
 * sources and paper types. The rows never move, so a pointer or span stays valid while its names
 * are reloaded.
 */
#include "model/master_tables.h"

#include <iterator>

#include "platform/module_state.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// Ids listed twice keep their first row; the later duplicates are never reached.
PaperIdRow g_paperIds[] = {
    {9, 300, 9000, {}},   {11, 301, 9001, {}},  {70, 302, 9002, {}},  {13, 303, 9003, {}},  {263, 304, 9004, {}},
    {1, 305, 9005, {}},   {6, 340, 9040, {}},   {5, 306, 9006, {}},   {14, 307, 9007, {}},  {7, 308, 9008, {}},
    {43, 309, 9009, {}},  {82, 310, 9010, {}},  {73, 311, 9011, {}},  {74, 312, 9012, {}},  {91, 313, 9013, {}},
    {264, 314, 9014, {}}, {27, 315, 9015, {}},  {28, 316, 9016, {}},  {31, 341, 9041, {}},  {275, 342, 9042, {}},
    {276, 343, 9043, {}}, {277, 344, 9044, {}}, {20, 317, 9017, {}},  {37, 321, 9021, {}},  {256, 320, 9020, {}},
    {19, 322, 9022, {}},  {30, 323, 9023, {}},  {266, 324, 9024, {}}, {8, 318, 9018, {}},   {12, 319, 9019, {}},
    {267, 327, 9027, {}}, {268, 328, 9028, {}}, {3, 329, 9029, {}},   {269, 330, 9030, {}}, {270, 331, 9031, {}},
    {271, 332, 9032, {}}, {30, 323, 9023, {}},  {256, 320, 9020, {}}, {8, 318, 9018, {}},   {12, 319, 9019, {}},
    {283, 350, 9050, {}}, {284, 351, 9051, {}},
};
static_assert(std::size(g_paperIds) == 42);

// The initializers leave the slots after the ninth zero. Id 4 occurs twice with different string
// ids (203 and 205), so the id alone does not identify a row.
SourceRow g_sources[kSourceSlots] = {
    {7, 211, {}},   {1, 200, {}},   {259, 201, {}}, {260, 204, {}}, {261, 209, {}},
    {262, 210, {}}, {258, 202, {}}, {4, 203, {}},   {4, 205, {}},
};

// Row i has id 512 + i and string id 9800 + i.
SourceRow g_paperTypes[kPaperTypeRows] = {
    {512, 9800, {}}, {513, 9801, {}}, {514, 9802, {}}, {515, 9803, {}}, {516, 9804, {}}, {517, 9805, {}},
    {518, 9806, {}}, {519, 9807, {}}, {520, 9808, {}}, {521, 9809, {}}, {522, 9810, {}}, {523, 9811, {}},
};

// A row's position is not its id: id 7 is at index 6 and id 6 at index 7.
constexpr MediaIdRow kMedia[] = {
    {0, 1314},  {1, 1300},  {2, 1301},  {3, 1302},  {4, 1303},  {5, 1304},  {7, 1309},
    {6, 1306},  {8, 1310},  {9, 1311},  {10, 1312}, {11, 1315}, {12, 1316}, {13, 1317},
    {14, 1318}, {15, 1319}, {19, 1321}, {16, 1308}, {17, 1305},
};
static_assert(std::size(kMedia) == 19);

// The same dpi recurs, so only dpi and flags together tell the rows apart.
constexpr ResolutionRow kResolutions[kResolutionRows] = {
    {300, 0x10}, {600, 0}, {600, 1}, {600, 2}, {600, 0x20}, {1200, 0}, {600, 0x40}, {1200, 2}, {1200, 0x80},
};

constexpr int16_t kScalePresets[] = {100, 141, 115, 86, 81, 70};

}  // namespace

const PaperIdRow* FindPaperIdRow(int id) {
    for (const PaperIdRow& row : g_paperIds)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::span<const PaperIdRow> PaperIdRows() {
    return g_paperIds;
}

// Fills duplicate rows as well; a failed load leaves an empty name, not an older one.
void FillPaperIdNames(HMODULE module) {
    for (PaperIdRow& row : g_paperIds) {
        row.name[0] = L'\0';
        if (LoadStringW(module, static_cast<UINT>(row.nameId), row.name, static_cast<int>(std::size(row.name))) <= 0)
            row.name[0] = L'\0';
    }
}

std::span<const SourceRow> SourceRows() {
    // Cut to the rows in use, so callers do not see the empty slots.
    return std::span<const SourceRow>(g_sources, kSourceRows);
}

std::span<const SourceRow> PaperTypeRows() {
    return g_paperTypes;
}

// Holds the model table lock across both tables. Unlike ReloadMasterPaperNames, a missing string
// clears the name instead of keeping the old one.
void LoadSourceNames(HMODULE stringModule) {
    CriticalSectionLock lock(&Module().modelTableLock);
    for (std::span<SourceRow> rows : {std::span<SourceRow>(g_sources, kSourceRows), std::span<SourceRow>(g_paperTypes)})
        for (SourceRow& row : rows)
            if (LoadStringW(stringModule, static_cast<UINT>(row.nameId), row.name,
                            static_cast<int>(std::size(row.name))) <= 0)
                row.name[0] = L'\0';
}

std::span<const MediaIdRow> MediaIdRows() {
    return kMedia;
}

std::span<const ResolutionRow> ResolutionRows() {
    return kResolutions;
}

std::span<const int16_t> ScalePresets() {
    return kScalePresets;
}

}  // namespace qelt
