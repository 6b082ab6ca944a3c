// The font substitution table: which TrueType faces the printer replaces by its resident fonts.
// The resident fonts come from the font directory of the printer's data module; the mappings
// live per model in the user INI file, with the model's default mappings merged in.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/font_subst_section.h"
#include "model/model_info.h"
#include "model/settings_record.h"

namespace qelt {

// A default mapping of the model description: TrueType face -> printer font display name.
struct SubstTableRow {
    std::wstring trueTypeFace;
    std::wstring printerFont;
};

// One printer-resident font as the directory lists it, with the model's default face.
struct ResidentFont {
    std::wstring displayName;
    int16_t kind = 0;       // 12: a font for double-byte text
    int16_t codePage = 0;   // 932: kept only on systems whose ANSI code page is 932
    uint32_t flags = 0;     // kResidentFontTarget, kResidentFontProportional, ...
    uint16_t recordId = 0;  // resource id of the font's metric record
    std::wstring defaultFace;  // the model's default TrueType face for this font; empty = none
};
constexpr uint32_t kResidentFontTarget = 0x800;
constexpr uint32_t kResidentFontProportional = 0x100;

using ResidentFontTable = std::vector<ResidentFont>;

// A face -> printer font mapping; printerFont is the index in the resident-font table, -1 for
// "no substitution" (the face is downloaded).
struct FontSubstEntry {
    wchar_t faceName[32];
    int32_t printerFont;
};

// The table state a property-sheet context owns.
struct FontSubstitutions {
    bool haveTable = false;     // the resident-font table could be read
    ResidentFontTable fonts;
    std::vector<FontSubstEntry> entries;
    std::wstring iniPath;       // the user INI file
    std::wstring section;       // FontSubstSection()
};

// Reads a font directory resource (entry count, byte count of the rest, 72-byte entries, then
// the display names), leaving out code page 932 entries unless ansiCodePage is 932. False for a
// directory whose sizes do not agree or whose names lie outside it.
bool ParseFontDirectory(std::span<const BYTE> resource, std::span<const SubstTableRow> rows, UINT ansiCodePage,
                        ResidentFontTable* table);

// Reads the resident-font directory of a data module (a library path) and keeps its entries,
// leaving out code page 932 entries unless ansiCodePage is 932. False when the module or its
// directory cannot be read or the directory's sizes do not agree.
bool LoadResidentFontTableFromModule(const wchar_t* modulePath, std::span<const SubstTableRow> rows,
                                     UINT ansiCodePage, ResidentFontTable* table);

// The same for the data file the spooler reports for the printer's driver.
bool LoadResidentFontTable(HANDLE printer, std::span<const SubstTableRow> rows, ResidentFontTable* table);


// Reads the stored mappings (at most 93) and merges the model's defaults. 0 on success, 1 when
// there is no resident-font table (the list is left empty).
int LoadFontSubstitutions(FontSubstitutions* subst);

// Rewrites the model's section in list order.
void SaveFontSubstitutions(const FontSubstitutions& subst);

// The default mappings of a model description (its SUBSTTABLE rows).
std::vector<SubstTableRow> SubstTableRowsOf(const ModelEntry& model);

// Sets up the table state of a printer: its resident fonts (from the data module the spooler
// names, with the model's default faces), the user INI file and the model's section. The list
// itself is read by LoadFontSubstitutions.
void InitFontSubstitutions(FontSubstitutions* subst, HANDLE printer, const ModelEntry& model);

// Back to the model's defaults: the download mode and the printer-font switch of the record,
// and the list holding only the default mappings.
void ResetFontSubstitutions(FontSubstitutions* subst, SettingsRecord* record, bool udOutOrBit, bool udUsePrinterFont,
                            bool modelHasResidentFonts);

}  // namespace qelt
