/*
 * Builds test records by zeroing and then filling the identification, and reads or writes other
 * fields through the driver's own field table, so tests use the same text forms as the driver.
 */
#include "tests/support/record_builders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/record_fields.h"

namespace qelt::test {

SettingsRecord DriverRecord(const std::wstring& driverName, const std::wstring& deviceName) {
    SettingsRecord r;
    std::memset(&r, 0, sizeof r);
    r.dm.dmSpecVersion = kSpecVersion;
    r.dm.dmDriverVersion = kDriverVersion;
    r.dm.dmSize = kPublicSize;
    r.dm.dmDriverExtra = kPrivateSize;
    // At most 31 characters are copied, so the zero left by the memset still ends a longer name.
    wcsncpy(r.dm.dmDeviceName, deviceName.c_str(), 31);
    wcsncpy(r.priv.szDriverName, driverName.c_str(), 31);
    return r;
}

void SetFields(SettingsRecord* record, std::initializer_list<std::pair<const wchar_t*, std::wstring>> values) {
    for (const auto& [name, text] : values) {
        const FieldInfo* field = FindField(name);
        if (!field) {
            ADD_FAILURE() << "no record field named " << testing::PrintToString(std::wstring(name));
            // An unknown name fails the test but not the loop; the remaining pairs are still set.
            continue;
        }
        EXPECT_TRUE(ParseField(record, *field, text)) << "cannot set " << testing::PrintToString(std::wstring(name));
    }
}

std::wstring FieldText(const SettingsRecord& record, const wchar_t* name) {
    const FieldInfo* field = FindField(name);
    if (!field) {
        ADD_FAILURE() << "no record field named " << testing::PrintToString(std::wstring(name));
        return {};
    }
    return FormatField(record, *field);
}

}  // namespace qelt::test
