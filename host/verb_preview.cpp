// Verb preview: the layout preview of a settings record as a picture. The record is built as the
// settings verb builds it (the printer's default, a record file and fields by name, merged by the
// driver); the driver's own preview control, reached through its export "LayoutPreviewProc",
// is fed exactly as the document tabs feed it and painted into a PNG file.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/record_view.h"
#include "host/verbs.h"
#include "model/model_environment.h"
#include "model/model_table.h"
#include "platform/module_state.h"
#include "platform/png_writer.h"
#include "platform/unique.h"
#include "resources/resource_modules.h"
#include "sheets/preview_feed.h"

namespace qelt::host {
namespace {

// Draws the driver's layout preview for one settings record into a PNG file without showing a
// window. RunPreview checks the arguments, builds the record with RequestedRecord and passes it to
// WritePreviewPicture, which can also be called with a finished record. That function loads the
// model, the driver module and the dialog module, puts the driver's window procedure behind a
// control on a hidden PreviewPage, feeds the control and has it paint into a bitmap. The order of
// cleanup matters: the windows must be gone before the modules that serve them are released.
constexpr VerbOption kPreviewOptions[] = {{L"set", true}, {L"in", true}, {L"png", true}, {L"size", true}};
// The host registers this class itself, with the driver's exported procedure as its window
// procedure; the page's destructor removes it again.
constexpr wchar_t kPreviewClass[] = L"VARNELLAYOUTPREVIEW_CTL";

// Gives C:\drv for C:\drv\a.dll, and the current folder "." for a name without a slash.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// The model of the printer's driver, read in this process from the installed driver's folder,
// as the driver reads it. The host keeps its own model table for that.
bool LoadModel(const PrinterLink& printer, ModelEntry* out, std::wstring* error) {
    // The module basics are set up once per process, before the first use of the model table;
    // later calls skip this.
    static bool initialised = false;
    if (!initialised) {
        InitModuleBasics(GetModuleHandleW(nullptr));
        initialised = true;
    }
    // The folder has to be set before EnsureModel, so that the model is read from beside the
    // installed driver and not from the host's own folder.
    SetDriverDirectoryForTesting(FolderOf(printer.configFile));
    EnsureModel(printer.driverName.c_str());
    if (!CopyModelEntry(printer.driverName.c_str(), out)) {
        *error = L"the model of driver \"" + printer.driverName + L"\" could not be read from " +
                 FolderOf(printer.configFile);
        return false;
    }
    return true;
}

// A missing text counts as success and leaves the caller's defaults alone. Otherwise 640x480 is
// split at the x into 640 and 480, and each half must lie between 25 and 4000. The outputs are
// written only when both halves pass, so a bad size changes neither.
bool ParseSize(const std::wstring* text, int* width, int* height) {
    if (!text)
        return true;
    const size_t x = text->find_first_of(L"xX");
    long w, h;
    if (x == std::wstring::npos || !ParseBoundedInt(text->substr(0, x), 25, 4000, &w) ||
        !ParseBoundedInt(text->substr(x + 1), 25, 4000, &h))
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// A hidden page with the preview as control 30 in the dialog font, drawn into a 32-bit DIB.
class PreviewPage {
public:
    PreviewPage(WNDPROC proc, int width, int height) {
        WNDCLASSW wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = proc;
        wc.cbWndExtra = 8;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour is given as a class brush by its index plus one, so that index 0 is not
        // mistaken for no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kPreviewClass;
        RegisterClassW(&wc);
        // A negative height asks for the character height, here 11 pixels, and not for the height
        // of the whole line cell.
        font_.reset(CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg"));
        // Without WS_VISIBLE the page stays off the screen. It exists to be the parent that
        // FeedLayoutPreview is given.
        page_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width + 20, height + 20, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        SendMessageW(page_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        // For a child window the menu argument carries the control id. The control has no border,
        // so its client area is exactly width by height, the same size as the bitmap in
        // SavePicture.
        control_ = CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, page_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewControlId)),
                                   GetModuleHandleW(nullptr), nullptr);
    }
    ~PreviewPage() {
        // Destroying the page destroys the control with it. This has to come first, because a
        // class cannot be unregistered while one of its windows exists. The font is released after
        // this body, when no window uses it any more.
        if (page_)
            DestroyWindow(page_);
        UnregisterClassW(kPreviewClass, GetModuleHandleW(nullptr));
    }
    // Null if either window is missing, since the control is not created without its parent; one
    // test by the caller covers both.
    HWND page() const { return control_ ? page_ : nullptr; }

    bool SavePicture(const std::wstring& path, int width, int height) const {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so bits starts with the top row.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        UniqueGdi<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        UniqueDc dc(CreateCompatibleDC(nullptr));
        if (!bitmap || !dc)
            return false;
        HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
        // Asks the control to paint straight into this DC, background included, which works
        // although the page is hidden.
        SendMessageW(control_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
        // GDI may hold drawing calls back in a batch; they must be finished before the pixels are
        // read through bits.
        GdiFlush();
        // At 32 bits a pixel, rows need no padding: a width of 300 gives 1200 bytes a row.
        const bool saved = qelt::SavePng(path.c_str(), bits, width, height, width * 4);
        // The bitmap must be out of the DC before it is deleted, so the old object goes back
        // first.
        SelectObject(dc.get(), old);
        return saved;
    }

private:
    UniqueGdi<HFONT> font_;
    HWND page_ = nullptr;
    HWND control_ = nullptr;
};

// The record the settings verb shows: the printer's default, or the input (a record file and
// fields by name over the default) merged by the driver.
bool RequestedRecord(const PrinterLink& printer,
                     const std::wstring* in,
                     const std::vector<std::wstring>& settings,
                     RecordBytes* out,
                     std::wstring* error) {
    RecordBytes defaults;
    if (!DefaultRecord(printer, &defaults, error))
        return false;
    // With nothing to change, the default record is returned as it is, without a merge by the
    // driver.
    if (!in && settings.empty()) {
        *out = defaults;
        return true;
    }
    RecordBytes input = defaults;
    if (in && !ReadRecordFile(*in, &input, error))
        return false;
    // The fields are applied before the merge, so the driver sees the complete request. If a field
    // is refused, the merge is not tried.
    return ApplyFieldSettings(settings, &input, error) && MergedRecord(printer, input, out, error);
}

int RunPreview(const ParsedArgs& args) {
    const std::vector<std::wstring> settings = args.Values(L"set");
    std::wstring error;
    // Field names, the file name and the size are checked before the printer is opened, so such
    // mistakes are reported as usage errors.
    if (!CheckFieldNames(settings, &error))
        return UsageError(error);
    const std::wstring* png = args.Value(L"png");
    if (!png)
        return UsageError(L"--png FILE is required");
    int width = 300, height = 400;
    if (!ParseSize(args.Value(L"size"), &width, &height))
        return UsageError(L"--size takes WIDTHxHEIGHT, each from 25 to 4000 pixels");
    PrinterLink printer;
    if (!OpenPrinterLink(args.positional[0], false, &printer, &error))
        return Fail(kExitFailed, error);
    RecordBytes record;
    if (!RequestedRecord(printer, args.Value(L"in"), settings, &record, &error))
        return Fail(kExitFailed, error);
    return WritePreviewPicture(printer, record, *png, width, height);
}

}  // namespace

int WritePreviewPicture(const PrinterLink& printer,
                        const RecordBytes& bytes,
                        const std::wstring& pngPath,
                        int width,
                        int height) {
    std::wstring error;
    auto model = std::make_unique<ModelEntry>();
    if (!LoadModel(printer, model.get(), &error))
        return Fail(kExitFailed, error);
    SettingsRecord record = {};
    // Copies no more than the smaller of the two sizes: a shorter record leaves the rest zero, a
    // longer one loses its tail.
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));

    // Declared outside the block below because the control's window procedure lives in this
    // module; it must stay loaded until the page has been destroyed.
    UniqueModule driver(LoadLibraryW(printer.configFile.c_str()));
    auto proc = driver ? reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(GetProcAddress(driver.get(), "LayoutPreviewProc")))
                       : nullptr;
    if (!proc)
        return Fail(kExitFailed, L"the driver module " + printer.configFile + L" has no LayoutPreviewProc");
    const std::wstring pattern = FolderOf(printer.configFile) + L"\\QELTR%s.DLL";
    // A missing dialog module is not an error: the preview is still drawn, with a note that
    // pictures are left out.
    HMODULE dialogModule = LoadResourceModule(pattern.c_str());
    if (!dialogModule)
        OutLine(L"note: no dialog module " + pattern + L"; pages are drawn without pictures");

    int result = kExitOk;
    {
        // The inner block ends the page's life before the dialog module is freed and the driver is
        // unloaded.
        PreviewPage page(proc, width, height);
        if (!page.page()) {
            result = Fail(kExitFailed, L"the preview control could not be created");
        } else {
            // The control must be fed before SavePicture, which paints whatever state it has at
            // that moment.
            FeedLayoutPreview(page.page(), &record, *model, dialogModule);
            if (!page.SavePicture(pngPath, width, height))
                result = Fail(kExitFailed, L"cannot write " + pngPath);
            else
                OutLine(Format(L"layout preview of %ls (%dx%d) written to %ls", printer.name.c_str(), width, height,
                               pngPath.c_str()));
        }
    }
    if (dialogModule)
        FreeResourceModule(dialogModule);
    return result;
}

// The PNG file is an option in the table but not optional: RunPreview refuses to run without it.
const Verb kPreviewVerb = {
    L"preview",
    L"PRINTER [--set FIELD=VALUE ...] [--in FILE] --png FILE [--size WxH]",
    L"Draws the layout preview of a settings record into a PNG file: the printer's default record,\n"
    L"or with --in/--set the record merged by the driver as the settings verb shows it, fed to the\n"
    L"driver's preview control as the document tabs feed it (pictures from the dialog module).\n"
    L"--size gives the control's client size in pixels (default 300x400).\n",
    kPreviewOptions,
    1,
    1,
    RunPreview};

}  // namespace qelt::host
