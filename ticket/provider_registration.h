// The registration of the print ticket provider as an in-process COM server: the class id of
// provider_identity.h under "Software\Classes\CLSID" of a registry root, naming the module that
// serves it. For the driver's installation (and for tests that create the provider by class id).
#pragma once

#include <windows.h>

namespace qelt {

// Writes "Software\Classes\CLSID\{class id}\InprocServer32" under root: the default value names
// modulePath, "ThreadingModel" is "Both". False (with what was written left in place) when a
// key or value cannot be written.
bool RegisterProviderClass(HKEY root, const wchar_t* modulePath);

// Removes the class id's key with everything under it; true when it is gone.
bool UnregisterProviderClass(HKEY root);

}  // namespace qelt
