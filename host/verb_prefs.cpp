// Verb prefs: the printing preferences as an application opens them (DocumentPropertiesW with a
// prompt), or the printer sheet through the platform's common property-sheet host. --png runs
// without a user: each page is selected in turn and saved as a picture with the dialogs it opens
// (with --dialogs every sub-dialog of the table below as well), and the sheet is closed.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <atomic>
#include <memory>

#include "host/harness/dib_capture.h"
#include "host/harness/sheet_driver.h"
#include "host/harness/sheet_host.h"
#include "host/dialog_photos.h"
#include "host/record_view.h"
#include "host/verbs.h"
#include "model/record_fields.h"
#include "platform/driver_interface.h"

namespace qelt::host {
namespace {

constexpr VerbOption kPrefsOptions[] = {{L"set", true},  {L"in", true},   {L"out", true},
                                        {L"png", true},  {L"cancel", false}, {L"printer-sheet", false},
                                        {L"dialogs", false}};

// The sub-dialogs --dialogs photographs: the picture's name, the page that opens it and the
// button. A button whose dialog does not come up within a second is passed by.
struct SubDialog {
    const wchar_t* name;
    int page;
    int button;
};
constexpr SubDialog kSubDialogs[] = {
    {L"setting-name", 0, 142},
    {L"job-type", 1, 235},
};

// The printer sheet's dialogs, opened from their buttons on the page: the picture's name, the
// button, a control the dialog has, and for the About box the double click with Ctrl and Shift
// on its version line.
struct SheetDialogShot {
    const wchar_t* name;
    int button;
    int control;
    bool internalVersion;
};
constexpr SheetDialogShot kPrinterSheetDialogs[] = {
    {L"environment.png", 440, 1731, false},
    {L"option.png", 443, 3512, false},
    {L"about.png", 442, 1812, true},
};
constexpr int kAboutVersionLine = 1812;

// Runs beside the thread that shows the sheet: saves a picture of every page (the dialogs the
// printer sheet's page opens, the watermark dialogs of the document sheet), then closes it.
class PagePhotographer {
public:
    PagePhotographer(std::wstring folder, bool cancel, bool printerSheet, bool dialogs)
        : folder_(std::move(folder)),
          cancel_(cancel),
          printerSheet_(printerSheet),
          dialogs_(dialogs),
          sheetThread_(GetCurrentThreadId()),
          driver_([this](HWND frame) { return Run(frame); }, sheetThread_, 30000) {}
    int saved() const { return saved_; }

private:
    bool Run(HWND frame) {
        HWND tabs = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETTABCONTROL, 0, 0));
        const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int page = 0; page < count; ++page) {
            SendMessageW(frame, PSM_SETCURSEL, page, 0);
            Sleep(300);  // let the page paint
            test::DibCapture picture = test::CaptureWindow(frame);  // the sheet with its tabs and buttons
            const std::wstring path = folder_ + L"\\page" + std::to_wstring(page + 1) + L".png";
            if (picture && picture.SavePng(path.c_str())) {
                OutLine(L"page " + std::to_wstring(page + 1) + L" (" + test::TabTitle(frame, page) + L") saved as " + path);
                ++saved_;
            }
        }
        if (printerSheet_) {
            PhotographPrinterSheetDialogs(frame);
        } else {
            PhotographWatermarkDialogs(frame);
            PhotographFontAndOverlayDialogs(frame);
            if (dialogs_) {
                for (const SubDialog& sub : kSubDialogs)
                    PhotographSubDialog(frame, sub);
                saved_ += PhotographSubDialogs(frame, sheetThread_, folder_);
            }
        }
        test::PressSheetButton(frame, cancel_ ? PSBTN_CANCEL : PSBTN_OK);
        return true;
    }

    void PhotographSubDialog(HWND frame, const SubDialog& sub) {
        SendMessageW(frame, PSM_SETCURSEL, sub.page, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND button = page ? GetDlgItem(page, sub.button) : nullptr;
        if (!button)
            return;
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(sub.button, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        HWND dialog = test::WaitForThreadDialog(sheetThread_, frame, 1000);
        if (!dialog)
            return;
        Save(dialog, (L"dialog-" + std::wstring(sub.name) + L".png").c_str());
        Dismiss(dialog);
    }

    HWND WaitForDialogWith(int control) const { return test::WaitForDialogWith(sheetThread_, control); }

    void Save(HWND window, const wchar_t* name) {
        Sleep(300);  // let the dialog paint
        test::DibCapture picture = test::CaptureWindow(window);
        const std::wstring path = folder_ + L"\\" + name;
        if (picture && picture.SavePng(path.c_str())) {
            OutLine(std::wstring(name) + L" saved as " + path);
            ++saved_;
        }
    }

    // The watermark dialog of the Job options tab with its first watermark selected, and that
    // watermark in the editor; both are cancelled again.
    void PhotographWatermarkDialogs(HWND frame) {
        constexpr int kWatermarkButton = 270, kList = 911, kEdit = 915, kEditorText = 1011;
        SendMessageW(frame, PSM_SETCURSEL, 1, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND button = page ? GetDlgItem(page, kWatermarkButton) : nullptr;
        if (!button || !IsWindowEnabled(button))
            return;
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(kWatermarkButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        HWND dialog = WaitForDialogWith(kList);
        if (!dialog)
            return;
        HWND list = GetDlgItem(dialog, kList);
        if (SendMessageW(list, LB_GETCOUNT, 0, 0) > 1) {
            SendMessageW(list, LB_SETCURSEL, 1, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        }
        Save(dialog, L"watermark.png");
        if (IsWindowEnabled(GetDlgItem(dialog, kEdit))) {
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kEdit, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kEdit)));
            if (HWND editor = WaitForDialogWith(kEditorText)) {
                Save(editor, L"watermark-editor.png");
                PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
                for (int i = 0; i < 100 && IsWindow(editor); ++i)
                    Sleep(50);
            }
        }
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        for (int i = 0; i < 100 && IsWindow(dialog); ++i)
            Sleep(50);
    }

    // Opens a door of the Job options tab; the dialog that has the control, or null when the door
    // is hidden or disabled for this printer.
    HWND OpenDoor(HWND frame, int door, int control) {
        SendMessageW(frame, PSM_SETCURSEL, 1, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND button = page ? GetDlgItem(page, door) : nullptr;
        if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button))
            return nullptr;
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(door, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return WaitForDialogWith(control);
    }

    void Dismiss(HWND dialog) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        for (int i = 0; i < 100 && IsWindow(dialog); ++i)
            Sleep(50);
    }

    // The font dialog with its first face selected, and the overlay dialog with its definition
    // dialog, where the printer has them; all cancelled again.
    void PhotographFontAndOverlayDialogs(HWND frame) {
        constexpr int kFontDoor = 441, kFaceList = 1622, kOverlayDoor = 271, kDefinedList = 1321, kDefine = 1322,
                      kDefinitionList = 1411;
        if (HWND fonts = OpenDoor(frame, kFontDoor, kFaceList)) {
            Save(fonts, L"fonts.png");
            Dismiss(fonts);
        }
        if (HWND overlays = OpenDoor(frame, kOverlayDoor, kDefinedList)) {
            Save(overlays, L"overlay.png");
            PostMessageW(overlays, WM_COMMAND, MAKEWPARAM(kDefine, BN_CLICKED), 0);
            if (HWND define = WaitForDialogWith(kDefinitionList)) {
                Save(define, L"overlay-define.png");
                PostMessageW(define, WM_COMMAND, IDOK, 0);
                for (int i = 0; i < 100 && IsWindow(define); ++i)
                    Sleep(50);
            }
            Dismiss(overlays);
        }
    }

    // Each dialog of the printer sheet's page whose button is there, then cancelled again.
    void PhotographPrinterSheetDialogs(HWND frame) {
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        for (const SheetDialogShot& shot : kPrinterSheetDialogs) {
            HWND button = page ? GetDlgItem(page, shot.button) : nullptr;
            if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button))
                continue;
            PostMessageW(page, WM_COMMAND, MAKEWPARAM(shot.button, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            HWND dialog = WaitForDialogWith(shot.control);
            if (!dialog)
                continue;
            if (shot.internalVersion)
                ShowInternalVersion(dialog);
            Save(dialog, shot.name);
            Dismiss(dialog);
        }
    }

    // The About box's gesture, as a user makes it on the version line.
    static void ShowInternalVersion(HWND about) {
        RECT line = {};
        GetWindowRect(GetDlgItem(about, kAboutVersionLine), &line);
        MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&line), 2);
        const LPARAM at = MAKELPARAM((line.left + line.right) / 2, (line.top + line.bottom) / 2);
        SendMessageW(about, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL | MK_SHIFT, at);
        UpdateWindow(about);
    }

    std::wstring folder_;
    bool cancel_;
    bool printerSheet_;
    bool dialogs_;
    DWORD sheetThread_;
    std::atomic<int> saved_ = 0;
    test::SheetDriver driver_;  // last: its thread starts once the rest is made
};

int PrinterSheet(const PrinterLink& printer) {
    HMODULE module = LoadLibraryW(printer.configFile.c_str());
    auto sheets = module ? reinterpret_cast<PFNPROPSHEETUI>(
                               reinterpret_cast<void*>(GetProcAddress(module, "DrvDevicePropertySheets")))
                         : nullptr;
    if (!sheets)
        return Fail(kExitFailed, L"the driver has no printer sheet (DrvDevicePropertySheets)");
    // The header reaches the driver's function through the LPARAM of the call below. It only
    // borrows the handle and the name, so printer must stay alive until the sheet is closed.
    DEVICEPROPERTYHEADER header = {sizeof header, 0, printer.handle.get(), const_cast<wchar_t*>(printer.name.c_str())};
    DWORD result = 0;
    const LONG shown = CommonPropertySheetUIW(nullptr, sheets, reinterpret_cast<LPARAM>(&header), &result);
    OutLine(Format(L"printer sheet: CommonPropertySheetUIW answered %ld, result %lu", static_cast<long>(shown),
                   static_cast<unsigned long>(result)));
    // Only a negative answer is a failure of the call; how the user left the sheet is printed in
    // the line above but does not change the exit code.
    return shown < 0 ? kExitFailed : kExitOk;
}

int RunPrefs(const ParsedArgs& args) {
    std::vector<std::wstring> settings = args.Values(L"set");
    std::wstring error;
    PrinterLink printer;
    if (!OpenPrinterLink(args.positional[0], args.Has(L"printer-sheet"), &printer, &error))
        return Fail(kExitFailed, error);
    const std::wstring* png = args.Value(L"png");
    if (png)
        CreateDirectoryW(png->c_str(), nullptr);
    std::unique_ptr<PagePhotographer> photographer;
    if (png)
        photographer = std::make_unique<PagePhotographer>(*png, args.Has(L"cancel"), args.Has(L"printer-sheet"),
                                                          args.Has(L"dialogs"));
    if (args.Has(L"printer-sheet")) {
        const int rc = PrinterSheet(printer);
        photographer.reset();
        return rc;
    }
    RecordBytes defaults;
    if (!DefaultRecord(printer, &defaults, &error))
        return Fail(kExitFailed, error);
    RecordBytes input = defaults;
    const std::wstring* in = args.Value(L"in");
    if (in && !ReadRecordFile(*in, &input, &error))
        return Fail(kExitFailed, error);
    if (!ApplyFieldSettings(settings, &input, &error))
        return UsageError(error);
    RecordBytes output(defaults.size());
    const LONG result = DocumentPropertiesW(nullptr, printer.handle.get(), const_cast<wchar_t*>(printer.name.c_str()),
                                            reinterpret_cast<DEVMODEW*>(output.data()),
                                            reinterpret_cast<DEVMODEW*>(input.data()),
                                            DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    photographer.reset();
    if (result < 0)
        return Fail(kExitFailed, L"the sheet could not be opened");
    OutLine(result == IDOK ? L"sheet closed with OK" : L"sheet cancelled");
    return ShowSettings(printer, output, defaults, true, args.Value(L"out"));
}

}  // namespace

const Verb kPrefsVerb = {
    L"prefs",
    L"PRINTER [--printer-sheet] [--set FIELD=VALUE ...] [--in FILE] [--out FILE] [--png DIR [--dialogs] [--cancel]]",
    L"Opens the printing preferences of PRINTER as an application does and, when the sheet closes,\n"
    L"prints the fields that differ from the printer's default record (--out writes the record).\n"
    L"--printer-sheet opens the printer sheet (installed options) through the common property-sheet\n"
    L"host instead. --png DIR runs without a user: every page is selected in turn and saved as\n"
    L"DIR\\pageN.png, the watermark dialog and its editor as DIR\\watermark.png and\n"
    L"DIR\\watermark-editor.png, the font and overlay dialogs where the printer has them as\n"
    L"DIR\\fonts.png, DIR\\overlay.png and DIR\\overlay-define.png (on the printer sheet the dialogs of\n"
    L"its page: environment.png, option.png, about.png with the internal version shown); with --dialogs\n"
    L"also every other sub-dialog a page opens as DIR\\dialog-NAME.png (each cancelled); then OK (or\n"
    L"--cancel) closes the sheet.\n",
    kPrefsOptions,
    1,
    1,
    RunPrefs,
};

}  // namespace qelt::host
