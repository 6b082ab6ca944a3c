// The provider's capabilities documents against the reference build (tests/ticket/
// capabilities_reference.cpp) on the same printer in the same process: the serialised texts must
// be identical for every sample printer, every combination of installed options, tickets and
// user defaults.
#include <windows.h>
#include <shlobj.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>

#include "model/model_table.h"
#include "platform/module_state.h"
#include "tests/ticket/capabilities_reference.h"
#include "tests/ticket/provider_fixture.h"
#include "ticket/print_capabilities.h"
#include "ticket/provider_state.h"

namespace qelt::test {
namespace {

// The module state of this process as the driver's module sets up its own at attach, with the
// driver's module as the instance: its string table names the papers and its folder holds the
// string module the reference loads.
void AttachLikeTheDriverModule() {
    static const bool attached = [] {
        HMODULE driver = Server().module;
        InitModuleBasics(driver);
        FillCompiledPaperNames(driver);
        ModuleState& m = Module();
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, m.userIniPath)))
            wcsncat(m.userIniPath, L"\\Varnelco\\Drv\\QELT\\QELT.INI", MAX_PATH - 1 - wcslen(m.userIniPath));
        wcscpy(m.userPaperSection, L"UserDefPaper");
        return true;
    }();
    (void)attached;
}

std::wstring Serialized(IXMLDOMDocument2* document) {
    UniqueBstr xml;
    if (!document || FAILED(document->get_xml(xml.put())) || !xml)
        return L"(no document)";
    return std::wstring(xml.get(), SysStringLen(xml.get()));
}

// Where two texts first differ, with some text around it.
std::string FirstDifference(const std::wstring& a, const std::wstring& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = at > 60 ? at - 60 : 0;
    return "at " + std::to_string(at) + "\n  provider:  ..." + Narrow(a.substr(from, 160)) +
           "\n  reference: ..." + Narrow(b.substr(from, 160));
}

class CapabilitiesEquivalence : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        AttachLikeTheDriverModule();
    }

    // The provider's next document and the reference's on the same printer from the same state;
    // the provider's document is left in *built.
    void ExpectSame(IPrintTicketProvider* provider, ProviderState& state, IXMLDOMDocument2* ticket,
                    ComPtr<IXMLDOMDocument2>* built) {
        ASSERT_EQ(provider->GetPrintCapabilities(ticket, built->put()), S_OK);
        ComPtr<IXMLDOMDocument2> reference;
        ASSERT_EQ(reference::CreateDocument(&reference), S_OK);
        if (ticket) {
            ASSERT_EQ(ReadTicketPage(state, ticket), S_OK);
        }
        ASSERT_EQ(reference::Build(state, reference.get()), S_OK);
        const std::wstring ours = Serialized(built->get()), theirs = Serialized(reference.get());
        ASSERT_TRUE(ours == theirs) << FirstDifference(ours, theirs);
        ++compared_;
    }

    // A provider bound now and the reference state, asked with the tickets one after the other: the
    // page a ticket leaves in the provider is compared too.
    void ExpectSameDocuments(const wchar_t* driver, const std::vector<IXMLDOMDocument2*>& tickets = {nullptr}) {
        ComPtr<IPrintTicketProvider> provider = Bound(driver);
        ASSERT_TRUE(provider);
        ProviderState state;
        BindProviderState(state, Handle(driver));
        for (IXMLDOMDocument2* ticket : tickets) {
            ComPtr<IXMLDOMDocument2> built;
            ASSERT_NO_FATAL_FAILURE(ExpectSame(provider.get(), state, ticket, &built));
        }
    }

    int compared_ = 0;
};

// Every combination of the installed options the provider reads: the units of the device option
// (finisher, hard disk, duplex unit, memory) and zero to four optional trays with and without the
// large-capacity feeder.
TEST_F(CapabilitiesEquivalence, EveryPrinterWithEveryInstalledOptionCombination) {
    constexpr DWORD kUnits[] = {0x01, 0x02, 0x08, 0x20};
    for (const wchar_t* driver : kSampleDrivers) {
        for (DWORD mask = 0; mask < 16; ++mask) {
            DWORD device = 0;
            for (int bit = 0; bit < 4; ++bit)
                device |= (mask & (1u << bit)) ? kUnits[bit] : 0;
            for (DWORD feeder : {DWORD{0}, DWORD{0x100}}) {
                for (DWORD trays = 0; trays <= 4; ++trays) {
                    SCOPED_TRACE(testing::Message() << Narrow(driver) << " DeviceOption 0x" << std::hex << device
                                                    << " SourceOption 0x" << (feeder | trays));
                    SetInstalledOptions(driver, device, feeder | trays);
                    ExpectSameDocuments(driver);
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }
    EXPECT_EQ(compared_, 4 * 16 * 10);
}

// Tickets with pages the printers do and do not offer, one after the other on one provider; a
// queue that takes no spooled data; user defaults that change the snapshot, the custom size, the
// copies limit and the colour options.
TEST_F(CapabilitiesEquivalence, TicketsQueuesAndUserDefaults) {
    auto page = [](const wchar_t* paper, int width, int height, const wchar_t* orientation) {
        std::wstring text = FeatureText(L"psk:PageMediaSize", paper,
                                        ScoredText(L"psk:MediaSizeWidth", std::to_wstring(width)) +
                                            ScoredText(L"psk:MediaSizeHeight", std::to_wstring(height)));
        if (orientation)
            text += FeatureText(L"psk:PageOrientation", orientation);
        return Ticket(text);
    };
    ComPtr<IXMLDOMDocument2> a4Landscape = page(L"psk:ISOA4", 210000, 297000, L"psk:Landscape");
    ComPtr<IXMLDOMDocument2> a3Portrait = page(L"psk:ISOA3", 297000, 420000, L"psk:Portrait");
    ComPtr<IXMLDOMDocument2> letterNoOrientation = page(L"psk:NorthAmericaLetter", 215900, 279400, nullptr);
    ComPtr<IXMLDOMDocument2> oddA4 = page(L"psk:ISOA4", 200000, 300000, L"psk:Portrait");
    ComPtr<IXMLDOMDocument2> unknown = page(L"ns0000:NoSuchPaper", 100000, 100000, L"psk:Landscape");
    ComPtr<IXMLDOMDocument2> empty = Ticket(L"");

    for (const wchar_t* driver : kSampleDrivers) {
        SCOPED_TRACE(Narrow(driver));
        ExpectSameDocuments(driver, {a4Landscape.get(), nullptr, a3Portrait.get(), letterNoOrientation.get(),
                                     oddA4.get(), unknown.get(), empty.get(), nullptr});
        for (const DWORD attributes : {DWORD{PRINTER_ATTRIBUTE_RAW_ONLY}, DWORD{PRINTER_ATTRIBUTE_DIRECT}}) {
            SetAttributes(driver, attributes);
            ExpectSameDocuments(driver);
        }
        SetAttributes(driver, 0);

        const SettingsRecord bound = BoundRecord(Bound(driver).get());
        const std::function<void(SettingsRecord&)> edits[] = {
            [](SettingsRecord& r) { r.priv.sDup_Manual = 1; },
            [](SettingsRecord& r) {
                r.priv.wCustomWidth = 1000;
                r.priv.wCustomLength = 1480;
                r.priv.DispType = 0;
            },
            [](SettingsRecord& r) {
                r.priv.wCustomWidth = 2970;
                r.priv.wCustomLength = 4200;
                r.priv.DispType = 1;
            },
            [](SettingsRecord& r) { r.dm.dmColor = DMCOLOR_MONOCHROME; },
            [](SettingsRecord& r) {
                r.dm.dmPaperSize = DMPAPER_A4;
                r.dm.dmOrientation = DMORIENT_LANDSCAPE;
            },
            [](SettingsRecord& r) { r.dm.dmPaperSize = 82; },
            [](SettingsRecord& r) { r.dm.dmDriverExtra = 0; },
        };
        int n = 0;
        for (const auto& edit : edits) {
            SCOPED_TRACE(testing::Message() << "user default " << n++);
            SettingsRecord user = bound;
            edit(user);
            SetUserDefault(driver, &user, user.dm.dmDriverExtra ? sizeof user : kPublicSize);
            ExpectSameDocuments(driver, {nullptr, a4Landscape.get()});
        }
    }
}

// One provider asked again after the printer's information changed, and after its caller changed
// the document it was given: every answer is the one a new build gives.
TEST_F(CapabilitiesEquivalence, RepeatedRequestsFollowThePrinterAndOwnNoCallersDocument) {
    ComPtr<IPrintTicketProvider> provider = Bound(kMono2410);
    ASSERT_TRUE(provider);
    ProviderState state;
    BindProviderState(state, Handle(kMono2410));
    ComPtr<IXMLDOMDocument2> built;
    ASSERT_NO_FATAL_FAILURE(ExpectSame(provider.get(), state, nullptr, &built));
    EXPECT_EQ(OptionNames(built.get(), L"psk:JobCollateAllDocuments").size(), 2u);

    SetAttributes(kMono2410, PRINTER_ATTRIBUTE_RAW_ONLY);
    ASSERT_NO_FATAL_FAILURE(ExpectSame(provider.get(), state, nullptr, &built));
    EXPECT_EQ(OptionNames(built.get(), L"psk:JobCollateAllDocuments").size(), 1u);
    SetAttributes(kMono2410, 0);

    // The printer default's custom size names the custom paper.
    SettingsRecord stored = BoundRecord(Bound(kMono2410).get());
    stored.priv.wCustomWidth = 1234;
    stored.priv.wCustomLength = 2345;
    SetUserDefault(kMono2410, &stored, sizeof stored);
    ASSERT_NO_FATAL_FAILURE(ExpectSame(provider.get(), state, nullptr, &built));
    EXPECT_EQ(SelectText(built.get(), L"/*/psf:Feature[@name='psk:PageMediaSize']/psf:Option[@name="
                                      L"'ns0000:User0000000256']/psf:ScoredProperty[@name='psk:MediaSizeWidth']"
                                      L"/psf:Value"),
              L"123400");

    // The caller empties the document it was given; the next one is whole.
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(built->get_documentElement(root.put()), S_OK);
    for (;;) {
        ComPtr<IXMLDOMNode> child, removed;
        if (root->get_firstChild(child.put()) != S_OK || !child)
            break;
        ASSERT_EQ(root->removeChild(child.get(), removed.put()), S_OK);
    }
    ComPtr<IXMLDOMDocument2> next;
    ASSERT_NO_FATAL_FAILURE(ExpectSame(provider.get(), state, nullptr, &next));
    EXPECT_FALSE(OptionNames(next.get(), L"psk:PageMediaSize").empty());
}

}  // namespace
}  // namespace qelt::test
