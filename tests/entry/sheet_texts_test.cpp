// The texts of the document sheet in both languages: every string the pages ask of the string
// module exists in the English and the German one, every dialog template of the English dialog
// module in the German one, and a German user gets German tab titles from the German modules.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/harness/sheet_host.h"
#include "platform/driver_interface.h"
#include "platform/spooler.h"
#include "resources/language.h"
#include "resources/resource_lookup.h"
#include "sheets/sheet_context.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/paths.h"

namespace qelt::test {
namespace {

std::set<UINT> g_asked;
void RecordAsked(UINT id) {
    g_asked.insert(id);
}

LCID WINAPI GermanLocale() {
    return MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
}
LANGID WINAPI GermanLanguage() {
    return MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
}
int WINAPI RealLocaleInfo(LCID locale, LCTYPE type, LPWSTR data, int chars) {
    return GetLocaleInfoW(locale, type, data, chars);
}
const LanguagePlatform kGermanUser = {GermanLocale, GermanLanguage, RealLocaleInfo, HKEY_CURRENT_USER};

class SheetTexts : public DriverCalls {
protected:
    void TearDown() override {
        SetTextLoadObserverForTesting(nullptr);
        SetLanguagePlatformForTest(nullptr);
        DriverCalls::TearDown();
    }

    // Opens the document sheet of a sample printer, shows each tab and cancels.
    void OpenEveryTab(const wchar_t* driver, std::wstring (*titles)[3] = nullptr) {
        UniquePrinter printer = OpenPrinterByName(Name(driver), PRINTER_ALL_ACCESS);
        ASSERT_TRUE(printer);
        SettingsRecord out = {};
        DOCUMENTPROPERTYHEADER h = {};
        h.cbSize = sizeof h;
        h.hPrinter = printer.get();
        h.pszPrinterName = Name(driver);
        h.pdmOut = &out.dm;
        h.fMode = DM_IN_PROMPT | DM_OUT_BUFFER;
        SheetHost host(DrvDocumentPropertySheets);
        ASSERT_EQ(host.Init(&h), 1);
        ASSERT_NE(host.Show(), nullptr);
        for (int page = 0; page < 3; ++page) {
            host.SelectPage(page);
            if (titles)
                (*titles)[page] = TabTitle(host.frame(), page);
        }
        host.Press(PSBTN_CANCEL);
        host.Destroy();
    }
};

UniqueModule DataModule(const wchar_t* name) {
    return UniqueModule(LoadLibraryExW(OutputFile(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

bool HasString(HMODULE module, UINT id) {
    wchar_t text[2] = {};
    return LoadStringW(module, id, text, ARRAYSIZE(text)) > 0;
}

TEST_F(SheetTexts, EveryStringThePagesAskForIsInBothStringModules) {
    g_asked.clear();
    SetTextLoadObserverForTesting(RecordAsked);
    for (const wchar_t* driver : {kMono2410, kColor2620, kMono4530, kColor4235})
        OpenEveryTab(driver);
    SetTextLoadObserverForTesting(nullptr);
    ASSERT_GT(g_asked.size(), 100u) << "the pages asked for hardly any string";

    UniqueModule english = DataModule(L"QELTSENU.DLL");
    UniqueModule german = DataModule(L"QELTSDEU.DLL");
    ASSERT_TRUE(english && german);
    // A label the templates leave blank has no string in either module.
    for (UINT id : g_asked)
        EXPECT_EQ(HasString(german.get(), id), HasString(english.get(), id))
            << "string " << id << " is in " << (HasString(english.get(), id) ? "English only" : "German only");
    // The tab titles and the toner levels, and the conflict dialog's buttons.
    for (UINT id : {2004u, 2014u, 2015u, 7211u, 7212u, 7213u, 7214u})
        EXPECT_EQ(g_asked.count(id), 1u) << "string " << id << " was not asked for";
    for (UINT id : {2004u, 2014u, 2015u, 7211u, 7212u, 7213u, 7214u, 2210u, 2211u})
        EXPECT_TRUE(HasString(english.get(), id) && HasString(german.get(), id)) << "string " << id;
}

TEST_F(SheetTexts, EveryEnglishDialogTemplateIsInTheGermanModule) {
    UniqueModule english = DataModule(L"QELTRENU.DLL");
    UniqueModule german = DataModule(L"QELTRDEU.DLL");
    ASSERT_TRUE(english && german);
    std::set<WORD> ids;
    EnumResourceNamesW(
        english.get(), RT_DIALOG,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR p) -> BOOL {
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::set<WORD>*>(p)->insert(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    ASSERT_FALSE(ids.empty());
    for (WORD id : ids)
        EXPECT_NE(FindResourceW(german.get(), MAKEINTRESOURCEW(id), RT_DIALOG), nullptr) << "template " << id;
}

TEST_F(SheetTexts, AGermanUserGetsGermanTabTitles) {
    SetLanguagePlatformForTest(&kGermanUser);
    std::wstring titles[3];
    OpenEveryTab(kColor4235, &titles);
    EXPECT_EQ(titles[0], L"Einrichtung");
    EXPECT_EQ(titles[1], L"Auftragsoptionen");
    EXPECT_EQ(titles[2], L"Bild");
}

}  // namespace
}  // namespace qelt::test
