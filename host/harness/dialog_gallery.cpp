/*
 * Opens the installed driver's own property sheets and hands each page or dialog of a fixed table
 * to a visitor callback. VisitGalleryDialogs walks the table, keeping one OpenSheet for as long as
 * consecutive rows can share it. OpenSheet loads the driver module and hosts the sheet. For rows
 * that open a modal dialog, ModalVisit works from a thread timer, because the dialog's own message
 * loop is then in control. LanguageChoice changes registry values for its lifetime and puts the
 * language back in its destructor.
 */
#include "host/harness/dialog_gallery.h"

#include <winspool.h>
#include <prsht.h>

#include <cwchar>
#include <memory>

#include "platform/driver_interface.h"
#include "host/harness/sheet_host.h"

namespace qelt::test {
namespace {

// Control IDs in the driver's pages and dialogs. The buttons open a dialog; the IDs used as
// innerControl tell an inner dialog from the one it was opened from.
constexpr int kDuplexList = 131;
constexpr int kJobTypeButton = 235;
constexpr int kWatermarkButton = 270;
constexpr int kNewWatermark = 913;
constexpr int kWatermarkText = 1011;
constexpr int kOverlayButton = 271;
constexpr int kFontsButton = 441;
constexpr int kDefineOverlays = 1322;
constexpr int kOverlayName = 1421;
constexpr int kAboutButton = 442;
constexpr int kPaperList = 112;
// Compared with the item data of the paper list's entries, unlike its neighbours, which are
// control IDs.
constexpr LPARAM kCustomSizePaper = 256;
constexpr int kPaperFeedButton = 117;
constexpr int kLayoutOptionsButton = 122;
constexpr int kSaveSettingButton = 142;
constexpr int kAdvancedButton = 272;
constexpr int kUserPapersButton = 650;
constexpr int kUserPaperList = 2010;
// Manual long-edge printing in the duplex list, without and with a duplex unit installed.
constexpr LPARAM kManualLongEdge[] = {2, 6};

// Applied to the input record after the driver has filled it and before the sheet opens, so the
// sheet starts with three copies.
void ThreeCopies(DEVMODEW* record) {
    record->dmCopies = 3;
}

// Manual two-sided printing with three copies: the conflict check proposes one copy.
void ChooseManualLongEdge(HWND page) {
    HWND list = GetDlgItem(page, kDuplexList);
    // The entry is found by its item data, so its position in the list may vary. The first entry
    // with either value is chosen. If none matches, no dialog opens and the row is reported as not
    // shown.
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT item = SendMessageW(list, CB_GETITEMDATA, i, 0);
        if (item == kManualLongEdge[0] || item == kManualLongEdge[1]) {
            SelectComboItem(page, kDuplexList, i);
            return;
        }
    }
}

// The paper list's custom size opens the size dialog.
void ChooseCustomSize(HWND page) {
    // Entries are matched by item data here too, since the position of the custom size depends on
    // how many papers the list holds.
    HWND papers = GetDlgItem(page, kPaperList);
    const int count = static_cast<int>(SendMessageW(papers, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (SendMessageW(papers, CB_GETITEMDATA, i, 0) == kCustomSizePaper) {
            SelectComboItem(page, kPaperList, i);
            return;
        }
    }
}

// One row per page and dialog, in the order the gallery shows them.
const GalleryDialog kDialogs[] = {
    {.name = L"setup-mono", .title = L"Setup tab, monochrome model"},
    {.name = L"job-options-mono", .title = L"Job options tab, monochrome model", .page = 1},
    {.name = L"image-mono", .title = L"Image tab, monochrome model", .page = 2},
    {.name = L"setup-colour", .title = L"Setup tab, colour model", .colourModel = true},
    {.name = L"job-options-colour", .title = L"Job options tab, colour model", .colourModel = true, .page = 1},
    {.name = L"image-colour", .title = L"Image tab, colour model", .colourModel = true, .page = 2},
    {.name = L"conflict",
     .title = L"Settings conflict (manual two-sided printing with three copies)",
     .changeRecord = ThreeCopies,
     .open = ChooseManualLongEdge},
    {.name = L"job-type", .title = L"Job type settings", .page = 1, .button = kJobTypeButton},
    {.name = L"watermark", .title = L"Watermarks", .page = 1, .button = kWatermarkButton},
    {.name = L"watermark-editor",
     .title = L"Watermark details (a new watermark)",
     .page = 1,
     .button = kWatermarkButton,
     .innerButton = kNewWatermark,
     .innerControl = kWatermarkText},
    {.name = L"fonts", .title = L"Font substitution", .page = 1, .button = kFontsButton},
    {.name = L"overlay", .title = L"Overlays", .page = 1, .button = kOverlayButton},
    {.name = L"overlay-define",
     .title = L"Overlay definitions",
     .page = 1,
     .button = kOverlayButton,
     .innerButton = kDefineOverlays,
     .innerControl = kOverlayName},
    {.name = L"custom-size", .title = L"Custom paper size", .open = ChooseCustomSize},
    {.name = L"paper-feed", .title = L"Paper feed options", .button = kPaperFeedButton},
    {.name = L"user-papers",
     .title = L"User-defined papers",
     .button = kPaperFeedButton,
     .innerButton = kUserPapersButton,
     .innerControl = kUserPaperList},
    {.name = L"layout-options", .title = L"Page layout options", .button = kLayoutOptionsButton},
    {.name = L"setting-name", .title = L"Save the driver setting", .button = kSaveSettingButton},
    {.name = L"advanced", .title = L"Advanced options", .page = 1, .button = kAdvancedButton},
    {.name = L"about", .title = L"About", .button = kAboutButton},
    {.name = L"printer-sheet", .title = L"Printer sheet: installed options", .colourModel = true, .sheet = GallerySheet::Printer},
};

// The third field is the number written as LanguageID. The pseudo-language shares 1033 with
// English and differs only by its module name, which makes LanguageChoice write a second registry
// value.
const GalleryLanguage kLanguages[] = {
    {L"ENU", L"English", 1033, nullptr},
    {L"DEU", L"German", 1031, nullptr},
    {L"PSE", L"Pseudo-language", 1033, L"QELTSPSE.DLL"},
};

constexpr wchar_t kLanguageKey[] = L"SOFTWARE\\Varnelco\\QXLANG\\0.0";

using SheetExport = LONG(WINAPI*)(PPROPSHEETUI_INFO, LPARAM);

// Lets unique_ptr own a printer handle. The deleter does not run for a null pointer, so a failed
// open needs no special case.
struct PrinterCloser {
    void operator()(HANDLE h) const { ClosePrinter(h); }
};
using PrinterHandle = std::unique_ptr<void, PrinterCloser>;

PrinterHandle OpenPrinterNamed(const std::wstring& name) {
    // Starts as null so that a failed open gives an empty handle, which the callers test for.
    HANDLE h = nullptr;
    OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &h, nullptr);
    return PrinterHandle(h);
}

// Returns a copy because the strings of DRIVER_INFO_2W lie inside the local buffer and would
// dangle after the return. The result is empty when the driver information cannot be read or names
// no configuration file.
std::wstring ConfigFileOf(HANDLE printer) {
    DWORD needed = 0;
    // The first call, without a buffer, fails by design and only reports the number of bytes
    // needed.
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed ? needed : 1);
    if (!needed || !GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed))
        return {};
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    return info->pConfigFile ? info->pConfigFile : L"";
}

// Visits the modal dialog a row opens from inside its message loop: a thread timer finds the
// thread's visible, enabled dialog window other than the sheet's frame, opens the row's inner
// dialog from it where the row has one, hands the dialog to the visitor and cancels it and every
// dialog it was opened from.
class ModalVisit {
public:
    // The row and the visitor are held by reference and must outlive the visit. The timer has no
    // window, so its messages go to the thread's queue and are dispatched by whichever message
    // loop is running, including a dialog's modal loop.
    ModalVisit(HWND frame, const GalleryDialog& row, const GalleryVisitor& visit)
        : frame_(frame), row_(row), visit_(visit) {
        active_ = this;
        timer_ = SetTimer(nullptr, 0, 50, Tick);
    }
    ~ModalVisit() {
        KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    ModalVisit(const ModalVisit&) = delete;
    ModalVisit& operator=(const ModalVisit&) = delete;
    bool visited() const { return visited_; }

private:
    // Stops at the first match. The sheet's frame is excluded by handle, as it can have the
    // standard dialog class too. A modal dialog disables its owner, so with an inner dialog open
    // the enabled test passes over the outer one.
    static BOOL CALLBACK FindModal(HWND window, LPARAM found) {
        wchar_t cls[16] = {};
        GetClassNameW(window, cls, ARRAYSIZE(cls));
        if (window != active_->frame_ && !wcscmp(cls, L"#32770") && IsWindowVisible(window) && IsWindowEnabled(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        // A timer procedure gets no context argument, so the current visit is found through the
        // static pointer. That allows one visit at a time. The pointer is null again once the
        // visit has ended.
        ModalVisit* self = active_;
        if (!self)
            return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog)
            return;
        // Until the visitor has run, ticks look for the right dialog; afterwards each tick only
        // closes the dialog in front.
        if (!self->visited_) {
            // The inner control shows which dialog is in front. For the watermark editor, a tick
            // that finds the list dialog sees no control 1011 and posts a click on 913; a later
            // tick finds 1011 and goes on to the visitor.
            if (self->row_.innerControl && !GetDlgItem(dialog, self->row_.innerControl)) {
                // The click is posted once, however many ticks pass before the inner dialog
                // appears. Posting lets this tick return before the inner dialog starts its own
                // message loop.
                if (!self->innerOpened_)
                    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(self->row_.innerButton, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, self->row_.innerButton)));
                self->innerOpened_ = true;
                return;
            }
            // Set before the visitor runs, so that a tick dispatched from inside the visitor
            // cannot call it a second time.
            self->visited_ = true;
            // Paints the dialog and its controls at once, so the visitor does not meet a
            // half-drawn window.
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            self->visit_({self->row_, dialog, nullptr});
        }
        // A dialog without Cancel closes with its OK (Close) button.
        const int close = GetDlgItem(dialog, IDCANCEL) || self->closing_ != dialog ? IDCANCEL : IDOK;
        // Remembers which dialog was last told to close. The first attempt sends Cancel in every
        // case; if the same dialog is still in front at the next tick and has no Cancel button, OK
        // is sent instead.
        self->closing_ = dialog;
        // Ticks go on after this, so once an inner dialog is gone its owner is enabled again, is
        // found by the next tick and is closed in turn.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(close, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, close)));
    }

    static inline ModalVisit* active_ = nullptr;
    HWND frame_;
    const GalleryDialog& row_;
    const GalleryVisitor& visit_;
    UINT_PTR timer_ = 0;
    bool innerOpened_ = false;
    HWND closing_ = nullptr;
    bool visited_ = false;
};

// A sheet of the installed driver, open as the rows that share it visit it: rows on the same
// printer and sheet that change no record share one sheet.
class OpenSheet {
public:
    OpenSheet(const GalleryDialog& row, const std::wstring& printerName) : row_(row), printerName_(printerName) {}
    ~OpenSheet() {
        if (host_) {
            // The sheet must be gone before the module is freed, because its pages run code from
            // that module. The explicit reset matters: members are destroyed only after this body,
            // which would be after FreeLibrary.
            host_->Press(PSBTN_CANCEL);
            host_->Destroy();
            host_.reset();
        }
        if (module_)
            FreeLibrary(module_);
    }
    OpenSheet(const OpenSheet&) = delete;
    OpenSheet& operator=(const OpenSheet&) = delete;

    // A change to the record takes effect only while a sheet is being opened, so a row with one
    // never shares, whether it comes first or second. The conflict row thus gets its own sheet,
    // and the job-type row after it opens another.
    bool Serves(const GalleryDialog& row, const std::wstring& printerName) const {
        return host_ && !row.changeRecord && !row_.changeRecord && row.sheet == row_.sheet &&
               printerName == printerName_;
    }

    bool Open(std::wstring* error) {
        printer_ = OpenPrinterNamed(printerName_);
        // The comma expression stores the message and then returns false, as do the failures
        // below. What was acquired by then is released by the destructor.
        if (!printer_)
            return *error = L"no printer \"" + printerName_ + L"\"", false;
        const std::wstring config = ConfigFileOf(printer_.get());
        module_ = config.empty() ? nullptr : LoadLibraryW(config.c_str());
        if (!module_)
            return *error = L"the driver module of \"" + printerName_ + L"\" does not load", false;
        const bool document = row_.sheet == GallerySheet::Document;
        // The cast through void* avoids compiler warnings about converting between unrelated
        // function pointer types.
        auto sheets = reinterpret_cast<SheetExport>(reinterpret_cast<void*>(
            GetProcAddress(module_, document ? "DrvDocumentPropertySheets" : "DrvDevicePropertySheets")));
        if (!sheets)
            return *error = L"the driver has no sheet export", false;
        wchar_t* name = const_cast<wchar_t*>(printerName_.c_str());
        // With mode 0 the call returns the size of the whole record, including the driver's
        // private data behind the public DEVMODEW. An error or zero falls back to the public size.
        const LONG size = DocumentPropertiesW(nullptr, printer_.get(), name, nullptr, nullptr, 0);
        in_.assign(size > 0 ? size : sizeof(DEVMODEW), 0);
        out_.assign(in_.size(), 0);
        DocumentPropertiesW(nullptr, printer_.get(), name, reinterpret_cast<DEVMODEW*>(in_.data()), nullptr, DM_OUT_BUFFER);
        if (row_.changeRecord)
            row_.changeRecord(reinterpret_cast<DEVMODEW*>(in_.data()));
        // The header keeps raw pointers into in_, out_ and printerName_, so these must not be
        // resized or reassigned while the sheet is open. That is why they and the headers are
        // members and not locals.
        document_ = {sizeof document_, 0, printer_.get(), name, reinterpret_cast<DEVMODEW*>(in_.data()),
                     reinterpret_cast<DEVMODEW*>(out_.data()), static_cast<DWORD>(out_.size()),
                     DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER};
        device_ = {sizeof device_, 0, printer_.get(), name};
        host_ = std::make_unique<SheetHost>(sheets);
        // The header must match the export chosen above: the document header for document sheets,
        // the device header for printer sheets.
        if (host_->Init(document ? static_cast<const void*>(&document_) : &device_) != 1 || !host_->Show())
            return *error = L"the sheet did not open", false;
        return true;
    }

    // Shows the row's page, or opens its dialog from the page, while the visitor runs.
    bool Visit(const GalleryDialog& row, const GalleryVisitor& visit) {
        // Page numbers count from 0. A sheet with fewer pages than the row needs, as may happen
        // with another model, makes the visit fail instead of selecting a missing page.
        if (static_cast<int>(host_->pages().size()) <= row.page)
            return false;
        host_->SelectPage(row.page);
        HWND page = host_->Page(row.page);
        if (!row.OpensDialog()) {
            visit({row, page, host_->frame()});
            return true;
        }
        // Must exist before the click or selection below: while the dialog's modal loop runs
        // there, only the timer can reach the dialog.
        ModalVisit modal(host_->frame(), row, visit);
        if (row.button)
            ClickButton(page, row.button);
        else
            row.open(page);
        // Still false when no matching dialog appeared, which the caller reports as an error.
        return modal.visited();
    }

private:
    const GalleryDialog& row_;  // the row that opened it
    std::wstring printerName_;
    PrinterHandle printer_;
    HMODULE module_ = nullptr;
    std::vector<BYTE> in_, out_;
    DOCUMENTPROPERTYHEADER document_ = {};
    DEVICEPROPERTYHEADER device_ = {};
    std::unique_ptr<SheetHost> host_;
};

}  // namespace

std::span<const GalleryDialog> GalleryDialogs() {
    return kDialogs;
}

std::span<const GalleryLanguage> GalleryLanguages() {
    return kLanguages;
}

// A failing row adds one text, such as "conflict: the sheet did not open", and the walk goes on
// with the next row. An empty result means that every row was shown.
std::vector<std::wstring> VisitGalleryDialogs(const GalleryPrinters& printers, const GalleryVisitor& visit) {
    std::vector<std::wstring> errors;
    std::unique_ptr<OpenSheet> sheet;
    for (const GalleryDialog& row : kDialogs) {
        const std::wstring& printer = row.colourModel ? printers.colour : printers.monochrome;
        std::wstring error;
        if (!sheet || !sheet->Serves(row, printer)) {
            // Cancels the old sheet and frees its module before the next sheet is opened.
            sheet.reset();
            sheet = std::make_unique<OpenSheet>(row, printer);
            if (!sheet->Open(&error)) {
                errors.push_back(std::wstring(row.name) + L": " + error);
                // Dropped because a sheet that failed late may already have a host, and Serves
                // would then offer it to the next row.
                sheet.reset();
                continue;
            }
        }
        if (!sheet->Visit(row, visit))
            errors.push_back(std::wstring(row.name) + L": did not show");
    }
    return errors;
}

// Gives the folder without its trailing backslash: C:\drv\a.dll becomes C:\drv. LanguageChoice
// adds the separator itself. Empty when the printer cannot be opened or its configuration file has
// no folder.
std::wstring DriverFolderOf(const std::wstring& printerName) {
    PrinterHandle printer = OpenPrinterNamed(printerName);
    const std::wstring config = printer ? ConfigFileOf(printer.get()) : L"";
    const size_t slash = config.find_last_of(L'\\');
    return slash == std::wstring::npos ? L"" : config.substr(0, slash);
}

// Runs the driver's initialise event in this process by calling the module's export directly.
// False when the printer, the module or the export is missing, or when the driver itself answers
// FALSE.
bool InitialisePrinter(const std::wstring& printerName) {
    PrinterHandle printer = OpenPrinterNamed(printerName);
    const std::wstring config = printer ? ConfigFileOf(printer.get()) : L"";
    HMODULE module = config.empty() ? nullptr : LoadLibraryW(config.c_str());
    if (!module)
        return false;
    using PrinterEvent = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
    auto event = reinterpret_cast<PrinterEvent>(reinterpret_cast<void*>(GetProcAddress(module, "DrvPrinterEvent")));
    std::wstring name = printerName;  // the export takes a writable string
    const bool done = event && event(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
    FreeLibrary(module);
    return done;
}

LanguageChoice::LanguageChoice(const GalleryLanguage& language, const std::wstring& driverFolder,
                               const std::wstring& moduleFolder) {
    HKEY key = nullptr;
    // Opens the key or creates it. Without the right to write under HKEY_LOCAL_MACHINE the
    // constructor stops here and changes nothing.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLanguageKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key,
                        nullptr))
        return;
    DWORD type = 0, size = sizeof previousLanguage_;
    // Has to be read before the value is overwritten below. The flag tells the destructor whether
    // to write the old number back or to delete the value.
    hadLanguage_ = !RegQueryValueExW(key, L"LanguageID", nullptr, &type, reinterpret_cast<BYTE*>(&previousLanguage_),
                                     &size) &&
                   type == REG_DWORD;
    const DWORD id = language.language;
    RegSetValueExW(key, L"LanguageID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof id);
    if (language.pseudoModule) {
        // The name of a registry value, not a format string used here: the %s is stored as it
        // stands. With the driver in C:\drv the name is C:\drv\QELTS%s.DLL, and its data is the
        // full path of the pseudo-language module.
        replaced_ = driverFolder + L"\\QELTS%s.DLL";
        const std::wstring module = moduleFolder + L"\\" + language.pseudoModule;
        // REG_SZ data is counted in bytes and includes the terminating null: a path of 10
        // characters takes 22 bytes.
        RegSetValueExW(key, replaced_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(module.c_str()),
                       static_cast<DWORD>((module.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

LanguageChoice::~LanguageChoice() {
    HKEY key = nullptr;
    // KEY_SET_VALUE is enough both for writing values and for deleting them.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLanguageKey, 0, KEY_SET_VALUE, &key))
        return;
    if (hadLanguage_)
        RegSetValueExW(key, L"LanguageID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previousLanguage_),
                       sizeof previousLanguage_);
    else
        RegDeleteValueW(key, L"LanguageID");
    // Non-empty only when a pseudo-language was chosen, so for the other languages no second value
    // is touched.
    if (!replaced_.empty())
        RegDeleteValueW(key, replaced_.c_str());
    RegCloseKey(key);
}

}  // namespace qelt::test
