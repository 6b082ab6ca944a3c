// Settings records on the command line: record files as `settings --out` writes them, fields set
// by name, and the field-by-field view that marks what differs from a reference record.
#pragma once

#include <string>
#include <vector>

#include "host/driver_link.h"
#include "model/record_fields.h"

namespace qelt::host {

// Reads a record file: a DEVMODE header whose dmSize (76..220) and dmDriverExtra state exactly the
// file's length. False with a message for anything else.
bool ReadRecordFile(const std::wstring& path, RecordBytes* out, std::wstring* error);

// Writes the whole record (dmSize + dmDriverExtra bytes), replacing the file.
bool WriteRecordFile(const std::wstring& path, const RecordBytes& record, std::wstring* error);

// One "FIELD=VALUE" setting: the field of the record's field table it names and the value's text.
// False with a message for text of another form, an unknown field or a reserved one.
bool ParseFieldSetting(const std::wstring& setting, const FieldInfo** field, std::wstring* value, std::wstring* error);

// Applies "FIELD=VALUE" settings in order, by the names of the record's field table. A public
// field also gets its dmFields bit, unless dmFields itself is among the settings. False with a
// message for an unknown or reserved field, a field the record does not hold, or a value that
// does not fit; the record is then unchanged.
bool ApplyFieldSettings(const std::vector<std::wstring>& settings, RecordBytes* record, std::wstring* error);

// Shows the record field by field ("name  value"), reserved stretches left out. With a reference,
// fields that differ from it get a leading "*"; changedOnly leaves the others out.
void PrintRecord(const RecordBytes& record, const RecordBytes* reference, bool changedOnly);

// The field's value as text; empty when the record does not hold the field or has no such field.
std::wstring FieldValue(const RecordBytes& record, const wchar_t* fieldName);

}  // namespace qelt::host
