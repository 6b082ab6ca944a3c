// COM server exports of the module (the print ticket provider).
#include <windows.h>

#include "ticket/provider_server.h"

// The class factory of the print ticket provider for its class id; CLASS_E_CLASSNOTAVAILABLE for
// any other. *out is null on failure; a returned factory reference keeps the module loaded.
extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return qelt::GetProviderClassObject(clsid, iid, out);
}

// S_OK when no provider object, factory reference or server lock is alive; otherwise S_FALSE.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return qelt::CanUnloadProviderServer();
}
