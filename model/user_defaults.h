// The user-default keys ("UD...") of a model's description files and their reading into the
// per-model user-default block: compiled defaults, then the DefaultFile, then the CustomFile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "model/master_paper.h"
#include "model/model_info.h"

namespace qelt {

class IniFile;

enum class UdKind : uint8_t {
    Int,         // the platform's integer read with the base value as default
    NumberText,  // decimal or "0x" hexadecimal text
    Quoted,      // text between double quotes, "\xHH" escapes
};

struct UserDefaultKey {
    const wchar_t* section;
    const wchar_t* key;
    uint16_t offset;  // in the block
    uint8_t bytes;    // 1, 2 or 4; for quoted texts the size of the field
    UdKind kind;
    int32_t compiled;  // compiled default (quoted texts: see CompiledUserDefaults)
};

// Every key of the block, in the order they are read.
std::span<const UserDefaultKey> UserDefaultKeys();

// The block of compiled-in defaults.
const UserDefaults& CompiledUserDefaults();

// Fills the block from one file with base supplying every default (first pass: the DefaultFile
// over the compiled block; second pass: the CustomFile over the block itself). The driver name
// goes to the start of the block; the model's lists give the source id of "UDSource_Cover".
void ReadUserDefaults(UserDefaults* block,
                      const wchar_t* driverName,
                      const IniFile& file,
                      const UserDefaults& base,
                      bool secondPass,
                      const ModelInfo& info);

// The values the block computes rather than reads: the model's default paper and its size, and
// the capability value from the driver's capability file.
void ComputeUserDefaults(UserDefaults* block, const ModelInfo& info, const wchar_t* driverName);

// The size of the model's default paper as the user defaults compute it: (d x 127 + 75) / 150 of
// the 1/300 inch size, the length of paper 9 taken one dot longer. 0 x 0 without a default paper.
PaperSize DefaultPaperSize300(const ModelInfo& info);

// The "Compression" value of a driver: its capability file is the first of the driver's
// dependent files (from the driver's registry entry) ending in ".CAP"; section "Capability",
// key driver name, names the section holding "Compression". 0 when anything is missing.
uint32_t ReadCompressionValue(const wchar_t* driverName);

}  // namespace qelt
