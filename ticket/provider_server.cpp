#include "ticket/provider_server.h"

#include <new>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "ticket/print_capabilities.h"
#include "ticket/provider_identity.h"
#include "ticket/provider_state.h"
#include "ticket/settings_to_ticket.h"
#include "ticket/ticket_to_settings.h"

namespace qelt {
namespace {

// Provider objects alive plus references held on the factory; and the factory's lock count. Changed
// only with interlocked operations: the print system calls on any thread.
LONG ProviderObjectCount = 0;
LONG ProviderLockCount = 0;

// The print ticket provider of one print-system client. The object counts itself from its
// allocation to its destruction, so that a creation whose interface query fails and destroys the
// object again leaves ProviderObjectCount as it was.
class PrintTicketProvider final : public IPrintTicketProvider {
public:
    // A new object holding one reference; null when memory is short. Global memory, fixed.
    static PrintTicketProvider* Create() {
        void* memory = GlobalAlloc(GPTR, sizeof(PrintTicketProvider));
        return memory ? new (memory) PrintTicketProvider() : nullptr;
    }

    PrintTicketProvider(const PrintTicketProvider&) = delete;
    PrintTicketProvider& operator=(const PrintTicketProvider&) = delete;

    // IUnknown.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPrintTicketProvider)) {
            *out = static_cast<IPrintTicketProvider*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

    ULONG STDMETHODCALLTYPE Release() override {
        const LONG count = InterlockedDecrement(&refCount_);
        if (count == 0) {
            this->~PrintTicketProvider();
            GlobalFree(this);
        }
        return static_cast<ULONG>(count);
    }

    // IPrintTicketProvider. The provider serves schema version 1 only.
    HRESULT STDMETHODCALLTYPE GetSupportedVersions(HANDLE, INT* versions[], INT* count) override {
        if (!versions || !count)
            return E_INVALIDARG;
        *versions = static_cast<INT*>(CoTaskMemAlloc(sizeof(INT)));
        if (!*versions) {
            *count = 0;
            return E_OUTOFMEMORY;
        }
        (*versions)[0] = 1;
        *count = 1;
        return S_OK;
    }

    // Missing printer information is no error: the provider stays without model, and still answers
    // with its namespace. The settings flags are never written.
    HRESULT STDMETHODCALLTYPE BindPrinter(HANDLE printer,
                                          INT version,
                                          PSHIMOPTS options,
                                          DWORD*,
                                          INT* namespaceCount,
                                          BSTR** namespaces) override {
        if (!printer || !options || !namespaceCount || !namespaces)
            return E_INVALIDARG;
        *namespaces = nullptr;
        *namespaceCount = 0;
        if (version != 1)
            return E_VERSION_NOT_SUPPORTED;
        BindProviderState(state_, printer);
        *options = PTSHIM_DEFAULT;
        CoTaskMem<BSTR> array(static_cast<BSTR*>(CoTaskMemAlloc(sizeof(BSTR))));
        if (array) {
            array.get()[0] = SysAllocString(kPrivateNamespaceUri);
            if (array.get()[0]) {
                *namespaces = array.release();
                *namespaceCount = 1;
            }
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE QueryDeviceNamespace(BSTR* uri) override {
        if (!uri)
            return E_INVALIDARG;
        *uri = SysAllocString(kPrivateNamespaceUri);
        return *uri ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket,
                                                          ULONG inSize,
                                                          PDEVMODEW in,
                                                          ULONG* outSize,
                                                          PDEVMODEW* out) override {
        const HRESULT hr = ConvertTicketToSettings(state_, ticket, inSize, in, outSize, out);
        return hr == S_FALSE ? S_OK : hr;
    }

    HRESULT STDMETHODCALLTYPE ConvertDevModeToPrintTicket(ULONG size,
                                                          PDEVMODEW record,
                                                          IXMLDOMDocument2* ticket) override {
        const HRESULT hr = ConvertSettingsToTicket(state_, size, record, ticket);
        return hr == S_FALSE ? S_OK : hr;
    }

    // The document goes to the caller only when the build succeeds; a failed call leaves the out
    // pointer null, as COM callers expect.
    HRESULT STDMETHODCALLTYPE GetPrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2** capabilities) override {
        if (!capabilities)
            return E_INVALIDARG;
        *capabilities = nullptr;
        if (ticket)
            RETURN_IF_FAILED(ReadTicketPage(state_, ticket));
        ComPtr<IXMLDOMDocument2> document;
        RETURN_IF_FAILED(BuildPrintCapabilities(state_, &document));
        *capabilities = document.release();
        return S_OK;
    }

    // Every ticket is accepted as it is; the provider knows no constraints between features.
    HRESULT STDMETHODCALLTYPE ValidatePrintTicket(IXMLDOMDocument2* ticket) override {
        return ticket ? S_PT_NO_CONFLICT : E_INVALIDARG;
    }

private:
    PrintTicketProvider() { InterlockedIncrement(&ProviderObjectCount); }
    ~PrintTicketProvider() { InterlockedDecrement(&ProviderObjectCount); }

    LONG refCount_ = 1;
    ProviderState state_;
};

// The one factory of the module, static: its references count in ProviderObjectCount.
class PrintTicketProviderFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            AddRef();
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override {
        InterlockedIncrement(&ProviderObjectCount);
        return 1;
    }

    ULONG STDMETHODCALLTYPE Release() override {
        return static_cast<ULONG>(InterlockedDecrement(&ProviderObjectCount));
    }

    // The creation reference is given up after the query: a failed query destroys the object and
    // returns the query's error.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        PrintTicketProvider* provider = PrintTicketProvider::Create();
        if (!provider)
            return E_OUTOFMEMORY;
        const HRESULT hr = provider->QueryInterface(iid, out);
        provider->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock)
            InterlockedIncrement(&ProviderLockCount);
        else
            InterlockedDecrement(&ProviderLockCount);
        return S_OK;
    }
};

PrintTicketProviderFactory Factory;

}  // namespace

HRESULT GetProviderClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, kProviderClassId))
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory.QueryInterface(iid, out);
}

HRESULT CanUnloadProviderServer() {
    const LONG objects = InterlockedCompareExchange(&ProviderObjectCount, 0, 0);
    const LONG locks = InterlockedCompareExchange(&ProviderLockCount, 0, 0);
    return objects == 0 && locks == 0 ? S_OK : S_FALSE;
}

}  // namespace qelt
