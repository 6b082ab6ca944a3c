/*
 * Gathers what a print ticket provider knows about its printer. Binding clears the old state and
 * then loads the printer; a load that stops early leaves the model null, and the later check for a
 * model tries the load again. Loading assembles the settings record first, takes the installed
 * options with that record as fallback, and merges the user's own record last.
 */
#include "ticket/provider_state.h"

#include <winspool.h>

#include <cstring>
#include <optional>

#include "model/printer_context.h"
#include "model/record_rules.h"
#include "model/settings_merge.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

// The installed options the printer supplied; a printer that has never stored them (its
// installation event has not run) has the options of its default record, which the model's user
// defaults decide: a built-in duplex unit is then still offered.
void TakeOptions(ProviderState& s, const InstalledOptions& read) {
    const PrivateSettings& p = s.boundSettings.priv;
    // The mask belongs to the fallback alone: a record value of 0x15 gives 0x15 & 0x2B = 0x01,
    // while a value the printer supplied is taken as read.
    s.deviceOption = static_cast<uint16_t>(read.deviceOption ? *read.deviceOption : p.DeviceOption & 0x2B);
    s.sourceOption = static_cast<uint16_t>(read.sourceOption ? *read.sourceOption : p.SourceOption);
    s.docContents = static_cast<uint16_t>(read.docContents ? *read.docContents : p.DocContents);
    s.envWarning = static_cast<uint16_t>(read.envWarning ? *read.envWarning : p.EnvWarningDlg);
}

// Model, installed options and bound settings of the printer. The user's default record (level 9)
// is read only from a zero-padded copy within the spooler's answer.
bool LoadPrinter(ProviderState& s) {
    PrinterContext context(s.printer, nullptr);
    if (!context.Ready() || !context.DriverName()[0])
        return false;
    s.driverName = context.DriverName();
    s.printerName = context.PrinterName();

    InfoBlock level9 = QueryPrinter(s.printer, 9);
    const auto* info9 = level9.As<PRINTER_INFO_9W>();
    SettingsRecord user;
    bool haveUser = false;
    if (info9 && info9->pDevMode) {
        const DWORD available = RecordBytesInBlock(level9, info9->pDevMode);
        ReadPaddedRecord(info9->pDevMode, available, &user);
        // The user's record counts only when it states a usable size and its bytes inside the
        // block reach at least to dmFields.
        haveUser = StatedRecordBytes(&user.dm) != 0 && available >= offsetof(DEVMODEW, dmFields);
    }
    if (!context.Model())
        return false;

    AssembleRecord(context, RecordRecipe{}, &s.boundSettings);
    // Must follow AssembleRecord, because the fallbacks are read from boundSettings.
    TakeOptions(s, context.Options());
    s.model = context.Model();
    if (haveUser && IsDriverRecord(&s.boundSettings.dm)) {
        // The merge is given the same installed options as the state holds, whatever the user's
        // record says about them.
        user.priv.DeviceOption = static_cast<int16_t>(s.deviceOption);
        user.priv.SourceOption = static_cast<int16_t>(s.sourceOption);
        MergeSettings(&s.boundSettings, &user.dm, *s.model, context.Spool());
    }
    return true;
}

}  // namespace

DWORD RecordBytesInBlock(InfoBlock& block, const DEVMODEW* record) {
    const BYTE* start = block.data();
    const BYTE* end = start + block.size();
    const BYTE* at = reinterpret_cast<const BYTE*>(record);
    if (!record || at < start || at >= end)
        return 0;
    // An upper bound for reading, not the record's own size: a record 200 bytes into a block of
    // 1000 gives 800.
    return static_cast<DWORD>(end - at);
}

bool operator==(const CapabilitiesInputs& a, const CapabilitiesInputs& b) {
    // Models are compared by address. The settings are compared byte for byte, so a difference in
    // padding or behind a string's terminator also makes the inputs unequal.
    return a.model == b.model && a.deviceOption == b.deviceOption && a.sourceOption == b.sourceOption &&
           a.ticketPaper == b.ticketPaper && a.ticketOrientation == b.ticketOrientation &&
           a.pageWidth == b.pageWidth && a.pageHeight == b.pageHeight && a.spooledOptions == b.spooledOptions &&
           a.customWidth == b.customWidth && a.customLength == b.customLength &&
           a.customDispType == b.customDispType &&
           std::memcmp(&a.boundSettings, &b.boundSettings, sizeof a.boundSettings) == 0;
}

void BindProviderState(ProviderState& state, HANDLE printer) {
    state.capabilities = CapabilitiesMemo{};
    state.printer = printer;
    state.printerName.clear();
    state.driverName.clear();
    state.model = nullptr;
    state.deviceOption = state.sourceOption = state.docContents = state.envWarning = 0;
    state.boundSettings = SettingsRecord{};
    // The result can be dropped, since a null model records the failure for EnsureProviderModel.
    LoadPrinter(state);
}

bool EnsureProviderModel(ProviderState& state) {
    if (!state.model && state.printer)
        LoadPrinter(state);
    return state.model != nullptr;
}

bool OffersSpooledOptions(DWORD printerAttributes) {
    return Module().osVersion.dwMajorVersion != 4 && AttributesAcceptSpooledData(printerAttributes);
}

bool OffersSpooledOptions(const ProviderState& state) {
    // Checked first, so that on major version 4 the printer is not asked at all.
    if (Module().osVersion.dwMajorVersion == 4)
        return false;
    return PrinterAcceptsSpooledData(state.printer, state.printerName.empty() ? nullptr : state.printerName.c_str());
}

}  // namespace qelt
