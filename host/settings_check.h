// `settings --check FIELD=VALUE`: the driver's settings conflict check of one change against a
// record, without a dialog: the rows the conflict dialog would show, in words.
#pragma once

#include <string>

#include "host/driver_link.h"

namespace qelt::host {

// The driver's state in this process as the driver module sets it up when it is loaded (its model
// table, paper names and user files), from the printer's installed configuration module. False
// with a message when the module cannot be loaded.
bool AttachDriverState(const PrinterLink& printer, std::wstring* error);

// Whether a field can be checked, and the names of those that can (for help and errors).
bool IsCheckableField(const std::wstring& name);
std::wstring CheckableFields();

// Runs the check of "FIELD=VALUE" against record for the printer and prints the result: one line
// per proposed adjustment (setting, current, new), or "no conflict". kExitOk, or an error line.
int ShowConflictCheck(const PrinterLink& printer, const RecordBytes& record, const std::wstring& assignment);

}  // namespace qelt::host
