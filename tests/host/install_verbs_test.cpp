// install, printers and options: what the host leaves in the spooler and the driver's INI file.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/spooler.h"
#include "tests/host/host_fixture.h"
#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_profile.h"

namespace qelt::test {
namespace {

using HostInstall = HostTest;
using HostOptions = HostTest;

// Installs twice. The first run has to prepare every sample; the test then plants values in each
// printer's data, and the second run has to report the printers as present and leave those values
// untouched.
TEST_F(HostInstall, InitialisesNewPrintersAndLeavesExistingOnesAlone) {
    RemoveSamplePrinters();
    HostResult first = RunHost({L"install"});
    ASSERT_EQ(first.exitCode, 0u) << first;
    EXPECT_EQ(first.err, L"") << first;
    for (const std::wstring& name : SampleNames()) {
        SCOPED_TRACE(Narrow(name));
        // The colon directly before "installed" keeps this prefix from matching an "already
        // installed" line, which lets the second run check that the one is there and the other is
        // not.
        EXPECT_NE(LineStartingWith(first.out, name + L": installed"), L"") << first;
        // The driver's initialise event marks the printers it has prepared.
        EXPECT_EQ(PrinterDword(name, L"PrinterData"), 1u);
        // Setting printer data needs administer rights on the printer, so the handle is opened
        // with full access.
        UniquePrinter h = OpenPrinterByName(name.c_str(), PRINTER_ALL_ACCESS);
        ASSERT_TRUE(h);
        // The marker is a name of the test's own, which a newly added printer would not have.
        // DeviceOption is one that initialising rebuilds.
        ASSERT_TRUE(SetPrinterDword(h.get(), L"HostTestMarker", 0x5A5A));
        ASSERT_TRUE(SetPrinterDword(h.get(), L"DeviceOption", 0x01));
    }

    HostResult second = RunHost({L"install"});
    ASSERT_EQ(second.exitCode, 0u) << second;
    EXPECT_EQ(second.err, L"") << second;
    for (const std::wstring& name : SampleNames()) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_NE(LineStartingWith(second.out, name + L": already installed"), L"") << second;
        EXPECT_EQ(LineStartingWith(second.out, name + L": installed"), L"") << second;
        // Neither re-added nor initialised again.
        EXPECT_EQ(PrinterDword(name, L"HostTestMarker"), 0x5A5Au);
        EXPECT_EQ(PrinterDword(name, L"DeviceOption"), 0x01u);
    }
}

TEST_F(HostInstall, FlagsSetTheOptionsOfEveryPrinter) {
    HostResult result = RunHost({L"install", L"--trays", L"3", L"--finisher", L"--feeder"});
    ASSERT_EQ(result.exitCode, 0u) << result;
    for (const std::wstring& name : SampleNames()) {
        SCOPED_TRACE(Narrow(name));
        // The low part holds the tray count and 0x100 the feeder, so three trays with a feeder
        // make 0x103.
        EXPECT_EQ(PrinterDword(name, L"SourceOption"), 0x103u);
        std::optional<DWORD> device = PrinterDword(name, L"DeviceOption");
        ASSERT_TRUE(device);
        // Bit 0x01 is the finisher. The command names no other option of this value, so the
        // remaining bits are left uncompared.
        EXPECT_EQ(*device & 0x01, 0x01u);
    }
}

// A copy of the build's package folder in a scratch folder, without the sample printer list.
void CopyPackage(const ScratchFolder& scratch) {
    const std::wstring from = OutputFile(L"package");
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((from + L"\\*").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        ASSERT_TRUE(CopyFileW((from + L"\\" + found.cFileName).c_str(), scratch.File(found.cFileName).c_str(), FALSE));
    } while (FindNextFileW(h, &found));
    FindClose(h);
}

// A package folder on its own: every model installed from its INF, named after the model where
// no sample printer list is beside it, with the files the INF names.
TEST_F(HostInstall, InstallsEveryModelOfAPackageFolderAlone) {
    ScratchFolder scratch;
    CopyPackage(scratch);
    std::vector<std::wstring> models;
    for (const SamplePrinter& sample : SamplePrinters())
        models.push_back(sample.package.driverName);
    for (const std::wstring& model : models)
        DeletePrinterByName(model);
    HostResult result = RunHost({L"install", L"--inf", scratch.File(L"QELT.INF")});
    ASSERT_EQ(result.exitCode, 0u) << result;
    for (const std::wstring& model : models) {
        SCOPED_TRACE(Narrow(model));
        EXPECT_NE(LineStartingWith(result.out, model + L": installed (driver " + model), L"") << result;
        EXPECT_EQ(PrinterDword(model, L"PrinterData"), 1u);
        UniquePrinter h = OpenPrinterByName(model.c_str());
        ASSERT_TRUE(h);
        InfoBlock driver = QueryPrinterDriver(h.get(), 3);
        const auto* info = driver.As<DRIVER_INFO_3W>();
        ASSERT_NE(info, nullptr);
        bool german = false;
        for (const wchar_t* f = info->pDependentFiles; f && *f; f += wcslen(f) + 1)
            german = german || wcsstr(f, L"QELTRDEU.DLL") != nullptr;
        EXPECT_TRUE(german) << "the German dialog module is among the dependent files";
        h.reset();
        DeletePrinterByName(model);
    }
}

// A package that cannot be read or names a missing file: one error line, exit status 1, and no
// printer of it is left behind.
TEST_F(HostInstall, ABrokenPackageFailsWithOneLineAndInstallsNothing) {
    RemoveSamplePrinters();
    ScratchFolder missingFile, notAPrinterPackage, empty;
    CopyPackage(missingFile);
    ASSERT_TRUE(DeleteFileW(missingFile.File(L"VQ4530C.DAT").c_str()));
    ASSERT_TRUE(notAPrinterPackage.WriteAnsi(L"QELT.INF", "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Net\r\n"));
    struct Case {
        const char* what;
        std::vector<std::wstring> args;
        std::wstring mentioned;
    } cases[] = {
        {"no such folder", {L"install", L"--from", L"C:\\no\\such\\folder"}, L"QELT.INF"},
        {"no INF in the folder", {L"install", L"--from", empty.path()}, L"QELT.INF"},
        {"not a printer package", {L"install", L"--inf", notAPrinterPackage.File(L"QELT.INF")}, L"Class=Printer"},
        {"a missing file", {L"install", L"--inf", missingFile.File(L"QELT.INF")}, L"VQ4530C.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostResult result = RunHost(c.args);
        EXPECT_EQ(result.exitCode, 1u) << result;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result;
        EXPECT_NE(result.err.find(c.mentioned), std::wstring::npos) << result;
        for (const std::wstring& name : SampleNames())
            EXPECT_FALSE(OpenPrinterByName(name.c_str())) << Narrow(name);
    }
}

// Each step changes some options; the others keep what earlier steps gave them, although every
// step's initialise event rebuilds the printer's data first.
TEST_F(HostOptions, WritesPrinterDataAndIniAndKeepsOptionsNotNamed) {
    InstallSamples();
    struct Step {
        std::vector<std::wstring> settings;
        DWORD deviceMask;  // the bits of DeviceOption the steps so far have named
        DWORD device;
        DWORD source;
        std::vector<std::wstring> cells;  // Duplex, Trays, Feeder, Finisher, HDD as `printers` shows them; "*": any
    };
    // The steps build on each other and cannot be reordered. In DeviceOption the finisher is 0x01,
    // hdd 0x02 and duplex 0x08. Step two sets hdd and clears the finisher, giving 0x02 under mask
    // 0x03; step three names duplex, widening the mask to 0x0B; step four turns it on, giving 0x02
    // + 0x08 = 0x0A. SourceOption drops from 0x103 to 0x100 when trays become 0, as the feeder
    // stays.
    const Step steps[] = {
        {{L"finisher=1", L"trays=3", L"feeder=1"}, 0x01, 0x01, 0x103, {L"*", L"3", L"yes", L"yes", L"*"}},
        {{L"hdd=1", L"finisher=0"}, 0x03, 0x02, 0x103, {L"*", L"3", L"yes", L"no", L"yes"}},
        {{L"duplex=0", L"trays=0"}, 0x0B, 0x02, 0x100, {L"no", L"0", L"yes", L"no", L"yes"}},
        {{L"duplex=1"}, 0x0B, 0x0A, 0x100, {L"yes", L"0", L"yes", L"no", L"yes"}},
    };
    const std::wstring section = std::wstring(kMonoPrinter) + L", Device Option";
    for (const Step& step : steps) {
        std::vector<std::wstring> args = {L"options", kMonoPrinter};
        // Each setting gets its own --set, so the first three steps also test repeating the flag
        // in one command.
        for (const std::wstring& s : step.settings) {
            args.push_back(L"--set");
            args.push_back(s);
        }
        SCOPED_TRACE(Narrow(step.settings[0]));
        HostResult result = RunHost(args);
        ASSERT_EQ(result.exitCode, 0u) << result;
        EXPECT_EQ(result.err, L"") << result;

        std::optional<DWORD> device = PrinterDword(kMonoPrinter, L"DeviceOption");
        ASSERT_TRUE(device);
        // Bits that no step has named yet keep whatever the printer started with, so they are
        // masked out.
        EXPECT_EQ(*device & step.deviceMask, step.device) << std::hex << *device;
        EXPECT_EQ(PrinterDword(kMonoPrinter, L"SourceOption"), step.source);
        std::wstring ini = DriverIniPath();
        // Here the value is compared whole, without the mask: the INI file has to agree with the
        // printer data even in bits the steps have not named.
        EXPECT_EQ(ReadProfileInt(ini.c_str(), section.c_str(), L"DeviceOption", -1), static_cast<int>(*device));
        EXPECT_EQ(ReadProfileInt(ini.c_str(), section.c_str(), L"SourceOption", -1), static_cast<int>(step.source));

        // The table shows the values the printer now has.
        HostResult table = RunHost({L"printers"});
        ASSERT_EQ(table.exitCode, 0u) << table;
        std::vector<std::wstring> cells = Cells(LineStartingWith(table.out, kMonoPrinter));
        // Three columns come before the five options, so option i is cell 3 + i. The count is
        // checked first because a short row would be indexed past its end.
        ASSERT_EQ(cells.size(), 8u) << table;
        for (size_t i = 0; i < step.cells.size(); ++i) {
            if (step.cells[i] != L"*") {
                EXPECT_EQ(cells[3 + i], step.cells[i]) << "column " << 3 + i << "\n" << table;
            }
        }
    }
}

// Values missing from the printer data come from the driver's INI file, and show as "-" when that
// lacks them too; the test removes them behind the spooler's back (the platform here has no
// DeletePrinterDataW).
TEST_F(HostOptions, PrintersShowsADashForValuesThePrinterLacks) {
    InstallSamples();
    const std::wstring key =
        L"System\\CurrentControlSet\\Control\\Print\\Printers\\" + std::wstring(kColorPrinter) + L"\\PrinterDriverData";
    for (const wchar_t* value : {L"DeviceOption", L"SourceOption"})
        ASSERT_EQ(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), value), ERROR_SUCCESS) << Narrow(value);
    const std::wstring ini = DriverIniPath();
    const std::wstring section = std::wstring(kColorPrinter) + L", Device Option";
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, ini.c_str()));
    struct Case {
        std::optional<DWORD> deviceOption;
        const wchar_t* iniSourceOption;
        std::vector<std::wstring> cells;  // Duplex, Trays, Feeder, Finisher, HDD
    };
    const Case cases[] = {
        {std::nullopt, nullptr, {L"-", L"-", L"-", L"-", L"-"}},
        {0x02, nullptr, {L"no", L"-", L"-", L"no", L"yes"}},
        {std::nullopt, L"258", {L"no", L"2", L"yes", L"no", L"yes"}},
    };
    for (const Case& c : cases) {
        if (c.deviceOption) {
            UniquePrinter h = OpenPrinterByName(kColorPrinter, PRINTER_ALL_ACCESS);
            ASSERT_TRUE(SetPrinterDword(h.get(), L"DeviceOption", *c.deviceOption));
        }
        if (c.iniSourceOption)
            ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), L"SourceOption", c.iniSourceOption, ini.c_str()));
        HostResult table = RunHost({L"printers"});
        ASSERT_EQ(table.exitCode, 0u) << table;
        std::vector<std::wstring> cells = Cells(LineStartingWith(table.out, kColorPrinter));
        ASSERT_EQ(cells.size(), 8u) << table;
        EXPECT_EQ(std::vector<std::wstring>(cells.begin() + 3, cells.end()), c.cells) << table;
    }
}

}  // namespace
}  // namespace qelt::test
