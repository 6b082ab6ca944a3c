// The host's verbs: each one a record of its name, help and options, and the routine that runs it
// once the command line has been checked against the record.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/cli.h"
#include "host/driver_link.h"

namespace qelt::host {

struct OptionSetting;

struct Verb {
    const wchar_t* name;
    const wchar_t* synopsis;  // the arguments after the verb's name
    const wchar_t* help;      // what the verb does, lines ending in "\n"
    std::span<const VerbOption> options;
    size_t minPositional;
    size_t maxPositional;
    int (*run)(const ParsedArgs& args);
};

extern const Verb kInstallVerb;
extern const Verb kPrintersVerb;
extern const Verb kOptionsVerb;
extern const Verb kCapsVerb;
extern const Verb kSettingsVerb;
extern const Verb kTicketVerb;
extern const Verb kDemoVerb;
extern const Verb kPrefsVerb;
extern const Verb kPreviewVerb;
extern const Verb kPrintVerb;
extern const Verb kWatermarksVerb;
extern const Verb kPapersVerb;
extern const Verb kPpdVerb;
extern const Verb kOverlaysVerb;
extern const Verb kFontsVerb;
extern const Verb kGalleryVerb;

// Shared by the verbs and the demo.

// The folder of qelthost.exe; the build puts the driver package in its folder "package".
std::wstring ProgramFolder();

// The names of the sample printers of the build's package: printers.ini beside qelthost.exe.
std::wstring SampleNamesFile();

// Installs the driver of every model of the driver package at infPath and adds the printers that
// do not exist yet, each initialised through the driver's printer event. A package that names a
// missing file installs nothing. Existing printers and their data are left alone. Option settings
// are then applied to every printer of the package. Progress lines on standard output, one error
// line per failure; kExitOk when all went well.
int InstallSamplePrinters(const std::wstring& infPath,
                          const std::wstring& namesIni,
                          const std::vector<OptionSetting>& settings,
                          std::vector<std::wstring>* printerNames);

// Sends the initialise event, then writes the option settings over the values the printer had
// before (printer data and user INI file). Error lines for failures; kExitOk when all went well.
int SetPrinterOptions(const PrinterLink& printer, const std::vector<OptionSetting>& settings, bool sendEvent);

// The table of the named printers (all local printers when names is empty).
int ShowPrinters(const std::vector<std::wstring>& names);

// A few lines on what the printer offers: papers, bins, resolutions and the yes/no capabilities.
void ShowCapabilitySummary(const PrinterLink& printer);

// The driver's name of a paper id (DC_PAPERS/DC_PAPERNAMES) or a bin id (DC_BINS/DC_BINNAMES);
// empty when the driver does not list the id.
std::wstring PaperName(const PrinterLink& printer, int paperId);
std::wstring BinName(const PrinterLink& printer, int binId);

// A record field by field, "*" marking the fields that differ from the printer's default record
// (changedOnly: only those), then written to outFile when given. kExitOk, or an error line.
int ShowSettings(const PrinterLink& printer,
                 const RecordBytes& record,
                 const RecordBytes& defaults,
                 bool changedOnly,
                 const std::wstring* outFile);

// The command line's field names (FIELD=VALUE of --set), checked before anything is opened.
bool CheckFieldNames(const std::vector<std::wstring>& settings, std::wstring* error);

// Draws the layout preview of a record (width x height pixels) into a PNG file, feeding the
// driver's preview control as the document tabs do. kExitOk, or an error line.
int WritePreviewPicture(const PrinterLink& printer,
                        const RecordBytes& record,
                        const std::wstring& pngPath,
                        int width,
                        int height);

}  // namespace qelt::host
