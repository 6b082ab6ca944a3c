// The job-information and user-authentication module calls, run against the stand-in modules
// of companions/ copied into a scratch driver directory: the module logs every call with the
// parameter block read at its byte offsets, and answers from its script file.
#include "jobs/job_modules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/model_environment.h"
#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"
#include "tests/support/record_builders.h"
#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

using test::ScratchFolder;

constexpr wchar_t kJobInfoDll[] = L"QELTJINF.DLL";
constexpr wchar_t kUserAuthDll[] = L"QELTUAUT.DLL";

// Each wide character is cut to one char, so the result equals the source only for ASCII paths.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// A final newline adds no empty entry, and empty text gives an empty vector, which is what the "no
// call" test checks for.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A driver directory with a capability file and, as asked, the two stand-in modules.
class JobModules : public testing::Test {
protected:
    // The scratch folder is a member, so it exists before SetUp points the driver directory at it
    // and is destroyed only after TearDown has withdrawn that setting.
    void SetUp() override { SetDriverDirectoryForTesting(dir_.path()); }
    void TearDown() override { SetDriverDirectoryForTesting(L""); }

    void CopyModule(const wchar_t* name) {
        // FALSE lets the copy replace an existing file. An ASSERT in a helper leaves only the
        // helper: the test body goes on with the failure recorded.
        ASSERT_TRUE(CopyFileW(test::OutputFile(name).c_str(), dir_.File(name).c_str(), FALSE)) << GetLastError();
    }
    // The model section of the capability file, below the Capability section naming it.
    void WriteCapability(const std::string& modelKeys) {
        // "Test Driver" matches the name settings_ is built with, and TESTMODEL matches the
        // section in Site(). Callers end each key with a line break themselves.
        ASSERT_TRUE(dir_.WriteAnsi(L"TEST.CAP", "[Capability]\r\nTest Driver=TESTMODEL\r\n\r\n[TESTMODEL]\r\n" +
                                                    modelKeys));
    }
    void Script(const wchar_t* module, const std::string& keys) {
        std::wstring ini = std::wstring(module);
        // The last three characters are swapped, QELTJINF.DLL becoming QELTJINF.INI, so the module
        // name must end in a three-letter extension.
        ini.replace(ini.size() - 3, 3, L"INI");
        ASSERT_TRUE(dir_.WriteAnsi(ini, "[Script]\r\n" + keys));
    }
    // Returns the calls logged so far in the test, oldest first. The log grows from one query to
    // the next, so tests with several queries compare the whole sequence.
    std::vector<std::string> Log(const wchar_t* module) {
        std::wstring log = std::wstring(module);
        log.replace(log.size() - 3, 3, L"LOG");
        return Lines(dir_.ReadBytes(log));
    }
    // Built by hand, so that the module calls are tested without an installed printer; only the
    // last test obtains its site through LocateJobModules.
    JobModuleSite Site() const { return {L"Job Printer", dir_.File(L"TEST.CAP"), L"TESTMODEL"}; }
    std::string CapPath() const { return Narrow(dir_.File(L"TEST.CAP")); }

    ScratchFolder dir_;
    // GoogleTest builds a new fixture for each test, so changes to this record do not carry over
    // into another test.
    SettingsRecord settings_ = test::DriverRecord(L"Test Driver");
};

// The size is passed on explicitly, so zero bytes inside the data survive. A null block reads as
// an empty string, which keeps the comparison valid when nothing was returned.
std::string Bytes(const ModuleBytes& bytes) {
    return bytes.data ? std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size) : std::string();
}

// With the UA_DLL file present, one exported function supplies both the access control bytes and
// the commands. It is called first without buffers to learn the sizes, then again with buffers to
// be filled.
TEST_F(JobModules, WithUserAuthenticationModuleOnlyTheAccessControlCallRunsTwice) {
    CopyModule(kJobInfoDll);
    // The user-authentication module is only looked for as a file: plain text will do.
    ASSERT_TRUE(dir_.WriteAnsi(L"UAPLAIN.TXT", "not a module"));
    WriteCapability("JobInfoDll=QELTJINF.DLL\r\nUA_DLL=UAPLAIN.TXT\r\n");
    Script(kJobInfoDll, "Commands=@PJL JOB\r\nAccessControl=AC-BYTES\r\n");
    settings_.priv.dwFinishingMode = 0;
    settings_.priv.dwNupPages = 4;
    settings_.priv.dwUserAuth = 1;
    strcpy(settings_.priv.szUAData1, "alice");
    strcpy(settings_.priv.szUAData2, "dept7");
    wcscpy(settings_.priv.szAppName, L"Editor");

    JobInfoCommands out;
    ASSERT_TRUE(QueryJobInfoCommands(Site(), L"someone", 42, &settings_, &out));
    EXPECT_EQ(Bytes(out.accessControl), "AC-BYTES");
    EXPECT_EQ(Bytes(out.commands), "@PJL JOB");

    // Both calls must carry the same parameters; only the buffers differ. The four pages per sheet
    // pass unchanged because the finishing mode is 0.
    std::string common = "GetJobInfoAccessCtrlCmd mode=4 printer=Job Printer cap=" + CapPath() +
                         " job=42 nup=4 app=Editor auth=1 ua1=alice ua2=dept7 reserved=0 buffers=";
    EXPECT_EQ(Log(kJobInfoDll), (std::vector<std::string>{common + "no", common + "yes"}));
}

// Finishing mode 0 passes dwNupPages through. Mode 1 ignores it and gives 2 when layout flag 0x20
// is set, otherwise 1; mode 2 gives 1 even with that flag. So {1, 4, 0x20, 7} is logged as nup=2,
// and its user-auth value 7 is reduced to auth=1.
TEST_F(JobModules, SheetPagesAndAuthFlagFollowTheRecord) {
    CopyModule(kJobInfoDll);
    ASSERT_TRUE(dir_.WriteAnsi(L"UAPLAIN.TXT", "x"));
    WriteCapability("JobInfoDll=QELTJINF.DLL\r\nUA_DLL=UAPLAIN.TXT\r\n");
    Script(kJobInfoDll, "SizeResult=0\r\n");  // asked for sizes only, once per case
    struct Case {
        int32_t finishing;
        int32_t nupPages;
        uint32_t layoutFlags;
        uint32_t userAuth;
        const char* expected;
    } cases[] = {
        {0, 6, 0x20, 0, "nup=6 app= auth=0"},
        {1, 4, 0x20, 7, "nup=2 app= auth=1"},
        {1, 4, 0x00, 0, "nup=1 app= auth=0"},
        {2, 4, 0x20, 0, "nup=1 app= auth=0"},
    };
    for (const Case& c : cases) {
        settings_.priv.dwFinishingMode = c.finishing;
        settings_.priv.dwNupPages = c.nupPages;
        settings_.priv.dwLayoutFlags = c.layoutFlags;
        settings_.priv.dwUserAuth = c.userAuth;
        JobInfoCommands out;
        EXPECT_FALSE(QueryJobInfoCommands(Site(), L"someone", 1, &settings_, &out));
    }
    std::vector<std::string> log = Log(kJobInfoDll);
    // One line per case is what ties log[i] to cases[i]. The check is an ASSERT because a longer
    // log would make the loop below read past the table.
    ASSERT_EQ(log.size(), std::size(cases));
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_NE(log[i].find(cases[i].expected), std::string::npos) << log[i];
}

// UA_DLL names a file that does not exist, so the plain call is used. Without an application name
// it is mode 0 and sends the raw dwNupPages, 9. With "Mail" it is mode 2 and sends the computed
// pages per sheet, which finishing mode 1 with flag 0x20 makes 2.
TEST_F(JobModules, WithoutUserAuthenticationThePlainCallTakesItsBlockByApplicationName) {
    CopyModule(kJobInfoDll);
    WriteCapability("JobInfoDll=QELTJINF.DLL\r\nUA_DLL=MISSING.DLL\r\n");
    Script(kJobInfoDll, "Commands=CMD\r\n");
    settings_.priv.dwFinishingMode = 1;
    settings_.priv.dwLayoutFlags = 0x20;
    settings_.priv.dwNupPages = 9;

    JobInfoCommands out;
    ASSERT_TRUE(QueryJobInfoCommands(Site(), L"someone", 5, &settings_, &out));
    EXPECT_EQ(Bytes(out.commands), "CMD");
    EXPECT_EQ(out.accessControl.size, 0u);
    wcscpy(settings_.priv.szAppName, L"Mail");
    ASSERT_TRUE(QueryJobInfoCommands(Site(), L"someone", 6, &settings_, &out));

    // Each query logs a sizing call and a filling call, so two queries leave four lines, told
    // apart by job numbers 5 and 6.
    std::string plain = "GetJobInfoCmd mode=0 printer=Job Printer cap=" + CapPath() + " job=5 nup=9 reserved=0 buffer=";
    std::string app = "GetJobInfoCmd mode=2 printer=Job Printer cap=" + CapPath() + " job=6 nup=2 app=Mail reserved=0 buffer=";
    EXPECT_EQ(Log(kJobInfoDll), (std::vector<std::string>{plain + "no", plain + "yes", app + "no", app + "yes"}));
}

TEST_F(JobModules, NothingToSendGivesNoBytes) {
    CopyModule(kJobInfoDll);
    WriteCapability("JobInfoDll=QELTJINF.DLL\r\n");
    Script(kJobInfoDll, "Commands=\r\n");  // 1 with size 0
    JobInfoCommands out;
    EXPECT_FALSE(QueryJobInfoCommands(Site(), L"someone", 1, &settings_, &out));
    EXPECT_EQ(out.commands.size, 0u);
    // A reported size of 0 ends the query after the sizing call: a second call would have added a
    // line.
    EXPECT_EQ(Log(kJobInfoDll).size(), 1u);
}

TEST_F(JobModules, ServiceAccountsAndMissingPiecesCauseNoCall) {
    CopyModule(kJobInfoDll);
    CopyModule(kUserAuthDll);
    Script(kJobInfoDll, "Commands=CMD\r\n");
    // Each row breaks one condition. The first two have a complete setup and are refused for the
    // user name alone; the others lack the capability file, the model section, the JobInfoDll key,
    // the module file or the exported function.
    struct Case {
        const char* modelKeys;
        const wchar_t* user;
        JobModuleSite site;
    } cases[] = {
        {"JobInfoDll=QELTJINF.DLL\r\n", L"WDKLclStdUsr", Site()},
        {"JobInfoDll=QELTJINF.DLL\r\n", L"dtmlluadminuser", Site()},
        {"JobInfoDll=QELTJINF.DLL\r\n", L"someone", {L"Job Printer", dir_.File(L"NONE.CAP"), L"TESTMODEL"}},
        {"JobInfoDll=QELTJINF.DLL\r\n", L"someone", {L"Job Printer", dir_.File(L"TEST.CAP"), L"OTHER"}},
        {"UA_DLL=QELTUAUT.DLL\r\n", L"someone", Site()},
        {"JobInfoDll=MISSING.DLL\r\n", L"someone", Site()},
        // The user-authentication module exports no job-information call.
        {"JobInfoDll=QELTUAUT.DLL\r\n", L"someone", Site()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelKeys);
        WriteCapability(c.modelKeys);
        JobInfoCommands out;
        EXPECT_FALSE(QueryJobInfoCommands(c.site, c.user, 1, &settings_, &out));
        EXPECT_EQ(out.commands.size, 0u);
    }
    // Checked once after the loop, because the log accumulates: a call made in any of the cases
    // would still show here.
    EXPECT_TRUE(Log(kJobInfoDll).empty());
}

// A value with a backslash, slash or colon, a bare ".." or an empty value gives an empty path.
// "C:QELTJINF.DLL" has no separator but still counts as a path, since Windows resolves it against
// the current directory of drive C.
TEST_F(JobModules, ModuleNamesOnlyNameFilesOfTheDriverDirectory) {
    struct Case {
        const char* value;
        bool accepted;
    } cases[] = {
        {"QELTJINF.DLL", true},
        {"sub\\QELTJINF.DLL", false},
        {"..\\QELTJINF.DLL", false},
        {"C:QELTJINF.DLL", false},
        {"C:\\windows\\system32\\kernel32.dll", false},
        {"\\\\server\\share\\x.dll", false},
        {"../x.dll", false},
        {"..", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WriteCapability(std::string("JobInfoDll=") + c.value + "\r\n");
        // This test copies no module into the directory, so the accepted path is built from the
        // name alone, without the file having to exist.
        std::wstring path = JobModulePath(Site(), kJobInfoModuleKey);
        if (c.accepted)
            EXPECT_EQ(path, dir_.File(L"QELTJINF.DLL"));
        else
            EXPECT_EQ(path, L"");
    }
}

// The second field counts only when the first is empty. A result of 1 from the module means no
// name, even with the first field filled.
TEST_F(JobModules, PrintingApplicationTakesTheFirstFieldElseTheSecond) {
    CopyModule(kJobInfoDll);
    WriteCapability("JobInfoDll=QELTJINF.DLL\r\n");
    struct Case {
        const char* script;
        bool found;
        const wchar_t* name;
    } cases[] = {
        {"Application1=Writer\r\nApplication2=Other\r\n", true, L"Writer"},
        {"Application2=Sheets\r\n", true, L"Sheets"},
        {"Application1=Writer\r\nApplicationResult=1\r\n", false, L""},
        {"", false, L""},
        // A full first field has no terminator of its own: it ends at its 60 bytes.
        {"Application1=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\nApplication2=BB\r\n", true,
         L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Script(kJobInfoDll, c.script);
        wchar_t name[128];
        // The filler shows that the function writes the empty string itself when it finds no name;
        // without a terminator the comparison below would meet the # characters.
        wmemset(name, L'#', 128);
        EXPECT_EQ(QueryPrintingApplication(Site(), name, 128), c.found);
        EXPECT_STREQ(name, c.name);
    }
    // A small buffer keeps what fits.
    Script(kJobInfoDll, "Application1=Spreadsheet\r\n");
    // Room for six characters means five letters and the terminator, so "Spreadsheet" comes back
    // as "Sprea".
    wchar_t small[6];
    EXPECT_TRUE(QueryPrintingApplication(Site(), small, 6));
    EXPECT_STREQ(small, L"Sprea");
    // The module gets a block of 120 bytes, zeroed beforehand, so a field it leaves alone reads as
    // empty.
    EXPECT_EQ(Log(kJobInfoDll).front(), "GetPrintingApplication reserved=0 size=120 zeroed=yes");
}

// The first run asks the module for defaults, then opens the dialog with them: guest and none go
// in, alice and dept7 come out and land in the record.
TEST_F(JobModules, UserAuthenticationFillsDefaultsOnceThenShowsItsDialog) {
    CopyModule(kUserAuthDll);
    WriteCapability("UA_DLL=QELTUAUT.DLL\r\n");
    Script(kUserAuthDll, "DefaultData1=guest\r\nDefaultData2=none\r\nData1=alice\r\nData2=dept7\r\nUserAuth=1\r\n");
    ASSERT_TRUE(RunUserAuthentication(GetDesktopWindow(), Site(), &settings_));
    EXPECT_EQ(settings_.priv.dwUserAuth, 1u);
    EXPECT_STREQ(settings_.priv.szUAData1, "alice");
    EXPECT_STREQ(settings_.priv.szUAData2, "dept7");
    EXPECT_EQ(settings_.priv.szAppName[0], L'\0');

    // Filled once: the second run goes straight to the dialog, which is cancelled.
    Script(kUserAuthDll, "Result=0\r\n");
    // A cancelled dialog returns false and leaves the earlier answers in the record.
    EXPECT_FALSE(RunUserAuthentication(GetDesktopWindow(), Site(), &settings_));
    EXPECT_STREQ(settings_.priv.szUAData1, "alice");

    std::string where = "cap=" + CapPath() + " printer=Job Printer";
    // Three calls for two runs: the defaults call appears only once, and the second dialog starts
    // from the values the first one stored.
    EXPECT_EQ(Log(kUserAuthDll), (std::vector<std::string>{
                                     "VNUA_GetDefaultSetting " + where + " ua1= ua2=",
                                     "VNUA_DispUserAuthUI owner=window " + where + " ua1=guest ua2=none",
                                     "VNUA_DispUserAuthUI owner=window " + where + " ua1=alice ua2=dept7",
                                 }));
}

TEST_F(JobModules, UserAuthenticationWithoutItsModuleOrExportsDoesNothing) {
    CopyModule(kJobInfoDll);
    // No key, a key naming an absent file, and a module that is there but lacks the
    // user-authentication functions.
    for (const char* keys : {"", "UA_DLL=MISSING.DLL\r\n", "UA_DLL=QELTJINF.DLL\r\n"}) {
        SCOPED_TRACE(keys);
        WriteCapability(keys);
        SettingsRecord before = settings_;
        EXPECT_FALSE(RunUserAuthentication(nullptr, Site(), &settings_));
        // The whole record is compared byte by byte, so a change to any field would show, not just
        // one to the authentication data.
        EXPECT_EQ(memcmp(&before, &settings_, sizeof before), 0);
    }
}

// The site of an installed printer: the capability file among the driver's dependent files, the
// model section named for the driver's own name, the printer's name.
TEST_F(JobModules, SiteComesFromThePrintersDriver) {
    test::DriverPackage package = test::BasicPackage(L"QELT Job Modules Driver");
    package.dependentFiles = {L"QELT.DAT", L"QELT.CAP"};
    test::InstalledPrinter printer(L"QELT Job Modules Printer", package);
    ASSERT_TRUE(printer.ok());
    // The key is the driver's own name, so it has to equal the name given to the package above.
    // The second key serves the lookup by explicit name.
    ASSERT_TRUE(dir_.WriteAnsi(L"QELT.CAP", "[Capability]\r\nQELT Job Modules Driver=JOBMODEL\r\nOther=X\r\n"));
    HANDLE handle = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(printer.name().c_str()), &handle, nullptr));
    // With a null name the section is looked up under the printer's own driver; a given name such
    // as "Other" takes its place. Only EXPECT checks follow the opening of the printer, so a
    // failing one still reaches ClosePrinter.
    JobModuleSite site = LocateJobModules(handle, nullptr);
    EXPECT_EQ(site.printerName, L"QELT Job Modules Printer");
    EXPECT_EQ(site.capabilityFile, dir_.File(L"QELT.CAP"));
    EXPECT_EQ(site.section, L"JOBMODEL");
    EXPECT_EQ(LocateJobModules(handle, L"Other").section, L"X");
    ClosePrinter(handle);
}

}  // namespace
}  // namespace qelt
