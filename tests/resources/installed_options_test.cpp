/*
 * Checks how a printer's reported units become the option words the driver keeps, and how related
 * choices are made. DecodeInstalled starts from default options and lets the report override them,
 * except for units the model hides. The other tests cover the defaults a model supplies, the
 * choice of module by port, the rows shown for a list of name=value strings, and the limit on tray
 * counts. They work on plain values and in-memory models, without a printer.
 */
#include "resources/installed_options.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/option_store.h"

namespace qelt {
namespace {

TEST(InstalledOptions, TrayCountOfTheInstalledBits) {
    // Trays count as an unbroken run of set bits from bit 0, at most four: 0x0B has bits 0, 1 and
    // 3, so the gap at bit 2 stops the count at 2, and 0x02 gives none.
    const struct {
        DWORD installed;
        int trays;
    } cases[] = {{0x00, 0}, {0x02, 0}, {0x01, 1}, {0x03, 2}, {0x0B, 2}, {0x07, 3}, {0x0F, 4}, {0xFF, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(TraysOfInstalled(c.installed), c.trays) << "Installed 0x" << std::hex << c.installed;
}

// The rows show the mapping: report bit 0x40 sets finisher 0x01, 0x80 sets disk 0x02, 0x20 sets
// duplex 0x08, and 0x10 adds 0x100 to the source. So 0xB7 gives device 0x0A and source 0x103, its
// low bits 0x07 being three trays. For model 55, 0x1F leaves the source at 0.
TEST(InstalledOptions, DecodeFollowsTheReportUnlessTheModelHidesTheUnit) {
    auto model = std::make_unique<ModelEntry>();
    struct Case {
        const char* what;
        int hideHdd, hideDuplex;
        uint16_t modelId;
        DWORD start, installed;
        DWORD device, source;
    } cases[] = {
        {"two trays and a finisher", 0, 0, 61, 0x00, 0x43, 0x01, 2},
        {"three trays, duplex, disk, source 258", 0, 0, 61, 0x00, 0xB7, 0x0A, 0x103},
        {"the report clears what the defaults set", 0, 0, 61, 0x0B, 0x00, 0x00, 0},
        {"a hidden disk keeps its default", 1, 0, 61, 0x02, 0x00, 0x02, 0},
        {"a hidden disk ignores the report", 1, 0, 61, 0x00, 0x80, 0x00, 0},
        {"a hidden duplex unit is always there", 0, 1, 61, 0x00, 0x00, 0x08, 0},
        {"other bits of the defaults stay", 0, 0, 61, 0x40, 0x20, 0x48, 0},
        {"model 55 reports no trays", 0, 0, 55, 0x00, 0x1F, 0x00, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One model serves all rows, so every field that varies must be set anew on each pass.
        model->userDefaults.UDHideHDD = static_cast<int16_t>(c.hideHdd);
        model->userDefaults.UDHideDuplex = static_cast<int16_t>(c.hideDuplex);
        model->info.wModelID = c.modelId;
        const DeviceOptions d = DecodeInstalled(c.installed, *model, {c.start, 0});
        EXPECT_EQ(d.deviceOption, c.device);
        EXPECT_EQ(d.sourceOption, c.source);
    }
}

TEST(InstalledOptions, ModelDefaultsGiveTheStartingUnits) {
    auto model = std::make_unique<ModelEntry>();
    model->userDefaults.UDDuplex = 1;
    model->userDefaults.UDLcf = 1;
    // The duplex default gives 0x08 and the Lcf default 0x40, together 0x48; the tray count of 9
    // is cut to 4.
    model->userDefaults.UDSouceOption = 9;  // more trays than a printer can have
    const DeviceOptions d = ModelDefaultOptions(*model);
    EXPECT_EQ(d.deviceOption, 0x48u);
    EXPECT_EQ(d.sourceOption, 4u);
}

TEST(InstalledOptions, ModuleChoiceByPortAndSharing) {
    // A USB port is known by its prefix in either letter case. When USB is not allowed, or
    // attribute 0x10 is set, it gets no module at all instead of falling back to the network one.
    // A null port counts as an ordinary network port.
    const struct {
        const wchar_t* port;
        DWORD attributes;
        bool network, usb;
        OptionModuleKind kind;
    } cases[] = {
        {L"IP_10.0.0.5", 0, true, true, OptionModuleKind::Network},
        {L"FILE:", 0, false, true, OptionModuleKind::None},
        {L"USB001", 0, true, true, OptionModuleKind::Usb},
        {L"usb002", 0, true, true, OptionModuleKind::Usb},
        {L"USB001", 0x10, true, true, OptionModuleKind::None},
        {L"USB001", 0, true, false, OptionModuleKind::None},
        {nullptr, 0, true, true, OptionModuleKind::Network},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.port ? std::string(c.port, c.port + wcslen(c.port)) : "null")
                                        << " attributes " << c.attributes);
        EXPECT_EQ(OptionModuleFor(c.port, c.attributes, c.network, c.usb), c.kind);
    }
}

TEST(InstalledOptions, OptionListHidesInternalKeysAndSplitsValues) {
    // Internal entries disappear whatever the letter case of their names. A value with commas
    // becomes one row per part, with the name on the first row only, and an empty value still
    // keeps its row.
    const std::vector<OptionRow> rows = OptionListRows({
        L"Installed=67",
        L"Paper Trays=Tray 2, Tray 3",
        L"VARNEL Network Extension=2.1",
        L"Memory=512 MB",
        L"varneluser=admin",
        L"JobLimitationMode=0",
        L"Finisher=",
    });
    const std::vector<OptionRow> expected = {
        {L"Paper Trays", L"Tray 2"}, {L"", L"Tray 3"}, {L"Memory", L"512 MB"}, {L"Finisher", L""}};
    EXPECT_EQ(rows, expected);
}

TEST(OptionStore, TrayCountsAreClampedAndOtherBitsKept) {
    // Only the low byte is a count and limited to 4; the bits above it pass through, so 0xFFFF
    // becomes 0xFF04 while 0x102 is unchanged.
    const struct {
        DWORD in, out;
    } cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, 4}, {0xFF, 4}, {0x102, 0x102}, {0xFFFF, 0xFF04}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampSourceOption(c.in), c.out) << "SourceOption 0x" << std::hex << c.in;
}

}  // namespace
}  // namespace qelt
