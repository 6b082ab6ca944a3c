// The exported settings and capability calls linked into the test program: the sample printers
// installed in the test prefix under names of this process, the model read from a scratch copy
// of the sample data (with the language string modules beside it), the user INI file and the
// cache folder in that scratch folder, and the event log replaced by a recorder.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/settings_record.h"
#include "tests/model/model_fixture.h"
#include "tests/support/guarded_buffer.h"

namespace qelt::test {

// What the fault guard wrote to the event log.
struct RecordedEvent {
    WORD type;
    WORD category;
    DWORD id;
    std::wstring text;
};

class DriverCalls : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The installed printer of a sample driver (test::kMono2410 ...).
    static const std::wstring& PrinterOf(const wchar_t* driverName);
    static wchar_t* Name(const wchar_t* driverName) { return const_cast<wchar_t*>(PrinterOf(driverName).c_str()); }

    // Installed options as the printer reports them (user INI file and printer data).
    void SetInstalledOptions(const wchar_t* driverName, int deviceOption, int sourceOption);

    // The printer's stored default record (GetPrinterW level 2 / SetPrinterW level 2); the record
    // is replaced by one of the given bytes.
    void StoreDefault(const wchar_t* driverName, const void* record, size_t bytes);

    // The default record the settings call answers.
    SettingsRecord DefaultRecordOf(const wchar_t* driverName);

    std::unique_ptr<DataSet> data_;
    std::vector<RecordedEvent>& events();
};

}  // namespace qelt::test
