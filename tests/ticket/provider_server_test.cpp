// The module as an in-process COM server: the class factory reached through DllGetClassObject, the
// lifetime counters behind DllCanUnloadNow, and the provider's methods that do not convert.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"
#include "tests/ticket/provider_fixture.h"
#include "ticket/provider_identity.h"

namespace qelt::test {
namespace {

// Placed in output pointers before a call, so that a null afterwards shows that the callee cleared
// them and did not just leave them alone.
void* const kSentinel = reinterpret_cast<void*>(0xDEADBEEF);

// Derives from ComTest and not from ProviderTest, so these tests do not install the sample
// printers. The module's counters are shared by the whole process, so each test must begin and end
// with nothing held; checking at both ends shows which test leaked.
class ProviderServer : public ComTest {
protected:
    void SetUp() override {
        ComTest::SetUp();
        ASSERT_TRUE(Server().getClassObject && Server().canUnloadNow) << "QELT_UI.DLL or its COM exports missing";
        ASSERT_EQ(CanUnload(), S_OK) << "an earlier test left a reference behind";
    }
    void TearDown() override {
        // The test body's local ComPtr objects are already destroyed here, so S_FALSE means a
        // leaked reference or a lock left on.
        EXPECT_EQ(CanUnload(), S_OK) << "the test left a reference behind";
        ComTest::TearDown();
    }
    static HRESULT CanUnload() { return Server().canUnloadNow(); }
};

// Each row asks for one pair of class and interface. A known class with an interface the factory
// lacks gives E_NOINTERFACE, while a foreign class gives CLASS_E_CLASSNOTAVAILABLE whatever the
// interface. Failures must also clear the output and leave the unload count as it was.
TEST_F(ProviderServer, ServesItsOwnClassThroughTheFactoryInterfacesOnly) {
    static const GUID kOtherClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    struct Case {
        const char* what;
        const GUID* clsid;
        const IID* iid;
        HRESULT result;
    } cases[] = {
        {"factory interface", &kProviderClassId, &IID_IClassFactory, S_OK},
        {"unknown interface", &kProviderClassId, &IID_IUnknown, S_OK},
        {"provider interface from the factory", &kProviderClassId, &IID_IPrintTicketProvider, E_NOINTERFACE},
        {"another class", &kOtherClass, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
        {"the XML engine's class", &CLSID_DOMDocument60, &IID_IUnknown, CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* out = kSentinel;
        EXPECT_EQ(Server().getClassObject(*c.clsid, *c.iid, &out), c.result);
        if (c.result == S_OK) {
            ASSERT_NE(out, nullptr);
            EXPECT_NE(out, kSentinel);
            // Asked before the release, because the reference in out is the one thing that keeps
            // the module in use at this point.
            EXPECT_EQ(CanUnload(), S_FALSE) << "a factory reference is held";
            static_cast<IUnknown*>(out)->Release();
        } else {
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(CanUnload(), S_OK);
    }
    EXPECT_EQ(Server().getClassObject(kProviderClassId, IID_IClassFactory, nullptr), E_POINTER);
}

// Holds one kind of reference at a time, so each S_FALSE has a single cause: first the factory,
// then an object after the factory is released, then a lock with neither of them held.
TEST_F(ProviderServer, StaysLoadedWhileAFactoryReferenceAnObjectOrALockIsAlive) {
    ComPtr<IClassFactory> factory = ProviderFactory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(CanUnload(), S_FALSE) << "factory reference held, no provider object";

    ComPtr<IUnknown> second;
    ASSERT_EQ(factory->QueryInterface(IID_IUnknown, second.putVoid()), S_OK);
    // COM identity: a QueryInterface for IUnknown on one object must give the same pointer each
    // time, here also equal to the IClassFactory pointer.
    EXPECT_EQ(static_cast<void*>(second.get()), static_cast<void*>(factory.get())) << "one static factory";
    second.reset();

    ComPtr<IPrintTicketProvider> provider;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintTicketProvider, provider.putVoid()), S_OK);
    factory.reset();
    EXPECT_EQ(CanUnload(), S_FALSE) << "provider object alive";
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(provider->QueryInterface(IID_IUnknown, unknown.putVoid()), S_OK);
    // The object is now held through IUnknown alone, so this shows that its interfaces share one
    // lifetime.
    provider.reset();
    EXPECT_EQ(CanUnload(), S_FALSE) << "the object lives while any interface of it is held";
    unknown.reset();
    EXPECT_EQ(CanUnload(), S_OK);

    factory = ProviderFactory();
    ASSERT_TRUE(factory);
    // Locks are counted and belong to the module, not to the factory reference that set them. Two
    // locks outlive the reset below, and two unlocks through a newly fetched factory bring the
    // count back to zero.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory.reset();
    EXPECT_EQ(CanUnload(), S_FALSE) << "locked twice";
    factory = ProviderFactory();
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory.reset();
    EXPECT_EQ(CanUnload(), S_OK);
}

// A creation that fails leaves no object counted, so the module can still be unloaded.
TEST_F(ProviderServer, FailedCreationLeavesNothingCounted) {
    ComPtr<IClassFactory> factory = ProviderFactory();
    ASSERT_TRUE(factory);
    ComPtr<IUnknown> outer;
    // Any non-null outer object asks for aggregation, so the factory's own IUnknown serves and no
    // helper class is needed.
    ASSERT_EQ(factory->QueryInterface(IID_IUnknown, outer.putVoid()), S_OK);
    struct Case {
        const char* what;
        IUnknown* outer;
        const IID* iid;
        HRESULT result;
    } cases[] = {
        {"factory interface asked of the provider", nullptr, &IID_IClassFactory, E_NOINTERFACE},
        {"XML interface asked of the provider", nullptr, &__uuidof(IXMLDOMDocument2), E_NOINTERFACE},
        {"aggregation", outer.get(), &IID_IUnknown, CLASS_E_NOAGGREGATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* out = kSentinel;
        EXPECT_EQ(factory->CreateInstance(c.outer, *c.iid, &out), c.result);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
    // Both pointers refer to the factory and would keep the module in use themselves. They are
    // released first, so that S_FALSE could come only from objects left by the failed creations.
    outer.reset();
    factory.reset();
    EXPECT_EQ(CanUnload(), S_OK) << "the failed creations left objects counted";
}

// Installing the driver registers its provider class for the installed module (every test that
// installs writes that same value, so parallel tests do not disturb each other). Wine's COM
// runtime reads the machine's classes.
TEST_F(ProviderServer, CreatesTheProviderThroughItsRegisteredClass) {
    ASSERT_TRUE(InstallDriver(BasicPackage(L"QELT Provider Class Test")));
    wchar_t registered[MAX_PATH] = {};
    LONG bytes = sizeof registered;
    const std::wstring key = std::wstring(L"CLSID\\") + kProviderClassIdText + L"\\InprocServer32";
    // RegQueryValueW reads the key's unnamed default value, which for InprocServer32 is the module
    // path. The size is given in bytes, not in characters.
    ASSERT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), registered, &bytes), ERROR_SUCCESS);
    // Windows paths ignore case, so a path that differs only in case still counts as the same
    // module.
    EXPECT_EQ(_wcsicmp(registered, InstalledDriverFile(L"QELT_UI.DLL").c_str()), 0)
        << testing::PrintToString(std::wstring(registered));
    ComPtr<IPrintTicketProvider> provider;
    // Here the COM runtime finds the module through the registry, unlike CreateProvider, which
    // calls the export of the module loaded by Server.
    ASSERT_EQ(
        CoCreateInstance(kProviderClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IPrintTicketProvider, provider.putVoid()),
        S_OK);
    UniqueBstr uri;
    EXPECT_EQ(provider->QueryDeviceNamespace(uri.put()), S_OK);
    EXPECT_STREQ(uri.get(), kPrivateNamespaceUri);
}

TEST_F(ProviderServer, AnswersVersionNamespaceAndValidationWithoutAPrinter) {
    ComPtr<IPrintTicketProvider> provider = CreateProvider();
    ASSERT_TRUE(provider);

    INT* versions = nullptr;
    INT count = -1;
    ASSERT_EQ(provider->GetSupportedVersions(nullptr, &versions, &count), S_OK);
    ASSERT_NE(versions, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(versions[0], 1);
    // The version array is allocated for the caller, who frees it with CoTaskMemFree.
    CoTaskMemFree(versions);
    EXPECT_EQ(provider->GetSupportedVersions(nullptr, nullptr, &count), E_INVALIDARG);
    EXPECT_EQ(provider->GetSupportedVersions(nullptr, &versions, nullptr), E_INVALIDARG);

    UniqueBstr uri;
    ASSERT_EQ(provider->QueryDeviceNamespace(uri.put()), S_OK);
    EXPECT_STREQ(uri.get(), kPrivateNamespaceUri);
    // STREQ stops at the first null character, while SysStringLen gives the stored length. The
    // second check catches a BSTR that was allocated too long, with characters after the
    // terminator.
    EXPECT_EQ(SysStringLen(uri.get()), wcslen(kPrivateNamespaceUri));
    EXPECT_EQ(provider->QueryDeviceNamespace(nullptr), E_INVALIDARG);

    // Validation accepts any ticket as it is and leaves it unchanged.
    ComPtr<IXMLDOMDocument2> ticket = Ticket(L"<psf:Feature name=\"psk:Unknown\"><psf:Option/></psf:Feature>");
    ASSERT_TRUE(ticket);
    // The XML is serialised before and after the call, so a change anywhere in the ticket shows up
    // as a text difference.
    UniqueBstr before, after;
    ticket->get_xml(before.put());
    EXPECT_EQ(provider->ValidatePrintTicket(ticket.get()), S_PT_NO_CONFLICT);
    ticket->get_xml(after.put());
    EXPECT_STREQ(before.get(), after.get());
    EXPECT_EQ(provider->ValidatePrintTicket(nullptr), E_INVALIDARG);
}

TEST_F(ProviderServer, BindPrinterChecksItsArgumentsAndTheVersion) {
    ComPtr<IPrintTicketProvider> provider = CreateProvider();
    ASSERT_TRUE(provider);
    HANDLE printer = reinterpret_cast<HANDLE>(0x4321);  // never reached: the version is checked first
    // Each output starts with a recognisable value. After the refused version, count must have
    // gone from 7 to 0 and namespaces from the sentinel to null, while flags must still hold its
    // start value.
    SHIMOPTS options = static_cast<SHIMOPTS>(0x55);
    DWORD flags = 0xDEDEDEDE;
    INT count = 7;
    BSTR* namespaces = reinterpret_cast<BSTR*>(kSentinel);
    EXPECT_EQ(provider->BindPrinter(printer, 2, &options, &flags, &count, &namespaces), E_VERSION_NOT_SUPPORTED);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(namespaces, nullptr);
    EXPECT_EQ(flags, 0xDEDEDEDEu) << "the settings flags are never written";

    struct Case {
        const char* what;
        HANDLE printer;
        bool options, count, namespaces;
    } cases[] = {
        {"no printer", nullptr, true, true, true},
        {"no options", printer, false, true, true},
        {"no count", printer, true, false, true},
        {"no namespaces", printer, true, true, false},
    };
    // Each row leaves out one required argument and passes version 1, so E_INVALIDARG comes from
    // the missing argument and not from the version. The flags pointer is null in all rows, as it
    // also is in binds that succeed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(provider->BindPrinter(c.printer, 1, c.options ? &options : nullptr, nullptr,
                                        c.count ? &count : nullptr, c.namespaces ? &namespaces : nullptr),
                  E_INVALIDARG);
    }
}

// A handle the spooler does not know gives no printer information: the bind still succeeds with the
// namespace, and the capabilities fail without a document.
TEST_F(ProviderServer, BindsToAPrinterItCannotReadAndThenHasNoCapabilities) {
    ComPtr<IPrintTicketProvider> provider = CreateProvider();
    ASSERT_TRUE(provider);
    // The bind must replace this value with PTSHIM_DEFAULT even though it gets no information
    // about the printer.
    SHIMOPTS options = static_cast<SHIMOPTS>(0x55);
    INT count = 0;
    BSTR* namespaces = nullptr;
    ASSERT_EQ(provider->BindPrinter(reinterpret_cast<HANDLE>(0x4321), 1, &options, nullptr, &count, &namespaces), S_OK);
    EXPECT_EQ(options, PTSHIM_DEFAULT);
    ASSERT_EQ(count, 1);
    ASSERT_NE(namespaces, nullptr);
    EXPECT_STREQ(namespaces[0], kPrivateNamespaceUri);
    SysFreeString(namespaces[0]);
    CoTaskMemFree(namespaces);

    // Starts at the sentinel, so the null check proves that the failing call cleared the output.
    IXMLDOMDocument2* capabilities = reinterpret_cast<IXMLDOMDocument2*>(kSentinel);
    EXPECT_EQ(provider->GetPrintCapabilities(nullptr, &capabilities), E_FAIL);
    EXPECT_EQ(capabilities, nullptr);
    EXPECT_EQ(provider->GetPrintCapabilities(nullptr, nullptr), E_INVALIDARG);

    // Without a model the ticket still converts its public features.
    ComPtr<IXMLDOMDocument2> ticket = Ticket(
        L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option "
        L"name=\"psk:Landscape\"/></psf:Feature>");
    // A zeroed record with just dmSize set: dmDriverExtra is 0, so the header declares no private
    // data. dmOrientation starts at 0, so the landscape value read back must come from the ticket.
    SettingsRecord in = {};
    in.dm.dmSize = sizeof(DEVMODEW);
    ULONG size = 0;
    DEVMODEW* out = nullptr;
    ASSERT_EQ(provider->ConvertPrintTicketToDevMode(ticket.get(), sizeof in, &in.dm, &size, &out), S_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalFree(out);
}

}  // namespace
}  // namespace qelt::test
