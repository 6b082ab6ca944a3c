// The Job options tab: quality, toner, print mode, job type, copies, orientation, output, scaling
// and the doors to the graphic dialogs and the outside job modules.
#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <cwchar>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "sheets/dialogs/job_type_dlg.h"
#include "jobs/job_modules.h"
#include "model/master_paper.h"
#include "model/paper_tables.h"
#include "model/record_rules.h"
#include "platform/help_seam.h"
#include "platform/module_state.h"
#include "resources/resource_lookup.h"
#include "sheets/dialogs/watermark_dlg.h"
#include "sheets/job_options_values.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/advanced_dlg.h"
#include "sheets/dialogs/font_dlg.h"
#include "sheets/dialogs/overlay_dlg.h"
#include "sheets/setting_selector.h"
#include "sheets/preview_feed.h"
#include "sheets/settings_conflict.h"
#include "sheets/sheet_ui.h"
#include "sheets/settings_groups.h"
#include "sheets/tab_pages.h"

namespace qelt {
namespace {

// Texts, popup help, the controls a read-only sheet disables, and the bound ones.
const ControlRow kControls[] = {
    {210, 2400, 5160},
    {211, 0, 5160, true},
    {212, 10804, 5160, true},
    {213, 10805, 5160, true},
    {214, 10806, 5160, true},
    {215, 10800, 5160, true},
    {216, 10801, 5160, true},
    {217, 10802, 5160, true},
    {218, 10803, 5160, true},
    {219, 2409, 5161, true},
    {2570, 0, 5161},
    {2571, 2410, 5161, true},
    {2572, 2411, 5161, true},
    {2573, 2412, 5161, true},
    {209, 1403, 5161, true, BitOf(QELT_FIELD(priv.TonerSave), 1)},
    {381, 7210},
    {382, 0, 5161, true},
    {383, 7216, 5178, true},
    {2688, 4200, 5128},
    {2689, 4201, 5128, true},
    {2690, 4202, 5128, true},
    {2988, 4200, 5128},
    {2989, 4201, 5128, true},
    {2990, 4202, 5128, true},
    {220, 7500, 5163},
    {221, 7501, 5163, true},
    {222, 7503, 5163, true},
    {223, 7504, 5163, true},
    {224, 7505, 5163, true},
    {225, 7506, 5163, true},
    {226, 7507, 5163, true},
    {235, 7703, 5164, true},
    {236, 2316, 5165, true},
    {237, 0, 5165, true, NumberOf(QELT_FIELD(dm.dmCopies), 1, 999, 4120, 238)},
    {238, 0, 5165, true},
    {239, 7704, 5166, true},
    {240, 2302, 5162},
    {241, 2303, 5162, true},
    {242, 2304, 5162, true},
    {243, 7707, 5162, true},
    {244, 2305, 5162, true},
    {245, 0, 5162, true},
    {250, 5310, 5167},
    {252, 0, 5167, true},
    {251, 5312, 5168, true},
    {253, 5311, 5168, true},
    {255, 0, 5168, true},
    {260, 5308, 5169},
    {261, 2515, 5169, true},
    {262, 0, 5169, true, NumberOf(QELT_FIELD(dm.dmScale), 25, 400, 3904, 263)},
    {263, 0, 5169, true},
    {264, 2518, 5169, true},
    {270, 11000, 5174, true},
    {271, 11001, 5175, true},
    {441, 11004, 5314, true},
    {272, 11002, 5176, true},
    {275, 11005, 7100, true},
    {273, 11006, 7310},
    {276, 11009, 7380, true},
    {277, 11010, 7380, true, BitOf(QELT_FIELD(priv.BlankPaper_Skip), 1)},
    {140, 9601, 5026},
    {141, 0, 5026, true},
    {142, 9602, 5026, true},
    {143, 9603, 5026, true},
    {70, 0, 5350, true},
    {60, 0, 5010, true},
    {20, 2207, 5027, true},
    {21, 0, 0, true},
};

// Control ids.
enum : int {
    kTonerSave = 209,
    kQualityPicture = 211,
    kJobTypeButton = 235,
    kCopiesLabel = 236,
    kCopiesEdit = 237,
    kCopiesArrows = 238,
    // FillCopies shows this text in place of the collate box when dmMonoCollate is 0, so the two
    // are never both visible after it has run.
    kNoCollateText = 234,
    kCollate = 239,
    kPortrait = 241,
    kLandscape = 242,
    kLandReverse = 243,
    kPortDirect = 244,
    kOrientationPicture = 245,
    kOutputList = 252,
    kFinisherLabel = 253,
    kFinisherList = 255,
    kScaleEdit = 262,
    kScaleArrows = 263,
    kScalingOff = 264,
    kWatermarkButton = 270,
    kOverlayButton = 271,
    kAdvancedButton = 272,
    kJobInfoButton = 273,
    kSpareButton = 275,
    kUserAuthButton = 276,
    kBlankSkip = 277,
    kTonerLevelLabel = 381,
    kTonerLevelList = 382,
    kFontSubstButton = 441,
    // JobTypeRadio and ApplyJobTypeRadio translate between these radio ids and the job type fields
    // of the record, so the handlers pass the ids on unchanged.
    kNormalJob = 221,
    kSecureJob = 222,
    kPrivateJob = 223,
    kStoredJob = 224,
    // FillJobType hides and disables both of these on every fill, and OnCommand has no case for
    // them.
    kHiddenJob1 = 225,
    kHiddenJob2 = 226,
};

constexpr UINT kCopiesWarningText = 8905;
constexpr UINT kCopiesWarningCaption = 4120;

// Bits of priv.DeviceOption, tested one by one: a value of 0x03 means that both the finisher and
// the hard disk are fitted.
constexpr int16_t kDeviceFinisher = 0x01;
constexpr int16_t kDeviceHardDisk = 0x02;
// Bit of dwJobTypeOption. While it is set, choosing a secure, private or stored job opens the job
// type dialog; once it is clear, the choice is taken without asking.
constexpr DWORD kNoPinYet = 0x2;
constexpr wchar_t kJobInfoHelpFile[] = L"QLJOBWMK.CHM";  // help of the job information module

// What the page remembers between messages: the job type dialog's state, the copies warning and
// the conflict check's memory between the tab's checks.
struct JobOptionsState : DialogState {
    // True only while RunJobTypeDialog is running, so that a job radio notification arriving in
    // that time does not open a second dialog from OnPrivateJob.
    bool jobDialogOpen = false;
    // Set when the dialog opened by OnPrivateJob returns false. While it is set, OnPrivateJob
    // opens no dialog and puts the check back on the normal job. OnNormalJob clears it.
    bool jobDialogCancelled = false;
    // Handed to CopiesForPrivateJob with the typed copies and set once the warning has been shown.
    // OnNormalJob clears it, so each return to a normal job starts afresh.
    bool copiesWarned = false;
    // CheckOutputChange writes the change into this and passes its address on, so it has to
    // outlive the single check.
    ConflictState conflict;
};

// Works only on a page whose dialog state was made by NewState, since the state is taken to be a
// JobOptionsState.
JobOptionsState& State(HWND page) {
    return DialogOf(page)->State<JobOptionsState>();
}

// The summary beside the preview: paper, quality and colour.
constexpr unsigned kSummaryGroups = kSummaryPaper | kSummaryQuality | kSummaryColour;

// Ties a radio button to the level stored in UiQuality and to the picture shown beside the radios.
struct QualityRadio {
    int radio;
    int level;
    int picture;
};
// Models without quality level -1 show three radios, the others four.
constexpr QualityRadio kThreeLevels[] = {{212, -4, 23}, {213, -3, 21}, {214, -2, 20}};
// The picture belongs to the row and not to the level: level -3 shows picture 21 in the table of
// three but 22 here. Look up the row in the table that the model uses.
constexpr QualityRadio kFourLevels[] = {{215, -4, 23}, {216, -3, 22}, {217, -2, 21}, {218, -1, 20}};

// Each entry pairs a tray value with its string id. The order matters: OnOutputTray finds the
// position of a tray by clearing bit 0x10, so 17 must stand at position 1 and 18 at position 2.
constexpr StringItem kOutputWithFinisher[] = {{0, 4500}, {17, 4502}, {18, 4503}};
constexpr StringItem kOutputPlain[] = {{0, 4500}, {1, 4501}};

// Gives a reference into the current record, so whatever a handler writes through it changes the
// record at once. The record must exist; Fill and Command check that before any helper runs.
PrivateSettings& Priv(SheetContext* c) {
    return c->currentRecord->priv;
}

// The last of the four QualityType slots tells whether the model has level -1; a slot holding -1
// counts as empty, as it does in OnQuality.
bool HasQualityMinus1(const SheetContext* c) {
    return c->model.info.QualityType[3] != -1;
}

// --- Fill -----------------------------------------------------------------------------------

void FillQuality(HWND page, SheetContext* c) {
    // Both sets of radios exist in the template, so each fill shows one set and hides the other.
    bool four = HasQualityMinus1(c);
    for (const QualityRadio& r : kThreeLevels)
        ShowControl(page, r.radio, !four);
    for (const QualityRadio& r : kFourLevels)
        ShowControl(page, r.radio, four);
    int level = Priv(c).UiQuality;
    // A level that the table lacks falls back to its second row, which is level -3 in both tables.
    // With three radios and UiQuality -1, radio 213 is checked with picture 21; the record keeps
    // its -1.
    const QualityRadio* chosen = four ? &kFourLevels[1] : &kThreeLevels[1];
    for (const QualityRadio& r : four ? std::span<const QualityRadio>(kFourLevels) : std::span<const QualityRadio>(kThreeLevels)) {
        SetCheck(page, r.radio, false);
        if (r.level == level)
            chosen = &r;
    }
    SetCheck(page, chosen->radio, true);
    SetPicture(page, kQualityPicture, c->dialogModule, chosen->picture);
}

// The level list shows the record's level, and only while toner saving is on can it be chosen.
void ShowTonerLevel(HWND page, SheetContext* c) {
    const bool saving = Priv(c).TonerSave != 0;
    SendDlgItemMessageW(page, kTonerLevelList, CB_SETCURSEL, Priv(c).sTonerSaveItem, 0);
    for (int id : {kTonerLevelLabel, kTonerLevelList})
        EnableControl(page, id, saving);
}

void FillToner(HWND page, SheetContext* c) {
    SetCheck(page, kTonerSave, Priv(c).TonerSave != 0);
    // The four names are added in order with item data 0, so the position in the list is itself
    // the level: 0 to 3, just as OnCommand stores it in sTonerSaveItem.
    std::vector<ListItem> levels;
    for (UINT id = 7211; id <= 7214; ++id)
        levels.push_back({StringText(c->stringModule, id), 0});
    const int level = Priv(c).sTonerSaveItem;
    // A level outside 0 to 3, such as the negative one of a record that never chose any, leaves
    // the list without a selection.
    FillList(page, kTonerLevelList, levels, level >= 0 && level < 4 ? level : -1);
    ShowTonerLevel(page, c);
}

// Toner saving switched on without a level takes the first one, so that the list shows what the
// record asks for.
void OnTonerSave(HWND page, SheetContext* c) {
    // Reads the record and not the check box, so the bound kTonerSave row of kControls must have
    // been stored before this runs. A level chosen earlier is kept.
    if (Priv(c).TonerSave != 0 && Priv(c).sTonerSaveItem < 0)
        Priv(c).sTonerSaveItem = 0;
    ShowTonerLevel(page, c);
}

// These models show radios 2989 and 2990 in place of 2689 and 2690. Both pairs lead to the same
// handler calls in OnCommand.
bool UsesSecondModePair(const SheetContext* c) {
    return c->model.info.wModelID == 54 || c->model.info.wModelID == 61;
}

void FillPrintMode(HWND page, SheetContext* c) {
    bool second = UsesSecondModePair(c);
    int first = second ? 2989 : 2689;
    for (int id : {2688, 2689, 2690})
        ShowControl(page, id, !second);
    for (int id : {2988, 2989, 2990})
        ShowControl(page, id, second);
    // Bit 0 of the kind picks the radio: 0 checks the first of the visible pair and 1 the second,
    // which always has the next higher id.
    SetCheck(page, first, !(Priv(c).wPrintModeKind & 1));
    SetCheck(page, first + 1, (Priv(c).wPrintModeKind & 1) != 0);
    bool fontsAndOverlays = Priv(c).wPrintModeKind != 1;
    EnableControl(page, kFontSubstButton, fontsAndOverlays);
    // Looks at the print mode alone. FillJobOptions takes the button away afterwards when the
    // model has no overlay capability.
    EnableControl(page, kOverlayButton, fontsAndOverlays);
    // Has to come after the loops above, because this model is not in the second group and its
    // first pair has just been shown.
    if (c->model.info.wModelID == 33) {
        for (int id : {2688, 2689, 2690, static_cast<int>(kFontSubstButton)})
            ShowControl(page, id, false);
    }
}

void EnableCopies(HWND page, bool on) {
    for (int id : {kCopiesLabel, kCopiesEdit, kCopiesArrows, kCollate})
        EnableControl(page, id, on);
}

void FillJobType(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    bool hardDisk = (priv.DeviceOption & kDeviceHardDisk) != 0;
    // Filling also corrects the record: without a hard disk a stored job type is set back to 0,
    // and the lines below already see the corrected value.
    if (!hardDisk)
        priv.wJobType = 0;
    // Setting a check from code does not clear the other radios of the group, so all four are
    // cleared before the one for the record's type is set.
    for (int id : {kNormalJob, kSecureJob, kPrivateJob, kStoredJob})
        SetCheck(page, id, false);
    SetCheck(page, JobTypeRadio(priv), true);
    // Stored, secure and proof jobs wait on the printer's disk; a normal job needs none.
    EnableControl(page, kNormalJob, true);
    for (int id : {kSecureJob, kPrivateJob, kStoredJob})
        EnableControl(page, id, hardDisk);
    ShowEnable(page, kHiddenJob1, false);
    ShowEnable(page, kHiddenJob2, false);
    EnableCopies(page, priv.wJobType == 0);
    // A normal job has nothing to enter in the job type dialog, so its button is enabled only for
    // the other types.
    EnableControl(page, kJobTypeButton, priv.wJobType != 0);
    ShowEnable(page, kCollate, priv.wJobType != 1);
}

void FillCopies(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    // Three digits are enough for the upper limit of 999 that the copies row in kControls sets.
    SendDlgItemMessageW(page, kCopiesEdit, EM_LIMITTEXT, 3, 0);
    // With manual duplex on, that is with sDup_Manual other than 0, the copies and the collate box
    // cannot be changed here.
    bool manualDuplexOff = priv.sDup_Manual == 0;
    for (int id : {kCopiesLabel, kCopiesEdit, kCollate})
        EnableControl(page, id, manualDuplexOff);
    SetCheck(page, kCollate, priv.fCollate != 0);
    // dmMonoCollate only decides whether the box or the fixed text is visible; the choice itself
    // is kept in fCollate.
    bool collateSwitch = priv.dmMonoCollate != 0;
    ShowControl(page, kCollate, collateSwitch);
    ShowControl(page, kNoCollateText, !collateSwitch);
}

// wLandNormal counts only in landscape (131 when it is 1, otherwise 132) and PortDirect only in
// portrait (133 when set, otherwise 130). Changing the one that does not apply leaves the picture
// as it is.
int OrientationPicture(const SettingsRecord& record) {
    if (record.dm.dmOrientation == DMORIENT_LANDSCAPE)
        return record.priv.wLandNormal == 1 ? 131 : 132;
    return record.priv.PortDirect ? 133 : 130;
}

void FillOrientation(HWND page, SheetContext* c) {
    bool landscape = c->currentRecord->dm.dmOrientation == DMORIENT_LANDSCAPE;
    SetCheck(page, kPortrait, !landscape);
    SetCheck(page, kLandscape, landscape);
    // The box is the inverse of the field: it is checked when wLandNormal is 0.
    SetCheck(page, kLandReverse, Priv(c).wLandNormal == 0);
    SetCheck(page, kPortDirect, Priv(c).PortDirect == 1);
    SetPicture(page, kOrientationPicture, c->dialogModule, OrientationPicture(*c->currentRecord));
}

// The finisher option values of the list: none, staple, punch with staple, and the two punch
// families of the model's finisher.
void FinisherValues(const SheetContext* c, uint32_t values[5]) {
    // The caller must supply room for five values, in the order of the strings 5400 to 5404 that
    // FillOutput pairs with them.
    uint16_t type = c->model.info.wFinisherType;
    uint32_t p = 0x00010000, q = 0x00020000;
    // Bit 0x0004 is tested first and wins when both bits are set. A type of 0x0006 gives 0, 1,
    // 0x01000001, 0x01000000 and 0x02000000; a type with neither bit keeps the values starting at
    // 0x00010000.
    if (type & 0x0004) {
        p = 0x01000000;
        q = 0x02000000;
    } else if (type & 0x0002) {
        p = 0x00100000;
        q = 0x00200000;
    }
    uint32_t list[5] = {0, 1, p | 1, p, q};
    std::copy(std::begin(list), std::end(list), values);
}

void FillOutput(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    // Rebuilds both lists from the record. The output handlers call it again after a change, and
    // OnFinisherOption also after a refusal, to bring the lists back in line with the record.
    bool finisher = (priv.DeviceOption & kDeviceFinisher) != 0;
    if (finisher)
        FillStringList(page, kOutputList, c->stringModule, kOutputWithFinisher, priv.OutputBin);
    else
        FillStringList(page, kOutputList, c->stringModule, kOutputPlain, priv.OutputBin);
    bool a3 = (c->model.info.dwCaps & Cap::A3Printer) != 0;
    for (int id : {250, 251, 252})
        ShowEnable(page, id, a3);
    uint32_t values[5];
    FinisherValues(c, values);
    std::vector<ListItem> options;
    int chosen = -1;
    for (int i = 0; i < 5; ++i) {
        options.push_back({StringText(c->stringModule, 5400 + i), static_cast<LPARAM>(values[i])});
        // An option from another finisher family matches nothing, so chosen stays -1 and no entry
        // is selected. A record with 0x00200000 on a model that uses 0x00020000 is such a case.
        if (values[i] == priv.dwFinisherOption && chosen < 0)
            chosen = i;
    }
    FillList(page, kFinisherList, options, chosen);
    // The model's A3 capability decides whether the finisher controls are visible; enabling them
    // also needs the finisher to be fitted.
    ShowControl(page, kFinisherLabel, a3);
    ShowControl(page, kFinisherList, a3);
    EnableControl(page, kFinisherLabel, a3 && finisher);
    EnableControl(page, kFinisherList, a3 && finisher);
}

void FillScale(HWND page, SheetContext* c) {
    SendDlgItemMessageW(page, kScaleEdit, EM_LIMITTEXT, 3, 0);
    // The DM_SCALE flag, and not the percentage, says whether scaling is on. A record can hold 100
    // with scaling on, and the box then stays unchecked.
    bool scaling = (c->currentRecord->dm.dmFields & DM_SCALE) != 0;
    SetCheck(page, kScalingOff, !scaling);
    EnableControl(page, kScaleEdit, scaling);
}

// The layout preview, the paper caption and the summary follow the record.
void ShowPreview(HWND page, SheetContext* c) {
    ShowPreviewAndSummary(page, c->currentRecord, c->model, c->dialogModule, c->stringModule, kSummaryGroups);
}

void FillJobOptions(HWND page, SheetContext* c) {
    FillQuality(page, c);
    FillToner(page, c);
    FillPrintMode(page, c);
    FillJobType(page, c);
    // Must follow FillPrintMode, which enables or disables the overlay button without looking at
    // this capability.
    if (!(c->model.info.dwCaps & Cap::Overlay))
        ShowEnable(page, kOverlayButton, false);
    FillCopies(page, c);
    FillOrientation(page, c);
    FillOutput(page, c);
    FillScale(page, c);
    SetCheck(page, kBlankSkip, Priv(c).BlankPaper_Skip != 0);
    ShowPreview(page, c);
}

// --- Leaving the page -----------------------------------------------------------------------

// The copies and the scale are stored by the frame on leaving; the scale decides Expand.
bool LeaveJobOptions(Dialog& d) {
    // Uses dmScale from the record and not the text of the edit, so the number must have been
    // stored before this runs. The page never refuses to be left.
    d.Priv().Expand = ExpandForScale(d.record->dm.dmScale);
    return true;
}

// --- Handlers -------------------------------------------------------------------------------

void OnQuality(HWND page, SheetContext* c, const QualityRadio& r) {
    PrivateSettings& priv = Priv(c);
    int level = r.level;
    // The level goes in by address, so the resolver may replace it. That is why the value stored
    // below can differ from the level of the clicked radio.
    Resolution resolution = ResolveResolution(c->model.info, &level);
    // When every QualityType slot is -1 there is no table to resolve against, and the radio's own
    // level is stored in both fields. Radio 212 then stores -4 in dmPrintQuality, where Windows
    // reads negative values as quality levels (-4 is DMRES_HIGH) and positive ones as dots per
    // inch.
    bool hasTable = false;
    for (int16_t row : c->model.info.QualityType)
        hasTable |= row != -1;
    c->currentRecord->dm.dmPrintQuality = static_cast<short>(hasTable ? resolution.dpi : r.level);
    priv.UiQuality = static_cast<int16_t>(hasTable ? level : r.level);
    // Comes after the new UiQuality is in place, since the mode is worked out from it.
    priv.fHbrModeEff = EffectiveHbrMode(*c, priv, priv.UiQuality);
    SetPicture(page, kQualityPicture, c->dialogModule, r.picture);
    ShowPreview(page, c);
    Changed(page);
}

void OnPrintMode(HWND page, SheetContext* c, bool second) {
    PrivateSettings& priv = Priv(c);
    priv.wPrintModeKind = second ? 1 : 0;
    // The first radio does not always mean PrintMode 0: when wAux424 is not 0 it stores 1 as well,
    // and only wPrintModeKind then tells the two choices apart.
    priv.PrintMode = second ? 1 : (priv.wAux424 != 0 ? 1 : 0);
    priv.fHbrModeEff = EffectiveHbrMode(*c, priv, priv.UiQuality);
    EnableControl(page, kFontSubstButton, !second);
    // Unlike the fill, this tests the overlay capability itself, because FillJobOptions does not
    // run again after a click.
    EnableControl(page, kOverlayButton, !second && (c->model.info.dwCaps & Cap::Overlay));
    Changed(page);
}

bool OpenJobTypeDialog(HWND page, SheetContext* c) {
    // The flag must be up before the dialog starts and down once it has returned, whatever the
    // result, or OnPrivateJob would stop asking for the PIN.
    State(page).jobDialogOpen = true;
    bool ok = RunJobTypeDialog(page, c->dialogModule, c->stringModule, c->currentRecord, false);
    State(page).jobDialogOpen = false;
    return ok;
}

void OnNormalJob(HWND page, SheetContext* c) {
    // Clearing both flags below means that the next private job may warn about the copies and open
    // the dialog again.
    ApplyJobTypeRadio(&Priv(c), kNormalJob);
    State(page).jobDialogCancelled = false;
    State(page).copiesWarned = false;
    EnableControl(page, kJobTypeButton, false);
    EnableCopies(page, true);
    Changed(page);
}

// Secure, private and stored jobs print one copy and need a job name and a PIN.
void OnPrivateJob(HWND page, SheetContext* c, int radio) {
    PrivateSettings& priv = Priv(c);
    // Kept from before the radio is applied, so that a cancelled dialog can put both fields back.
    int16_t oldType = priv.wJobType;
    DWORD oldOptions = priv.dwJobTypeOption;
    ApplyJobTypeRadio(&priv, radio);
    // Takes the copies from the edit, because a number just typed may not be in the record yet.
    // The result says separately whether to warn and whether to set the copies to 1.
    CopiesReset copies = CopiesForPrivateJob(ControlText(page, kCopiesEdit, 32).c_str(), State(page).copiesWarned);
    if (copies.warn) {
        WarningBox(page, c->stringModule, kCopiesWarningText, MB_OK, kCopiesWarningCaption);
        State(page).copiesWarned = true;
    }
    if (copies.reset)
        SetDlgItemTextW(page, kCopiesEdit, L"1");
    EnableCopies(page, false);
    // No dialog is opened if one is already running, if the last one was cancelled, or if the
    // record already has its PIN. Otherwise the new type stands only when the dialog is accepted.
    if (State(page).jobDialogOpen || State(page).jobDialogCancelled || !(priv.dwJobTypeOption & kNoPinYet)) {
        EnableControl(page, kJobTypeButton, true);
    } else if (OpenJobTypeDialog(page, c)) {
        EnableControl(page, kJobTypeButton, true);
    } else {
        // Both fields go back together, since the options belong to the job type they were set
        // with.
        priv.wJobType = oldType;
        priv.dwJobTypeOption = oldOptions;
        State(page).jobDialogCancelled = true;
    }
    Changed(page);
    if (State(page).jobDialogCancelled) {
        for (int id : {kSecureJob, kPrivateJob, kStoredJob})
            SetCheck(page, id, false);
        SetCheck(page, kNormalJob, true);
        // WM_NEXTDLGCTL, with the control's handle in wParam and TRUE in lParam, lets the dialog
        // manager move the focus, which also keeps the default button right; SetFocus alone would
        // not do that.
        SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, kNormalJob)), TRUE);
    }
}

void OnCollate(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    // Toggles from the record and not from the box. Both collate fields get the same value before
    // the rule is applied.
    int choice = priv.fCollate ? 0 : 1;
    priv.fCollate = static_cast<int16_t>(choice);
    c->currentRecord->dm.dmCollate = static_cast<short>(choice);
    // The rule gets the record and the address of the choice and may override them, so the box is
    // set afterwards from fCollate and not from the value chosen above.
    ApplyCollationRule(c->currentRecord, &choice, c->printer, &c->model.userDefaults);
    SetCheck(page, kCollate, priv.fCollate != 0);
    Changed(page);
}

void OnOrientation(HWND page, SheetContext* c, short orientation) {
    // A click on the orientation already in effect must not mark the settings as changed or redraw
    // the preview.
    if (c->currentRecord->dm.dmOrientation == orientation)
        return;
    c->currentRecord->dm.dmOrientation = orientation;
    SetPicture(page, kOrientationPicture, c->dialogModule, OrientationPicture(*c->currentRecord));
    ShowPreview(page, c);
    Changed(page, SettingChange::kPaper);
}

// The landscape-direction group of the paper in effect: bit 0x2 of its kind selects the high
// nibble of wAux806.
bool PaperInSecondLandGroup(const SettingsRecord& record) {
    const PrivateSettings& priv = record.priv;
    // With bit 0x01 of fitpage set, the sheet printed on is the fit paper, so its size and its own
    // user flag (bit 0x10) are used in place of those of the document paper.
    bool fit = (priv.fitpage & 0x01) != 0;
    int paper = fit ? priv.dwFitPaper : record.dm.dmPaperSize;
    // These ids are not looked up in the master table; their kind comes from the user flag. With
    // the flag set, 7 & 0x2 is not 0 and the paper is in the second group; without it, 1 & 0x2 is
    // 0 and it is in the first.
    if (paper == 256 || paper == 263 || paper == 264 || paper >= 356) {
        bool userFlag = fit ? (priv.fitpage & 0x10) != 0 : priv.fUserDefPaper != 0;
        return ((userFlag ? 7 : 1) & kPaperKindLandGroup2) != 0;
    }
    for (const PaperRow& row : MasterPapers()) {
        if (row.id == paper)
            return (row.kind & kPaperKindLandGroup2) != 0;
    }
    // A paper id found nowhere counts as the first group, so OnLandReverse writes the low nibble
    // for it.
    return false;
}

void OnLandReverse(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    // Any value other than 0 becomes 0, and 0 becomes 1, so after a click the field holds one of
    // these two.
    priv.wLandNormal = priv.wLandNormal ? 0 : 1;
    uint16_t aux = static_cast<uint16_t>(priv.wAux806);
    // The direction is also remembered per paper group, and the other group's nibble must survive.
    // With wAux806 at 0x0011 and the direction now 0, a second group paper gives 0x0001 and a
    // first group paper 0x0010.
    if (PaperInSecondLandGroup(*c->currentRecord))
        aux = static_cast<uint16_t>((aux & ~0x00F0) | ((priv.wLandNormal & 0xF) << 4));
    else
        aux = static_cast<uint16_t>((aux & ~0x000F) | (priv.wLandNormal & 0xF));
    priv.wAux806 = static_cast<int16_t>(aux);
    SetPicture(page, kOrientationPicture, c->dialogModule, OrientationPicture(*c->currentRecord));
    ShowPreview(page, c);
    Changed(page, SettingChange::kPaper);
}

void OnPortDirect(HWND page, SheetContext* c) {
    // Unlike the landscape direction, this is one value for all papers, so no group nibble has to
    // be written.
    Priv(c).PortDirect = Priv(c).PortDirect ? 0 : 1;
    SetPicture(page, kOrientationPicture, c->dialogModule, OrientationPicture(*c->currentRecord));
    ShowPreview(page, c);
    Changed(page, SettingChange::kPaper);
}

// The conflict check of an output change: 1 when it may be stored, 2 when the user refused it.
int CheckOutputChange(HWND page, SheetContext* c, ConflictChange change, int tray, uint32_t finisherOption) {
    // Starts from what the record holds now and replaces only the tray and the finisher option.
    // The callers store the new value themselves, and only after a result of 1.
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    setting.outputTray = tray;
    setting.finisherOption = finisherOption;
    State(page).conflict.change = change;
    ConflictEnvironment env{&c->model, c->stringModule, c->dialogModule};
    return CheckSettingsConflict(page, env, &State(page).conflict, c->currentRecord, setting);
}

void OnOutputTray(HWND page, SheetContext* c) {
    HWND list = GetDlgItem(page, kOutputList);
    LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return;
    // The tray is the item data and not the position: with a finisher, position 1 stands for tray
    // 17.
    int tray = static_cast<int16_t>(SendMessageW(list, CB_GETITEMDATA, at, 0));
    PrivateSettings& priv = Priv(c);
    if (CheckOutputChange(page, c, {kChangeOutputTray, static_cast<uint16_t>(tray)}, tray, priv.dwFinisherOption) == 1) {
        priv.OutputBin = static_cast<int16_t>(tray);
        FillOutput(page, c);
    } else {
        // The list shows the tray the record keeps: its position is the tray without bit 0x10.
        SendMessageW(list, CB_SETCURSEL, priv.OutputBin & ~0x10, 0);
    }
    // Runs after a refusal too, as the check was given the record and the preview must show what
    // it holds now.
    ShowPreview(page, c);
    Changed(page);
}

void OnFinisherOption(HWND page, SheetContext* c) {
    HWND list = GetDlgItem(page, kFinisherList);
    LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return;
    PrivateSettings& priv = Priv(c);
    uint32_t value = static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, at, 0));
    // The change is described by the list position, while the combination gets the option value
    // itself. Any result other than 1 leaves the option as it was.
    if (CheckOutputChange(page, c, {kChangeFinisher, static_cast<uint16_t>(at)}, priv.OutputBin, value) != 1) {
        FillOutput(page, c);  // the list shows the option the record keeps
        ShowPreview(page, c);
        Changed(page);
        return;
    }
    priv.dwFinisherOption = value;
    // The mask covers the first punch value of all three finisher families, also when it is
    // combined with staple (bit 0); the mask below covers the second one. Options 0 and 1 match
    // neither and leave binding and duplex alone.
    if (value & 0x01110000) {
        // Only another value from 17 to 20 is replaced; anything else is kept. Choosing 0x00100000
        // with BandArea 19 and duplex 3 gives 17 in both area fields and duplex 2
        // (DMDUP_VERTICAL).
        if (priv.BandArea == 18 || priv.BandArea == 19 || priv.BandArea == 20)
            priv.BandArea = priv.BandArea_Nup = 17;
        if (c->currentRecord->dm.dmDuplex == 3)
            c->currentRecord->dm.dmDuplex = 2;
    } else if (value & 0x02220000) {
        // The mirror case: 17, 19 and 20 become 18, and vertical duplex (2) becomes horizontal
        // (3).
        if (priv.BandArea == 17 || priv.BandArea == 19 || priv.BandArea == 20)
            priv.BandArea = priv.BandArea_Nup = 18;
        if (c->currentRecord->dm.dmDuplex == 2)
            c->currentRecord->dm.dmDuplex = 3;
    }
    FillOutput(page, c);
    ShowPreview(page, c);
    Changed(page);
}

void OnScalingOff(HWND page, SheetContext* c) {
    DEVMODEW& dm = c->currentRecord->dm;
    if (dm.dmFields & DM_SCALE) {
        dm.dmFields &= ~DM_SCALE;
        // Switching off also resets the percentage in the record and in the edit. The edit is
        // stored again on leaving the page, so an old number left there would come back and decide
        // Expand.
        dm.dmScale = 100;
        SetNumberText(page, kScaleEdit, 100);
    } else {
        dm.dmFields |= DM_SCALE;
    }
    EnableControl(page, kScaleEdit, (dm.dmFields & DM_SCALE) != 0);
    SetCheck(page, kScalingOff, !(dm.dmFields & DM_SCALE));
    Changed(page);
}

void OnUserAuthentication(HWND page, SheetContext* c) {
    // The module is looked up for this printer and driver name at each click. The settings count
    // as changed only when the call returns true.
    JobModuleSite site = LocateJobModules(c->printer, c->currentRecord->priv.szDriverName);
    if (RunUserAuthentication(page, site, c->currentRecord))
        Changed(page);
}

// The Job options group comes back only when the conflict check takes tray 0 without a finisher
// option.
bool MayRestore(Dialog& d, bool all) {
    // Restoring everything skips the check. Otherwise the user may be asked and can refuse, and
    // the group then keeps its values.
    return all || CheckOutputChange(d.window, d.context, {kChangeOutputTray, 0}, 0, 0) == 1;
}

// Returns true when the command was handled here. The handlers return nothing, so the comma form
// calls one and then yields true.
bool OnCommand(HWND page, SheetContext* c, int id, int code) {
    // Both tables are searched whatever the model, since their ids do not overlap.
    for (const QualityRadio& r : kThreeLevels) {
        if (r.radio == id && code == BN_CLICKED)
            return OnQuality(page, c, r), true;
    }
    for (const QualityRadio& r : kFourLevels) {
        if (r.radio == id && code == BN_CLICKED)
            return OnQuality(page, c, r), true;
    }
    switch (id) {
    case kTonerLevelList:
        if (code == CBN_SELCHANGE) {
            LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
            // The range test also drops CB_ERR (-1), which an empty selection gives.
            if (at >= 0 && at <= 3) {
                Priv(c).sTonerSaveItem = static_cast<int16_t>(at);
                Changed(page);
            }
        }
        return true;
    case kOutputList:
        if (code == CBN_SELCHANGE)
            OnOutputTray(page, c);
        return true;
    case kFinisherList:
        if (code == CBN_SELCHANGE)
            OnFinisherOption(page, c);
        return true;
    default:
        break;
    }
    // Past this point only clicks count; the lists had to come first because they report with
    // CBN_SELCHANGE.
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case kTonerSave:
        return OnTonerSave(page, c), true;
    case 2689:
    case 2989:
        return OnPrintMode(page, c, false), true;
    case 2690:
    case 2990:
        return OnPrintMode(page, c, true), true;
    case kNormalJob:
        return OnNormalJob(page, c), true;
    case kSecureJob:
    case kPrivateJob:
    case kStoredJob:
        return OnPrivateJob(page, c, id), true;
    case kJobTypeButton:
        // A cancelled dialog leaves the page unmarked. The button does not touch
        // jobDialogCancelled, which belongs to the radios.
        if (OpenJobTypeDialog(page, c))
            Changed(page);
        return true;
    case kCollate:
        return OnCollate(page, c), true;
    case kPortrait:
        return OnOrientation(page, c, DMORIENT_PORTRAIT), true;
    case kLandscape:
        return OnOrientation(page, c, DMORIENT_LANDSCAPE), true;
    case kLandReverse:
        return OnLandReverse(page, c), true;
    case kPortDirect:
        return OnPortDirect(page, c), true;
    case kScalingOff:
        return OnScalingOff(page, c), true;
    case kUserAuthButton:
        return OnUserAuthentication(page, c), true;
    case kAdvancedButton:
        if (RunAdvancedDialog(page, c) == IDOK)
            Changed(page);
        return true;
    case kWatermarkButton:
        // This dialog, the overlay one and the font one hand no result to this code, so Changed is
        // not called for them here.
        OpenWatermarkDialog(page, c);
        return true;
    case kOverlayButton:
        OpenOverlayDialog(page, c);
        return true;
    case kFontSubstButton:
        OpenFontDialog(page, c);
        return true;
    case kJobInfoButton:
    case kSpareButton:
        return true;  // the dialogs behind these doors are not part of the page yet
    default:
        return false;
    }
}

// F1 or the what's-this request on the job information button asks for the help of the job
// information module rather than the button's popup help.
bool IsJobInfoHelp(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The two requests name the control differently: WM_HELP carries a HELPINFO with the control
    // id, which is valid only for a window context, while WM_CONTEXTMENU gives the window handle
    // in wParam.
    if (message == WM_HELP) {
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        return info && info->iContextType == HELPINFO_WINDOW && info->iCtrlId == kJobInfoButton;
    }
    return message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == GetDlgItem(page, kJobInfoButton);
}

// Its help file lies beside this module and opens at its contents.
void OpenJobInfoHelp(HWND page) {
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(Module().instance, path, MAX_PATH);
    // GetModuleFileNameW returns 0 on failure and the buffer size when the path was cut off. A cut
    // path would point to the wrong place, so no help is opened in either case.
    if (n == 0 || n >= MAX_PATH)
        return;
    std::wstring file(path, n);
    // Keeps everything up to and including the last separator, so C:\drv\a.dll becomes
    // C:\drv\QLJOBWMK.CHM. With no separator, npos + 1 wraps to 0 and the bare file name remains.
    file = file.substr(0, file.find_last_of(L"\\/") + 1) + kJobInfoHelpFile;
    OpenHtmlHelp(page, file.c_str(), kHelpContents, 0);
}

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<JobOptionsState>();
}

// Copies and scale are typed character by character, never composed.
void Init(Dialog& d) {
    for (int id : {kCopiesEdit, kScaleEdit})
        ImmAssociateContext(GetDlgItem(d.window, id), nullptr);
}

void Fill(Dialog& d) {
    // The fill helpers use the context and the record without testing them, so this is the place
    // that keeps a page without either from being filled.
    if (d.context && d.record)
        FillJobOptions(d.window, d.context);
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    // The order of the tests matters: OnCommand is reached only with both pointers set, and
    // otherwise the command is reported as not handled.
    return d.context && d.record && OnCommand(d.window, d.context, id, code);
}

// Ties the page's table and callbacks together for the dialog frame. It is passed with every
// message, so it must live as long as the page does.
const DialogDescription kJobOptionsPage = {
    .kind = DialogKind::kPage,
    .templateId = 200,
    .topic = 5173,
    .controls = kControls,
    .group = SettingsGroup::kJobOptions,
    .selector = &kDriverSettingSelector,
    .newState = NewState,
    .init = Init,
    .fill = Fill,
    .command = Command,
    .accept = LeaveJobOptions,
    .mayRestore = MayRestore,
};

}  // namespace

INT_PTR CALLBACK JobOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // Tested before the frame sees the message, since the button also has a popup topic in
    // kControls. With help switched off the request is still answered with TRUE, so that the popup
    // does not appear instead.
    if (IsJobInfoHelp(page, message, wParam, lParam)) {
        if (HelpEnabled())
            OpenJobInfoHelp(page);
        return TRUE;
    }
    return FrameMessage(page, message, wParam, lParam, kJobOptionsPage);
}

}  // namespace qelt
