/*
 * Merges an incoming DEVMODE into a fresh default record of a driver and checks that the result
 * stays within what the model offers. Most tests take a default record as input, spoil or change a
 * few fields, and run it through the fixture's Merged helper, so whatever they leave alone carries
 * default values. NormalizeSettings and PosterDirection are also called directly for free paper
 * sizes. The last test needs no model: it copies a record out into buffers of several DEVMODE
 * layouts.
 */
#include "model/settings_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "model/default_record.h"
#include "model/model_table.h"
#include "model/paper_tables.h"
#include "tests/model/model_fixture.h"
#include "tests/support/record_builders.h"

namespace qelt {
namespace {

using test::DataSet;

class SettingsMerge : public testing::Test {
   protected:
    SettingsRecord Defaults(const wchar_t* driver) {
        // The model is ensured first, because the default record is then built for it by driver
        // name.
        EnsureModel(driver);
        SettingsRecord r;
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // record, so a failure is noted here and the test goes on.
        EXPECT_TRUE(BuildDefaultRecordForDriver(driver, L"No Such Printer", nullptr, &r));
        return r;
    }
    // Merges input into a fresh default record of the driver.
    SettingsRecord Merged(const wchar_t* driver, const void* input) {
        // This also ensures the model, so it comes before the model entry is copied below.
        SettingsRecord r = Defaults(driver);
        auto model = std::make_unique<ModelEntry>();
        EXPECT_TRUE(CopyModelEntry(driver, model.get()));
        MergeSettings(&r, static_cast<const DEVMODEW*>(input), *model, nullptr);
        return r;
    }
    // GoogleTest makes a new fixture for each test, so the data set exists before the first helper
    // call and lasts until the test ends.
    DataSet data;
};

TEST_F(SettingsMerge, ResolutionOfTheInputBecomesTheModelsQualityLevel) {
    struct Case {
        const wchar_t* driver;
        short asked;
        short quality;
    } cases[] = {
        // The default is level -3, which prints at 600 dpi: 600 is shown as that level.
        {test::kColor2620, 600, -3},  {test::kColor2620, -4, -4},
        {test::kColor2620, -9, -3},    // below every level: the default
        {test::kColor2620, 1200, -3},  // not offered: the default
        {test::kMono2410, 300, 300},   // the default is a dpi: dpi values stay dpi values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        SettingsRecord in = Defaults(c.driver);
        in.dm.dmPrintQuality = c.asked;
        // The field bit marks the value as given, so the merge has a request to resolve rather
        // than a value to ignore.
        in.dm.dmFields |= DM_PRINTQUALITY;
        EXPECT_EQ(Merged(c.driver, &in).dm.dmPrintQuality, c.quality);
    }
}

TEST_F(SettingsMerge, SmallPapersFromTrayOneGoToManualFeed) {
    SettingsRecord in = Defaults(test::kMono2410);
    in.dm.dmFields |= DM_PAPERSIZE | DM_DEFAULTSOURCE;
    in.dm.dmDefaultSource = DMBIN_UPPER;
    // DEVMODE measures paper in tenths of a millimetre. A4 is 2100 wide, well above the bound of
    // 1000 used below, so it stays in the upper tray.
    in.dm.dmPaperSize = DMPAPER_A4;
    SettingsRecord r = Merged(test::kMono2410, &in);
    EXPECT_EQ(r.dm.dmDefaultSource, DMBIN_UPPER);
    EXPECT_EQ(r.dm.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(r.dm.dmPaperWidth, 2100);

    // 99 x 148 mm: 990 + 5 is below 1000.
    in.dm.dmPaperSize = 256;
    // Size 256 is the user-defined paper, which has no dimensions of its own: width and length
    // must come with the record, together with their field bits.
    in.dm.dmPaperWidth = 990;
    in.dm.dmPaperLength = 1480;
    in.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    r = Merged(test::kMono2410, &in);
    EXPECT_EQ(r.dm.dmPaperSize, 256);
    EXPECT_EQ(r.dm.dmDefaultSource, DMBIN_MANUAL);
    // Both bits have to survive the merge, or a reader of the result would not take the dimensions
    // as given.
    EXPECT_EQ(r.dm.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), DWORD(DM_PAPERWIDTH | DM_PAPERLENGTH));
}

TEST_F(SettingsMerge, PublicFieldsFollowTheirFieldBits) {
    SettingsRecord in = Defaults(test::kColor2620);
    in.dm.dmScale = 150;
    // The value 150 stays in the record while its bit is cleared, which shows that the bit decides
    // and not the number.
    in.dm.dmFields &= ~DM_SCALE;
    // Copies above the maximum are cut to 999, while orientation 7, neither portrait (1) nor
    // landscape (2), falls back to portrait.
    in.dm.dmCopies = 5000;
    in.dm.dmOrientation = 7;
    in.dm.dmFields |= DM_COPIES | DM_ORIENTATION;
    SettingsRecord r = Merged(test::kColor2620, &in);
    EXPECT_EQ(r.dm.dmScale, 100);  // without DM_SCALE the scale is reset
    EXPECT_EQ(r.dm.dmFields & DM_SCALE, 0u);
    EXPECT_EQ(r.dm.dmCopies, 999);
    EXPECT_EQ(r.dm.dmOrientation, DMORIENT_PORTRAIT);

    // The input is reused, so DM_COPIES is still set and the zero below counts as a request, which
    // is raised to 1.
    in.dm.dmFields |= DM_SCALE;
    in.dm.dmScale = 141;
    in.dm.dmCopies = 0;
    r = Merged(test::kColor2620, &in);
    EXPECT_EQ(r.dm.dmScale, 141);
    // A scale other than 100 must also show in the private part, where Expand is switched on.
    EXPECT_EQ(r.priv.Expand, 1);
    EXPECT_EQ(r.dm.dmCopies, 1);
}

TEST_F(SettingsMerge, InstalledOptionsAndFinishingAreForcedIntoRange) {
    // Card authentication alone is not an option the record keeps.
    SettingsRecord in = Defaults(test::kColor2620);
    in.priv.DeviceOption = 0x80;
    EXPECT_EQ(Merged(test::kColor2620, &in).priv.DeviceOption, 0);

    // No rule allows finishing option 0x20000 at bin 18.
    in = Defaults(test::kMono4530);
    in.priv.DeviceOption = 0x01;
    in.priv.OutputBin = 18;
    in.priv.dwFinisherOption = 0x20000;
    SettingsRecord r = Merged(test::kMono4530, &in);
    EXPECT_EQ(r.priv.dwFinisherOption, 0u);
    // The two fields are compared with each other and not with 18, so the check holds whichever
    // bin the merge settles on.
    EXPECT_EQ(r.priv.wOutputBinMirror, r.priv.OutputBin);

    // Without a hard disk a stored job becomes a normal one.
    in = Defaults(test::kMono4530);
    in.priv.wJobType = 2;
    // The expected 3 is 7 without the bit of value 4; the two lower bits are still set.
    in.priv.dwJobTypeOption = 7;
    r = Merged(test::kMono4530, &in);
    EXPECT_EQ(r.priv.wJobType, 0);
    EXPECT_EQ(r.priv.dwJobTypeOption, 3u);
}

TEST_F(SettingsMerge, ColourPrintingSurvivesOnColourModelsOnly) {
    // Both halves ask for the same value, so the different results come from the model alone.
    SettingsRecord in = Defaults(test::kColor2620);
    in.priv.wColorPrint = 1;
    EXPECT_EQ(Merged(test::kColor2620, &in).priv.wColorPrint, 1);
    in = Defaults(test::kMono2410);
    in.priv.wColorPrint = 1;
    EXPECT_EQ(Merged(test::kMono2410, &in).priv.wColorPrint, 0);
}

TEST_F(SettingsMerge, OnlyThisDriversPrivatePartIsTakenAndOnlyForItsLength) {
    SettingsRecord base = Defaults(test::kColor2620);
    // A record of the same driver with a 660-byte private part: N-up (offset 244) is taken, the
    // application name (offset 2452) keeps the current value.
    std::vector<BYTE> shortRecord(220 + 660);
    SettingsRecord in = base;
    in.priv.multipage = 2;
    wcscpy(in.priv.szAppName, L"Other");
    std::memcpy(shortRecord.data(), &in, shortRecord.size());
    // The copied header still states the full private length. Without this line the merge would
    // take the 880-byte buffer for a whole record and read past its end.
    reinterpret_cast<DEVMODEW*>(shortRecord.data())->dmDriverExtra = 660;
    SettingsRecord r = Merged(test::kColor2620, shortRecord.data());
    EXPECT_EQ(r.priv.multipage, 2);
    // The test changes only multipage, so the page count must be brought into line with it by the
    // merge.
    EXPECT_EQ(r.priv.dwNupPages, 4);
    EXPECT_STREQ(r.priv.szAppName, base.priv.szAppName);

    // Another model's record gives its public fields only.
    in = base;
    // The different driver name is what makes the private part foreign; versions and sizes still
    // match. The N-up setting is then dropped, while the public copies are taken.
    wcscpy(in.priv.szDriverName, L"Other Driver");
    in.priv.multipage = 2;
    in.priv.sDup_Manual = 1;  // would stop the copies from being taken, were it this driver's
    in.dm.dmCopies = 3;
    in.dm.dmFields |= DM_COPIES;
    r = Merged(test::kColor2620, &in);
    EXPECT_EQ(r.priv.multipage, base.priv.multipage);
    EXPECT_EQ(r.dm.dmCopies, 3);
    // The target keeps its own name, since a record carrying another model's name would no longer
    // be recognised as this driver's.
    EXPECT_STREQ(r.priv.szDriverName, test::kColor2620);
}

TEST_F(SettingsMerge, HostileValuesAreReplaced) {
    SettingsRecord in = Defaults(test::kColor4235);
    // All the bad values go in together, so one merge has to replace each of them without help
    // from a second pass. Fields that depend on others must agree afterwards: with multipage back
    // at 0, dwNupPages is 1.
    in.priv.multipage = 99;
    in.priv.Enlarge = -5;
    in.priv.Darkness = 999;
    in.priv.dwFinishingMode = 7;
    in.priv.fitpage = 0xFF;
    in.priv.dwSignature = 0;
    in.priv.PrTimeOut = 5000;
    // The flags and the key are given together and must be cleared together, leaving no key
    // without flags.
    in.priv.wWatermarkFlags = 0x4;
    wcscpy(in.priv.szWatermarkKey, L"W0000001");
    in.priv.sTonerSaveItem = 9;
    SettingsRecord r = Merged(test::kColor4235, &in);
    EXPECT_EQ(r.priv.multipage, 0);
    EXPECT_EQ(r.priv.dwNupPages, 1);
    EXPECT_EQ(r.priv.Enlarge, 0);
    EXPECT_EQ(r.priv.dwPosterPages, 2);
    EXPECT_EQ(r.priv.Darkness, 128);
    EXPECT_EQ(r.priv.dwFinishingMode, 0);
    EXPECT_EQ(r.priv.fitpage, 0u);
    EXPECT_EQ(r.priv.dwSignature, -1);
    EXPECT_EQ(r.priv.PrTimeOut, 300);
    EXPECT_EQ(r.priv.wWatermarkFlags, 0);
    EXPECT_STREQ(r.priv.szWatermarkKey, L"");
    EXPECT_EQ(r.priv.sTonerSaveItem, -1);
}

// Free sizes 263 and 264 stay within the limits like the custom size, and a free size without
// dimensions gives a poster direction instead of a fault.
TEST_F(SettingsMerge, FreeSizesAreClampedAndPosterDirectionNeedsNoSize) {
    auto model = std::make_unique<ModelEntry>();
    EnsureModel(test::kColor4235);
    ASSERT_TRUE(CopyModelEntry(test::kColor4235, model.get()));
    // The last argument matches the one given to NormalizeSettings below, so the expected limits
    // are those that call applies.
    const LimitSet lim = LimitsInForce(*model, false);
    SettingsRecord r = Defaults(test::kColor4235);
    r.dm.dmPaperSize = 264;
    r.dm.dmPaperWidth = 0;
    r.dm.dmPaperLength = -20;
    r.priv.dwPosterFlags = 0x1;
    // Asked before normalising, while the width is 0 and the length is negative. Afterwards both
    // are at their minimum and the case would no longer be tested.
    EXPECT_EQ(PosterDirection(r, *model, false), 1);
    NormalizeSettings(&r, *model, false);
    EXPECT_EQ(r.dm.dmPaperWidth, lim.minWidth);
    EXPECT_EQ(r.dm.dmPaperLength, lim.minLength);
    // The private custom width must follow the clamped public width.
    EXPECT_EQ(r.priv.wCustomWidth, lim.minWidth);

    r.dm.dmPaperSize = 263;
    // Still fits the signed 16-bit field, so the clamp sees a large positive number and not a
    // wrapped negative one.
    r.dm.dmPaperWidth = 32000;
    r.dm.dmPaperLength = 32000;
    NormalizeSettings(&r, *model, false);
    EXPECT_EQ(r.dm.dmPaperWidth, lim.maxWidth);
    EXPECT_EQ(r.dm.dmPaperLength, lim.maxLength);
}

TEST(SettingsCopyOut, KeepsTheDestinationsLayout) {
    SettingsRecord source = test::DriverRecord(L"D");
    source.dm.dmCopies = 7;
    source.priv.dwFinishingMode = 2;
    // The copied count is the destination's public size plus its private size, at most a full
    // record here. The version is not given to the destination beforehand: it must follow from the
    // size, 220 for 0x0401, 212 for 0x0400 and 188 for 0x0320.
    struct Case {
        WORD size, extra;
        WORD specVersion;
        int copied;
    } cases[] = {
        {220, 2376, 0x0401, 2596},
        {188, 2376, 0x0320, 188 + 2376},
        {212, 100, 0x0400, 212 + 100},
        {220, 0, 0x0401, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Sixteen bytes follow the stated size, and the fill of 0xCD makes a write into them
        // visible.
        std::vector<BYTE> buffer(c.size + c.extra + 16, 0xCD);
        auto* dest = reinterpret_cast<DEVMODEW*>(buffer.data());
        dest->dmSize = c.size;
        dest->dmDriverExtra = c.extra;
        dest->dmDriverVersion = 0x0123;
        EXPECT_EQ(CopyOutSettings(&source.dm, dest), c.copied);
        EXPECT_EQ(dest->dmSize, c.size);
        EXPECT_EQ(dest->dmDriverExtra, c.extra);
        EXPECT_EQ(dest->dmDriverVersion, 0x0123);
        EXPECT_EQ(dest->dmSpecVersion, c.specVersion);
        EXPECT_EQ(dest->dmCopies, 7);
        // The finishing mode is the first private field, so it must land right behind the
        // destination's public part, at 188 for the shortest layout and not at 220. With no
        // private part there is nothing to read.
        if (c.extra >= 4) {
            int32_t mode;
            std::memcpy(&mode, buffer.data() + c.size, 4);
            EXPECT_EQ(mode, 2);
        }
        // Nothing is written past the destination's own size.
        EXPECT_EQ(buffer[c.size + c.extra], 0xCD);
    }

    // Layouts that cannot be told apart from garbage are refused.
    SettingsRecord unknown = source;
    // Neither the size nor the version names a known layout here. The refusal is tested first for
    // the source and then, with a good source, for the destination.
    unknown.dm.dmSize = 100;
    unknown.dm.dmSpecVersion = 0;
    SettingsRecord dest = test::DriverRecord(L"D");
    EXPECT_EQ(CopyOutSettings(&unknown.dm, &dest.dm), -1);
    dest.dm.dmSize = 40;
    dest.dm.dmSpecVersion = 0;
    EXPECT_EQ(CopyOutSettings(&source.dm, &dest.dm), -1);
}

}  // namespace
}  // namespace qelt
