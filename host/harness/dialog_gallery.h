// Every page and dialog of the driver, opened through the installed driver's own sheet exports as
// the print system opens them: one table that the layout check and the gallery both walk. A new
// dialog joins both with one row of kGalleryDialogs (dialog_gallery.cpp).
#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qelt::test {

enum class GallerySheet { Document, Printer };

struct GalleryDialog {
    const wchar_t* name;   // file name of its picture, without ".png"
    const wchar_t* title;  // what the gallery's index calls it
    bool colourModel = false;  // opened on the colour printer, else on the monochrome one
    GallerySheet sheet = GallerySheet::Document;
    int page = 0;                                      // page of the sheet (0-based)
    void (*changeRecord)(DEVMODEW* record) = nullptr;  // before the sheet opens
    int button = 0;                     // the page's button that opens a modal dialog
    void (*open)(HWND page) = nullptr;  // else what opens one from the page; neither: the page itself
    // A dialog opened from that modal dialog: the button that opens it there and a control only it
    // has; 0 for none.
    int innerButton = 0;
    int innerControl = 0;

    bool OpensDialog() const { return button != 0 || open != nullptr; }
};

std::span<const GalleryDialog> GalleryDialogs();

// What shows while the visitor runs: a page with its sheet's frame, or a modal dialog (frame null).
struct ShownDialog {
    const GalleryDialog& row;
    HWND window;
    HWND frame;
};
using GalleryVisitor = std::function<void(const ShownDialog&)>;

struct GalleryPrinters {
    std::wstring monochrome;
    std::wstring colour;
};

// Opens each dialog of the table in turn and calls visit while it shows. Returns one line for each
// row that could not be shown.
std::vector<std::wstring> VisitGalleryDialogs(const GalleryPrinters& printers, const GalleryVisitor& visit);

// The languages the driver's user interface can be shown in: the platform's language choice
// ("LanguageID" of the driver's language key), and the pseudo-language, whose string module the
// key names in place of the string modules of the driver's folder.
struct GalleryLanguage {
    const wchar_t* code;  // "ENU", "DEU", "PSE"
    const wchar_t* name;  // "English"
    LANGID language;
    const wchar_t* pseudoModule;  // file of the output folder replacing the string modules; may be null
};
std::span<const GalleryLanguage> GalleryLanguages();

// Chooses the language for the sheets opened while the object lives (the key's "LanguageID" is put
// back afterwards). driverFolder is the folder of the printers' installed driver files, and
// moduleFolder the folder holding the pseudo-language's module.
class LanguageChoice {
public:
    LanguageChoice(const GalleryLanguage& language, const std::wstring& driverFolder, const std::wstring& moduleFolder);
    ~LanguageChoice();
    LanguageChoice(const LanguageChoice&) = delete;
    LanguageChoice& operator=(const LanguageChoice&) = delete;

private:
    bool hadLanguage_ = false;
    DWORD previousLanguage_ = 0;
    std::wstring replaced_;  // the value named by the string pattern, when one was set
};

// The folder of the installed driver's configuration module of a printer; empty when unknown.
std::wstring DriverFolderOf(const std::wstring& printer);

// Sends the driver's initialise event for a printer just added, as the platform's spooler does
// (Wine's does not); false when the driver refuses it.
bool InitialisePrinter(const std::wstring& printer);

}  // namespace qelt::test
