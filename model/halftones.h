// The 42 halftone tables of InitDataFile1: opaque 3332-byte blocks passed on to the rendering
// module. The process keeps one copy, in the order of the common cache file.
#pragma once

#include <cstdint>

#include "model/model_info.h"

namespace qelt {

// The table ids in storage order (1, 2, 3, 4, 7, 5, 8, 6, ... 31 to 48).
extern const uint8_t kHalftoneOrder[kHalftoneTables];

// Storage slot of a table id, -1 for an id without a table.
int HalftoneSlot(int id);

// The table id a "UDlpgrayEntryMesh" / "UDlpgrayEntryLine" item selects: the item itself when it
// names a table of that kind, else the kind's fallback table (6 for mesh, 18 for line).
uint8_t MeshHalftoneId(int32_t item);
uint8_t LineHalftoneId(int32_t item);

// The process's tables; written only under the model table lock at stable addresses.
using HalftoneTables = uint8_t[kHalftoneTables][kHalftoneBytes];
HalftoneTables& MutableHalftones();
const uint8_t* HalftoneTable(int id);

// Loads every table from the resources (type 263) of a module file into tables; a missing
// resource leaves its table zero. False when the module cannot be loaded (all tables zero).
bool LoadHalftonesFromModule(const wchar_t* path, HalftoneTables& tables);

}  // namespace qelt
