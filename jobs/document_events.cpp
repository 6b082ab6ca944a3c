/*
 * Answers the document events of a printer's device context. The pre events merge the caller's
 * record with the printer's defaults into a JobContext and hand out a pointer to it; the post
 * events take back a changed record and save the DC's settings. Document start restores those
 * settings and may show the job dialog, page starts send the driver escapes, and page ends draw
 * the watermark. DocumentEventWorker routes the events and releases the context it acquired. Flags
 * and counters in the JobContext carry state from event to event and decide what happens only
 * once, so the order of the events matters.
 */
#include "jobs/document_events.h"

#include <winspool.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "jobs/escapes.h"
#include "jobs/job_information.h"
#include "model/watermark_store.h"
#include "platform/driver_interface.h"
#include "model/capability_files.h"
#include "model/font_subst_section.h"
#include "model/ini_file.h"
#include "model/model_table.h"
#include "model/overlay_store.h"
#include "model/paper_tables.h"
#include "model/printer_context.h"
#include "model/settings_merge.h"
#include "model/user_papers.h"
#include "model/working_record.h"
#include "platform/escape_seam.h"
#include "platform/file_access.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "platform/unique.h"
#include "resources/driver_resources.h"
#include "resources/resource_modules.h"

namespace qelt {
namespace {

constexpr size_t kVersionTextChars = 128;
// 16 MiB, which also keeps the size of a file well within the DWORD that ReadFile takes and the
// int that DriverEscape takes.
constexpr DWORD kMaxColourTableBytes = 16u << 20;
constexpr int kPaperUnitBytes = 16;  // the paper-unit escape's size is a small value, its data unused

// What the events that build the DC's record read first: the printer's level-2 information and
// the model of its driver.
struct EventPrinter {
    // The reference and the pointers are borrowed from a PrinterContext on the caller's stack, so
    // this struct must not outlive the handling of one event.
    const PrinterContext& context;
    HANDLE handle;
    const PRINTER_INFO_2W* pi2;
    VersionStamp stamp;
};

// What the other events work with: the event's printer handle and what the job kept.
struct JobPrinter {
    HANDLE handle;
    // May be null; code that uses it has to check, and either returns or falls back to fixed
    // values.
    const ModelEntry* model;
    // Copied from the context before the event is handled, so a change made during document start
    // is seen from the next event on.
    bool filePort;
};

// A missing port name counts as an ordinary port.
bool IsFilePort(const wchar_t* port) {
    return port && _wcsicmp(port, L"FILE:") == 0;
}

void RefreshOptions(const EventPrinter& p, SettingsRecord* record) {
    RefreshPrinterOptions(p.handle, p.pi2->pPrinterName, p.context.Options(), record);
}

// The printer's default record with the model's current version stamps, and that record with
// the record the DC asked for merged into it.
void BuildDcRecords(const EventPrinter& p, const DEVMODEW* supplied, SettingsRecord* defaults,
                    SettingsRecord* merged) {
    RecordRecipe recipe;
    recipe.refreshOptions = true;
    AssembleRecord(p.context, recipe, defaults);
    // The second pass differs from the first only in the caller's record, which is null when the
    // event named none.
    recipe.callerRecord = supplied;
    AssembleRecord(p.context, recipe, merged);
}

// A stored record is stale when its sizes do not make a whole record or its versions differ.
bool StaleStoredRecord(const DEVMODEW* dm, const VersionStamp& stamp) {
    // The size test has to come before the cast below, which reads the memory as a whole
    // SettingsRecord. A null record counts as stale.
    if (!dm || static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra != kRecordSize)
        return true;
    return !SameDataVersions(StampOf(*reinterpret_cast<const SettingsRecord*>(dm)), stamp);
}

// The printer's stored defaults are replaced by a fresh record when they are stale, once per
// printer name in the process.
void RepairStaleDefaults(const EventPrinter& p, const SettingsRecord& fresh) {
    // Holds one name only: repairing another printer replaces it, after which the first could be
    // tried again. The last element is never written, so the text stays terminated.
    static wchar_t lastRepaired[MAX_PATH] = {};
    // A printer with no stored record at level 2 is left alone, although StaleStoredRecord would
    // call null stale; the level 8 test further down does rely on that and fills in a missing
    // record.
    if (!p.pi2->pDevMode || !StaleStoredRecord(p.pi2->pDevMode, p.stamp))
        return;
    {
        // The lock makes comparing and noting the name one step, so two threads cannot both start
        // on the same printer. It is released before the spooler calls. The name is noted before
        // the attempt, so a failed one is not repeated at each event.
        CriticalSectionLock lock(&Module().modelTableLock);
        if (_wcsicmp(lastRepaired, p.pi2->pPrinterName) == 0)
            return;
        wcsncpy(lastRepaired, p.pi2->pPrinterName, std::size(lastRepaired) - 1);
    }
    // Writing the defaults needs more rights than the event's handle may have. A user who lacks
    // them gets no repair and no message, and printing goes on.
    UniquePrinter full = OpenPrinterByName(p.pi2->pPrinterName, PRINTER_ALL_ACCESS);
    if (!full)
        return;
    // A private copy, because the spooler structures take a pointer to a record that is not const.
    SettingsRecord record = fresh;
    PRINTER_INFO_2W info = *p.pi2;
    info.pDevMode = &record.dm;
    // A null descriptor tells SetPrinter to leave the printer's security as it is.
    info.pSecurityDescriptor = nullptr;
    SetPrinterW(full.get(), 2, reinterpret_cast<BYTE*>(&info), 0);
    // Level 8 holds the printer's global defaults. It is read after the level 2 write, so it is
    // replaced only when it is still stale then.
    InfoBlock global = QueryPrinter(full.get(), 8);
    const auto* pi8 = global.As<PRINTER_INFO_8W>();
    if (pi8 && StaleStoredRecord(pi8->pDevMode, p.stamp)) {
        PRINTER_INFO_8W replacement = {&record.dm};
        SetPrinterW(full.get(), 8, reinterpret_cast<BYTE*>(&replacement), 0);
    }
}

// Both arrays must have the same length or the call does not compile. The whole array is copied,
// with whatever follows the terminator, and no terminator is added.
template <size_t N>
void CopyField(wchar_t (&to)[N], const wchar_t (&from)[N]) {
    std::memcpy(to, from, sizeof to);
}

// The source need not be terminated: at most fromCap characters are looked at. The target is
// zeroed and its last element kept free, so a 25-character name put into a 20-element field
// becomes 19 characters and a terminator.
template <size_t N>
void CopyCut(wchar_t (&to)[N], const wchar_t* from, size_t fromCap) {
    std::memset(to, 0, sizeof to);
    std::wmemcpy(to, from, std::min(wcsnlen(from, fromCap), N - 1));
}

// Compares the new record with the one still in the context, so it has to run before
// CreateOrResetPre replaces that one.
bool DialogDueAtReset(const JobContext& c, const SettingsRecord& next) {
    // Only a job that has started can ask here, and a dialog already shown at start or at a reset
    // rules out another.
    if (!(c.jobFlags & kJobStarted) || (c.jobFlags & (kDialogAtStart | kDialogAtReset)))
        return false;
    if (next.dm.dmCopies == c.settings.dm.dmCopies || next.priv.wJobType != 1 || !(next.priv.dwJobTypeOption & 1))
        return false;
    if (next.priv.dmMonoCollate != 0)
        return (next.dm.dmFields & DM_COLLATE) != 0;
    // With dmCollate at 1 the dialog is due only when bit 0x10 of wDetailFlags is set; with
    // another value of dmCollate it is due either way.
    return !(!(next.priv.wDetailFlags & 0x10) && next.dm.dmCollate == 1);
}

// Runs the job dialog on a copy of the context's record with the resource modules of the driver.
// What the dialog edits (job name, PIN, the option bits) comes back when the user accepts it.
void ShowJobDialog(JobContext* c, const DocumentEventServices& services) {
    SettingsRecord& r = c->settings;
    // Bit 0 is what makes the dialog due, so it is cleared before the copy is taken. It stays
    // clear when the user cancels and comes back only through an accepted copy.
    r.priv.dwJobTypeOption &= ~1u;
    auto copy = std::make_unique<SettingsRecord>(r);
    // The first showing saves the job name it started from. Later showings open with that saved
    // name, not with the one an earlier dialog left in the record.
    if (c->jobDialogShown)
        CopyField(copy->priv.szJobName, r.priv.szJobNameSaved);
    else
        CopyField(r.priv.szJobNameSaved, r.priv.szJobName);
    // Without a dialog service the bit is already cleared and the name saved, and the callers
    // still mark the dialog as shown.
    if (!services.jobDialog)
        return;
    wchar_t directory[MAX_PATH] = {};
    ModuleDirectory(Module().instance, directory, std::size(directory));
    const wchar_t* driver = r.priv.szDriverName;
    HMODULE strings = LoadDriverResourceModule(directory, driver, ResourceModuleRole::Strings);
    HMODULE dialogs = LoadDriverResourceModule(directory, driver, ResourceModuleRole::Dialogs);
    if (services.jobDialog(GetActiveWindow(), dialogs, strings, copy.get(), true)) {
        CopyField(r.priv.szJobName, copy->priv.szJobName);
        // CopyField takes the dialog's array as it is, so the terminator is made certain here.
        r.priv.szJobName[std::size(r.priv.szJobName) - 1] = L'\0';
        r.priv.dwSecurePin = copy->priv.dwSecurePin;
        // Bits 0 and 2 come from the dialog and the others stay. With 0x1E in the record and 0x1
        // in the copy, 0x1E loses bit 2 to become 0x1A, and the result is 0x1B.
        r.priv.dwJobTypeOption = (r.priv.dwJobTypeOption & ~0x5u) | (copy->priv.dwJobTypeOption & 0x5u);
    }
    // The modules are freed only after the dialog has closed, since it works with both. Either may
    // be null when it could not be loaded.
    if (dialogs)
        FreeResourceModule(dialogs);
    if (strings)
        FreeResourceModule(strings);
}

void ResetWithContextSettings(HDC dc, JobContext* c) {
    CurrentJobCalls().ResetDc(dc, &c->settings.dm);
}

// Builds the DC's record into its context and hands it out. False, with nothing handed out,
// without the driver's model.
bool CreateOrResetPre(const EventPrinter& p, JobContext* c, int event, const DEVMODEW* supplied, DEVMODEW** out) {
    if (!p.context.Model())
        return false;
    auto defaults = std::make_unique<SettingsRecord>();
    auto copy = std::make_unique<SettingsRecord>();
    BuildDcRecords(p, supplied, defaults.get(), copy.get());
    // Gets the plain defaults, not the merged record, so that one caller's choices do not end up
    // in the printer's stored settings.
    RepairStaleDefaults(p, *defaults);

    // The names exist only in the context's old record, which is overwritten below, so they are
    // carried into the new one first.
    if (c->appNameSet)
        CopyField(copy->priv.szAppName, c->settings.priv.szAppName);
    c->dialogAtReset = 0;
    if (c->jobNameSet) {
        CopyField(copy->priv.szJobName, c->settings.priv.szJobName);
        CopyField(copy->priv.szJobNameSaved, c->settings.priv.szJobNameSaved);
    } else {
        c->jobDialogShown = 0;
    }
    // The last use of the old settings: after the assembly below, the old number of copies is
    // gone.
    if (event == DOCUMENTEVENT_RESETDCPRE && DialogDueAtReset(*c, *copy))
        c->dialogAtReset = 1;

    RefreshUserPaperCache();
    RecordRecipe recipe;
    recipe.callerRecord = &copy->dm;
    recipe.refreshOptions = true;
    // The merged record, now with its names, goes through the assembly again as the caller's
    // record. If that fails, the merged record is used as it stands.
    if (!AssembleRecord(p.context, recipe, &c->settings))
        c->settings = *copy;
    UprightPaper82(&c->settings);
    *out = &c->settings.dm;
    return true;
}

// A post event that hands back another record than the DC's own merges it in.
void MergePostRecord(const EventPrinter& p, JobContext* c, const DEVMODEW* record) {
    if (const ModelEntry* model = p.context.Model()) {
        MergeSettings(&c->settings, record, *model, p.handle);
        // Comes after the merge, so that the incoming record cannot overwrite the options read
        // from the printer.
        RefreshOptions(p, &c->settings);
    }
}

void CreateOrResetPost(JobContext* c, HDC dc, int event, const DocumentEventServices& services) {
    // A DC that is being created has no settings of its own yet: whatever an earlier DC of the
    // same handle left behind goes.
    SaveDcSettings(dc, c->settings, true);
    // The request was noted by the pre event of the same reset, since the dialog has to wait until
    // the DC has its new record.
    if (event == DOCUMENTEVENT_RESETDCPOST && c->dialogAtReset) {
        ShowJobDialog(c, services);
        // The DC was reset with the record as it was before the dialog, so it needs another reset
        // to take up the edited one.
        ResetWithContextSettings(dc, c);
        c->jobFlags |= kDialogAtReset;
        c->jobNameSet = 1;
        c->jobDialogShown = 1;
        c->dialogAtReset = 0;
    }
    // A reset makes the next page send the font substitutions again. firstPageDone is left alone,
    // so the other first-page escapes are not repeated.
    c->fontsSent = 0;
}

// The user-defined paper entry of the record's paper, when it is one.
bool UserPaperOf(const SettingsRecord& r, UserPaper* entry) {
    // The entry is filled only when the answer is true; callers must not read it otherwise.
    return r.dm.dmPaperSize >= kLowestUserPaperId && FindUserPaper(r.dm.dmPaperSize, entry);
}

void SendFreeSizePaper(HDC dc, const SettingsRecord& r) {
    UserPaper entry;
    static const BYTE kUnused[1] = {};
    // The flag travels as the size argument, 1 or 0; the array only gives the escape a buffer to
    // point at. Other papers send nothing.
    if (UserPaperOf(r, &entry))
        DriverEscape(dc, kEscFreeSizePaper, entry.freeSize ? 1 : 0, kUnused);
}

// Port of the printer is a port of the "Internet Port" monitor.
bool IsInternetPort(const wchar_t* portName) {
    if (!portName)
        return false;
    DWORD needed = 0, count = 0;
    // The first call has no buffer and only asks for the size. If the list grows before the second
    // call, that one fails and the port counts as not an Internet port.
    EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0)
        return false;
    InfoBlock block(needed);
    if (!EnumPortsW(nullptr, 2, block.data(), needed, &needed, &count))
        return false;
    const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(block.data());
    // The first port with the name decides. Port names are compared without regard to case, the
    // monitor's name exactly.
    for (DWORD i = 0; i < count; ++i)
        if (ports[i].pPortName && _wcsicmp(ports[i].pPortName, portName) == 0)
            return ports[i].pMonitorName && wcscmp(ports[i].pMonitorName, L"Internet Port") == 0;
    return false;
}

// The job's parameters with "APPNAME=<name>;" in front: each piece goes in only when it is
// shorter than the room left in a 1024-character buffer.
std::wstring ParametersWithAppName(const std::wstring& name, const wchar_t* previous) {
    constexpr size_t kCapacity = 1024;
    std::wstring out;
    for (std::wstring piece : {std::wstring(L"APPNAME="), name, std::wstring(L";"),
                               std::wstring(previous ? previous : L"")}) {
        // A piece that does not fit is left out whole, not cut. The strict comparison keeps one
        // character for the terminator: after "APPNAME=", a 10-character name and ";" there are 19
        // characters, so up to 1004 more go in, 1023 in all. The length therefore cannot pass the
        // capacity and the subtraction cannot wrap.
        if (piece.size() < kCapacity - out.size())
            out += piece;
    }
    return out;
}

void NamePrintingApplication(const JobPrinter& p, const PRINTER_INFO_2W& pi2, JobContext* c, DWORD jobId) {
    // Cleared before anything can fail, so that an early return leaves no name of an earlier job
    // behind.
    std::memset(c->settings.priv.szAppName, 0, sizeof c->settings.priv.szAppName);
    DWORD needed = 0;
    GetJobW(p.handle, jobId, 2, nullptr, 0, &needed);
    InfoBlock job(needed);
    if (needed == 0 || !GetJobW(p.handle, jobId, 2, job.data(), needed, &needed))
        return;
    const auto* ji = job.As<JOB_INFO_2W>();
    std::wstring name;
    if (!ji || !PrintingApplicationName(p.handle, pi2, &name))
        return;
    bool internetPort = IsInternetPort(pi2.pPortName);
    const wchar_t* type = ji->pDatatype;
    auto setAppName = [&]() {
        CopyCut(c->settings.priv.szAppName, name.c_str(), name.size());
        c->appNameSet = 1;
    };
    // Where the name goes depends on the job's data type. A job without one gets it in the record
    // only on an Internet port, a RAW job always does, and an EMF job carries it in its spooler
    // parameters instead.
    if (!type) {
        if (internetPort)
            setAppName();
    } else if (wcsncmp(type, L"NT EMF", 6) == 0 && !name.empty()) {
        std::wstring parameters = ParametersWithAppName(name, ji->pParameters);
        // A shallow copy: its strings still lie in the job buffer and in parameters, so both must
        // live until SetJob returns.
        JOB_INFO_2W changed = *ji;
        changed.pParameters = parameters.data();
        // Keeps the job at its place in the queue.
        changed.Position = JOB_POSITION_UNSPECIFIED;
        CurrentJobCalls().SetJob(p.handle, jobId, 2, reinterpret_cast<BYTE*>(&changed), 0);
    } else if (wcsncmp(type, L"RAW", 3) == 0) {
        setAppName();
    }
}

// The DC's settings as they stood at creation or the last reset come back at document start; a
// job name the application gave since then is kept.
void RestoreDcSettings(JobContext* c, HDC dc) {
    PrivateSettings& s = c->settings.priv;
    wchar_t jobName[20];
    static_assert(sizeof jobName == sizeof s.szJobName);
    // Loading replaces the whole record, job name included, so the current name is set aside
    // first.
    CopyField(jobName, s.szJobName);
    if (LoadDcSettings(dc, &c->settings) && c->jobNameSet)
        CopyField(s.szJobName, jobName);
}

void StartDocPost(const JobPrinter& p, const PRINTER_INFO_2W& pi2, JobContext* c, HDC dc, DWORD jobId,
                  const DocumentEventServices& services) {
    // Must come first, because the test for the dialog and everything sent below read the restored
    // record.
    RestoreDcSettings(c, dc);
    if (JobDialogDueAtStart(c->settings)) {
        ShowJobDialog(c, services);
        ResetWithContextSettings(dc, c);
        c->jobFlags |= kDialogAtStart;
        c->jobNameSet = 1;
        c->jobDialogShown = 1;
    }
    // Set only after the dialog and its reset: DialogDueAtReset answers false as long as this flag
    // is missing.
    c->jobFlags |= kJobStarted;
    NamePrintingApplication(p, pi2, c, jobId);

    const SettingsRecord& r = c->settings;
    UserPaper entry;
    // Paper 256 takes its unit from the record itself, a user-defined paper from its stored entry,
    // and other papers send 0.
    int unit = r.dm.dmPaperSize == 256 ? r.priv.DispType : (UserPaperOf(r, &entry) ? entry.unit : 0);
    static const BYTE kUnused[kPaperUnitBytes] = {};
    // The unit is passed as the size of the buffer, so it is held between 0 and the 16 bytes that
    // really exist: a unit of 20 would go out as 16.
    DriverEscape(dc, kEscPaperUnit, std::clamp(unit, 0, kPaperUnitBytes), kUnused);
    SendFreeSizePaper(dc, r);
}

// A missing, unreadable, empty or oversized file gives an empty string, so callers need only one
// test.
std::string FileBytes(const std::wstring& path) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return {};
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > kMaxColourTableBytes)
        return {};
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return {};
    // Cut to what was really read, in case the file got shorter after its size was taken.
    bytes.resize(read);
    return bytes;
}

void SendFirstPageEscapes(const JobPrinter& p, JobContext* c, HDC dc) {
    SettingsRecord& r = c->settings;
    OSVERSIONINFOA version = PlatformVersionRecord(Module().osVersion);
    DriverEscape(dc, kEscPlatformVersion, sizeof version, &version);

    std::wstring versionFile = DriverDataFile(p.handle, L"VER");
    IniFile versions;
    if (!versionFile.empty())
        versions.Load(versionFile.c_str());
    // Sent even when no version file was found; the text then comes from an empty IniFile.
    std::string text = DriverVersionEscapeData(VersionText(versions, true, kVersionTextChars));
    DriverEscape(dc, kEscDriverVersion, static_cast<int>(text.size()), text.data());

    DWORD jobId = 0;
    // The driver writes the job's number into jobId, which the job information commands below
    // need. It stays 0 when nothing is written.
    DriverEscape(dc, kEscJobId, 0, nullptr, sizeof jobId, &jobId);

    SendJobInformationCommands(dc, p.handle, jobId, &r);

    DriverEscape(dc, kEscJobStart);

    if (r.priv.wImageFlag != 0 && r.priv.wColorPrint == 1) {
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        std::string nt = FileBytes(std::wstring(system) + L"\\CAUCPNT.DAT");
        std::string nv = FileBytes(std::wstring(system) + L"\\CAUCPNV.DAT");
        // The two tables go out as a pair: if either file cannot be read, neither is sent.
        if (!nt.empty() && !nv.empty()) {
            DriverEscape(dc, kEscColourTableNT, static_cast<int>(nt.size()), nt.data());
            DriverEscape(dc, kEscColourTableNV, static_cast<int>(nv.size()), nv.data());
        }
    }

    if (r.priv.wOverlayMode != 0) {
        for (uint32_t id : r.priv.dwOverlayIds) {
            // The first zero ends the list, so an id placed after one is not sent.
            if (id == 0)
                break;
            OverlayPrintRecord overlay;
            BuildOverlayPrintRecord(Module().userIniPath, id, r.priv.wOverlayMode, &overlay);
            DriverEscape(dc, kEscOverlay, sizeof overlay, &overlay);
        }
    }

    std::string name = AnsiText(r.priv.szJobName, std::size(r.priv.szJobName));
    DriverEscape(dc, kEscJobName, static_cast<int>(name.size()), name.data());
    SendFreeSizePaper(dc, r);
}

void SendFontSubstitutions(const JobPrinter& p, HDC dc, const DocumentEventServices& services) {
    const ModelEntry* model = p.model;
    if (!model)
        return;
    std::wstring section = FontSubstSectionOf(model->info);
    const wchar_t* ini = Module().userIniPath;
    // An empty section is first filled with the model's defaults. The entries are read afterwards,
    // so they include what was just written.
    if (ReadSectionKeys(ini, section.c_str()).empty() && services.writeFontDefaults)
        services.writeFontDefaults(p.handle, *model);
    std::vector<FontSubstEscapeEntry> entries = FontSubstEscapeEntries(ini, section.c_str());
    // The size counts bytes, not entries, and is 0 when there are none.
    DriverEscape(dc, kEscFontSubstitutions, static_cast<int>(entries.size() * sizeof(FontSubstEscapeEntry)),
                 entries.data());
}

void AskOutputFile(JobContext* c, HDC dc) {
    // The dialog reads this buffer as its initial name, so it has to start out empty.
    wchar_t file[520] = {};
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetActiveWindow();
    request.lpstrFilter = L"All Files (*.*)\0*.*\0Print Files (*.prn)\0*.PRN\0";
    // The index counts from 1, so 2 preselects the *.prn pair of the filter.
    request.nFilterIndex = 2;
    request.lpstrFile = file;
    request.nMaxFile = static_cast<DWORD>(std::size(file));
    request.lpstrDefExt = L"prn";
    request.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (CurrentJobCalls().AskFileName(&request) && file[0]) {
        // Bytes without the terminator: a path of 10 characters is sent as 20.
        int bytes = static_cast<int>(wcsnlen(file, std::size(file)) * sizeof(wchar_t));
        DriverEscape(dc, kEscOutputFile, bytes, file);
        c->toFileDone = 1;
    } else {
        // No file name means no output, so a cancelled dialog ends the document.
        CurrentJobCalls().AbortDocument(dc);
        c->toFileDone = 0;
    }
}

void StartPage(const JobPrinter& p, JobContext* c, HDC dc, const DocumentEventServices& services) {
    if (!c->firstPageDone)
        SendFirstPageEscapes(p, c, dc);
    if (!c->fontsSent && c->settings.priv.UsePrinterFont == 1)
        SendFontSubstitutions(p, dc, services);
    // A printer on the FILE: port is left out, and a name already given for this document is not
    // asked for again.
    if (!c->toFileDone && !p.filePort && c->settings.priv.wAux924 == 1)
        AskOutputFile(c, dc);
    // Both are set even when a condition above sent nothing, so the conditions are looked at on
    // the first page only, or for the fonts on the first page after a reset.
    c->firstPageDone = 1;
    c->fontsSent = 1;
}

// The device resolution the watermark is sized for: the horizontal dots per inch, scaled back
// when the page is scaled.
int WatermarkDpi(HDC dc, const SettingsRecord& r) {
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    // A page scaled to 50 percent on a 600 dpi device gives 1200, one at 200 percent gives 300. A
    // scale of 0 or less is ignored, which also avoids a division by zero.
    if (r.priv.Expand != -1 && r.dm.dmScale > 0)
        dpi = dpi * 100 / r.dm.dmScale;
    return dpi;
}

void EndPage(const JobPrinter& p, JobContext* c, HDC dc, const DocumentEventServices& services) {
    auto entry = std::make_unique<WatermarkEntry>();
    // The driver returns the flags and fills the entry. The entry starts zeroed, so fields the
    // driver does not write come out empty.
    int flags = DriverEscape(dc, kEscWatermark, 0, nullptr, sizeof *entry, entry.get());
    PrivateSettings& s = c->settings.priv;
    // The record takes over the driver's watermark before the flags are tested, so it is brought
    // up to date even on pages where nothing is drawn.
    s.wWatermarkFlags = static_cast<int16_t>(flags);
    s.wWatermarkSize = static_cast<int16_t>(entry->size);
    s.wWatermarkAngle = entry->angle;
    s.dwWatermarkColor = entry->color;
    s.wWatermarkXOffset = static_cast<int16_t>(entry->xOffset);
    s.wWatermarkYOffset = static_cast<int16_t>(entry->yOffset);
    CopyCut(s.szWatermarkKey, entry->key, std::size(entry->key));
    CopyCut(s.szWatermarkFace, entry->faceName, std::size(entry->faceName));
    CopyCut(s.szWatermarkSpare, entry->spare, std::size(entry->spare));
    CopyCut(s.szWatermarkText, entry->text, std::size(entry->text));
    s.dwWatermarkWeight = entry->weight;
    s.wWatermarkItalic = entry->italic;
    s.wWatermarkCharSet = entry->charSet;
    s.wWatermarkBasePos = entry->basePosition;
    s.wWatermarkTrim = entry->trim;

    // Bit 0 says that there is a watermark to draw. Pages that leave here do not reach the page
    // counter below.
    if (!(flags & 1) || !services.drawWatermark)
        return;
    const ModelEntry* model = p.model;
    bool manualModel = model && ModelIdUsesTray257ForManualFeed(model->info.wModelID);
    bool skip = false;
    // Call this exactly once for a page, since it moves the page counter forward.
    bool firstPage = WatermarkFirstPageFlag(c, static_cast<uint16_t>(flags), manualModel, &skip);
    if (skip)
        return;
    // A local copy, because ResolveResolution takes a pointer and the record's own level must not
    // change.
    int level = s.UiQuality;
    int resolution = model ? ResolveResolution(model->info, &level).dpi : 300;
    int minX = model ? model->userDefaults.UDWM_XOffset : 0;
    int minY = model ? model->userDefaults.UDWM_YOffset : 0;
    // The drawing works on a copy, so the context's settings stay as they are.
    PrivateSettings copy = s;
    services.drawWatermark(dc, copy.szWatermarkKey, static_cast<uint16_t>(flags), firstPage, WatermarkDpi(dc, c->settings),
                           resolution, minX, minY, copy);
}

// Puts the page state back to what a document start sets, with -1 in markTarget for not set up
// yet. Dropping the two name flags keeps this document's names from being carried into a later
// record.
void EndOrAbortDoc(JobContext* c) {
    c->markTarget = -1;
    c->fontsSent = c->toFileDone = c->firstPageDone = c->pageCounter = 0;
    c->appNameSet = c->jobNameSet = 0;
    ClearSavedDcSettings();
}

void ApplicationEscape(JobContext* c, const DOCEVENT_ESCAPE& e) {
    // The cast to int matters: compared with an unsigned size, a negative cjInput would pass as a
    // huge one.
    if (!e.pvInData || e.cjInput < static_cast<int>(sizeof(wchar_t)))
        return;
    const auto* text = static_cast<const wchar_t*>(e.pvInData);
    // The input's size is in bytes and the text may lack a terminator, so the search stops at the
    // last whole character: 9 bytes give at most 4.
    size_t chars = wcsnlen(text, static_cast<size_t>(e.cjInput) / sizeof(wchar_t));
    if (chars == 0)
        return;
    PrivateSettings& s = c->settings.priv;
    if (e.iEscape == kAppEscJobName) {
        CopyCut(s.szJobName, text, chars);
        // A job name replaces the one before, and the flag makes it survive resets and the restore
        // at document start. An application name is taken only while the record has none.
        c->jobNameSet = 1;
    } else if (e.iEscape == kAppEscAppName && s.szAppName[0] == L'\0') {
        CopyCut(s.szAppName, text, chars);
        c->appNameSet = 1;
    }
}

// The caller's buffers of one event. Each is read or written only when its stated size holds
// the structure the event expects there; a null or shorter buffer counts as none given.
class EventBuffers {
public:
    // A null pointer gets size 0, so the later checks need to look at the sizes only.
    EventBuffers(ULONG inBytes, PVOID in, ULONG outBytes, PVOID out)
        : inBytes_(in ? inBytes : 0), in_(in), outBytes_(out ? outBytes : 0), out_(out) {}

    // A copy of the input structure; false when the input cannot hold one.
    template <class T>
    bool Input(T* value) const {
        if (inBytes_ < sizeof(T))
            return false;
        // Copied byte by byte, since the caller's buffer need not be aligned for the structure.
        std::memcpy(value, in_, sizeof(T));
        return true;
    }
    // The record a create or reset event names: the create structure's, or the one the input
    // points to. Null when there is none.
    const DEVMODEW* Record(int event) const {
        DOCEVENT_CREATEDCPRE create;
        if (event == DOCUMENTEVENT_CREATEDCPRE)
            return Input(&create) ? create.pdm : nullptr;
        DEVMODEW* record = nullptr;
        return Input(&record) ? record : nullptr;
    }
    bool HasRecordOutput() const { return outBytes_ >= sizeof(DEVMODEW*); }
    // Where a pre event hands out the DC's record; only when HasRecordOutput().
    void HandOut(DEVMODEW* record) const { std::memcpy(out_, &record, sizeof record); }

private:
    ULONG inBytes_;
    PVOID in_;
    ULONG outBytes_;
    PVOID out_;
};

// Create-DC-pre takes a new context, reset-DC-pre finds the DC's own; the record built from the
// printer's information is handed out. A create-DC-pre that cannot hand one out gives its
// context up again.
int CreateOrResetPreEvent(HANDLE printer, HDC dc, int event, const DEVMODEW* supplied, const EventBuffers& buffers) {
    PrinterContext context(printer, nullptr);
    if (!context.Ready() || !context.Info().pPrinterName)
        return DOCUMENTEVENT_SUCCESS;
    JobContext* c = AcquireJobContext(dc, event, nullptr);
    DEVMODEW* handed = nullptr;
    EventPrinter p = {context, context.Handle(), &context.Info(), context.Stamp()};
    // The fallback context is shared, so no DC's record is built in it.
    if (!IsFallbackContext(c) && CreateOrResetPre(p, c, event, supplied, &handed)) {
        // Kept for the later events, which take model and port from the context instead of opening
        // the printer again.
        c->model = context.Model();
        c->filePort = IsFilePort(context.Info().pPortName);
        // What goes out is a pointer into the context, not a copy, so the context has to live as
        // long as the DC uses the record.
        buffers.HandOut(handed);
    } else if (event == DOCUMENTEVENT_CREATEDCPRE) {
        // Only a failed create drops its context; after a failed reset the DC still uses the one
        // it has.
        GiveUpJobContext(c);
    }
    // Needed after giving the context up as well: each acquire is paired with a release.
    ReleaseJobContext(c);
    return DOCUMENTEVENT_SUCCESS;
}

}  // namespace

bool JobDialogDueAtStart(const SettingsRecord& r) {
    if (!(r.priv.dwJobTypeOption & 1))
        return false;
    if (r.priv.wJobType == 2)
        return true;
    // For job type 1 it takes at least two copies. Three copies with dmCollate at 1 ask for the
    // dialog only when bit 0x10 of wDetailFlags is set; with another dmCollate they always do.
    return r.priv.wJobType == 1 && r.dm.dmCopies >= 2 && ((r.priv.wDetailFlags & 0x10) || r.dm.dmCollate != 1);
}

bool WatermarkFirstPageFlag(JobContext* c, uint16_t flags, bool manualFeedModel, bool* skip) {
    const PrivateSettings& s = c->settings.priv;
    const int source = c->settings.dm.dmDefaultSource;
    const bool trayFed = source == 1 || source == 259 || source == 260;
    *skip = false;
    if (!(flags & 0x2)) {
        // Without bit 0x2 the answer is false, but one page may be skipped when dwAux408 is odd:
        // for 5 it is (5 + 1) / 2 - 1 = 2, the third page counted. The counter moves only when all
        // these conditions hold.
        if (s.sDup_Manual && s.dwAux408 >= 2 && (s.dwAux408 % 2) == 1 && trayFed)
            *skip = c->pageCounter++ == (s.dwAux408 + 1) / 2 - 1;
        return false;
    }
    // In finishing mode 1 the page to mark is worked out once, while markTarget is still -1; later
    // pages come through here and keep the markPage found then.
    if (c->markTarget != -1 || s.dwFinishingMode != 1) {
        c->markTarget = 0;
    } else {
        int v = static_cast<int>(s.dwAux264 & 0xFFFF);
        c->markTarget = v;
        // With nothing to work from, markTarget goes back to -1, so the next page tries again.
        // This page is still counted.
        if (s.dwAux264 == 0) {
            c->markTarget = -1;
            ++c->pageCounter;
            return false;
        }
        // A signature of 0 or less would make no sheet: one sheet of four pages is assumed.
        int m = s.dwSignature == -1 || s.dwSignature <= 0 ? 4 : 4 * s.dwSignature;
        // With dwSignature 2, m is 8: v = 7 leaves remainder 7, the last of the sheet, and gives
        // markPage 2; v = 5 gives 1; v = 12 lies beyond the first sheet and gives 3.
        int n = v % m;
        if (v != 1 && (s.dwLayoutFlags & 0x04)) {
            bool inFirstSheet = (s.dwSignature == -1 && n != 0) || (s.dwSignature != -1 && v < m);
            c->markPage = inFirstSheet ? (n == m - 1 ? 2 : 1) : 3;
        } else {
            c->markPage = (s.dwLayoutFlags & 0x02) ? 0 : (s.dwLayoutFlags & 0x20) ? 2 : 1;
        }
    }
    if (s.dwFinishingMode != 2) {
        // Replaces the page found above. For tray-fed paper dwAux408 is rounded up to even and
        // halved, so 5 and 6 both give 3.
        if (s.sDup_Manual && s.dwAux408 >= 2) {
            if (trayFed)
                c->markPage = (s.dwAux408 + (s.dwAux408 & 1)) / 2;
            else if (source == 4)
                c->markPage = manualFeedModel && s.MPFisManual == 0 ? s.dwAux408 / 2 : 1;
        }
        // The counter is compared before it moves on, so markPage 0 means the first page counted.
        return c->pageCounter++ == c->markPage;
    }
    int tiles = s.dwPosterPages == -1 ? s.CstmX * s.CstmY : s.dwPosterPages;
    // Keeps the division below from dividing by zero. With 4 tiles, counts 0 to 3 give 0 and 4 to
    // 7 give 1, so all tiles of one page get the same answer.
    tiles = std::max(tiles, 1);
    return c->pageCounter++ / tiles == c->markPage;
}

// Each path returns DOCUMENTEVENT_SUCCESS, so a failure in here does not stop the application's
// printing.
int DocumentEventWorker(HANDLE printer,
                        HDC dc,
                        int event,
                        ULONG inBytes,
                        PVOID in,
                        ULONG outBytes,
                        PVOID out,
                        const DocumentEventServices& services) {
    if (event < DOCUMENTEVENT_CREATEDCPRE || event > DOCUMENTEVENT_STARTDOCPOST ||
        event == DOCUMENTEVENT_ENDDOCPOST)
        return DOCUMENTEVENT_SUCCESS;
    const EventBuffers buffers(inBytes, in, outBytes, out);
    const bool preEvent = event == DOCUMENTEVENT_CREATEDCPRE || event == DOCUMENTEVENT_RESETDCPRE;
    // A pre event that cannot hand a record out has nothing to do.
    if (preEvent && !buffers.HasRecordOutput())
        return DOCUMENTEVENT_SUCCESS;
    // The DC goes whatever else fails: its contexts are never left behind.
    if (event == DOCUMENTEVENT_DELETEDC) {
        JobContext* c = AcquireJobContext(dc, event, nullptr);
        c->appNameSet = c->jobNameSet = 0;
        c->jobFlags = 0;
        RemoveDcSettings(dc);
        GiveUpJobContext(c);
        ReleaseJobContext(c);
        return DOCUMENTEVENT_SUCCESS;
    }

    const DEVMODEW* record = nullptr;
    // Only these events bring a record; the input of others holds something else, such as a job
    // number or an escape, and must not be read as a pointer.
    if (preEvent || event == DOCUMENTEVENT_CREATEDCPOST || event == DOCUMENTEVENT_RESETDCPOST)
        record = buffers.Record(event);
    if (preEvent)
        return CreateOrResetPreEvent(printer, dc, event, record, buffers);
    JobContext* c = AcquireJobContext(dc, event, event == DOCUMENTEVENT_CREATEDCPOST ? record : nullptr);
    // The shared fallback context is never handed to a DC nor saved as one's settings.
    const bool own = !IsFallbackContext(c);
    const JobPrinter kept = {printer, c->model, c->filePort != 0};
    switch (event) {
        case DOCUMENTEVENT_CREATEDCPOST:
        case DOCUMENTEVENT_RESETDCPOST:
            if (!own)
                break;
            // The same pointer means that the record handed out by the pre event came back, so
            // there is nothing to merge.
            if (record && record != &c->settings.dm) {
                PrinterContext context(printer, nullptr);
                if (context.Ready() && context.Info().pPrinterName)
                    MergePostRecord({context, context.Handle(), &context.Info(), context.Stamp()}, c, record);
            }
            CreateOrResetPost(c, dc, event, services);
            break;
        case DOCUMENTEVENT_STARTDOC:
            c->markTarget = -1;
            // The name flags are not touched here, because the application may have given its
            // names before the document starts.
            c->fontsSent = c->toFileDone = c->firstPageDone = c->pageCounter = 0;
            break;
        case DOCUMENTEVENT_STARTDOCPOST: {
            // The port may have changed since the DC was made: the one printer read of the event.
            InfoBlock info = QueryPrinter(printer, 2);
            const auto* pi2 = info.As<PRINTER_INFO_2W>();
            // Without the printer's information the whole step is left out, so the job is not
            // marked as started either.
            if (!pi2)
                break;
            c->filePort = IsFilePort(pi2->pPortName);
            // Stays 0 when the input is too short to hold a job number.
            LONG jobId = 0;
            buffers.Input(&jobId);
            StartDocPost(kept, *pi2, c, dc, static_cast<DWORD>(jobId), services);
            break;
        }
        case DOCUMENTEVENT_STARTPAGE:
            StartPage(kept, c, dc, services);
            break;
        case DOCUMENTEVENT_ENDPAGE:
            EndPage(kept, c, dc, services);
            break;
        case DOCUMENTEVENT_ENDDOC:
        case DOCUMENTEVENT_ABORTDOC:
            EndOrAbortDoc(c);
            break;
        case DOCUMENTEVENT_ESCAPE: {
            DOCEVENT_ESCAPE escape;
            if (buffers.Input(&escape))
                ApplicationEscape(c, escape);
            break;
        }
        default:
            break;
    }
    // The cases leave the switch by break, not by return, so that the context acquired above is
    // released here.
    ReleaseJobContext(c);
    return DOCUMENTEVENT_SUCCESS;
}

}  // namespace qelt
