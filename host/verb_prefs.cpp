// Verb prefs: the printing preferences as an application opens them (DocumentPropertiesW with a
// prompt), or the printer sheet through the platform's common property-sheet host. --png runs
// without a user: each page is selected in turn, saved as a picture, and the sheet is closed.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <atomic>
#include <thread>

#include "host/dialog_photos.h"
#include "host/record_view.h"
#include "host/verbs.h"
#include "model/record_fields.h"
#include "platform/driver_interface.h"
#include "tests/support/dib_capture.h"
#include "tests/support/sheet_host.h"

namespace qelt::host {
namespace {

constexpr VerbOption kPrefsOptions[] = {{L"set", true},  {L"in", true},   {L"out", true},
                                        {L"png", true},  {L"cancel", false}, {L"printer-sheet", false},
                                        {L"dialogs", false}};

// Runs beside the thread that shows the sheet: saves a picture of every page, then closes it.
class PagePhotographer {
public:
    PagePhotographer(std::wstring folder, bool cancel, bool dialogs)
        : folder_(std::move(folder)), cancel_(cancel), dialogs_(dialogs), sheetThread_(GetCurrentThreadId()) {
        worker_ = std::thread([this] { Run(); });
    }
    ~PagePhotographer() { worker_.join(); }
    int saved() const { return saved_; }

private:
    void Run() {
        HWND frame = nullptr;
        for (int i = 0; i < 600 && !frame; ++i) {
            Sleep(50);
            frame = test::FindSheetFrame(sheetThread_);
        }
        if (!frame)
            return;
        HWND tabs = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETTABCONTROL, 0, 0));
        const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int page = 0; page < count; ++page) {
            SendMessageW(frame, PSM_SETCURSEL, page, 0);
            Sleep(300);  // let the page paint
            test::DibCapture picture = test::CaptureWindow(frame);  // the sheet with its tabs and buttons
            const std::wstring path = folder_ + L"\\page" + std::to_wstring(page + 1) + L".png";
            if (picture && picture.SavePng(path.c_str())) {
                OutLine(L"page " + std::to_wstring(page + 1) + L" saved as " + path);
                ++saved_;
            }
        }
        if (dialogs_)
            saved_ += PhotographSubDialogs(frame, sheetThread_, folder_);
        PostMessageW(frame, PSM_PRESSBUTTON, cancel_ ? PSBTN_CANCEL : PSBTN_OK, 0);
    }

    std::wstring folder_;
    bool cancel_;
    bool dialogs_;
    DWORD sheetThread_;
    std::atomic<int> saved_ = 0;
    std::thread worker_;
};

int PrinterSheet(const PrinterLink& printer) {
    HMODULE module = LoadLibraryW(printer.configFile.c_str());
    auto sheets = module ? reinterpret_cast<PFNPROPSHEETUI>(
                               reinterpret_cast<void*>(GetProcAddress(module, "DrvDevicePropertySheets")))
                         : nullptr;
    if (!sheets)
        return Fail(kExitFailed, L"the driver has no printer sheet (DrvDevicePropertySheets)");
    DEVICEPROPERTYHEADER header = {sizeof header, 0, printer.handle.get(), const_cast<wchar_t*>(printer.name.c_str())};
    DWORD result = 0;
    const LONG shown = CommonPropertySheetUIW(nullptr, sheets, reinterpret_cast<LPARAM>(&header), &result);
    OutLine(Format(L"printer sheet: CommonPropertySheetUIW answered %ld, result %lu", static_cast<long>(shown),
                   static_cast<unsigned long>(result)));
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
        photographer = std::make_unique<PagePhotographer>(*png, args.Has(L"cancel"), args.Has(L"dialogs"));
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
    L"PRINTER [--printer-sheet] [--set FIELD=VALUE ...] [--in FILE] [--out FILE] [--png DIR [--cancel] [--dialogs]]",
    L"Opens the printing preferences of PRINTER as an application does and, when the sheet closes,\n"
    L"prints the fields that differ from the printer's default record (--out writes the record).\n"
    L"--printer-sheet opens the printer sheet (installed options) through the common property-sheet\n"
    L"host instead. --png DIR runs without a user: every page is selected in turn and saved as\n"
    L"DIR\\pageN.png, then OK (or --cancel) closes the sheet. --dialogs saves the sub-dialogs\n"
    L"behind the pages' doors as well (DIR\\dialog-NAME.png), each cancelled after its picture.\n",
    kPrefsOptions,
    1,
    1,
    RunPrefs,
};

}  // namespace qelt::host
