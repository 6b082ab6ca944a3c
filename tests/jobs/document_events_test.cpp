/*
 * Drives the document events of print jobs and checks the escapes they send, the dialogs they show
 * and the settings they leave with the DC. In most tests GdiJob hands its events to WorkerEvents,
 * which calls DocumentEventWorker with kTestServices, so the job dialog and the watermark drawing
 * end in test functions that write to the Seen record behind g_seen. RecordedJobCalls notes
 * escapes, resets, aborts and file dialogs. The fixture sets g_seen before a job exists and
 * releases the context table after the jobs are gone. The last test needs no DC and runs
 * WatermarkFirstPageFlag on a zeroed JobContext.
 */
#include "jobs/document_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "jobs/escapes.h"
#include "model/font_subst_section.h"
#include "model/model_table.h"
#include "model/overlay_store.h"
#include "platform/driver_interface.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"
#include "host/gdi_job.h"
#include "tests/support/paths.h"
#include "tests/support/recorded_job_calls.h"

extern "C" int WINAPI DrvDocumentEvent(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

namespace qelt {
namespace {

using host::GdiJob;
using test::RecordedJobCalls;

// What the test's job dialog and watermark drawing saw.
struct Seen {
    int dialogs = 0;
    bool dialogPrintTime = false;
    std::wstring dialogNameIn;
    // The accept members are set by the test and tell the dialog what to enter and answer; the
    // dialog members above record what it was given.
    const wchar_t* acceptName = L"Payroll";
    DWORD acceptPin = 1234;
    bool accept = true;
    std::vector<bool> watermarkPages;  // first-page flag of each drawn page
};
// The service functions are plain functions without a context argument, so they reach the running
// test's record through this pointer. It is null outside a test of the fixture.
Seen* g_seen = nullptr;

// Notes the incoming name before overwriting it. The edits are made even when the answer is false,
// so a cancelled dialog also leaves changes that the caller has to discard.
bool TestJobDialog(HWND, HMODULE, HMODULE, SettingsRecord* record, bool printTime) {
    ++g_seen->dialogs;
    g_seen->dialogPrintTime = printTime;
    g_seen->dialogNameIn = record->priv.szJobName;
    wcscpy(record->priv.szJobName, g_seen->acceptName);
    record->priv.dwSecurePin = g_seen->acceptPin;
    record->priv.dwJobTypeOption |= 0x4;
    return g_seen->accept;
}

void TestDrawWatermark(HDC, const wchar_t*, uint16_t, bool firstPage, int, int, int, int, const PrivateSettings&) {
    g_seen->watermarkPages.push_back(firstPage);
}

const DocumentEventServices kTestServices = {TestJobDialog, TestDrawWatermark, nullptr};

int WorkerEvents(void*, HANDLE printer, HDC dc, int event, ULONG inBytes, PVOID in, ULONG outBytes, PVOID out) {
    return DocumentEventWorker(printer, dc, event, inBytes, in, outBytes, out, kTestServices);
}

// Goes through the exported function, which takes no services argument, so the test's dialog and
// drawing functions are not passed along.
int ExportEvents(void*, HANDLE printer, HDC dc, int event, ULONG inBytes, PVOID in, ULONG outBytes, PVOID out) {
    return DrvDocumentEvent(printer, dc, event, inBytes, in, outBytes, out);
}

constexpr int kHardDisk = 0x02;  // installed option: secure and stored jobs need it

// The cast needs a DC record that starts with the DEVMODE and carries the private part behind it.
// The reference belongs to the job, so fetch it again after a reset and drop it with the job.
const SettingsRecord& Settings(const GdiJob& job) {
    return *reinterpret_cast<const SettingsRecord*>(job.settings());
}

class DocumentEvents : public test::DriverCalls {
protected:
    // The base part comes first, as data_ belongs to it and the output path is built from it.
    void SetUp() override {
        DriverCalls::SetUp();
        g_seen = &seen;
        output = data_->Path(L"job.prn");
    }
    // Jobs are locals of the test bodies, so they are gone by now, and the table of job contexts
    // can go before the base class is torn down.
    void TearDown() override {
        g_seen = nullptr;
        ReleaseJobContextTable();
        DriverCalls::TearDown();
    }

    // The printer's default record with changes.
    template <class Change>
    SettingsRecord Record(const wchar_t* driver, Change change) {
        SettingsRecord r = DefaultRecordOf(driver);
        change(r);
        return r;
    }

    // Creating the job already runs the create-DC events. A missing DC or record is reported but
    // the job is still returned, so tests check with ASSERT the settings they depend on.
    std::unique_ptr<GdiJob> Job(const wchar_t* driver, const SettingsRecord& r) {
        auto job = std::make_unique<GdiJob>(PrinterOf(driver), &r.dm, WorkerEvents, nullptr);
        EXPECT_TRUE(job->dc());
        EXPECT_TRUE(job->settings());
        return job;
    }

    std::wstring FontSection(const wchar_t* driver) {
        EnsureModel(driver);
        return FontSubstSectionOf(FindModelEntry(driver)->info);
    }

    RecordedJobCalls calls;
    Seen seen;
    std::wstring output;
};

// Runs once without and once with printer fonts; the font table is the sole difference in the
// expected sequence.
TEST_F(DocumentEvents, FirstPageSendsTheJobDataInOrder) {
    for (int printerFonts : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "UsePrinterFont " << printerFonts);
        SettingsRecord r = Record(test::kColor4235, [&](SettingsRecord& s) { s.priv.UsePrinterFont = printerFonts; });
        auto job = Job(test::kColor4235, r);
        ASSERT_EQ(Settings(*job).priv.UsePrinterFont, printerFonts);
        job->AppEscape(kAppEscJobName, L"Quarterly");
        ASSERT_TRUE(job->StartDocument(output.c_str()));
        // Drops what the document start sent, such as the paper unit, so the list holds the first
        // page's escapes alone.
        calls.escapes.clear();
        job->StartPage();
        std::vector<int> expected = {kEscPlatformVersion, kEscDriverVersion, kEscJobId, kEscJobStart, kEscJobName};
        if (printerFonts)
            expected.push_back(kEscFontSubstitutions);
        EXPECT_EQ(calls.Codes(), expected);

        auto version = calls.Of(kEscPlatformVersion);
        ASSERT_EQ(version.size(), 1u);
        // The ANSI structure is meant: five 4-byte numbers and 128 characters make 148 bytes,
        // where the wide form would take 276.
        EXPECT_EQ(version[0].data.size(), 148u);
        EXPECT_EQ(reinterpret_cast<const OSVERSIONINFOA*>(version[0].data.data())->dwOSVersionInfoSize, 148u);
        auto driver = calls.Of(kEscDriverVersion);
        ASSERT_EQ(driver.size(), 1u);
        // The length is passed because the constructor would otherwise stop at the first zero: 16
        // characters and two zeros make 18.
        EXPECT_EQ(driver[0].data, std::string("1.0.3 build 0412\0\0", 18)) << "text, terminator, one more byte";
        auto id = calls.Of(kEscJobId);
        ASSERT_EQ(id.size(), 1u);
        EXPECT_EQ(id[0].outBytes, 4);
        auto name = calls.Of(kEscJobName);
        ASSERT_EQ(name.size(), 1u);
        EXPECT_EQ(name[0].data, "Quarterly") << "no terminator";

        // Later pages send none of it again.
        job->EndPage();
        calls.escapes.clear();
        job->StartPage();
        EXPECT_TRUE(calls.Of(kEscPlatformVersion).empty());
        EXPECT_TRUE(calls.Of(kEscFontSubstitutions).empty());
        job->EndPage();
        job->EndDocument();
    }
}

TEST_F(DocumentEvents, JobInformationGoesOutAsAccessControlThenCommands) {
    ASSERT_TRUE(CopyFileW(test::OutputFile(L"QELTJINF.DLL").c_str(), data_->Path(L"QELTJINF.DLL").c_str(), FALSE));
    data_->Write(L"UAPLAIN.TXT", "the user-authentication module is only looked for as a file");
    data_->SetKey(L"QELT.CAP", "VQ4235C", "JobInfoDll", "QELTJINF.DLL");
    data_->SetKey(L"QELT.CAP", "VQ4235C", "UA_DLL", "UAPLAIN.TXT");
    // Commands stands before AccessControl here, while the expected escapes come the other way
    // round, so the order checked below is not simply that of this text.
    data_->Write(L"QELTJINF.INI", "[Script]\r\nCommands=@PJL JOB\r\nAccessControl=AC-BYTES\r\n");
    auto job = Job(test::kColor4235, DefaultRecordOf(test::kColor4235));
    ASSERT_TRUE(job->StartDocument(output.c_str()));
    calls.escapes.clear();
    job->StartPage();
    std::vector<int> codes = calls.Codes();
    // The first two are the version escapes and are left out of the comparison; the count is
    // checked first so that the iterators stay inside the vector.
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(std::vector<int>(codes.begin() + 2, codes.begin() + 5),
              (std::vector<int>{kEscJobId, kEscAccessControl, kEscJobInfoCommands}));
    EXPECT_EQ(calls.Of(kEscAccessControl).at(0).data, "AC-BYTES");
    EXPECT_EQ(calls.Of(kEscJobInfoCommands).at(0).data, "@PJL JOB");
    job->EndPage();
    job->EndDocument();
}

TEST_F(DocumentEvents, DocumentStartSendsThePaperUnit) {
    auto job = Job(test::kColor4235, DefaultRecordOf(test::kColor4235));
    ASSERT_TRUE(job->StartDocument(output.c_str()));
    // Nothing was cleared beforehand, so this also shows that making the DC sends no escape.
    EXPECT_EQ(calls.Codes(), std::vector<int>{kEscPaperUnit});
    job->EndDocument();
}

TEST_F(DocumentEvents, FontSubstitutionsAreCappedAndSentAgainAfterAReset) {
    std::wstring section = FontSection(test::kColor4235);
    const wchar_t* ini = Module().userIniPath;
    // These 94 faces are one more than the 93 the escape carries. The font numbers run from 0 to 6
    // and are stored with two leading blanks.
    for (int i = 0; i < 94; ++i) {
        std::wstring face = L"Face " + std::to_wstring(i);
        ASSERT_TRUE(WriteProfileText(ini, section.c_str(), face.c_str(), (L"  " + std::to_wstring(i % 7)).c_str()));
    }
    SettingsRecord r = Record(test::kColor4235, [](SettingsRecord& s) { s.priv.UsePrinterFont = 1; });
    auto job = Job(test::kColor4235, r);
    ASSERT_TRUE(job->StartDocument(output.c_str()));
    job->StartPage();
    auto fonts = calls.Of(kEscFontSubstitutions);
    ASSERT_EQ(fonts.size(), 1u);
    ASSERT_EQ(fonts[0].data.size(), 93u * sizeof(FontSubstEscapeEntry));
    FontSubstEscapeEntry last;
    // Entry 92, counted from 0, is the last of 93. It must be Face 92 with font 92 % 7 = 1, so the
    // section's order is kept and Face 93 is the one left out. It is copied out because string
    // data need not be aligned for the structure.
    std::memcpy(&last, fonts[0].data.data() + 92 * sizeof last, sizeof last);
    EXPECT_STREQ(last.trueTypeFace, L"Face 92");
    EXPECT_EQ(last.printerFont, 92 % 7);
    job->EndPage();

    // The reset falls between two pages of an open document. The font table belongs to the DC's
    // settings and must go out again, while the version escapes belong to the document and must
    // not.
    job->Reset(&r.dm);
    calls.escapes.clear();
    job->StartPage();
    EXPECT_EQ(calls.Of(kEscFontSubstitutions).size(), 1u) << "a reset in mid-document sends the table again";
    EXPECT_TRUE(calls.Of(kEscPlatformVersion).empty());
    job->EndPage();
    job->EndDocument();
}

TEST_F(DocumentEvents, JobDialogShowsForSecureJobsAndStoredCollatedCopies) {
    SetInstalledOptions(test::kColor4235, kHardDisk, 0);
    // The dialog needs option value 1 together with a secure job, or with a stored job of several
    // copies that the application does not collate. A normal job gets no dialog even with that
    // option set.
    struct Case {
        int16_t jobType;
        uint32_t option;
        short copies;
        short collate;
        bool shown;
    } cases[] = {
        {2, 1, 1, 1, true},    // secure job
        {2, 0, 1, 1, false},   // not asked for
        {1, 1, 3, 0, true},    // stored job, several copies, not collated by the application
        {1, 1, 1, 0, false},   // one copy
        {0, 1, 3, 0, false},   // normal job
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "job type " << c.jobType << " option " << c.option << " copies " << c.copies);
        // The counters belong to the fixture and would otherwise add up over the cases.
        seen.dialogs = 0;
        calls.resets = 0;
        SettingsRecord r = Record(test::kColor4235, [&](SettingsRecord& s) {
            s.priv.wJobType = c.jobType;
            s.priv.dwJobTypeOption = c.option;
            s.dm.dmCopies = c.copies;
            s.dm.dmCollate = c.collate;
            s.priv.dmMonoCollate = 0;
            wcscpy(s.priv.szJobName, L"Draft");
        });
        auto job = Job(test::kColor4235, r);
        ASSERT_EQ(Settings(*job).priv.wJobType, c.jobType);
        ASSERT_EQ(Settings(*job).dm.dmCopies, c.copies);
        ASSERT_TRUE(job->StartDocument(output.c_str()));
        EXPECT_EQ(seen.dialogs, c.shown ? 1 : 0);
        // An accepted dialog leads to one reset, which hands the edited record to the DC; without
        // a dialog there must be none.
        EXPECT_EQ(calls.resets, c.shown ? 1 : 0);
        job->StartPage();
        auto name = calls.Of(kEscJobName);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.back().data, c.shown ? "Payroll" : "Draft");
        job->EndPage();
        job->EndDocument();
    }
}

TEST_F(DocumentEvents, JobDialogKeepsPinAndOptionsAndStartsFromTheSavedName) {
    SetInstalledOptions(test::kColor4235, kHardDisk, 0);
    SettingsRecord r = Record(test::kColor4235, [](SettingsRecord& s) {
        s.priv.wJobType = 2;
        s.priv.dwJobTypeOption = 1;
        wcscpy(s.priv.szJobName, L"Draft");
    });
    auto job = Job(test::kColor4235, r);
    ASSERT_TRUE(job->StartDocument(output.c_str()));
    ASSERT_EQ(seen.dialogs, 1);
    EXPECT_TRUE(seen.dialogPrintTime);
    EXPECT_EQ(seen.dialogNameIn, L"Draft");
    // The DC's record (handed to the reset) now carries what the dialog edited.
    const SettingsRecord& now = Settings(*job);
    EXPECT_STREQ(now.priv.szJobName, L"Payroll");
    EXPECT_STREQ(now.priv.szJobNameSaved, L"Draft");
    EXPECT_EQ(now.priv.dwSecurePin, 1234u);
    // The record starts with 1 and the dialog adds 4, which makes 5; masked with 5 after the
    // dialog, 4 must be left.
    EXPECT_EQ(now.priv.dwJobTypeOption & 0x5u, 0x4u) << "the ask-at-print-time bit is cleared, the other kept";
    job->EndDocument();
}

TEST_F(DocumentEvents, CancelledJobDialogChangesNothing) {
    SetInstalledOptions(test::kColor4235, kHardDisk, 0);
    // The dialog function still writes Payroll and 1234 to the record it is given and then returns
    // false, so the checks show that those edits are thrown away.
    seen.accept = false;
    SettingsRecord r = Record(test::kColor4235, [](SettingsRecord& s) {
        s.priv.wJobType = 2;
        s.priv.dwJobTypeOption = 1;
        s.priv.dwSecurePin = 77;
        wcscpy(s.priv.szJobName, L"Draft");
    });
    auto job = Job(test::kColor4235, r);
    ASSERT_TRUE(job->StartDocument(output.c_str()));
    EXPECT_EQ(seen.dialogs, 1);
    EXPECT_STREQ(Settings(*job).priv.szJobName, L"Draft");
    EXPECT_EQ(Settings(*job).priv.dwSecurePin, 77u);
    job->EndDocument();
}

TEST_F(DocumentEvents, OverlaysGoOutWithTheirPageSets) {
    ASSERT_TRUE(WriteProfileText(Module().userIniPath, L"Defined Overlay", L"4", L"Form!1,2!4!3-5,9"));
    SettingsRecord r = Record(test::kColor4235, [](SettingsRecord& s) {
        s.priv.wOverlayMode = 1;
        s.priv.dwOverlayIds[0] = 4;
        s.priv.dwOverlayIds[1] = 8;  // no definition: sent with nothing filled in
        s.priv.dwOverlayIds[2] = 0;
        s.priv.dwOverlayIds[3] = 16;  // after the first zero: not sent
    });
    auto job = Job(test::kColor4235, r);
    ASSERT_EQ(Settings(*job).priv.wOverlayMode, 1);
    ASSERT_TRUE(job->StartDocument(output.c_str()));
    job->StartPage();
    auto overlays = calls.Of(kEscOverlay);
    ASSERT_EQ(overlays.size(), 2u);
    ASSERT_EQ(overlays[0].data.size(), 140u);
    OverlayPrintRecord o;
    std::memcpy(&o, overlays[0].data.data(), sizeof o);
    EXPECT_EQ(o.id, 4u);
    EXPECT_EQ(o.forms[0], 1);
    EXPECT_EQ(o.forms[1], 2);
    // An unused form slot holds -1, not 0; the overlay without a definition has -1 already in its
    // first slot.
    EXPECT_EQ(o.forms[2], -1);
    EXPECT_EQ(o.pageSelection, 4);
    // Page n is bit n, so pages 3 to 5 and 9 give 8 + 16 + 32 + 512 = 568.
    EXPECT_EQ(o.pageSet[0], (1 << 3) | (1 << 4) | (1 << 5) | (1 << 9));
    std::memcpy(&o, overlays[1].data.data(), sizeof o);
    EXPECT_EQ(o.id, 8u);
    EXPECT_EQ(o.forms[0], -1);
    job->EndPage();
    job->EndDocument();
}

// Moves a printer to another port (the sample printers print to "FILE:").
void SetPort(const std::wstring& printerName, const wchar_t* port) {
    UniquePrinter p = OpenPrinterByName(printerName.c_str(), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(p);
    InfoBlock block = QueryPrinter(p.get(), 2);
    ASSERT_FALSE(block.empty());
    // A copy of the structure alone: its strings still lie in block, which must live until
    // SetPrinterW has returned.
    PRINTER_INFO_2W info = *block.As<PRINTER_INFO_2W>();
    info.pPortName = const_cast<wchar_t*>(port);
    info.pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(p.get(), 2, reinterpret_cast<BYTE*>(&info), 0)) << GetLastError();
}

TEST_F(DocumentEvents, PrintToFileAsksForANameUnlessThePortIsAFile) {
    SettingsRecord r = Record(test::kColor4235, [](SettingsRecord& s) { s.priv.wAux924 = 1; });
    // This is the recorder's answer to the file dialog; null, further down, stands for a cancelled
    // dialog.
    calls.fileName = L"C:\\out\\job.prn";

    auto onFilePort = Job(test::kColor4235, r);
    ASSERT_EQ(Settings(*onFilePort).priv.wAux924, 1);
    ASSERT_TRUE(onFilePort->StartDocument(output.c_str()));
    onFilePort->StartPage();
    EXPECT_EQ(calls.fileDialogs, 0) << "the port itself asks";
    onFilePort->EndPage();
    onFilePort->EndDocument();
    onFilePort.reset();

    SetPort(PrinterOf(test::kColor4235), L"LPT1:");
    auto job = Job(test::kColor4235, r);
    ASSERT_TRUE(job->StartDocument(output.c_str()));
    job->StartPage();
    EXPECT_EQ(calls.fileDialogs, 1);
    EXPECT_EQ(calls.fileFilter, L"All Files (*.*)|*.*|Print Files (*.prn)|*.PRN|");
    EXPECT_EQ(calls.fileFilterIndex, 2u);
    EXPECT_EQ(calls.fileExtension, L"prn");
    auto file = calls.Of(kEscOutputFile);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].data.size(), wcslen(calls.fileName) * 2) << "characters without terminator";
    EXPECT_EQ(calls.aborts, 0);
    job->EndPage();
    job->StartPage();
    EXPECT_EQ(calls.fileDialogs, 1) << "asked once per document";
    job->EndPage();
    job->EndDocument();
    job.reset();

    calls.fileName = nullptr;
    auto cancelled = Job(test::kColor4235, r);
    ASSERT_TRUE(cancelled->StartDocument(output.c_str()));
    cancelled->StartPage();
    // The count runs on from the job before, so 2 means one dialog for this document.
    EXPECT_EQ(calls.fileDialogs, 2);
    EXPECT_EQ(calls.aborts, 1) << "a cancelled name aborts the document";
    cancelled.reset();
    SetPort(PrinterOf(test::kColor4235), L"FILE:");
}

// The job reads its printer at create-DC, reset-DC and document start; its pages work from what
// the document start read.
TEST_F(DocumentEvents, ThePortCountsAsTheDocumentStartReadIt) {
    SettingsRecord r = Record(test::kColor4235, [](SettingsRecord& s) { s.priv.wAux924 = 1; });
    calls.fileName = L"C:\\out\\job.prn";
    const std::wstring printer = PrinterOf(test::kColor4235);

    // The DC is made while the port is still FILE:, and the dialog must come all the same, since
    // the document start reads the port again.
    auto movedBeforeStart = Job(test::kColor4235, r);
    SetPort(printer, L"LPT1:");
    ASSERT_TRUE(movedBeforeStart->StartDocument(output.c_str()));
    movedBeforeStart->StartPage();
    EXPECT_EQ(calls.fileDialogs, 1) << "the document start sees the new port";
    movedBeforeStart->EndPage();
    movedBeforeStart->EndDocument();
    movedBeforeStart.reset();

    SetPort(printer, L"FILE:");
    auto movedAfterStart = Job(test::kColor4235, r);
    ASSERT_TRUE(movedAfterStart->StartDocument(output.c_str()));
    SetPort(printer, L"LPT1:");
    movedAfterStart->StartPage();
    // Still the 1 from the first half: this document started on FILE:, so moving the port
    // afterwards brings no dialog.
    EXPECT_EQ(calls.fileDialogs, 1) << "a page does not read the printer again";
    movedAfterStart->EndPage();
    movedAfterStart->EndDocument();
    movedAfterStart.reset();
    SetPort(printer, L"FILE:");
}

TEST_F(DocumentEvents, ApplicationEscapesNameTheJobAndTheApplicationOnce) {
    auto job = Job(test::kColor4235, DefaultRecordOf(test::kColor4235));
    job->AppEscape(kAppEscJobName, L"A job name far longer than twenty characters");
    job->AppEscape(kAppEscAppName, L"Writer");
    job->AppEscape(kAppEscAppName, L"Other application");
    // The first 19 characters are kept, which with the terminator fill 20. The application name
    // below must be the first of the two sent.
    EXPECT_STREQ(Settings(*job).priv.szJobName, L"A job name far long");
    EXPECT_STREQ(Settings(*job).priv.szAppName, L"Writer");
}

TEST_F(DocumentEvents, EachDcKeepsItsOwnSettings) {
    auto three = Job(test::kColor4235, Record(test::kColor4235, [](SettingsRecord& s) { s.dm.dmCopies = 3; }));
    auto five = Job(test::kMono2410, Record(test::kMono2410, [](SettingsRecord& s) { s.dm.dmCopies = 5; }));
    EXPECT_EQ(Settings(*three).dm.dmCopies, 3);
    EXPECT_EQ(Settings(*five).dm.dmCopies, 5);
    // One slot per open DC; closing the second DC must free its slot and leave the first one's
    // record alone.
    EXPECT_EQ(JobContextTable().slotsInUse, 2);
    five.reset();
    EXPECT_EQ(JobContextTable().slotsInUse, 1);
    EXPECT_EQ(Settings(*three).dm.dmCopies, 3);
}

TEST_F(DocumentEvents, StaleStoredDefaultIsRepairedOnce) {
    SettingsRecord stale = DefaultRecordOf(test::kMono4530);
    // One more than the driver's own number makes the stored default out of date. Making a DC must
    // write back a default with the original number, which is why the last check subtracts 1
    // again.
    stale.priv.wVerDefaultFile = static_cast<int16_t>(stale.priv.wVerDefaultFile + 1);
    StoreDefault(test::kMono4530, &stale, sizeof stale);
    { auto job = Job(test::kMono4530, DefaultRecordOf(test::kMono4530)); }
    UniquePrinter p = OpenPrinterByName(PrinterOf(test::kMono4530).c_str());
    InfoBlock info = QueryPrinter(p.get(), 2);
    const DEVMODEW* stored = info.As<PRINTER_INFO_2W>()->pDevMode;
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->dmSize + stored->dmDriverExtra, 2596);
    EXPECT_EQ(reinterpret_cast<const SettingsRecord*>(stored)->priv.wVerDefaultFile,
              static_cast<int16_t>(stale.priv.wVerDefaultFile - 1));
}

TEST_F(DocumentEvents, NoEventFails) {
    SettingsRecord r = DefaultRecordOf(test::kColor4235);
    // The handles and buffers are null here; even then, and for a number such as 99, the return
    // value must be 1.
    for (int event : {0, 1, 2, 5, 6, 7, 8, 11, 12, 14, 99}) {
        SCOPED_TRACE(event);
        EXPECT_EQ(DocumentEventWorker(nullptr, nullptr, event, 0, nullptr, 0, nullptr, kTestServices), 1);
    }
    DOCEVENT_ESCAPE empty = {kAppEscJobName, 0, nullptr};
    auto job = Job(test::kColor4235, r);
    EXPECT_EQ(DocumentEventWorker(job->printer(), job->dc(), DOCUMENTEVENT_ESCAPE, sizeof empty, &empty, 0, nullptr,
                                  kTestServices),
              1);
}

TEST_F(DocumentEvents, ExportDrawsTheWatermarkTheRendererNames) {
    calls.watermarkFlags = 1;
    wcscpy(calls.watermark.text, L"COPY");
    wcscpy(calls.watermark.faceName, L"Arial");
    calls.watermark.size = 48;
    calls.watermark.basePosition = 3;
    SettingsRecord r = DefaultRecordOf(test::kColor4235);
    GdiJob job(PrinterOf(test::kColor4235), &r.dm, ExportEvents, nullptr);
    ASSERT_TRUE(job.StartDocument(output.c_str()));
    job.StartPage();
    // From here on the list holds just what the page end sends: the watermark query comes first,
    // then the queries for printing offset and page size.
    calls.escapes.clear();
    job.EndPage();
    EXPECT_EQ(calls.Codes(), (std::vector<int>{kEscWatermark, GETPRINTINGOFFSET, GETPHYSPAGESIZE, 10000, 10001}));
    EXPECT_STREQ(Settings(job).priv.szWatermarkText, L"COPY");
    EXPECT_EQ(Settings(job).priv.wWatermarkFlags, 1);
    job.EndDocument();
}

TEST_F(DocumentEvents, FirstPageOnlyWatermarkOfAPosterCoversTheFirstSheet) {
    calls.watermarkFlags = 3;
    SettingsRecord r = Record(test::kColor4235, [](SettingsRecord& s) {
        s.priv.dwFinishingMode = 2;
        s.priv.Enlarge = 3;  // custom poster: CstmX x CstmY tiles
        s.priv.CstmX = 2;
        s.priv.CstmY = 2;
    });
    auto job = Job(test::kColor4235, r);
    ASSERT_EQ(Settings(*job).priv.dwFinishingMode, 2);
    // The test sets no poster page count; after the DC is made it is -1, which stands for CstmX
    // times CstmY.
    ASSERT_EQ(Settings(*job).priv.dwPosterPages, -1);
    ASSERT_TRUE(job->StartDocument(output.c_str()));
    for (int page = 0; page < 8; ++page) {
        job->StartPage();
        job->EndPage();
    }
    // Eight pages of 2 x 2 tiles are two posters; the four pages of the first carry the flag, the
    // next four do not.
    EXPECT_EQ(seen.watermarkPages, (std::vector<bool>{true, true, true, true, false, false, false, false}));
    job->EndDocument();
}

// The first-page flag of page after page for one layout.
std::vector<int> FlagsOfPages(const PrivateSettings& s, short source, uint16_t flags, int pages,
                              bool manualModel = false) {
    auto c = std::make_unique<JobContext>();
    std::memset(c.get(), 0, sizeof *c);
    c->settings.priv = s;
    c->settings.dm.dmDefaultSource = source;
    c->markTarget = -1;
    std::vector<int> out;
    // One context serves the whole run, since the function keeps its place in the document there;
    // the calls must come in page order.
    for (int i = 0; i < pages; ++i) {
        bool skip = false;
        bool flag = WatermarkFirstPageFlag(c.get(), flags, manualModel, &skip);
        out.push_back(skip ? -1 : flag ? 1 : 0);
    }
    return out;
}

// Flags 3 ask for the first page alone, flags 1 for every page, where no page is marked as first
// and 0 is expected. The length of the expected list also sets how many pages are run, so a new
// row needs as many entries as its pattern takes to show.
TEST(WatermarkPages, FirstPageFollowsTheLayout) {
    struct Case {
        const char* what;
        void (*set)(PrivateSettings&);
        short source;
        uint16_t flags;
        bool manualModel;
        std::vector<int> pages;  // 1 first-page watermark, 0 none, -1 page skipped
    } cases[] = {
        {"normal", [](PrivateSettings&) {}, 7, 3, false, {1, 0, 0}},
        {"every page", [](PrivateSettings&) {}, 7, 1, false, {0, 0, 0}},
        {"poster 2x2", [](PrivateSettings& s) { s.dwFinishingMode = 2; s.dwPosterPages = -1; s.CstmX = 2; s.CstmY = 2; },
         7, 3, false, {1, 1, 1, 1, 0}},
        {"poster of 0 tiles", [](PrivateSettings& s) { s.dwFinishingMode = 2; s.dwPosterPages = 0; }, 7, 3, false,
         {1, 0}},
        {"manual duplex from tray: the back of the first sheet", [](PrivateSettings& s) { s.sDup_Manual = 1; s.dwAux408 = 5; },
         1, 3, false, {0, 0, 0, 1, 0}},
        {"manual duplex, odd pages: the blank back is skipped", [](PrivateSettings& s) { s.sDup_Manual = 1; s.dwAux408 = 5; },
         1, 1, false, {0, 0, -1, 0}},
        {"manual duplex from manual feed", [](PrivateSettings& s) { s.sDup_Manual = 1; s.dwAux408 = 6; }, 4, 3, false,
         {0, 1, 0}},
        {"manual duplex from manual feed on a tray-257 model", [](PrivateSettings& s) { s.sDup_Manual = 1; s.dwAux408 = 6; },
         4, 3, true, {0, 0, 0, 1}},
        {"booklet, two-up", [](PrivateSettings& s) { s.dwFinishingMode = 1; s.dwAux264 = 8; s.dwLayoutFlags = 0x20; },
         7, 3, false, {0, 0, 1, 0}},
        {"booklet, first page left", [](PrivateSettings& s) { s.dwFinishingMode = 1; s.dwAux264 = 8; s.dwLayoutFlags = 0x02; },
         7, 3, false, {1, 0}},
        {"booklet without pages", [](PrivateSettings& s) { s.dwFinishingMode = 1; s.dwAux264 = 0; }, 7, 3, false,
         {0, 0, 0}},
        {"booklet of signature 0", [](PrivateSettings& s) { s.dwFinishingMode = 1; s.dwAux264 = 6; s.dwSignature = 0; s.dwLayoutFlags = 0x04; },
         7, 3, false, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed settings for each case, so a row names just the fields that differ from a plain
        // job.
        PrivateSettings s = {};
        c.set(s);
        EXPECT_EQ(FlagsOfPages(s, c.source, c.flags, static_cast<int>(c.pages.size()), c.manualModel), c.pages);
    }
}

}  // namespace
}  // namespace qelt
