// Verb settings: a printer's default settings record, or a record merged by the driver from a
// record file and fields set by name, shown field by field through DocumentPropertiesW.
#include <windows.h>

#include "host/record_view.h"
#include "host/settings_check.h"
#include "host/verbs.h"
#include "model/record_fields.h"

namespace qelt::host {
namespace {

// The flag says whether an option takes a value; only --changed stands alone.
constexpr VerbOption kSettingsOptions[] = {
    {L"set", true}, {L"in", true}, {L"out", true}, {L"changed", false}, {L"check", true}};

}  // namespace

// Parses each setting just for its verdict: the field and value found are dropped, and
// ApplyFieldSettings gets the raw strings again later. It stops at the first bad setting, whose
// message is left in error. An empty list passes.
bool CheckFieldNames(const std::vector<std::wstring>& settings, std::wstring* error) {
    for (const std::wstring& setting : settings) {
        const FieldInfo* field = nullptr;
        std::wstring value;
        if (!ParseFieldSetting(setting, &field, &value, error))
            return false;
    }
    return true;
}

namespace {

// Faults in the command line are looked for before the printer is opened, so a mistyped field name
// is reported even when the printer cannot be reached.
int RunSettings(const ParsedArgs& args) {
    std::vector<std::wstring> settings = args.Values(L"set");
    std::wstring error;
    if (!CheckFieldNames(settings, &error))
        return UsageError(error);
    // Null when --check is absent. Text that does not split into name and value is not refused
    // here; it goes on to ShowConflictCheck as typed.
    const std::wstring* check = args.Value(L"check");
    std::wstring checkName, checkValue;
    if (check && SplitAssignment(*check, &checkName, &checkValue) && !IsCheckableField(checkName))
        return UsageError(L"--check cannot check \"" + checkName + L"\"; it checks " + CheckableFields());
    PrinterLink printer;
    if (!OpenPrinterLink(args.positional[0], false, &printer, &error))
        return Fail(kExitFailed, error);
    RecordBytes defaults;
    if (!DefaultRecord(printer, &defaults, &error))
        return Fail(kExitFailed, error);
    const std::wstring* in = args.Value(L"in");
    // With neither --in nor --set there is nothing to merge, so the default record is used as it
    // is. Passing it as its own reference means no field differs, and --changed then has no field
    // to show.
    if (!in && settings.empty()) {
        if (check)
            return ShowConflictCheck(printer, defaults, *check);
        return ShowSettings(printer, defaults, defaults, args.Has(L"changed"), args.Value(L"out"));
    }

    // A copy, because defaults must stay untouched as the reference ShowSettings compares with.
    // --in replaces the copy and --set then works on top: --in a.bin --set dmCopies=3 takes the
    // file's record and changes its copies.
    RecordBytes input = defaults;
    if (in && !ReadRecordFile(*in, &input, &error))
        return Fail(kExitFailed, error);
    if (!ApplyFieldSettings(settings, &input, &error))
        return UsageError(error);
    RecordBytes merged;
    if (!MergedRecord(printer, input, &merged, &error))
        return Fail(kExitFailed, error);
    // --check comes first: with it, --changed and --out are not read and no record file is
    // written.
    if (check)
        return ShowConflictCheck(printer, merged, *check);
    return ShowSettings(printer, merged, defaults, args.Has(L"changed"), args.Value(L"out"));
}

}  // namespace

// Prints before it writes, so the listing is already out when the file fails. changedOnly narrows
// the listing alone; the file gets the whole record.
int ShowSettings(const PrinterLink& printer,
                 const RecordBytes& record,
                 const RecordBytes& defaults,
                 bool changedOnly,
                 const std::wstring* outFile) {
    OutLine(Format(L"Settings of %ls (%u bytes; * = differs from the printer's default)", printer.name.c_str(),
                   static_cast<unsigned>(record.size())));
    PrintRecord(record, &defaults, changedOnly);
    std::wstring error;
    if (outFile) {
        if (!WriteRecordFile(*outFile, record, &error))
            return Fail(kExitFailed, error);
        OutLine(L"record written to " + *outFile);
    }
    return kExitOk;
}

// Exactly one positional argument, which lets RunSettings read positional[0] untested.
const Verb kSettingsVerb = {
    L"settings",
    L"PRINTER [--set FIELD=VALUE ...] [--in FILE] [--out FILE] [--changed] [--check FIELD=VALUE]",
    L"Shows the printer's default settings record field by field. With --in (a record file written\n"
    L"by --out) or --set (a field of the record by name, e.g. dmCopies=3 or multipage=2), the input\n"
    L"record is merged by the driver (DocumentPropertiesW with DM_IN_BUFFER | DM_OUT_BUFFER) and\n"
    L"the result is shown. A public field set by name also gets its dmFields bit. Fields that\n"
    L"differ from the default record are marked \"*\"; --changed shows only those. --out writes the\n"
    L"whole record shown to FILE.\n"
    L"--check FIELD=VALUE runs the driver's settings conflict check for that one change against the\n"
    L"record instead (fields dmPaperSize, dmDefaultSource, wMediaType, dmDuplex, OutputBin,\n"
    L"dwFinishingMode, dwNupPages) and prints the adjustments the conflict dialog would propose\n"
    L"(setting, current value, new value), or \"no conflict\".\n",
    kSettingsOptions,
    1,
    1,
    RunSettings};

}  // namespace qelt::host
