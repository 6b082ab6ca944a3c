// The settings and capability calls the way applications and the spooler reach the installed
// driver: through the platform's DocumentPropertiesW and DeviceCapabilitiesW, and through the
// module's exports for the calls the platform here never makes itself.
#include <windows.h>
#include <shlobj.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/settings_record.h"
#include "platform/driver_interface.h"
#include "platform/spooler.h"
#include "tests/host/host_runner.h"
#include "tests/support/bench_table.h"
#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

// These names are the keys of printers_ and must equal the driver names of the sample packages.
// They are also compared with szDriverName in the records.
constexpr wchar_t kMono2410[] = L"Varnelco VQ-2410 PCL5e";
constexpr wchar_t kColor2620[] = L"Varnelco VQ-2620C PCL5e";
constexpr wchar_t kMono4530[] = L"Varnelco VQ-4530 PCL5e";
constexpr wchar_t kColor4235[] = L"Varnelco VQ-4235C PCL5e";
// DeviceCapabilitiesW answers -1 for an index it does not support or on failure. Capability turns
// that into a DWORD, 0xFFFFFFFF, so a count has to be compared with kNone before it is used as a
// size.
constexpr DWORD kNone = static_cast<DWORD>(-1);

using ConvertFn = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
using JobAttributesFn = BOOL(WINAPI*)(HANDLE, PDEVMODEW, DWORD, LPBYTE);

// The user INI file the installed driver reads installed options from.
std::wstring DriverIniPath() {
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
    return std::wstring(folder) + L"\\Varnelco\\Drv\\QELT\\QELT.INI";
}

// Shares one set of installed printers and one loaded driver module among all its tests. A test
// names a driver, the fixture finds the printer installed for it, and the request goes through the
// platform (Properties, Capability) or straight to an export of the module (Export). Installed
// options outlive a test, so a test that depends on them sets them first.
class SpoolerCalls : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Cases of one program may run in parallel processes: each installs printers of its own.
        for (const SamplePrinter& sample : SamplePrinters()) {
            // Drops the first word of the sample's name and appends the process id: "Maker Model
            // PCL5e" becomes "Model PCL5e S1234" in process 1234. A name without a space is kept
            // whole, because npos + 1 wraps to 0.
            std::wstring name = sample.printerName.substr(sample.printerName.find(L' ') + 1) + L" S" +
                                std::to_wstring(GetCurrentProcessId());
            // Process ids come round again: an earlier printer of the same name may have left
            // installed options behind.
            WritePrivateProfileStringW((name + L", Device Option").c_str(), nullptr, nullptr, DriverIniPath().c_str());
            // The null key in the call above deletes the entire section, so the printer starts
            // without installed options. The map owns the printer until the suite is torn down.
            printers_[sample.package.driverName] = std::make_unique<InstalledPrinter>(name, sample.package);
        }
        module_ = LoadLibraryW(OutputFile(L"QELT_UI.DLL").c_str());
    }
    static void TearDownTestSuite() { printers_.clear(); }
    void SetUp() override {
        // Suite setup asserts nothing itself, so its outcome is checked before each test. Two
        // samples with the same driver name would share one map entry and show up here as a count
        // below four.
        ASSERT_EQ(printers_.size(), 4u);
        for (const auto& [driver, printer] : printers_)
            ASSERT_TRUE(printer->ok());
        ASSERT_NE(module_, nullptr);
    }
    // Translates a driver name into the name of the printer installed for it, which is what the
    // platform calls expect. An unknown driver makes at() throw. The cast is needed because those
    // calls take non-const strings.
    static wchar_t* Name(const wchar_t* driver) { return const_cast<wchar_t*>(printers_.at(driver)->name().c_str()); }
    template <class Fn>
    static Fn Export(const char* name) {
        // The detour through void* avoids the compiler's warning about casting between unrelated
        // function types. A missing export gives null, so callers assert the result before using
        // it.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    // DocumentPropertiesW with a handle of the printer.
    LONG Properties(const wchar_t* driver, void* out, const void* in, DWORD mode) {
        UniquePrinter h = OpenPrinterByName(Name(driver));
        return DocumentPropertiesW(nullptr, h.get(), Name(driver), static_cast<DEVMODEW*>(out),
                                   static_cast<DEVMODEW*>(const_cast<void*>(in)), mode);
    }
    // A function that returns a value cannot use ASSERT, so after a failed call the test goes on
    // with the zeroed record and its later checks fail too.
    SettingsRecord Default(const wchar_t* driver) {
        SettingsRecord r = {};
        EXPECT_EQ(Properties(driver, &r, nullptr, DM_OUT_BUFFER), IDOK);
        return r;
    }
    DWORD Capability(const wchar_t* driver, WORD index, void* out = nullptr, const DEVMODEW* devmode = nullptr) {
        return static_cast<DWORD>(
            DeviceCapabilitiesW(Name(driver), L"FILE:", index, static_cast<LPWSTR>(out), devmode));
    }
    // N is the fixed width of one name in characters, 64 for papers and 24 for bins. The first
    // call gives the count and the second fills the buffer: three bins need 72 characters and the
    // third starts at 48. A name that fills its slot has no terminator, hence wcsnlen.
    template <size_t N>
    std::vector<std::wstring> Names(const wchar_t* driver, WORD index) {
        const DWORD count = Capability(driver, index);
        if (count == 0 || count == kNone)
            return {};
        std::vector<wchar_t> buffer(count * N);
        EXPECT_EQ(Capability(driver, index, buffer.data()), count);
        std::vector<std::wstring> names;
        for (DWORD i = 0; i < count; ++i)
            names.emplace_back(&buffer[i * N], wcsnlen(&buffer[i * N], N));
        return names;
    }
    // Writes the options to both places, the INI file and the printer's own data, so that the two
    // agree. The section name must stay the same as the one cleared in the suite setup. Writing
    // printer data needs more than the default access.
    void SetInstalledOptions(const wchar_t* driver, int device, int source) {
        const std::wstring section = std::wstring(Name(driver)) + L", Device Option";
        const std::wstring ini = DriverIniPath();
        WritePrivateProfileStringW(section.c_str(), L"DeviceOption", std::to_wstring(device).c_str(), ini.c_str());
        WritePrivateProfileStringW(section.c_str(), L"SourceOption", std::to_wstring(source).c_str(), ini.c_str());
        UniquePrinter h = OpenPrinterByName(Name(driver), PRINTER_ALL_ACCESS);
        ASSERT_TRUE(h);
        SetPrinterDword(h.get(), L"DeviceOption", static_cast<DWORD>(device));
        SetPrinterDword(h.get(), L"SourceOption", static_cast<DWORD>(source));
    }

    static std::map<std::wstring, std::unique_ptr<InstalledPrinter>> printers_;
    static HMODULE module_;
};
std::map<std::wstring, std::unique_ptr<InstalledPrinter>> SpoolerCalls::printers_;
HMODULE SpoolerCalls::module_ = nullptr;

TEST_F(SpoolerCalls, DocumentPropertiesGivesSizeDefaultAndMergedRecords) {
    for (const wchar_t* driver : {kMono2410, kColor2620, kMono4530, kColor4235})
        EXPECT_EQ(Properties(driver, nullptr, nullptr, 0), 2596);
    // The default record: the duplex unit of the VQ-2620C is built in, the VQ-2410 has none;
    // both spool EMF to a printer that takes spooled data, so the collate bit is set too.
    EXPECT_EQ(Default(kColor2620).dm.dmFields, 0x1F13u | DM_COLLATE);
    EXPECT_EQ(Default(kMono2410).dm.dmFields, 0x0F13u | DM_COLLATE);
    SettingsRecord r = Default(kColor4235);
    EXPECT_TRUE(IsDriverRecord(&r.dm));
    EXPECT_STREQ(r.priv.szDriverName, kColor4235);

    // A merge applies the caller's fields.
    SettingsRecord in = r, out = {};
    in.dm.dmCopies = 12;
    in.dm.dmOrientation = DMORIENT_LANDSCAPE;
    in.dm.dmFields |= DM_COPIES | DM_ORIENTATION;
    in.priv.multipage = 1;
    ASSERT_EQ(Properties(kColor4235, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(out.dm.dmCopies, 12);
    EXPECT_EQ(out.dm.dmOrientation, DMORIENT_LANDSCAPE);
    // Index 1 of the page list means two pages per side. The test sets only multipage; the count
    // is worked out in the merge.
    EXPECT_EQ(out.priv.dwNupPages, 2);
}

// The printer's stored default counts only when it was written with the data versions in force.
TEST_F(SpoolerCalls, StoredDefaultWithOtherVersionsIsIgnored) {
    UniquePrinter h = OpenPrinterByName(Name(kColor2620), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(h);
    // Reads the printer's current level 2 data and replaces only the default record, so the other
    // settings are written back unchanged. The block has to outlive info, whose string pointers
    // lead into it.
    auto store = [&](const SettingsRecord& record) {
        InfoBlock block = QueryPrinter(h.get(), 2);
        ASSERT_FALSE(block.empty());
        PRINTER_INFO_2W info = *block.As<PRINTER_INFO_2W>();
        // pDevMode is not const, so the platform gets a copy and the caller's record stays as it
        // is.
        SettingsRecord copy = record;
        info.pDevMode = &copy.dm;
        // With a null descriptor SetPrinterW leaves the printer's security alone, so the call does
        // not have to be allowed to change it.
        info.pSecurityDescriptor = nullptr;
        ASSERT_TRUE(SetPrinterW(h.get(), 2, reinterpret_cast<BYTE*>(&info), 0)) << GetLastError();
    };
    SettingsRecord stored = Default(kColor2620);
    // Taken before anything is stored, since this call would otherwise return the nine copies of
    // the stored record.
    const short defaultCopies = stored.dm.dmCopies;
    stored.dm.dmCopies = 9;
    stored.dm.dmFields |= DM_COPIES;
    store(stored);
    EXPECT_EQ(Default(kColor2620).dm.dmCopies, 9);
    // Only this one version is changed and the record keeps its nine copies, so their
    // disappearance is due to the version alone.
    stored.priv.wVerCustomFile = static_cast<int16_t>(stored.priv.wVerCustomFile + 5);
    store(stored);
    EXPECT_EQ(Default(kColor2620).dm.dmCopies, defaultCopies);
}

TEST_F(SpoolerCalls, DeviceCapabilitiesAnswersEveryIndexPerModel) {
    struct Model {
        const wchar_t* driver;
        DWORD ppm;
        DWORD trueType;
        DWORD resolutions;
        DWORD color;
    } models[] = {
        {kMono2410, 24, 1, 2, 0},
        {kColor2620, 26, 1, kNone, 1},
        {kMono4530, 45, 15, kNone, 0},
        {kColor4235, 35, 15, kNone, 1},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(m.driver)));
        // Clears what earlier tests may have installed. It also explains the zeros for DC_DUPLEX
        // and DC_STAPLE, which hold even for the model whose default has a duplex unit.
        SetInstalledOptions(m.driver, 0, 0);
        const struct {
            WORD index;
            DWORD value;
        } answers[] = {
            {DC_SIZE, 220},
            {DC_EXTRA, 2376},
            {DC_VERSION, 0x0401},
            {DC_DRIVER, 0x0500},
            {DC_DUPLEX, 0},
            {DC_TRUETYPE, m.trueType},
            {DC_ORIENTATION, 90},
            {DC_COPIES, 999},
            {DC_EMF_COMPLIANT, 1},
            {DC_COLLATE, 1},
            {DC_PRINTRATE, m.ppm},
            {DC_PRINTRATEUNIT, 1},
            {DC_STAPLE, 0},
            {DC_PRINTRATEPPM, m.ppm},
            {DC_COLORDEVICE, m.color},
            {DC_NUP, 0},
            {DC_ENUMRESOLUTIONS, m.resolutions},
            {DC_FILEDEPENDENCIES, 0},
            {DC_MEDIAREADY, 1},
            {DC_BINADJUST, kNone},
            {DC_MANUFACTURER, kNone},
            {DC_PRINTERMEM, kNone},
            {DC_MEDIATYPES, kNone},
        };
        for (const auto& a : answers)
            EXPECT_EQ(Capability(m.driver, a.index), a.value) << "index " << a.index;
        const DWORD papers = Capability(m.driver, DC_PAPERS);
        EXPECT_GT(papers, 10u);
        // Applications pair the paper ids, sizes and names by position, so the three lists must
        // have the same length. The same goes for bins and their names.
        EXPECT_EQ(Capability(m.driver, DC_PAPERSIZE), papers);
        EXPECT_EQ(Capability(m.driver, DC_PAPERNAMES), papers);
        EXPECT_EQ(Capability(m.driver, DC_BINNAMES), Capability(m.driver, DC_BINS));
        EXPECT_NE(Capability(m.driver, DC_FIELDS) & DM_PAPERSIZE, 0u);
    }
    // The 600-dpi model lists 300 and 600 dpi.
    LONG pairs[4] = {};
    // Each resolution is a horizontal and a vertical value, so two entries fill all four elements.
    ASSERT_EQ(Capability(kMono2410, DC_ENUMRESOLUTIONS, pairs), 2u);
    EXPECT_EQ(pairs[0], 300);
    EXPECT_EQ(pairs[1], 300);
    EXPECT_EQ(pairs[2], 600);
    EXPECT_EQ(pairs[3], 600);

    // One optional tray: 259 is offered, 260 to 262 are not.
    SetInstalledOptions(kMono4530, 0, 1);
    const DWORD bins = Capability(kMono4530, DC_BINS);
    // Without this check an answer of -1 would be taken as a count of 4294967295 elements for the
    // vector.
    ASSERT_NE(bins, kNone);
    std::vector<WORD> ids(bins);
    ASSERT_EQ(Capability(kMono4530, DC_BINS, ids.data()), bins);
    auto has = [&](WORD id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    EXPECT_TRUE(has(259));
    EXPECT_FALSE(has(260) || has(261) || has(262) || has(258));
}

// A caller's buffer that cannot be written: the guard turns the fault into -1 and the process
// goes on (the platform itself would not catch it).
TEST_F(SpoolerCalls, AFaultInsideDeviceCapabilitiesAnswersMinusOne) {
    // Windows never maps the lowest 64 KB of a process, so the first write to address 16 faults.
    // The call after it shows that the driver still answers.
    EXPECT_EQ(Capability(kMono2410, DC_PAPERNAMES, reinterpret_cast<void*>(16)), kNone);
    EXPECT_GT(Capability(kMono2410, DC_PAPERNAMES), 0u);
}

TEST_F(SpoolerCalls, ConvertDevModeAsTheSpoolerCallsIt) {
    auto convert = Export<ConvertFn>("DrvConvertDevMode");
    ASSERT_NE(convert, nullptr);
    std::vector<BYTE> out(2596, 0xDE);
    // One byte short of a record. The call must fail, report 2596 in needed and leave the buffer
    // alone. The second call then passes the corrected value straight back in, so the order of the
    // two matters.
    LONG needed = 2595;
    // Clears any earlier error code, so that the check below can be met only by this call.
    SetLastError(0);
    EXPECT_FALSE(
        convert(Name(kMono4530), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &needed, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, 2596);
    EXPECT_EQ(out[0], 0xDE);
    ASSERT_TRUE(
        convert(Name(kMono4530), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &needed, CDM_DRIVER_DEFAULT));
    const auto* r = reinterpret_cast<const SettingsRecord*>(out.data());
    EXPECT_TRUE(IsDriverRecord(&r->dm));
    EXPECT_STREQ(r->priv.szDriverName, kMono4530);
    // The same record the document settings call gives for the printer.
    SettingsRecord viaSpooler = Default(kMono4530);
    EXPECT_EQ(r->dm.dmPaperSize, viaSpooler.dm.dmPaperSize);
    EXPECT_EQ(r->priv.wVerDefaultFile, viaSpooler.priv.wVerDefaultFile);
}

TEST_F(SpoolerCalls, JobAttributesAsTheSpoolerAsks) {
    auto query = Export<JobAttributesFn>("DrvQueryJobAttributes");
    ASSERT_NE(query, nullptr);
    UniquePrinter h = OpenPrinterByName(Name(kColor4235));
    SettingsRecord r = Default(kColor4235);
    r.priv.multipage = 3;
    r.dm.dmCopies = 4;
    r.dm.dmFields |= DM_COPIES;
    ATTRIBUTE_INFO_3 a = {};
    ASSERT_TRUE(query(h.get(), &r.dm, 3, reinterpret_cast<BYTE*>(&a)));
    // multipage 3 selects the fourth entry of 1, 2, 4, 6, which is six pages per side, both for
    // the job and for the driver.
    EXPECT_EQ(a.dwJobNumberOfPagesPerSide, 6u);
    EXPECT_EQ(a.dwDrvNumberOfPagesPerSide, 6u);
    EXPECT_EQ(a.dwJobNumberOfCopies, 4u);
    EXPECT_EQ(a.dmPrintQuality, r.dm.dmPrintQuality);
    BYTE untouched[40];
    memset(untouched, 0xDE, sizeof untouched);
    // Level 4 is not answered, and the caller's buffer must stay untouched in that case.
    EXPECT_FALSE(query(h.get(), &r.dm, 4, untouched));
    EXPECT_EQ(untouched[0], 0xDE);
}

// The ready medium and the display names follow the user's locale. Run once in the default
// (US) environment and once with a German one (QELT_EXPECT_COUNTRY names the country expected).
TEST_F(SpoolerCalls, MediaAndNamesFollowTheUsersLocale) {
    wchar_t country[8] = {};
    // The platform gives the country as text holding its dialling code: 49 for Germany, 1 for the
    // United States.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 8);
    // When the variable is set, a run in the wrong locale fails here; without this it could end as
    // a skipped test or check the other country's names.
    if (const char* expected = std::getenv("QELT_EXPECT_COUNTRY")) {
        ASSERT_EQ(_wtoi(country), std::atoi(expected));
    }
    const bool german = _wtoi(country) == 49;
    const bool us = _wtoi(country) == 1;
    if (!german && !us)
        GTEST_SKIP() << "locale of this run: country " << testing::PrintToString(std::wstring(country));
    EXPECT_EQ(Names<64>(kMono2410, DC_MEDIAREADY), std::vector<std::wstring>{german ? L"A4" : L"Letter"});
    std::vector<std::wstring> bins = Names<24>(kMono2410, DC_BINNAMES);
    // Stops the test before bins[1] is read from a list that is too short.
    ASSERT_GE(bins.size(), 2u);
    EXPECT_EQ(bins[1], german ? L"Fach 1" : L"Tray 1");
    // The default paper follows the country's paper list.
    EXPECT_EQ(Default(kMono2410).dm.dmPaperSize, german ? DMPAPER_A4 : DMPAPER_LETTER);
}

// Runs a program of the system with a command line; its exit code, or 0xDEADBEEF when it does not
// start or end within a minute.
DWORD RunProgram(std::wstring commandLine) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0xDEADBEEF;
    UniqueHandle process(pi.hProcess);
    CloseHandle(pi.hThread);
    DWORD code = 0xDEADBEEF;
    if (WaitForSingleObject(process.get(), 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.get(), &code);
    return code;
}

// The user-defined papers every test of this program sees: a fixed store for the test's life,
// the store found before put back afterwards.
class FixedUserPapers {
public:
    explicit FixedUserPapers(const wchar_t* papers) : ini_(DriverIniPath()) {
        std::vector<wchar_t> text(32768);
        const DWORD chars =
            GetPrivateProfileSectionW(kSection, text.data(), static_cast<DWORD>(text.size()), ini_.c_str());
        saved_.assign(text.data(), chars);
        Write(papers);
    }
    ~FixedUserPapers() {
        WritePrivateProfileStringW(kSection, nullptr, nullptr, ini_.c_str());
        if (!saved_.empty())
            WritePrivateProfileSectionW(kSection, (saved_ + L'\0').c_str(), ini_.c_str());
    }
    FixedUserPapers(const FixedUserPapers&) = delete;
    FixedUserPapers& operator=(const FixedUserPapers&) = delete;

private:
    // Lines of key=value separated by '\n'; a new update number makes every process read them.
    void Write(const wchar_t* lines) {
        std::wstring section = lines;
        std::replace(section.begin(), section.end(), L'\n', L'\0');
        const UINT updateNo = GetPrivateProfileIntW(kSection, L"UpdateNo", 0, ini_.c_str()) % 30000 + 1;
        section += L"UpdateNo=" + std::to_wstring(updateNo) + L'\0' + L'\0';
        WritePrivateProfileStringW(kSection, nullptr, nullptr, ini_.c_str());
        WritePrivateProfileSectionW(kSection, section.c_str(), ini_.c_str());
    }
    static constexpr wchar_t kSection[] = L"UserDefPaper";
    std::wstring ini_;
    std::wstring saved_;
};

// FNV-1a over the bytes of the answers.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) {
            value ^= static_cast<const BYTE*>(data)[i];
            value *= 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
};

// Every record and capability answer of the sample printers with two sets of installed options,
// one digest each, as the calls gave them before they kept anything from one call to the next.
TEST_F(SpoolerCalls, RecordsAndAnswersOfTheSamplePrintersAreUnchanged) {
    wchar_t country[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 8);
    if (_wtoi(country) != 1)
        GTEST_SKIP() << "digests are of the US locale";
    FixedUserPapers papers(L"numDefine=2\nPaperEntry=356,357,\nPaper356=Card,1000,1500,0,0\nPaper357=Banner,2100,900,1,1\n");
    // A paper list brings the process's paper cache up to date; the settings calls take their
    // user papers from it as it is.
    Capability(kMono2410, DC_PAPERS);
    // Bytes per item of the indexes that write a list.
    const std::map<WORD, size_t> itemBytes = {
        {DC_PAPERS, 2},      {DC_PAPERSIZE, 8},        {DC_BINS, 2},          {DC_BINNAMES, 48},
        {DC_PAPERNAMES, 128}, {DC_ENUMRESOLUTIONS, 8}, {DC_MEDIAREADY, 128}, {DC_FILEDEPENDENCIES, 128},
    };
    const struct {
        const wchar_t* driver;
        int device;
        int source;
        uint64_t digest;
    } cases[] = {
        {kMono2410, 0, 0, 0x2768e0b28532ba9d},       {kMono2410, 0x02, 2, 0xff31d2933c8755e5},
        {kColor2620, 0x08, 0, 0x1b077e5698715eed},   {kColor2620, 0x0A, 0x103, 0x14abe7a624132159},
        {kMono4530, 0, 0, 0xa9f47681d3afe4fa},       {kMono4530, 0x2B, 0x104, 0xa64e2ad6dcda5876},
        {kColor4235, 0x08, 1, 0xd4a0cc526950a16e},   {kColor4235, 0x0B, 0x102, 0x9458b5cfe74bdc8b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)) + " options " + std::to_string(c.device) + "/" +
                     std::to_string(c.source));
        SetInstalledOptions(c.driver, c.device, c.source);
        Digest digest;
        SettingsRecord record = Default(c.driver);
        SettingsRecord in = record;
        std::memset(record.dm.dmDeviceName, 0, sizeof record.dm.dmDeviceName);  // the printer's own name
        digest.Add(record);
        in.dm.dmCopies = 3;
        in.dm.dmOrientation = DMORIENT_LANDSCAPE;
        in.dm.dmPaperSize = 356;
        in.dm.dmFields |= DM_COPIES | DM_ORIENTATION | DM_PAPERSIZE;
        in.priv.multipage = 2;
        SettingsRecord merged = {};
        ASSERT_EQ(Properties(c.driver, &merged, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
        std::memset(merged.dm.dmDeviceName, 0, sizeof merged.dm.dmDeviceName);
        digest.Add(merged);
        for (WORD index = DC_FIELDS; index <= DC_NUP; ++index) {
            const DWORD count = Capability(c.driver, index);
            digest.Add(count);
            const auto item = itemBytes.find(index);
            if (item == itemBytes.end() || count == 0 || count == kNone)
                continue;
            std::vector<BYTE> answer(count * item->second + 128, 0);
            EXPECT_EQ(Capability(c.driver, index, answer.data()), count) << "index " << index;
            digest.Add(answer.data(), answer.size());
            // With the caller's record the answers may differ; they must be the same as before too.
            std::fill(answer.begin(), answer.end(), 0);
            digest.Add(Capability(c.driver, index, answer.data(), &in.dm));
            digest.Add(answer.data(), answer.size());
        }
        EXPECT_EQ(digest.value, c.digest) << std::hex << "0x" << digest.value;
    }
}

// A change another process makes between two calls is seen by the second: installed options and
// the printer's environment values in its data, and the user-defined papers.
TEST_F(SpoolerCalls, CallsSeeWhatAnotherProcessChangedSinceTheLastCall) {
    const wchar_t* driver = kMono4530;  // optional duplex unit and trays
    SetInstalledOptions(driver, 0, 0);
    ASSERT_EQ(Capability(driver, DC_DUPLEX), 0u);
    ASSERT_EQ(Default(driver).priv.DeviceOption & 0x08, 0);
    ASSERT_EQ(Names<64>(driver, DC_PAPERNAMES), Names<64>(driver, DC_PAPERNAMES));

    // Installed options, through the host as a user sets them (printer data and user INI file).
    HostResult set = RunHost({L"options", Name(driver), L"--set", L"duplex=1", L"--set", L"trays=3"});
    ASSERT_EQ(set.exitCode, 0u) << set;
    // Past the moment in which a file just written is always read again: the change is told by
    // the file itself.
    Sleep(2100);
    EXPECT_EQ(Capability(driver, DC_DUPLEX), 1u);
    SettingsRecord r = Default(driver);
    EXPECT_EQ(r.priv.DeviceOption & 0x08, 0x08);
    EXPECT_EQ(r.priv.SourceOption & 0xFF, 3);
    std::vector<WORD> bins(Capability(driver, DC_BINS));
    ASSERT_EQ(Capability(driver, DC_BINS, bins.data()), bins.size());
    EXPECT_NE(std::find(bins.begin(), bins.end(), 261), bins.end());

    // The environment values, written into the printer's data by another program.
    const std::wstring key = L"HKLM\\System\\CurrentControlSet\\Control\\Print\\Printers\\" + std::wstring(Name(driver)) +
                             L"\\PrinterDriverData";
    const int before = Default(driver).priv.EnvWarningDlg;
    const std::wstring reg = L"reg.exe add \"" + key + L"\" /v EnvWarningDisplay /t REG_DWORD /d " +
                             std::to_wstring(before == 1 ? 0 : 1) + L" /f";
    ASSERT_EQ(RunProgram(reg), 0u) << Narrow(reg);
    EXPECT_EQ(Default(driver).priv.EnvWarningDlg, before == 1 ? 0 : 1);

    // A user-defined paper added and removed again.
    const size_t papers = Capability(driver, DC_PAPERS);
    HostResult added = RunHost({L"papers", L"add", L"Fresh", L"101x202"});
    ASSERT_EQ(added.exitCode, 0u) << added;
    Sleep(2100);
    std::vector<std::wstring> names = Names<64>(driver, DC_PAPERNAMES);
    EXPECT_EQ(Capability(driver, DC_PAPERS), papers + 1);
    auto fresh = std::find_if(names.begin(), names.end(), [](const std::wstring& n) { return n.rfind(L"Fresh", 0) == 0; });
    ASSERT_NE(fresh, names.end());
    std::vector<WORD> ids(names.size());
    ASSERT_EQ(Capability(driver, DC_PAPERS, ids.data()), ids.size());
    const WORD id = ids[static_cast<size_t>(fresh - names.begin())];
    SettingsRecord naming = Default(driver);
    naming.dm.dmPaperSize = static_cast<short>(id);
    naming.dm.dmFields |= DM_PAPERSIZE;
    SettingsRecord merged = {};
    ASSERT_EQ(Properties(driver, &merged, &naming, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(merged.dm.dmPaperSize, id);
    HostResult removed = RunHost({L"papers", L"remove", std::to_wstring(id)});
    ASSERT_EQ(removed.exitCode, 0u) << removed;  // asked for at once
    // A merge right after the removal, before any paper list is asked for, no longer keeps it.
    ASSERT_EQ(Properties(driver, &merged, &naming, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_NE(merged.dm.dmPaperSize, id);
    EXPECT_EQ(Capability(driver, DC_PAPERS), papers);
    names = Names<64>(driver, DC_PAPERNAMES);
    EXPECT_EQ(std::find_if(names.begin(), names.end(), [](const std::wstring& n) { return n.rfind(L"Fresh", 0) == 0; }),
              names.end());
}

// Per-call cost of every exported settings and capability call, next to the spooler query it
// needs measured in the same process: one GetPrinterW level 2 on an open handle for the calls
// that get a handle, OpenPrinterW + GetPrinterW level 2 + ClosePrinter for those that do not.
// Figures for the benchmark run (scripts/bench.sh), not part of the tests.
TEST_F(SpoolerCalls, DISABLED_Benchmark) {
    BenchTable table(100);
    const wchar_t* driver = kColor2620;
    UniquePrinter h = OpenPrinterByName(Name(driver));
    ASSERT_TRUE(h);
    SettingsRecord in = Default(driver);
    in.dm.dmCopies = 2;
    in.dm.dmFields |= DM_COPIES;
    SettingsRecord out;
    std::vector<BYTE> names(64 * 2 * 200);
    // The printers' installation wrote the user INI file a moment ago; the calls are measured in
    // the steady state of an application, when the files they read have settled.
    Sleep(2100);

    table.Reference("GetPrinterW level 2, open handle", [&] { QueryPrinter(h.get(), 2); });
    table.Row("DocumentPropertiesW size",
              [&] { DocumentPropertiesW(nullptr, h.get(), Name(driver), nullptr, nullptr, 0); });
    table.Goal("DocumentPropertiesW default", 1.5,
               [&] { DocumentPropertiesW(nullptr, h.get(), Name(driver), &out.dm, nullptr, DM_OUT_BUFFER); });
    table.Goal("DocumentPropertiesW merge", 1.5, [&] {
        DocumentPropertiesW(nullptr, h.get(), Name(driver), &out.dm, &in.dm, DM_IN_BUFFER | DM_OUT_BUFFER);
    });
    auto attributes = Export<JobAttributesFn>("DrvQueryJobAttributes");
    ASSERT_NE(attributes, nullptr);
    table.Row("DrvQueryJobAttributes level 3", [&] {
        ATTRIBUTE_INFO_3 a = {};
        attributes(h.get(), &in.dm, 3, reinterpret_cast<BYTE*>(&a));
    });

    table.Reference("OpenPrinterW + GetPrinterW 2 + ClosePrinter", [&] {
        UniquePrinter opened = OpenPrinterByName(Name(driver));
        QueryPrinter(opened.get(), 2);
    });
    const struct {
        const char* name;
        WORD index;
    } capabilities[] = {
        {"DeviceCapabilitiesW values (DC_DUPLEX)", DC_DUPLEX},
        {"DeviceCapabilitiesW DC_FIELDS", DC_FIELDS},
        {"DeviceCapabilitiesW DC_COLLATE", DC_COLLATE},
        {"DeviceCapabilitiesW DC_PAPERS", DC_PAPERS},
        {"DeviceCapabilitiesW DC_PAPERSIZE", DC_PAPERSIZE},
        {"DeviceCapabilitiesW DC_PAPERNAMES", DC_PAPERNAMES},
        {"DeviceCapabilitiesW DC_BINS", DC_BINS},
        {"DeviceCapabilitiesW DC_BINNAMES", DC_BINNAMES},
        {"DeviceCapabilitiesW DC_ENUMRESOLUTIONS", DC_ENUMRESOLUTIONS},
        {"DeviceCapabilitiesW DC_MINEXTENT", DC_MINEXTENT},
    };
    for (const auto& c : capabilities)
        table.Goal(c.name, 1.5, [&] { Capability(driver, c.index, names.data()); });
    auto convert = Export<ConvertFn>("DrvConvertDevMode");
    ASSERT_NE(convert, nullptr);
    SettingsRecord fresh;
    table.Row("DrvConvertDevMode CDM_DRIVER_DEFAULT", [&] {
        LONG needed = sizeof fresh;
        convert(Name(driver), nullptr, &fresh.dm, &needed, CDM_DRIVER_DEFAULT);
    });
    table.Row("DrvConvertDevMode CDM_CONVERT", [&] {
        SettingsRecord target = in;
        LONG needed = sizeof target;
        convert(Name(driver), &in.dm, &target.dm, &needed, CDM_CONVERT);
    });
    EXPECT_EQ(out.dm.dmCopies, 2);
}

}  // namespace
}  // namespace qelt::test
