// The installed-options query with the option-extension stand-ins (companions/optionext) answering
// as a printer with a finisher and three trays would, and with modules that answer badly.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "model/model_table.h"
#include "model/option_store.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "resources/installed_options.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

// The text starts at [Options] so that a test can put its own [Script] lines ahead of it. The
// three entries under Paper Trays come back from a query as a source option of 3.
constexpr char kThreeTraysAndFinisher[] =
    "[Options]\n"
    "Installed=71\n"  // 0x47: trays 1-3 and the finisher
    "Paper Trays=Tray 2, Tray 3, Tray 4\n"
    "Finisher=Staple, Punch\n"
    "VARNELUser=service\n";

class OptionQuery : public DriverCalls {
protected:
    // The base setup comes first because data_ is used right after it. A failed assertion here
    // skips the test body but still runs TearDown, so TearDown has to cope with a printer that was
    // never opened.
    void SetUp() override {
        DriverCalls::SetUp();
        folder_ = data_->dir();
        SetNetworkModuleFolderForTesting(folder_);
        printer_ = OpenPrinterByName(Name(kMono4530), PRINTER_ALL_ACCESS);
        ASSERT_TRUE(printer_);
        EnsureModel(kMono4530);
        model_ = std::make_unique<ModelEntry>();
        ASSERT_TRUE(CopyModelEntry(kMono4530, model_.get()));
    }
    // The printer handle is closed before the base class tears down; left to the member's
    // destructor it would stay open until after that.
    void TearDown() override {
        SetNetworkModuleFolderForTesting(L"");
        printer_.reset();
        DriverCalls::TearDown();
    }
    // The stand-in under the name the driver loads, with its script beside it.
    void InstallModule(const wchar_t* built, const wchar_t* as, const std::string& script) {
        // FALSE lets the copy replace a module installed earlier in the same test. A failed
        // assertion leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(CopyFileW(OutputFile(built).c_str(), (folder_ + L"\\" + as).c_str(), FALSE));
        // The last four characters are cut, so QLNETEXT.DLL gives QLNETEXT.INI; the name passed in
        // must end in a dot and three letters. The stream is a temporary that truncates the old
        // script and closes at the end of its statement, so the file is complete before a module
        // reads it.
        const std::wstring ini = folder_ + L"\\" + std::wstring(as).substr(0, wcslen(as) - 4) + L".INI";
        std::ofstream(ini.c_str(), std::ios::binary) << script;
    }
    // Takes the module name without its extension. A log that was never written reads as an empty
    // string, so a check that some text is absent also passes when there is no log.
    std::string Log(const wchar_t* module) {
        std::ifstream in((folder_ + L"\\" + module + L".LOG").c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    StoredOptions Stored() {
        return ReadStoredOptions(printer_.get(), Name(kMono4530), nullptr);
    }
    // A missing key reads as empty text, which differs from a stored "0". Values are compared as
    // text, and the buffer keeps at most 31 characters.
    std::wstring IniValue(const wchar_t* key) {
        const std::wstring section = PrinterOf(kMono4530) + L", Device Option";
        wchar_t text[32] = {};
        GetPrivateProfileStringW(section.c_str(), key, L"", text, 32, Module().userIniPath);
        return text;
    }

    std::wstring folder_;
    UniquePrinter printer_;
    std::unique_ptr<ModelEntry> model_;
};

TEST_F(OptionQuery, NetworkModuleReportsAFinisherAndThreeTrays) {
    InstallModule(L"QLNETEXT.DLL", L"QLNETEXT.DLL", std::string("[Script]\n") + kThreeTraysAndFinisher);
    // The stored values start out different from the report, so 0x01 and 3 afterwards must come
    // from the module. The stored 0x08 has to disappear, which shows that the report replaces the
    // old bits and is not merged into them.
    SetInstalledOptions(kMono4530, 0x08, 0);
    bool asked = false;
    const DeviceOptions d = QueryDeviceOptions(printer_.get(), *model_, {}, &asked);
    EXPECT_TRUE(asked);
    EXPECT_EQ(d.deviceOption, 0x01u) << "the report has no duplex unit and no disk";
    EXPECT_EQ(d.sourceOption, 3u);
    EXPECT_EQ(Stored().deviceOption, 0x01u);
    EXPECT_EQ(Stored().sourceOption, 3u);
    EXPECT_EQ(IniValue(L"DeviceOption"), L"1");
    EXPECT_EQ(IniValue(L"SourceOption"), L"3");
    const std::string log = Log(L"QLNETEXT");
    EXPECT_NE(log.find("ReadPrinterOptionFlag32 flags=0xA00000 printer=" + AnsiName(Name(kMono4530))),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("ReadPrinterOption32 "), std::string::npos) << "the quiet query opens no window";

    // The data file is parsed once more on its own to check its rows. A group's name stands in its
    // first row alone: Tray 2 carries "Paper Trays", while Tray 3 and Tray 4 have an empty name.
    const OptionReport report = ReadOptionDataFile(folder_ + L"\\QLNETEXT.DAT", Name(kMono4530));
    ASSERT_TRUE(report.answered);
    EXPECT_EQ(report.rows, (std::vector<OptionRow>{{L"Paper Trays", L"Tray 2"},
                                                    {L"", L"Tray 3"},
                                                    {L"", L"Tray 4"},
                                                    {L"Finisher", L"Staple"},
                                                    {L"", L"Punch"}}));
}

TEST_F(OptionQuery, ModulesThatAnswerBadlyLeaveTheStoredOptions) {
    const struct {
        const char* what;
        const wchar_t* built;  // null: no module at all
        std::string script;
    } cases[] = {
        {"no module", nullptr, ""},
        {"a module without the network exports", L"QLUSBEXT.DLL", "[Script]\n"},
        {"a port it does not serve", L"QLNETEXT.DLL", std::string("[Script]\nValidPort=0\n") + kThreeTraysAndFinisher},
        {"a printer that cannot report", L"QLNETEXT.DLL", std::string("[Script]\nCapability=0\n") + kThreeTraysAndFinisher},
        {"a failing read", L"QLNETEXT.DLL", std::string("[Script]\nRead=0\n") + kThreeTraysAndFinisher},
        {"a path longer than its buffer", L"QLNETEXT.DLL",
         "[Script]\nDataFile=C:\\" + std::string(300, 'x') + "\n" + kThreeTraysAndFinisher},
        {"a size larger than the buffer", L"QLNETEXT.DLL",
         std::string("[Script]\nReportedLength=4000\n") + kThreeTraysAndFinisher},
        {"a data file that does not exist", L"QLNETEXT.DLL",
         std::string("[Script]\nDataFile=C:\\nowhere\\none.dat\n") + kThreeTraysAndFinisher},
        {"a data file without the printer", L"QLNETEXT.DLL", "[Script]\n[Options]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go before each case; otherwise the module or the data file of the case before
        // could still supply an answer.
        DeleteFileW((folder_ + L"\\QLNETEXT.DLL").c_str());
        DeleteFileW((folder_ + L"\\QLNETEXT.DAT").c_str());
        if (c.built)
            InstallModule(c.built, L"QLNETEXT.DLL", c.script);
        // Neither number matches what the script would report (0x01 and 3), so an accepted bad
        // answer would show. 0x102 has to come back whole although the next test sees 9 become 4,
        // so the limit of 4 does not apply to the number as a whole.
        SetInstalledOptions(kMono4530, 0x0B, 0x102);
        // Starts as true so that the query has to clear it, not just leave it alone.
        bool asked = true;
        const DeviceOptions d = QueryDeviceOptions(printer_.get(), *model_, {}, &asked);
        EXPECT_FALSE(asked);
        EXPECT_EQ(d.deviceOption, 0x0Bu);
        EXPECT_EQ(d.sourceOption, 0x102u);
        EXPECT_EQ(Stored().deviceOption, 0x0Bu);
        EXPECT_EQ(Stored().sourceOption, 0x102u);
    }
}

TEST_F(OptionQuery, NothingStoredAnywhereBecomesTheModelsDefault) {
    const std::wstring section = PrinterOf(kMono4530) + L", Device Option";
    // A null key name removes the whole section, and with it both option values.
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, Module().userIniPath));
    // Wine's spooler has no DeletePrinterDataW: the values go from where it keeps them.
    const std::wstring key =
        L"System\\CurrentControlSet\\Control\\Print\\Printers\\" + PrinterOf(kMono4530) + L"\\PrinterDriverData";
    for (const wchar_t* value : {L"DeviceOption", L"SourceOption"})
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), value);
    // The registry deletions are not checked one by one; this line is what proves that the device
    // option is really gone before the default is asked for.
    ASSERT_FALSE(Stored().deviceOption);
    const DeviceOptions expected = ModelDefaultOptions(*model_);
    const DeviceOptions d = QueryDeviceOptions(printer_.get(), *model_, {});
    // 0x2B keeps bits 0, 1, 3 and 5, so a default with 0x04 set would come back without it.
    EXPECT_EQ(d.deviceOption, expected.deviceOption & 0x2B);
    EXPECT_EQ(d.sourceOption, expected.sourceOption);
    EXPECT_EQ(Stored().sourceOption, expected.sourceOption) << "never 0xFFFF trays";
    // 0xFFFF read as a signed 16-bit number is -1, the form a missing count would take in the
    // profile text.
    EXPECT_NE(IniValue(L"SourceOption"), L"-1");

    SetInstalledOptions(kMono4530, 0x0B, 9);
    EXPECT_EQ(QueryDeviceOptions(printer_.get(), *model_, {}).sourceOption, 4u) << "a stored count above 4";
}

TEST_F(OptionQuery, UsbModuleWritesItsDataFileInTheUsersFolder) {
    InstallModule(L"QLUSBEXT.DLL", L"QLUSBEXT.DLL", std::string("[Script]\n") + kThreeTraysAndFinisher);
    const std::wstring file = AskOptionModule(OptionModuleKind::Usb, Name(kMono4530));
    wchar_t appData[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)));
    // The module sits in the test's folder but its data file does not, so the returned path has to
    // be used and cannot be built from folder_.
    EXPECT_EQ(file, std::wstring(appData) + L"\\QLUSBEXT.DAT");
    const OptionReport report = ReadOptionDataFile(file, Name(kMono4530));
    EXPECT_TRUE(report.answered);
    EXPECT_EQ(report.installed, 71u);
    const std::string log = Log(L"QLUSBEXT");
    // The text includes the space after the name, since ReadPrinterOptionUSB alone would also be
    // found inside ReadPrinterOptionUSB2.
    EXPECT_NE(log.find("ReadPrinterOptionUSB printer="), std::string::npos) << log;
    EXPECT_NE(log.find("ReadPrinterOptionUSB2 printer="), std::string::npos) << log;

    // Windows does not let a loaded DLL be overwritten, so this copy also needs the first query to
    // have unloaded the module. The first data file is not removed here, and a leftover must not
    // pass for an answer.
    InstallModule(L"QLUSBEXT.DLL", L"QLUSBEXT.DLL", "[Script]\nAnswer=0\n");
    EXPECT_EQ(AskOptionModule(OptionModuleKind::Usb, Name(kMono4530)), L"") << "a printer that did not answer";
    EXPECT_EQ(AskOptionModule(OptionModuleKind::None, Name(kMono4530)), L"");
}

}  // namespace
}  // namespace qelt::test
