// The device capability call as applications reach it through the spooler: with a printer
// handle or only the printer's name, with or without a record of the caller's.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/model_environment.h"
#include "model/settings_record.h"
#include "platform/driver_interface.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"

namespace qelt::test {
namespace {

constexpr DWORD kNone = static_cast<DWORD>(-1);

class CapabilityCall : public DriverCalls {
protected:
    DWORD Ask(const wchar_t* driver, WORD index, void* output = nullptr, const DEVMODEW* devmode = nullptr) {
        return DrvDeviceCapabilities(nullptr, Name(driver), index, output, const_cast<DEVMODEW*>(devmode));
    }
    // A list answer read with a buffer of exactly the size the count asks for.
    template <class T>
    std::vector<T> List(const wchar_t* driver, WORD index, const DEVMODEW* devmode = nullptr) {
        const DWORD count = Ask(driver, index, nullptr, devmode);
        EXPECT_NE(count, kNone);
        if (count == 0 || count == kNone)
            return {};
        GuardedBuffer buffer(count * sizeof(T));
        EXPECT_EQ(Ask(driver, index, buffer.data(), devmode), count);
        return std::vector<T>(buffer.As<T>(), buffer.As<T>() + count);
    }
    template <size_t N>
    std::vector<std::wstring> Names(const wchar_t* driver, WORD index, const DEVMODEW* devmode = nullptr) {
        struct Slot {
            wchar_t text[N];
        };
        std::vector<std::wstring> names;
        for (const Slot& s : List<Slot>(driver, index, devmode))
            names.emplace_back(s.text, wcsnlen(s.text, N));
        return names;
    }
    std::vector<int> Bins(const wchar_t* driver) {
        std::vector<int> sources;
        for (WORD id : List<WORD>(driver, DC_BINS))
            if (id < 512)  // the paper types follow the sources
                sources.push_back(id);
        return sources;
    }
};

TEST_F(CapabilityCall, AnswersTheFixedIndexesPerModel) {
    struct Model {
        const wchar_t* driver;
        DWORD ppm;
        DWORD trueType;
        DWORD color;
    } models[] = {
        {kMono2410, 24, DCTT_BITMAP, 0},
        {kColor2620, 26, DCTT_BITMAP, 1},
        {kMono4530, 45, DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV | DCTT_DOWNLOAD_OUTLINE, 0},
        {kColor4235, 35, DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV | DCTT_DOWNLOAD_OUTLINE, 1},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(m.driver)));
        const struct {
            WORD index;
            DWORD value;
        } answers[] = {
            {DC_SIZE, 220},
            {DC_EXTRA, 2376},
            {DC_VERSION, 0x0401},
            {DC_DRIVER, 0x0500},
            {DC_TRUETYPE, m.trueType},
            {DC_ORIENTATION, 90},
            {DC_COPIES, 999},
            {DC_EMF_COMPLIANT, 1},
            {DC_PRINTRATE, m.ppm},
            {DC_PRINTRATEPPM, m.ppm},
            {DC_PRINTRATEUNIT, 1},
            {DC_COLORDEVICE, m.color},
            {DC_NUP, 0},
            {DC_COLLATE, 1},
            // Indexes the driver does not answer.
            {0, kNone},
            {DC_BINADJUST, kNone},
            {DC_DATATYPE_PRODUCED, kNone},
            {DC_MANUFACTURER, kNone},
            {DC_MODEL, kNone},
            {DC_PERSONALITY, kNone},
            {DC_PRINTERMEM, kNone},
            {DC_MEDIATYPES, kNone},
            {500, kNone},
        };
        for (const auto& a : answers)
            EXPECT_EQ(Ask(m.driver, a.index), a.value) << "index " << a.index;
        wchar_t dependencies[4] = {L'x', L'x', L'x', L'x'};
        EXPECT_EQ(Ask(m.driver, DC_FILEDEPENDENCIES, dependencies), 0u);
        EXPECT_EQ(dependencies[0], L'\0');
        EXPECT_EQ(dependencies[1], L'x');
    }
}

TEST_F(CapabilityCall, ThePrinterIsOpenedByNameOrTakenFromTheHandle) {
    UniquePrinter printer = OpenPrinterByName(Name(kColor2620));
    ASSERT_TRUE(printer);
    EXPECT_EQ(DrvDeviceCapabilities(printer.get(), Name(kColor2620), DC_PRINTRATE, nullptr, nullptr), 26u);
    EXPECT_EQ(DrvDeviceCapabilities(printer.get(), nullptr, DC_PRINTRATE, nullptr, nullptr), 26u);
    EXPECT_EQ(DrvDeviceCapabilities(nullptr, Name(kColor2620), DC_PRINTRATE, nullptr, nullptr), 26u);
    // A printer that cannot be queried answers 0, even for an index it would not answer.
    EXPECT_EQ(DrvDeviceCapabilities(nullptr, const_cast<wchar_t*>(L"No Such Printer"), DC_PRINTRATE, nullptr, nullptr),
              0u);
    EXPECT_EQ(DrvDeviceCapabilities(nullptr, const_cast<wchar_t*>(L"No Such Printer"), 500, nullptr, nullptr), 0u);
    EXPECT_EQ(DrvDeviceCapabilities(nullptr, nullptr, DC_PRINTRATE, nullptr, nullptr), 0u);
}

// Resolutions are listed for models whose default is a dpi value; the others answer -1.
TEST_F(CapabilityCall, ListsTheResolutionsOfDpiDefaultModels) {
    // VQ-2410: default 600 dpi, levels -4 and -3 give 600 and 300, -2 is not offered.
    std::vector<LONG> pairs;
    for (const auto& p : List<std::pair<LONG, LONG>>(kMono2410, DC_ENUMRESOLUTIONS)) {
        pairs.push_back(p.first);
        pairs.push_back(p.second);
    }
    EXPECT_EQ(pairs, (std::vector<LONG>{300, 300, 600, 600}));
    EXPECT_EQ(Ask(kColor2620, DC_ENUMRESOLUTIONS), kNone);
    EXPECT_EQ(Ask(kMono4530, DC_ENUMRESOLUTIONS), kNone);

    // The same model with a level as its default answers -1 too.
    data_->SetKey(L"VQ2410D.DAT", "RESOLUTION", "UDPrintQuality", "-4");
    data_->SetKey(L"VQ2410D.DAT", "VERSION", "Ver", "7");
    EXPECT_EQ(Ask(kMono2410, DC_ENUMRESOLUTIONS), kNone);
}

TEST_F(CapabilityCall, SourcesFollowTheInstalledTrays) {
    struct Case {
        const wchar_t* driver;
        int sourceOption;
        std::vector<int> sources;
    } cases[] = {
        {kMono2410, 0, {7, 1, 4}},
        // One optional tray lists 259 but not 260 to 262.
        {kMono2410, 1, {7, 1, 259, 4}},
        {kMono2410, 2, {7, 1, 259, 260, 4}},
        {kMono4530, 0x100, {7, 1, 258, 4}},
        {kMono4530, 3, {7, 1, 259, 260, 261, 4}},
        {kMono4530, 0x104, {7, 1, 259, 260, 261, 262, 258, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.driver)) << " " << c.sourceOption);
        SetInstalledOptions(c.driver, 0, c.sourceOption);
        EXPECT_EQ(Bins(c.driver), c.sources);
        // Names and ids are parallel lists; the paper types follow the sources.
        std::vector<WORD> ids = List<WORD>(c.driver, DC_BINS);
        std::vector<std::wstring> names = Names<24>(c.driver, DC_BINNAMES);
        ASSERT_EQ(ids.size(), names.size());
        ASSERT_GT(ids.size(), c.sources.size());
        EXPECT_EQ(ids[c.sources.size()], 512);
        EXPECT_EQ(names[0], L"Auto Select");
        EXPECT_EQ(names[1], L"Tray 1");
        EXPECT_EQ(names[c.sources.size()], L"Plain Paper");
    }
}

TEST_F(CapabilityCall, DuplexStapleAndExtentsFollowTheInstalledOptions) {
    SetInstalledOptions(kMono4530, 0, 0);
    EXPECT_EQ(Ask(kMono4530, DC_DUPLEX), 0u);
    EXPECT_EQ(Ask(kMono4530, DC_STAPLE), 0u);
    EXPECT_EQ(Ask(kMono4530, DC_MINEXTENT), static_cast<DWORD>(MAKELONG(860, 1400)));
    EXPECT_EQ(Ask(kMono4530, DC_MAXEXTENT), static_cast<DWORD>(MAKELONG(2970, 4318)));
    EXPECT_EQ(Ask(kMono4530, DC_FIELDS) & DM_DUPLEX, 0u);

    // Duplex unit and finisher: the finisher's free-size limits are in force.
    SetInstalledOptions(kMono4530, 0x09, 0);
    EXPECT_EQ(Ask(kMono4530, DC_DUPLEX), 1u);
    EXPECT_EQ(Ask(kMono4530, DC_STAPLE), 1u);
    EXPECT_EQ(Ask(kMono4530, DC_MINEXTENT), static_cast<DWORD>(MAKELONG(1000, 1480)));
    EXPECT_EQ(Ask(kMono4530, DC_MAXEXTENT), static_cast<DWORD>(MAKELONG(2970, 4318)));

    // The A4 models keep their limits.
    EXPECT_EQ(Ask(kMono2410, DC_MINEXTENT), static_cast<DWORD>(MAKELONG(860, 1400)));
    EXPECT_EQ(Ask(kMono2410, DC_MAXEXTENT), static_cast<DWORD>(MAKELONG(2159, 3556)));
}

// The user INI file's option values count before the printer's data; a value the INI file does
// not hold (or holds as -1) comes from the printer's data.
TEST_F(CapabilityCall, InstalledOptionsComeFromTheUserIniFileFirst) {
    struct Case {
        const wchar_t* iniValue;  // null: no key in the INI file
        DWORD printerValue;
        DWORD duplex;
    } cases[] = {
        {L"8", 0, 1}, {L"0", 8, 0}, {nullptr, 8, 1}, {nullptr, 0, 0}, {L"  8", 0, 1}, {L"-1", 8, 1}, {L"-1", 0, 0},
    };
    const std::wstring section = PrinterOf(kMono4530) + L", Device Option";
    const wchar_t* ini = Module().userIniPath;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.iniValue ? c.iniValue : L"(none)") << " / " << c.printerValue);
        SetInstalledOptions(kMono4530, 0, 0);
        UniquePrinter printer = OpenPrinterByName(PrinterOf(kMono4530).c_str(), PRINTER_ALL_ACCESS);
        ASSERT_TRUE(printer);
        ASSERT_TRUE(SetPrinterDword(printer.get(), L"DeviceOption", c.printerValue));
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), L"DeviceOption", c.iniValue, ini));
        EXPECT_EQ(Ask(kMono4530, DC_DUPLEX), c.duplex);
    }
}

// The three paper lists are parallel, their counts equal the entries written (a buffer of
// exactly that size is not overrun), and the free size 264 is never listed.
TEST_F(CapabilityCall, PaperListsAreParallelAndSizedByTheirCounts) {
    for (const wchar_t* driver : {kMono2410, kColor2620, kMono4530, kColor4235}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(driver)));
        for (int deviceOption : {0, 0x01}) {
            SetInstalledOptions(driver, deviceOption, 0);
            std::vector<WORD> ids = List<WORD>(driver, DC_PAPERS);
            std::vector<POINT> sizes = List<POINT>(driver, DC_PAPERSIZE);
            std::vector<std::wstring> names = Names<64>(driver, DC_PAPERNAMES);
            ASSERT_FALSE(ids.empty());
            EXPECT_EQ(sizes.size(), ids.size());
            EXPECT_EQ(names.size(), ids.size());
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 264), 0);
            for (size_t i = 0; i < ids.size() && i < names.size() && i < sizes.size(); ++i) {
                SCOPED_TRACE(ids[i]);
                EXPECT_FALSE(names[i].empty());
                if (ids[i] == DMPAPER_A4) {
                    EXPECT_EQ(names[i], L"A4");
                    EXPECT_EQ(sizes[i].x, 2100);
                    EXPECT_EQ(sizes[i].y, 2970);
                }
                // Paper 82 is reported with its longer side as width.
                if (ids[i] == 82) {
                    EXPECT_GT(sizes[i].x, sizes[i].y);
                }
            }
            // The predefined user papers (356 and above) follow the model's papers.
            ASSERT_GE(ids.size(), 1u);
            EXPECT_GE(ids.back(), 356);
        }
    }
    EXPECT_TRUE(events().empty());
}

// With the finisher installed, papers that no output bin takes disappear from all three lists,
// and the counts still match what is written, also when the free size is among them.
TEST_F(CapabilityCall, FinisherDropsPapersWithoutAnOutputBinFromEveryList) {
    // Postcard (row 11) and the free size (row 16) lose their output bins.
    data_->SetKey(L"VQ4530D.DAT", "PaperSourceType", "11", "TRAY._____AM__R_ + STK.__ + FIN.__ + EJS__L____");
    data_->SetKey(L"VQ4530D.DAT", "PaperSourceType", "16", "TRAY._____AM___F + STK.__ + FIN.__ + EJS__L____");
    SetInstalledOptions(kMono4530, 0, 0);
    std::vector<WORD> without = List<WORD>(kMono4530, DC_PAPERS);
    SetInstalledOptions(kMono4530, 0x01, 0);
    std::vector<WORD> with = List<WORD>(kMono4530, DC_PAPERS);
    EXPECT_EQ(std::count(without.begin(), without.end(), DMPAPER_JAPANESE_POSTCARD), 1);
    EXPECT_EQ(std::count(with.begin(), with.end(), DMPAPER_JAPANESE_POSTCARD), 0);
    EXPECT_EQ(with.size() + 1, without.size());
    EXPECT_EQ(List<POINT>(kMono4530, DC_PAPERSIZE).size(), with.size());
    std::vector<std::wstring> names = Names<64>(kMono4530, DC_PAPERNAMES);
    EXPECT_EQ(names.size(), with.size());
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Postcard"), 0);
    EXPECT_TRUE(events().empty());
}

// Envelope-mode models name the Japanese envelopes after the mode, from the string module.
TEST_F(CapabilityCall, EnvelopeModeRenamesTheJapaneseEnvelopes) {
    // The VQ-2410 with Chou 3, Chou 4 and You 4 (master rows 12 to 14) added to its lists.
    for (const char* key : {"PaperSize", "PaperSize_mm", "PaperSize_inch"})
        data_->SetKey(L"VQ2410D.DAT", "PRINTERINFO", key, "0,1,2,3,5,7,8,9,6,10,11,16,17,18,19,20,22,21,15,12,13,14");
    auto namesOf = [&](const char* envMode, const char* version) {
        data_->SetKey(L"VQ2410D.DAT", "PRINTERINFO", "EnvMode", envMode);
        data_->SetKey(L"VQ2410D.DAT", "VERSION", "Ver", version);
        std::vector<WORD> ids = List<WORD>(kMono2410, DC_PAPERS);
        std::vector<std::wstring> names = Names<64>(kMono2410, DC_PAPERNAMES);
        std::vector<std::wstring> found;
        for (int id : {73, 74, 91}) {
            auto it = std::find(ids.begin(), ids.end(), id);
            found.push_back(it == ids.end() ? L"(missing)" : names.at(static_cast<size_t>(it - ids.begin())));
        }
        return found;
    };
    EXPECT_EQ(namesOf("yes", "8"), (std::vector<std::wstring>{L"Chou 3 (Envelope Mode)", L"Chou 4 (Envelope Mode)",
                                                              L"You 4 (Envelope Mode)"}));
    EXPECT_EQ(namesOf("no", "9"),
              (std::vector<std::wstring>{L"Envelope Chou 3", L"Envelope Chou 4", L"Envelope You 4"}));
}

// The caller's record is merged into the working record: the custom size's entry reports the
// caller's dimensions and its name formats them.
TEST_F(CapabilityCall, TheCallersRecordShapesTheAnswers) {
    SettingsRecord r = DefaultRecordOf(kColor2620);
    r.dm.dmPaperSize = DMPAPER_USER;
    r.dm.dmPaperWidth = 1000;
    r.dm.dmPaperLength = 1500;
    r.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    std::vector<WORD> ids = List<WORD>(kColor2620, DC_PAPERS, &r.dm);
    std::vector<POINT> sizes = List<POINT>(kColor2620, DC_PAPERSIZE, &r.dm);
    std::vector<std::wstring> names = Names<64>(kColor2620, DC_PAPERNAMES, &r.dm);
    auto custom = std::find(ids.begin(), ids.end(), DMPAPER_USER);
    ASSERT_NE(custom, ids.end());
    const size_t at = static_cast<size_t>(custom - ids.begin());
    ASSERT_LT(at, sizes.size());
    EXPECT_EQ(sizes[at].x, 1000);
    EXPECT_EQ(sizes[at].y, 1500);
    EXPECT_EQ(names[at], L"Custom Size (100.0 x 150.0mm)");

    // The caller's fields show in DC_FIELDS: a record without DM_SCALE gives none.
    r.dm.dmFields &= ~DM_SCALE;
    EXPECT_EQ(Ask(kColor2620, DC_FIELDS, nullptr, &r.dm) & DM_SCALE, 0u);
    r.dm.dmFields |= DM_SCALE;
    EXPECT_NE(Ask(kColor2620, DC_FIELDS, nullptr, &r.dm) & DM_SCALE, 0u);
}

// Without a record of the caller's, the printer's stored default counts when it is a whole
// record written with the data in force; other stored records are left alone.
TEST_F(CapabilityCall, TheStoredDefaultCountsOnlyWhenCurrent) {
    SettingsRecord r = DefaultRecordOf(kColor4235);
    r.dm.dmPaperSize = DMPAPER_USER;
    r.dm.dmPaperWidth = 1200;
    r.dm.dmPaperLength = 1800;
    r.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    auto customSize = [&] {
        std::vector<WORD> ids = List<WORD>(kColor4235, DC_PAPERS);
        std::vector<POINT> sizes = List<POINT>(kColor4235, DC_PAPERSIZE);
        auto it = std::find(ids.begin(), ids.end(), DMPAPER_USER);
        return it == ids.end() ? POINT{-1, -1} : sizes.at(static_cast<size_t>(it - ids.begin()));
    };
    StoreDefault(kColor4235, &r, sizeof r);
    EXPECT_EQ(customSize().x, 1200);

    SettingsRecord stale = r;
    stale.priv.wVerDefaultFile = static_cast<int16_t>(stale.priv.wVerDefaultFile + 1);
    StoreDefault(kColor4235, &stale, sizeof stale);
    EXPECT_NE(customSize().x, 1200);

    // A record of another size is not read past its own end.
    SettingsRecord shortRecord = r;
    shortRecord.dm.dmDriverExtra = 100;
    StoreDefault(kColor4235, &shortRecord, 220 + 100);
    EXPECT_NE(customSize().x, 1200);
    EXPECT_TRUE(events().empty());
}

TEST_F(CapabilityCall, ReadyMediaFollowsTheUsersCountry) {
    struct Case {
        int country;
        const wchar_t* media;
    } cases[] = {{1, L"Letter"}, {49, L"A4"}, {81, L"A4"}, {2, L"Letter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        SetCountryCodeForTesting(c.country);
        EXPECT_EQ(Names<64>(kMono2410, DC_MEDIAREADY), std::vector<std::wstring>{c.media});
    }
}

// A caller's buffer that cannot be written is a fault inside the call: the guard reports it
// with the capability call's category and the call answers -1; the next call works.
TEST_F(CapabilityCall, AFaultInsideTheCallAnswersMinusOneWithOneEvent) {
    EXPECT_EQ(Ask(kMono2410, DC_PAPERS, reinterpret_cast<void*>(16)), kNone);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(events()[0].category, 1019);
    EXPECT_EQ(events()[0].id, 0xC0000005u);
    EXPECT_NE(events()[0].text.find(L" / ID 3"), std::wstring::npos) << testing::PrintToString(events()[0].text);
    // Nothing is left locked or half done.
    EXPECT_GT(Ask(kMono2410, DC_PAPERS), 0u);
    EXPECT_EQ(events().size(), 1u);
}

// The display names come from the language string module of the driver's folder; without one
// the names loaded before stay.
TEST_F(CapabilityCall, NamesComeFromTheStringModuleWhenThereIsOne) {
    EXPECT_EQ(Names<24>(kMono2410, DC_BINNAMES).at(1), L"Tray 1");
    ASSERT_TRUE(DeleteFileW(data_->Path(L"QELTSENU.DLL").c_str()));
    ASSERT_TRUE(DeleteFileW(data_->Path(L"QELTSDEU.DLL").c_str()));
    EXPECT_EQ(Names<24>(kMono2410, DC_BINNAMES).at(1), L"Tray 1");
    EXPECT_EQ(Ask(kMono2410, DC_PRINTRATE), 24u);
}

// The string module stays mapped from call to call; when the driver data names another module
// between two calls, the second call has the names of that one.
TEST_F(CapabilityCall, NamesFollowTheStringModuleTheDriverDataNames) {
    EXPECT_EQ(Names<24>(kMono2410, DC_BINNAMES).at(1), L"Tray 1");
    EXPECT_EQ(Names<64>(kMono2410, DC_PAPERNAMES), Names<64>(kMono2410, DC_PAPERNAMES));
    ASSERT_TRUE(CopyFileW(data_->Path(L"QELTSDEU.DLL").c_str(), data_->Path(L"QELTXENU.DLL").c_str(), FALSE));
    data_->SetKey(L"QELT.DAT", "General", "StringResDLL", "QELTX%s.DLL");
    EXPECT_EQ(Names<24>(kMono2410, DC_BINNAMES).at(1), L"Fach 1");
    data_->SetKey(L"QELT.DAT", "General", "StringResDLL", "QELTS%s.DLL");
    EXPECT_EQ(Names<24>(kMono2410, DC_BINNAMES).at(1), L"Tray 1");
}

}  // namespace
}  // namespace qelt::test
