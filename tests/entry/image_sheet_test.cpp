// The Image tab of the document sheet on the installed sample printers: what a monochrome model
// offers, the sample picture following darkness and contrast, the slider edits, the printer's
// colour settings, the colour swatch print through the escape seam and on a printer DC, and the
// colour choice through the platform's own sheet host.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "host/harness/dib_capture.h"
#include "host/harness/sheet_driver.h"
#include "host/harness/sheet_host.h"
#include "model/ini_file.h"
#include "platform/spooler.h"
#include "sheets/dialogs/colour_swatch_dlg.h"
#include "sheets/dialogs/image_values.h"
#include "sheets/sheet_context.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/paths.h"
#include "tests/support/recorded_job_calls.h"

namespace qelt::test {
namespace {

// Both the header that Open fills and the real DocumentPropertiesW call in the last test pass this
// mode, so the two routes ask for the same prompt and buffers.
constexpr DWORD kPromptMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER;
// Zero-based, and used for the test host's pages as well as the platform frame's, so the Image tab
// has to stay third in both.
constexpr int kImagePage = 2;

// Keeps one document sheet open per test. Edits are seen at once in the working record through
// Priv(), while out_ is read after OK and Destroy. The records are members because the header
// carries pointers to them and the sheet outlives Open.
class ImageSheet : public DriverCalls {
protected:
    // The sheet goes before the printer handle that its header carries, and both go before the
    // base class takes down what they rest on.
    void TearDown() override {
        host_.reset();
        printer_.reset();
        DriverCalls::TearDown();
    }
    // Opens the document sheet of a sample printer on `in` and shows the Image tab.
    HWND Open(const wchar_t* driver, const SettingsRecord& in) {
        // Callers may pass a temporary, so the record is copied before the header takes its
        // address.
        in_ = in;
        printer_ = OpenPrinterByName(Name(driver), PRINTER_ALL_ACCESS);
        // The fatal ASSERT forms need a void function. Open therefore only records failures, and
        // each caller asserts the returned page itself.
        EXPECT_TRUE(printer_);
        DOCUMENTPROPERTYHEADER h = {};
        h.cbSize = sizeof h;
        h.hPrinter = printer_.get();
        h.pszPrinterName = Name(driver);
        h.pdmOut = &out_.dm;
        h.pdmIn = &in_.dm;
        // The size covers the public DEVMODE and the private settings behind it.
        h.cbOut = sizeof out_;
        h.fMode = kPromptMode;
        // The host gets the driver entry directly, so these tests run without the platform's own
        // sheet, which only the last test uses.
        host_ = std::make_unique<SheetHost>(DrvDocumentPropertySheets);
        EXPECT_EQ(host_->Init(&h), 1);
        EXPECT_NE(host_->Show(), nullptr);
        host_->SelectPage(kImagePage);
        return host_->Page(kImagePage);
    }
    SheetContext* Context() const { return reinterpret_cast<SheetContext*>(host_->info().UserData); }
    // A reference into the live record: a test sees a change as soon as the page has handled it,
    // without pressing OK.
    PrivateSettings& Priv() const { return Context()->currentRecord->priv; }
    static void Type(HWND page, int edit, const wchar_t* text) {
        // The whole text is replaced in one step, so "75" arrives as one change and never as a 7
        // first.
        SetDlgItemTextW(page, edit, text);
        PumpMessages(10);
    }
    static void LeaveEdit(HWND page, int edit) {
        // No real focus moves. The notification is sent by hand, with the control's handle in
        // lParam as the edit itself would send it.
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(edit, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(page, edit)));
    }
    static DibCapture Sample(HWND page) {
        // Lets waiting messages, repaints among them, run before the picture is taken.
        PumpMessages(10);
        return CaptureClient(GetDlgItem(page, 320));
    }

    UniquePrinter printer_;
    std::unique_ptr<SheetHost> host_;
    SettingsRecord in_ = {};
    SettingsRecord out_ = {};
};

// Declared early because the colour balance test needs it before its definition among the swatch
// helpers.
std::string FileBytes(const std::wstring& path);

// Counts the pixels that differ. A size mismatch gives -1, which fails a check for 0 as well as a
// check for more than 0, so it passes neither as equal nor as changed.
int DifferentPixels(const DibCapture& a, const DibCapture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    int n = 0;
    for (int i = 0; i < a.Width() * a.Height(); ++i)
        n += a.Bits()[i] != b.Bits()[i];
    return n;
}

// Matches exactly, without tolerance, so even a slight shift in tone makes a colour count as gone.
bool HasColour(const DibCapture& shot, COLORREF colour) {
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (shot.Pixel(x, y) == colour)
                return true;
    return false;
}

// Adds all three channels of every pixel, up to 765 for a white one. A 32-bit sum could overflow
// at about 2.8 million pixels, hence the wide type. Totals compare only between pictures of equal
// size.
long long Brightness(const DibCapture& shot) {
    long long sum = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const COLORREF c = shot.Pixel(x, y);
            sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
        }
    return sum;
}

TEST_F(ImageSheet, MonochromeModelOffersNoColourMode) {
    HWND page = Open(kMono2410, DefaultRecordOf(kMono2410));
    ASSERT_TRUE(page);
    // These stay on the page but disabled, while the ids of the last loop must be hidden
    // altogether.
    for (int id : {311, 312, 314, 315})
        EXPECT_FALSE(IsEnabledControl(page, id)) << id;
    EXPECT_EQ(IsDlgButtonChecked(page, 313), BST_CHECKED);
    for (int id : {2621, 2624, 2625, 2626, 2609, 2610, 2613, 2614})
        EXPECT_TRUE(IsShown(page, id) && IsEnabledControl(page, id)) << id;
    for (int id : {330, 340, 346, 347, 370, 380})
        EXPECT_FALSE(IsShown(page, id)) << id;
}

TEST_F(ImageSheet, SampleFollowsDarknessAndContrast) {
    SettingsRecord in = DefaultRecordOf(kColor4235);
    // Set outright so that the first picture is the untouched bitmap, whatever the model's
    // default. The click on 312 below then moves the mode to 0.
    in.priv.wAutoColorMode = 3;
    HWND page = Open(kColor4235, in);
    ASSERT_TRUE(page);
    const DibCapture automatic = Sample(page);
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(HasColour(automatic, RGB(255, 205, 40))) << "the sun as the bitmap has it";

    ClickButton(page, 312);
    ASSERT_EQ(Priv().wAutoColorMode, 0);
    // Both tones are zeroed because the model's own defaults need not be neutral: its contrast
    // default is 5.
    Type(page, 352, L"0");
    Type(page, 357, L"0");
    EXPECT_EQ(DifferentPixels(Sample(page), automatic), 0) << "a neutral tone leaves the bitmap";

    Type(page, 352, L"30");
    EXPECT_EQ(Priv().ColorDarkness, 30);
    const DibCapture darker = Sample(page);
    // More than half of the picture has to change, so a stray repaint difference cannot pass for
    // the darker tone.
    EXPECT_GT(DifferentPixels(darker, automatic), darker.Width() * darker.Height() / 2);
    EXPECT_LT(Brightness(darker), Brightness(automatic));
    EXPECT_FALSE(HasColour(darker, RGB(255, 205, 40)));
    // The slider position is the tone plus 50, here 30 + 50 = 80.
    EXPECT_EQ(SendDlgItemMessageW(page, 353, TBM_GETPOS, 0, 0), 80) << "the slider follows the edit";

    Type(page, 357, L"-40");
    EXPECT_EQ(Priv().ColorContrast, -40);
    // Compared with the darker picture, not the first one, so that the difference comes from
    // contrast alone while darkness stays at 30.
    EXPECT_GT(DifferentPixels(Sample(page), darker), 0);

    // The slider moves the edit and the record.
    SendDlgItemMessageW(page, 353, TBM_SETPOS, TRUE, 40);
    // TBM_SETPOS does not notify the parent, so the scroll message is sent by hand. Position 40
    // means 40 - 50 = -10.
    SendMessageW(page, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), reinterpret_cast<LPARAM>(GetDlgItem(page, 353)));
    EXPECT_EQ(ControlText(page, 352), L"-10");
    EXPECT_EQ(Priv().ColorDarkness, -10);
}

TEST_F(ImageSheet, SliderEditsHoldTheLimitsAsTheyAreTyped) {
    SettingsRecord in = DefaultRecordOf(kColor4235);
    in.priv.wAutoColorMode = 0;
    in.priv.ColorDarkness = 120;  // out of range: shown as 0
    HWND page = Open(kColor4235, in);
    ASSERT_TRUE(page);
    EXPECT_EQ(ControlText(page, 352), L"0");
    EXPECT_EQ(Priv().ColorDarkness, 0) << "the fill stores what it shows";
    // The limit applies on the change itself: 75 is cut to 50 in both the edit and the record
    // before focus leaves.
    Type(page, 352, L"75");
    EXPECT_EQ(ControlText(page, 352), L"50");
    EXPECT_EQ(Priv().ColorDarkness, 50);
    // A minus sign has to survive as text, or no negative number could be typed. Until digits
    // follow, the record keeps its 50.
    Type(page, 352, L"-");
    EXPECT_EQ(Priv().ColorDarkness, 50) << "a lone sign changes nothing yet";
    Type(page, 352, L"");
    // The empty field is checked once focus has left: it then turns into 0, in the edit and in the
    // record.
    LeaveEdit(page, 352);
    EXPECT_EQ(ControlText(page, 352), L"0");
    EXPECT_EQ(Priv().ColorDarkness, 0);
}

TEST_F(ImageSheet, DefaultsBringBackTheTonesAndTheirSliders) {
    SettingsRecord in = DefaultRecordOf(kColor4235);
    in.priv.wAutoColorMode = 0;
    HWND page = Open(kColor4235, in);
    ASSERT_TRUE(page);
    // Both tones are first moved off their defaults, so the button has something to bring back.
    Type(page, 352, L"30");
    Type(page, 357, L"-20");
    ClickButton(page, 20);
    PumpMessages(10);
    // The sample model's user defaults: colour darkness 0, contrast +5 (its CustomFile).
    EXPECT_EQ(Priv().ColorDarkness, 0);
    EXPECT_EQ(Priv().ColorContrast, 5);
    EXPECT_EQ(ControlText(page, 352), L"0");
    EXPECT_EQ(ControlText(page, 357), L"5");
    // Positions again run 50 ahead of the tones: 0 gives 50 and 5 gives 55.
    EXPECT_EQ(SendDlgItemMessageW(page, 353, TBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(SendDlgItemMessageW(page, 358, TBM_GETPOS, 0, 0), 55);
}

TEST_F(ImageSheet, BlackAndWhiteStoresDarknessAndFallsBackFromOutOfRange) {
    SettingsRecord in = DefaultRecordOf(kColor4235);
    // With colour printing off the page works on Darkness, not ColorDarkness, and through its own
    // edit and slider.
    in.priv.wColorPrint = 0;
    // Darkness is stored with 128 as its neutral point. 200 would mean a tone of 72, which is out
    // of range, so the page shows 0 and stores 128.
    in.priv.Darkness = 200;
    HWND page = Open(kColor4235, in);
    ASSERT_TRUE(page);
    EXPECT_EQ(ControlText(page, 2609), L"0");
    EXPECT_EQ(Priv().Darkness, 128);
    Type(page, 2609, L"-20");
    // The stored value is -20 + 128 = 108, while the slider stands at -20 + 50 = 30.
    EXPECT_EQ(Priv().Darkness, 108);
    EXPECT_EQ(SendDlgItemMessageW(page, 2610, TBM_GETPOS, 0, 0), 30);
}

TEST_F(ImageSheet, PrinterColourSettingsFillTheListAndTheCommittedTables) {
    SettingsRecord in = DefaultRecordOf(kColor4235);
    in.priv.wAutoColorMode = 0;
    // The value 3 selects the printer's own settings in list 347. Sub1 tells the kind, 0 for
    // colour and 1 for gamma, and Sub2 holds the number of the setting.
    in.priv.coloradjust = 3;
    in.priv.wColorAdjustSub1 = 1;
    in.priv.wColorAdjustSub2 = 12;
    HWND page = Open(kColor4235, in);
    ASSERT_TRUE(page);
    HWND list = GetDlgItem(page, 347);
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 5);
    // The list holds the colour settings first and the gamma settings after them: of five entries,
    // the second gamma setting is the last, at index 4.
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 4) << "the second gamma setting";
    EXPECT_TRUE(IsEnabledControl(page, 347));

    SendMessageW(list, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the page learns of the new choice only through this
    // message.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(347, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Priv().wColorAdjustSub1, 0);
    EXPECT_EQ(Priv().wColorAdjustSub2, 2);

    // OK, the result and Destroy come in this order before out_ is read, since the colour tables
    // are checked in the output record and not in the working one.
    host_->Press(PSBTN_OK);
    host_->SetResult(CPSUI_OK);
    host_->Destroy();
    // "CCMNT2" and "CCMNV2" of the sample colour settings: 24 bytes each.
    EXPECT_EQ(out_.priv.wColorTableACount, 24);
    EXPECT_EQ(out_.priv.wColorTableBCount, 24);
    EXPECT_EQ(out_.priv.bColorTableA[0], 0xEE);
    // The check byte sits right behind the data: 24 bytes fill indexes 0 to 23, and the byte
    // computed over them is at 24.
    EXPECT_EQ(out_.priv.bColorTableA[24], ColourCheckByte(out_.priv.bColorTableA, 24));
}

TEST_F(ImageSheet, ColourMatchingCommitsTheModelsColourBalanceFiles) {
    SettingsRecord in = DefaultRecordOf(kColor4235);
    in.priv.wAutoColorMode = 0;
    HWND page = Open(kColor4235, in);
    ASSERT_TRUE(page);
    // Switches to colour matching, which makes list 346 usable. The choice there goes to
    // coloradjustOpt.
    ClickButton(page, 342);
    ASSERT_TRUE(IsEnabledControl(page, 346));
    HWND list = GetDlgItem(page, 346);
    SendMessageW(list, CB_SETCURSEL, 1, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(346, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Priv().coloradjustOpt, 1);
    host_->Press(PSBTN_OK);
    host_->SetResult(CPSUI_OK);
    host_->Destroy();
    // Vivid: the "Vivid" profile for table A and the "Light" one for table B, 48 bytes each.
    const std::string vivid = FileBytes(data_->Path(L"QELTCMVI.BIN"));
    const std::string light = FileBytes(data_->Path(L"QELTCMLT.BIN"));
    // Fatal, because the memcmp below reads 48 bytes from this string.
    ASSERT_EQ(vivid.size(), 48u);
    EXPECT_EQ(out_.priv.wColorTableACount, 48);
    EXPECT_EQ(out_.priv.wColorTableBCount, 48);
    EXPECT_EQ(std::memcmp(out_.priv.bColorTableA, vivid.data(), 48), 0);
    EXPECT_EQ(std::memcmp(out_.priv.bColorTableB, light.data(), 48), 0);
    // With 48 bytes of data the check byte moves to index 48.
    EXPECT_EQ(out_.priv.bColorTableA[48], ColourCheckByte(out_.priv.bColorTableA, 48));
}

TEST_F(ImageSheet, WithoutColourSettingsTheSwatchChoiceFallsBack) {
    const std::wstring file = data_->Path(L"QELTCCM.DAT");
    // Both counts are set to 0 before the sheet opens, so the page finds neither colour nor gamma
    // settings when it fills.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Color", L"SettingNum", L"0", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Gamma", L"SettingNum", L"0", file.c_str()));
    SettingsRecord in = DefaultRecordOf(kColor4235);
    in.priv.wAutoColorMode = 0;
    in.priv.coloradjust = 3;
    HWND page = Open(kColor4235, in);
    ASSERT_TRUE(page);
    EXPECT_FALSE(IsShown(page, 345));
    EXPECT_FALSE(IsShown(page, 347));
    EXPECT_EQ(IsDlgButtonChecked(page, 341), BST_CHECKED);
    // The record asked for 3, but with nothing to list the page stores 0 and checks 341 to match.
    EXPECT_EQ(Priv().coloradjust, 0);
}

TEST_F(ImageSheet, ColourMatchingIsKeptWhenTheRecordNamesNoSetting) {
    SettingsRecord in = DefaultRecordOf(kColor4235);
    in.priv.wAutoColorMode = 0;
    in.priv.coloradjust = 1;
    in.priv.wColorAdjustSub2 = 99;  // no such setting
    HWND page = Open(kColor4235, in);
    ASSERT_TRUE(page);
    EXPECT_EQ(Priv().coloradjust, 1);
    EXPECT_EQ(Priv().wColorAdjustSub2, 1) << "the first colour setting";
    EXPECT_EQ(IsDlgButtonChecked(page, 342), BST_CHECKED);
    EXPECT_TRUE(IsEnabledControl(page, 346));
    EXPECT_FALSE(IsEnabledControl(page, 347));
    // The fallback of 7 differs from the expected 0, so a missing key fails the check.
    EXPECT_EQ(GetPrivateProfileIntW(L"Config", L"Update", 7, data_->Path(L"QELTCCM.DAT").c_str()), 0);
}

// --- Colour swatch ------------------------------------------------------------------------------

std::string SwatchBytes(HMODULE module, int id) {
    // Reads the raw swatch from the module's resources, to compare with what gets printed. A
    // resource that is not found gives an empty string.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(1000));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
}

std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    // Printed output may reach the file after the print call has returned, so an empty read is
    // tried again, up to 100 times 50 ms or about five seconds. After that the string comes back
    // empty.
    for (int i = 0; i < 100 && bytes.empty(); ++i) {
        std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes.empty())
            Sleep(50);
    }
    return bytes;
}

TEST_F(ImageSheet, SwatchGoesInPiecesAndLeavesTheWorkingRecord) {
    HWND page = Open(kColor4235, DefaultRecordOf(kColor4235));
    ASSERT_TRUE(page);
    SheetContext* c = Context();
    // Gives the record settings that a plain swatch page has no use for, so the comparison below
    // would show if printing had changed them and not put them back.
    Priv().multipage = 2;
    Priv().wWatermarkFlags = 1;
    const SettingsRecord before = *c->currentRecord;
    const std::string swatch = SwatchBytes(c->dialogModule, SwatchId(*c, 0));
    ASSERT_GT(swatch.size(), 2 * kSwatchPieceBytes) << "the sample swatch takes several pieces";

    // While this object lives, job calls are recorded, and the pieces can be read back from it.
    RecordedJobCalls calls;
    EXPECT_TRUE(PrintColourSwatch(*c, SwatchId(*c, 0), data_->Path(L"swatch.prn").c_str()));
    std::vector<SentEscape> pieces = calls.Of(PASSTHROUGH);
    // Division rounded up: with pieces of 100 bytes, for example, 250 bytes would need (250 + 99)
    // / 100 = 3.
    ASSERT_EQ(pieces.size(), (swatch.size() + kSwatchPieceBytes - 1) / kSwatchPieceBytes);
    std::string joined;
    for (const SentEscape& piece : pieces) {
        ASSERT_GE(piece.data.size(), 2u);
        WORD length = 0;
        // PASSTHROUGH data starts with a WORD that counts the bytes after it. It is copied out
        // because string data need not be aligned for a WORD.
        std::memcpy(&length, piece.data.data(), 2);
        EXPECT_EQ(length, piece.data.size() - 2);
        EXPECT_LE(length, kSwatchPieceBytes);
        joined += piece.data.substr(2);
    }
    EXPECT_EQ(joined, swatch);
    EXPECT_EQ(std::memcmp(c->currentRecord, &before, sizeof before), 0) << "the working record is untouched";

    EXPECT_FALSE(PrintColourSwatch(*c, 999)) << "no such swatch: nothing printed";
    // The count is compared with the earlier one, since the recorder still holds the pieces of the
    // first print.
    EXPECT_EQ(calls.Of(PASSTHROUGH).size(), pieces.size());
}

// A rendering side that refuses the second piece.
class RefusingCalls : public RecordedJobCalls {
public:
    int Escape(HDC dc, int code, int inBytes, const void* in, int outBytes, void* out) override {
        // Recorded first, so the count below already includes the current piece.
        RecordedJobCalls::Escape(dc, code, inBytes, in, outBytes, out);
        // Only the second piece is refused. A third would be accepted again, so a count that stays
        // at 2 shows that the sender stopped by itself.
        return code == PASSTHROUGH && Of(PASSTHROUGH).size() == 2 ? -1 : 1;
    }
};

TEST_F(ImageSheet, SwatchReportsAFailedPiece) {
    HWND page = Open(kColor4235, DefaultRecordOf(kColor4235));
    ASSERT_TRUE(page);
    RefusingCalls calls;
    EXPECT_FALSE(PrintColourSwatch(*Context(), SwatchId(*Context(), 1), data_->Path(L"swatch.prn").c_str()));
    EXPECT_EQ(calls.Of(PASSTHROUGH).size(), 2u) << "no piece after the refused one";
    EXPECT_EQ(calls.aborts, 1);
}

TEST_F(ImageSheet, SwatchReachesAPrinterDc) {
    HWND page = Open(kColor4235, DefaultRecordOf(kColor4235));
    ASSERT_TRUE(page);
    const std::wstring output = data_->Path(L"swatch-dc.prn");
    const std::string swatch = SwatchBytes(Context()->dialogModule, SwatchId(*Context(), 1));
    // No recorder is installed here, so the job runs through the real calls and into the file.
    ASSERT_TRUE(PrintColourSwatch(*Context(), SwatchId(*Context(), 1), output.c_str()));
    const std::string printed = FileBytes(output);
    // Only the first and last 200 bytes are looked for, so whatever the print path puts between
    // pieces does not matter.
    EXPECT_NE(printed.find(swatch.substr(0, 200)), std::string::npos) << "the data's start, unchanged";
    EXPECT_NE(printed.find(swatch.substr(swatch.size() - 200)), std::string::npos) << "and its end";
}

// The dialog from the tab's button: the swatch list, Print with the information box only when the
// job went through, Cancel. (The dialog is saved as colour_swatch.png in the build folder.)
TEST_F(ImageSheet, SwatchDialogPrintsAndConfirms) {
    HWND page = Open(kColor4235, DefaultRecordOf(kColor4235));
    ASSERT_TRUE(page);
    // Held by pointer because the script swaps the recorder while the dialog is still open.
    auto calls = std::make_unique<RecordedJobCalls>();
    const std::wstring output = data_->Path(L"dialog.prn");
    SetSwatchOutputForTesting(output.c_str());
    std::wstring title, items, box;
    // One step for each modal window in turn. The script must exist before the click on 380,
    // because the click does not return until the dialog has closed.
    ModalScript script({
        [&](HWND dialog) {
            wchar_t text[64] = {};
            GetWindowTextW(dialog, text, 64);
            title = text;
            HWND list = GetDlgItem(dialog, 1511);
            for (int i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
                wchar_t item[64] = {};
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
                items += item + std::wstring(L";");
            }
            CaptureWindow(dialog).SavePng((BuildDir() + L"\\colour_swatch.png").c_str());
            SendMessageW(list, LB_SETCURSEL, 1, 0);
            // Posted, not sent: printing brings up a message box, and a sent command would hold
            // this step until the box closed, which is the next step's work.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1512, BN_CLICKED), 0);
        },
        [&](HWND messageBox) {
            box = StaticTexts(messageBox);
            Press(messageBox, IDOK);
        },
        [&](HWND dialog) {
            // Assigning directly would build the new recorder first, and the old one's destructor
            // would then undo its installation.
            calls.reset();  // the recorder gives back the calls it replaced first
            calls = std::make_unique<RefusingCalls>();
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1512, BN_CLICKED), 0);
        },
        [&](HWND dialog) {
            // A message box has no control 1511, so finding the list proves that the dialog itself
            // is in front again.
            EXPECT_EQ(GetDlgItem(dialog, 1511) != nullptr, true) << "no box after a failed job";
            Press(dialog, IDCANCEL);
        },
    });
    ClickButton(page, 380);
    // Clears the output override, so it does not reach later tests.
    SetSwatchOutputForTesting(nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(title, L"Color Swatch");
    EXPECT_EQ(items, L"RGB color swatch page;CMYK color swatch page;");
    EXPECT_NE(box.find(L"sent to the printer"), std::wstring::npos) << testing::PrintToString(box);
}

// --- The platform's sheet host ------------------------------------------------------------------

TEST_F(ImageSheet, ManualColourThroughThePlatformsSheetReachesTheRecord) {
    SettingsRecord in = DefaultRecordOf(kColor4235);
    // The record has to start in mode 3, or the 0 expected at the end would prove nothing about
    // the click.
    ASSERT_EQ(in.priv.wAutoColorMode, 3);
    SettingsRecord out = {};
    UniquePrinter printer = OpenPrinterByName(Name(kColor4235), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(printer);
    // The driver works from a second thread and must be set up first, because DocumentPropertiesW
    // blocks until the sheet closes.
    test::SheetDriver user([&](HWND frame) {
        // A property sheet creates a page's window when the page is first shown, so the page is
        // selected before its handle is asked for.
        SendMessageW(frame, PSM_SETCURSEL, kImagePage, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_INDEXTOHWND, kImagePage, 0));
        SendDlgItemMessageW(page, 312, BM_CLICK, 0, 0);
        SetDlgItemTextW(page, 352, L"20");
        test::PressSheetButton(frame, PSBTN_OK);
        return true;
    });
    const LONG result = DocumentPropertiesW(nullptr, printer.get(), Name(kColor4235), &out.dm, &in.dm, kPromptMode);
    // The second thread has to end before its result is read.
    user.Join();
    ASSERT_TRUE(user.driven());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(out.priv.wColorPrint, 1);
    EXPECT_EQ(out.priv.wAutoColorMode, 0);
    EXPECT_EQ(out.priv.wColorManualFlag, 1);
    EXPECT_EQ(out.priv.ColorDarkness, 20);
    // The public colour field has to agree with the private one, since applications see only the
    // public part.
    EXPECT_EQ(out.dm.dmColor, DMCOLOR_COLOR);
}

}  // namespace
}  // namespace qelt::test
