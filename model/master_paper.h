// The master paper table: up to 64 papers read from section "AllPaper" of InitDataFile2, shared
// by all models of the process. Models refer to its rows by index.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "model/model_info.h"

namespace qelt {

class IniFile;

// Reads the table from "AllPaper" into rows (zeroed first); returns the number of rows read.
// Reading stops at the first row whose main key is missing or names no paper (id 0 or less).
int ReadMasterPaperTable(const IniFile& file, std::span<PaperRow, kMaxPapers> rows);

// Checks rows from a cache file: every row up to the first empty one well-formed (a terminated
// name, command lengths within their fields). Returns the row count, or -1 when a row is bad.
int CheckMasterPaperRows(std::span<const PaperRow, kMaxPapers> rows);

// A paper's size in 0.1 mm: the exact size when given, else computed from the 1/300 inch size.
struct PaperSize {
    int width;
    int length;
};
PaperSize PaperDimensions(const PaperRow& row);

// The process's master paper table (rows beyond the count are zero). Written only while the
// model table lock is held; the rows stay at the same address for the life of the process.
std::span<const PaperRow> MasterPapers();
int MasterPaperCount();
PaperRow* MutableMasterPapers();
void SetMasterPaperCount(int count);

// Reloads the display names of the master rows from a language string module by their name
// string ids (rows whose string is missing keep their name).
void ReloadMasterPaperNames(HMODULE stringModule);

// A size in 0.1 mm as display text: millimetres with one decimal ("210.0"), or inches with two
// decimals ("8.50") when inches is set.
std::wstring FormatLength(int tenthsMm, bool inches);

// A paper name for display. For a free size (kind bit 0x1) each "%d" of the name is replaced,
// as text and not as a format, by the width and then the length, with "mm" or "in" appended.
std::wstring FormatPaperName(const PaperRow& row, int width, int length, bool inches);

}  // namespace qelt
