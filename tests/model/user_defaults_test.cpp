/*
 * Checks how a driver's default settings are built from compiled values and two ini texts, and how
 * its compression number is found through the registry. The Read helper runs the defaults text
 * over the compiled block and then the custom text over the result, so a key missing from the
 * second keeps what the first pass gave. Some keys hold an offset or a list index and not the
 * final value, and the tests check the form they have after both passes. The registry test writes
 * below HKEY_LOCAL_MACHINE and needs the rights for it.
 */
#include "model/user_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/ini_file.h"
#include "model/master_tables.h"
#include "platform/unique.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

// A model whose source list is the source rows 0, 1, 2 (ids 7, 1, 259).
ModelInfo ThreeSources() {
    ModelInfo m = {};
    m.sourceCount = 3;
    // The list holds row numbers, not ids, so an index from a file takes two steps: index 2 gives
    // row 2, which has id 259.
    m.sourceList[0] = 0;
    m.sourceList[1] = 1;
    m.sourceList[2] = 2;
    return m;
}

// Both passes over two files given as text.
std::unique_ptr<UserDefaults> Read(const wchar_t* defaultText, const wchar_t* customText) {
    IniFile defaults, custom;
    defaults.Parse(defaultText);
    custom.Parse(customText);
    auto block = std::make_unique<UserDefaults>();
    ModelInfo m = ThreeSources();
    ReadUserDefaults(block.get(), L"Driver", defaults, CompiledUserDefaults(), false, m);
    // The block is both target and fallback here, so this pass must come second. Run first, it
    // would fall back on a block that no pass has filled.
    ReadUserDefaults(block.get(), L"Driver", custom, *block, true, m);
    return block;
}

TEST(UserDefaultKeys, EveryKeyHasItsOwnPlaceInTheBlock) {
    // Each span runs from the first byte of a key's field to the byte after its last, so
    // neighbours may touch without overlapping.
    std::vector<std::pair<int, int>> spans;
    for (const UserDefaultKey& k : UserDefaultKeys()) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(k.key)));
        // Numbers are stored in 1, 2 or 4 bytes; only quoted texts may have another length.
        EXPECT_TRUE(k.bytes == 1 || k.bytes == 2 || k.bytes == 4 || k.kind == UdKind::Quoted);
        EXPECT_GE(k.offset, 256);
        EXPECT_LE(k.offset + k.bytes, 2516);
        spans.emplace_back(k.offset, k.offset + k.bytes);
    }
    std::sort(spans.begin(), spans.end());
    // After sorting, comparing neighbours is enough to find an overlap. Gaps are allowed, unlike
    // in the table of the settings record.
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "overlap at " << spans[i].first;
}

TEST(UserDefaultKeys, CompiledBlockHoldsTheCompiledDefaults) {
    const UserDefaults& c = CompiledUserDefaults();
    EXPECT_EQ(c.UDDriverSetting_Pinfof, 1);
    EXPECT_EQ(c.UDOrientation, 1);
    EXPECT_EQ(c.UDdwJobTypeOption, 1);
    EXPECT_EQ(c.UDdwSignature, -1);
    EXPECT_EQ(c.UDdwRegistColor, 0x00C0C0C0u);
    EXPECT_EQ(c.UDdmScale, 100);
    EXPECT_EQ(c.UDPrintQuality, -3);
    EXPECT_EQ(c.UDPrTimeOut, 300);
    EXPECT_STREQ(c.UDszFont, L"Arial");
    EXPECT_EQ(c.UDDarkness, 128);
    EXPECT_EQ(c.UDContrast, 128);
    EXPECT_EQ(c.UDsTonerSaveItem, -1);
    EXPECT_EQ(c.UDWM_XOffset, 118);
    // This is the value before any pass. Reading two empty files turns it into 1, as the next test
    // expects.
    EXPECT_EQ(c.UDSpoolEMF, 0);
    // The compiled block belongs to no driver; ReadUserDefaults enters the name it is given.
    EXPECT_EQ(c.driverName[0], L'\0');
}

TEST(UserDefaults, SpecialValuesOverBothPasses) {
    // Darkness and contrast are offsets from 128: -10 gives 118. The custom offset replaces the
    // one from the defaults, so 3 followed by 20 gives 148 and not 151. A cover source index past
    // the three-entry list gives the first entry, id 7, but a missing key leaves 0.
    struct Case {
        const char* what;
        const wchar_t* defaults;
        const wchar_t* custom;
        // Job type 2 ends as 0 whichever file gives it. Spool EMF is turned round: 1 is stored as
        // 0, while 0, 5 or no value is stored as 1.
        int16_t jobType, spoolEmf, darkness, contrast, sourceCover;
    } cases[] = {
        {"nothing given", L"", L"", 0, 1, 128, 128, 0},
        {"job type 2 in the defaults", L"[COPIES]\nUDwJobType=2\n", L"", 0, 1, 128, 128, 0},
        {"job type 2 in the custom file", L"", L"[COPIES]\nUDwJobType=2\n", 0, 1, 128, 128, 0},
        {"spool EMF 1 in the defaults", L"[DETAILSETTING]\nUDSpoolEMF=1\n", L"", 0, 0, 128, 128, 0},
        {"spool EMF 1 in the custom file", L"[DETAILSETTING]\nUDSpoolEMF=0\n", L"[DETAILSETTING]\nUDSpoolEMF=1\n", 0, 0,
         128, 128, 0},
        {"spool EMF 5", L"", L"[DETAILSETTING]\nUDSpoolEMF=5\n", 0, 1, 128, 128, 0},
        {"darkness -10", L"[COLOREFFECT]\nUDDarkness=-10\n", L"", 0, 1, 118, 128, 0},
        {"offsets from both files", L"[COLOREFFECT]\nUDDarkness=-10\nUDContrast=3\n", L"[COLOREFFECT]\nUDContrast=20\n",
         0, 1, 118, 148, 0},
        {"cover source index 2", L"[PAPER]\nUDSource_Cover=2\n", L"", 0, 1, 128, 128, 259},
        {"cover source overridden", L"[PAPER]\nUDSource_Cover=2\n", L"[PAPER]\nUDSource_Cover=1\n", 0, 1, 128, 128, 1},
        {"cover source past the list", L"[PAPER]\nUDSource_Cover=9\n", L"", 0, 1, 128, 128, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = Read(c.defaults, c.custom);
        EXPECT_EQ(b->UDwJobType, c.jobType);
        EXPECT_EQ(b->UDSpoolEMF, c.spoolEmf);
        EXPECT_EQ(b->UDDarkness, c.darkness);
        EXPECT_EQ(b->UDContrast, c.contrast);
        EXPECT_EQ(b->UDSource_Cover, c.sourceCover);
        EXPECT_STREQ(b->driverName, L"Driver");
    }
}

TEST(UserDefaults, NumberTextsQuotedTextsAndWidths) {
    // The texts mix decimal and hexadecimal numbers, an escape inside quotes (\x69 is the letter
    // i) and comments after a semicolon. The custom text then gives one key without a value and
    // one that the defaults lack.
    auto b = Read(
        L"[LAYOUTTYPE]\nUDdwRegistColor=0x0000FF00\n"
        L"[DETAILSETTING]\nUDEnablePrTimeOut=0x0101\n"
        L"[WATERMARK]\nUDszFont=\"Cour\\x69er\" ; a comment\nUDlfItalic=300\nUDdwColor=255\n"
        L"[VALCODE]\nUDValCode_Pass=\"0123456789ABCDEFGH\"\nUDValCode_custom3=-4\n"
        L"[REQUESTEVERY]\nUDdwJobTypeOption=70000\n"
        L"[ETC]\nUDBandWidth_Nup=0x12;x\n",
        L"[WATERMARK]\nUDdwColor=\n[ETC]\nUDBandWidth_BookLet=7\n");
    EXPECT_EQ(b->UDdwRegistColor, 0xFF00u);
    EXPECT_EQ(b->UDEnablePrTimeOut, 0x0101);
    EXPECT_STREQ(b->UDszFont, L"Courier");
    // 300 does not fit one byte and is stored as 44, its low eight bits.
    EXPECT_EQ(b->UDlfItalic, 300 & 0xFF);
    EXPECT_EQ(b->reserved557[0], 0);  // the one-byte field kept to its byte
    EXPECT_EQ(b->UDdwColor, 255u);    // an empty value in the custom file counts as absent
    // Eighteen characters are given and fifteen kept, so the text is cut with its end still marked
    // by a null.
    EXPECT_STREQ(b->UDValCode_Pass, L"0123456789ABCDE");
    EXPECT_EQ(b->UDValCode_custom3, -4);
    // Needs more than 16 bits: kept in a 16-bit field it would read 4464.
    EXPECT_EQ(b->UDdwJobTypeOption, 70000);
    EXPECT_EQ(b->UDBandWidth_Nup, 0x12);
    EXPECT_EQ(b->UDBandWidth_BookLet, 7);
    // The profile read strips enclosing quotes: the whole value is then taken.
    auto plain = Read(L"[WATERMARK]\nUDszFont=\"Times New Roman\"\n", L"");
    EXPECT_STREQ(plain->UDszFont, L"Times New Roman");
}

TEST(UserDefaults, SectionsAreSpeltAsTheFilesSpellThem) {
    // The misspelt section name is the one that is read. A key under the correct spelling is
    // ignored, so correcting the name in the code would lose the settings in files that use it.
    auto b = Read(L"[ORIENTAION]\nUDOrientation=2\n[ORIENTATION]\nUDPortDirect=1\n", L"");
    EXPECT_EQ(b->UDOrientation, 2);
    EXPECT_EQ(b->UDPortDirect, 0);
}

// The capability file is found through the driver's registry entry, its "Compression" value
// read as decimal or hexadecimal text.
TEST(UserDefaults, CompressionFromTheCapabilityFile) {
    test::DataSet data;
    const wchar_t* driver = L"Varnelco Registry Test";
    std::wstring keyPath = std::wstring(
                               L"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\"
                               L"Drivers\\Version-3\\") +
                           driver;
    UniqueHkey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                              nullptr),
              ERROR_SUCCESS);
    // Writes the list of driver files, with bars in place of the nulls between names. A real null
    // inside the test's literals would end the string when it is converted to std::wstring.
    auto setFiles = [&](const std::wstring& files) {
        std::wstring multi = files;
        for (wchar_t& c : multi)
            if (c == L'|')
                c = L'\0';
        // The first null ends the last name and the second ends the list, as REG_MULTI_SZ
        // requires. The size passed on counts both, in bytes.
        multi.push_back(L'\0');
        multi.push_back(L'\0');
        RegSetValueExW(key.get(), L"Dependent Files", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()),
                       static_cast<DWORD>(multi.size() * sizeof(wchar_t)));
    };
    // Links the driver name to the section REGTEST, where the loop below puts the compression
    // value.
    data.SetKey(L"QELT.CAP", "Capability", "Varnelco Registry Test", "REGTEST");
    // File names match in any case, and a number may be decimal or hexadecimal with a comment
    // behind it. Where no usable capability file or value is found, the result is 0.
    struct Case {
        const wchar_t* files;
        const char* value;
        uint32_t expected;
    } cases[] = {
        {L"QELT.DAT|QELT.CAP", "0x0905 ; effort 9", 0x0905},
        {L"QELT.DAT|qelt.cap", "1539", 1539},
        {L"QELT.DAT|C:\\elsewhere\\QELT.CAP", "0x0203", 0x0203},  // the name counts, in the driver directory
        {L"QELT.DAT|QELT.VER", "0x0905", 0},
        {L"QELT.DAT|MISSING.CAP|QELT.CAP", "0x0905", 0},  // the first capability file decides
        {L"QELT.DAT|QELT.CAP", nullptr, 0},
        {L"", "0x0905", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.files)));
        // The file list and the value are both written again for each case, so nothing carries
        // over from the case before.
        setFiles(c.files);
        data.SetKey(L"QELT.CAP", "REGTEST", "Compression", c.value);
        EXPECT_EQ(ReadCompressionValue(driver), c.expected);
    }
    EXPECT_EQ(ReadCompressionValue(L"No Such Driver"), 0u);
    // Windows removes a key only once its last handle is closed, so the handle is given up before
    // the deletion. The loop uses EXPECT and not ASSERT, so a wrong value does not skip this
    // cleanup.
    key.reset();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath.c_str());
}

}  // namespace
}  // namespace qelt
