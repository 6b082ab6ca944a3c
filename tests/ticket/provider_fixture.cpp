/*
 * Drives the provider module through its COM exports, builds and reads the ticket XML for the
 * tests, and manages the printers they run on. The module is loaded once per process, and the
 * sample printers are installed by the first suite that needs them and kept until the test program
 * ends. A test reaches a printer through Handle, binds a provider with Bound, and converts through
 * ToTicket and ToRecord, which work on copies of the caller's record. Changes to default records
 * and installed options save the earlier state first, and TearDown writes it back before it closes
 * the handles.
 */
#include "tests/ticket/provider_fixture.h"

#include <winspool.h>

#include <shlobj.h>

#include <cstring>

#include "platform/spooler.h"
#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"
#include "ticket/base64.h"
#include "ticket/provider_identity.h"
#include "ticket/schema_vocabulary.h"

namespace qelt::test {
namespace {

// The sample printers of this process: test cases of one program may run in parallel processes of
// one prefix, so every process installs printers of its own, once, and removes them at exit.
std::map<std::wstring, std::unique_ptr<InstalledPrinter>>& Printers() {
    // Keyed by driver name, not by printer name, so tests can look a printer up by the constants
    // in the header. The map is built on first use, which keeps it independent of the
    // initialisation order of other globals.
    static std::map<std::wstring, std::unique_ptr<InstalledPrinter>> printers;
    return printers;
}

class PrinterEnvironment : public testing::Environment {
public:
    // Runs after the last suite, while the program is still in main, so the printers are removed
    // before static objects are destroyed.
    void TearDown() override { Printers().clear(); }
};
// Registered during static initialisation, before the tests run. gtest takes ownership of the
// object and deletes it.
[[maybe_unused]] testing::Environment* const kPrinterEnvironment =
    testing::AddGlobalTestEnvironment(new PrinterEnvironment);

// Short names: the device name field of a record holds 31 characters.
std::wstring ProcessPrinterName(const std::wstring& sample) {
    // Drops the first word and adds the process id: "Maker X100" in process 4242 becomes "X100
    // PT4242". Without a space, find gives npos, npos + 1 wraps to 0, and the whole name is kept.
    return sample.substr(sample.find(L' ') + 1) + L" PT" + std::to_wstring(GetCurrentProcessId());
}

}  // namespace

const ServerExports& Server() {
    // The lambda runs once, on the first call, and a failed load is remembered as well. Nothing
    // here frees the module, so the export pointers stay valid for later tests.
    static const ServerExports exports = [] {
        ServerExports e;
        e.module = LoadLibraryW(OutputFile(L"QELT_UI.DLL").c_str());
        if (e.module) {
            // GetProcAddress gives null for a name that is not exported, which SetUp checks before
            // a test body runs. The step through void* avoids a direct cast between unrelated
            // function types.
            e.getClassObject = reinterpret_cast<decltype(e.getClassObject)>(
                reinterpret_cast<void*>(GetProcAddress(e.module, "DllGetClassObject")));
            e.canUnloadNow = reinterpret_cast<decltype(e.canUnloadNow)>(
                reinterpret_cast<void*>(GetProcAddress(e.module, "DllCanUnloadNow")));
        }
        return e;
    }();
    return exports;
}

ComPtr<IClassFactory> ProviderFactory() {
    ComPtr<IClassFactory> factory;
    // Returns an empty pointer without recording a failure, so callers have to test the result.
    if (!Server().getClassObject)
        return factory;
    EXPECT_EQ(Server().getClassObject(kProviderClassId, IID_IClassFactory, factory.putVoid()), S_OK);
    return factory;
}

ComPtr<IPrintTicketProvider> CreateProvider() {
    ComPtr<IPrintTicketProvider> provider;
    ComPtr<IClassFactory> factory = ProviderFactory();
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintTicketProvider, provider.putVoid()), S_OK);
    }
    return provider;
}

// For failure messages, not for comparing: a UTF-16 unit of 0x80 or above becomes '?', so two
// different names can give the same text.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The content goes in as it is, so it must be well-formed XML that uses the prefixes declared
// here. The extra declarations follow the version attribute directly and need a leading space of
// their own.
std::wstring TicketText(const std::wstring& content, const std::wstring& extraDeclarations) {
    return std::wstring(L"<psf:PrintTicket xmlns:psf=\"") + kPsfNamespaceUri + L"\" xmlns:psk=\"" + kPskNamespaceUri +
           L"\" xmlns:xsi=\"" + kXsiNamespaceUri + L"\" xmlns:xsd=\"" + kXsdNamespaceUri + L"\" xmlns:ns0000=\"" +
           kPrivateNamespaceUri + L"\" version=\"1\"" + extraDeclarations + L">" + content + L"</psf:PrintTicket>";
}

// A text that does not load records a failure but still returns, with an empty pointer, so a
// caller that goes on to use the ticket must check it.
ComPtr<IXMLDOMDocument2> Ticket(const std::wstring& content) {
    ComPtr<IXMLDOMDocument2> doc = LoadXml(TicketText(content));
    EXPECT_TRUE(doc) << "ticket text does not load: " << Narrow(content);
    return doc;
}

std::wstring FeatureText(const std::wstring& featureQName,
                         const std::wstring& optionQName,
                         const std::wstring& optionContent) {
    return L"<psf:Feature name=\"" + featureQName + L"\"><psf:Option name=\"" + optionQName + L"\">" + optionContent +
           L"</psf:Option></psf:Feature>";
}

std::wstring ScoredText(const std::wstring& propertyQName, const std::wstring& value) {
    return L"<psf:ScoredProperty name=\"" + propertyQName + L"\"><psf:Value xsi:type=\"xsd:integer\">" + value +
           L"</psf:Value></psf:ScoredProperty>";
}

std::wstring InitText(const std::wstring& parameterQName, const std::wstring& value) {
    return L"<psf:ParameterInit name=\"" + parameterQName + L"\"><psf:Value xsi:type=\"xsd:integer\">" + value +
           L"</psf:Value></psf:ParameterInit>";
}

std::wstring SnapshotText(const std::wstring& base64) {
    return L"<psf:ParameterInit name=\"ns0000:PageDevmodeSnapshot\"><psf:Value "
           L"xsi:type=\"xsd:string\">" +
           base64 + L"</psf:Value></psf:ParameterInit>";
}

std::vector<std::wstring> OptionNames(IXMLDOMDocument2* document, const std::wstring& featureQName) {
    std::vector<std::wstring> names;
    // The path matches features directly below the root, so a feature nested in another one is not
    // found. An option without a name still takes a place in the list, which keeps counts and
    // positions true to the document.
    for (auto& option : Select(document, L"/*/psf:Feature[@name='" + featureQName + L"']/psf:Option"))
        names.push_back(Attribute(option.get(), L"name").value_or(L"(unnamed)"));
    return names;
}

std::optional<std::wstring> SelectText(IXMLDOMDocument2* document, const std::wstring& xpath) {
    auto found = Select(document, xpath);
    // A node that exists but is empty gives an empty string, which is different from nullopt.
    if (found.empty())
        return std::nullopt;
    return Text(found[0].get());
}

void ExpectEveryQNameResolves(IXMLDOMDocument2* document) {
    // The ASSERT macros return from the lambda alone, so one bad name ends its own check and the
    // loops go on to the next. For "psk:ISOA4" the colon is at 4 and the prefix looked up is
    // "psk"; a name without a colon fails.
    auto expectResolves = [](IXMLDOMElement* at, const std::wstring& qname) {
        SCOPED_TRACE(Narrow(qname));
        const size_t colon = qname.find(L':');
        ASSERT_NE(colon, std::wstring::npos);
        const auto uri = InScopeUri(at, qname.substr(0, colon));
        ASSERT_TRUE(uri.has_value());
        EXPECT_FALSE(uri->empty());
    };
    for (auto& element : Select(document, L"//*[@name]"))
        expectResolves(element.get(), *Attribute(element.get(), L"name"));
    for (auto& value : Select(document, L"//psf:Value")) {
        const auto type = Attribute(value.get(), L"xsi:type");
        // Outside the lambda this ASSERT leaves the whole function: a value without a type ends
        // the check, and later values are not looked at.
        ASSERT_TRUE(type.has_value());
        expectResolves(value.get(), *type);
        // A value of this type holds a name in its text, which an XML parser does not check for a
        // declared prefix, so it is resolved here too.
        if (*type == L"xsd:QName")
            expectResolves(value.get(), Text(value.get()));
    }
}

std::optional<SettingsRecord> DecodeRecord(const std::wstring& base64) {
    std::vector<BYTE> bytes;
    // The length must match exactly, because the bytes are copied over the whole struct below. A
    // shorter or longer snapshot counts as no record.
    if (Base64Decode(base64, &bytes) != S_OK || bytes.size() != sizeof(SettingsRecord))
        return std::nullopt;
    SettingsRecord r;
    std::memcpy(&r, bytes.data(), sizeof r);
    return r;
}

std::wstring EncodeRecord(const SettingsRecord& record) {
    std::wstring text;
    EXPECT_EQ(Base64Encode(reinterpret_cast<const BYTE*>(&record), sizeof record, &text), S_OK);
    return text;
}

void ProviderTest::SetUpTestSuite() {
    // gtest calls this for each suite that uses the fixture. The first call installs the printers
    // and later suites in the same process find them here.
    if (!Printers().empty())
        return;
    for (const SamplePrinter& sample : SamplePrinters())
        Printers()[sample.package.driverName] =
            std::make_unique<InstalledPrinter>(ProcessPrinterName(sample.printerName), sample.package);
}

// Nothing is removed here, because later suites reuse the printers; PrinterEnvironment clears
// them.
void ProviderTest::TearDownTestSuite() {}

void ProviderTest::SetUp() {
    ComTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so tests can use the exports and
    // the printers without checking again.
    ASSERT_TRUE(Server().getClassObject && Server().canUnloadNow) << "QELT_UI.DLL or its COM exports missing";
    for (const wchar_t* driver : kSampleDrivers) {
        auto it = Printers().find(driver);
        ASSERT_TRUE(it != Printers().end() && it->second->ok()) << Narrow(driver);
    }
}

void ProviderTest::TearDown() {
    // Restoring calls Handle, which adds to handles_, so the handles are cleared after both loops.
    // ComTest::TearDown comes last, once the fixture's own state is gone.
    for (auto& [driver, bytes] : savedDefaults_) {
        PRINTER_INFO_9W info = {reinterpret_cast<DEVMODEW*>(bytes.data())};
        EXPECT_TRUE(SetPrinterW(Handle(driver.c_str()), 9, reinterpret_cast<BYTE*>(&info), 0));
    }
    savedDefaults_.clear();
    for (auto& [driver, saved] : savedOptions_)
        WriteInstalledOptions(driver.c_str(), saved.iniDevice, saved.iniSource, saved.device, saved.source);
    savedOptions_.clear();
    handles_.clear();
    ComTest::TearDown();
}

void ProviderTest::SetUserDefault(const wchar_t* driverName, const void* record, size_t bytes) {
    HANDLE printer = Handle(driverName);
    // Only the first change per driver saves the record. With two calls in one test, the second
    // would otherwise save the first call's test record and TearDown would put that back.
    if (!savedDefaults_.count(driverName)) {
        InfoBlock block = QueryPrinter(printer, 9);
        const auto* info = block.As<PRINTER_INFO_9W>();
        ASSERT_TRUE(info && info->pDevMode);
        const BYTE* start = reinterpret_cast<const BYTE*>(info->pDevMode);
        // A DEVMODEW is followed by its driver's private data, so the full length is dmSize +
        // dmDriverExtra: 220 and 100 give 320 bytes. Saving sizeof(DEVMODEW) alone would lose the
        // private part.
        savedDefaults_[driverName].assign(start, start + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
    }
    // PRINTER_INFO_9W holds a writable pointer, so the caller's const record is copied first.
    std::vector<BYTE> copy(static_cast<const BYTE*>(record), static_cast<const BYTE*>(record) + bytes);
    PRINTER_INFO_9W info = {reinterpret_cast<DEVMODEW*>(copy.data())};
    ASSERT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<BYTE*>(&info), 0)) << GetLastError();
}

const std::wstring& ProviderTest::PrinterOf(const wchar_t* driverName) {
    // Throws std::out_of_range for a driver that is not among the installed samples.
    return Printers().at(driverName)->name();
}

HANDLE ProviderTest::Handle(const wchar_t* driverName) {
    // Each call opens a new handle, with full access because the setters here change the printer.
    // Growing the vector moves the owners but not the HANDLE values, so handles returned earlier
    // stay valid until TearDown.
    UniquePrinter printer = OpenPrinterByName(PrinterOf(driverName).c_str(), PRINTER_ALL_ACCESS);
    EXPECT_TRUE(printer) << Narrow(driverName);
    handles_.push_back(std::move(printer));
    return handles_.back().get();
}

// The user INI file of the driver, where the installed options of each printer are kept first.
static std::wstring UserIniPath() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return std::wstring(folder) + L"\\Varnelco\\Drv\\QELT\\QELT.INI";
}

void ProviderTest::SetInstalledOptions(const wchar_t* driverName, DWORD deviceOption, DWORD sourceOption) {
    const std::wstring ini = UserIniPath();
    const std::wstring section = PrinterOf(driverName) + L", Device Option";
    // As with the default record, only the first change is saved. A key missing from the INI file
    // reads as empty text, and WriteInstalledOptions turns empty text back into a missing key.
    if (!savedOptions_.count(driverName)) {
        HANDLE printer = Handle(driverName);
        wchar_t device[32] = {}, source[32] = {};
        GetPrivateProfileStringW(section.c_str(), L"DeviceOption", L"", device, 32, ini.c_str());
        GetPrivateProfileStringW(section.c_str(), L"SourceOption", L"", source, 32, ini.c_str());
        savedOptions_[driverName] = {device, source, GetPrinterDword(printer, L"DeviceOption").value_or(0),
                                     GetPrinterDword(printer, L"SourceOption").value_or(0)};
    }
    // The same numbers go to both places in different forms: 3 is written as the text "3" in the
    // INI file and as a DWORD in the printer data.
    WriteInstalledOptions(driverName, std::to_wstring(deviceOption), std::to_wstring(sourceOption), deviceOption,
                          sourceOption);
}

void ProviderTest::WriteInstalledOptions(const wchar_t* driverName,
                                         const std::wstring& iniDevice,
                                         const std::wstring& iniSource,
                                         DWORD device,
                                         DWORD source) {
    const std::wstring ini = UserIniPath();
    const std::wstring section = PrinterOf(driverName) + L", Device Option";
    // An empty text removes the key.
    auto write = [&](const wchar_t* key, const std::wstring& value) {
        return WritePrivateProfileStringW(section.c_str(), key, value.empty() ? nullptr : value.c_str(), ini.c_str());
    };
    EXPECT_TRUE(write(L"DeviceOption", iniDevice));
    EXPECT_TRUE(write(L"SourceOption", iniSource));
    HANDLE printer = Handle(driverName);
    EXPECT_TRUE(SetPrinterDword(printer, L"DeviceOption", device));
    EXPECT_TRUE(SetPrinterDword(printer, L"SourceOption", source));
}

void ProviderTest::SetAttributes(const wchar_t* driverName, DWORD attributes) {
    HANDLE printer = Handle(driverName);
    InfoBlock block = QueryPrinter(printer, 2);
    ASSERT_FALSE(block.empty());
    // A shallow copy: its strings still point into block, which must stay alive until SetPrinterW
    // returns.
    PRINTER_INFO_2W info = *block.As<PRINTER_INFO_2W>();
    info.Attributes = attributes;
    // A null descriptor tells SetPrinterW to leave the printer's security as it is.
    info.pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(printer, 2, reinterpret_cast<BYTE*>(&info), 0)) << GetLastError();
}

ComPtr<IPrintTicketProvider> ProviderTest::Bound(const wchar_t* driverName) {
    ComPtr<IPrintTicketProvider> provider = CreateProvider();
    if (!provider)
        return provider;
    // Starts at a value other than the expected PTSHIM_DEFAULT, so the check below proves that the
    // provider wrote it. The count of -1 likewise cannot pass for a real answer.
    SHIMOPTS options = PTSHIM_NOSNAPSHOT;
    INT count = -1;
    BSTR* namespaces = nullptr;
    EXPECT_EQ(provider->BindPrinter(Handle(driverName), 1, &options, nullptr, &count, &namespaces), S_OK);
    EXPECT_EQ(options, PTSHIM_DEFAULT);
    // The caller owns the strings and the array: each BSTR is freed first, then the block that
    // holds the pointers.
    if (namespaces) {
        for (INT i = 0; i < count; ++i)
            SysFreeString(namespaces[i]);
        CoTaskMemFree(namespaces);
    }
    return provider;
}

ComPtr<IXMLDOMDocument2> ProviderTest::Capabilities(IPrintTicketProvider* provider, IXMLDOMDocument2* ticket) {
    ComPtr<IXMLDOMDocument2> capabilities;
    EXPECT_EQ(provider->GetPrintCapabilities(ticket, capabilities.put()), S_OK);
    EXPECT_TRUE(capabilities);
    return capabilities;
}

SettingsRecord ProviderTest::BoundRecord(IPrintTicketProvider* provider) {
    ComPtr<IXMLDOMDocument2> capabilities = Capabilities(provider);
    // The provider's bound record is not readable through its interface, so it is taken from the
    // default value of the snapshot parameter. If the document, the node or a valid record is
    // missing, the test fails and a zeroed record is returned.
    const auto text = capabilities ? SelectText(capabilities.get(),
                                                L"/*/psf:ParameterDef[@name='ns0000:PageDevmodeSnapshot']"
                                                L"/psf:Property[@name='psf:DefaultValue']/psf:Value")
                                   : std::nullopt;
    std::optional<SettingsRecord> record = text ? DecodeRecord(*text) : std::nullopt;
    EXPECT_TRUE(record.has_value()) << "no snapshot in the capabilities";
    return record.value_or(SettingsRecord{});
}

SettingsRecord ProviderTest::ToRecord(IPrintTicketProvider* provider,
                                      IXMLDOMDocument2* ticket,
                                      const SettingsRecord& base) {
    SettingsRecord copy = base;
    ULONG size = 0;
    DEVMODEW* out = nullptr;
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket, sizeof copy, &copy.dm, &size, &out), S_OK);
    EXPECT_EQ(size, sizeof(SettingsRecord));
    // Stays all zero when the provider returns no record, so the caller gets defined values beside
    // the recorded failure.
    SettingsRecord result = {};
    if (out) {
        std::memcpy(&result, out, sizeof result);
        GlobalFree(out);
    }
    return result;
}

ComPtr<IXMLDOMDocument2> ProviderTest::ToTicket(IPrintTicketProvider* provider, const SettingsRecord& record) {
    ComPtr<IXMLDOMDocument2> ticket = Ticket(L"");
    // The conversion takes a writable record, so it gets a copy and the caller's const record
    // cannot change.
    SettingsRecord copy = record;
    EXPECT_EQ(provider->ConvertDevModeToPrintTicket(sizeof copy, &copy.dm, ticket.get()), S_OK);
    return ticket;
}

}  // namespace qelt::test
