// Figures for the benchmark run (scripts/bench.sh), not part of the tests: time per call of the
// capabilities and of both conversions on one sample printer, through the provider's interface.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/ticket/provider_fixture.h"

namespace qelt::test {
namespace {

double Seconds() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class Fn>
void Report(const char* what, int calls, Fn call) {
    call();  // the first call loads what later calls find loaded
    const double start = Seconds();
    for (int i = 0; i < calls; ++i)
        call();
    const double perCall = (Seconds() - start) * 1e6 / calls;
    std::printf("%-40s %10.1f us per call (%d calls)\n", what, perCall, calls);
    testing::Test::RecordProperty(what, static_cast<int>(perCall));
}

class ProviderBenchmark : public ProviderTest {};

TEST_F(ProviderBenchmark, DISABLED_PrintsTimePerCall) {
    ComPtr<IPrintTicketProvider> provider = Bound(kColor4235);
    ASSERT_TRUE(provider);
    const SettingsRecord bound = BoundRecord(provider.get());
    ComPtr<IXMLDOMDocument2> ticket = ToTicket(provider.get(), bound);
    ASSERT_TRUE(ticket);

    HANDLE printer = Handle(kColor4235);
    Report("BindPrinter", 50, [&] {
        SHIMOPTS options;
        INT count = 0;
        BSTR* namespaces = nullptr;
        EXPECT_EQ(provider->BindPrinter(printer, 1, &options, nullptr, &count, &namespaces), S_OK);
        for (INT i = 0; i < count; ++i)
            SysFreeString(namespaces[i]);
        CoTaskMemFree(namespaces);
    });
    Report("GetPrintCapabilities", 50, [&] {
        ComPtr<IXMLDOMDocument2> capabilities;
        EXPECT_EQ(provider->GetPrintCapabilities(nullptr, capabilities.put()), S_OK);
    });
    // Into empty tickets made beforehand.
    std::vector<ComPtr<IXMLDOMDocument2>> empty(201);
    for (auto& fresh : empty)
        fresh = Ticket(L"");
    size_t next = 0;
    Report("ConvertDevModeToPrintTicket", 200, [&] {
        SettingsRecord copy = bound;
        EXPECT_EQ(provider->ConvertDevModeToPrintTicket(sizeof copy, &copy.dm, empty[next++].get()), S_OK);
    });
    Report("ConvertPrintTicketToDevMode", 200, [&] {
        SettingsRecord copy = bound;
        ULONG size = 0;
        DEVMODEW* out = nullptr;
        EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket.get(), sizeof copy, &copy.dm, &size, &out), S_OK);
        GlobalFree(out);
    });
}

}  // namespace
}  // namespace qelt::test
