// Merging a settings record from outside (an application's, the spooler's stored default, a
// print ticket's snapshot) into a current record, and forcing every field into what the model
// and the installed options allow; the refresh of the installed options from the printer; the
// copy of a record into a caller's buffer of another layout.
#pragma once

#include <windows.h>

#include <optional>

#include "model/model_info.h"
#include "model/record_rules.h"
#include "model/settings_record.h"

namespace qelt {

// Merges input into current and normalises the result. The finisher state (paper filter and
// free-size limits) is the one the merged record's installed options report. printer serves the
// rules that ask the spooler; without one the printer is opened by the record's device name.
void MergeSettings(SettingsRecord* current, const DEVMODEW* input, const ModelEntry& model, HANDLE printer);
void MergeSettings(SettingsRecord* current,
                   const DEVMODEW* input,
                   const ModelEntry& model,
                   const SpoolAcceptance& spool);

// The models whose manual feed is effectively tray 257 while the multi-purpose tray is not handled
// as manual feed.
bool ModelIdUsesTray257ForManualFeed(int modelId);

// The source the printer feeds from: manual feed on those models is tray 257 unless the record
// handles the multi-purpose tray as manual feed.
int16_t EffectiveSourceOf(const SettingsRecord& record, const ModelInfo& info);

// The normalisation that follows every merge, on its own, with the printer's finisher state.
// The record's own resolution and quality level as a merge leaves them: a level the model does
// not offer steps down.
void SettleResolution(SettingsRecord* record, const ModelEntry& model);

void NormalizeSettings(SettingsRecord* record, const ModelEntry& model, bool finisherInstalled);

// Poster direction of the record: 1 or 2.
int PosterDirection(const SettingsRecord& record, const ModelEntry& model, bool finisherInstalled);

// The printer values a call puts into its record: the installed options alone, for calls whose
// answers never show the environment values ("EnvDocContents", "EnvWarningDisplay"), or all four.
enum class OptionValues { Installed, InstalledAndEnvironment };

// Installed options and environment values as one call reads them, in their reading order: the
// first value the printer does not have ends the reading. The device options are masked with 0x2B.
struct InstalledOptions {
    OptionValues values = OptionValues::InstalledAndEnvironment;
    std::optional<DWORD> deviceOption;
    std::optional<DWORD> sourceOption;
    std::optional<DWORD> docContents;
    std::optional<DWORD> envWarning;
};

// Reads them from the user INI file's section "<printerName>, Device Option" first (systems from
// version 6 on; device and source options only), then from the printer data.
InstalledOptions ReadInstalledOptions(HANDLE printer,
                                      const wchar_t* printerName,
                                      OptionValues values = OptionValues::InstalledAndEnvironment);

// Puts the options read into the record. When a value could not be read the record's own values
// are stored to the printer instead; values that were not asked for stay as the record has them.
void RefreshPrinterOptions(HANDLE printer,
                           const wchar_t* printerName,
                           const InstalledOptions& options,
                           SettingsRecord* record);

// The record announces duplex (DM_DUPLEX) exactly while the printer has its duplex unit.
void MatchDuplexField(SettingsRecord* record);
void StorePrinterOptions(HANDLE printer, const SettingsRecord& record);

// Writes one installed-option value ("DeviceOption" or "SourceOption") as printer data and as
// decimal text into the printer's section of the user INI file (printer installation).
void StoreInstalledOption(HANDLE printer, const wchar_t* key, DWORD value);

// Copies source into a destination record that keeps its own layout (dmSize, dmDriverExtra,
// dmDriverVersion; dmSpecVersion after its dmSize). Returns the bytes copied, or -1 for a
// source or destination whose layout is not known.
int CopyOutSettings(const DEVMODEW* source, DEVMODEW* destination);

}  // namespace qelt
