// Verb ppd: the printer description the installation writes for the printer's model, from the
// model description files of the installed driver.
#include <windows.h>

#include <cstdio>
#include <string>

#include "host/package_install.h"
#include "host/printer_description_file.h"
#include "host/verbs.h"

namespace qelt::host {
namespace {

// Produces the printer description text for one printer and writes it to a file or to standard
// output. RunPpd first settles two values, the folder with the model files and the driver name,
// either from an installed printer or, with --from, from a driver package's INF. From there both
// ways share the same steps through DescribeDriverModel. Notes and errors stay off standard
// output, so that a redirected description is not mixed with them.
constexpr VerbOption kPpdOptions[] = {{L"out", true}, {L"from", true}};

// A line on standard error, UTF-8 like the host's other output.
void ErrorLine(const std::wstring& text) {
    const std::wstring line = L"qelthost: ppd: " + text + L"\n";
    // This first call only measures. The length is passed explicitly, so no terminating null is
    // counted or written, and a result of zero leads to an empty string.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes > 0 ? bytes : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), bytes, nullptr, nullptr);
    fwrite(utf8.data(), 1, utf8.size(), stderr);
}

// Cuts at the last separator of either kind and drops it, so C:\drv\a.dll gives C:\drv; a bare
// file name gives the current directory.
std::wstring DirectoryOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

int RunPpd(const ParsedArgs& args) {
    std::wstring folder, driverName, error;
    if (const std::wstring* from = args.Value(L"from")) {
        // A printer of a driver package folder, before it is installed; named as the install verb
        // names it.
        folder = *from;
        const std::wstring inf = folder + L"\\QELT.INF";
        const std::wstring beside = folder + L"\\printers.ini";
        std::vector<SamplePrinter> printers;
        // A printers.ini beside the INF takes precedence for the names; the file from
        // SampleNamesFile is used only when there is none.
        if (!ReadSamplePrinters(inf, GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES ? beside : SampleNamesFile(),
                                &printers, &error))
            return Fail(kExitFailed, error);
        // Names are compared exactly, including case. The loop runs to the end, so the last match
        // would decide, and a driver name still empty afterwards means no printer was found.
        for (const SamplePrinter& sample : printers)
            if (sample.printerName == args.positional[0])
                driverName = sample.package.driverName;
        if (driverName.empty())
            return Fail(kExitFailed, L"no printer " + args.positional[0] + L" in the driver package " + inf);
    } else {
        PrinterLink printer;
        if (!OpenPrinterLink(args.positional[0], false, &printer, &error))
            return Fail(kExitFailed, error);
        // The model files are looked for in the folder that holds the printer's configuration
        // file.
        folder = DirectoryOf(printer.configFile);
        driverName = printer.driverName;
    }
    PrinterDescription description;
    if (!DescribeDriverModel(folder, driverName, &description, &error))
        return Fail(kExitFailed, error);
    // Notes are printed before the description and do not change the exit code.
    for (const std::wstring& note : description.notes)
        ErrorLine(note);
    // The confirmation goes to standard output only in this branch, where the description itself
    // goes to the file.
    if (const std::wstring* out = args.Value(L"out")) {
        if (!WriteTextFile(*out, description.text))
            return Fail(kExitFailed, L"cannot write " + *out);
        OutLine(L"printer description of " + driverName + L" written to " + *out);
        return kExitOk;
    }
    // The description is ASCII throughout: other characters are written as hexadecimal runs.
    Out(std::wstring(description.text.begin(), description.text.end()));
    return kExitOk;
}

}  // namespace

// RunPpd reads its first positional argument without testing the count, so it depends on the one
// required argument declared here.
const Verb kPpdVerb = {
    L"ppd",
    L"PRINTER [--out FILE] [--from FOLDER]",
    L"Writes the printer description (PPD 4.3) of the printer's model, as the installation writes\n"
    L"it for Wine's graphics path: papers with sizes and printable areas, sources, media, two-sided\n"
    L"printing and resolutions, read from the installed model description files. Without --out it\n"
    L"goes to standard output; what had to be left out is named on standard error. --from FOLDER\n"
    L"describes a printer of the driver package FOLDER\\QELT.INF from the data files there instead.\n",
    kPpdOptions,
    1,
    1,
    RunPpd};

}  // namespace qelt::host
