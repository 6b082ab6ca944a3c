/*
 * Tests which combinations of print settings clash, what is proposed to settle a clash and what a
 * record holds once the proposals are applied. The mask tests start from a plain combination,
 * alter a few fields and compare the whole mask from ComputeConflictMask. The proposal tests put a
 * mask together by hand, pass it to ProposalsOfMask and let ApplyProposals write the result into a
 * record, so they do not depend on the mask rules. Smaller tests cover the manual two-sided flag,
 * the lookup of paper rows and duplex items, and the name strings. Each test that builds a
 * ConflictModel sets up a test::DataSet before it.
 */
#include "sheets/settings_conflict.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/master_tables.h"
#include "model/model_table.h"
#include "model/paper_tables.h"
#include "tests/model/model_fixture.h"
#include "tests/sheets/conflict_fixture.h"

namespace qelt {
namespace {

using test::ConflictModel;
using test::kAll;
using test::PlainRecord;

// One check: the record, the change and the combination, each starting from the plain state.
struct Check {
    // Not owned. The data set belongs to the caller and has to outlive the check.
    test::DataSet* data;
    ConflictModel model;
    SettingsRecord record = PlainRecord();
    // A case that does not set its own change is judged as a change of the media type to 0, the
    // media the combination already has.
    ConflictChange change{kChangeMedia, 0};
    ConflictSetting setting;
    UserPaper userPaper = {};  // what the store answers for its id

    explicit Check(test::DataSet* d) : data(d) {
        // The combination holds the row of the paper in the model's table, not its id. A case that
        // changes the paper often has to set both this row and the id in the record.
        setting.paperIndex = model.Index(9);
        setting.source = kSourceTray1;
        setting.media = 0;
        // Choice 1 is one-sided printing.
        setting.duplexChoice = 1;
        setting.outputTray = 0;
    }
    uint32_t Mask() {
        // The lookup has no captures and reaches the user paper through this static pointer, which
        // is set again on every call. Two checks can therefore take turns, but not run at the same
        // time on different threads.
        static UserPaper* current = nullptr;
        current = &userPaper;
        auto lookup = [](int id, UserPaper* out) {
            // Only the id of this check's own paper is known. For any other the lookup reports
            // failure and leaves the output alone.
            if (!current || current->id != id)
                return false;
            *out = *current;
            return true;
        };
        return ComputeConflictMask(model.get(), record, change, setting, lookup).mask;
    }
    // A custom size on the record, as a change of another kind tests it.
    void CustomSize(int width, int length) {
        // The id, the size and the table row have to agree, so they are set together. The fields
        // wCustomWidth and wCustomLength stay untouched; a change to the custom size reads those
        // instead, and such cases fill them in themselves.
        record.dm.dmPaperSize = kPaperCustom;
        record.dm.dmPaperWidth = static_cast<short>(width);
        record.dm.dmPaperLength = static_cast<short>(length);
        setting.paperIndex = model.Index(kPaperCustom);
    }
    // Without a duplex unit in the device options, choice 2 means turning the sheets by hand. With
    // the unit the two-sided choices run from 4 to 7.
    void TwoSidedWithoutUnit() { setting.duplexChoice = 2; }
};

// The setup works on a check in the plain state. The mask is compared for equality, so a case also
// fails when a rule raises an additional bit.
struct MaskCase {
    const char* what;
    std::function<void(Check&)> setup;
    uint32_t mask;
};

void RunCases(std::initializer_list<MaskCase> cases) {
    test::DataSet data;
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new check for each case keeps the record, change and combination of one case out of
        // the next; only the data set is shared.
        Check check(&data);
        c.setup(check);
        EXPECT_EQ(check.Mask(), c.mask) << std::hex << "mask 0x" << check.Mask();
    }
}

// This is the baseline for the tables below: as the plain state gives 0, each bit they expect
// comes from their own setup.
TEST(ConflictMask, PlainCombinationHasNoConflict) {
    RunCases({{"plain", [](Check&) {}, 0}});
}

// The window of user sizes that can be printed on both sides, on a model without per-source
// limits so that only the window decides.
TEST(ConflictMask, TwoSidedSizeWindowEdges) {
    // The window takes widths from 1820 to 2159 and lengths from 2565 to 3556, both ends included,
    // in tenths of a millimetre. A size outside it raises 0x4. The capability A3Printer is what
    // lifts the limits per source.
    auto twoSided = [](int w, int l) {
        return [w, l](Check& c) {
            c.model.get().info.dwCaps |= Cap::A3Printer;
            c.TwoSidedWithoutUnit();
            c.CustomSize(w, l);
        };
    };
    RunCases({
        {"width 1819", twoSided(1819, 2970), 0x4},
        {"width 1820", twoSided(1820, 2970), 0},
        {"width 2159", twoSided(2159, 2970), 0},
        {"width 2160", twoSided(2160, 2970), 0x4},
        {"length 2564", twoSided(2000, 2564), 0x4},
        {"length 2565", twoSided(2000, 2565), 0},
        {"length 3556", twoSided(2000, 3556), 0},
        {"length 3557", twoSided(2000, 3557), 0x4},
        {"200 x 300 mm", twoSided(2000, 3000), 0},
        {"230 mm wide", twoSided(2300, 3000), 0x4},
        {"fit to paper disables the window",
         [&](Check& c) {
             // 1000 x 1000 is far outside the window and would raise 0x4 if fit to paper were off.
             twoSided(1000, 1000)(c);
             c.record.priv.fitpage = 1;
         },
         0},
        {"the first user paper id 356 on the record",
         [&](Check& c) {
             // The record's own size is tested here, as the change is not one of paper. A width of
             // 2160 is one too many, and id 356 must not exempt it.
             twoSided(2160, 2970)(c);
             c.record.dm.dmPaperSize = 356;
         },
         0x4},
        {"changing to user paper 356 tests its stored size",
         [&](Check& c) {
             twoSided(2000, 3000)(c);
             // The helper's size of 2000 x 3000 fits the window. Going back to a plain record
             // removes it, so the expected conflict can only come from the stored width of 1819.
             // The two-sided choice survives, because it is kept in the combination.
             c.record = PlainRecord();
             c.change = {kChangePaper, 356};
             c.userPaper = {356, L"Narrow", 1819, 2970, 0, 0};
         },
         0x4},
        {"changing to custom size 256 tests the custom size",
         [&](Check& c) {
             twoSided(2000, 3000)(c);
             c.record = PlainRecord();
             // The length is one above the limit and is set in the custom fields only, which shows
             // that a change to paper 256 reads them and not the size in the device mode.
             c.record.priv.wCustomWidth = 2000;
             c.record.priv.wCustomLength = 3557;
             c.change = {kChangePaper, kPaperCustom};
         },
         0x4},
    });
}

TEST(ConflictMask, OneSidedSourceMinimum) {
    // The minimum itself is still accepted, and one tenth of a millimetre less in either direction
    // raises 0x1. Tray 1 starts at 1000 x 1480, or at 1480 x 2100 with FirstLarge, and the manual
    // feed at 860 x 1400.
    auto oneSided = [](int source, int w, int l, uint32_t caps = 0) {
        // The values are captured by copy because the inner function runs later, in RunCases, when
        // these parameters no longer exist.
        return [=](Check& c) {
            c.model.get().info.dwCaps |= Cap::A3Printer | caps;
            c.setting.source = source;
            c.CustomSize(w, l);
        };
    };
    RunCases({
        {"tray 1 at its minimum", oneSided(kSourceTray1, 1000, 1480), 0},
        {"tray 1 too narrow", oneSided(kSourceTray1, 999, 2000), 0x1},
        {"tray 1 too short", oneSided(kSourceTray1, 1200, 1479), 0x1},
        {"large tray 1 too narrow", oneSided(kSourceTray1, 1479, 2100, Cap::FirstLarge), 0x1},
        {"large tray 1 at its minimum", oneSided(kSourceTray1, 1480, 2100, Cap::FirstLarge), 0},
        {"tray 259 too short", oneSided(259, 1480, 2099), 0x1},
        {"manual feed at its minimum", oneSided(kSourceManual, 860, 1400), 0},
        {"manual feed too narrow", oneSided(kSourceManual, 859, 1400), 0x1},
        {"tray 260 has no minimum", oneSided(260, 500, 500), 0},
        {"a model paper is not measured",
         [](Check& c) {
             // Paper 9 comes from the model, so this absurd width in the record must be ignored.
             c.setting.source = kSourceManual;
             c.record.dm.dmPaperWidth = 10;
         },
         0},
    });
}

// Here the sources also have a maximum. The manual feed and the multi-purpose tray take banners,
// the latter up to 13208 long, while tray 1 refuses a length of 13000. With A3Printer set, that
// same length passes from tray 1.
TEST(ConflictMask, UserSizeLimitsPerSource) {
    struct Case {
        int source;
        int width, length;
        uint32_t caps;
        bool fits;
    } cases[] = {
        {kSourceManual, 2000, 13000, 0, true},  // 1300 mm banner from the manual feed
        {kSourceTray1, 2000, 13000, 0, false},  // tray 1 stops at 3556
        {kSourceMpt, 2159, 13208, 0, true},
        {kSourceMpt, 2159, 13209, 0, false},
        {kSourceManual, 859, 1400, 0, false},
        {kSourceTray1, 1000, 1480, 0, true},
        {kSourceTray1, 1000, 1480, Cap::FirstLarge, false},
        {259, 1480, 2100, 0, true},
        {262, 2160, 2970, 0, false},
        {kSourceTray1, 2000, 13000, Cap::A3Printer, true},
    };
    test::DataSet data;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.source << " " << c.width << " x " << c.length);
        ConflictModel model;
        model.get().info.dwCaps |= c.caps;
        SettingsRecord r = PlainRecord();
        // Only the custom fields are set, so these are the ones UserSizeFitsSource reads for paper
        // 256. The largest value, 13209, still fits into 16 bits.
        r.priv.wCustomWidth = static_cast<int16_t>(c.width);
        r.priv.wCustomLength = static_cast<int16_t>(c.length);
        EXPECT_EQ(UserSizeFitsSource(model.get(), r, kPaperCustom, c.source), c.fits);
        EXPECT_TRUE(UserSizeFitsSource(model.get(), r, 9, c.source)) << "model papers always fit";
        // Fit to paper has to be switched on last, as the checks above use the same record with it
        // off.
        r.priv.fitpage = 1;
        EXPECT_TRUE(UserSizeFitsSource(model.get(), r, kPaperCustom, c.source)) << "fit to paper";
    }
    // The same limits reach the mask of a source change.
    RunCases({{"banner to tray 1",
               [](Check& c) {
                   // The size goes into the custom fields and the device mode alike, so the case
                   // does not depend on which of them a source change reads.
                   c.record.priv.wCustomWidth = 2000;
                   c.record.priv.wCustomLength = 13000;
                   c.record.dm.dmPaperSize = kPaperCustom;
                   c.record.dm.dmPaperWidth = 2000;
                   c.record.dm.dmPaperLength = 13000;
                   c.change = {kChangeSource, kSourceTray1};
               },
               0x1},
              {"banner to the manual feed",
               [](Check& c) {
                   c.record.priv.wCustomWidth = 2000;
                   c.record.priv.wCustomLength = 13000;
                   c.record.dm.dmPaperSize = kPaperCustom;
                   c.record.dm.dmPaperWidth = 2000;
                   c.record.dm.dmPaperLength = 13000;
                   c.change = {kChangeSource, kSourceManual};
                   // The combination has to name the new source as well as the change. The case
                   // before needs no such line because tray 1 is already the plain source.
                   c.setting.source = kSourceManual;
               },
               0}});
}

// Each group of finisher options needs its own family bit in the paper flags. The staple, option
// 1, needs 0x40000000, and its absence raises 0x8000 for the paper or 0x10000 for the media.
// Options 0x00200000 and 0x02000000 share family 0x04000000 and report 0x100000 instead. The
// output tray adds its own demands on top.
TEST(ConflictMask, FinisherFamilies) {
    auto tray = [](int bin, uint32_t option, uint32_t paperFlags, uint32_t mediaFlags = kAll,
                   int kind = kChangeFinisher) {
        return [=](Check& c) {
            c.setting.outputTray = bin;
            c.setting.finisherOption = option;
            // The kind of change matters: a staple sent to tray 0 raises 0x40000 when the finisher
            // option is being changed, but not when the tray is.
            c.change = {static_cast<uint16_t>(kind), 1};
            // Paper 9 and media 0 are the ones in the plain combination, so the check reads
            // exactly these flags.
            c.model.SetPaperFlags(9, paperFlags);
            c.model.SetMediaFlags(0, mediaFlags);
        };
    };
    // Most cases take single bits away from kAll, so a conflict points to the missing bit. For
    // tray 18, option 0x00010000 chooses its family by paper flag 0x00080000: with the flag it is
    // 0x10000000, without it 0x02000000, and the missing flag then adds 0x8. An unknown tray fails
    // for paper and media together, 0x8 and 0x400.
    RunCases({
        {"staple to tray 17", tray(17, 1, kAll), 0},
        {"staple, paper without the staple family", tray(17, 1, kAll & ~0x40000000), 0x8000},
        {"staple, media without the staple family", tray(17, 0x00010001, kAll, kAll & ~0x40000000), 0x10000},
        {"punch 0x00200000, paper without its family", tray(17, 0x00200000, kAll & ~0x04000000), 0x100000},
        {"punch 0x02000000, paper without its family", tray(17, 0x02000000, kAll & ~0x04000000), 0x100000},
        {"punch 0x00010000, paper without its family", tray(17, 0x00010000, kAll & ~0x02000000), 0x8000},
        {"punch 0x00100000, paper without its family", tray(17, 0x00100000, kAll & ~0x08000000), 0x8000},
        {"another option only needs paper flags", tray(17, 0x100, 0x00040001), 0},
        {"paper not for the finisher tray", tray(17, 0, kAll & ~0x00040000), 0x400000},
        {"paper not for the finisher tray, media only face-down", tray(17, 0, kAll & ~0x00040000, kAll & ~0x00020000),
         0x400400},
        {"staple needs a finisher tray", tray(0, 1, kAll), 0x40000},
        {"staple to tray 0, paper fails, finisher change", tray(0, 1, kAll & ~0x40000000), 0x48000},
        {"staple to tray 0, paper fails, tray change", tray(0, 1, kAll & ~0x40000000, kAll, kChangeOutputTray), 0x8000},
        {"tray 18, 0x00010000 on upper-tray paper takes family 0x02000000",
         tray(18, 0x00010000, kAll & ~0x00080000 & ~0x02000000), 0x8008},
        {"tray 18, 0x00010000 on lower-tray paper takes family 0x10000000", tray(18, 0x00010000, kAll & ~0x10000000),
         0x8000},
        {"tray 18, 0x00020000 needs another tray", tray(18, 0x00020000, kAll), 0x40000},
        {"tray 18, 0x02000000 without its family", tray(18, 0x02000000, kAll & ~0x04000000), 0x140000},
        {"tray 18, an unknown option", tray(18, 0x100, kAll), 0x40000},
        {"tray 18 from the manual feed without long-edge feed",
         [&](Check& c) {
             tray(18, 0, kAll)(c);
             // Tray 18 clashes with the manual feed until bit 0x2 of the check flags, long-edge
             // feed, is set as in the next case.
             c.setting.source = kSourceManual;
         },
         0x80000},
        {"tray 18 from the manual feed with long-edge feed",
         [&](Check& c) {
             tray(18, 0, kAll)(c);
             c.setting.source = kSourceManual;
             c.setting.paperCheckFlags = 0x2;
         },
         0},
        {"face-up tray without the paper flag", tray(1, 0, kAll & ~0x00010000), 0x8},
        {"an unknown tray", tray(5, 0, kAll), 0x408},
    });
}

// Each case breaks one rule, and where a second could interfere the setup avoids it. Two-sided
// layouts, source bits and envelopes are each judged separately for paper and media where both can
// fail.
TEST(ConflictMask, LayoutSourceAndEnvelopeRules) {
    RunCases({
        {"poster with a custom size",
         [](Check& c) {
             // Finishing mode 2 is the poster. The custom size itself is an ordinary 2100 x 2970,
             // so it is the kind of paper that clashes and not its measurements.
             c.setting.finishingMode = 2;
             c.record.dm.dmPaperSize = kPaperCustom;
             c.record.priv.wCustomWidth = 2100;
             c.record.priv.wCustomLength = 2970;
         },
         0x800000},
        {"poster with a finisher option",
         [](Check& c) {
             c.setting.finishingMode = 2;
             c.setting.finisherOption = 0x100;
             // Tray 17 accepts option 0x100 without a conflict, which leaves the poster as the
             // only reason for a bit.
             c.setting.outputTray = 17;
         },
         0x2000000},
        {"booklet on paper without two-sided flag",
         [](Check& c) {
             // A booklet needs flag 0x100 on both paper and media. Its absence is reported as 0x10
             // for the paper here and as 0x800 for the media in the next case.
             c.setting.finishingMode = 1;
             c.model.SetPaperFlags(9, kAll & ~0x100);
         },
         0x10},
        {"booklet on media without two-sided flag",
         [](Check& c) {
             c.setting.finishingMode = 1;
             c.model.SetMediaFlags(0, kAll & ~0x100);
         },
         0x800},
        {"booklet on user paper 356",
         [](Check& c) {
             c.setting.finishingMode = 1;
             // The flags still hold every bit here, so the user paper id alone is enough to rule
             // out a booklet.
             c.record.dm.dmPaperSize = 356;
         },
         0x10},
        {"booklet from the manual feed without MPT_Duplex",
         [](Check& c) {
             c.setting.finishingMode = 1;
             c.setting.source = kSourceManual;
         },
         0x100},
        {"manual two-sided from the automatic source",
         [](Check& c) {
             // The automatic source clashes only with turning by hand; the next case has the
             // duplex unit and an automatic choice and passes.
             c.setting.source = kSourceAuto;
             c.TwoSidedWithoutUnit();
         },
         0x40},
        {"automatic two-sided from the automatic source",
         [](Check& c) {
             c.setting.source = kSourceAuto;
             c.setting.deviceOptions = kOptionDuplexUnit;
             c.setting.duplexChoice = 4;
         },
         0},
        {"two-sided from the feeder",
         [](Check& c) {
             // Unlike the automatic source, the feeder clashes even when the unit turns the
             // sheets.
             c.setting.source = 258;
             c.setting.deviceOptions = kOptionDuplexUnit;
             c.setting.duplexChoice = 4;
         },
         0x40},
        {"paper without the tray's bit",
         [](Check& c) {
             // Each source has its own bit in the flags. Tray 260 looks for 0x10 in the paper
             // flags and raises 0x1, tray 259 for 0x2 in the media flags and raises 0x20. An
             // unknown source fails both tests, which gives 0x21.
             c.setting.source = 260;
             c.model.SetPaperFlags(9, kAll & ~0x10);
         },
         0x1},
        {"media without the tray's bit",
         [](Check& c) {
             c.setting.source = 259;
             c.model.SetMediaFlags(0, kAll & ~0x2);
         },
         0x20},
        {"an unknown source", [](Check& c) { c.setting.source = 300; }, 0x21},
        {"paper type 514 to tray 18 on an A3 model",
         [](Check& c) {
             c.model.get().info.dwCaps |= Cap::A3Printer;
             c.setting.source = 514;
             c.setting.outputTray = 18;
         },
         0x80},
        {"envelope DL with plain media", [](Check& c) { c.setting.paperIndex = c.model.Index(27); }, 0x2},
        {"envelope DL with envelope media",
         [](Check& c) {
             // Only the row in the combination changes while the record keeps paper 9, so the
             // envelope rule follows the combination. Media 5 is accepted for it, media 0 is not.
             c.setting.paperIndex = c.model.Index(27);
             c.setting.media = 5;
         },
         0},
    });
}

// Turning sheets by hand allows neither several copies nor several pages per sheet. Copies raise
// 0x20000000 and pages 0x08000000, whether the two-sided choice or the other setting is the one
// being changed.
TEST(ConflictMask, ManualTwoSidedWithCopiesAndPages) {
    RunCases({
        {"manual, 3 copies",
         [](Check& c) {
             c.record.dm.dmCopies = 3;
             c.TwoSidedWithoutUnit();
             c.change = {kChangeDuplex, 1};
         },
         0x20000000},
        {"manual with the unit's manual choice, 3 copies",
         [](Check& c) {
             // The change is left at the default media change here, so the copies conflict does
             // not need a change of the duplex setting.
             c.record.dm.dmCopies = 3;
             c.setting.deviceOptions = kOptionDuplexUnit;
             c.setting.duplexChoice = 6;
         },
         0x20000000},
        {"automatic, 3 copies",
         [](Check& c) {
             // The same three copies pass once choice 4 lets the unit turn the sheets.
             c.record.dm.dmCopies = 3;
             c.setting.deviceOptions = kOptionDuplexUnit;
             c.setting.duplexChoice = 4;
         },
         0},
        {"manual, changing to 2 pages per sheet",
         [](Check& c) {
             c.TwoSidedWithoutUnit();
             c.change = {kChangeLayout, 3};
             c.setting.finishingMode = 3;
         },
         0x08000000},
        {"manual, turned on with 4 pages per sheet",
         [](Check& c) {
             c.TwoSidedWithoutUnit();
             // For a duplex change the value carries the pages per sheet. The record is not told
             // about the 4 pages, so the conflict comes from the change alone.
             c.change = {kChangeDuplex, 4};
         },
         0x08000000},
    });
}

// Besides the mask, the outcome reports the manual flag and the source that really applies. Choice
// 6, manual with the unit, gives flag 1 and moves the manual feed to the multi-purpose tray on a
// model that has one.
TEST(ConflictMask, SideEffectsOfTheDuplexChoice) {
    test::DataSet data;
    Check c(&data);
    c.model.get().info.dwCaps |= Cap::MPT;
    c.setting.source = kSourceManual;
    c.setting.deviceOptions = kOptionDuplexUnit;
    c.setting.duplexChoice = 6;
    ConflictOutcome o = ComputeConflictMask(c.model.get(), c.record, c.change, c.setting);
    EXPECT_EQ(o.sDupManual, 1);
    EXPECT_EQ(o.effectiveSource, kSourceMpt);
    c.setting.duplexChoice = 5;
    // The record claims manual printing, but the automatic choice 5 decides and the outcome
    // reports 0. The source stays the manual feed this time.
    c.record.priv.sDup_Manual = 1;
    c.record.priv.MPFisManual = 1;
    o = ComputeConflictMask(c.model.get(), c.record, c.change, c.setting);
    EXPECT_EQ(o.sDupManual, 0);
    EXPECT_EQ(o.effectiveSource, kSourceManual);
}

// Every mask bit, for a change of every kind: the proposals leave the changed setting alone.
TEST(ConflictProposals, NeverTouchTheSettingBeingChanged) {
    test::DataSet data;
    ConflictModel model;
    // The settings are moved away from where proposals would put them, since writing a value that
    // is already there would go unnoticed. With the finisher present, for example, a tray change
    // turns output tray 17 into 0.
    SettingsRecord r = PlainRecord();
    r.dm.dmPaperSize = 5;
    r.dm.dmDefaultSource = 259;
    r.dm.dmDuplex = DMDUP_VERTICAL;
    r.dm.dmCopies = 3;
    r.priv.wMediaType = 3;
    r.priv.OutputBin = 17;
    r.priv.dwFinishingMode = 1;
    r.priv.multipage = 2;
    r.priv.dwNupPages = 4;
    r.priv.wPaperCheckFlags = 0;
    r.priv.dwFinisherOption = 1;
    r.priv.dwFitPaper = 5;
    r.priv.DeviceOption = kOptionFinisher;
    // Each kind of change is paired with the fields it owns. Joining them into one string lets a
    // single comparison guard several fields, as paper needs: a proposal may write the fit-to
    // paper or its switch instead of the paper size.
    struct Watched {
        int kind;
        std::function<std::wstring(const SettingsRecord&)> value;
    } watched[] = {
        {kChangePaper,
         [](const SettingsRecord& x) {
             return std::to_wstring(x.dm.dmPaperSize) + L"/" + std::to_wstring(x.priv.dwFitPaper) + L"/" +
                    std::to_wstring(x.priv.fitpage);
         }},
        {kChangeSource, [](const SettingsRecord& x) { return std::to_wstring(x.dm.dmDefaultSource); }},
        {kChangeMedia, [](const SettingsRecord& x) { return std::to_wstring(x.priv.wMediaType); }},
        {kChangeDuplex, [](const SettingsRecord& x) { return std::to_wstring(x.dm.dmDuplex); }},
        {kChangeOutputTray, [](const SettingsRecord& x) { return std::to_wstring(x.priv.OutputBin); }},
        {kChangeBooklet, [](const SettingsRecord& x) { return std::to_wstring(x.priv.dwFinishingMode); }},
        {kChangeLongEdgeFeed, [](const SettingsRecord& x) { return std::to_wstring(x.priv.wPaperCheckFlags); }},
        {kChangeFinisher, [](const SettingsRecord& x) { return std::to_wstring(x.priv.dwFinisherOption); }},
        {kChangePoster, [](const SettingsRecord& x) { return std::to_wstring(x.priv.dwFinishingMode); }},
        {kChangeLayout,
         [](const SettingsRecord& x) {
             return std::to_wstring(x.priv.dwNupPages) + L"/" + std::to_wstring(x.priv.multipage);
         }},
    };
    for (const Watched& w : watched) {
        // Ten kinds, 32 bits and three values make 960 runs. The bits are tried one at a time
        // without asking whether the check could raise them for that kind.
        for (int bit = 0; bit < 32; ++bit) {
            for (int value : {1, 2, 3}) {
                ConflictOutcome o;
                o.mask = 1u << bit;
                // Both extra flags are set by hand because ProposalsOfMask takes them from the
                // outcome along with the mask.
                o.sDupManual = 1;
                o.paperIs70 = true;
                ConflictChange change{static_cast<uint16_t>(w.kind), static_cast<uint16_t>(value)};
                // A new copy for each run keeps the effects of earlier proposals from adding up or
                // hiding one another.
                SettingsRecord after = r;
                ApplyProposals(model.get(), ProposalsOfMask(model.get(), r, change, o), &after);
                EXPECT_EQ(w.value(after), w.value(r)) << "kind " << w.kind << " bit 0x" << std::hex << (1u << bit);
            }
        }
    }
}

// The same bit can lead to different proposals. Bit 0x1 offers another source when the paper is
// being changed and the default paper when the source is. Bit 0x40 depends on the model id, on the
// manual flags and on the change: switching two-sided off is offered for a media change, but not
// while the duplex setting itself is changing.
TEST(ConflictProposals, WhatEachConflictProposes) {
    test::DataSet data;
    ConflictModel model;
    struct Case {
        const char* what;
        uint32_t mask;
        int kind, value;
        uint16_t modelId;
        int16_t sDupManual, mpfIsManual;
        uint32_t proposals;
    } cases[] = {
        {"paper and source, paper change", 0x1, kChangePaper, 9, 0, 0, 0, kProposeSource7},
        {"paper and source, source change", 0x1, kChangeSource, 4, 0, 0, 0, kProposeDefaultPaper},
        {"two-sided source on a listed model", 0x40, kChangeMedia, 0, 38, 0, 0,
         kProposeSource4Manual | kProposeDuplexOff},
        {"two-sided source on model 46 with the manual feed as manual", 0x40, kChangeMedia, 0, 46, 0, 1,
         kProposeSource7 | kProposeDuplexOff},
        {"two-sided source on another model, automatic", 0x40, kChangeDuplex, 2, 3, 0, 0, kProposeSource7},
        {"two-sided source on another model, manual", 0x40, kChangeDuplex, 2, 3, 1, 0, kProposeSource4Manual},
        {"finisher needs another tray, option 1", 0x40000, kChangeFinisher, 1, 0, 0, 0, kProposeTray18},
        {"finisher needs another tray, option 3", 0x40000, kChangeFinisher, 3, 0, 0, 0, kProposeTrayChange},
        {"copies with manual two-sided", 0x20000000, kChangeDuplex, 1, 0, 0, 0, kProposeCopies1},
        {"booklet paper", 0x10, kChangeBooklet, 1, 0, 0, 0, kProposeFitPaper},
        {"punch paper", 0x100000, kChangeOutputTray, 17, 0, 0, 0, kProposePaper8 | kProposeFinisherNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The model is shared by all cases, so its id has to be set every time, even to 0, or the
        // id of the case before would still apply.
        model.get().info.wModelID = c.modelId;
        SettingsRecord r = PlainRecord();
        r.priv.sDup_Manual = c.sDupManual;
        r.priv.MPFisManual = c.mpfIsManual;
        ConflictOutcome o;
        o.mask = c.mask;
        // The manual flag goes into the record and into the outcome, which keeps the two
        // consistent whichever one is read.
        o.sDupManual = c.sDupManual;
        EXPECT_EQ(ProposalsOfMask(model.get(), r, {static_cast<uint16_t>(c.kind), static_cast<uint16_t>(c.value)}, o),
                  c.proposals);
    }
}

// The steps of a case run in a fixed order: prepare a plain record, apply the proposals, then
// inspect it. Where several proposals write the same field, the last one applied decides.
TEST(ConflictProposals, OkAppliesThem) {
    test::DataSet data;
    ConflictModel model;
    struct Case {
        const char* what;
        uint32_t proposals;
        std::function<void(SettingsRecord&)> before;
        std::function<void(const SettingsRecord&)> check;
    } cases[] = {
        {"default paper with its size", kProposeDefaultPaper, [](SettingsRecord& r) { r.dm.dmPaperSize = 5; },
         [&](const SettingsRecord& r) {
             // The width has to change together with the id, otherwise the record would name one
             // paper and carry the size of another.
             EXPECT_EQ(r.dm.dmPaperSize, DefaultPaperId(model.get().info));
             EXPECT_EQ(r.dm.dmPaperWidth,
                       PaperDimensionsOfIndex(model.get().info, model.get().info.defaultPaper).width);
         }},
        {"default paper as fit-to paper", kProposeDefaultPaper,
         [](SettingsRecord& r) {
             r.priv.fitpage = 1;
             r.priv.dwFitPaper = 5;
         },
         [&](const SettingsRecord& r) {
             // With fit to paper on, the proposal replaces the output paper and leaves the
             // document's own paper at 9.
             EXPECT_EQ(r.dm.dmPaperSize, 9);
             EXPECT_EQ(r.priv.dwFitPaper, DefaultPaperId(model.get().info));
         }},
        {"the later source wins", kProposeSource7 | kProposeSource4Manual, [](SettingsRecord&) {},
         [](const SettingsRecord& r) { EXPECT_EQ(r.dm.dmDefaultSource, kSourceManual); }},
        {"tray change with a finisher", kProposeTrayChange,
         [](SettingsRecord& r) {
             // With a finisher the tray change swaps between two trays, 17 to 0 and 0 to 17, so
             // the starting tray matters. Without a finisher it goes to tray 1.
             r.priv.DeviceOption = kOptionFinisher;
             r.priv.OutputBin = 17;
         },
         [](const SettingsRecord& r) { EXPECT_EQ(r.priv.OutputBin, 0); }},
        {"tray change with a finisher, from tray 0", kProposeTrayChange,
         [](SettingsRecord& r) { r.priv.DeviceOption = kOptionFinisher; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.priv.OutputBin, 17); }},
        {"tray change without a finisher", kProposeTrayChange, [](SettingsRecord& r) { r.priv.OutputBin = 17; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.priv.OutputBin, 1); }},
        {"layout and two-sided reset", kProposeLayoutDuplexReset,
         [](SettingsRecord& r) {
             r.priv.dwFinishingMode = 1;
             r.priv.dwNupPages = 4;
             r.priv.multipage = 2;
             r.dm.dmDuplex = DMDUP_HORIZONTAL;
         },
         [](const SettingsRecord& r) {
             EXPECT_EQ(r.priv.dwFinishingMode, 0);
             // Pages per sheet go back to 1 and not to 0, since a plain layout still has one page
             // on the sheet.
             EXPECT_EQ(r.priv.dwNupPages, 1);
             EXPECT_EQ(r.priv.multipage, 0);
             EXPECT_EQ(r.dm.dmDuplex, DMDUP_SIMPLEX);
         }},
        {"long-edge feed toggled", kProposeLongEdgeToggle, [](SettingsRecord& r) { r.priv.wPaperCheckFlags = 0x3; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.priv.wPaperCheckFlags, 0x1); }},
        {"copies 1", kProposeCopies1, [](SettingsRecord& r) { r.dm.dmCopies = 3; },
         [](const SettingsRecord& r) { EXPECT_EQ(r.dm.dmCopies, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own record; the functions that capture by reference use only
        // the model, which outlives the loop.
        SettingsRecord r = PlainRecord();
        c.before(r);
        ApplyProposals(model.get(), c.proposals, &r);
        c.check(r);
    }
}

// The manual flag stays on only if all conditions hold: a manual choice, flag 0x400 on paper and
// media, a suitable source and one page per sheet. Tray 261 is not suitable, while tray 1 and tray
// 259 are.
TEST(ManualDuplexRule, FollowsPaperSourceMediaAndLayout) {
    test::DataSet data;
    struct Case {
        const char* what;
        int choice;
        uint16_t options;
        int source;
        uint32_t paperFlags, mediaFlags;
        int nupPages;
        int16_t manual;
    } cases[] = {
        {"off", 1, 0, kSourceTray1, kAll, kAll, 1, 0},
        {"manual without a unit", 2, 0, kSourceTray1, kAll, kAll, 1, 1},
        {"manual, paper without the manual flag", 2, 0, kSourceTray1, kAll & ~0x400, kAll, 1, 0},
        {"manual from tray 261", 2, 0, 261, kAll, kAll, 1, 0},
        {"manual, media without the manual byte bit", 2, 0, kSourceTray1, kAll, kAll & ~0x400, 1, 0},
        {"manual with 2 pages per sheet", 2, 0, kSourceTray1, kAll, kAll, 2, 0},
        {"automatic with the unit", 4, kOptionDuplexUnit, kSourceTray1, kAll, kAll, 1, 0},
        {"manual choice with the unit", 6, kOptionDuplexUnit, 259, kAll, kAll, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case, because the flags set below would otherwise carry over.
        ConflictModel model;
        model.SetPaperFlags(9, c.paperFlags);
        model.SetMediaFlags(0, c.mediaFlags);
        SettingsRecord r = PlainRecord();
        // The flag starts at 1, so the cases that expect 0 prove that the rule clears it and does
        // not merely leave it unset.
        r.priv.sDup_Manual = 1;
        r.priv.DeviceOption = c.options;
        r.priv.dwNupPages = c.nupPages;
        ApplyManualDuplexRule(model.get(), model.Index(9), c.source, 0, c.choice, &r);
        EXPECT_EQ(r.priv.sDup_Manual, c.manual);
    }
}

TEST(ConflictCombination, PaperRowAndDuplexItemOfARecord) {
    test::DataSet data;
    ConflictModel model;
    SettingsRecord r = PlainRecord();
    EXPECT_EQ(PaperIndexForCheck(model.get(), r, 5), model.Index(5));
    // A user paper has no row of its own, so it borrows that of the custom size. Id 300 is not
    // known either way and gets the model's default row.
    EXPECT_EQ(PaperIndexForCheck(model.get(), r, 356), model.Index(kPaperCustom)) << "user papers use 256";
    EXPECT_EQ(PaperIndexForCheck(model.get(), r, 300), model.get().info.defaultPaper);
    r.priv.fitpage = 1;
    r.priv.dwFitPaper = 1;
    // Once fit to paper is on, the id passed in no longer matters: asking for 5 returns the row of
    // the output paper, 1.
    EXPECT_EQ(PaperIndexForCheck(model.get(), r, 5), model.Index(1)) << "fit to paper";

    // Without a unit the choice equals the duplex value, 2 or 3, and the manual flag is ignored.
    // The unit adds 2 and the manual flag another 2, so horizontal and manual gives 3 + 2 + 2 = 7.
    // One-sided and the unset value 0 are 1 in either case.
    struct Case {
        short duplex;
        int16_t options, manual;
        int choice;
    } cases[] = {
        {DMDUP_SIMPLEX, 0, 0, 1},
        {DMDUP_VERTICAL, 0, 0, 2},
        {DMDUP_HORIZONTAL, 0, 1, 3},
        {DMDUP_VERTICAL, kOptionDuplexUnit, 0, 4},
        {DMDUP_HORIZONTAL, kOptionDuplexUnit, 0, 5},
        {DMDUP_VERTICAL, kOptionDuplexUnit, 1, 6},
        {DMDUP_HORIZONTAL, kOptionDuplexUnit, 1, 7},
        {0, kOptionDuplexUnit, 1, 1},
    };
    for (const Case& c : cases) {
        r.dm.dmDuplex = c.duplex;
        r.priv.DeviceOption = c.options;
        r.priv.sDup_Manual = c.manual;
        EXPECT_EQ(DuplexChoiceOf(r), c.choice) << c.duplex << " " << c.options << " " << c.manual;
    }
}

TEST(ConflictChangeKinds, NameStrings) {
    // The ids follow no single offset: kinds 1, 2, 5 and 10 are 9203 plus the kind, while 11, 12
    // and 13 have ids of their own. Kinds 0 and 14 have no name and give 0.
    const std::pair<int, int> names[] = {{1, 9204},  {2, 9205},  {5, 9208}, {10, 9213}, {11, 9209},
                                         {12, 9214}, {13, 9216}, {0, 0},    {14, 0}};
    for (auto [kind, id] : names)
        EXPECT_EQ(ChangeKindNameId(kind), id) << "kind " << kind;
}

}  // namespace
}  // namespace qelt
