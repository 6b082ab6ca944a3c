// The module's exports as a loader sees them: every driver call, the COM entry points and every
// dialog and window procedure the windows of other modules name.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/paths.h"

namespace qelt::test {
namespace {

TEST(ModuleExports, EveryDriverCallAndProcedureIsExportedByName) {
    HMODULE module = LoadLibraryW(OutputFile(L"QELT_UI.DLL").c_str());
    ASSERT_NE(module, nullptr);
    for (const char* name : {"DrvDocumentPropertySheets", "DrvDevicePropertySheets", "DrvConvertDevMode",
                             "DrvDeviceCapabilities", "DrvDocumentEvent", "DrvPrinterEvent", "DrvUpgradePrinter",
                             "DrvQueryJobAttributes", "DevQueryPrintEx", "DllGetClassObject", "DllCanUnloadNow",
                             "SetupDlgProc", "JobOptionDlgProc", "ImageDlgProc", "WatermarkDlg", "FontDlgProc",
                             "OverlayDlgProc", "LayoutPreviewProc", "WatermarkProc", "MemBmpWndProc",
                             "RgnSelectWndProc"}) {
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    }
    FreeLibrary(module);
}

}  // namespace
}  // namespace qelt::test
