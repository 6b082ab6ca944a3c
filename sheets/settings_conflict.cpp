/*
 * Finds print settings that cannot be combined, proposes changes that remove the clash and writes
 * the accepted ones into the settings record. CheckSettingsConflict drives the path:
 * ComputeConflictMask reduces the combination to a bit mask, ProposalsOfMask maps the bits to
 * proposals, ConflictRows words them for the dialog and ApplyProposals carries them out. The
 * combination comes in a ConflictSetting, while sizes, copies and the fit-to paper are read from
 * the record itself. The manual duplex flag goes into the record before the proposals are worked
 * out, because that step reads it back. ApplyManualDuplexRule stands apart from this path and
 * settles the same flag for a given paper, source, media and duplex choice.
 */
#include "sheets/settings_conflict.h"

#include <algorithm>
#include <initializer_list>

#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "resources/resource_lookup.h"
#include "sheets/sheet_model.h"
#include "sheets/dialogs/conflict_dlg.h"

namespace qelt {
namespace {

// Conflict mask bits.
namespace Conflict {
// A new bit also needs a row in kProposalRules. Without one it yields no proposal, and
// CheckSettingsConflict would accept the combination without asking.
constexpr uint32_t PaperSource = 0x00000001;
constexpr uint32_t EnvelopeMedia = 0x00000002;
constexpr uint32_t PaperDuplex = 0x00000004;
constexpr uint32_t PaperTray = 0x00000008;
constexpr uint32_t PaperBooklet = 0x00000010;
constexpr uint32_t MediaSource = 0x00000020;
constexpr uint32_t SourceDuplex = 0x00000040;
constexpr uint32_t A3SourceTray = 0x00000080;
constexpr uint32_t ManualSourceBooklet = 0x00000100;
constexpr uint32_t MediaDuplex = 0x00000200;
constexpr uint32_t MediaTray = 0x00000400;
constexpr uint32_t MediaBooklet = 0x00000800;
constexpr uint32_t FinisherPaper = 0x00008000;
constexpr uint32_t FinisherMedia = 0x00010000;
constexpr uint32_t FinisherNeedsTray = 0x00040000;
constexpr uint32_t LongEdgeFeed = 0x00080000;
constexpr uint32_t PunchPaper = 0x00100000;
constexpr uint32_t BookletFinisher = 0x00200000;
constexpr uint32_t FinisherTrayPaper = 0x00400000;
constexpr uint32_t PosterUserSize = 0x00800000;
constexpr uint32_t PosterFinisher = 0x02000000;
constexpr uint32_t ManualDuplexNup = 0x08000000;
constexpr uint32_t ManualDuplexCopies = 0x20000000;
}  // namespace Conflict

// Paper and media flag bits.
constexpr uint32_t kFlagAutoDuplex = 0x100;
// The duplex and tray flags sit at the same positions in paper and media descriptors, so one
// constant tests both.
constexpr uint32_t kFlagManualDuplex = 0x400;
constexpr uint32_t kFlagTray1 = 0x00010000;
constexpr uint32_t kFlagTray0 = 0x00020000;
constexpr uint32_t kFlagTray17 = 0x00040000;
constexpr uint32_t kFlagTray18 = 0x00080000;

// Bit of wPaperCheckFlags; the two constants after it are bits of fitpage.
constexpr uint32_t kPaperCheckLongEdge = 0x2;
constexpr uint32_t kFitToPaper = 0x01;
constexpr uint32_t kFitPaperTurned = 0x10;

bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The user-defined ids are an open range at the top, so a new fixed paper id must stay below
// kFirstUserPaper.
bool IsUserPaper(int id) {
    return id >= kFirstUserPaper;
}

// Papers whose size the user chooses: the custom and free sizes and the user-defined papers.
bool IsUserSized(int id) {
    // Decides by id alone, without asking the store, so a user paper that has been deleted still
    // counts as user sized here, while UserSizeOf returns false for it.
    return IsOneOf(id, {kPaperCustom, kPaperFreeSize263, kPaperFreeSize264}) || IsUserPaper(id);
}

// A printed paper in this list asks for media 5; ComputeConflictMask raises EnvelopeMedia for any
// other media.
bool IsEnvelopeClass(int id) {
    return IsOneOf(id, {19, 20, 27, 28, 31, 37, 43, 73, 74, 82, 91});
}

// The zero defaults matter: LayoutPart uses an untouched Size as a minimum that no paper falls
// below.
struct Size {
    int width = 0;
    int length = 0;
};

// The size of a user-sized paper: the custom size for 256, 263 and 264, the store entry of a
// user-defined paper. False for other papers and for ids the store does not hold.
bool UserSizeOf(const SettingsRecord& record, int paperId, UserPaperLookup lookup, Size* out) {
    // The custom size is read from the private fields and not from dmPaperWidth and dmPaperLength,
    // which may still describe another paper while a paper change is being checked.
    if (IsOneOf(paperId, {kPaperCustom, kPaperFreeSize263, kPaperFreeSize264})) {
        *out = {record.priv.wCustomWidth, record.priv.wCustomLength};
        return true;
    }
    UserPaper paper;
    // Without a lookup function a user-defined paper has no known size, and the callers then skip
    // their size tests.
    if (IsUserPaper(paperId) && lookup && lookup(paperId, &paper)) {
        *out = {paper.width, paper.length};
        return true;
    }
    return false;
}

// When this is on, the sheet that leaves the printer is dwFitPaper, and dmPaperSize only describes
// the document page.
bool FitToPaperOn(const SettingsRecord& record) {
    return (record.priv.fitpage & kFitToPaper) != 0;
}

bool HasDuplexUnit(uint16_t deviceOptions) {
    return (deviceOptions & kOptionDuplexUnit) != 0;
}

// sDup_Manual as the duplex choice sets it: with a duplex unit 4/5 automatic and 6/7 manual,
// without one 2/3 are manual; other choices leave it.
int16_t ManualFlagOfChoice(bool duplexUnit, int choice, int16_t current) {
    // With a unit, choices 2 and 3 do not say which way to print, so the current flag stands:
    // choice 2 with flag 1 stays manual, while choice 4 with flag 1 gives 0. Choice 1 also keeps
    // the flag; ApplyManualDuplexRule clears it for that choice before calling here.
    if (duplexUnit) {
        if (choice == 4 || choice == 5)
            return 0;
        if (choice == 6 || choice == 7)
            return 1;
        return current;
    }
    return choice == 2 || choice == 3 ? 1 : current;
}

int16_t EffectiveSource(const ModelInfo& info, int source, const SettingsRecord& record) {
    // On models with Cap::MPT the manual source counts as manual feeding only while MPFisManual is
    // set; with 0 it becomes kSourceMpt. The result is kept apart from dmDefaultSource, so the
    // user's selection does not change.
    if ((info.dwCaps & Cap::MPT) && source == kSourceManual && record.priv.MPFisManual == 0)
        return kSourceMpt;
    return static_cast<int16_t>(source);
}

uint32_t MediaFlagsOf(const ModelEntry& model, int mediaId) {
    return MediaDescriptorOfIndex(model, MediaIndexOfId(model, mediaId));
}

// The family bit a finisher option needs (staple, punch and fold families); 0 for options that
// only need the paper to have flags at all.
uint32_t FinisherFamily(uint32_t option) {
    switch (option) {
        case 0x00000001:
        case 0x00010001:
        case 0x00100001:
        case 0x01000001:
            return 0x40000000;
        case 0x00010000:
            return 0x02000000;
        case 0x00020000:
            return 0x01000000;
        case 0x00100000:
        case 0x01000000:
            return 0x08000000;
        case 0x00200000:
        case 0x02000000:
            return 0x04000000;
        default:
            return 0;
    }
}

// Must list the same options as the first group of FinisherFamily, since tray 18 tests them
// against that group's family bit 0x40000000 directly.
bool IsStapleOption(uint32_t option) {
    return IsOneOf(static_cast<int>(option), {0x00000001, 0x00010001, 0x00100001, 0x01000001});
}

// Everything the parts of the check read.
struct CheckInput {
    // The three references are not copies, so a CheckInput must not outlive the
    // ComputeConflictMask call that builds it. The setting holds the combination under test; the
    // record supplies what the setting lacks, such as copies, sizes and fit to paper.
    const ModelEntry& model;
    const SettingsRecord& record;
    const ConflictSetting& s;
    int kind;
    int value;
    uint32_t P;     // paper flags of the paper in effect
    uint32_t M;     // media flags
    int paperId;    // the document paper of the combination
    int printedId;  // the paper of the row the check uses (fit-to paper, 256 for user papers)
    bool duplexUnit;
    bool twoSided;
    int16_t sDupManual;  // after the duplex choice
    UserPaperLookup lookup;
};

// Family test of a finisher option against the paper and media flags.
uint32_t FamilyTest(const CheckInput& in, uint32_t family, bool* bothPass = nullptr) {
    // A family of 0 means the option asks for no special ability, so any nonzero descriptor passes
    // and only an empty one fails.
    uint32_t option = in.s.finisherOption;
    bool paperPass = family ? (in.P & family) != 0 : in.P != 0;
    bool mediaPass = family ? (in.M & family) != 0 : in.M != 0;
    uint32_t mask = 0;
    // The two options tested here get a bit of their own because its remedy differs: PunchPaper
    // proposes paper 8, where FinisherPaper proposes the model's default paper.
    if (!paperPass)
        mask |= (option & (0x00200000 | 0x02000000)) ? Conflict::PunchPaper : Conflict::FinisherPaper;
    if (!mediaPass)
        mask |= Conflict::FinisherMedia;
    if (bothPass)
        *bothPass = paperPass && mediaPass;
    return mask;
}

// Tests whether the media may go to an output tray. The paper side is left to the caller, which
// knows which bit suits its tray.
uint32_t MediaTrayTest(const CheckInput& in, uint32_t trayFlag) {
    if (in.M & trayFlag)
        return 0;
    // For these three papers on a device with a finisher, the added bit brings in the default
    // paper and tray 0 as remedies. It is left out during a paper change, so the paper just picked
    // is not blamed a second time.
    if ((in.s.deviceOptions & kOptionFinisher) && in.kind != kChangePaper && IsOneOf(in.printedId, {266, 267, 269}))
        return Conflict::FinisherTrayPaper | Conflict::MediaTray;
    return Conflict::MediaTray;
}

// Checks the page layout in three exclusive cases: poster, booklet and plain pages. Poster and
// booklet return early, so the duplex, copies and minimum size tests further down apply to plain
// pages only.
uint32_t LayoutPart(const CheckInput& in) {
    const SettingsRecord& r = in.record;
    uint32_t mask = 0;
    if (in.s.finishingMode == 2) {
        if (IsUserSized(in.paperId))
            mask |= Conflict::PosterUserSize;
        if (in.s.finisherOption)
            mask |= Conflict::PosterFinisher;
        return mask;
    }
    // A booklet is held to the automatic duplex flag of both paper and media, whatever the duplex
    // choice says.
    if (in.s.finishingMode == 1) {
        if (!(in.M & kFlagAutoDuplex))
            mask |= Conflict::MediaBooklet;
        // The sheet that is really fed decides. With fit to paper on, a user-sized document on a
        // fixed fit-to paper raises no conflict here, which is why PaperBooklet proposes switching
        // fit to paper on.
        bool userSized = FitToPaperOn(r) ? IsUserSized(r.priv.dwFitPaper) : IsUserSized(in.paperId);
        if (userSized || !(in.P & kFlagAutoDuplex))
            mask |= Conflict::PaperBooklet;
        if (in.s.finisherOption)
            mask |= Conflict::BookletFinisher;
        return mask;
    }
    bool fitOn = FitToPaperOn(r);
    if (in.twoSided) {
        int choice = in.s.duplexChoice;
        // Without a unit every two-sided job is turned by hand, so the manual flag is needed. With
        // one, 4 and 5 need the automatic flag, 6 and 7 the manual one, and 2 and 3 follow
        // sDupManual: choice 2 with flag 1 needs 0x400, with flag 0 it needs 0x100.
        uint32_t need = kFlagManualDuplex;
        if (in.duplexUnit)
            need = (choice == 4 || choice == 5)                    ? kFlagAutoDuplex
                   : (choice == 6 || choice == 7 || in.sDupManual) ? kFlagManualDuplex
                                                                   : kFlagAutoDuplex;
        if (!(in.P & need))
            mask |= Conflict::PaperDuplex;
        if (!(in.M & need))
            mask |= Conflict::MediaDuplex;
        Size size;
        bool sized = false;
        // With fit to paper on, the document size does not reach the sheet, so no size is
        // collected and the range test is skipped.
        if (!fitOn) {
            // During a paper change the DEVMODE size need not belong to the new paper, so the size
            // is taken from the custom fields or the store. For other changes the DEVMODE already
            // describes the paper in effect.
            if (in.kind == kChangePaper) {
                sized = (in.paperId == kPaperCustom || IsUserPaper(in.paperId)) &&
                        UserSizeOf(r, in.paperId, in.lookup, &size);
            } else if (r.dm.dmPaperSize == kPaperCustom || IsUserPaper(r.dm.dmPaperSize)) {
                size = {r.dm.dmPaperWidth, r.dm.dmPaperLength};
                sized = true;
            }
        }
        // Two-sided printing takes widths of 1820 to 2159 and lengths of 2565 to 3556, limits
        // included, in the tenths of a millimetre that DEVMODE uses. A size of 2100 by 2970
        // passes; 1480 by 2100 fails on both sides.
        if (sized && !(size.width >= 1820 && size.width <= 2159 && size.length >= 2565 && size.length <= 3556))
            mask |= Conflict::PaperDuplex;
        bool manual = !in.duplexUnit || in.sDupManual;
        if (manual) {
            // The bit depends on the change just made. A duplex change raises it without looking
            // at the pages per sheet; if there is only one, the current and proposed layout texts
            // are equal and ConflictRows drops the row, so the user sees no needless question.
            if ((in.kind == kChangeLayout && in.value >= 3) || (in.kind == kChangeDuplex && in.value > 1))
                mask |= Conflict::ManualDuplexNup;
            // Manual two-sided printing is limited to a single copy. This applies whatever was
            // changed, and the remedy is always to set the copies to 1.
            if (r.dm.dmCopies != 1)
                mask |= Conflict::ManualDuplexCopies;
        }
        return mask;
    }
    // From here on the job is one-sided and only the smallest sheet of the source matters, which a
    // fit-to paper makes irrelevant to the document size.
    if (fitOn)
        return mask;
    Size size;
    bool sized = false;
    if (in.kind == kChangePaper) {
        sized = (in.paperId == kPaperCustom || IsUserPaper(in.paperId)) && UserSizeOf(r, in.paperId, in.lookup, &size);
    } else if (r.dm.dmPaperSize >= kPaperCustom) {
        size = {r.dm.dmPaperWidth, r.dm.dmPaperLength};
        sized = true;
    }
    if (!sized)
        return mask;
    // Sources that none of the branches names keep a minimum of 0 by 0 and so pass.
    Size minimum;
    int source = in.s.source;
    // Smallest width and length for each source. A sheet of 900 by 1500 is too narrow for tray 1
    // without Cap::FirstLarge, since 900 is below 1000, but fits the manual source with its 860 by
    // 1400. Upper limits are left to UserSizeFitsSource.
    if ((source == kSourceTray1 && (in.model.info.dwCaps & Cap::FirstLarge)) || source == 259)
        minimum = {1480, 2100};
    else if (source == kSourceTray1)
        minimum = {1000, 1480};
    else if (source == kSourceManual)
        minimum = {860, 1400};
    if (size.width < minimum.width || size.length < minimum.length)
        mask |= Conflict::PaperSource;
    return mask;
}

// Checks the output tray against paper, media and finisher option together, because the remedy may
// be a different tray, another paper or no finishing.
uint32_t OutputTrayPart(const CheckInput& in) {
    uint32_t option = in.s.finisherOption;
    uint32_t mask = 0;
    switch (in.s.outputTray) {
        case 0:
            if (option == 0) {
                if (!(in.P & kFlagTray0))
                    mask |= Conflict::PaperTray;
                return mask | MediaTrayTest(in, kFlagTray0);
            } else {
                bool pass = false;
                uint32_t family = FamilyTest(in, FinisherFamily(option), &pass);
                // If paper and media could both be finished, the tray is the only obstacle.
                // Returning this bit alone keeps tray tests for a tray the job must leave anyway
                // out of the result.
                if (pass)
                    return Conflict::FinisherNeedsTray;
                mask |= family;
                // Paper or media already rule the option out. The tray is blamed as well only when
                // the option is what the user just chose.
                if (in.kind == kChangeFinisher)
                    mask |= Conflict::FinisherNeedsTray;
                if (!(in.P & kFlagTray0))
                    mask |= Conflict::PaperTray;
                return mask | MediaTrayTest(in, kFlagTray0);
            }
        case 1:
            if (!(in.P & kFlagTray1))
                mask |= Conflict::PaperTray;
            return mask | MediaTrayTest(in, kFlagTray1);
        case 17:
            // No option means nothing to finish, and FamilyTest must be skipped: with a family of
            // 0 it would still reject empty descriptors.
            if (option)
                mask |= FamilyTest(in, FinisherFamily(option));
            if (!(in.P & kFlagTray17)) {
                // The paper cannot go to tray 17, and this bit proposes tray 0. The media is
                // therefore tested against tray 0, where the job would end up, instead of against
                // tray 17.
                mask |= Conflict::FinisherTrayPaper;
                if (!(in.M & kFlagTray0))
                    mask |= Conflict::MediaTray;
                return mask;
            }
            return mask | MediaTrayTest(in, kFlagTray17);
        case 18: {
            // True for a paper that tray 17 takes and tray 18 does not.
            bool upperOnly = (in.P & kFlagTray17) && !(in.P & kFlagTray18);
            // The empty branch is needed: without it a job with no finishing would fall through to
            // the last else and be told that its finisher needs another tray.
            if (option == 0) {
            } else if (IsStapleOption(option)) {
                mask |= FamilyTest(in, 0x40000000);
            } else if (option == 0x00010000) {
                // This option is tested against 0x10000000 at tray 18 instead of the family that
                // FinisherFamily names. A paper that only tray 17 takes is still measured by that
                // family, 0x02000000.
                mask |= FamilyTest(in, upperOnly ? 0x02000000 : 0x10000000);
            } else if (option == 0x00100000 || option == 0x01000000) {
                mask |= FamilyTest(in, 0x10000000);
            } else if (option == 0x00020000) {
                // This option and the next pair cannot be done at tray 18 at all, so the tray bit
                // is set even when paper and media pass the family test.
                mask |= Conflict::FinisherNeedsTray | FamilyTest(in, 0x01000000);
            } else if (option == 0x00200000 || option == 0x02000000) {
                mask |= Conflict::FinisherNeedsTray | FamilyTest(in, 0x04000000);
            } else {
                mask |= Conflict::FinisherNeedsTray;
            }
            // Three outcomes follow: tray 18 takes the paper, neither 17 nor 18 does, or only 17
            // does. In the last case PaperTray proposes a tray change, which moves a finisher
            // device from 18 to 17.
            if (in.P & kFlagTray18) {
                if (!(in.M & kFlagTray18))
                    mask |= Conflict::MediaTray;
                else if ((in.s.source == kSourceManual || in.s.source == kSourceMpt) &&
                         !(in.s.paperCheckFlags & kPaperCheckLongEdge))
                    mask |= Conflict::LongEdgeFeed;
            } else if (!(in.P & kFlagTray17)) {
                mask |= Conflict::FinisherTrayPaper;
                if (!(in.M & kFlagTray0))
                    mask |= Conflict::MediaTray;
            } else {
                mask |= Conflict::PaperTray | MediaTrayTest(in, kFlagTray18);
            }
            return mask;
        }
        default:
            // A tray number outside the known ones fits neither paper nor media, so both are
            // reported and a tray change is proposed.
            return Conflict::PaperTray | Conflict::MediaTray;
    }
}

// Each source maps to one descriptor bit that paper and media must both carry; the cases add
// duplex and tray limits of their own on the way.
uint32_t SourcePart(const CheckInput& in) {
    const ModelInfo& info = in.model.info;
    int source = in.s.source;
    int choice = in.s.duplexChoice;
    bool booklet = in.s.finishingMode == 1;
    // A source that matches no case keeps 0, so both tests at the end fail and the source is
    // reported against paper and media.
    uint32_t bit = 0;
    uint32_t mask = 0;
    switch (source) {
        case kSourceTray1:
            bit = 0x1;
            break;
        case kSourceManual:
        case kSourceMpt:
            bit = 0x4;
            // A model without this capability cannot print both sides from these sources. A
            // booklet gets its own bit because its remedy is to reset the layout and not just the
            // duplex setting.
            if (!(info.dwCaps & Cap::MPT_Duplex)) {
                if (booklet)
                    mask |= Conflict::ManualSourceBooklet;
                else if (in.twoSided)
                    mask |= Conflict::SourceDuplex;
            }
            // With a duplex unit but no Cap::MPT, these sources cannot feed automatic two-sided
            // jobs. Choices 2 and 3 count as automatic while the manual flag is 0.
            if (in.duplexUnit && !(info.dwCaps & Cap::MPT) &&
                (choice == 4 || choice == 5 || ((choice == 2 || choice == 3) && in.sDupManual == 0)))
                mask |= Conflict::SourceDuplex;
            break;
        case kSourceAuto: {
            bit = 0x80;
            // Automatic source selection cannot serve manual two-sided printing. Without a unit
            // that covers every two-sided choice; with one, only 6 and 7, or 2 and 3 with the
            // manual flag set.
            bool manualTwoSided = in.duplexUnit
                                      ? (choice == 6 || choice == 7 || ((choice == 2 || choice == 3) && in.sDupManual))
                                      : in.twoSided;
            if (manualTwoSided)
                mask |= Conflict::SourceDuplex;
            break;
        }
        case 258:
            bit = 0x8;
            if (in.twoSided)
                mask |= Conflict::SourceDuplex;
            break;
        case 259:
            bit = 0x2;
            break;
        case 260:
            bit = 0x10;
            break;
        case 261:
            bit = 0x20;
            break;
        case 262:
            bit = 0x40;
            break;
        default:
            if (source >= 512 && source <= 525) {
                if ((source == 514 || source == 515) && (info.dwCaps & Cap::A3Printer) &&
                    (in.s.outputTray == 0 || in.s.outputTray == 18))
                    mask |= Conflict::A3SourceTray;
                if ((source == 514 || source == 515 || source == 520) && in.twoSided)
                    mask |= Conflict::SourceDuplex;
                // These sources share the descriptor bit of the automatic source. The media flags
                // they meet are those of the first media table row, put there by
                // ComputeConflictMask.
                bit = 0x80;
                if (IsOneOf(in.printedId, {19, 20, 27, 28, 30, 37, 43, 73, 74, 82, 91, 270, 271, 272, 273, 274}))
                    mask |= Conflict::PaperSource;
            }
            break;
    }
    // Only sources with size limits of their own are asked. The automatic source, 258 and the
    // range from 512 skip this test.
    if (IsOneOf(source, {kSourceTray1, kSourceManual, kSourceMpt, 259, 260, 261, 262}) &&
        !UserSizeFitsSource(in.model, in.record, in.paperId, source, in.lookup))
        mask |= Conflict::PaperSource;
    if (!(in.P & bit))
        mask |= Conflict::PaperSource;
    if (!(in.M & bit))
        mask |= Conflict::MediaSource;
    return mask;
}

}  // namespace

// Returns the table row whose flags count for the check. The fit-to paper replaces the document
// paper, and a user-defined paper is judged by the custom paper's row because it has none of its
// own. An id the table lacks falls back to the default paper, so the result can be used as an
// index without a test for -1.
int PaperIndexForCheck(const ModelEntry& model, const SettingsRecord& record, int paperId) {
    int id = FitToPaperOn(record) ? record.priv.dwFitPaper : paperId;
    if (IsUserPaper(id))
        id = kPaperCustom;
    int index = PaperIndexOfId(model, id, FinisherInstalled(model));
    return index >= 0 ? index : model.info.defaultPaper;
}

// Turns the record back into a list choice: 1 is one-sided, 2 and 3 need no unit, 4 and 5 are
// automatic, 6 and 7 manual. With a unit and the manual flag set, DMDUP_HORIZONTAL gives 7;
// without a unit it gives 3.
int DuplexChoiceOf(const SettingsRecord& record) {
    bool unit = HasDuplexUnit(record.priv.DeviceOption);
    bool manual = record.priv.sDup_Manual != 0;
    switch (record.dm.dmDuplex) {
        case DMDUP_VERTICAL:
            return unit ? (manual ? 6 : 4) : 2;
        case DMDUP_HORIZONTAL:
            return unit ? (manual ? 7 : 5) : 3;
        default:
            return 1;
    }
}

// Builds the combination from the record alone. The paper index already follows fit to paper, so
// it may stand for a different paper than dmPaperSize.
ConflictSetting CurrentCombination(const ModelEntry& model, const SettingsRecord& record) {
    const PrivateSettings& p = record.priv;
    ConflictSetting s;
    s.paperIndex = PaperIndexForCheck(model, record, record.dm.dmPaperSize);
    s.source = record.dm.dmDefaultSource;
    s.media = p.wMediaType;
    s.duplexChoice = DuplexChoiceOf(record);
    s.outputTray = p.OutputBin;
    s.finishingMode = p.dwFinishingMode;
    s.deviceOptions = static_cast<uint16_t>(p.DeviceOption);
    s.paperCheckFlags = p.wPaperCheckFlags;
    s.finisherOption = p.dwFinisherOption;
    return s;
}

bool UserSizeFitsSource(const ModelEntry& model,
                        const SettingsRecord& record,
                        int paperId,
                        int source,
                        UserPaperLookup lookup) {
    // True means there is nothing to object to, which includes every case where no size limit
    // applies: an A3 model, fit to paper on, a paper of fixed size or an id missing from the
    // store.
    if ((model.info.dwCaps & Cap::A3Printer) || FitToPaperOn(record))
        return true;
    Size size;
    if (!UserSizeOf(record, paperId, lookup, &size))
        return true;
    // Limits are inclusive. A sheet of 2100 by 4000 is too long for most sources at 3556, but
    // passes for the manual ones, which take lengths up to 13208.
    Size low = {1480, 2100}, high = {2159, 3556};
    if (source == kSourceTray1 && !(model.info.dwCaps & Cap::FirstLarge))
        low = {1000, 1480};
    else if (source == kSourceManual || source == kSourceMpt)
        low = {860, 1400}, high = {2159, 13208};
    return size.width >= low.width && size.width <= high.width && size.length >= low.length &&
           size.length <= high.length;
}

// Leaves the record untouched; the manual flag and effective source that belong to the combination
// are handed back in the outcome for the caller to store.
ConflictOutcome ComputeConflictMask(const ModelEntry& model,
                                    const SettingsRecord& record,
                                    ConflictChange change,
                                    const ConflictSetting& setting,
                                    UserPaperLookup lookup) {
    const ModelInfo& info = model.info;
    bool duplexUnit = HasDuplexUnit(setting.deviceOptions);
    // For a paper change the new id is the change's value, so the check does not depend on the
    // record holding it yet.
    int paperId = change.kind == kChangePaper ? change.value : record.dm.dmPaperSize;
    ConflictOutcome out;
    // Worked out before the parts run, because both the layout and the source tests depend on the
    // flag as it will be after the duplex choice.
    out.sDupManual = ManualFlagOfChoice(duplexUnit, setting.duplexChoice, record.priv.sDup_Manual);
    out.effectiveSource = EffectiveSource(info, setting.source, record);
    int printedId = PaperIdOfIndex(info, setting.paperIndex);
    if (printedId == 0)
        printedId = DefaultPaperId(info);
    out.paperIs70 = printedId == 70;

    uint32_t mediaFlags = MediaFlagsOf(model, setting.media);
    // Sources from 512 up are checked with the first media row whatever media is chosen. With an
    // empty table the flags are 0 and the media tests fail.
    if (setting.source >= 512)
        mediaFlags = model.mediaTableCount > 0 ? model.mediaTable[0].descriptor : 0;
    // The values are matched to the members by position. Swapping neighbours of the same type,
    // such as the paper and media flags, would still build and give wrong masks.
    CheckInput in{model,
                  record,
                  setting,
                  change.kind,
                  change.value,
                  PaperDescriptorOfIndex(model, setting.paperIndex),
                  mediaFlags,
                  paperId,
                  printedId,
                  duplexUnit,
                  setting.duplexChoice != 1,
                  out.sDupManual,
                  lookup};
    uint32_t mask = LayoutPart(in) | OutputTrayPart(in);
    if (IsEnvelopeClass(printedId) && setting.media != 5)
        mask |= Conflict::EnvelopeMedia;
    mask |= SourcePart(in);
    out.mask = mask;
    return out;
}

namespace {

// The proposals of each mask bit: (bit, the kind that excludes the first, first proposal, the
// kind that excludes the second, second proposal). 0 as a kind: always proposed. Proposals that
// depend on more than the bit (sources of 0x1 and 0x40, the tray of 0x40000) are worked out
// apart and marked kProposeBySource / kProposeByTray here.
constexpr uint32_t kProposeBySource = 1u << 30;
// Both placeholders must stay clear of the real proposal bits. ProposalsOfMask replaces them
// within the rule that set them, so they do not reach ApplyProposals.
constexpr uint32_t kProposeByTray = 1u << 31;

struct ProposalRule {
    uint32_t bit;
    int kind1;
    uint32_t first;
    int kind2;
    uint32_t second;
};

// Each rule offers a remedy on either side of the clash and drops the side the user just changed.
// For PaperTray after a paper change only kProposeTrayChange remains; after a tray change, only
// the default paper. The order of the rows does not matter, as their results are combined.
constexpr ProposalRule kProposalRules[] = {
    {Conflict::PaperSource, kChangePaper, kProposeDefaultPaper, kChangeSource, kProposeBySource},
    {Conflict::EnvelopeMedia, kChangePaper, kProposeDefaultPaper, kChangeMedia, kProposeMedia5},
    {Conflict::PaperDuplex, kChangePaper, kProposeDefaultPaper, kChangeDuplex, kProposeDuplexOff},
    {Conflict::PaperTray, kChangePaper, kProposeDefaultPaper, kChangeOutputTray, kProposeTrayChange},
    {Conflict::PaperBooklet, kChangePaper, kProposeFitPaper, kChangeBooklet, kProposeLayoutDuplexReset},
    {Conflict::MediaSource, kChangeSource, kProposeSource4, kChangeMedia, kProposeMedia0},
    {Conflict::SourceDuplex, kChangeSource, kProposeBySource, kChangeDuplex, kProposeDuplexOff},
    {Conflict::A3SourceTray, kChangeSource, kProposeSource7, kChangeOutputTray, kProposeTrayChange},
    {Conflict::ManualSourceBooklet, kChangeSource, kProposeSource7, kChangeBooklet, kProposeLayoutDuplexReset},
    {Conflict::MediaDuplex, kChangeMedia, kProposeMedia0, kChangeDuplex, kProposeDuplexOff},
    {Conflict::MediaTray, kChangeMedia, kProposeMedia0, kChangeOutputTray, kProposeTrayChange},
    {Conflict::MediaBooklet, kChangeMedia, kProposeMedia0, kChangeBooklet, kProposeLayoutDuplexReset},
    {Conflict::FinisherPaper, kChangePaper, kProposeDefaultPaper, kChangeFinisher, kProposeFinisherNone},
    {Conflict::FinisherMedia, kChangeMedia, kProposeMedia0, kChangeFinisher, kProposeFinisherNone},
    {Conflict::FinisherNeedsTray, kChangeOutputTray, kProposeByTray, kChangeFinisher, kProposeFinisherNone},
    {Conflict::LongEdgeFeed, kChangeLongEdgeFeed, kProposeLongEdgeToggle, kChangeOutputTray, kProposeTrayChange},
    {Conflict::PunchPaper, kChangePaper, kProposePaper8, kChangeFinisher, kProposeFinisherNone},
    {Conflict::BookletFinisher, kChangeBooklet, kProposeLayoutDuplexReset, kChangeFinisher, kProposeFinisherNone},
    {Conflict::FinisherTrayPaper, kChangePaper, kProposeDefaultPaper, kChangeOutputTray, kProposeTray0},
    {Conflict::PosterUserSize, kChangePaper, kProposeDefaultPaper, kChangePoster, kProposeLayoutDuplexReset},
    {Conflict::PosterFinisher, kChangePoster, kProposeLayoutDuplexReset, kChangeFinisher, kProposeFinisherNone},
    {Conflict::ManualDuplexNup, kChangeDuplex, kProposeDuplexOff, kChangeLayout, kProposeLayoutReset},
    {Conflict::ManualDuplexCopies, 0, kProposeCopies1, 0, 0},
};

// The proposals that change the setting of a change kind: whatever the bits ask, these are
// never proposed for a change of that kind, since the user is choosing that setting right now.
uint32_t ProposalsTouchingKind(int kind) {
    // The kinds in the rules are not enough by themselves, since a remedy can touch a setting
    // through another bit. After a duplex change, ManualSourceBooklet would offer the layout reset
    // that also turns duplex off; this mask removes it.
    switch (kind) {
        case kChangePaper:
            return kProposeDefaultPaper | kProposeFitPaper | kProposePaper8;
        case kChangeSource:
            return kProposeSource4 | kProposeSource7 | kProposeSource1 | kProposeSource4Manual;
        case kChangeMedia:
            return kProposeMedia0 | kProposeMedia5;
        case kChangeDuplex:
            return kProposeDuplexOff | kProposeLayoutDuplexReset;
        case kChangeOutputTray:
            return kProposeTrayChange | kProposeTray18 | kProposeTray0;
        case kChangeBooklet:
        case kChangePoster:
        case kChangeLayout:
            return kProposeLayoutReset | kProposeLayoutDuplexReset;
        case kChangeLongEdgeFeed:
            return kProposeLongEdgeToggle;
        case kChangeFinisher:
            return kProposeFinisherNone;
        default:
            return 0;
    }
}

// The source that the two-sided source conflict (0x40) proposes.
uint32_t TwoSidedSourceProposal(const ModelInfo& info, const SettingsRecord& record) {
    // Reads the flag from the record and not from the outcome, so the caller must store the
    // outcome's flag in the record first.
    bool manual = record.priv.sDup_Manual != 0;
    if (manual && record.dm.dmPaperSize == 70)
        return kProposeSource4Manual;
    int id = info.wModelID;
    bool listed = IsOneOf(id, {38, 39, 40, 42, 43, 45, 46, 47, 48, 49, 50, 51, 53, 54, 57, 58, 59, 60, 61, 63});
    if (listed) {
        // A listed model gets the automatic source only if it is also in the shorter list and
        // MPFisManual is set: id 46 with the flag set gives kProposeSource7, id 38 gives the
        // manual source either way. For unlisted models the manual flag alone decides.
        bool autoFirst = record.priv.MPFisManual && (IsOneOf(id, {46, 47, 48, 49, 50, 51, 58, 59, 60}));
        return autoFirst ? kProposeSource7 : kProposeSource4Manual;
    }
    return manual ? kProposeSource4Manual : kProposeSource7;
}

}  // namespace

uint32_t ProposalsOfMask(const ModelEntry& model,
                         const SettingsRecord& record,
                         ConflictChange change,
                         const ConflictOutcome& outcome) {
    uint32_t proposals = 0;
    for (const ProposalRule& rule : kProposalRules) {
        if (!(outcome.mask & rule.bit))
            continue;
        if (rule.kind1 != change.kind)
            proposals |= rule.first;
        if (rule.second && rule.kind2 != change.kind)
            proposals |= rule.second;
        // Resolved inside the loop, while the rule that asked is still known: PaperSource and
        // SourceDuplex use the same placeholder but choose the source differently.
        if (proposals & kProposeBySource) {
            proposals &= ~kProposeBySource;
            if (rule.bit == Conflict::PaperSource)
                proposals |= (outcome.sDupManual && outcome.paperIs70) ? kProposeSource4Manual : kProposeSource7;
            else
                proposals |= TwoSidedSourceProposal(model.info, record);
        }
        if (proposals & kProposeByTray) {
            proposals &= ~kProposeByTray;
            // A value of 1 or 2 leads to tray 18; any other leaves ApplyProposals to choose the
            // tray from the current one.
            proposals |= (change.value == 1 || change.value == 2) ? kProposeTray18 : kProposeTrayChange;
        }
    }
    // A mask can end up with no proposals at all; the change is then accepted without a question.
    return proposals & ~ProposalsTouchingKind(change.kind);
}

namespace {

void SetPaper(const ModelEntry& model, int index, SettingsRecord* record) {
    const ModelInfo& info = model.info;
    int id = PaperIdOfIndex(info, index);
    if (id == 0)
        return;
    PaperSize size = PaperDimensionsOfIndex(info, index);
    PrivateSettings& p = record->priv;
    // With fit to paper on, only the sheet is replaced and the document keeps its own size. The
    // DEVMODE paper fields must stay as they are in that case.
    if (FitToPaperOn(*record)) {
        p.dwFitPaper = id;
        p.wFitPaperWidth = static_cast<uint16_t>(size.width);
        p.wFitPaperLength = static_cast<uint16_t>(size.length);
        return;
    }
    record->dm.dmPaperSize = static_cast<short>(id);
    record->dm.dmPaperWidth = static_cast<short>(size.width);
    record->dm.dmPaperLength = static_cast<short>(size.length);
    // The width and length flags tell a driver to use the explicit size over dmPaperSize, so they
    // are cleared now that a table paper is chosen.
    record->dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    p.fUserDefPaper = 0;
}

// Drops booklet, poster and several pages per sheet together. Duplex is left alone; the proposal
// that resets both does that itself.
void ResetLayout(PrivateSettings* p) {
    p->dwFinishingMode = 0;
    p->dwNupPages = p->dwNupAcross = p->dwNupDown = 1;
    p->multipage = 0;
}

// Starts from the paper in effect, so the result depends on the fit-to bit at the time of the
// call.
int FitReplacement(const ModelEntry& model, const SettingsRecord& record) {
    const int paper = FitToPaperOn(record) ? record.priv.dwFitPaper : record.dm.dmPaperSize;
    return FitPaperOfId(model, paper, FinisherInstalled(model));
}

}  // namespace

// Carries out the proposals in a fixed order, and where two set the same field the later one
// stays: the default paper together with paper 8 ends as paper 8. Call it once per set, because
// the tray change and the long edge proposal toggle and a second call could undo them.
void ApplyProposals(const ModelEntry& model, uint32_t proposals, SettingsRecord* record) {
    PrivateSettings& p = record->priv;
    DEVMODEW& dm = record->dm;
    if (proposals & kProposeDefaultPaper)
        SetPaper(model, model.info.defaultPaper, record);
    if (proposals & kProposePaper8)
        SetPaper(model, PaperIndexOfId(model, 8, FinisherInstalled(model)), record);
    if (proposals & kProposeFitPaper) {
        // Must come before the fit-to bit is set. Afterwards FitReplacement would start from the
        // old dwFitPaper instead of the document paper.
        int replacement = FitReplacement(model, *record);
        p.fitpage |= kFitToPaper;
        if (replacement != p.dwFitPaper) {
            p.dwFitPaper = replacement;
            // The turned bit described the previous fit-to paper. If the paper stays the same, the
            // bit and the stored size stay too.
            p.fitpage &= ~kFitPaperTurned;
            const int index = PaperIndexOfId(model, replacement, FinisherInstalled(model));
            PaperSize size = PaperDimensionsOfIndex(model.info, index);
            p.wFitPaperWidth = static_cast<uint16_t>(size.width);
            p.wFitPaperLength = static_cast<uint16_t>(size.length);
        }
    }
    if (proposals & kProposeSource4)
        dm.dmDefaultSource = kSourceManual;
    if (proposals & kProposeSource7)
        dm.dmDefaultSource = kSourceAuto;
    if (proposals & kProposeSource1)
        dm.dmDefaultSource = kSourceTray1;
    if (proposals & kProposeSource4Manual)
        dm.dmDefaultSource = kSourceManual;
    if (proposals & kProposeMedia0)
        p.wMediaType = 0;
    if (proposals & kProposeMedia5)
        p.wMediaType = 5;
    if (proposals & kProposeDuplexOff)
        dm.dmDuplex = DMDUP_SIMPLEX;
    if (proposals & kProposeLayoutReset)
        ResetLayout(&p);
    if (proposals & kProposeCopies1)
        dm.dmCopies = 1;
    if (proposals & kProposeTrayChange) {
        // With a finisher, 17 goes to 0 and any other tray to 17; without one the tray becomes 1.
        // The row for this proposal in ConflictRows repeats the same choice and must change with
        // it.
        if (p.DeviceOption & kOptionFinisher)
            p.OutputBin = p.OutputBin == 17 ? 0 : 17;
        else
            p.OutputBin = 1;
    }
    if (proposals & kProposeTray18)
        p.OutputBin = 18;
    if (proposals & kProposeTray0)
        p.OutputBin = 0;
    if (proposals & kProposeLayoutDuplexReset) {
        ResetLayout(&p);
        dm.dmDuplex = DMDUP_SIMPLEX;
    }
    // LongEdgeFeed is raised only while this bit is off, so for that conflict the toggle switches
    // it on.
    if (proposals & kProposeLongEdgeToggle)
        p.wPaperCheckFlags ^= kPaperCheckLongEdge;
    if (proposals & kProposeFinisherNone)
        p.dwFinisherOption = 0;
}

namespace {

// The names of the envelope papers of the envelope mode: alone, or shorter in texts with an arrow.
int EnvelopeNameId(const ModelInfo& info, int paperId, bool inArrow) {
    int id = (info.dwCaps & Cap::EnvMode) ? EnvelopeModeNameId(paperId) : 0;
    // The short names lie in a parallel block of strings with the same spacing: 340 becomes 9040.
    // An id of 0 means the paper has no envelope mode name and is passed through.
    return id && inArrow ? id - 336 + 9036 : id;
}

// Words the current and proposed values for the rows. It refers to the model and record without
// copying them, so it reads the state before ApplyProposals runs.
struct RowTexts {
    const ModelEntry& model;
    const SettingsRecord& record;
    HMODULE strings;
    UserPaperLookup lookup;

    std::wstring Paper(int id, bool inArrow, int width, int length) const {
        // The envelope mode name goes first, then the user's own name from the store, then the
        // table name. A paper found in none of them gives an empty text.
        if (int nameId = EnvelopeNameId(model.info, id, inArrow))
            return LoadLanguageText(strings, nameId);
        UserPaper user;
        if (IsUserPaper(id) && lookup && lookup(id, &user))
            return user.name;
        int index = PaperIndexOfId(model, id, FinisherInstalled(model));
        return index >= 0 ? PaperNameOfIndex(model.info, index, width, length, record.priv.DispType) : std::wstring();
    }
    std::wstring Document(bool inArrow) const {
        return Paper(record.dm.dmPaperSize, inArrow, record.dm.dmPaperWidth, record.dm.dmPaperLength);
    }
    std::wstring Table(int id, bool inArrow) const {
        PaperSize size = PaperDimensionsOfIndex(model.info, PaperIndexOfId(model, id, FinisherInstalled(model)));
        // The row of a user-sized paper does not carry the user's measurements, so the size put
        // into the name comes from the record.
        if (id == kPaperCustom || id == kPaperFreeSize263 || id == kPaperFreeSize264)
            size = {record.priv.wCustomWidth, record.priv.wCustomLength};
        return Paper(id, inArrow, size.width, size.length);
    }
    std::wstring Arrow(const std::wstring& to) const { return Document(true) + L" -> " + to; }

    std::wstring Source(int id) const { return LoadLanguageText(strings, SourceNameIdOf(model.info, id)); }
    std::wstring Media(int id) const {
        // The model's own name for a media wins over the general one; an id unknown to both lists
        // gives an empty text.
        for (int i = 0; i < model.mediaTableCount && i < kMaxListItems; ++i)
            if (model.mediaTable[i].id == id)
                return LoadLanguageText(strings, model.mediaTable[i].nameId);
        for (const MediaIdRow& row : MediaIdRows())
            if (row.id == id)
                return LoadLanguageText(strings, row.nameId);
        return {};
    }
    std::wstring Tray(int bin) const {
        return LoadLanguageText(strings, bin == 1 ? 4501 : bin == 17 ? 4502 : bin == 18 ? 4503 : 4500);
    }
};

// Strings 4700 to 4706 name the items 1 to 7 of the duplex list.
int DuplexNameId(const SettingsRecord& record) {
    // Choice 6, for example, gives 4705, so the strings must stay in the order of the list.
    return 4699 + DuplexChoiceOf(record);
}

// Several options share one text. An option not listed here reads the same as no finishing and
// therefore gets no row when its removal is proposed.
int FinisherOptionNameId(uint32_t option) {
    switch (option) {
        case 0x00000001:
            return 5401;
        case 0x00010001:
        case 0x00100001:
        case 0x01000001:
            return 5402;
        case 0x00010000:
        case 0x00100000:
        case 0x01000000:
            return 5403;
        case 0x00020000:
        case 0x00200000:
        case 0x02000000:
            return 5404;
        default:
            return 5400;
    }
}

}  // namespace

// Must be called before ApplyProposals, since the current column is read from the record. Rows
// come out in the order of the tests below.
std::vector<ConflictRow> ConflictRows(const ModelEntry& model,
                                      const SettingsRecord& record,
                                      uint32_t proposals,
                                      HMODULE stringModule,
                                      UserPaperLookup lookup) {
    const RowTexts t{model, record, stringModule, lookup};
    const PrivateSettings& p = record.priv;
    const DEVMODEW& dm = record.dm;
    std::vector<ConflictRow> rows;
    // A setting that would stay as it is is no proposal.
    auto add = [&](int nameId, std::wstring current, std::wstring proposed) {
        // The displayed texts are compared, not the values. A dropped row only hides the proposal;
        // ApplyProposals still carries it out.
        if (current != proposed)
            rows.push_back({nameId, LoadLanguageText(stringModule, nameId), std::move(current), std::move(proposed)});
    };
    bool fitOn = FitToPaperOn(record);
    bool fitProposed = proposals & kProposeFitPaper;
    int defaultId = DefaultPaperId(model.info);
    if (proposals & (kProposeDefaultPaper | kProposeFitPaper)) {
        // With fit to paper on, the document paper stays on the left of the arrow and the sheet on
        // the right is what changes.
        if (fitOn)
            add(9204, t.Arrow(t.Table(p.dwFitPaper, true)), t.Arrow(t.Table(defaultId, true)));
        else if (fitProposed)
            add(9204, t.Document(false), t.Arrow(t.Table(FitReplacement(model, record), true)));
        else
            add(9204, t.Document(false), t.Table(defaultId, false));
    }
    std::wstring source = t.Source(dm.dmDefaultSource);
    if (proposals & kProposeSource4)
        add(9205, source, t.Source(kSourceManual));
    if (proposals & kProposeSource7)
        add(9205, source, t.Source(kSourceAuto));
    if (proposals & kProposeSource1)
        add(9205, source, t.Source(kSourceTray1));
    if (proposals & kProposeSource4Manual)
        add(9205, source, t.Source(kSourceManual));
    if (proposals & kProposeMedia0)
        add(9206, t.Media(p.wMediaType), t.Media(0));
    if (proposals & kProposeMedia5)
        add(9206, t.Media(p.wMediaType), t.Media(5));
    if (proposals & kProposeDuplexOff)
        add(9207, LoadLanguageText(stringModule, DuplexNameId(record)), LoadLanguageText(stringModule, 4700));
    if (proposals & kProposeLayoutReset) {
        int current = p.dwNupPages == 2 ? 4603 : p.dwNupPages == 4 ? 4604 : 4600;
        add(9214, LoadLanguageText(stringModule, current), LoadLanguageText(stringModule, 4600));
    }
    if (proposals & kProposeCopies1)
        add(9215, std::to_wstring(dm.dmCopies), L"1");
    if (proposals & kProposeTrayChange) {
        // Text of the tray that ApplyProposals will set: 4500 for tray 0, 4502 for 17 and 4501 for
        // 1.
        int proposed = (p.DeviceOption & kOptionFinisher) ? (p.OutputBin == 17 ? 4500 : 4502) : 4501;
        add(9208, t.Tray(p.OutputBin), LoadLanguageText(stringModule, proposed));
    }
    if (proposals & kProposeTray18)
        add(9208, t.Tray(p.OutputBin), LoadLanguageText(stringModule, 4503));
    if (proposals & kProposeLayoutDuplexReset)
        add(9209, LoadLanguageText(stringModule, p.dwFinishingMode == 2 ? 4602 : 4601), LoadLanguageText(stringModule, 4600));
    if (proposals & kProposeTray0)
        add(9208, t.Tray(p.OutputBin), LoadLanguageText(stringModule, 4500));
    if (proposals & kProposeLongEdgeToggle) {
        bool on = p.wPaperCheckFlags & kPaperCheckLongEdge;
        add(9212, LoadLanguageText(stringModule, on ? 9300 : 9301), LoadLanguageText(stringModule, on ? 9301 : 9300));
    }
    if (proposals & kProposeFinisherNone)
        add(9213, LoadLanguageText(stringModule, FinisherOptionNameId(p.dwFinisherOption)), LoadLanguageText(stringModule, 5400));
    if (proposals & kProposePaper8) {
        // With a fit-to paper in play the new paper is the target of the arrow; otherwise it
        // replaces the document paper and is named alone.
        if (fitOn || fitProposed)
            add(9204, fitOn ? t.Arrow(t.Table(p.dwFitPaper, true)) : t.Document(false), t.Arrow(L"A3"));
        else
            add(9204, t.Document(false), LoadLanguageText(stringModule, 325));
    }
    return rows;
}

// Decides whether manual duplex can stand for the given paper, source, media and layout. Any test
// that fails clears the flag and returns, in which case wEffectiveSource keeps its earlier value.
void ApplyManualDuplexRule(const ModelEntry& model,
                           int paperIndex,
                           int source,
                           int media,
                           int duplexChoice,
                           SettingsRecord* record) {
    PrivateSettings& p = record->priv;
    if (duplexChoice == 1) {
        p.sDup_Manual = 0;
        return;
    }
    bool unit = HasDuplexUnit(p.DeviceOption);
    // Updated before manualKind is worked out, because choices 2 and 3 with a unit are manual or
    // automatic according to this flag.
    p.sDup_Manual = ManualFlagOfChoice(unit, duplexChoice, p.sDup_Manual);
    bool manualKind = !unit || duplexChoice == 6 || duplexChoice == 7 || p.sDup_Manual;
    uint32_t paperFlags = PaperDescriptorOfIndex(model, paperIndex);
    if (!(paperFlags & (manualKind ? kFlagManualDuplex : kFlagAutoDuplex))) {
        p.sDup_Manual = 0;
        return;
    }
    if (!IsOneOf(source, {kSourceTray1, kSourceManual, 259, 260})) {
        p.sDup_Manual = 0;
        return;
    }
    // The media's second flag byte: 0x1 allows automatic, 0x4 manual two-sided printing.
    uint32_t mediaHigh = (MediaFlagsOf(model, media) >> 8) & 0xFF;
    // Stays 0 for choices 2 and 3 with a unit, which skips the media test. The values are the
    // duplex flags moved down by eight bits: 0x100 becomes 0x1 and 0x400 becomes 0x4.
    uint32_t need = 0;
    if (!unit)
        need = 0x4;
    else if (duplexChoice == 4 || duplexChoice == 5)
        need = 0x1;
    else if (duplexChoice == 6 || duplexChoice == 7)
        need = 0x4;
    if (need && !(mediaHigh & need)) {
        p.sDup_Manual = 0;
        return;
    }
    // Only plain pages, one to a sheet, keep the flag; booklet, poster and two or more pages per
    // sheet clear it.
    if (p.dwFinishingMode == 0 && p.dwNupPages < 2) {
        // Without a unit there is no automatic way to print both sides, so the flag is forced on.
        // With one, the value set by the duplex choice stands.
        if (!unit)
            p.sDup_Manual = 1;
        p.wEffectiveSource = EffectiveSource(model.info, source, *record);
    } else {
        p.sDup_Manual = 0;
    }
}

int ChangeKindNameId(int kind) {
    // The string is computed from the kind's number, so reordering the kinds from kChangePaper to
    // kChangeLayout would give wrong names. Poster and layout are mapped by hand, and a kind
    // outside the range other than kChangeOther gives 0.
    if (kind >= kChangePaper && kind <= kChangeLayout)
        return kind == kChangePoster ? 9209 : kind == kChangeLayout ? 9214 : 9203 + kind;
    return kind == kChangeOther ? 9216 : 0;
}

// Returns 1 when the combination stands, with or without proposals applied, and 2 when an argument
// is missing or the dialog ends with anything but IDOK. After a refusal the proposals are not
// applied.
int CheckSettingsConflict(HWND page,
                          const ConflictEnvironment& env,
                          ConflictState* state,
                          SettingsRecord* record,
                          const ConflictSetting& setting) {
    if (!env.model || !state || !record)
        return 2;
    ConflictOutcome outcome = ComputeConflictMask(*env.model, *record, state->change, setting);
    // Stored before ProposalsOfMask, which reads the flag from the record when it picks a source.
    // Both values remain in the record even if the user then refuses the dialog.
    record->priv.sDup_Manual = outcome.sDupManual;
    record->priv.wEffectiveSource = outcome.effectiveSource;
    state->conflictMask = outcome.mask;
    state->paperIs70 = outcome.paperIs70;
    if (outcome.mask == 0)
        return 1;
    uint32_t proposals = ProposalsOfMask(*env.model, *record, state->change, outcome);
    std::vector<ConflictRow> rows = ConflictRows(*env.model, *record, proposals, env.stringModule);
    // With nothing else to change there is nothing to ask.
    if (!rows.empty() &&
        RunConflictDialog(page, env.dialogModule, env.stringModule, ChangeKindNameId(state->change.kind), rows) != IDOK)
        return 2;
    // Also reached with no rows to show, so a proposal that reads the same before and after is
    // applied silently. The mask is not computed again; state->conflictMask keeps the bits found
    // before the changes.
    ApplyProposals(*env.model, proposals, record);
    return 1;
}

}  // namespace qelt
