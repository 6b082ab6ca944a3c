// Verb gallery: a picture of every page and dialog of the driver in each language, opened through
// the installed driver's sheet exports as the layout check opens them, and an index.html that
// shows them with their names.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "host/installed_options.h"
#include "host/verbs.h"
#include "host/harness/dialog_gallery.h"
#include "host/harness/dib_capture.h"

namespace qelt::host {
namespace {

constexpr VerbOption kGalleryOptions[] = {{L"language", true}};
// The two printers opened for the gallery, one per kind of model; the first also serves to find
// the driver's folder.
constexpr wchar_t kMonochrome[] = L"Varnelco VQ-4530";
constexpr wchar_t kColour[] = L"Varnelco VQ-4235C";

std::string Utf8(const std::wstring& text) {
    // The length -1 makes the size count the closing zero: "ä" gives 3, two bytes and the zero, so
    // the string is made 2 long. The second call writes that zero onto the string's own
    // terminator. Empty text gives 1 and a failure 0, and both return an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

// The file is a bare name without a folder, so the links in index.html work wherever the folder is
// moved.
struct Picture {
    std::wstring language;
    std::wstring file;
    std::wstring title;
};

bool WriteIndex(const std::wstring& folder, const std::vector<Picture>& pictures) {
    // Binary mode keeps the UTF-8 text and its line ends as they are built.
    FILE* file = _wfopen((folder + L"\\index.html").c_str(), L"wb");
    if (!file)
        return false;
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>QELT driver: pages and dialogs</title>\n"
        "<style>body{font-family:sans-serif;background:#f4f4f4}figure{display:inline-block;vertical-align:top;"
        "margin:12px;background:#fff;padding:8px}figcaption{margin-top:6px}</style></head><body>\n"
        "<h1>Pages and dialogs of the QELT printer driver</h1>\n";
    std::wstring language;
    for (const Picture& p : pictures) {
        // Starts a heading when the language changes, which relies on the pictures of one language
        // standing together, as RunGallery adds them.
        if (p.language != language) {
            language = p.language;
            html += "<h2>" + Utf8(language) + "</h2>\n";
        }
        html += "<figure><img src=\"" + Utf8(p.file) + "\" alt=\"" + Utf8(p.title) + "\"><figcaption>" +
                Utf8(p.title) + "</figcaption></figure>\n";
    }
    html += "</body></html>\n";
    const bool written = fwrite(html.data(), 1, html.size(), file) == html.size();
    // The close comes first in the test so that it happens even after a short write; it can also
    // fail itself while the buffered rest is written out.
    return fclose(file) == 0 && written;
}

int RunGallery(const ParsedArgs& args) {
    const std::wstring folder = args.positional[0];
    // The result is not looked at, because the call also fails when the folder exists already; the
    // query below decides. Missing parent folders are not created.
    CreateDirectoryW(folder.c_str(), nullptr);
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Fail(kExitFailed, L"cannot create the folder " + folder);
    const std::vector<std::wstring> wanted = args.Values(L"language");
    std::vector<std::wstring> installed;
    const std::wstring program = ProgramFolder();
    // Stricter than the demo: a failure with a single printer stops the gallery, even if the two
    // it needs are there.
    if (InstallSamplePrinters(program + L"\\package\\QELT.INF", program + L"\\printers.ini", {}, &installed) != kExitOk)
        return Fail(kExitFailed, L"the sample printers are not installed");
    const test::GalleryPrinters printers = {kMonochrome, kColour};
    const std::wstring driverFolder = test::DriverFolderOf(kMonochrome);
    std::vector<Picture> pictures;
    int failures = 0;
    for (const test::GalleryLanguage& language : test::GalleryLanguages()) {
        // Without --language the pseudo-language is left out and has to be asked for by its code.
        // Codes are compared exactly, so "enu" does not select ENU.
        const bool chosen = wanted.empty() ? !language.pseudoModule
                                           : std::find(wanted.begin(), wanted.end(), language.code) != wanted.end();
        if (!chosen)
            continue;
        // Lives to the end of this pass of the loop and so spans the whole visit below.
        test::LanguageChoice choice(language, driverFolder, ProgramFolder());
        const std::vector<std::wstring> errors = test::VisitGalleryDialogs(printers, [&](const test::ShownDialog& shown) {
            // Takes the frame when the dialog has one, otherwise the window itself.
            test::DibCapture picture = test::CaptureWindow(shown.frame ? shown.frame : shown.window);
            const std::wstring name = Lower(language.code) + L"-" + shown.row.name + L".png";
            // The language code in front keeps the same dialog in two languages from sharing a
            // file: "enu-" and "deu-" before one row name.
            if (!picture || !picture.SavePng((folder + L"\\" + name).c_str())) {
                Fail(kExitFailed, L"cannot write " + name);
                // Counts the failure and returns to the visit. The picture is not added, so the
                // index does not link to a file that was not saved.
                ++failures;
                return;
            }
            pictures.push_back({language.name, name, shown.row.title});
        });
        for (const std::wstring& error : errors)
            Fail(kExitFailed, error);
        // Dialogs that could not be visited weigh the same as pictures that could not be written:
        // one of either makes the exit code a failure.
        failures += static_cast<int>(errors.size());
    }
    // Written even after failures, with the pictures that were saved.
    if (!WriteIndex(folder, pictures))
        return Fail(kExitFailed, L"cannot write " + folder + L"\\index.html");
    OutLine(Format(L"gallery: %d pictures and index.html in %ls", static_cast<int>(pictures.size()), folder.c_str()));
    return failures ? kExitFailed : kExitOk;
}

}  // namespace

const Verb kGalleryVerb = {
    L"gallery",
    L"DIR [--language ENU|DEU|PSE ...]",
    L"Installs the sample printers where they are missing, opens every page and dialog of the driver\n"
    L"(the sheet's tabs of a monochrome and a colour model, each sub-dialog, the conflict dialog with\n"
    L"a sample conflict, the printer sheet) in English and German, or in the languages given\n"
    L"(PSE: the pseudo-language), and saves each as DIR\\LANGUAGE-NAME.png with an index.html.\n",
    kGalleryOptions,
    1,
    1,
    RunGallery,
};

}  // namespace qelt::host
