// Printer events as the spooler sends them: the first and later initialisation of a printer, the
// installer's choices, the per-user cache refresh by system version, the driver upgrade and the
// job query.
#include <windows.h>
#include <aclapi.h>
#include <winddiui.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "entry/installer_options.h"
#include "model/working_record.h"
#include "model/model_table.h"
#include "platform/driver_interface.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"

namespace qelt::test {
namespace {

// Adds to the driver fixture what printer events leave behind: the system version, which some
// tests change, and the printers' sections of the installer file. Both are put back in TearDown,
// which also runs after a failed assertion.
class PrinterEvents : public DriverCalls {
protected:
    void SetUp() override {
        DriverCalls::SetUp();
        savedVersion_ = Module().osVersion;
    }
    void TearDown() override {
        Module().osVersion = savedVersion_;
        const std::wstring file = InstallerFilePath();
        // A null key name removes the printer's whole section, so no installer choice reaches the
        // next test.
        for (const wchar_t* driver : {kMono2410, kColor2620, kMono4530, kColor4235})
            WritePrivateProfileStringW(PrinterOf(driver).c_str(), nullptr, nullptr, file.c_str());
        DriverCalls::TearDown();
    }

    static UniquePrinter Open(const wchar_t* driver) {
        return OpenPrinterByName(PrinterOf(driver).c_str(), PRINTER_ALL_ACCESS);
    }
    static BOOL Initialise(const wchar_t* driver) {
        return DrvPrinterEvent(Name(driver), PRINTER_EVENT_INITIALIZE, 0, 0);
    }
    // Writes (or with null removes) a key of the printer's section of the installer file.
    static void SetInstallerKey(const wchar_t* driver, const wchar_t* key, const wchar_t* value) {
        // A failed assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(WritePrivateProfileStringW(PrinterOf(driver).c_str(), key, value, InstallerFilePath().c_str()));
    }
    // The printer's stored record of level 8 or 9 when it is a whole record of the driver.
    static std::optional<SettingsRecord> StoredRecord(HANDLE printer, DWORD level) {
        InfoBlock block = QueryPrinter(printer, level);
        const auto* info = block.As<PRINTER_INFO_8W>();  // level 9 has the same layout
        // The record is returned as a copy because the block it was read from ends with this
        // function.
        const SettingsRecord* record = UsableStoredRecord(block, info ? info->pDevMode : nullptr);
        return record ? std::optional<SettingsRecord>(*record) : std::nullopt;
    }
    // An absent key and an empty one both give an empty string; a value longer than 63 characters
    // is cut.
    std::wstring IniValue(const std::wstring& section, const wchar_t* key) {
        wchar_t value[64] = {};
        GetPrivateProfileStringW(section.c_str(), key, L"", value, 64, Module().userIniPath);
        return value;
    }

    OSVERSIONINFOW savedVersion_ = {};
};

// Each printer is initialised twice. The first pass must write the model's own values; the second
// starts from values that differ from all of them, so anything written again shows up.
TEST_F(PrinterEvents, FirstInitialisationWritesThePrintersValuesOnce) {
    // The VQ-2410 cannot print both sides: it never reports a duplex unit.
    struct Case {
        const wchar_t* driver;
        DWORD freeMem;
        DWORD directRaster;
        DWORD deviceOption;
    } cases[] = {
        {kMono2410, 3696, 1, 0x00},
        {kMono4530, 7792, 0, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)));
        UniquePrinter printer = Open(c.driver);
        ASSERT_TRUE(printer);
        // The absence of PrinterData is the starting condition: it marks a printer that has not
        // been initialised yet.
        ASSERT_FALSE(GetPrinterDword(printer.get(), L"PrinterData"));

        EXPECT_TRUE(Initialise(c.driver));
        EXPECT_EQ(GetPrinterDword(printer.get(), L"PrinterData"), 1u);
        EXPECT_EQ(GetPrinterDword(printer.get(), L"FreeMem"), c.freeMem);
        EXPECT_EQ(GetPrinterDword(printer.get(), L"DirectRaster"), c.directRaster);
        EXPECT_EQ(GetPrinterDword(printer.get(), L"DeviceOption"), c.deviceOption);
        // The default font of the string module, as text.
        EXPECT_EQ(GetPrinterText(printer.get(), L"DefaultFont"), L"Courier");
        DWORD type = 0, needed = 0;
        // Called without a buffer, this still reports the value's type, which is all that is
        // wanted here.
        GetPrinterDataW(printer.get(), const_cast<wchar_t*>(L"DefaultFont"), &type, nullptr, 0, &needed);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        // The installed options also reach the user INI file, which the settings calls read first.
        EXPECT_EQ(IniValue(PrinterOf(c.driver) + L", Device Option", L"DeviceOption"),
                  std::to_wstring(c.deviceOption));

        // A later initialisation keeps what the first one wrote, but not the installed options.
        ASSERT_TRUE(SetPrinterDword(printer.get(), L"PrinterData", 5));
        ASSERT_TRUE(SetPrinterDword(printer.get(), L"FreeMem", 1));
        ASSERT_TRUE(SetPrinterDword(printer.get(), L"DirectRaster", 9));
        ASSERT_TRUE(SetPrinterText(printer.get(), L"DefaultFont", L"Sentinel"));
        // 0x21 is neither model's value, so finding 0x00 or 0x08 again proves that the installed
        // options are worked out anew each time.
        ASSERT_TRUE(SetPrinterDword(printer.get(), L"DeviceOption", 0x21));
        EXPECT_TRUE(Initialise(c.driver));
        EXPECT_EQ(GetPrinterDword(printer.get(), L"PrinterData"), 5u);
        EXPECT_EQ(GetPrinterDword(printer.get(), L"FreeMem"), 1u);
        EXPECT_EQ(GetPrinterDword(printer.get(), L"DirectRaster"), 9u);
        EXPECT_EQ(GetPrinterText(printer.get(), L"DefaultFont"), L"Sentinel");
        EXPECT_EQ(GetPrinterDword(printer.get(), L"DeviceOption"), c.deviceOption);
    }
}

// Each row sets the installer's Installed value, initialises the printer and reads both option
// words back. In SourceOption, bit 0 of the number becomes 0x01 and bit 4 becomes 0x100: 17 is 16
// + 1 and gives 0x101, while -2 has bit 0 clear and bit 4 set and gives 0x100. Text that is no
// number counts as 0.
TEST_F(PrinterEvents, InstalledOptionsFollowTheInstallerFileAndTheModelsHardDisk) {
    // The VQ-2410 hides its hard disk (UDHideHDD 1) and has no duplex unit; the VQ-2620C shows
    // its hard disk and has one built in. Both say the hard disk is there.
    data_->SetKey(L"VQ2410D.DAT", "OPTION", "UDHdd", "1");
    data_->SetKey(L"VQ2620CD.DAT", "OPTION", "UDHdd", "1");
    // A marker that none of the installer values produces; still finding it means that
    // SourceOption was not written.
    constexpr DWORD kUntouched = 0x77;
    struct Case {
        const wchar_t* driver;
        const wchar_t* installed;  // null: the key is absent
        DWORD deviceOption;
        DWORD sourceOption;
    } cases[] = {
        {kMono2410, nullptr, 0x02, kUntouched},
        {kColor2620, nullptr, 0x0A, kUntouched},
        {kMono2410, L"17", 0x02, 0x101},
        {kColor2620, L"17", 0x08, 0x101},
        {kMono2410, L"0", 0x02, 0},
        {kMono2410, L"1", 0x02, 0x01},
        {kMono2410, L"16", 0x02, 0x100},
        {kMono2410, L"-2", 0x02, 0x100},
        {kMono2410, L"junk", 0x02, 0},
    };
    // The hard disk is bit 0x02 of DeviceOption and the duplex unit 0x08. With 17 installed the
    // VQ-2620C drops from 0x0A to 0x08, while the VQ-2410, whose disk is hidden, keeps 0x02
    // whatever the installer says.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)) +
                     testing::PrintToString(std::wstring(c.installed ? c.installed : L"(absent)")));
        UniquePrinter printer = Open(c.driver);
        ASSERT_TRUE(printer);
        // Set again for each row, since the rows share printers and an earlier row may have
        // written the value.
        ASSERT_TRUE(SetPrinterDword(printer.get(), L"SourceOption", kUntouched));
        SetInstallerKey(c.driver, L"Installed", c.installed);
        EXPECT_TRUE(Initialise(c.driver));
        EXPECT_EQ(GetPrinterDword(printer.get(), L"DeviceOption"), c.deviceOption);
        EXPECT_EQ(GetPrinterDword(printer.get(), L"SourceOption"), c.sourceOption);
    }
}

// Duplex has to be asked for with the value 2 and the model must have a duplex unit; a row that
// lacks either must leave no installer duplex in the records.
TEST_F(PrinterEvents, InstallerDuplexPrintingTurnsDuplexOnInTheStoredRecords) {
    struct Case {
        const wchar_t* driver;
        const wchar_t* duplexPrinting;
        bool duplex;
    } cases[] = {
        {kMono4530, L"2", true},
        {kColor2620, L"1", false},
        {kColor4235, nullptr, false},
        {kMono2410, L"2", false},  // no duplex unit to print with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)));
        UniquePrinter printer = Open(c.driver);
        ASSERT_TRUE(printer);
        // Present in all rows, so that the duplex key is the one installer choice that varies.
        SetInstallerKey(c.driver, L"Installed", L"1");
        SetInstallerKey(c.driver, L"DrvInst_DuplexPrinting", c.duplexPrinting);
        EXPECT_TRUE(Initialise(c.driver));
        // Level 8 is the printer's global default and level 9 the current user's; the choice has
        // to reach both.
        for (DWORD level : {8u, 9u}) {
            SCOPED_TRACE(level);
            std::optional<SettingsRecord> record = StoredRecord(printer.get(), level);
            if (!c.duplex) {
                // Having no stored record is as good as having one without the installer's duplex
                // mark.
                EXPECT_TRUE(!record || record->priv.dwInstallDuplex == 0);
                continue;
            }
            ASSERT_TRUE(record);
            EXPECT_EQ(record->dm.dmDuplex, DMDUP_VERTICAL);
            // dmDuplex counts for readers of the record only when its bit in dmFields is set as
            // well.
            EXPECT_TRUE(record->dm.dmFields & DM_DUPLEX);
            EXPECT_EQ(record->priv.dwInstallDuplex, 1u);
            // The rest of the record must still be the model's default, not a blank record with
            // duplex filled in.
            EXPECT_EQ(record->dm.dmPaperSize, DefaultRecordOf(c.driver).dm.dmPaperSize);
        }
    }
}

// Whether an access-control list grants Everyone read and write access to a file.
bool EveryoneMayReadAndWrite(const wchar_t* path) {
    DWORD needed = 0;
    // The first call fails by design and just reports how many bytes the descriptor needs.
    GetFileSecurityW(path, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<BYTE> sd(needed);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // A missing or null list answers false: the test looks for an explicit entry for Everyone.
    if (!needed || !GetFileSecurityW(path, DACL_SECURITY_INFORMATION, sd.data(), needed, &needed) ||
        !GetSecurityDescriptorDacl(sd.data(), &present, &dacl, &defaulted) || !present || !dacl)
        return false;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    bool granted = false;
    // Only allowing entries are looked at, and one entry must carry both read and write; rights
    // spread over two entries do not add up here.
    for (DWORD i = 0; i < dacl->AceCount && !granted; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)) && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
            EqualSid(&ace->SidStart, everyone)) {
            const DWORD wanted = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
            // An entry may hold the generic bits as they were given or the file rights they map
            // to, so either form is accepted.
            granted = (ace->Mask & (GENERIC_READ | GENERIC_WRITE)) == (GENERIC_READ | GENERIC_WRITE) ||
                      (ace->Mask & wanted) == wanted;
        }
    }
    // The SID was allocated by the system and is released here, on the one way out after its
    // allocation.
    FreeSid(everyone);
    return granted;
}

TEST_F(PrinterEvents, InitialisationSharesTheUserFileAndWritesResidentFontTables) {
    const wchar_t* ini = Module().userIniPath;
    // Removed first, so that the access list and the contents checked below come from this
    // initialisation.
    DeleteFileW(ini);
    ASSERT_TRUE(Initialise(kMono2410));
    EXPECT_TRUE(EveryoneMayReadAndWrite(ini));
    // The predefined user papers of the driver's data are in the shared file.
    wchar_t entries[64] = {};
    GetPrivateProfileStringW(L"UserDefPaper", L"PaperEntry", L"", entries, 64, ini);
    EXPECT_STREQ(entries, L"356,357,358,");

    // Only models with resident fonts keep a substitution table.
    auto hasTable = [&] {
        // The names come back one after another, each with its own terminator, and an empty name
        // ends the list. The loop therefore steps by the length plus one and also stops at the
        // returned count n.
        std::vector<wchar_t> names(8192);
        DWORD n = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), ini);
        for (const wchar_t* s = names.data(); s < names.data() + n && *s; s += wcslen(s) + 1)
            if (std::wstring(s).find(L"VQ-4530") != std::wstring::npos &&
                std::wstring(s).find(L"TrueType Substitutions") != std::wstring::npos)
                return true;
        return false;
    };
    // Initialising the VQ-2410 must not write a table for the VQ-4530; that one appears with the
    // VQ-4530's own initialisation.
    EXPECT_FALSE(hasTable());
    ASSERT_TRUE(Initialise(kMono4530));
    EXPECT_TRUE(hasTable());
}

// The counterpart for the system version in force; the NT 4 test below expects QELTPP2 instead.
TEST_F(PrinterEvents, LocalPrintersGetTheDriversPrintProcessor) {
    ASSERT_TRUE(Initialise(kColor2620));
    UniquePrinter printer = Open(kColor2620);
    InfoBlock block = QueryPrinter(printer.get(), 2);
    ASSERT_TRUE(block.As<PRINTER_INFO_2W>());
    EXPECT_STREQ(block.As<PRINTER_INFO_2W>()->pPrintProcessor, L"QELTPP3");
}

// Prints one page through GDI into a file after the initialisation has changed the printer's data
// and print processor.
TEST_F(PrinterEvents, AnInitialisedPrinterStillPrints) {
    ASSERT_TRUE(Initialise(kColor2620));
    const std::wstring output = data_->Path(L"page.prn");
    HDC dc = CreateDCW(nullptr, Name(kColor2620), nullptr, nullptr);
    ASSERT_TRUE(dc);
    DOCINFOW doc = {sizeof doc, L"Initialised printer", output.c_str(), nullptr, 0};
    EXPECT_GT(StartDocW(dc, &doc), 0);
    EXPECT_GT(StartPage(dc), 0);
    TextOutW(dc, 100, 100, L"Hello", 5);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // The spooler hands the job to the port once it is complete.
    WIN32_FILE_ATTRIBUTE_DATA file = {};
    // EndDoc can return before the output is written, so the file is polled up to 100 times at 50
    // ms, about five seconds.
    for (int i = 0; i < 100 && !(GetFileAttributesExW(output.c_str(), GetFileExInfoStandard, &file) &&
                                 file.nFileSizeLow > 0);
         ++i)
        Sleep(50);
    EXPECT_GT(file.nFileSizeLow, 0u);
}

TEST_F(PrinterEvents, OnWindowsNT4TheDriverRegistersItsOwnPrintProcessor) {
    // The version is read from the module state, so changing it there is enough to take the NT 4
    // path; TearDown restores it.
    Module().osVersion.dwMajorVersion = 4;
    UniquePrinter printer = Open(kMono2410);
    InfoBlock driver = QueryPrinterDriver(printer.get(), 2);
    ASSERT_TRUE(driver.As<DRIVER_INFO_2W>());
    std::wstring driverPath = driver.As<DRIVER_INFO_2W>()->pDriverPath;
    // Keeps the driver's directory with its backslash and changes the file name: C:\dir\driver.dll
    // becomes C:\dir\QELTPP2.dll.
    const std::wstring shipped = driverPath.substr(0, driverPath.find_last_of(L'\\') + 1) + L"QELTPP2.dll";
    // A copy of the driver itself plays the print processor, so that there is a library of that
    // name to install.
    ASSERT_TRUE(CopyFileW(driverPath.c_str(), shipped.c_str(), FALSE));

    ASSERT_TRUE(Initialise(kMono2410));
    // The copy beside the driver is no longer needed; the check at the end looks in the print
    // processor directory.
    DeleteFileW(shipped.c_str());
    InfoBlock block = QueryPrinter(printer.get(), 2);
    ASSERT_TRUE(block.As<PRINTER_INFO_2W>());
    EXPECT_STREQ(block.As<PRINTER_INFO_2W>()->pPrintProcessor, L"QELTPP2");
    wchar_t directory[MAX_PATH];
    DWORD needed = 0;
    // The size is given in bytes, not in characters.
    ASSERT_TRUE(GetPrintProcessorDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory), sizeof directory,
                                            &needed));
    EXPECT_NE(GetFileAttributesW((std::wstring(directory) + L"\\QELTPP2.dll").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The order of the rows matters: all use the same printer, and once version 5 has initialised it
// PrinterData stays. The versions that must do nothing therefore come first.
TEST_F(PrinterEvents, CacheRefreshRunsOnlyUpToVersion5) {
    struct Case {
        DWORD major;
        bool initialises;
    } cases[] = {{6, false}, {10, false}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.major);
        UniquePrinter printer = Open(kMono2410);
        ASSERT_TRUE(printer);
        Module().osVersion.dwMajorVersion = c.major;
        // The event is acknowledged in each row, so the result alone does not tell whether
        // anything was done.
        EXPECT_TRUE(DrvPrinterEvent(Name(kMono2410), PRINTER_EVENT_CACHE_REFRESH, 0, 0));
        EXPECT_EQ(GetPrinterDword(printer.get(), L"PrinterData").has_value(), c.initialises);
    }
}

TEST_F(PrinterEvents, OtherEventsAndUnknownPrintersAreAcknowledged) {
    // 99 is no event of the spooler; it must be acknowledged like the known events that need no
    // work.
    for (int event : {PRINTER_EVENT_ADD_CONNECTION, PRINTER_EVENT_DELETE, PRINTER_EVENT_ATTRIBUTES_CHANGED, 99})
        EXPECT_TRUE(DrvPrinterEvent(Name(kMono2410), event, 0, 0)) << event;
    // None of the events above may count as an initialisation.
    EXPECT_FALSE(GetPrinterDword(Open(kMono2410).get(), L"PrinterData"));
    // Even an initialisation that cannot find its printer answers TRUE, and so does one without a
    // name.
    EXPECT_TRUE(DrvPrinterEvent(const_cast<wchar_t*>(L"No Such Printer"), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_TRUE(DrvPrinterEvent(nullptr, PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_TRUE(DevQueryPrintEx(nullptr));
}

// Each row has a single defect, so the refusal can be traced to it: the level 2 row, for instance,
// uses a printer that exists.
TEST_F(PrinterEvents, UpgradeRefusesBadArguments) {
    DRIVER_UPGRADE_INFO_1W unknown = {const_cast<wchar_t*>(L"No Such Printer"), nullptr};
    DRIVER_UPGRADE_INFO_1W known = {Name(kMono2410), nullptr};
    DRIVER_UPGRADE_INFO_1W unnamed = {nullptr, nullptr};
    struct Case {
        const char* what;
        DWORD level;
        DRIVER_UPGRADE_INFO_1W* info;
    } cases[] = {
        {"level 2", 2, &known},
        {"no information", 1, nullptr},
        {"no printer name", 1, &unnamed},
        {"unknown printer", 1, &unknown},
    };
    for (const Case& c : cases) {
        // A value the driver does not set, so an error code left by an earlier call cannot pass
        // for the expected one.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DrvUpgradePrinter(c.level, reinterpret_cast<BYTE*>(c.info))) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    }
}

// Follows one number, dwDefAvlMemory, from the description through the cache file into the loaded
// model. It stays 7792 after the description is edited, and becomes 9999 once the upgrade has run.
TEST_F(PrinterEvents, UpgradeReadsTheModelAfreshAndRewritesItsCacheFiles) {
    ASSERT_TRUE(Initialise(kMono4530));
    const std::string cacheBefore = data_->ReadCache(L"VQ4530D.cah");
    ASSERT_FALSE(cacheBefore.empty());
    ASSERT_EQ(FindModel(kMono4530)->dwDefAvlMemory, 7792u);

    // The description changes while its version stays: the cache still counts as current.
    data_->SetKey(L"VQ4530D.DAT", "PRINTERINFO", "dwDefAvlMemory", "9999");
    EnsureModel(kMono4530);
    EXPECT_EQ(FindModel(kMono4530)->dwDefAvlMemory, 7792u);

    DRIVER_UPGRADE_INFO_1W info = {Name(kMono4530), nullptr};
    ASSERT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<BYTE*>(&info)));
    EXPECT_EQ(FindModel(kMono4530)->dwDefAvlMemory, 9999u);
    const std::string cacheAfter = data_->ReadCache(L"VQ4530D.cah");
    // The same size with different bytes means that a whole cache was written again with the new
    // value, not a cut or extended one.
    EXPECT_EQ(cacheAfter.size(), cacheBefore.size());
    EXPECT_NE(cacheAfter, cacheBefore);

    // A new process reads the rewritten cache file.
    DataSet::ForgetLoadedModels();
    EnsureModel(kMono4530);
    EXPECT_EQ(FindModel(kMono4530)->dwDefAvlMemory, 9999u);
}

}  // namespace
}  // namespace qelt::test
