// The document settings call without a sheet: default records, merged records, the output's
// layout, and hostile records from the caller.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "model/default_record.h"
#include "model/model_table.h"
#include "model/paper_tables.h"
#include "model/settings_merge.h"
#include "model/settings_record.h"
#include "platform/driver_interface.h"
#include "tests/entry/driver_calls_fixture.h"

namespace qelt::test {
namespace {

// Issues the exported document settings call directly, with a DOCUMENTPROPERTYHEADER and no
// property sheet behind it. Printer names, installed options and stored defaults come from helpers
// the base fixture supplies.
class SettingsRequest : public DriverCalls {
protected:
    // Hands back the call's raw result, which these tests expect to be 1 once a record is written
    // and the record size, 2596, when there is no output buffer. Pass header to see cbOut as well,
    // since the call reports it only in that structure.
    LONG Request(const wchar_t* driver,
                 DWORD mode,
                 const void* in,
                 void* out,
                 DOCUMENTPROPERTYHEADER* header = nullptr) {
        DOCUMENTPROPERTYHEADER h = {};
        h.cbSize = sizeof h;
        h.pszPrinterName = Name(driver);
        // The platform declares both record pointers without const, so the cast lets tests pass
        // const input. A null in stays null and stands for a request without a caller's record.
        h.pdmIn = static_cast<DEVMODEW*>(const_cast<void*>(in));
        h.pdmOut = static_cast<DEVMODEW*>(out);
        // A conspicuous filler goes in before the call, so a test that later finds 2596 in cbOut
        // knows the call stored it.
        h.cbOut = 0xDEDEDEDE;
        h.fMode = mode;
        LONG r = DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h));
        if (header)
            *header = h;
        return r;
    }
};

TEST_F(SettingsRequest, DefaultRecordCarriesTheModelsFieldsAndVersions) {
    struct Case {
        const wchar_t* driver;
        // The two masks differ only in 0x1000, which is DM_DUPLEX. With DM_COLLATE (0x8000) added,
        // the expected values are 0x9F13 for the colour model and 0x8F13 for the monochrome one.
        DWORD fields;
    } cases[] = {
        // The VQ-2620C has its duplex unit built in; the VQ-2410 has none. Both spool EMF to a
        // printer that takes spooled data: the collate bit is set.
        {kColor2620, 0x1F13 | DM_COLLATE},
        {kMono2410, 0x0F13 | DM_COLLATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)));
        // The buffer is exactly one record long and ends at the edge of accessible memory, so a
        // write beyond byte 2596 faults instead of going unnoticed.
        GuardedBuffer out(2596);
        DOCUMENTPROPERTYHEADER h;
        ASSERT_EQ(Request(c.driver, DM_OUT_BUFFER, nullptr, out.data(), &h), 1);
        EXPECT_EQ(h.cbOut, 2596u);
        const auto* r = out.As<SettingsRecord>();
        EXPECT_TRUE(IsDriverRecord(&r->dm));
        EXPECT_EQ(r->dm.dmFields, c.fields) << std::hex << r->dm.dmFields;
        EXPECT_STREQ(r->priv.szDriverName, c.driver);
        const ModelEntry* model = FindModelEntry(c.driver);
        ASSERT_NE(model, nullptr);
        // The versions are compared with the model table and not with literals, so a change of a
        // model's data versions needs no edit here.
        EXPECT_EQ(r->priv.wVerInitData3, model->versions.initData3);
        EXPECT_EQ(r->priv.wVerDefaultFile, model->versions.defaultFile);
    }
}

TEST_F(SettingsRequest, DuplexFieldFollowsThePrintersDuplexUnit) {
    struct Case {
        const wchar_t* driver;
        // Bit 0x08 is the one that decides in these rows: 0x08 and 0x09 both give the duplex
        // field, 0x00 does not. The last row shows that another bit set beside it does not disturb
        // the result.
        int deviceOption;
        bool duplexField;
    } cases[] = {
        {kMono2410, 0x08, true},   // the model's default has no unit, the printer reports one
        {kColor2620, 0x00, false}, // built in by default, the printer reports none
        {kColor2620, 0x09, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)) + " " + std::to_string(c.deviceOption));
        // The options have to be stored before the default record is built, because the record
        // takes its DeviceOption and its duplex field from them.
        SetInstalledOptions(c.driver, c.deviceOption, 0);
        const SettingsRecord r = DefaultRecordOf(c.driver);
        EXPECT_EQ(r.priv.DeviceOption, c.deviceOption);
        EXPECT_EQ((r.dm.dmFields & DM_DUPLEX) != 0, c.duplexField) << std::hex << r.dm.dmFields;
    }
}

// A null output pointer makes the call a size query, with or without DM_OUT_BUFFER. Both the
// result and cbOut then give the full record size, 220 public bytes plus 2376 private ones.
TEST_F(SettingsRequest, SizeQueriesBuildNothing) {
    for (DWORD mode : {DWORD{0}, DWORD{DM_OUT_BUFFER}}) {
        SCOPED_TRACE(mode);
        DOCUMENTPROPERTYHEADER h;
        EXPECT_EQ(Request(kMono2410, mode, nullptr, nullptr, &h), 2596);
        EXPECT_EQ(h.cbOut, 2596u);
    }
    DOCUMENTPROPERTYHEADER h = {};
    h.cbSize = 40;  // shorter than the header the call reads
    h.pszPrinterName = Name(kMono2410);
    // A header that is too short is told apart from the other outcomes by -1, which is neither a
    // size nor the 1 of a written record; the reason is left in the last error.
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SettingsRequest, MergesTheCallersFields) {
    SettingsRecord in = DefaultRecordOf(kColor2620);
    in.dm.dmCopies = 3;
    in.dm.dmOrientation = DMORIENT_LANDSCAPE;
    in.dm.dmPaperSize = DMPAPER_A5;
    // Public fields are announced by their dmFields bits, as DEVMODE requires. The private
    // multipage set next has no such bit and is merged without one.
    in.dm.dmFields |= DM_COPIES | DM_ORIENTATION | DM_PAPERSIZE;
    in.priv.multipage = 2;
    SettingsRecord out = {};
    ASSERT_EQ(Request(kColor2620, DM_IN_BUFFER | DM_OUT_BUFFER, &in, &out), 1);
    EXPECT_EQ(out.dm.dmCopies, 3);
    EXPECT_EQ(out.dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dm.dmPaperSize, DMPAPER_A5);
    // The test never sets the width. The merge derives it from the A5 paper chosen above: 148 mm
    // in tenths of a millimetre is 1480.
    EXPECT_EQ(out.dm.dmPaperWidth, 1480);
    // multipage is an index into the list 1, 2, 4, 6, 8, 9, 16, so index 2 means four pages per
    // side. The caller's own dwNupPages was left at the default, which shows that the merge
    // recomputes it.
    EXPECT_EQ(out.priv.dwNupPages, 4);

    // Without DM_IN_BUFFER the caller's record is not merged.
    ASSERT_EQ(Request(kColor2620, DM_OUT_BUFFER, &in, &out), 1);
    // The output still held three copies from the first call, so finding the default's count here
    // also shows that the second call rewrote it.
    EXPECT_EQ(out.dm.dmCopies, DefaultRecordOf(kColor2620).dm.dmCopies);
}

TEST_F(SettingsRequest, StoredDefaultCountsOnlyWithTheCurrentVersions) {
    SettingsRecord stored = DefaultRecordOf(kMono2410);
    stored.dm.dmCopies = 7;
    stored.dm.dmFields |= DM_COPIES;
    // The stored record was built by the driver itself a moment ago, so its versions are the ones
    // in force and its seven copies come back.
    StoreDefault(kMono2410, &stored, sizeof stored);
    EXPECT_EQ(DefaultRecordOf(kMono2410).dm.dmCopies, 7);

    // One version that is off by one is enough to drop the whole stored record, even though the
    // record is otherwise well formed. The cast narrows the sum, which is computed as int, back to
    // the field's type.
    stored.priv.wVerInitData2 = static_cast<int16_t>(stored.priv.wVerInitData2 + 1);
    StoreDefault(kMono2410, &stored, sizeof stored);
    SettingsRecord fresh = DefaultRecordOf(kMono2410);
    EXPECT_NE(fresh.dm.dmCopies, 7);
    // Subtracting the 1 again gives the value before the change, so the fresh record carries the
    // version in force and not the stored one.
    EXPECT_EQ(fresh.priv.wVerInitData2, static_cast<int16_t>(stored.priv.wVerInitData2 - 1));

    // The caller's record still merges into the fresh default.
    SettingsRecord in = fresh;
    in.dm.dmCopies = 2;
    in.dm.dmFields |= DM_COPIES;
    SettingsRecord out = {};
    ASSERT_EQ(Request(kMono2410, DM_IN_BUFFER | DM_OUT_BUFFER, &in, &out), 1);
    EXPECT_EQ(out.dm.dmCopies, 2);
}

// The output takes the smaller layout of the caller's record and ours, and nothing is written
// past it; a record of this driver in the output is replaced whole.
TEST_F(SettingsRequest, OutputTakesTheSmallerLayout) {
    SettingsRecord base = DefaultRecordOf(kColor2620);
    struct Case {
        const char* what;
        WORD specVersion, size, driverVersion, extra;
        // The expected length is dmSize plus dmDriverExtra. For the short private part that is 220
        // + 800 = 1020 bytes; the full layout gives 220 + 2376 = 2596.
        DWORD written;
    } cases[] = {
        {"public part only", 0x0401, 220, 0x0500, 0, 220},
        {"oldest public part", 0x0320, 188, 0x0100, 0, 188},
        {"short private part", 0x0401, 220, 0x0400, 800, 1020},
        {"our layout", 0x0401, 220, 0x0500, 2376, 2596},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The input is as long as its header will claim and no longer. The copy below is therefore
        // cut to fit: 188 bytes for the oldest layout, all 2596 for the full one.
        std::vector<BYTE> in(c.size + c.extra);
        std::memcpy(in.data(), &base, std::min<size_t>(in.size(), sizeof base));
        auto* dm = reinterpret_cast<DEVMODEW*>(in.data());
        // The header fields are set after the copy, which would otherwise overwrite them with the
        // base record's own layout.
        dm->dmSpecVersion = c.specVersion;
        dm->dmSize = c.size;
        dm->dmDriverVersion = c.driverVersion;
        dm->dmDriverExtra = c.extra;
        dm->dmCopies = 6;
        dm->dmFields = DM_COPIES;
        // The fill does two jobs. It shows where writing stopped, with eight bytes to spare behind
        // the largest layout, and it keeps the output from looking like a record of this driver,
        // which would be replaced whole and hide the shorter layout.
        std::vector<BYTE> out(2596 + 8, 0xDE);
        ASSERT_EQ(Request(kColor2620, DM_IN_BUFFER | DM_OUT_BUFFER, in.data(), out.data()), 1);
        const auto* o = reinterpret_cast<const DEVMODEW*>(out.data());
        EXPECT_EQ(o->dmSize, c.size);
        EXPECT_EQ(o->dmDriverExtra, c.extra);
        EXPECT_EQ(o->dmCopies, 6);
        // For the 220-byte case, out[220] must still hold the fill and out[219] must not, which
        // pins the written length from both sides. This relies on the last written byte not being
        // 0xDE itself.
        EXPECT_EQ(out[c.written], 0xDE);
        EXPECT_NE(out[c.written - 1], 0xDE);
    }

    // An output holding a record of this driver is replaced whole, whatever the input's layout.
    std::vector<BYTE> in(220);
    std::memcpy(in.data(), &base, 220);
    // The copied header still claims 2376 private bytes, but only 220 bytes exist. Clearing the
    // field keeps the call from being told to read past the vector.
    reinterpret_cast<DEVMODEW*>(in.data())->dmDriverExtra = 0;
    SettingsRecord out = base;
    // The value 5 marks the old output. It must be gone afterwards, since the output's previous
    // contents decide only the layout and are not merged.
    out.priv.multipage = 5;
    ASSERT_EQ(Request(kColor2620, DM_IN_BUFFER | DM_OUT_BUFFER, in.data(), &out), 1);
    EXPECT_EQ(out.dm.dmDriverExtra, 2376);
    EXPECT_EQ(out.priv.multipage, base.priv.multipage);

    // An input whose header names no layout gets our whole record.
    std::vector<BYTE> garbage(2596, 0xAB);
    // Each 16-bit header field of the garbage reads 0xABAB, so it claims 43947 public and 43947
    // private bytes in a buffer of 2596. The call still has to answer 1 and write a full record.
    std::vector<BYTE> whole(2596, 0);
    ASSERT_EQ(Request(kColor2620, DM_IN_BUFFER | DM_OUT_BUFFER, garbage.data(), whole.data()), 1);
    EXPECT_TRUE(IsDriverRecord(reinterpret_cast<DEVMODEW*>(whole.data())));
}

// A generated record from outside: our layout, a plausible one or anything, over a real record
// with garbage in about a third of its bytes. It lies at the end of readable memory, so that
// reading past its stated size faults.
class HostileRecord {
public:
    // The steps depend on their order: base record, garbage, driver name, then sizes and versions,
    // each overwriting part of what came before. All choices are drawn from the caller's
    // generator, so the same seed gives the same records.
    HostileRecord(std::mt19937& random, const SettingsRecord& base) {
        switch (random() % 4) {
            case 0:
                size = 220, extra = 2376;
                break;
            case 1:
                // These are public sizes the driver may plausibly meet. The private size runs from
                // 0 to 2999, so it falls both short of our 2376 and beyond it.
                size = std::vector<WORD>{188, 212, 220}[random() % 3];
                extra = static_cast<WORD>(random() % 3000);
                break;
            case 2:
                size = static_cast<WORD>(random() % 260), extra = static_cast<WORD>(random() % 2600);
                break;
            default:
                // Both sizes take the full 16-bit range, so a record can reach 65535 + 65535 =
                // 131070 bytes.
                size = static_cast<WORD>(random()), extra = static_cast<WORD>(random());
                break;
        }
        // The buffer never gets smaller than the header up to dmFields, 72 bytes, because the size
        // and version fields are written and read there whatever they claim. A record stating 10 +
        // 5 bytes still gets 72.
        const size_t bytes = std::max<size_t>(size_t{size} + extra, offsetof(DEVMODEW, dmFields));
        buffer_ = std::make_unique<GuardedBuffer>(bytes);
        std::memcpy(buffer_->data(), &base, std::min(bytes, sizeof base));
        for (size_t b = 0; b < bytes; ++b)
            if (random() % 3 == 0)
                buffer_->data()[b] = static_cast<BYTE>(random());
        // Half of them keep the driver name, so that their private part is taken over.
        const size_t name = offsetof(SettingsRecord, priv) + offsetof(PrivateSettings, szDriverName);
        // The draw comes first, so it is used up even when the record is too short to hold the
        // whole name, and later draws do not depend on that length.
        if (random() % 2 && bytes >= name + sizeof base.priv.szDriverName)
            std::memcpy(buffer_->data() + name, base.priv.szDriverName, sizeof base.priv.szDriverName);
        auto* dm = buffer_->As<DEVMODEW>();
        // The garbage may have hit these two fields, so they are written after it. The header then
        // states the sizes from which the buffer was allocated.
        dm->dmSize = size;
        dm->dmDriverExtra = extra;
        // The other half keep whatever versions the garbage left behind, so the merge meets both
        // matching and foreign version numbers.
        if (random() % 2) {
            dm->dmSpecVersion = kSpecVersion;
            dm->dmDriverVersion = kDriverVersion;
        }
    }
    const DEVMODEW* get() const { return buffer_->As<DEVMODEW>(); }
    // Both sizes stay readable so that a failing test can print them. Their initializers run
    // before the constructor's body assigns the drawn values.
    WORD size = 0;
    WORD extra = 0;

private:
    std::unique_ptr<GuardedBuffer> buffer_;
};

// Names the first field out of range. It reads nothing behind the public part, so it also serves
// outputs in a shorter layout. The paper must be one the model offers, which may depend on the
// finisher.
testing::AssertionResult PublicFieldsInRange(const DEVMODEW& d, const ModelEntry& model, bool finisherInstalled) {
    const struct {
        const char* name;
        bool ok;
    } checks[] = {
        {"dmCopies", d.dmCopies >= 1 && d.dmCopies <= 999},
        {"dmScale", d.dmScale >= 25 && d.dmScale <= 400},
        {"dmOrientation", d.dmOrientation == 1 || d.dmOrientation == 2},
        {"dmDuplex", d.dmDuplex >= 1 && d.dmDuplex <= 3},
        {"dmPaperSize", PaperIndexOfId(model, d.dmPaperSize, finisherInstalled) != -1},
        {"dmTTOption", d.dmTTOption >= 1 && d.dmTTOption <= 4},
        {"dmFormName", d.dmFormName[CCHFORMNAME - 1] == 0},
    };
    for (const auto& c : checks)
        if (!c.ok)
            return testing::AssertionFailure() << c.name;
    return testing::AssertionSuccess();
}

// Checks the private part first and the public part only when that passes. The whole table is
// evaluated before the first verdict, even for bad records, so no row may fault: a multipage of 9
// is clamped to 6 before it indexes the page list, and its own row then reports it.
testing::AssertionResult PrivateFieldsInRange(const SettingsRecord& r,
                                              const ModelEntry& model,
                                              bool finisherInstalled) {
    const PrivateSettings& p = r.priv;
    // Rows with an inverted mask list the permitted bits: fitpage may be 0x13 or any part of it,
    // while 0x04 fails. The string rows require a zero at a fixed index, so a reader finds an end
    // there at the latest.
    const struct {
        const char* name;
        bool ok;
    } checks[] = {
        {"multipage", p.multipage >= 0 && p.multipage <= 6},
        {"dwNupPages", p.dwNupPages == std::vector<int>{1, 2, 4, 6, 8, 9, 16}[std::clamp(p.multipage, 0, 6)]},
        {"Darkness", p.Darkness >= 0 && p.Darkness <= 255},
        {"dwFinishingMode", p.dwFinishingMode >= 0 && p.dwFinishingMode <= 2},
        {"dwSignature", p.dwSignature == -1 || (p.dwSignature >= 1 && p.dwSignature <= 4)},
        {"CstmX", p.CstmX >= 0 && p.CstmX <= 4},
        {"OverlapWidth", p.OverlapWidth >= 0 && p.OverlapWidth <= 200},
        {"PrTimeOut", p.PrTimeOut <= 300},
        {"OutputBin", p.OutputBin == 0 || p.OutputBin == 1 || p.OutputBin == 17 || p.OutputBin == 18},
        {"DeviceOption", (p.DeviceOption & ~0x2B) == 0},
        {"SourceOption", (p.SourceOption & ~0x0107) == 0},
        {"sDup_Manual", p.sDup_Manual == 0 || p.sDup_Manual == 1},
        {"fitpage", (p.fitpage & ~0x13u) == 0},
        {"Contrast", p.Contrast >= 0 && p.Contrast <= 255},
        {"fColor", p.fColor >= 0 && p.fColor <= 3},
        {"dwPageBorder", p.dwPageBorder >= 0 && p.dwPageBorder <= 5},
        {"PrDensity", (p.PrDensity >= 1 && p.PrDensity <= 5) || p.PrDensity == -3},
        {"wMediaType", (p.wMediaType & 0xFF00) == 0},
        {"TonerSave", p.TonerSave == 0 || p.TonerSave == 1},
        {"OffsetX", p.OffsetX >= 0 && p.OffsetX <= 300},
        {"EnablePrTimeOut", p.EnablePrTimeOut == 0 || p.EnablePrTimeOut == 1},
        {"wLandNormal", p.wLandNormal == 0 || p.wLandNormal == 1},
        {"PortDirect", p.PortDirect == 0 || p.PortDirect == 1},
        {"BandWidth", p.BandWidth >= 0 && p.BandWidth <= 300},
        {"PrintMode", p.PrintMode == 0 || p.PrintMode == 1},
        {"UsePrinterFont", p.UsePrinterFont == 0 || p.UsePrinterFont == 1},
        {"dwMultiOrder", (p.dwMultiOrder & ~0x000F000Fu) == 0},
        {"Enlarge", p.Enlarge >= 0 && p.Enlarge <= 3},
        {"CstmY", p.CstmY >= 0 && p.CstmY <= 4},
        {"dwPosterFlags", p.dwPosterFlags <= 15},
        {"dwRegistColor", p.dwRegistColor <= 0x00FFFFFF},
        {"wColorPrint", p.wColorPrint == 0},  // a monochrome model
        {"halftone", p.halftone >= 0 && p.halftone <= 2},
        {"ColorDarkness", p.ColorDarkness >= -100 && p.ColorDarkness <= 100},
        {"wJobType", p.wJobType >= 0 && p.wJobType <= 2},
        {"wAutoColorMode", p.wAutoColorMode >= 0 && p.wAutoColorMode <= 3},
        {"dwJobTypeOption", p.dwJobTypeOption <= 7},
        {"wOverlayMode", p.wOverlayMode >= 0 && p.wOverlayMode <= 2},
        {"ImageThinOut", p.ImageThinOut >= 33 && p.ImageThinOut <= 100},
        {"wAdvancedCount", p.wAdvancedCount >= 0 && p.wAdvancedCount <= 999},
        {"fOverPrint", p.fOverPrint >= 0 && p.fOverPrint <= 3},
        {"CompressionHi", p.CompressionHi >= 0 && p.CompressionHi <= 9},
        {"sTonerSaveItem", p.sTonerSaveItem >= -1 && p.sTonerSaveItem <= 3},
        {"sizechk_MPT", p.sizechk_MPT == 0 || p.sizechk_MPT == 1},
        {"BlankPaper_Skip", p.BlankPaper_Skip == 0 || p.BlankPaper_Skip == 1},
        {"dwFinisherOption", (p.dwFinisherOption & 0xFCCCFFFEu) == 0},
        {"dmPrintQuality", IsQualityOffered(model.info, r.dm.dmPrintQuality)},
        {"szWatermarkKey", p.szWatermarkKey[19] == 0},
        {"szWatermarkText", p.szWatermarkText[63] == 0},
        {"szWatermarkFace", p.szWatermarkFace[31] == 0},
        {"szDriverName", p.szDriverName[31] == 0},
        {"szJobName", p.szJobName[19] == 0},
        {"szDriverSettingName", p.szDriverSettingName[32] == 0},
        {"szUAData1", p.szUAData1[256] == 0},
        {"szUAData2", p.szUAData2[66] == 0},
        {"szAppName", p.szAppName[63] == 0},
    };
    for (const auto& c : checks)
        if (!c.ok)
            return testing::AssertionFailure() << c.name;
    return PublicFieldsInRange(r.dm, model, finisherInstalled);
}

// Hostile records from outside (any dmSize/dmDriverExtra, garbage in every field) merge
// without a fault and come out within the ranges of their fields.
TEST_F(SettingsRequest, HostileRecordsMergeIntoRange) {
    EnsureModel(kMono4530);
    auto model = std::make_unique<ModelEntry>();
    ASSERT_TRUE(CopyModelEntry(kMono4530, model.get()));
    SettingsRecord base;
    BuildDefaultRecordFromModel(*model, kMono4530, L"QELT Hostile Records", nullptr, &base);
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a record
    // number printed on failure can be replayed.
    std::mt19937 random(20240415);
    int failures = 0;
    for (int i = 0; i < 10000 && failures < 5; ++i) {
        HostileRecord in(random, base);
        // Each record merges into a fresh copy of the base, so a failure belongs to that one
        // record and not to leftovers of earlier ones.
        SettingsRecord r = base;
        MergeSettings(&r, in.get(), *model, nullptr);
        // The finisher bit is read from the merged result, because a hostile record may have
        // changed it and the accepted papers depend on it.
        testing::AssertionResult inRange = PrivateFieldsInRange(r, *model, r.priv.DeviceOption & 0x01);
        if (!inRange) {
            ADD_FAILURE() << "record " << i << " (" << in.size << " + " << in.extra << "): " << inRange.message();
            ++failures;
        }
    }
}

// The same through the exported call: the output's layout follows the caller's header and its
// fields are in range.
TEST_F(SettingsRequest, HostileRecordsThroughTheSettingsCall) {
    const SettingsRecord base = DefaultRecordOf(kMono4530);
    auto model = std::make_unique<ModelEntry>();
    ASSERT_TRUE(CopyModelEntry(kMono4530, model.get()));
    std::mt19937 random(4530);
    int failures = 0;
    for (int i = 0; i < 300 && failures < 5; ++i) {
        HostileRecord in(random, base);
        std::vector<BYTE> out(2596 + 4, 0xCD);
        const LONG result = Request(kMono4530, DM_IN_BUFFER | DM_OUT_BUFFER, in.get(), out.data());
        const auto* r = reinterpret_cast<const SettingsRecord*>(out.data());
        testing::AssertionResult ok = testing::AssertionSuccess();
        // The order of the branches matters. The private part may be read only after
        // IsDriverRecord has confirmed a full record, since a shorter layout leaves the 0xCD fill
        // there. An output stating fewer than 188 public bytes passes without a range check.
        if (result != 1)
            ok = testing::AssertionFailure() << "result " << result;
        else if (out[2596] != 0xCD)
            ok = testing::AssertionFailure() << "written past the record";
        else if (IsDriverRecord(&r->dm))
            ok = PrivateFieldsInRange(*r, *model, false);
        else if (r->dm.dmSize >= 188)  // a shorter layout, as the caller's header asked
            ok = PublicFieldsInRange(r->dm, *model, false);
        if (!ok) {
            ADD_FAILURE() << "record " << i << " (" << in.size << " + " << in.extra << "): " << ok.message();
            ++failures;
        }
    }
    EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace qelt::test
