// The document settings call as applications and the spooler make it without a sheet.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/driver_interface.h"
#include "platform/spooler.h"
#include "tests/support/driver_installer.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

using SheetsFn = LONG(WINAPI*)(PPROPSHEETUI_INFO, LPARAM);

// The printer and the loaded DLL are shared by the whole suite, while the export is looked up
// again before each test. Installing or loading can fail without stopping the suite set-up, so
// SetUp checks both results and ends the test before a null module or function pointer is used.
class DocumentSettings : public testing::Test {
protected:
    static void SetUpTestSuite() {
        printer_ = std::make_unique<InstalledPrinter>(L"QELT Settings Printer", BasicPackage(L"QELT Settings Test"));
        module_ = LoadLibraryW(OutputFile(L"QELT_UI.DLL").c_str());
    }
    static void TearDownTestSuite() { printer_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(printer_->ok());
        ASSERT_NE(module_, nullptr);
        // The detour through void* avoids the compiler's warning about casting between unrelated
        // function pointer types.
        sheets_ = reinterpret_cast<SheetsFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "DrvDocumentPropertySheets")));
        ASSERT_NE(sheets_, nullptr);
    }
    static std::unique_ptr<InstalledPrinter> printer_;
    static HMODULE module_;
    SheetsFn sheets_ = nullptr;
};
std::unique_ptr<InstalledPrinter> DocumentSettings::printer_;
HMODULE DocumentSettings::module_ = nullptr;

TEST_F(DocumentSettings, SpoolerLearnsTheRecordSize) {
    UniquePrinter h = OpenPrinterByName(printer_->name().c_str());
    ASSERT_TRUE(h);
    // With no buffers and mode 0 this call shows no dialog and returns the bytes a full record
    // needs, the public part plus the driver's private part.
    EXPECT_EQ(DocumentPropertiesW(nullptr, h.get(), const_cast<wchar_t*>(printer_->name().c_str()), nullptr,
                                  nullptr, 0),
              2596);
}

TEST_F(DocumentSettings, SizeQueryAnswersWithOrWithoutAHandle) {
    UniquePrinter h = OpenPrinterByName(printer_->name().c_str());
    struct Case {
        const char* what;
        HANDLE printer;
        const wchar_t* name;
        LONG result;
        DWORD cbOut;
    } cases[] = {
        {"handle", h.get(), nullptr, 2596, 2596},
        // The platform may ask with the name alone; the printer is opened for the call.
        {"name only", nullptr, printer_->name().c_str(), 2596, 2596},
        {"unknown printer", nullptr, L"No Such Printer", -1, 0xDEDEDEDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DOCUMENTPROPERTYHEADER header = {};
        header.cbSize = sizeof header;
        header.hPrinter = c.printer;
        header.pszPrinterName = const_cast<wchar_t*>(c.name);
        // A marker that shows whether the export wrote the size. The two rows that find a printer
        // must replace it with 2596, and the unknown printer must leave 0xDEDEDEDE in place.
        header.cbOut = 0xDEDEDEDE;
        EXPECT_EQ(sheets_(nullptr, reinterpret_cast<LPARAM>(&header)), c.result);
        EXPECT_EQ(header.cbOut, c.cbOut);
    }
    // The LPARAM carries the header's address, so 0 means there is no header at all, and the
    // expected answer is again -1.
    EXPECT_EQ(sheets_(nullptr, 0), -1);
}

}  // namespace
}  // namespace qelt::test
