/*
 * Keeps the process's halftone tables and translates between table ids, storage slots and the
 * items that pick a table. An id is not an index: kHalftoneOrder fixes which slot holds which id,
 * and both HalftoneTable and LoadHalftonesFromModule go through it, so a loaded block is found
 * again under its own id.
 */
#include "model/halftones.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/unique.h"

namespace qelt {
namespace {

constexpr WORD kHalftoneResourceType = 263;

HalftoneTables g_halftones;

bool InRange(int32_t v, int lo, int hi) {
    return v >= lo && v <= hi;
}

}  // namespace

// Id 7 sits in slot 4 but id 5 in slot 5, and ids 25 to 30 have no slot.
const uint8_t kHalftoneOrder[kHalftoneTables] = {
    1,  2,  3,  4,  7,  5,  8,  6,  9,  10, 11, 12, 13, 14, 15, 16, 19, 17, 20, 18, 21,
    22, 23, 24, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
};

int HalftoneSlot(int id) {
    for (int i = 0; i < kHalftoneTables; ++i)
        if (kHalftoneOrder[i] == id)
            return i;
    return -1;
}

uint8_t MeshHalftoneId(int32_t item) {
    return InRange(item, 1, 5) || InRange(item, 7, 12) || InRange(item, 31, 39) ? static_cast<uint8_t>(item) : 6;
}

uint8_t LineHalftoneId(int32_t item) {
    return InRange(item, 13, 17) || InRange(item, 19, 24) || InRange(item, 40, 48) ? static_cast<uint8_t>(item) : 18;
}

HalftoneTables& MutableHalftones() {
    return g_halftones;
}

const uint8_t* HalftoneTable(int id) {
    int slot = HalftoneSlot(id);
    return slot < 0 ? nullptr : g_halftones[slot];
}

bool LoadHalftonesFromModule(const wchar_t* path, HalftoneTables& tables) {
    // The parameter is a reference to the array, so sizeof covers all the blocks and not a
    // pointer.
    std::memset(tables, 0, sizeof tables);
    if (!path || !*path)
        return false;
    UniqueModule module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
        return false;
    for (int i = 0; i < kHalftoneTables; ++i) {
        HRSRC res =
            FindResourceW(module.get(), MAKEINTRESOURCEW(kHalftoneOrder[i]), MAKEINTRESOURCEW(kHalftoneResourceType));
        if (!res)
            continue;
        HGLOBAL loaded = LoadResource(module.get(), res);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        DWORD size = SizeofResource(module.get(), res);
        // A longer resource is cut to its block; a shorter one leaves zeros behind it.
        if (data)
            std::memcpy(tables[i], data, std::min<DWORD>(size, kHalftoneBytes));
    }
    return true;
}

}  // namespace qelt
