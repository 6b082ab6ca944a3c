// The print ticket provider as the print system reaches it: QELT_UI.DLL of the output folder
// loaded, its class factory taken through DllGetClassObject, providers bound to the sample printers
// installed in the test prefix under names of this process.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/settings_record.h"
#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "platform/unique.h"
#include "tests/support/guarded_buffer.h"
#include "tests/ticket/xml_test_support.h"

namespace qelt::test {

// The module's COM exports.
struct ServerExports {
    HMODULE module = nullptr;
    HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, LPVOID*) = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
};
// Loads the module once for the process; the exports are null when it cannot be loaded.
const ServerExports& Server();

ComPtr<IClassFactory> ProviderFactory();
ComPtr<IPrintTicketProvider> CreateProvider();

// Driver names of the sample family.
inline constexpr wchar_t kMono2410[] = L"Varnelco VQ-2410 PCL5e";
inline constexpr wchar_t kColor2620[] = L"Varnelco VQ-2620C PCL5e";
inline constexpr wchar_t kMono4530[] = L"Varnelco VQ-4530 PCL5e";
inline constexpr wchar_t kColor4235[] = L"Varnelco VQ-4235C PCL5e";
inline constexpr const wchar_t* kSampleDrivers[] = {kMono2410, kColor2620, kMono4530, kColor4235};

std::string Narrow(const std::wstring& text);

// A ticket root with the usual declarations around content.
std::wstring TicketText(const std::wstring& content, const std::wstring& extraDeclarations = L"");
ComPtr<IXMLDOMDocument2> Ticket(const std::wstring& content);

// Pieces of ticket text: a feature with one option and the option's content, a scored property and
// a parameter initialiser with an integer value, a snapshot parameter with a text.
std::wstring FeatureText(const std::wstring& featureQName,
                         const std::wstring& optionQName,
                         const std::wstring& optionContent = L"");
std::wstring ScoredText(const std::wstring& propertyQName, const std::wstring& value);
std::wstring InitText(const std::wstring& parameterQName, const std::wstring& value);
std::wstring SnapshotText(const std::wstring& base64);

// The feature's option names ("psk:ISOA4") in document order; the Feature named by its QName.
std::vector<std::wstring> OptionNames(IXMLDOMDocument2* document, const std::wstring& featureQName);
// Text of the first node an XPath selects; nullopt when it selects nothing.
std::optional<std::wstring> SelectText(IXMLDOMDocument2* document, const std::wstring& xpath);
// Every name attribute, xsi:type and QName value of the document has a prefix declared in scope.
void ExpectEveryQNameResolves(IXMLDOMDocument2* document);

// A settings record out of its base64 text.
std::optional<SettingsRecord> DecodeRecord(const std::wstring& base64);
std::wstring EncodeRecord(const SettingsRecord& record);

class ProviderTest : public ComTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The printer installed for a sample driver.
    static const std::wstring& PrinterOf(const wchar_t* driverName);
    // An open handle of that printer, kept until the test ends.
    HANDLE Handle(const wchar_t* driverName);

    // Installed options as the printer reports them: in the user INI file and as printer data; the
    // printer's own are put back when the test ends.
    void SetInstalledOptions(const wchar_t* driverName, DWORD deviceOption, DWORD sourceOption);
    // The printer's attributes (printer information level 2).
    void SetAttributes(const wchar_t* driverName, DWORD attributes);

    // The printer's default and the user's default record (Wine keeps one record for both); the
    // record the printer had is put back when the test ends.
    void SetUserDefault(const wchar_t* driverName, const void* record, size_t bytes);

    // A new provider bound to the sample printer.
    ComPtr<IPrintTicketProvider> Bound(const wchar_t* driverName);

    // The capabilities document (S_OK expected), and the bound record its snapshot carries.
    ComPtr<IXMLDOMDocument2> Capabilities(IPrintTicketProvider* provider, IXMLDOMDocument2* ticket = nullptr);
    SettingsRecord BoundRecord(IPrintTicketProvider* provider);

    // Ticket to record on a base record (S_OK expected); the output record is freed here.
    SettingsRecord ToRecord(IPrintTicketProvider* provider, IXMLDOMDocument2* ticket, const SettingsRecord& base);
    // Record to a new empty ticket (S_OK expected).
    ComPtr<IXMLDOMDocument2> ToTicket(IPrintTicketProvider* provider, const SettingsRecord& record);

private:
    std::vector<UniquePrinter> handles_;
    std::map<std::wstring, std::vector<BYTE>> savedDefaults_;
    struct SavedOptions {
        std::wstring iniDevice, iniSource;
        DWORD device, source;
    };
    std::map<std::wstring, SavedOptions> savedOptions_;
    void WriteInstalledOptions(const wchar_t* driverName,
                               const std::wstring& iniDevice,
                               const std::wstring& iniSource,
                               DWORD device,
                               DWORD source);
};

}  // namespace qelt::test
