// The installation's default printer: the first printer added to a machine without one becomes
// the default, as Windows' spooler does; a machine's default is never changed.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include "platform/spooler.h"
#include "tests/host/host_fixture.h"

namespace qelt::test {
namespace {

using HostDefaultPrinter = HostTest;

constexpr wchar_t kWindowsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

std::wstring DefaultPrinter() {
    wchar_t name[MAX_PATH] = {};
    DWORD chars = ARRAYSIZE(name);
    return GetDefaultPrinterW(name, &chars) ? name : L"";
}

TEST_F(HostDefaultPrinter, TheFirstPrinterBecomesTheDefaultOnlyWhenThereIsNone) {
    RemoveSamplePrinters();
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kWindowsKey, L"Device");
    ASSERT_EQ(DefaultPrinter(), L"") << "the machine still has a default printer";

    InstallSamples();
    const std::vector<std::wstring> names = SampleNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(DefaultPrinter(), names[0]);

    // A default chosen by the user stays when printers are added again.
    ASSERT_TRUE(SetDefaultPrinterW(names[1].c_str()));
    {
        UniquePrinter first = OpenPrinterByName(names[0].c_str(), PRINTER_ALL_ACCESS);
        ASSERT_TRUE(first && DeletePrinter(first.get()));
    }
    InstallSamples();
    EXPECT_EQ(DefaultPrinter(), names[1]);
}

}  // namespace
}  // namespace qelt::test
