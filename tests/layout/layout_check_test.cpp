// The layout check on every page and dialog of the driver, opened through the installed driver's
// sheet exports, in each language and at 96 and 144 DPI; and the check itself on a fixture dialog
// with four known faults.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "host/harness/dialog_gallery.h"
#include "tests/support/driver_installer.h"
#include "tests/support/layout_check.h"
#include "tests/support/paths.h"

namespace qelt::test {

// Declared outside the unnamed namespace, beside the other names of qelt::test, so that googletest
// can find it by argument-dependent lookup when it prints a test parameter. Each wide character is
// cut to one char, which suits ASCII codes such as ENU.
void PrintTo(const GalleryLanguage& language, std::ostream* out) {
    for (const wchar_t* c = language.code; *c; ++c)
        *out << static_cast<char>(*c);
}

namespace {

constexpr int kHighDpi = 144;

// Asks for the size first, then converts. With a length of -1 the size includes the closing NUL,
// so "AB" reports 3 and the string is resized to 2. A failed conversion reports 0 and gives an
// empty string.
std::string Narrow(const std::wstring& text) {
    std::string out;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    out.resize(size > 0 ? size - 1 : 0);
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The sample printers of one monochrome and one colour model, installed for this process.
class SamplePrinterSet {
public:
    // Takes two of the samples by exact name and skips the rest. A sample that is missing or
    // renamed raises no error here; its name stays empty and ok() reports it.
    SamplePrinterSet() {
        for (const SamplePrinter& sample : SamplePrinters()) {
            const bool mono = sample.printerName == L"Varnelco VQ-4530";
            const bool colour = sample.printerName == L"Varnelco VQ-4235C";
            if (!mono && !colour)
                continue;
            // Drops the text before the first blank and adds the process id, giving for example
            // "VQ-4530 layout 1234", so that two test processes running at once do not claim the
            // same printer name.
            const std::wstring name = sample.printerName.substr(sample.printerName.find(L' ') + 1) + L" layout " +
                                      std::to_wstring(GetCurrentProcessId());
            printers_.push_back(std::make_unique<InstalledPrinter>(name, sample.package));
            // Once one printer fails, the flag stays false and later printers are installed but
            // not initialised.
            initialised_ = initialised_ && printers_.back()->ok() && InitialisePrinter(name);
            (mono ? names_.monochrome : names_.colour) = name;
        }
    }
    bool ok() const {
        return initialised_ && !names_.monochrome.empty() && !names_.colour.empty() &&
               std::all_of(printers_.begin(), printers_.end(), [](const auto& p) { return p->ok(); });
    }
    const GalleryPrinters& names() const { return names_; }

private:
    // Held by pointer so that an InstalledPrinter keeps its address when the vector grows.
    std::vector<std::unique_ptr<InstalledPrinter>> printers_;
    GalleryPrinters names_;
    // Starts true for the chain of && in the constructor. It also stays true if no sample matched,
    // which is why ok() tests the names too.
    bool initialised_ = true;
};

class LayoutCheck : public testing::TestWithParam<GalleryLanguage> {};

// The picture measures of every dialog, one line each: "dialog control cover picture-size control-size".
using PictureMeasures = std::map<std::wstring, std::vector<PictureMeasure>>;

// Writes the lines that ReadMeasures scans back in another process, so the field order of the two
// formats must stay the same. A dialog without pictures leaves no line, and a file that cannot be
// opened is passed over silently.
void WriteMeasures(const wchar_t* path, const PictureMeasures& measures) {
    FILE* file = _wfopen(path, L"w");
    if (!file)
        return;
    for (const auto& [dialog, list] : measures)
        for (const PictureMeasure& m : list)
            fwprintf(file, L"%ls %d %f %d %d %d %d\n", dialog.c_str(), m.control, m.cover, m.pictureWidth,
                     m.pictureHeight, m.controlWidth, m.controlHeight);
    fclose(file);
}

PictureMeasures ReadMeasures(const wchar_t* path) {
    PictureMeasures measures;
    FILE* file = _wfopen(path, L"r");
    if (!file)
        return measures;
    // Room for the 63 characters that the scan format allows, plus the NUL.
    wchar_t dialog[64];
    PictureMeasure m = {};
    // Stops at the end of the file or at the first line that does not yield all seven fields. %ls
    // ends at white space, so a dialog name must contain no blank and at most 63 characters.
    while (fwscanf(file, L"%63ls %d %lf %d %d %d %d", dialog, &m.control, &m.cover, &m.pictureWidth, &m.pictureHeight,
                   &m.controlWidth, &m.controlHeight) == 7)
        measures[dialog].push_back(m);
    fclose(file);
    return measures;
}

// The Setup tab's paper size label in each language: the sheets really show the language chosen.
bool ShowsLanguage(const ShownDialog& shown, const GalleryLanguage& language) {
    // Only the first page of the document sheet is tested; every other page or dialog passes
    // unexamined.
    if (shown.row.sheet != GallerySheet::Document || shown.row.page != 0 || shown.row.OpensDialog())
        return true;
    wchar_t text[128] = {};
    // The "&" of the mnemonic is part of the window text, so the expected strings contain it. If
    // the control is absent the text stays empty and all three comparisons fail. Languages other
    // than ENU and DEU must show a label starting with "[".
    GetDlgItemTextW(shown.window, 110, text, ARRAYSIZE(text));
    const std::wstring code = language.code;
    return code == L"ENU" ? std::wstring(text) == L"Paper &Size:"
           : code == L"DEU" ? std::wstring(text) == L"Papier&format:"
                            : text[0] == L'[';
}

// Opens every dialog in the language and hands each to check; the names of the dialogs that could
// not be shown come back as failures.
void VisitInLanguage(const GalleryLanguage& language, const GalleryVisitor& check) {
    // The printers come first because the language choice needs the driver folder of the installed
    // monochrome one. Destruction runs the other way, so the language choice ends while the
    // printers still exist.
    SamplePrinterSet printers;
    // A failed ASSERT leaves only this helper; the calling test carries on without any dialog
    // visited.
    ASSERT_TRUE(printers.ok());
    LanguageChoice choice(language, DriverFolderOf(printers.names().monochrome), OutputDir());
    int dialogs = 0;
    const std::vector<std::wstring> errors = VisitGalleryDialogs(printers.names(), [&](const ShownDialog& shown) {
        ++dialogs;
        EXPECT_TRUE(ShowsLanguage(shown, language)) << Narrow(shown.row.title);
        check(shown);
    });
    for (const std::wstring& error : errors)
        ADD_FAILURE() << Narrow(error);
    // Catches a dialog that was skipped without being reported as an error.
    EXPECT_EQ(dialogs, static_cast<int>(GalleryDialogs().size()));
}

std::string Where(const ShownDialog& shown, const GalleryLanguage& language, int dpi) {
    return Narrow(std::wstring(shown.row.title) + L" / " + language.code + L" / " + std::to_wstring(dpi) + L" dpi: ");
}

// Every page and dialog in the language at the DPI this process started with (96 unless the
// 144-DPI case below started it).
TEST_P(LayoutCheck, EveryDialogAtTheSystemDpi) {
    // Set only by the 144-DPI case for the process it starts; without it 96 is expected.
    const char* wanted = getenv("QELT_LAYOUT_DPI");
    const int dpi = SystemDpi();
    // Stops before any dialog is opened, since findings and measures taken at another DPI would
    // carry the wrong label.
    ASSERT_EQ(dpi, wanted ? atoi(wanted) : 96) << "the prefix's LogPixels";
    PictureMeasures measures;
    VisitInLanguage(GetParam(), [&](const ShownDialog& shown) {
        LayoutCheckOptions options;
        options.frame = shown.frame;
        for (const LayoutFinding& f : CheckLayout(shown.window, options))
            ADD_FAILURE() << Where(shown, GetParam(), dpi) << Narrow(DescribeFinding(f));
        measures[shown.row.name] = MeasurePictures(shown.window);
    });
    // Written even after layout findings, so the parent process can still compare the pictures.
    if (const wchar_t* path = _wgetenv(L"QELT_LAYOUT_PICTURES"))
        WriteMeasures(path, measures);
}

// The same in a process started with the prefix's LogPixels at 144 (put back afterwards); its
// pictures cover as much of their controls as here at 96.
TEST_P(LayoutCheck, EveryDialogAt144Dpi) {
    // The 96-DPI measures are taken in this process before the registry is touched; the layout
    // rules themselves are not run here, only MeasurePictures.
    ASSERT_EQ(SystemDpi(), 96);
    PictureMeasures at96;
    VisitInLanguage(GetParam(), [&](const ShownDialog& shown) { at96[shown.row.name] = MeasurePictures(shown.window); });
    const std::wstring picturesFile =
        BuildDir() + L"\\layout-pictures-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    HKEY desktop = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, &desktop), ERROR_SUCCESS);
    const DWORD high = kHighDpi;
    ASSERT_EQ(RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&high), sizeof high),
              ERROR_SUCCESS);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The leading * matches the suite's "Languages/" prefix and the language code ends the test
    // name, as in "*LayoutCheck.EveryDialogAtTheSystemDpi/DEU". Only that one test runs, so the
    // new process does not start another. The quotes allow blanks in the path.
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=*LayoutCheck.EveryDialogAtTheSystemDpi/" +
                           GetParam().code;
    // Both variables must be set before CreateProcessW, because the child gets a copy of this
    // process's environment.
    SetEnvironmentVariableW(L"QELT_LAYOUT_DPI", std::to_wstring(kHighDpi).c_str());
    SetEnvironmentVariableW(L"QELT_LAYOUT_PICTURES", picturesFile.c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // Starts at 1 so that a process that never ran does not count as a success.
    DWORD exitCode = 1;
    if (started) {
        // If the 240 seconds run out, the exit code reads STILL_ACTIVE (259), which also fails the
        // test.
        WaitForSingleObject(process.hProcess, 240000);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The variables and LogPixels are removed before the next ASSERT, which would otherwise leave
    // the test with them still in force.
    SetEnvironmentVariableW(L"QELT_LAYOUT_DPI", nullptr);
    SetEnvironmentVariableW(L"QELT_LAYOUT_PICTURES", nullptr);
    RegDeleteValueW(desktop, L"LogPixels");
    RegCloseKey(desktop);
    ASSERT_TRUE(started) << GetLastError();
    EXPECT_EQ(exitCode, 0u) << "the check at 144 dpi failed (its findings are printed above)";
    // A file that was never written reads as an empty map, which is reported separately from the
    // exit code.
    const PictureMeasures at144 = ReadMeasures(picturesFile.c_str());
    DeleteFileW(picturesFile.c_str());
    EXPECT_FALSE(at144.empty()) << "no picture measures from the process at 144 dpi";
    for (const auto& [dialog, measures] : at144)
        for (const LayoutFinding& f : ComparePictureScaling(at96[dialog], measures))
            ADD_FAILURE() << Narrow(dialog + L" / " + GetParam().code + L" / 144 dpi: " + DescribeFinding(f));
}

// The code becomes the last part of each test name, and the 144-DPI case builds its filter from
// it. Changing this naming would make that filter match no test.
INSTANTIATE_TEST_SUITE_P(Languages, LayoutCheck, testing::ValuesIn(GalleryLanguages().begin(), GalleryLanguages().end()),
                         [](const testing::TestParamInfo<GalleryLanguage>& info) { return Narrow(info.param.code); });

// The check itself: the fixture dialog's four faults and nothing else.
TEST(LayoutCheckItself, FindsTheFourFaultsOfTheFixtureDialog) {
    // The template comes from the test program's own resources. The dialog procedure handles only
    // WM_INITDIALOG and leaves every other message to the default handling.
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(9000), nullptr,
                                     [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    std::vector<LayoutFinding> findings = CheckLayout(dialog);
    DestroyWindow(dialog);
    std::vector<std::pair<LayoutRule, int>> seen;
    for (const LayoutFinding& f : findings)
        seen.push_back({f.rule, f.control});
    // The comparison covers order and count as well, so a fifth finding or a different order
    // fails.
    const std::vector<std::pair<LayoutRule, int>> expected = {
        {LayoutRule::ClippedText, 101},
        {LayoutRule::DuplicateMnemonic, 103},
        {LayoutRule::MissingLabel, 105},
        {LayoutRule::OutsideDialog, 106},
    };
    std::wstring all;
    for (const LayoutFinding& f : findings)
        all += DescribeFinding(f) + L"\n";
    EXPECT_EQ(seen, expected) << Narrow(all);
    // A finding names its figures.
    ASSERT_FALSE(findings.empty());
    EXPECT_NE(findings[0].what.find(L"text "), std::wstring::npos) << Narrow(findings[0].what);
    EXPECT_NE(findings[0].what.find(L"control "), std::wstring::npos) << Narrow(findings[0].what);
}

}  // namespace
}  // namespace qelt::test
