// Settings records for tests: a record of this driver with its identification filled, and field
// setters by name that fail the test on a misspelt field.
#pragma once

#include <string>

#include "model/settings_record.h"

namespace qelt::test {

// A zeroed record carrying this driver's versions and sizes and the given names.
SettingsRecord DriverRecord(const std::wstring& driverName, const std::wstring& deviceName = L"Test Printer");

// Sets fields by name ("dmCopies", "multipage"...) from text; ADD_FAILURE on a bad name or value.
void SetFields(SettingsRecord* record, std::initializer_list<std::pair<const wchar_t*, std::wstring>> values);

// A field's value as text.
std::wstring FieldText(const SettingsRecord& record, const wchar_t* name);

}  // namespace qelt::test
