// Verbs install, printers and options: the driver package with one printer per sample model, the
// table of installed printers with their options, and setting the installed options as the
// device options page of the driver would store them.
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>

#include "host/driver_link.h"
#include "host/installed_options.h"
#include "host/package_install.h"
#include "host/verbs.h"
#include "platform/spooler.h"

namespace qelt::host {
namespace {

// Gives "duplex=1, trays=2": the comma goes before an entry once there is text already.
std::wstring OptionsText(const std::vector<OptionSetting>& settings) {
    std::wstring text;
    for (const OptionSetting& s : settings)
        text += (text.empty() ? L"" : L", ") + s.name + L"=" + std::to_wstring(s.value);
    return text;
}

// Asks twice: the first call has no buffer and fails, but reports the bytes needed. Zero bytes
// means there is nothing to list. If the second call fails, for instance because a printer was
// added in between, the list is empty. The names are copied out because the strings lie in the
// block, which ends with the function.
std::vector<std::wstring> LocalPrinterNames() {
    std::vector<std::wstring> names;
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0)
        return names;
    InfoBlock block(needed);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, block.data(), needed, &needed, &count))
        return names;
    const auto* printers = block.As<PRINTER_INFO_4W>();
    for (DWORD i = 0; printers && i < count; ++i) {
        if (printers[i].pPrinterName)
            names.emplace_back(printers[i].pPrinterName);
    }
    return names;
}

std::wstring WholePath(const std::wstring& path) {
    wchar_t full[MAX_PATH] = {};
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    // On success the length leaves out the closing zero; when the buffer is too small it is the
    // size required, so a length of MAX_PATH or more means full was not filled. The path is then
    // returned as given.
    return length > 0 && length < MAX_PATH ? std::wstring(full, length) : path;
}

// "C:\pkg\QELT.INF" gives "C:\pkg", without the backslash; a bare file name gives ".", the current
// folder.
std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

// --- install -------------------------------------------------------------------------------

constexpr VerbOption kInstallOptions[] = {
    {L"from", true}, {L"inf", true},     {L"duplex", false}, {L"trays", true},
    {L"feeder", false}, {L"finisher", false}, {L"hdd", false},
};

int RunInstall(const ParsedArgs& args) {
    std::vector<OptionSetting> settings;
    // Options other than --from and --inf are installed options. They are rewritten as the options
    // verb takes them, --duplex as "duplex=1" and --trays 2 as "trays=2", so both verbs share one
    // parser and its limits.
    for (const auto& [name, value] : args.options) {
        if (name == L"from" || name == L"inf")
            continue;
        OptionSetting setting;
        std::wstring error;
        if (!ParseOptionSetting(name + L"=" + (name == L"trays" ? value : L"1"), &setting, &error))
            return UsageError(error);
        settings.push_back(setting);
    }
    // Null when the option was not given, which the choices below rely on.
    const std::wstring* from = args.Value(L"from");
    const std::wstring* inf = args.Value(L"inf");
    if (from && inf)
        return UsageError(L"--from and --inf name the same thing: give one of them");
    // The build's own package takes its printer names from the sample list beside the host; a
    // package named on the command line from a list beside it, if it has one.
    std::wstring infPath = inf ? *inf : (from ? *from : ProgramFolder() + L"\\package") + L"\\QELT.INF";
    // The path is made whole before its folder is taken, so that a bare "--inf QELT.INF" leads to
    // the full current folder and not to ".".
    std::wstring namesIni = inf || from ? FolderOf(WholePath(infPath)) + L"\\printers.ini" : SampleNamesFile();
    std::vector<std::wstring> names;
    int result = InstallSamplePrinters(infPath, namesIni, settings, &names);
    // Shown even when result is a failure, since some printers may have been installed before or
    // after the one that failed.
    if (!names.empty()) {
        OutLine();
        ShowPrinters(names);
    }
    return result;
}

// --- printers ------------------------------------------------------------------------------

int RunPrinters(const ParsedArgs&) {
    // An empty list stands for the local printers.
    return ShowPrinters({});
}

// --- options -------------------------------------------------------------------------------

constexpr VerbOption kOptionsOptions[] = {{L"set", true}};

// Parses the --set texts before opening the printer, so a mistake in the last one leaves the
// printer untouched.
int RunOptions(const ParsedArgs& args) {
    std::vector<OptionSetting> settings;
    for (const std::wstring& text : args.Values(L"set")) {
        OptionSetting setting;
        std::wstring error;
        if (!ParseOptionSetting(text, &setting, &error))
            return UsageError(error);
        settings.push_back(setting);
    }
    PrinterLink printer;
    std::wstring error;
    // Asks for a link that can change the printer just when there is something to set; showing the
    // options does with less.
    if (!OpenPrinterLink(args.positional[0], !settings.empty(), &printer, &error))
        return Fail(kExitFailed, error);
    int result = settings.empty() ? kExitOk : SetPrinterOptions(printer, settings, true);
    // Shows the options after a failed change as well, so the user sees what the printer has now.
    // The failure still decides the exit code.
    int shown = ShowPrinters({printer.name});
    return result != kExitOk ? result : shown;
}

}  // namespace

std::wstring SampleNamesFile() {
    return ProgramFolder() + L"\\printers.ini";
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut off and reported as MAX_PATH; it is then treated as empty,
    // and the folder becomes ".".
    std::wstring folder(path, length < MAX_PATH ? length : 0);
    size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : folder.substr(0, slash);
}

// Works in two passes: the first checks the files of the whole package and changes nothing, the
// second installs printer by printer. In the second pass a failure is kept in result and the next
// printer is still tried, so the caller can get a failure together with names in printerNames.
int InstallSamplePrinters(const std::wstring& infGiven,
                          const std::wstring& namesIni,
                          const std::vector<OptionSetting>& settings,
                          std::vector<std::wstring>* printerNames) {
    // The profile and setup calls look for a relative file name in the Windows folder: make it
    // whole first.
    std::wstring inf = WholePath(infGiven);
    std::wstring folder = FolderOf(inf);
    std::vector<SamplePrinter> printers;
    std::wstring error;
    if (GetFileAttributesW(inf.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Fail(kExitFailed, L"no driver package " + inf);
    if (!ReadSamplePrinters(inf, namesIni, &printers, &error))
        return Fail(kExitFailed, error);
    // Every file of every model first: a package with a missing file installs nothing.
    for (const SamplePrinter& sample : printers) {
        // Reports the first missing file and stops, although there may be more.
        std::vector<std::wstring> missing = MissingPackageFiles(sample.package, folder);
        if (!missing.empty())
            return Fail(kExitFailed, L"the driver package " + inf + L" names " + missing.front() + L" for " +
                                         sample.package.driverName + L", which is not in " + folder +
                                         L"; nothing was installed");
    }
    int result = kExitOk;
    for (const SamplePrinter& sample : printers) {
        const std::wstring& name = sample.printerName;
        // Has to be found out before AddPrinterForDriver, after which the printer would exist
        // either way. It decides whether the printer is added and initialised, and who sends the
        // event when options are set.
        bool existed = static_cast<bool>(OpenPrinterByName(name.c_str()));
        // The package is refreshed either way: files and driver registration only, so that a
        // rebuilt driver reaches printers that exist already.
        std::vector<std::wstring> notes;
        if (!InstallDriverPackage(sample.package, folder, &error, &notes)) {
            result = Fail(kExitFailed, name + L": " + error);
            continue;
        }
        for (const std::wstring& note : notes)
            OutLine(name + L": printer description: " + note);
        if (existed) {
            OutLine(name + L": already installed; the printer and its data are left as they are");
        } else if (!AddPrinterForDriver(name, sample.package.driverName, &error)) {
            result = Fail(kExitFailed, name + L": " + error);
            continue;
        } else {
            OutLine(name + L": installed (driver " + sample.package.driverName + L", port FILE:)");
        }
        // The name is handed out once the printer exists, before it is opened, so a printer that
        // then fails to open or initialise is still listed for the caller.
        printerNames->push_back(name);
        PrinterLink printer;
        if (!OpenPrinterLink(name, true, &printer, &error)) {
            result = Fail(kExitFailed, error);
            continue;
        }
        // Windows' spooler initialises a new printer through the driver's printer event; Wine's
        // does not, so the installer does it the same way.
        if (!existed) {
            if (SendPrinterEvent(printer, PRINTER_EVENT_INITIALIZE, &error))
                OutLine(name + L": initialised by the driver");
            else
                result = Fail(kExitFailed, error);
        }
        if (!settings.empty()) {
            // A new printer was sent the event just above, so passing existed sends it here for
            // older printers and not a second time for new ones.
            if (SetPrinterOptions(printer, settings, existed) == kExitOk)
                OutLine(name + L": options set: " + OptionsText(settings));
            else
                result = kExitFailed;
        }
    }
    return result;
}

// Reads, sends the event if asked, reads again, and then writes. The first read has to stay ahead
// of the event, or the values the user set earlier would be lost. A failed event is noted in
// result, but the options are still written.
int SetPrinterOptions(const PrinterLink& printer, const std::vector<OptionSetting>& settings, bool sendEvent) {
    int result = kExitOk;
    InstalledOptions before = ReadInstalledOptions(printer);
    std::wstring error;
    // The event rebuilds the printer's data from the installer's rules; what the user set before
    // is taken from the values read above.
    if (sendEvent && !SendPrinterEvent(printer, PRINTER_EVENT_INITIALIZE, &error))
        result = Fail(kExitFailed, error);
    InstalledOptions after = ReadInstalledOptions(printer);
    // Takes the value from before the event, else the one the event left, else 0. A printer that
    // had no value yet thus starts from the driver's own.
    DWORD deviceOption = before.deviceOption.value_or(after.deviceOption.value_or(0));
    DWORD sourceOption = before.sourceOption.value_or(after.sourceOption.value_or(0));
    // Changes the parts named in settings, so options not named keep the value chosen above.
    ApplyOptionSettings(settings, &deviceOption, &sourceOption);
    if (!WriteInstalledOptions(printer, deviceOption, sourceOption, &error))
        result = Fail(kExitFailed, error);
    return result;
}

// A printer that cannot be opened is left out of the table without a message, and the result is
// kExitOk even then. Callers that care whether a printer can be opened have to test that
// themselves, as RunOptions does.
int ShowPrinters(const std::vector<std::wstring>& names) {
    std::vector<std::wstring> wanted = names.empty() ? LocalPrinterNames() : names;
    if (wanted.empty()) {
        OutLine(L"no printers installed");
        return kExitOk;
    }
    std::vector<PrinterRow> rows;
    for (const std::wstring& name : wanted) {
        PrinterLink printer;
        std::wstring error;
        if (!OpenPrinterLink(name, false, &printer, &error))
            continue;
        rows.push_back({printer.name, printer.driverName, printer.port, ReadInstalledOptions(printer)});
    }
    PrintPrinterTable(rows);
    return kExitOk;
}

// Takes no positional arguments; the package is named by --from or --inf.
const Verb kInstallVerb = {
    L"install",
    L"[--from FOLDER | --inf FILE] [--duplex] [--trays N] [--feeder] [--finisher] [--hdd]",
    L"Installs the driver package FOLDER\\QELT.INF or FILE (default: the package folder beside\n"
    L"qelthost.exe) with one printer per model on port FILE:, named as a printers.ini beside the\n"
    L"package or the host names it (else after the model), and initialises each new printer\n"
    L"through the driver's printer event. Printers that exist already, and their data, are left\n"
    L"alone; the package's files are refreshed. Option flags then set the installed options of\n"
    L"every printer of the package as `options` does (--trays N: 0..4 optional trays).\n",
    kInstallOptions,
    0,
    0,
    RunInstall};

const Verb kPrintersVerb = {
    L"printers",
    L"",
    L"Lists the installed printers: model (driver name), port and the installed options as the driver\n"
    L"reads them: the printer data \"DeviceOption\" and \"SourceOption\", else their copies in the\n"
    L"driver's QELT.INI (\"-\" when neither has the value).\n",
    {},
    0,
    0,
    RunPrinters};

// PRINTER is required, so RunOptions can read positional[0] without a test.
const Verb kOptionsVerb = {
    L"options",
    L"PRINTER [--set NAME=VALUE ...]",
    L"Sets installed options: duplex, feeder, finisher, hdd (0 or 1) and trays (0..4). The driver's\n"
    L"initialise event is sent first; then \"DeviceOption\" and \"SourceOption\" are written as printer\n"
    L"data and to the driver's QELT.INI. Options not named keep the value the printer had before.\n"
    L"Without --set the printer's options are only shown.\n",
    kOptionsOptions,
    1,
    1,
    RunOptions};

}  // namespace qelt::host
