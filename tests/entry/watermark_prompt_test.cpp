// The watermark dialog reached the way a user reaches it: DocumentPropertiesW with a prompt, the
// Job options tab, its Watermark... button, a watermark chosen, OK and OK from a second thread.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "controls/watermark_draw.h"
#include "host/harness/dib_capture.h"
#include "host/harness/sheet_driver.h"
#include "model/watermark_store.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/recorded_job_calls.h"

namespace qelt::test {
namespace {

class WatermarkPrompt : public DriverCalls {};

// The user INI file of the installed driver, which the spooler loads for DocumentPropertiesW.
std::wstring DriverIni() {
    wchar_t common[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common);
    return std::wstring(common) + L"\\Varnelco\\Drv\\QELT\\QELT.INI";
}

// The button is looked up on the sheet's page, the list box in the dialog that opens; finding the
// list box there also confirms that the right dialog came up.
constexpr int kWatermarkButton = 270;
constexpr int kList = 911;

// DocumentPropertiesW does not return while its sheet is open, so the clicks come from the
// SheetDriver's thread while the test's own thread sits in the call. The returned record is
// checked first, then used to draw a page.
TEST_F(WatermarkPrompt, AWatermarkChosenInItsDialogComesBackInTheRecordAndPrints) {
    WatermarkEntry e = {};
    wcscpy(e.key, L"W0000881");
    wcscpy(e.text, L"INTERNAL USE");
    wcscpy(e.faceName, L"Arial");
    e.size = 60;
    e.angle = 45;
    e.color = RGB(255, 0, 0);
    e.weight = 700;
    e.basePosition = 3;
    e.trim = 2;
    const std::wstring ini = DriverIni();
    // Kept apart from the extended copy, so that the last write can put back the list the file
    // held before.
    const std::vector<WatermarkEntry> before = ReadWatermarkList(ini.c_str());
    std::vector<WatermarkEntry> list = before;
    list.push_back(e);
    ASSERT_TRUE(WriteWatermarkList(ini.c_str(), list));

    UniquePrinter printer = OpenPrinterByName(Name(kColor4235), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(printer);
    SettingsRecord in = DefaultRecordOf(kColor4235);
    SettingsRecord out = {};
    // Taken outside the lambda, because the dialog belongs to the thread that calls
    // DocumentPropertiesW; inside the lambda the same call would give the driving thread's id.
    const DWORD sheetThread = GetCurrentThreadId();
    std::atomic<bool> chosen = false;
    std::wstring lines;
    test::SheetDriver user([&](HWND frame) {
        // Pages count from 0, so this is the second tab. It must be current before the next
        // message asks for the current page's window.
        SendMessageW(frame, PSM_SETCURSEL, 1, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND button = GetDlgItem(page, kWatermarkButton);
        if (button) {
            // Posted, not sent: a send would return only after the click's handler had finished
            // with the dialog, and this thread has to operate that dialog.
            PostMessageW(page, WM_COMMAND, MAKEWPARAM(kWatermarkButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            if (HWND dialog = test::WaitForThreadDialog(sheetThread, frame, 10000); dialog && GetDlgItem(dialog, kList)) {
                HWND list = GetDlgItem(dialog, kList);
                // The search begins after item 0 and wraps round to it; LB_ERR (-1) means no
                // match.
                const LRESULT line = SendMessageW(list, LB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(L"INTERNAL USE"));
                const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
                for (int i = 0; i < count; ++i) {
                    wchar_t text[128] = {};
                    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                    lines += std::wstring(text) + L"|";
                }
                // Refuses LB_ERR and also a match on item 0, so chosen stays false in both cases.
                if (line > 0) {
                    SendMessageW(list, LB_SETCURSEL, line, 0);
                    // LB_SETCURSEL does not notify the parent, so the selection change a user's
                    // click would cause is sent by hand.
                    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
                    chosen = true;
                }
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                // At most 100 waits of 50 ms, 5 seconds in all, for the dialog to close before OK
                // is pressed on the sheet.
                for (int i = 0; i < 100 && IsWindow(dialog); ++i)
                    Sleep(50);
            }
        }
        // Pressed even when the button or dialog was not found, since the call on the test's
        // thread waits for the sheet to close.
        test::PressSheetButton(frame, PSBTN_OK);
        return true;
    });
    const LONG result = DocumentPropertiesW(nullptr, printer.get(), Name(kColor4235), &out.dm, &in.dm,
                                            DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER);
    // Must come before chosen and lines are read: lines is a plain string filled by the other
    // thread.
    user.Join();
    ASSERT_TRUE(chosen) << "no watermark dialog listing the stored watermark: " << testing::PrintToString(lines);
    EXPECT_EQ(result, IDOK);
    const PrivateSettings& p = out.priv;
    EXPECT_EQ(p.wWatermarkFlags & 1, 1);
    EXPECT_STREQ(p.szWatermarkKey, L"W0000881");
    EXPECT_STREQ(p.szWatermarkText, L"INTERNAL USE");
    EXPECT_STREQ(p.szWatermarkFace, L"Arial");
    EXPECT_EQ(p.wWatermarkSize, 60);
    EXPECT_EQ(p.wWatermarkAngle, 45);
    EXPECT_EQ(p.dwWatermarkColor, static_cast<DWORD>(RGB(255, 0, 0)));
    EXPECT_EQ(p.wWatermarkTrim, 2);
    // The list went back to the file with the watermark as it was (the installation's predefined
    // watermarks come first).
    bool kept = false;
    for (const WatermarkEntry& s : ReadWatermarkList(ini.c_str()))
        kept = kept || (wcscmp(s.key, L"W0000881") == 0 && s.size == 60 && s.trim == 2);
    EXPECT_TRUE(kept);

    // A page of the job that record prints carries the watermark, read by its key from the list.
    wchar_t ownIni[MAX_PATH];
    wcscpy(ownIni, Module().userIniPath);
    wcsncpy(Module().userIniPath, ini.c_str(), MAX_PATH - 1);
    PrivateSettings fieldsElsewhere = p;
    // The record now says blue while the stored entry says red, so red pixels can only come from
    // the list entry found by its key.
    fieldsElsewhere.dwWatermarkColor = RGB(0, 0, 255);
    RecordedJobCalls calls;
    calls.pageSize = {600, 400};
    DibCapture pageDib(600, 400);
    pageDib.Fill(RGB(255, 255, 255));
    DrawWatermarkOnPage(pageDib.Dc(), p.szWatermarkKey, static_cast<uint16_t>(p.wWatermarkFlags), true, 72, 300, 0, 0,
                        fieldsElsewhere);
    wcscpy(Module().userIniPath, ownIni);
    WriteWatermarkList(ini.c_str(), before);
    int red = 0;
    // Only pure red counts; edge pixels blended with the white background do not. The limit of 100
    // out of 240,000 pixels shows that text was drawn without depending on exact glyph shapes.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            red += pageDib.Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 100);
    EXPECT_EQ(calls.Of(kEscapeWatermarkBegin).size(), 1u);
}

}  // namespace
}  // namespace qelt::test
