// Verb demo: installs the sample printers, then tours two contrasting models (a monochrome
// printer with resident fonts and an optional duplex unit, and a colour printer): what the driver
// offers, its default settings, two optional trays installed, a merged change of 4-up and
// long-edge duplex, and its print capabilities.
#include <windows.h>

#include <algorithm>

#include "host/installed_options.h"
#include "host/record_view.h"
#include "host/verbs.h"
#include "host/xml_text.h"

namespace qelt::host {
namespace {

// RunDemo looks these up among the installed names by exact text, so they have to match the
// printer names letter for letter.
constexpr const wchar_t* kTourPrinters[] = {L"Varnelco VQ-4530", L"Varnelco VQ-4235C"};

void Heading(const std::wstring& text) {
    OutLine();
    OutLine(L"== " + text + L" ==");
}

void Step(const std::wstring& text) {
    OutLine(L"-- " + text);
}

// "A4" and "dmPaperSize 9" give "A4 (dmPaperSize 9)"; without a name the id stands alone, so the
// number is shown either way.
std::wstring Named(const std::wstring& name, const std::wstring& id) {
    return name.empty() ? id : name + L" (" + id + L")";
}

// The label is padded to 18 characters after two spaces, which lines up the values of successive
// rows.
void Row(const wchar_t* label, const std::wstring& value) {
    OutLine(Format(L"  %-18ls%ls", label, value.c_str()));
}

// The fields a user sees first, by name from the record the driver answered.
void ShowDefaultSummary(const PrinterLink& printer, const RecordBytes& record) {
    // Values arrive as text, so the tests below compare strings, and _wtoi turns paper and source
    // into numbers for the name lookups.
    auto field = [&](const wchar_t* name) { return FieldValue(record, name); };
    std::wstring paper = field(L"dmPaperSize");
    std::wstring source = field(L"dmDefaultSource");
    std::wstring copies = field(L"dmCopies");
    std::wstring quality = field(L"dmPrintQuality");
    // In DEVMODE an orientation of 2 is landscape; other values are shown as portrait.
    Row(L"paper", Named(PaperName(printer, _wtoi(paper.c_str())), L"dmPaperSize " + paper) + L", " +
                      (field(L"dmOrientation") == L"2" ? L"landscape" : L"portrait"));
    Row(L"source", Named(BinName(printer, _wtoi(source.c_str())), L"dmDefaultSource " + source));
    // A negative dmPrintQuality is a device-independent level and a positive one a resolution:
    // "-4" prints as "quality level -4", "600" as "600 dpi".
    Row(L"print", (quality.rfind(L"-", 0) == 0 ? L"quality level " + quality : quality + L" dpi") + L", " +
                      (field(L"dmColor") == L"2" ? L"colour" : L"monochrome") + L", " + copies +
                      (copies == L"1" ? L" copy" : L" copies"));
    Row(L"layout", L"dmDuplex " + field(L"dmDuplex") + L", " + field(L"dwNupPages") + L" page(s) per sheet");
}

// Writes to result on failure and leaves it alone on success, so a failure noted earlier in the
// tour is kept.
void ShowFeatureNames(const PrinterLink& printer, int* result) {
    ProviderLink provider;
    std::wstring error;
    if (!provider.Open(printer, &error)) {
        *result = Fail(kExitFailed, error);
        return;
    }
    ComPtr<IXMLDOMDocument2> capabilities;
    HRESULT hr = provider->GetPrintCapabilities(nullptr, capabilities.put());
    // A call that succeeds but delivers no document counts as a failure too, because the names are
    // read from the document next.
    if (FAILED(hr) || !capabilities) {
        *result =
            Fail(kExitFailed, L"GetPrintCapabilities failed for " + printer.name + L" (" + HresultText(hr) + L")");
        return;
    }
    std::vector<std::wstring> names = RootFeatureNames(capabilities.get());
    OutLine(Format(L"  %u features:", static_cast<unsigned>(names.size())));
    std::wstring line = L"   ";
    for (const std::wstring& name : names) {
        // The space put before the name is not counted: a line of 90 takes a name of 10 and ends
        // at 101 characters, while a name of 11 starts a new line.
        if (line.size() + name.size() > 100) {
            OutLine(line);
            line = L"   ";
        }
        line += L" " + name;
    }
    // Three characters are just the indent, so a printer without features gets no empty last line.
    if (line.size() > 3)
        OutLine(line);
}

// A step that the later ones depend on ends the tour when it fails; a failure to set the trays or
// to read the features is noted in result and the tour goes on.
int Tour(const std::wstring& name) {
    int result = kExitOk;
    PrinterLink printer;
    std::wstring error;
    // Passes true because the trays step changes the printer; the options verb does the same when
    // it has something to set.
    if (!OpenPrinterLink(name, true, &printer, &error))
        return Fail(kExitFailed, error);
    Heading(name + L" (" + printer.driverName + L")");

    Step(L"capabilities (qelthost caps)");
    ShowCapabilitySummary(printer);

    Step(L"default settings (qelthost settings)");
    RecordBytes defaults;
    // Read before the trays are installed. The same record later serves as the base of the merged
    // change and as what the result is compared with.
    if (!DefaultRecord(printer, &defaults, &error))
        return Fail(kExitFailed, error);
    ShowDefaultSummary(printer, defaults);

    Step(L"install two optional trays (qelthost options --set trays=2)");
    // The last argument sends the driver's initialise event before the options are written.
    if (SetPrinterOptions(printer, {{L"trays", 2}}, true) != kExitOk)
        result = kExitFailed;
    ShowPrinters({name});

    const std::vector<std::wstring> change = {L"multipage=2", L"dmDuplex=2"};
    Step(
        L"4-up, long-edge duplex, merged by the driver (qelthost settings --set multipage=2 --set dmDuplex=2 "
        L"--changed)");
    RecordBytes input = defaults, merged;
    // Works on a copy of the defaults. The second call is skipped when the first fails, so error
    // holds the message of the step that went wrong.
    if (!ApplyFieldSettings(change, &input, &error) || !MergedRecord(printer, input, &merged, &error))
        return Fail(kExitFailed, error);
    PrintRecord(merged, &defaults, true);

    Step(L"print capabilities (qelthost ticket \"" + name + L"\" capabilities)");
    ShowFeatureNames(printer, &result);
    return result;
}

// Three layout previews of the colour model, as its document tabs would show them.
struct DemoPicture {
    const wchar_t* file;
    const wchar_t* what;
    std::vector<std::wstring> fields;
};

// Opens the printer with false, since the pictures are made from records and the printer's options
// are not set.
int WriteDemoPictures(const std::wstring& folder) {
    const wchar_t* name = L"Varnelco VQ-4235C";
    const DemoPicture pictures[] = {
        {L"preview-4up-duplex.png", L"4-up, long-edge duplex, binding at the left",
         {L"multipage=2", L"dmDuplex=2", L"BandArea_Nup=17", L"BandWidth_Nup=150"}},
        {L"preview-booklet.png", L"booklet", {L"dwFinishingMode=1", L"dmDuplex=2", L"dwSignature=3"}},
        {L"preview-poster.png", L"2x2 poster with overlaps and registration marks",
         {L"dwFinishingMode=2", L"Enlarge=1", L"dwPosterPages=4", L"dwPosterFlags=12", L"OverlapWidth=100"}},
    };
    Heading(L"Layout previews of " + std::wstring(name) + L" (qelthost preview)");
    PrinterLink printer;
    std::wstring error;
    if (!OpenPrinterLink(name, false, &printer, &error))
        return Fail(kExitFailed, error);
    RecordBytes defaults;
    if (!DefaultRecord(printer, &defaults, &error))
        return Fail(kExitFailed, error);
    int result = kExitOk;
    for (const DemoPicture& picture : pictures) {
        Step(picture.what);
        // Starts from the defaults for each picture, so the booklet's fields do not carry over
        // into the poster.
        RecordBytes input = defaults, merged;
        // A picture that fails is noted in result, and the next one is still tried.
        if (!ApplyFieldSettings(picture.fields, &input, &error) || !MergedRecord(printer, input, &merged, &error)) {
            result = Fail(kExitFailed, error);
            continue;
        }
        if (WritePreviewPicture(printer, merged, folder + L"\\" + picture.file, 300, 400) != kExitOk)
            result = kExitFailed;
    }
    return result;
}

// Goes on after most failures to show as much as it can; once result is a failure, the later steps
// do not set it back.
int RunDemo(const ParsedArgs& args) {
    ULONGLONG start = GetTickCount64();
    std::wstring folder = args.positional.empty() ? ProgramFolder() : args.positional[0];
    Heading(L"Installing the sample printers of " + folder);
    std::vector<std::wstring> names;
    // No option settings are passed, so the installed options are left to the tour. A failed
    // result can still come with names.
    int result = InstallSamplePrinters(folder + L"\\package\\QELT.INF", folder + L"\\printers.ini", {}, &names);
    // With no printer there is nothing to tour, even if the install itself reported no error. A
    // partly failed install continues with the names it has.
    if (names.empty())
        return kExitFailed;
    OutLine();
    ShowPrinters(names);

    for (const wchar_t* name : kTourPrinters) {
        // Compares the text of the names, including case; a missing printer is reported and the
        // other one is still toured.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            result = Fail(kExitFailed, std::wstring(name) + L" is not among the sample printers");
            continue;
        }
        if (Tour(name) != kExitOk)
            result = kExitFailed;
    }
    if (WriteDemoPictures(folder) != kExitOk)
        result = kExitFailed;
    OutLine();
    // The tick count is in milliseconds: 12345 prints as "12.3 s".
    OutLine(Format(L"demo finished in %.1f s%ls", (GetTickCount64() - start) / 1000.0,
                   result == kExitOk ? L"" : L" with errors (see the lines above on standard error)"));
    return result;
}

}  // namespace

// The two numbers are the fewest and the most positional arguments, here an optional FOLDER;
// RunDemo looks at the first one at most.
const Verb kDemoVerb = {
    L"demo",
    L"[FOLDER]",
    L"Installs the driver package FOLDER\\package\\QELT.INF (default: the folder of qelthost.exe) and\n"
    L"tours a monochrome and a colour model: capabilities, default settings, two optional trays\n"
    L"installed, 4-up with long-edge duplex merged by the driver, and the print capabilities'\n"
    L"features; then three layout previews of the colour model written as PNG files into FOLDER.\n",
    {},
    0,
    1,
    RunDemo};

}  // namespace qelt::host
