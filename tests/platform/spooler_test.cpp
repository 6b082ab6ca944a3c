/*
 * Checks the spooler wrappers against printers that are really installed. The fixture's tests
 * share one printer for printer data and information queries, and each opens its own handle to it.
 * The last test installs a second printer, because it needs a driver package with dependent files.
 */
#include "platform/spooler.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/driver_installer.h"

namespace qelt {
namespace {

// The printer is installed once before the first test and removed after the last, so printer data
// written by one test is still there for the next. A failed installation stops each test in SetUp.
class Spooler : public testing::Test {
protected:
    static void SetUpTestSuite() {
        printer_ = std::make_unique<test::InstalledPrinter>(L"QELT Spooler Printer",
                                                            test::BasicPackage(L"QELT Spooler Test"));
    }
    static void TearDownTestSuite() { printer_.reset(); }
    void SetUp() override { ASSERT_TRUE(printer_->ok()); }
    static std::unique_ptr<test::InstalledPrinter> printer_;
};
std::unique_ptr<test::InstalledPrinter> Spooler::printer_;

TEST_F(Spooler, PrinterDataRoundTripsAndMissingValuesAreAbsent) {
    // Writing printer data needs more rights than the default handle used for queries.
    UniquePrinter h = OpenPrinterByName(printer_->name().c_str(), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(h);
    // Names the driver itself never writes (it stores its installed options when a printer is added).
    EXPECT_FALSE(GetPrinterDword(h.get(), L"QeltTestNumber").has_value());
    EXPECT_FALSE(GetPrinterText(h.get(), L"QeltTestText").has_value());
    ASSERT_TRUE(SetPrinterDword(h.get(), L"QeltTestNumber", 0x0B));
    ASSERT_TRUE(SetPrinterText(h.get(), L"QeltTestText", L"Courier"));
    EXPECT_EQ(GetPrinterDword(h.get(), L"QeltTestNumber"), 0x0Bu);
    EXPECT_EQ(GetPrinterText(h.get(), L"QeltTestText"), L"Courier");
}

TEST_F(Spooler, VariableSizeQueriesAnswerOrAreEmpty) {
    UniquePrinter h = OpenPrinterByName(printer_->name().c_str());
    ASSERT_TRUE(h);
    for (DWORD level : {2u, 5u, 8u, 9u}) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(QueryPrinter(h.get(), level).empty());
    }
    InfoBlock level5 = QueryPrinter(h.get(), 5);
    // The pointer and the strings it leads to lie inside level5, so the block must outlive them.
    const auto* pi5 = level5.As<PRINTER_INFO_5W>();
    ASSERT_NE(pi5, nullptr);
    EXPECT_STREQ(pi5->pPrinterName, printer_->name().c_str());
    EXPECT_FALSE(QueryPrinterDriver(h.get(), 2).empty());
    // A null handle and a level that does not exist both give an empty block, so callers need to
    // check only for that.
    EXPECT_TRUE(QueryPrinter(nullptr, 2).empty());
    EXPECT_TRUE(QueryPrinter(h.get(), 77).empty());
    EXPECT_FALSE(OpenPrinterByName(L"No Such Printer"));
    EXPECT_FALSE(OpenPrinterByName(nullptr));
}

TEST(SpoolerDependents, ListsTheDriversDependentFiles) {
    test::DriverPackage package = test::BasicPackage(L"QELT Dependents Test");
    package.dependentFiles = {L"QELTREND.DLL", L"QELT_UI.DLL"};
    test::InstalledPrinter printer(L"QELT Dependents Printer", package);
    ASSERT_TRUE(printer.ok());
    // Declared after the printer, so the handle is closed before the printer is removed.
    UniquePrinter h = OpenPrinterByName(printer.name().c_str());
    auto files = DependentFiles(h.get());
    ASSERT_EQ(files.size(), 2u);
    // The entries may carry a folder, so the file name is searched for within them.
    EXPECT_NE(files[0].find(L"QELTREND.DLL"), std::wstring::npos);
    EXPECT_NE(files[1].find(L"QELT_UI.DLL"), std::wstring::npos);
}

}  // namespace
}  // namespace qelt
