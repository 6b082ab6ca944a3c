/*
 * Builds default settings records for the sample models and checks them field by field, first from
 * the unchanged description files and then after single keys have been altered. Most tests write
 * keys into a data set, drop what was loaded and cached, load the model again and read the new
 * record. A model must be ensured before its record is built, and keys set earlier in a test stay
 * in force for its later records. The last test takes the path through a printer installed in the
 * spooler instead.
 */
#include "model/default_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/package_install.h"
#include "model/model_environment.h"
#include "model/model_table.h"
#include "tests/model/model_fixture.h"
#include "tests/support/driver_installer.h"
#include "tests/support/record_builders.h"

namespace qelt {
namespace {

using test::DataSet;

// Fills the record with 0xDE before building, so a field the builder leaves alone shows up as junk
// instead of passing for a zero. The model is ensured first because the builder refuses an unknown
// one. On failure the junk record is still returned, after the failure has been recorded.
SettingsRecord Defaults(const wchar_t* driver) {
    EnsureModel(driver);
    SettingsRecord r;
    std::memset(&r, 0xDE, sizeof r);
    if (!BuildDefaultRecordForDriver(driver, L"No Such Printer", nullptr, &r))
        ADD_FAILURE() << "no default record for " << testing::PrintToString(std::wstring(driver));
    return r;
}

// A reparse after changing the description files.
SettingsRecord DefaultsAfterChange(const DataSet& data, const wchar_t* driver) {
    // Both the models in memory and the cache files have to go, or the values from before the
    // change could come back. The caches of all the samples are deleted whichever driver is asked
    // for; one that does not exist is ignored.
    DataSet::ForgetLoadedModels();
    for (const wchar_t* name : {L"QELTHT.cah", L"VQ2410D.cah", L"VQ2620CD.cah", L"VQ4530D.cah", L"VQ4235CD.cah"})
        DeleteFileW(data.CachePath(name).c_str());
    return Defaults(driver);
}

// Each row holds what differs between the models, and the loop body holds what they share. In the
// fields column 0x9F13 differs from 0x8F13 only by DM_DUPLEX (0x1000), which the two colour models
// have. The memory column is written as a subtraction, for example 3496 - 320 = 3176.
TEST(DefaultRecord, SampleModels) {
    DataSet data;
    struct Case {
        const wchar_t* driver;
        DWORD fields;
        short quality, duplex, color;
        int16_t colorPrint, printModeKind, uiQuality, prDensity, tonerSave, deviceOption, autoColor;
        int32_t availMemory, pageBorder;
        uint32_t posterFlags;
        uint16_t paperChecks, detailFlags;
    } cases[] = {
        // No duplex unit, no resident fonts, monochrome; Normal quality given as 600 dpi.
        {test::kMono2410, 0x00008F13, 600, 0, 1, 0, 1, -3, -3, 0, 0x00, 0, 3496 - 320, 1, 0xF, 0x1, 0x8010},
        // Built-in duplex unit, long-edge duplex and no page borders from the custom file.
        {test::kColor2620, 0x00009F13, -3, 2, 2, 1, 1, -3, -3, 0, 0x08, 3, 3496 - 320, 0, 0xF, 0x1, 0x8010},
        // Resident fonts and monochrome: colour mode forced off; time-out on; no registration marks.
        {test::kMono4530, 0x00008F13, -3, 1, 1, 0, 2, -3, -3, 0, 0x00, 0, 3316 - 320, 1, 0xB, 0x3, 0x8110},
        // Quality level -4 (1200 dpi) shown, density 3.
        {test::kColor4235, 0x00009F13, -3, 1, 2, 1, 2, -4, 3, 0, 0x08, 3, 3316 - 480, 1, 0xF, 0x3, 0x8010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)));
        SettingsRecord r = Defaults(c.driver);
        const PrivateSettings& p = r.priv;
        EXPECT_TRUE(IsDriverRecord(&r.dm));
        EXPECT_STREQ(p.szDriverName, c.driver);
        // The device name is the printer name passed in, even though no such printer exists.
        EXPECT_STREQ(r.dm.dmDeviceName, L"No Such Printer");
        EXPECT_EQ(r.dm.dmFields, c.fields) << std::hex << r.dm.dmFields;
        // Paper 9 is A4, and its size is in tenths of a millimetre.
        EXPECT_EQ(r.dm.dmPaperSize, 9);
        EXPECT_EQ(r.dm.dmPaperWidth, 2100);
        EXPECT_EQ(r.dm.dmPaperLength, 2970);
        EXPECT_EQ(r.dm.dmPrintQuality, c.quality);
        EXPECT_EQ(r.dm.dmDuplex, c.duplex);
        EXPECT_EQ(r.dm.dmColor, c.color);
        EXPECT_EQ(r.dm.dmDefaultSource, 7);
        EXPECT_EQ(r.dm.dmCopies, 1);
        EXPECT_EQ(r.dm.dmScale, 100);
        EXPECT_EQ(r.dm.dmOrientation, 1);
        EXPECT_EQ(r.dm.dmTTOption, DMTT_DOWNLOAD);
        EXPECT_EQ(p.wColorPrint, c.colorPrint);
        EXPECT_EQ(p.wPrintModeKind, c.printModeKind);
        EXPECT_EQ(p.UiQuality, c.uiQuality);
        EXPECT_EQ(p.PrDensity, c.prDensity);
        EXPECT_EQ(p.TonerSave, c.tonerSave);
        EXPECT_EQ(p.DeviceOption, c.deviceOption);
        EXPECT_EQ(p.wAutoColorMode, c.autoColor);
        EXPECT_EQ(p.dwAvailMemory, c.availMemory);
        EXPECT_EQ(p.dwPageBorder, c.pageBorder);
        EXPECT_EQ(p.dwPosterFlags, c.posterFlags);
        EXPECT_EQ(p.wPaperCheckFlags, c.paperChecks);
        EXPECT_EQ(p.wDetailFlags, c.detailFlags) << std::hex << p.wDetailFlags;
        EXPECT_EQ(p.wMediaType, 3) << "every model starts on plain paper";
        EXPECT_EQ(p.dmMonoCollate, 1) << "every sample model collates: the copies group shows its collate box";
        EXPECT_EQ(p.dwFitPaper, 9);
        EXPECT_EQ(p.wCustomWidth, 2100);  // the default paper's size from its 1/300 inch values
        EXPECT_EQ(p.wCustomLength, 2970);
        EXPECT_EQ(p.wFitPaperWidth, 2100);
        EXPECT_EQ(p.Darkness, 128);
        EXPECT_EQ(p.wVerInitData2, 1);
        EXPECT_EQ(p.wVerCustomFile, 1);
        EXPECT_EQ(p.wVerReserved1, 0);
        EXPECT_EQ(p.wOutputBinMirror, p.OutputBin);
        // Equal to dmDefaultSource here; the manual feed case further down shows the two
        // differing.
        EXPECT_EQ(p.wEffectiveSource, 7);
        EXPECT_EQ(p.dwMultiOrder, 0x00010001u);
        EXPECT_EQ(p.dwNupPages, 1);
        EXPECT_EQ(p.dwSignature, -1);
        EXPECT_EQ(p.dwRegistColor, 0x00C0C0C0u);
        EXPECT_EQ(p.dwJobTypeOption, 3u);
        EXPECT_EQ(p.wAdvancedCount, 2);
        EXPECT_EQ(p.wAux426, 1);
        EXPECT_EQ(p.wAux434, 2);
        EXPECT_EQ(p.wAux448, 1);
        EXPECT_EQ(p.wAux462, 1);
        EXPECT_EQ(p.wAux806, 1);
        EXPECT_EQ(p.wLandNormal, 1);
        // All four rows have toner saving at 0, so -1 is the value tested here.
        EXPECT_EQ(p.sTonerSaveItem, c.tonerSave ? 1 : -1);
        // With the 0xDE fill, a zero here and in the last reserved field shows that the builder
        // cleared them.
        EXPECT_EQ(p.reserved320[0], 0);
        EXPECT_EQ(p.reserved1780[341], 0);
    }
}

TEST(DefaultRecord, UserDefaultEdgeCases) {
    DataSet data;
    // A job type of 2 in either file still gives 0.
    data.SetKey(L"VQ2410D.DAT", "COPIES", "UDwJobType", "2");
    data.SetKey(L"VQ2410C.DAT", "COPIES", "UDwJobType", "2");
    // EMF spooling 1 in the DefaultFile and nothing in the CustomFile: no 0x8000.
    data.SetKey(L"VQ2410D.DAT", "DETAILSETTING", "UDSpoolEMF", "1");
    // The darkness is an offset from the middle value 128, so -10 gives 118.
    data.SetKey(L"VQ2410D.DAT", "COLOREFFECT", "UDDarkness", "-10");
    // A booklet asked on a model without Duplex.
    data.SetKey(L"VQ2410D.DAT", "LAYOUTTYPE", "UDdwFinishingMode", "1");
    data.SetKey(L"VQ2410D.DAT", "COPIES", "UDdmMonoCollate", "0");
    // Two band areas are given, and the record takes the one for the layout in force: several
    // pages per sheet gives 3, while the booklet value 7 is dropped along with the refused
    // booklet.
    data.SetKey(L"VQ2410D.DAT", "ETC", "UDBandArea_Nup", "3");
    data.SetKey(L"VQ2410D.DAT", "ETC", "UDBandArea_BookLet", "7");
    // The value is written in hexadecimal and must be read as such, giving 32.
    data.SetKey(L"VQ2410D.DAT", "ETC", "UDBandWidth_Nup", "0x20");
    // A multipage value of 2 means two across and two down, so 4 pages per sheet.
    data.SetKey(L"VQ2410D.DAT", "LAYOUTTYPE", "UDmultipage", "2");
    data.SetKey(L"VQ2410D.DAT", "LAYOUTTYPE", "UDmultiPort", "3");
    data.SetKey(L"VQ2410D.DAT", "LAYOUTTYPE", "UDmultiLand", "9");
    // An enlarge value of 2 gives a poster of 9 pages.
    data.SetKey(L"VQ2410D.DAT", "LAYOUTTYPE", "UDEnlarge", "2");
    // All keys are set before this single reload, so the expectations below see them together.
    SettingsRecord r = DefaultsAfterChange(data, test::kMono2410);
    const PrivateSettings& p = r.priv;
    EXPECT_EQ(p.wJobType, 0);
    EXPECT_EQ(p.wDetailFlags & 0x8000, 0);
    EXPECT_EQ(r.dm.dmFields & DM_COLLATE, 0u);  // the collate bit needs EMF spooling
    EXPECT_EQ(p.Darkness, 118);
    EXPECT_EQ(p.dwFinishingMode, 0);
    EXPECT_EQ(p.BandArea, 3);
    EXPECT_EQ(p.BandArea_BookLet, 0);
    EXPECT_EQ(p.BandWidth, 0x20);
    EXPECT_EQ(r.dm.dmDuplex, 0);
    EXPECT_EQ(p.multipage, 2);
    EXPECT_EQ(p.dwNupPages, 4);
    EXPECT_EQ(p.dwNupAcross, 2);
    EXPECT_EQ(p.dwNupDown, 2);
    EXPECT_EQ(p.dwMultiOrder, 0x00010008u);
    EXPECT_EQ(p.dwPosterPages, 9);

    // The same booklet on a duplex model with its duplex unit stays a booklet.
    data.SetKey(L"VQ2620CD.DAT", "LAYOUTTYPE", "UDdwFinishingMode", "1");
    // Here the booklet is accepted, so its own band area of 7 comes through.
    data.SetKey(L"VQ2620CD.DAT", "ETC", "UDBandArea_BookLet", "7");
    SettingsRecord booklet = DefaultsAfterChange(data, test::kColor2620);
    EXPECT_EQ(booklet.priv.dwFinishingMode, 1);
    EXPECT_EQ(booklet.priv.BandArea, 7);
    // Without the duplex unit it is not.
    data.SetKey(L"VQ2620CD.DAT", "OPTION", "UDDuplex", "0");
    // Removing the unit also takes DM_DUPLEX out of the fields, so the record no longer offers
    // duplex at all.
    booklet = DefaultsAfterChange(data, test::kColor2620);
    EXPECT_EQ(booklet.priv.dwFinishingMode, 0);
    EXPECT_EQ(booklet.dm.dmFields & DM_DUPLEX, 0u);
}

// On the colour model, mode 0 gives colour with automatic mode 3, mode 1 gives colour with
// automatic mode 0, and mode 2 gives monochrome. The monochrome models keep wColorPrint at 0 in
// all three.
TEST(DefaultRecord, MonochromeNeverPrintsInColour) {
    DataSet data;
    for (const char* mode : {"0", "1", "2"}) {
        SCOPED_TRACE(mode);
        // The keys are rewritten on each pass, so every record below needs its own reload.
        data.SetKey(L"VQ4530C.DAT", "COLORMODE", "UDcolormode", mode);
        data.SetKey(L"VQ2410C.DAT", "COLORMODE", "UDcolormode", mode);
        data.SetKey(L"VQ2620CC.DAT", "COLORMODE", "UDcolormode", mode);
        EXPECT_EQ(DefaultsAfterChange(data, test::kMono4530).priv.wColorPrint, 0);
        SettingsRecord mono = DefaultsAfterChange(data, test::kMono2410);
        EXPECT_EQ(mono.priv.wColorPrint, 0);
        EXPECT_EQ(mono.priv.wAutoColorMode, mode[0] == '0' ? 3 : 0);  // no resident fonts: not forced
        SettingsRecord color = DefaultsAfterChange(data, test::kColor2620);
        EXPECT_EQ(color.priv.wColorPrint, mode[0] == '2' ? 0 : 1);
        EXPECT_EQ(color.priv.wAutoColorMode, mode[0] == '0' ? 3 : 0);
    }
}

// A value out of range is replaced by a default, not moved to the nearest limit: 1000 percent
// becomes 100 and a contrast of 500 becomes 128. PrDensity is the exception and keeps its 9.
TEST(DefaultRecord, CorrectionsOfOutOfRangeDefaults) {
    DataSet data;
    data.SetKey(L"VQ2620CC.DAT", "COPIES", "UDCopies", "0");
    data.SetKey(L"VQ2620CC.DAT", "ORIENTAION", "UDOrientation", "5");
    data.SetKey(L"VQ2620CC.DAT", "MISC", "UDExpand", "-1");
    data.SetKey(L"VQ2620CC.DAT", "ETC", "UDdmScale", "1000");
    data.SetKey(L"VQ2620CC.DAT", "MISC", "UDScaleField", "0");
    data.SetKey(L"VQ2620CC.DAT", "MISC", "UDDizaling", "1797");  // 0x0705
    data.SetKey(L"VQ2620CC.DAT", "COLOREFFECT", "UDContrast", "500");
    data.SetKey(L"VQ2620CC.DAT", "MISC", "UDPrDensity", "9");
    data.SetKey(L"VQ2620CC.DAT", "MISC", "UDOffsetX", "301");
    data.SetKey(L"VQ2620CC.DAT", "MISC", "UDfHbrMode", "7");
    data.SetKey(L"VQ2620CC.DAT", "DETAILSETTING", "UDPrTimeOut", "-1");
    data.SetKey(L"VQ2620CC.DAT", "RESOLUTION", "UDPrintQuality", "2000");
    data.SetKey(L"VQ2620CC.DAT", "RESOLUTION", "UDUiQuality", "-7");
    data.SetKey(L"VQ2620CC.DAT", "APCOLOR", "UDfColor", "6");
    SettingsRecord r = DefaultsAfterChange(data, test::kColor2620);
    const PrivateSettings& p = r.priv;
    EXPECT_EQ(r.dm.dmCopies, 1);
    EXPECT_EQ(r.dm.dmOrientation, 1);
    EXPECT_EQ(r.dm.dmScale, 100);
    EXPECT_EQ(p.Expand, 0);
    // Comes from UDScaleField being 0: the scale value is still filled in, but the record does not
    // announce it.
    EXPECT_EQ(r.dm.dmFields & DM_SCALE, 0u);
    // Both bytes are replaced: 0x07 becomes 0xFD and 0x05 becomes 0x01.
    EXPECT_EQ(p.Dizaling, 0xFD01);
    EXPECT_EQ(p.Contrast, 128);
    EXPECT_EQ(p.PrDensity, 9);  // the user default itself is kept
    EXPECT_EQ(p.OffsetX, 0);
    // The correction must reach both the chosen mode and its effective copy.
    EXPECT_EQ(p.fHbrMode, 1);
    EXPECT_EQ(p.fHbrModeEff, 1);
    EXPECT_EQ(p.PrTimeOut, 300);
    EXPECT_EQ(r.dm.dmPrintQuality, 600);
    EXPECT_EQ(p.UiQuality, -3);
    // 6 is replaced by 2, whose bit 0 is clear, so dmColor below comes out monochrome.
    EXPECT_EQ(p.fColor, 2);
    EXPECT_EQ(r.dm.dmColor, DMCOLOR_MONOCHROME);  // bit 0 of fColor
}

TEST(DefaultRecord, ScalePresetsAndSourcesOfPaperTypes) {
    DataSet data;
    data.SetKey(L"VQ2620CC.DAT", "MISC", "UDExpand", "1");
    data.SetKey(L"VQ2620CC.DAT", "PRINTERINFO", "SourceOrder", "-1");
    data.SetKey(L"VQ2620CC.DAT", "PRINTERINFO", "PaperTypeOrder", "2");
    data.SetKey(L"VQ2620CC.DAT", "ORIENTAION", "UDMPFisManual", "0");
    SettingsRecord r = DefaultsAfterChange(data, test::kColor2620);
    // Expand 1 selects a preset of 141 percent, about the square root of 2, which is the step from
    // A4 to A3.
    EXPECT_EQ(r.dm.dmScale, 141);
    // With a source order of -1 the source is derived from the paper type: 512 + 2 = 514.
    EXPECT_EQ(r.dm.dmDefaultSource, 514);
    EXPECT_EQ(r.priv.wEffectiveSource, 514);
    // Manual feed on the models that treat it as the multi-purpose tray.
    data.SetKey(L"VQ2620CC.DAT", "PRINTERINFO", "SourceOrder", "5");
    // The model id is changed in the description only; the driver name stays the same. The keys
    // set above still apply, but the source order is no longer -1, so the paper type does not
    // decide the source.
    data.SetKey(L"VQ2620CC.DAT", "PRINTERINFO", "wModelID", "45");
    r = DefaultsAfterChange(data, test::kColor2620);
    EXPECT_EQ(r.dm.dmDefaultSource, 4);
    // The record keeps manual feed (4) as the visible source, while the effective source becomes
    // 257.
    EXPECT_EQ(r.priv.wEffectiveSource, 257);
}

TEST(DefaultRecord, InchLocaleGivesLetter) {
    DataSet data;
    // Has to come before the record is built. Country 1 selects Letter, 8.5 by 11 inches, which is
    // 2159 by 2794 tenths of a millimetre.
    SetCountryCodeForTesting(1);
    SettingsRecord r = Defaults(test::kColor4235);
    EXPECT_EQ(r.dm.dmPaperSize, 1);
    EXPECT_EQ(r.dm.dmPaperWidth, 2159);
    EXPECT_EQ(r.dm.dmPaperLength, 2794);
    EXPECT_EQ(r.priv.dwFitPaper, 1);
    EXPECT_EQ(r.priv.wCustomWidth, 2159);
}

// A driver name that was never ensured, a null driver name and a printer unknown to the spooler
// are each refused with false.
TEST(DefaultRecord, UnknownModelHasNoRecord) {
    DataSet data;
    SettingsRecord r = {};
    EXPECT_FALSE(BuildDefaultRecordForDriver(L"Never Ensured", L"P", nullptr, &r));
    EXPECT_FALSE(BuildDefaultRecordForDriver(nullptr, L"P", nullptr, &r));
    EXPECT_FALSE(BuildDefaultRecord(L"No Such Printer At All", nullptr, &r));
}

// The way the driver meets a printer: through the spooler's data for a printer of the sample
// family, with the capability value from the driver's own registry entry.
TEST(DefaultRecord, PrinterInstalledInTheSpooler) {
    std::vector<SamplePrinter> printers = test::SamplePrinters();
    // Guards the index below, and the check of the driver name then makes sure that entry 1 is
    // still the model the later figures belong to.
    ASSERT_EQ(printers.size(), 4u);
    const SamplePrinter& sample = printers[1];  // the colour A4 model
    ASSERT_EQ(sample.package.driverName, test::kColor2620);
    test::InstalledPrinter printer(L"Model Test " + sample.printerName, sample.package);
    ASSERT_TRUE(printer.ok());
    DataSet data(false);
    // Where the spooler put the driver's files (its version folder).
    std::wstring installed = InstalledDriverFile(L"QELT.DAT");
    // Points the model code at the folder holding the installed QELT.DAT, so it reads the files
    // the spooler copied. This must happen before EnsureModel loads the model.
    SetDriverDirectoryForTesting(installed.substr(0, installed.find_last_of(L'\\')));
    EnsureModel(test::kColor2620);
    SettingsRecord r = {};
    ASSERT_TRUE(BuildDefaultRecord(printer.name().c_str(), nullptr, &r));
    EXPECT_STREQ(r.priv.szDriverName, test::kColor2620);
    // dmDeviceName holds 32 characters including the NUL, so a longer printer name is cut to 31.
    EXPECT_EQ(std::wstring(r.dm.dmDeviceName), printer.name().substr(0, 31));
    EXPECT_EQ(r.dm.dmDuplex, 2);
    // "Compression=1539" in QELT.CAP: low byte 3, next byte 6.
    EXPECT_EQ(r.priv.CompressionLo, 3);
    // 1539 is 0x0603, hence 3 and 6.
    EXPECT_EQ(r.priv.CompressionHi, 6);
    // A printer taking spooled data with EMF spooling on: the collate bit is set.
    EXPECT_NE(r.dm.dmFields & DM_COLLATE, 0u);
}

}  // namespace
}  // namespace qelt
