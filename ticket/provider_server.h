// The module's COM server: one class, the print ticket provider, served by one static class
// factory. The module's DllGetClassObject and DllCanUnloadNow forward here.
#pragma once

#include <windows.h>

namespace qelt {

// The class factory's interface for the provider's class id (CLASS_E_CLASSNOTAVAILABLE for any
// other class, E_NOINTERFACE for an interface other than IUnknown and IClassFactory, E_POINTER
// without an out pointer). *out is null on failure.
HRESULT GetProviderClassObject(REFCLSID clsid, REFIID iid, void** out);

// S_OK when no provider object and no factory reference is alive and the server is not locked,
// otherwise S_FALSE.
HRESULT CanUnloadProviderServer();

}  // namespace qelt
