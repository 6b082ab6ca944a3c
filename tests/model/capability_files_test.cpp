/*
 * Feeds small INI texts, mostly held in memory, to the readers of version text, colour settings,
 * colour profiles and capability values, and compares what comes back. The first three tests parse
 * their text through one helper, while the last writes a real capability file because its results
 * depend on the folder that file is in. Colour setting ids are kept in state shared between calls,
 * so that test resets it first and its reads must stay in order.
 */
#include "model/capability_files.h"

#include <gtest/gtest.h>

#include <string>

#include "model/ini_file.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

IniFile Parsed(const std::wstring& text) {
    IniFile file;
    file.Parse(text);
    return file;
}

TEST(VersionText, DriverVersionAndInternalTail) {
    struct Case {
        const wchar_t* section;
        bool jobForm;
        size_t size;
        const wchar_t* text;
    } cases[] = {
        {L"DriverVer=06/14/2013,3.2.4.0", true, 64, L"3.2.4"},
        {L"DriverVer=06/14/2013,3.2.4.0\nInternalVer=A-B-\"1234\"", true, 64, L"3.2.41234"},
        {L"DriverVer=06/14/2013,3.2.10", true, 64, L"3.2"},
        {L"DriverVer=06/13/2013,3.2.4.0\nInternalVer=A-B-C12", true, 64, L"3.2.4C12"},
        {L"DriverVer=04/15/2024,1.0.3.0\nInternalVer=QELT-2024-\" build 0412\"", true, 64, L"1.0.3 build 0412"},
        {L"DriverVer=06/14/2013,3.2.4.0\nInternalVer=\"x-y-z\"-B-C12", true, 64, L"3.2.4C12"},
        {L"DriverVer=06/14/2013,3.2.4.0\nInternalVer=A-B-C12345", true, 15, L"3.2.4"},
        {L"DriverVer=06/14/2013,3.2.4.0\nOptionVer=Option 7", false, 64, L"Option 7"},
        {L"DriverVer=06/14/2013,3.2.4.0\nOptionVer=Option 7", true, 64, L"3.2.4"},
        {L"DriverVer=1.0", true, 64, L""},
        {L"InternalVer=A-B-C", true, 64, L""},
        {L"DriverVer=06/14/2013,3.2.4.0\nInternalVer=A-B-\"", true, 64, L"3.2.4"},
        {L"DriverVer=06/14/2013,3.2.4.0\nInternalVer=A-B-", true, 64, L"3.2.4"},
        {L"DriverVer=1.\nInternalVer=A-B-C", true, 64, L"C"},
        {L"DriverVer=06/14/2013,3.2.4.0\nInternalVer=A-B-C", false, 64, L"3.2.4C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.section, c.section + wcslen(c.section)));
        IniFile file = Parsed(std::wstring(L"[Version]\n") + c.section + L"\n");
        EXPECT_EQ(VersionText(file, c.jobForm, c.size), c.text);
    }
}

TEST(ColourSettings, IdsAreRememberedPerIndex) {
    test::InitModelModuleState();
    IniFile file = Parsed(
        L"[Color]\nSettingNum=2\nSettingID0=5\nSettingID1=-1\nSettingName5=Photo\n"
        L"[Gamma]\nSettingID0=11\nSettingName11=Dark\n");
    ColourSetting s;
    // The name is looked up by id, not by index: SettingID0 is 5, so the name comes from
    // SettingName5.
    ASSERT_TRUE(ReadColourSetting(file, L"Color", 0, &s));
    EXPECT_EQ(s.id, 5);
    EXPECT_EQ(s.name, L"Photo");
    EXPECT_EQ(RememberedColourSettingId(L"Color", 0), 5);
    // An id of -1 counts as no setting, even though index 1 lies within SettingNum.
    EXPECT_FALSE(ReadColourSetting(file, L"Color", 1, &s));
    EXPECT_FALSE(ReadColourSetting(file, L"Color", 2, &s));
    EXPECT_EQ(RememberedColourSettingId(L"Color", 2), -1) << "an absent setting leaves the table alone";
    ASSERT_TRUE(ReadColourSetting(file, L"Gamma", 0, &s));
    EXPECT_EQ(s.name, L"Dark");
    EXPECT_EQ(RememberedColourSettingId(L"Gamma", 0), 11);
    // The Gamma read used index 0 as well, so this shows that the ids are kept per section.
    EXPECT_EQ(RememberedColourSettingId(L"Color", 0), 5);
}

TEST(ColourProfiles, KeywordsChooseTheProfileFiles) {
    IniFile custom = Parsed(
        L"[COLORMATCHING]\nVivid_NT=vivid\nsRGB_NT=Natural ; comment\nsRGB_NV=Nateral\n"
        L"[COLORMATCHING_FILE]\nVivid=custom_vivid.icm\n");
    IniFile deflt = Parsed(
        L"[COLORMATCHING]\nVivid_NT=Light\nVivid_NV=sRGB\nAuto_NT=DigitalCamera\n"
        L"[COLORMATCHING_FILE]\nVivid=default_vivid.icm\nsRGB=srgb.icm\nNatural=natural.icm\n"
        L"DigitalCamera=camera.icm\n");
    std::wstring nt, nv;
    // Each name takes two lookups, keyword then file, and each lookup tries custom before deflt.
    // Vivid_NT gives "vivid", which matches the key Vivid without regard to case. Vivid_NV exists
    // only in deflt and leads to sRGB, then srgb.icm.
    ASSERT_TRUE(ColourProfiles(custom, deflt, 1, &nt, &nv));
    EXPECT_EQ(nt, L"custom_vivid.icm") << "the CustomFile's keyword and file come first";
    EXPECT_EQ(nv, L"srgb.icm");
    ASSERT_TRUE(ColourProfiles(custom, deflt, 4, &nt, &nv));
    EXPECT_EQ(nt, L"natural.icm");
    // The call still succeeds, so an empty name and not the return value tells that a profile is
    // missing.
    EXPECT_EQ(nv, L"") << "a misspelled keyword gives nothing";
    ASSERT_TRUE(ColourProfiles(custom, deflt, 5, &nt, &nv));
    EXPECT_EQ(nt, L"camera.icm");
    EXPECT_FALSE(ColourProfiles(custom, deflt, 6, &nt, &nv));
    EXPECT_FALSE(ColourProfiles(custom, deflt, -1, &nt, &nv));
}

TEST(CapabilityFile, ModuleNamesAreFilesOfTheDriverDirectory) {
    test::DataSet data(false);
    data.Write(L"QELT.CAP",
               "[Capability]\r\nDrv A=SecA\r\nDrv B=SecB\r\n"
               "[SecA]\r\nJobInfoDll=QJOB.DLL\r\nUA_DLL=QUA.DLL\r\nCompression=0x0703\r\n"
               "[SecB]\r\nJobInfoDll=..\\..\\elsewhere\\evil.dll\r\n");
    std::wstring cap = data.Path(L"QELT.CAP");
    // The driver name selects a section through [Capability], and a bare DLL name is joined to the
    // folder of the file. Compression comes back as written. A missing key or an unlisted driver
    // gives an empty string.
    EXPECT_EQ(CapabilityValue(cap, L"Drv A", L"JobInfoDll"), data.dir() + L"\\QJOB.DLL");
    EXPECT_EQ(CapabilityValue(cap, L"Drv A", L"UA_DLL"), data.dir() + L"\\QUA.DLL");
    EXPECT_EQ(CapabilityValue(cap, L"Drv A", L"Compression"), L"0x0703");
    EXPECT_EQ(CapabilityValue(cap, L"Drv A", L"CCMInfoFile"), L"");
    EXPECT_EQ(CapabilityValue(cap, L"Drv B", L"JobInfoDll"), L"") << "a path is not taken from the shared file";
    EXPECT_EQ(CapabilityValue(cap, L"Drv C", L"JobInfoDll"), L"");
}

}  // namespace
}  // namespace qelt
