/*
 * Checks the value logic behind the device options dialog without opening it. The tests cover the
 * picture chosen for a set of units, the settings that change when a unit is fitted or removed,
 * the correction of a typed tray count, and the message ids that tell whether disk and memory
 * suffice. Everything runs on plain numbers and on records built in memory.
 */
#include "sheets/dialogs/device_options_values.h"

#include <gtest/gtest.h>

#include <memory>

namespace qelt {
namespace {

TEST(DeviceOptionsPicture, FollowsModelTraysFeederAndFinisher) {
    struct Case {
        uint16_t model;
        uint16_t device, source;
        int picture;
    } cases[] = {
        {0, 0, 0, 321},      {0, 0, 2, 323},      {32, 0, 0, 82},      {33, 0, 0x101, 85},  {34, 0, 0x100, 412},
        {34, 0, 1, 411},     {35, 0, 0, 420},     {35, 0, 0x101, 423}, {37, 0, 1, 427},     {39, 0, 0, 429},
        {41, 0, 2, 433},     {43, 0, 3, 443},     {52, 0, 0, 445},     {56, 0, 1, 447},     {53, 0, 1, 451},
        {46, 0, 0, 453},     {48, 0, 1, 455},     {51, 0, 2, 457},     {50, 0, 3, 453},     {59, 0, 1, 461},
        {60, 0, 2, 463},     {58, 0, 4, 459},     {61, 0, 0, 600},     {61, 0, 1, 602},     {61, 0x40, 1, 608},
        {61, 0, 2, 604},     {61, 0x40, 2, 610},  {61, 0x40, 3, 606},  {61, 0, 4, 600},     {62, 0, 1, 614},
        {63, 0, 0, 616},     {2, 0, 0, 301},      {2, 0, 3, 304},      {2, 0x01, 0, 301},   {2, 0x01, 1, 307},
        {2, 0x01, 2, 303},   {3, 0x01, 3, 308},   {3, 0x01, 4, 306},   {3, 0, 4, 305},      {2, 0, 0xFF, 305},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceOptionsPicture(c.model, c.device, c.source), c.picture)
            << "model " << c.model << ", DeviceOption 0x" << std::hex << c.device << ", SourceOption 0x" << c.source;
}

// A record with the units fitted: 0xCB is 0x80 + 0x40 + 0x08 + 0x02 + 0x01. The settings that
// depend on them hold values other than their reset ones, so a reset shows.
SettingsRecord Record() {
    SettingsRecord r = {};
    r.dm.dmDuplex = DMDUP_VERTICAL;
    r.dm.dmFields = DM_DUPLEX;
    r.dm.dmPaperSize = DMPAPER_LETTER;
    r.priv.DeviceOption = 0xCB;
    r.priv.dwFinishingMode = 1;
    r.priv.wJobType = 2;
    r.priv.OutputBin = 18;
    r.priv.dwFinisherOption = 3;
    return r;
}

TEST(DeviceUnits, RemovingAUnitTakesWhatDependsOnIt) {
    {
        SCOPED_TRACE("duplex unit removed");
        SettingsRecord r = Record();
        SetDeviceUnit(&r, DeviceUnit::DuplexUnit, false);
        // Only 0x08 goes: 0xCB becomes 0xC3.
        EXPECT_EQ(r.priv.DeviceOption, 0xC3);
        EXPECT_EQ(r.dm.dmDuplex, DMDUP_SIMPLEX);
        EXPECT_EQ(r.priv.dwFinishingMode, 0) << "no booklet without the duplex unit";
        EXPECT_FALSE(r.dm.dmFields & DM_DUPLEX);
        SetDeviceUnit(&r, DeviceUnit::DuplexUnit, true);
        EXPECT_TRUE(r.dm.dmFields & DM_DUPLEX);
        // Fitting the unit again makes the duplex field valid but does not bring back the earlier
        // vertical setting.
        EXPECT_EQ(r.dm.dmDuplex, DMDUP_SIMPLEX);
    }
    {
        SCOPED_TRACE("hard disk removed");
        SettingsRecord r = Record();
        SetDeviceUnit(&r, DeviceUnit::HardDisk, false);
        // Two bits go at once, 0x02 for the disk and 0x80 for card authentication: 0xCB less 0x82
        // is 0x49.
        EXPECT_EQ(r.priv.DeviceOption, 0x49) << "card authentication goes with the disk";
        EXPECT_EQ(r.priv.wJobType, 0);
    }
    {
        SCOPED_TRACE("finisher");
        SettingsRecord r = Record();
        SetDeviceUnit(&r, DeviceUnit::Finisher, false);
        EXPECT_EQ(r.priv.OutputBin, 1);
        EXPECT_EQ(r.priv.dwFinisherOption, 0u);
        SetDeviceUnit(&r, DeviceUnit::Finisher, true);
        // Fitting a finisher selects bin 17, not the bin 18 in use before the removal.
        EXPECT_EQ(r.priv.OutputBin, 17);
        EXPECT_EQ(r.priv.DeviceOption, 0xCB);
    }
    {
        SCOPED_TRACE("feeder");
        SettingsRecord r = Record();
        SetDeviceUnit(&r, DeviceUnit::Feeder, false);
        // Removing the feeder leaves the paper alone; fitting it is what switches Letter to A4.
        EXPECT_EQ(r.dm.dmPaperSize, DMPAPER_LETTER);
        SetDeviceUnit(&r, DeviceUnit::Feeder, true);
        EXPECT_EQ(r.dm.dmPaperSize, DMPAPER_A4);
        EXPECT_EQ(r.priv.DeviceOption, 0xCB);
    }
}

// Without the feeder the count is only held between 1 and the maximum. With it, bit 8 of the tray
// word stands for one tray, bit 9 for two and so on, and a count not allowed moves on in the
// direction of the change: 3 typed after 2 gives 4, after 4 gives 2. Where nothing lower is
// allowed, 1 after 2 stays at 2.
TEST(TrayCount, TypedCountsAreClampedAndFollowTheFeedersTrayWord) {
    // 0x1A00: counts 2, 4 and 5 allowed with the feeder.
    struct Case {
        int typed, previous, maximum;
        bool feeder;
        int count;
    } cases[] = {
        {0, 1, 5, false, 1},  {9, 1, 5, false, 5}, {6, 2, 5, false, 5}, {4, 2, 3, false, 3},
        {3, 2, 5, false, 3},  {3, 2, 5, true, 4},  {3, 4, 5, true, 2},  {1, 2, 5, true, 2},
        {1, 5, 5, true, 2},   {9, 4, 5, true, 5},  {2, 1, 5, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayCountEntered(c.typed, c.previous, c.maximum, c.feeder, 0x1A00), c.count)
            << "typed " << c.typed << " after " << c.previous << ", maximum " << c.maximum << ", feeder " << c.feeder;
    EXPECT_EQ(TrayCountEntered(3, 2, 5, true, 0), 3) << "a tray word without counts leaves the count";
}

// Contents 0 is measured against the General figures and 1 against the DTP ones, with memory and
// page file added together. Reaching a figure exactly is enough: 32 + 32 meets 64, and 128 + 128
// meets 256. Id 10200 stands alone when nothing is short; otherwise 10201 names the disk, 10202
// the memory, and 10204 closes the list.
TEST(EnvironmentVerdict, NamesWhatIsShort) {
    PrivateSettings p = {};
    p.FreeHdd_General32 = 100;
    p.FreeMem_General32 = 64;
    p.FreeHdd_DTP32 = 500;
    p.FreeMem_DTP32 = 256;
    struct Case {
        int contents;
        DWORD disk, memory, pageFile;
        std::vector<UINT> ids;
    } cases[] = {
        {0, 100, 32, 32, {10200}},
        {0, 99, 64, 0, {10201, 10204}},
        {0, 1000, 30, 30, {10202, 10204}},
        {1, 400, 100, 100, {10201, 10202, 10204}},
        {1, 500, 128, 128, {10200}},
    };
    for (const Case& c : cases) {
        p.DocContents = static_cast<int16_t>(c.contents);
        EXPECT_EQ(EnvironmentVerdict(p, c.disk, c.memory, c.pageFile), c.ids)
            << "contents " << c.contents << ", disk " << c.disk << ", memory " << c.memory << "+" << c.pageFile;
    }
}

}  // namespace
}  // namespace qelt
