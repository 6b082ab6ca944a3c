// The printer description the installation writes for each sample model: it is the driver's data
// file (its conformance check is the script check-printer-descriptions.sh), and Wine's graphics path gives printer DCs the
// page of the record from it (a printed document ends with its pages, in the record's paper,
// orientation, copies and two-sided printing).
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "platform/font_module_path.h"
#include "platform/spooler.h"
#include "tests/host/host_fixture.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

using PrinterDescriptionInstall = HostTest;
using PrinterDcPages = HostTest;

std::wstring FileNameOf(const wchar_t* path) {
    std::wstring p = path ? path : L"";
    size_t slash = p.find_last_of(L'\\');
    return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

// The process id in the name keeps test processes that run at the same time from writing to one
// another's file.
std::wstring ScratchFile(const std::wstring& name) {
    return BuildDir() + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

// A file that cannot be opened reads as empty bytes, so a caller sees a failed comparison instead
// of an error of its own.
std::string ReadBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD read = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(h);
    bytes.resize(read);
    return bytes;
}

// Moves on by one character after a match, not by its length, so overlapping matches count too: aa
// occurs twice in aaa.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(PrinterDescriptionInstall, TheModelsDescriptionIsTheDataFileAndTheFontModuleADependentFile) {
    InstallSamples();
    for (const std::wstring& name : SampleNames()) {
        SCOPED_TRACE(Narrow(name));
        UniquePrinter printer = OpenPrinterByName(name.c_str());
        ASSERT_TRUE(printer);
        InfoBlock block = QueryPrinterDriver(printer.get(), 3);
        const auto* info = block.As<DRIVER_INFO_3W>();
        ASSERT_NE(info, nullptr);
        const std::wstring dataFile = FileNameOf(info->pDataFile);
        EXPECT_EQ(dataFile.substr(dataFile.size() - 4), L".PPD") << Narrow(dataFile);
        // A search from the end limited to position 0 can match only at the start of the file, so
        // 0 means that the description opens with this header; an unreadable file gives npos and
        // fails.
        EXPECT_EQ(ReadBytes(info->pDataFile).rfind("*PPD-Adobe: \"4.3\"", 0), 0u);
        // The driver still finds its font directory.
        const std::wstring fonts = FontModulePath(printer.get());
        EXPECT_EQ(FileNameOf(fonts.c_str()), L"QELT_F01.DLL");
        EXPECT_NE(GetFileAttributesW(fonts.c_str()), INVALID_FILE_ATTRIBUTES) << Narrow(fonts);
    }
}

// The printer's default record from the driver, with changes.
std::vector<BYTE> RecordOf(const std::wstring& name, short orientation, short duplex, short copies) {
    UniquePrinter printer = OpenPrinterByName(name.c_str());
    auto* printerName = const_cast<wchar_t*>(name.c_str());
    // The call with no buffers returns the size of the whole record, the driver's private part
    // included, and a negative value on failure, which becomes an empty vector.
    const LONG bytes = DocumentPropertiesW(nullptr, printer.get(), printerName, nullptr, nullptr, 0);
    std::vector<BYTE> record(bytes > 0 ? bytes : 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(record.data());
    if (record.empty() || DocumentPropertiesW(nullptr, printer.get(), printerName, dm, nullptr, DM_OUT_BUFFER) != IDOK)
        return {};
    dm->dmOrientation = orientation;
    dm->dmDuplex = duplex;
    dm->dmCopies = copies;
    // A DEVMODE member counts only when its dmFields bit is set, so the three values need their
    // bits as well.
    dm->dmFields |= DM_ORIENTATION | DM_DUPLEX | DM_COPIES;
    return record;
}

TEST_F(PrinterDcPages, ADocumentEndsWithItsPagesInTheRecordsPaperOrientationCopiesAndDuplex) {
    InstallSamples();
    for (const std::wstring& name : SampleNames()) {
        SCOPED_TRACE(Narrow(name));
        UniquePrinter printer = OpenPrinterByName(name.c_str());
        // Two-sided printing is asked for only where the driver reports it, and the same flag
        // decides at the end whether the output must contain the duplex feature.
        const bool duplexUnit = DeviceCapabilitiesW(name.c_str(), L"FILE:", DC_DUPLEX, nullptr, nullptr) == 1;
        std::vector<BYTE> record = RecordOf(name, DMORIENT_LANDSCAPE, duplexUnit ? DMDUP_VERTICAL : DMDUP_SIMPLEX, 2);
        ASSERT_FALSE(record.empty());
        const auto* dm = reinterpret_cast<const DEVMODEW*>(record.data());

        HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, dm);
        ASSERT_NE(dc, nullptr);
        // The page of the record, landscape: length across, width down, within 1 %.
        const double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        ASSERT_GT(dpiX, 0);
        // Pixels over dots per inch times 25.4 give millimetres, while dmPaperLength counts tenths
        // of a millimetre. For an A4 record, 2970 becomes 297.0 mm across with a tolerance of 2.97
        // mm.
        const double acrossMm = GetDeviceCaps(dc, PHYSICALWIDTH) * 25.4 / dpiX;
        const double downMm = GetDeviceCaps(dc, PHYSICALHEIGHT) * 25.4 / dpiY;
        EXPECT_NEAR(acrossMm, dm->dmPaperLength / 10.0, dm->dmPaperLength / 1000.0);
        EXPECT_NEAR(downMm, dm->dmPaperWidth / 10.0, dm->dmPaperWidth / 1000.0);
        EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
        EXPECT_LE(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, PHYSICALWIDTH));

        const std::wstring output = ScratchFile(L"job.ps");
        // An output name in the DOCINFO sends the job to this file instead of the printer's FILE:
        // port, which would ask for a name.
        DOCINFOW doc = {sizeof doc, L"three pages", output.c_str(), nullptr, 0};
        ASSERT_GT(StartDocW(dc, &doc), 0);
        for (int page = 1; page <= 3; ++page) {
            ASSERT_GT(StartPage(dc), 0);
            const std::wstring text = L"Page " + std::to_wstring(page);
            TextOutW(dc, 300, 300, text.c_str(), static_cast<int>(text.size()));
            ASSERT_GT(EndPage(dc), 0);
        }
        ASSERT_GT(EndDoc(dc), 0);
        DeleteDC(dc);

        const std::string ps = ReadBytes(output);
        // Deleted as soon as its bytes are in memory, because the ASSERT below can leave the test
        // early.
        DeleteFileW(output.c_str());
        // The colon and blank are part of the pattern, so the %%Pages: line is not counted among
        // the three pages.
        EXPECT_EQ(Count(ps, "%%Page: "), 3);
        EXPECT_NE(ps.find("%%Pages: 3"), std::string::npos);
        EXPECT_NE(ps.find("%%Orientation: Landscape"), std::string::npos);
        std::smatch size;
        ASSERT_TRUE(std::regex_search(ps, size, std::regex("/PageSize\\[([0-9.]+) ([0-9.]+)\\]")));
        // The page size stays in portrait order, width first, although the record is landscape.
        // Points times 254 / 72 are tenths of a millimetre: 595 gives about 2099, within 21 of
        // A4's 2100.
        EXPECT_NEAR(std::stod(size[1]) * 254 / 72, dm->dmPaperWidth, dm->dmPaperWidth / 100.0);
        EXPECT_NEAR(std::stod(size[2]) * 254 / 72, dm->dmPaperLength, dm->dmPaperLength / 100.0);
        EXPECT_NE(ps.find("%cupsJobTicket: copies=2"), std::string::npos) << "copies of the record";
        EXPECT_EQ(ps.find("*Duplex DuplexNoTumble") != std::string::npos, duplexUnit);

        // The printer's own default record is still the driver's.
        InfoBlock stored = QueryPrinter(printer.get(), 2);
        const auto* info = stored.As<PRINTER_INFO_2W>();
        ASSERT_TRUE(info && info->pDevMode);
        EXPECT_EQ(info->pDevMode->dmDriverExtra, dm->dmDriverExtra);
        EXPECT_EQ(info->pDevMode->dmDriverVersion, dm->dmDriverVersion);
    }
}

}  // namespace
}  // namespace qelt::test
