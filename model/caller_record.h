// Writing a record into a caller's output buffer, shaped after the caller's own record.
#pragma once

#include <windows.h>

#include "model/settings_record.h"

namespace qelt {

// Writes work into out. A record of this very driver and model already in out is replaced whole
// when outHoldsInput (the caller passed its record in); otherwise, with an input record, the
// output takes the smaller layout of ours and the input's; else our whole record. outBytes, when
// nonzero, is the size of the caller's buffer: a record that would not fit is not written and the
// result is false.
bool WriteCallerRecord(const SettingsRecord& work, DEVMODEW* out, DWORD outBytes, const DEVMODEW* in,
                       bool outHoldsInput);

}  // namespace qelt
