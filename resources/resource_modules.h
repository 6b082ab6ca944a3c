// The outside resource modules that hold the driver's display texts and dialog templates, one per
// language ("QELTS%s.DLL", "QELTR%s.DLL") or one for several languages: choosing and loading them.
#pragma once

#include <windows.h>

#include "platform/file_stamp.h"
#include "platform/unique.h"

namespace qelt {

// Loads a resource module by path or by pattern ("%s" stands for the language abbreviation).
// Returns the module, or null when nothing could be loaded (last error ERROR_MOD_NOT_FOUND).
// The module is mapped as data: its resources serve, its code never runs. The caller frees it
// with FreeResourceModule.
HMODULE LoadResourceModule(const wchar_t* pathOrPattern);

// The file LoadResourceModule maps for a path or pattern, without mapping it: the first file of
// its order that exists, written to path (capacity chars) with its stamp. False when there is none.
bool ResourceModuleFile(const wchar_t* pathOrPattern, wchar_t* path, size_t chars, FileStamp* stamp);

// Frees a module of LoadResourceModule and empties its table entry; null is ignored.
void FreeResourceModule(HMODULE module);

using UniqueResourceModule = Unique<NullTraits<HMODULE, FreeResourceModule>>;

// Finds the file of a path or pattern in the user's language (the help file). On success the
// found name is written back into path (capacity chars); otherwise path is left as it was.
bool FindLanguageFile(wchar_t* path, size_t chars);

}  // namespace qelt
