/*
 * Takes one FIELD=VALUE text, turns it into a change plus the combination of settings it would
 * lead to, and prints what the driver's conflict code would adjust in answer. The text is checked
 * first; then the driver state is attached, the model copied and the string module loaded, because
 * the conflict calls and the printed rows are given that model and those strings. The mask comes
 * before the proposals, and the proposals before the rows. The record is a local copy, so the
 * caller's bytes stay as they are.
 */
#include "host/settings_check.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "entry/module_attach.h"
#include "host/cli.h"
#include "model/master_paper.h"
#include "model/model_table.h"
#include "model/settings_record.h"
#include "resources/driver_resources.h"
#include "resources/resource_modules.h"
#include "sheets/settings_conflict.h"

namespace qelt::host {
namespace {

// The changes a field stands for, as the tabs make them.
enum class FieldChange { Paper, Source, Media, Duplex, OutputTray, FinishingMode, NupPages };

struct CheckableField {
    const wchar_t* name;
    FieldChange change;
};

constexpr CheckableField kCheckable[] = {
    {L"dmPaperSize", FieldChange::Paper},    {L"dmDefaultSource", FieldChange::Source},
    {L"wMediaType", FieldChange::Media},     {L"dmDuplex", FieldChange::Duplex},
    {L"OutputBin", FieldChange::OutputTray}, {L"dwFinishingMode", FieldChange::FinishingMode},
    {L"dwNupPages", FieldChange::NupPages},
};

// Ignores case, so "dmduplex" finds dmDuplex. The result points into the constant table and needs
// no release; nullptr means the field is not in it.
const CheckableField* FindCheckable(const std::wstring& name) {
    for (const CheckableField& f : kCheckable)
        if (_wcsicmp(f.name, name.c_str()) == 0)
            return &f;
    return nullptr;
}

// The change and the combination that would result from setting the field to value; false for
// a value the field's change does not know.
bool DescribeChange(const ModelEntry& model,
                    const SettingsRecord& record,
                    FieldChange field,
                    long value,
                    ConflictChange* change,
                    ConflictSetting* setting) {
    *setting = CurrentCombination(model, record);
    // Both parts are narrowed to 16 bits. ShowConflictCheck lets through 0 to 65535, so a typed
    // value loses nothing here.
    auto set = [&](int kind, long changeValue) {
        change->kind = static_cast<uint16_t>(kind);
        change->value = static_cast<uint16_t>(changeValue);
    };
    switch (field) {
        case FieldChange::Paper:
            set(kChangePaper, value);
            // The change keeps the paper number as typed, while the combination holds an index
            // looked up for it.
            setting->paperIndex = PaperIndexForCheck(model, record, static_cast<int>(value));
            return true;
        case FieldChange::Source:
            set(kChangeSource, value);
            setting->source = static_cast<int>(value);
            return true;
        case FieldChange::Media:
            set(kChangeMedia, value);
            setting->media = static_cast<int>(value);
            return true;
        case FieldChange::Duplex: {
            // DEVMODE knows 1 (one-sided), 2 (long edge) and 3 (short edge); 0 passes the number
            // check but is refused here.
            if (value < 1 || value > 3)
                return false;
            set(kChangeDuplex, record.priv.dwNupPages);
            // DuplexChoiceOf takes a whole record, so the new value goes into a copy and the
            // caller's record keeps its old dmDuplex.
            SettingsRecord changed = record;
            changed.dm.dmDuplex = static_cast<short>(value);
            setting->duplexChoice = DuplexChoiceOf(changed);
            return true;
        }
        case FieldChange::OutputTray:
            set(kChangeOutputTray, value);
            setting->outputTray = static_cast<int>(value);
            return true;
        case FieldChange::FinishingMode:
            // Booklet and poster, or back to the normal layout.
            if (value == 1 || value == 2)
                set(value == 1 ? kChangeBooklet : kChangePoster, value);
            else if (value == 0)
                set(kChangeLayout, 0);
            else
                return false;
            setting->finishingMode = static_cast<int>(value);
            return true;
        case FieldChange::NupPages: {
            // The layout list's items: 0 one page, 3 two and 4 four pages per sheet.
            int item = value == 1 ? 0 : value == 2 ? 3 : value == 4 ? 4 : -1;
            // A count outside 1, 2 and 4, such as 3, has left item at -1.
            if (item < 0)
                return false;
            set(kChangeLayout, item);
            // Shares the field with FinishingMode: 1 and 2 come from there as booklet and poster,
            // so two pages per sheet is stored as 3, not 2.
            setting->finishingMode = item;
            return true;
        }
    }
    return false;
}

// Measures first, then prints. The widths start at 7, the length of both "Setting" and "Current",
// so the subtractions in line cannot go below zero. With a longest name of 12, "Setting" is
// followed by 12 - 7 + 2 = 7 spaces.
void PrintRows(const std::vector<ConflictRow>& rows) {
    size_t widths[2] = {7, 7};
    for (const ConflictRow& row : rows) {
        widths[0] = std::max(widths[0], row.name.size());
        widths[1] = std::max(widths[1], row.current.size());
    }
    auto line = [&](const std::wstring& a, const std::wstring& b, const std::wstring& c) {
        OutLine(L"  " + a + std::wstring(widths[0] - a.size() + 2, L' ') + b +
                std::wstring(widths[1] - b.size() + 2, L' ') + c);
    };
    line(L"Setting", L"Current", L"New");
    for (const ConflictRow& row : rows)
        line(row.name, row.current, row.proposed);
}

}  // namespace

// The driver's state in this process, as the driver module sets it up when it is loaded: the
// model is then read from the printer's installed driver files, the paper names from the
// driver's own module and the user-defined papers from the driver's user file.
bool AttachDriverState(const PrinterLink& printer, std::wstring* error) {
    // Kept for the life of the process: after one success, later calls return true at once,
    // whichever printer they name.
    static HMODULE attached = nullptr;
    if (attached)
        return true;
    HMODULE ui = LoadLibraryW(printer.configFile.c_str());
    if (!ui) {
        *error = L"cannot load " + printer.configFile;
        return false;
    }
    // The handle is remembered after this call, so a failed load leaves it null and the next call
    // tries again.
    AttachProcess(ui);
    attached = ui;
    return true;
}

bool IsCheckableField(const std::wstring& name) {
    return FindCheckable(name) != nullptr;
}

std::wstring CheckableFields() {
    std::wstring names;
    for (const CheckableField& f : kCheckable)
        names += (names.empty() ? L"" : L", ") + std::wstring(f.name);
    return names;
}

// Mistakes in the text are reported as usage errors before the driver module is loaded; the test
// whether the field can take the value has to wait for the model.
int ShowConflictCheck(const PrinterLink& printer, const RecordBytes& bytes, const std::wstring& assignment) {
    std::wstring name, text;
    long value = 0;
    if (!SplitAssignment(assignment, &name, &text))
        return UsageError(L"--check expects FIELD=VALUE, got \"" + assignment + L"\"");
    const CheckableField* field = FindCheckable(name);
    if (!field)
        return UsageError(L"--check cannot check \"" + name + L"\"; it checks " + CheckableFields());
    if (!ParseBoundedInt(text, 0, 0xFFFF, &value))
        return UsageError(L"--check " + name + L": \"" + text + L"\" is not a number from 0 to 65535");
    // Must come before the memcpy, which reads a full record whatever the size of the vector.
    if (bytes.size() != kRecordSize)
        return Fail(kExitFailed, L"the driver's record has " + std::to_wstring(bytes.size()) + L" bytes");
    SettingsRecord record;
    std::memcpy(&record, bytes.data(), sizeof record);

    std::wstring error;
    if (!AttachDriverState(printer, &error))
        return Fail(kExitFailed, error);
    // The model is asked for before it is copied; a driver name without a model shows up as a
    // failed copy.
    EnsureModel(printer.driverName.c_str());
    ModelEntry model;
    if (!CopyModelEntry(printer.driverName.c_str(), &model))
        return Fail(kExitFailed, L"the driver has no model for " + printer.driverName);
    wchar_t directory[MAX_PATH] = {};
    size_t slash = printer.configFile.find_last_of(L'\\');
    if (slash != std::wstring::npos && slash + 1 < MAX_PATH)
        wcsncpy(directory, printer.configFile.c_str(), slash + 1);
    UniqueResourceModule strings(
        LoadDriverResourceModule(directory, printer.driverName.c_str(), ResourceModuleRole::Strings));
    // The module is optional: without it the names are not reloaded and the check still runs.
    if (strings)
        ReloadMasterPaperNames(strings.get());

    ConflictChange change;
    ConflictSetting setting;
    if (!DescribeChange(model, record, field->change, value, &change, &setting))
        return UsageError(L"--check " + std::wstring(field->name) + L": " + text + L" is not a value it can take");
    ConflictOutcome outcome = ComputeConflictMask(model, record, change, setting);
    OutLine(Format(L"Checking %ls=%ld against the settings of %ls", field->name, value, printer.name.c_str()));
    // A conflict further down also ends in kExitOk: the exit code tells that the check ran, the
    // printed text what it found.
    if (outcome.mask == 0) {
        OutLine(L"no conflict");
        return kExitOk;
    }
    // The dialog shows the record with the check's side effects.
    record.priv.sDup_Manual = outcome.sDupManual;
    record.priv.wEffectiveSource = outcome.effectiveSource;
    // Reads the record after the two updates above, so it has to stay below them.
    uint32_t proposals = ProposalsOfMask(model, record, change, outcome);
    OutLine(Format(L"conflict 0x%08X: OK in the conflict dialog would also change", outcome.mask));
    PrintRows(ConflictRows(model, record, proposals, strings.get()));
    return kExitOk;
}

}  // namespace qelt::host
