// Reads a model's description from its DefaultFile and CustomFile: ModelInfo ("PRINTERINFO",
// "DITHER32"), the font substitution table, the free-size limits, the paper and media
// descriptors. Every key present in the CustomFile overrides the DefaultFile's key; a key in
// neither takes its compiled default.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/model_info.h"

namespace qelt {

class IniFile;

struct ModelSources {
    const IniFile& defaults;  // the model's DefaultFile
    const IniFile& custom;    // the model's CustomFile
};

// A text key: CustomFile, else DefaultFile, else the compiled text (cut at cap - 1 characters).
std::wstring_view DescriptionText(const ModelSources& src,
                                  std::wstring_view section,
                                  std::wstring_view key,
                                  std::wstring_view compiled,
                                  size_t cap = 1024);

// An integer key: the CustomFile's value with the DefaultFile's (or the compiled) as fallback.
int32_t DescriptionInt(const ModelSources& src, std::wstring_view section, std::wstring_view key, int32_t compiled);

// Reads ModelInfo for a driver. List items that name no row of their table (the master paper
// table has masterPaperCount rows) are dropped; default positions outside their list become 0.
// HeiseFont is only read on a Japanese system. The paper list is then chosen for the locale.
void ReadModelInfo(const ModelSources& src,
                   const wchar_t* driverName,
                   int masterPaperCount,
                   bool japaneseSystem,
                   int countryCode,
                   ModelInfo* info);

// Makes the inch or millimetre paper list the current one (not on "Japan" models, which keep
// "PaperSize"). Returns true when the paper list changed.
bool SelectPaperListForLocale(ModelInfo* info, int countryCode);

// Points the halftone references at the process's tables, from the ids beside them.
void RestoreHalftoneReferences(ModelInfo* info);

// Rows 1..32 of "SUBSTTABLE" until the first missing key; rows after it stay empty.
void ReadFontSubstitution(const ModelSources& src, FontSubstRow (&rows)[kFontSubstRows]);

// The three limit sets of "USERFREESIZE"; numbers missing from a value keep their compiled ones.
void ReadFreeSizeLimits(const ModelSources& src, FreeSizeLimits (&limits)[kLimitKinds]);
FreeSizeLimits CompiledFreeSizeLimits(int kind);

// The descriptor of each master paper row ("PaperSourceType"); rows past the count are 0.
void ReadPaperDescriptors(const ModelSources& src, int masterPaperCount, uint32_t (&descriptors)[kMaxPapers]);

// The compiled media rows with the model's descriptors ("AllMediatype").
void ReadMediaTable(const ModelSources& src, MediaRow (&rows)[kMaxListItems], int16_t* count);

}  // namespace qelt
