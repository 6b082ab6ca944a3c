// The settings conflict check: every paper-handling change of the tabs is offered here before it
// is stored. The mask and the proposals are pure functions of the model, the record and the
// change; the dialog that shows the proposals is CheckSettingsConflict.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_info.h"
#include "model/settings_record.h"
#include "model/user_papers.h"
#include "sheets/dialogs/conflict_dlg.h"

namespace qelt {

// Kinds of change, each with the id of its name string (9204 + kind - 1, poster 9209, 13 9216).
enum ChangeKind : int {
    kChangePaper = 1,         // value: the new paper id
    kChangeSource = 2,        // value: the new source id
    kChangeMedia = 3,         // value: the new media id
    kChangeDuplex = 4,        // value: the current N-up page count
    kChangeOutputTray = 5,    // value: the new tray
    kChangeBooklet = 6,       // value: 1
    kChangeQuality = 7,       // value: quality table flags of the level
    kChangeColor = 8,         // value: 0
    kChangeLongEdgeFeed = 9,  // value: the new bit value
    kChangeFinisher = 10,     // value: list position
    kChangePoster = 11,       // value: 2
    kChangeLayout = 12,       // value: the layout item
    kChangeOther = 13,
};

// The change being checked, as the tabs keep it: kind in the low half, value in the high half.
struct ConflictChange {
    uint16_t kind = 0;
    uint16_t value = 0;
    uint32_t Packed() const { return kind | (static_cast<uint32_t>(value) << 16); }
};

// The combination that would result from the change.
struct ConflictSetting {
    int paperIndex = -1;  // position in the model's paper list of the paper in effect
    int source = 0;
    int media = 0;         // media id
    int duplexChoice = 1;  // item of the duplex list: 1 off, 2/3 without unit, 4/5 automatic, 6/7 manual
    int outputTray = 0;
    int finishingMode = 0;  // 0 normal, 1 booklet, 2 poster, or the layout item of a layout change
    uint16_t deviceOptions = 0;
    uint16_t paperCheckFlags = 0;
    uint32_t finisherOption = 0;
};

// The paper row a check uses for a paper: that of the fit-to paper when fit-to-paper is on, the
// row of 256 for user-defined papers, the default row for ids the model does not offer.
int PaperIndexForCheck(const ModelEntry& model, const SettingsRecord& record, int paperId);

// The duplex list item that shows the record's two-sided printing.
int DuplexChoiceOf(const SettingsRecord& record);

// The combination of the record as it stands; a tab changes the one setting it checks.
ConflictSetting CurrentCombination(const ModelEntry& model, const SettingsRecord& record);

// Where the user-defined paper sizes come from (the user paper store in production).
using UserPaperLookup = bool (*)(int id, UserPaper* out);

// What a check found: the mask, and the side effects the tabs keep whatever the outcome.
struct ConflictOutcome {
    uint32_t mask = 0;
    bool paperIs70 = false;
    int16_t sDupManual = 0;
    int16_t effectiveSource = 0;
};

// Installed-option bits of DeviceOption the check reads.
constexpr uint16_t kOptionFinisher = 0x01;
constexpr uint16_t kOptionHardDisk = 0x02;
constexpr uint16_t kOptionDuplexUnit = 0x08;
constexpr uint16_t kOptionFeeder = 0x40;

ConflictOutcome ComputeConflictMask(const ModelEntry& model,
                                    const SettingsRecord& record,
                                    ConflictChange change,
                                    const ConflictSetting& setting,
                                    UserPaperLookup lookup = FindUserPaper);

// Whether a user-sized paper (256, 263, 264 or a user-defined id) fits a source's size limits.
bool UserSizeFitsSource(const ModelEntry& model,
                        const SettingsRecord& record,
                        int paperId,
                        int source,
                        UserPaperLookup lookup = FindUserPaper);

// What the conflict dialog proposes for a mask, one bit per proposal, in the order of its rows.
enum Proposal : uint32_t {
    kProposeDefaultPaper = 1u << 0,
    kProposeFitPaper = 1u << 1,
    kProposeSource4 = 1u << 2,
    kProposeSource7 = 1u << 3,
    kProposeSource1 = 1u << 4,
    kProposeSource4Manual = 1u << 5,
    kProposeMedia0 = 1u << 6,
    kProposeMedia5 = 1u << 7,
    kProposeDuplexOff = 1u << 8,
    kProposeLayoutReset = 1u << 9,
    kProposeCopies1 = 1u << 10,
    kProposeTrayChange = 1u << 11,
    kProposeTray18 = 1u << 12,
    kProposeLayoutDuplexReset = 1u << 13,
    kProposeTray0 = 1u << 14,
    kProposeLongEdgeToggle = 1u << 15,
    kProposeFinisherNone = 1u << 16,
    kProposePaper8 = 1u << 17,
};

// The proposals for a mask; never one for the setting of the change's own kind.
uint32_t ProposalsOfMask(const ModelEntry& model,
                         const SettingsRecord& record,
                         ConflictChange change,
                         const ConflictOutcome& outcome);

// Applies the proposals to the record, in the dialog's order (OK).
void ApplyProposals(const ModelEntry& model, uint32_t proposals, SettingsRecord* record);


// The rows of the proposals, texts from the string module (source names from the source table).
std::vector<ConflictRow> ConflictRows(const ModelEntry& model,
                                      const SettingsRecord& record,
                                      uint32_t proposals,
                                      HMODULE stringModule,
                                      UserPaperLookup lookup = FindUserPaper);

// The manual-duplex rule, applied by the tabs after an accepted change: updates sDup_Manual and
// wEffectiveSource of the record.
void ApplyManualDuplexRule(const ModelEntry& model,
                           int paperIndex,
                           int source,
                           int media,
                           int duplexChoice,
                           SettingsRecord* record);

// The id of the name string of a change kind; 0 for an unknown kind.
int ChangeKindNameId(int kind);

// What the tab keeps between checks.
struct ConflictState {
    ConflictChange change;
    uint32_t conflictMask = 0;
    bool paperIs70 = false;
};

// What the check needs of the sheet.
struct ConflictEnvironment {
    const ModelEntry* model = nullptr;
    HMODULE stringModule = nullptr;
    HMODULE dialogModule = nullptr;
};

// The check of a change: 1 when the change may be stored (no conflict, or the dialog was closed
// with OK and its proposals applied to the record), 2 when the user refused it. The check's side
// effects on sDup_Manual and wEffectiveSource stay in the record either way.
int CheckSettingsConflict(HWND page,
                          const ConflictEnvironment& env,
                          ConflictState* state,
                          SettingsRecord* record,
                          const ConflictSetting& setting);

}  // namespace qelt
