// The driver's own string module, dialog module and help file: their names come from the driver
// data file "QELT.DAT" beside the driver, with compiled-in patterns as fallback.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace qelt {

enum class ResourceModuleRole { Strings, Dialogs };

// The folder of a module's file, with a trailing backslash. False when the name is unknown or too
// long for the buffer.
bool ModuleDirectory(HMODULE module, wchar_t* directory, size_t chars);

// Loads the string or dialog module of the driver in directory (with trailing backslash) for
// driverName (may be null or empty). Returns null when neither the configured nor the default
// name loads; callers then work with empty texts. Free with FreeResourceModule.
HMODULE LoadDriverResourceModule(const wchar_t* directory, const wchar_t* driverName, ResourceModuleRole role);

// A resource module shared by the calls that use it; freed with the last of them.
using SharedResourceModule = std::shared_ptr<std::remove_pointer_t<HMODULE>>;

// The driver's string module as LoadDriverResourceModule loads it, kept for the process: mapped
// again only when the file the driver data and the language choice name is another one or changed
// on disk. Null when no module loads.
SharedResourceModule KeptDriverStringModule(const wchar_t* directory, const wchar_t* driverName);

// The help file of the driver in the user's language. False when none is configured or found.
bool FindDriverHelpFile(const wchar_t* directory, const wchar_t* driverName, wchar_t* path, size_t chars);

}  // namespace qelt
