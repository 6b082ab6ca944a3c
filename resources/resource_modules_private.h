// Shared between the module loader and the lookups.
#pragma once

#include <windows.h>

#include "resources/language.h"

namespace qelt {

// A module loaded under a name without "%s". Kind 1 modules carry several language versions of
// each resource and list the preferred languages; kind 0 modules carry one version and tell the
// languages apart by dialog id offsets, which their list holds instead.
constexpr int kModuleTableSize = 8;
enum class ModuleKind { DialogOffsets = 0, LanguageTagged = 1 };
struct ModuleTableEntry {
    HMODULE module = nullptr;
    ModuleKind kind = ModuleKind::DialogOffsets;
    int count = 0;
    int list[kMaxPreferredLanguages] = {};
};

// A copy of the module's table entry; false for a module outside the table.
bool FindModuleTableEntry(HMODULE module, ModuleTableEntry* entry);

// The language to use for a resource, chosen among those the module holds for it: the first
// exact match of wanted, else the last one seen of the same primary language (for Chinese, a later
// one replaces an earlier one only when its sublanguage has the parity of wanted's). False when
// none fits.
bool ChooseResourceLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID wanted, LANGID* chosen);

}  // namespace qelt
