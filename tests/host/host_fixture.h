// Tests of the command-line host: the sample printers installed through the host itself, and
// removed again (with their installed-option sections of the driver's INI file) after each test,
// so that the prefix is left as the test found it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/host/host_runner.h"

namespace qelt::test {

inline constexpr wchar_t kMonoPrinter[] = L"Varnelco VQ-2410";
inline constexpr wchar_t kColorPrinter[] = L"Varnelco VQ-4235C";

class HostTest : public testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;

    // `qelthost install`, which must succeed.
    void InstallSamples();

    // The names of the sample printers of the output folder's printers.ini.
    static std::vector<std::wstring> SampleNames();
    // Deletes the sample printers and their sections of the driver's INI file.
    static void RemoveSamplePrinters();
};

// The driver's user INI file in the test prefix.
std::wstring DriverIniPath();

// A printer data value read through the spooler; nullopt when absent.
std::optional<DWORD> PrinterDword(const std::wstring& printer, const wchar_t* value);

}  // namespace qelt::test
