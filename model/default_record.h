// The default settings record of a printer: built from the model description, its user-default
// block and the spooler's data for the printer. Every record the driver hands out starts here.
#pragma once

#include <windows.h>

#include "model/model_info.h"
#include "model/record_rules.h"
#include "model/settings_record.h"

namespace qelt {

// Builds the default record of a printer: the driver name comes from the spooler (printer
// information level 2); without a handle the printer is opened by name. The model must have
// been ensured. False when the printer or its model is not available.
bool BuildDefaultRecord(const wchar_t* printerName, HANDLE printer, SettingsRecord* out);

// The same for a known driver name (the spooler's name of the printer's driver). The printer
// handle serves the collation rule and may be null.
bool BuildDefaultRecordForDriver(const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 HANDLE printer,
                                 SettingsRecord* out);

// The builder proper, over a copy of the model's entry.
void BuildDefaultRecordFromModel(const ModelEntry& model,
                                 const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 HANDLE printer,
                                 SettingsRecord* out);
void BuildDefaultRecordFromModel(const ModelEntry& model,
                                 const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 const SpoolAcceptance& spool,
                                 SettingsRecord* out);

}  // namespace qelt
