// Figures for the benchmark run (scripts/bench.sh), not part of the tests: time per call of the
// capabilities and of both conversions on one sample printer, through the provider's interface.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/spooler.h"
#include "tests/support/bench_table.h"
#include "tests/ticket/provider_fixture.h"

namespace qelt::test {
namespace {

class ProviderBenchmark : public ProviderTest {};

TEST_F(ProviderBenchmark, DISABLED_PrintsTimePerCall) {
    ComPtr<IPrintTicketProvider> provider = Bound(kColor4235);
    ASSERT_TRUE(provider);
    const SettingsRecord bound = BoundRecord(provider.get());
    ComPtr<IXMLDOMDocument2> ticket = ToTicket(provider.get(), bound);
    ASSERT_TRUE(ticket);

    HANDLE printer = Handle(kColor4235);
    BenchTable table(50);
    table.Reference("GetPrinterW level 2, open handle", [&] { QueryPrinter(printer, 2); });
    auto bind = [&] {
        SHIMOPTS options;
        INT count = 0;
        BSTR* namespaces = nullptr;
        EXPECT_EQ(provider->BindPrinter(printer, 1, &options, nullptr, &count, &namespaces), S_OK);
        for (INT i = 0; i < count; ++i)
            SysFreeString(namespaces[i]);
        CoTaskMemFree(namespaces);
    };
    auto capabilities = [&] {
        ComPtr<IXMLDOMDocument2> document;
        EXPECT_EQ(provider->GetPrintCapabilities(nullptr, document.put()), S_OK);
    };
    table.Row("BindPrinter", bind);
    table.Goal("GetPrintCapabilities", 4.0, capabilities);
    // The first request after a bind writes its document; later ones with the same inputs copy it.
    table.Row("BindPrinter + first GetPrintCapabilities", [&] {
        bind();
        capabilities();
    });
    // Into empty tickets made beforehand.
    std::vector<ComPtr<IXMLDOMDocument2>> empty(100);
    for (auto& fresh : empty)
        fresh = Ticket(L"");
    size_t next = 0;
    table.Row("ConvertDevModeToPrintTicket", [&] {
        SettingsRecord copy = bound;
        EXPECT_EQ(provider->ConvertDevModeToPrintTicket(sizeof copy, &copy.dm, empty[next++ % empty.size()].get()),
                  S_OK);
    });
    table.Row("ConvertPrintTicketToDevMode", [&] {
        SettingsRecord copy = bound;
        ULONG size = 0;
        DEVMODEW* out = nullptr;
        EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket.get(), sizeof copy, &copy.dm, &size, &out), S_OK);
        GlobalFree(out);
    });
}

}  // namespace
}  // namespace qelt::test
