// The Job options tab: quality, toner, print mode, job type, copies, orientation, output, scaling
// and the doors to the graphic dialogs and the outside job modules.
#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <cwchar>
#include <iterator>
#include <span>
#include <string>

#include "controls/job_type_dlg.h"
#include "jobs/job_modules.h"
#include "model/master_paper.h"
#include "model/paper_tables.h"
#include "model/record_rules.h"
#include "resources/resource_lookup.h"
#include "sheets/dialogs/watermark_dlg.h"
#include "sheets/job_options_values.h"
#include "sheets/page_frame.h"
#include "sheets/preview_feed.h"
#include "sheets/settings_conflict.h"
#include "sheets/tab_pages.h"

namespace qelt {
namespace {

const LabelEntry kLabels[] = {
    {210, 2400},  {212, 10804}, {213, 10805}, {214, 10806}, {215, 10800}, {216, 10801}, {217, 10802},
    {218, 10803}, {219, 2409},  {2571, 2410}, {2572, 2411}, {2573, 2412}, {209, 1403},  {381, 7210},
    {383, 7216},  {2688, 4200}, {2689, 4201}, {2690, 4202}, {2988, 4200}, {2989, 4201}, {2990, 4202},
    {220, 7500},  {221, 7501},  {222, 7503},  {223, 7504},  {224, 7505},  {225, 7506},  {226, 7507},
    {235, 7703},  {236, 2316},  {239, 7704},  {240, 2302},  {241, 2303},  {242, 2304},  {243, 7707},
    {244, 2305},  {250, 5310},  {251, 5312},  {253, 5311},  {260, 5308},  {261, 2515},  {264, 2518},
    {270, 11000}, {271, 11001}, {441, 11004}, {272, 11002}, {275, 11005}, {273, 11006}, {276, 11009},
    {277, 11010}, {20, 2207},
};

const DWORD kHelpTopics[] = {
    210, 5160, 211, 5160, 212, 5160, 213, 5160, 214, 5160, 215, 5160, 216, 5160, 217, 5160, 218, 5160,
    219, 5161, 2570, 5161, 2571, 5161, 2572, 5161, 2573, 5161, 209, 5161, 382, 5161, 383, 5178,
    2688, 5128, 2689, 5128, 2690, 5128, 2988, 5128, 2989, 5128, 2990, 5128,
    220, 5163, 221, 5163, 222, 5163, 223, 5163, 224, 5163, 225, 5163, 226, 5163, 235, 5164,
    236, 5165, 237, 5165, 238, 5165, 239, 5166, 240, 5162, 241, 5162, 242, 5162, 243, 5162, 244, 5162,
    245, 5162, 250, 5167, 252, 5167, 251, 5168, 253, 5168, 255, 5168, 260, 5169, 261, 5169, 262, 5169,
    263, 5169, 264, 5169, 270, 5174, 271, 5175, 441, 5314, 272, 5176, 275, 7100, 273, 7310, 276, 7380,
    277, 7380, 70, 5350, 60, 5010, 20, 5027, 0,
};

const int kEditable[] = {211,  212,  213, 214, 215, 216, 217, 218, 219, 2571, 2572, 2573, 209, 382, 383,
                         221,  222,  223, 224, 235, 225, 226, 236, 237, 238,  239,  241,  242, 243, 244,
                         245,  251,  252, 253, 255, 261, 262, 263, 264, 2689, 2690, 2989, 2990, 70, 270,
                         271,  441,  272, 275, 276, 20,  21,  60,  277};

// Control ids.
enum : int {
    kTonerSave = 209,
    kQualityPicture = 211,
    kJobTypeButton = 235,
    kCopiesLabel = 236,
    kCopiesEdit = 237,
    kCopiesArrows = 238,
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
    kTonerLevelList = 382,
    kFontSubstButton = 441,
    kNormalJob = 221,
    kSecureJob = 222,
    kPrivateJob = 223,
    kStoredJob = 224,
    kHiddenJob1 = 225,
    kHiddenJob2 = 226,
};

constexpr UINT kBmpSetPicture = 1025;
constexpr UINT kBmpSetLatched = 1027;

constexpr UINT kWarningCaption = 3801;
constexpr UINT kCopiesWarningText = 8905;
constexpr UINT kCopiesWarningCaption = 4120;

constexpr int16_t kDeviceFinisher = 0x01;
constexpr int16_t kDeviceHardDisk = 0x02;
constexpr DWORD kNoPinYet = 0x2;

// What the page remembers across its sheets (one set per process).
struct PageFlags {
    bool jobDialogOpen = false;
    bool jobDialogCancelled = false;
    bool copiesWarned = false;
    bool scaleFocused = false;
};
PageFlags g_flags;

// The conflict check's memory between the tab's checks.
ConflictState g_conflict;

// The summary beside the preview: paper, quality and colour.
constexpr unsigned kSummaryGroups = kSummaryPaper | kSummaryQuality | kSummaryColour;

struct QualityRadio {
    int radio;
    int level;
    int picture;
};
// Models without quality level -1 show three radios, the others four.
constexpr QualityRadio kThreeLevels[] = {{212, -4, 23}, {213, -3, 21}, {214, -2, 20}};
constexpr QualityRadio kFourLevels[] = {{215, -4, 23}, {216, -3, 22}, {217, -2, 21}, {218, -1, 20}};

struct ListEntry {
    int value;
    UINT string;
};
constexpr ListEntry kOutputWithFinisher[] = {{0, 4500}, {17, 4502}, {18, 4503}};
constexpr ListEntry kOutputPlain[] = {{0, 4500}, {1, 4501}};

PrivateSettings& Priv(SheetContext* c) {
    return c->currentRecord->priv;
}

void Show(HWND page, int id, bool shown) {
    HWND w = GetDlgItem(page, id);
    ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
}

void Enable(HWND page, int id, bool enabled) {
    EnableWindow(GetDlgItem(page, id), enabled);
}

void ShowEnable(HWND page, int id, bool on) {
    Show(page, id, on);
    Enable(page, id, on);
}

void Check(HWND page, int id, bool checked) {
    CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

std::wstring String(SheetContext* c, UINT id) {
    wchar_t text[512] = {};
    LoadLanguageString(c->stringModule, id, text, static_cast<int>(std::size(text)));
    return text;
}

void Warn(HWND page, SheetContext* c, UINT textId, UINT captionId) {
    MessageBoxW(page, String(c, textId).c_str(), String(c, captionId).c_str(), MB_OK | MB_ICONWARNING);
}

void SetPicture(HWND page, SheetContext* c, int control, int picture) {
    HWND w = GetDlgItem(page, control);
    SendMessageW(w, kBmpSetLatched, 1, 0);
    SendMessageW(w, kBmpSetPicture, reinterpret_cast<WPARAM>(c->dialogModule), picture);
}

void SetNumber(HWND page, int id, int value) {
    SetDlgItemTextW(page, id, std::to_wstring(value).c_str());
}

std::wstring EditText(HWND page, int id) {
    wchar_t text[32] = {};
    GetDlgItemTextW(page, id, text, static_cast<int>(std::size(text)));
    return text;
}

void FillList(HWND page, SheetContext* c, int id, const ListEntry* entries, size_t count, int selected) {
    HWND list = GetDlgItem(page, id);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < count; ++i) {
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(c, entries[i].string).c_str()));
        SendMessageW(list, CB_SETITEMDATA, at, entries[i].value);
        if (entries[i].value == selected)
            SendMessageW(list, CB_SETCURSEL, at, 0);
    }
}

bool HasQualityMinus1(const SheetContext* c) {
    return c->model.info.QualityType[3] != -1;
}

// --- Fill -----------------------------------------------------------------------------------

void FillQuality(HWND page, SheetContext* c) {
    bool four = HasQualityMinus1(c);
    for (const QualityRadio& r : kThreeLevels)
        Show(page, r.radio, !four);
    for (const QualityRadio& r : kFourLevels)
        Show(page, r.radio, four);
    int level = Priv(c).UiQuality;
    const QualityRadio* chosen = four ? &kFourLevels[1] : &kThreeLevels[1];
    for (const QualityRadio& r : four ? std::span<const QualityRadio>(kFourLevels) : std::span<const QualityRadio>(kThreeLevels)) {
        Check(page, r.radio, false);
        if (r.level == level)
            chosen = &r;
    }
    Check(page, chosen->radio, true);
    SetPicture(page, c, kQualityPicture, chosen->picture);
}

void FillToner(HWND page, SheetContext* c) {
    Check(page, kTonerSave, Priv(c).TonerSave != 0);
    HWND list = GetDlgItem(page, kTonerLevelList);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (UINT id = 7211; id <= 7214; ++id)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(c, id).c_str()));
    SendMessageW(list, CB_SETCURSEL, Priv(c).sTonerSaveItem, 0);
}

bool UsesSecondModePair(const SheetContext* c) {
    return c->model.info.wModelID == 54 || c->model.info.wModelID == 61;
}

void FillPrintMode(HWND page, SheetContext* c) {
    bool second = UsesSecondModePair(c);
    int first = second ? 2989 : 2689;
    for (int id : {2688, 2689, 2690})
        Show(page, id, !second);
    for (int id : {2988, 2989, 2990})
        Show(page, id, second);
    Check(page, first, !(Priv(c).wPrintModeKind & 1));
    Check(page, first + 1, (Priv(c).wPrintModeKind & 1) != 0);
    bool fontsAndOverlays = Priv(c).wPrintModeKind != 1;
    Enable(page, kFontSubstButton, fontsAndOverlays);
    Enable(page, kOverlayButton, fontsAndOverlays);
    if (c->model.info.wModelID == 33) {
        for (int id : {2688, 2689, 2690, static_cast<int>(kFontSubstButton)})
            Show(page, id, false);
    }
}

void EnableCopies(HWND page, bool on) {
    for (int id : {kCopiesLabel, kCopiesEdit, kCopiesArrows, kCollate})
        Enable(page, id, on);
}

void FillJobType(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    bool hardDisk = (priv.DeviceOption & kDeviceHardDisk) != 0;
    if (!hardDisk)
        priv.wJobType = 0;
    for (int id : {kNormalJob, kSecureJob, kPrivateJob, kStoredJob})
        Check(page, id, false);
    Check(page, JobTypeRadio(priv), true);
    for (int id : {kNormalJob, kPrivateJob, kStoredJob})
        Enable(page, id, hardDisk);
    ShowEnable(page, kHiddenJob1, false);
    ShowEnable(page, kHiddenJob2, false);
    EnableCopies(page, priv.wJobType == 0);
    Enable(page, kJobTypeButton, priv.wJobType != 0);
    ShowEnable(page, kCollate, priv.wJobType != 1);
}

void FillCopies(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    SendDlgItemMessageW(page, kCopiesEdit, EM_LIMITTEXT, 3, 0);
    SetNumber(page, kCopiesEdit, c->currentRecord->dm.dmCopies);
    for (const ArrowField& field : kArrowFields) {
        HWND arrows = GetDlgItem(page, field.arrow);
        if (!arrows)
            continue;
        wchar_t cls[32] = {};
        GetClassNameW(arrows, cls, static_cast<int>(std::size(cls)));
        // Up moves towards -1, down towards 0: the position of every click tells its direction.
        // The page writes the values, never the arrows themselves.
        if (_wcsicmp(cls, UPDOWN_CLASSW) == 0) {
            LONG style = GetWindowLongW(arrows, GWL_STYLE);
            if (style & UDS_SETBUDDYINT)
                SetWindowLongW(arrows, GWL_STYLE, style & ~UDS_SETBUDDYINT);
            SendMessageW(arrows, UDM_SETRANGE32, 0, -1);
        }
        else
            SetScrollRange(arrows, SB_CTL, 0, 1, FALSE);
    }
    bool manualDuplexOff = priv.sDup_Manual == 0;
    for (int id : {kCopiesLabel, kCopiesEdit, kCollate})
        Enable(page, id, manualDuplexOff);
    Check(page, kCollate, priv.fCollate != 0);
    bool collateSwitch = priv.dmMonoCollate != 0;
    Show(page, kCollate, collateSwitch);
    Show(page, kNoCollateText, !collateSwitch);
}

int OrientationPicture(const SettingsRecord& record) {
    if (record.dm.dmOrientation == DMORIENT_LANDSCAPE)
        return record.priv.wLandNormal == 1 ? 131 : 132;
    return record.priv.PortDirect ? 133 : 130;
}

void FillOrientation(HWND page, SheetContext* c) {
    bool landscape = c->currentRecord->dm.dmOrientation == DMORIENT_LANDSCAPE;
    Check(page, kPortrait, !landscape);
    Check(page, kLandscape, landscape);
    Check(page, kLandReverse, Priv(c).wLandNormal == 0);
    Check(page, kPortDirect, Priv(c).PortDirect == 1);
    SetPicture(page, c, kOrientationPicture, OrientationPicture(*c->currentRecord));
}

// The finisher option values of the list: none, staple, punch with staple, and the two punch
// families of the model's finisher.
void FinisherValues(const SheetContext* c, uint32_t values[5]) {
    uint16_t type = c->model.info.wFinisherType;
    uint32_t p = 0x00010000, q = 0x00020000;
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
    bool finisher = (priv.DeviceOption & kDeviceFinisher) != 0;
    if (finisher)
        FillList(page, c, kOutputList, kOutputWithFinisher, std::size(kOutputWithFinisher), priv.OutputBin);
    else
        FillList(page, c, kOutputList, kOutputPlain, std::size(kOutputPlain), priv.OutputBin);
    bool a3 = (c->model.info.dwCaps & Cap::A3Printer) != 0;
    for (int id : {250, 251, 252})
        ShowEnable(page, id, a3);
    uint32_t values[5];
    FinisherValues(c, values);
    HWND list = GetDlgItem(page, kFinisherList);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 5; ++i) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(c, 5400 + i).c_str()));
        SendMessageW(list, CB_SETITEMDATA, i, values[i]);
        if (values[i] == priv.dwFinisherOption)
            SendMessageW(list, CB_SETCURSEL, i, 0);
    }
    Show(page, kFinisherLabel, a3);
    Show(page, kFinisherList, a3);
    Enable(page, kFinisherLabel, a3 && finisher);
    Enable(page, kFinisherList, a3 && finisher);
}

void FillScale(HWND page, SheetContext* c) {
    SendDlgItemMessageW(page, kScaleEdit, EM_LIMITTEXT, 3, 0);
    SetNumber(page, kScaleEdit, c->currentRecord->dm.dmScale);
    bool scaling = (c->currentRecord->dm.dmFields & DM_SCALE) != 0;
    Check(page, kScalingOff, !scaling);
    Enable(page, kScaleEdit, scaling);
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
    if (!(c->model.info.dwCaps & Cap::Overlay))
        ShowEnable(page, kOverlayButton, false);
    FillCopies(page, c);
    FillOrientation(page, c);
    FillOutput(page, c);
    FillScale(page, c);
    Check(page, kBlankSkip, Priv(c).BlankPaper_Skip != 0);
    ShowPreview(page, c);
}

// --- Leaving the page -----------------------------------------------------------------------

void ShowNumberError(HWND page, SheetContext* c, const NumberField& field) {
    std::wstring text = NumberErrorText(c->stringModule, field.nameString, std::to_wstring(field.minimum),
                                        std::to_wstring(field.maximum));
    MessageBoxW(page, text.c_str(), String(c, kWarningCaption).c_str(), MB_OK | MB_ICONWARNING);
    SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, field.edit)), TRUE);
}

bool LeaveJobOptions(HWND page, SheetContext* c) {
    std::optional<int> copies = ReadFieldNumber(EditText(page, kCopiesEdit).c_str(), kCopiesField);
    if (!copies) {
        ShowNumberError(page, c, kCopiesField);
        return false;
    }
    c->currentRecord->dm.dmCopies = static_cast<short>(*copies);
    std::optional<int> scale = ReadFieldNumber(EditText(page, kScaleEdit).c_str(), kScaleField);
    if (!scale) {
        ShowNumberError(page, c, kScaleField);
        return false;
    }
    c->currentRecord->dm.dmScale = static_cast<short>(*scale);
    Priv(c).Expand = ExpandForScale(*scale);
    return true;
}

const TabFrame kFrame = {
    kLabels, ARRAYSIZE(kLabels), kHelpTopics, 5173, 0, kEditable, ARRAYSIZE(kEditable), FillJobOptions,
    LeaveJobOptions, false,
};

// --- Handlers -------------------------------------------------------------------------------

void OnQuality(HWND page, SheetContext* c, const QualityRadio& r) {
    PrivateSettings& priv = Priv(c);
    int level = r.level;
    Resolution resolution = ResolveResolution(c->model.info, &level);
    bool hasTable = false;
    for (int16_t row : c->model.info.QualityType)
        hasTable |= row != -1;
    c->currentRecord->dm.dmPrintQuality = static_cast<short>(hasTable ? resolution.dpi : r.level);
    priv.UiQuality = static_cast<int16_t>(hasTable ? level : r.level);
    int16_t hbr = c->model.userDefaults.UDfHbrMode;
    priv.fHbrModeEff = static_cast<int16_t>(priv.PrintMode == 1 && resolution.dpi == 1200 ? hbr * 2 : hbr);
    SetPicture(page, c, kQualityPicture, r.picture);
    ShowPreview(page, c);
    MarkChanged(page);
}

void OnPrintMode(HWND page, SheetContext* c, bool second) {
    PrivateSettings& priv = Priv(c);
    priv.wPrintModeKind = second ? 1 : 0;
    priv.PrintMode = second ? 1 : (priv.wAux424 != 0 ? 1 : 0);
    int level = priv.UiQuality;
    Resolution resolution = ResolveResolution(c->model.info, &level);
    int16_t hbr = c->model.userDefaults.UDfHbrMode;
    priv.fHbrModeEff = static_cast<int16_t>(priv.PrintMode == 1 && resolution.dpi == 1200 ? hbr * 2 : hbr);
    Enable(page, kFontSubstButton, !second);
    Enable(page, kOverlayButton, !second && (c->model.info.dwCaps & Cap::Overlay));
    MarkChanged(page);
}

bool OpenJobTypeDialog(HWND page, SheetContext* c) {
    g_flags.jobDialogOpen = true;
    bool ok = RunJobTypeDialog(page, c->dialogModule, c->stringModule, c->currentRecord, false);
    g_flags.jobDialogOpen = false;
    return ok;
}

void OnNormalJob(HWND page, SheetContext* c) {
    ApplyJobTypeRadio(&Priv(c), kNormalJob);
    g_flags.jobDialogCancelled = false;
    g_flags.copiesWarned = false;
    Enable(page, kJobTypeButton, false);
    EnableCopies(page, true);
    MarkChanged(page);
}

// Secure, private and stored jobs print one copy and need a job name and a PIN.
void OnPrivateJob(HWND page, SheetContext* c, int radio) {
    PrivateSettings& priv = Priv(c);
    int16_t oldType = priv.wJobType;
    DWORD oldOptions = priv.dwJobTypeOption;
    ApplyJobTypeRadio(&priv, radio);
    CopiesReset copies = CopiesForPrivateJob(EditText(page, kCopiesEdit).c_str(), g_flags.copiesWarned);
    if (copies.warn) {
        Warn(page, c, kCopiesWarningText, kCopiesWarningCaption);
        g_flags.copiesWarned = true;
    }
    if (copies.reset)
        SetDlgItemTextW(page, kCopiesEdit, L"1");
    EnableCopies(page, false);
    if (g_flags.jobDialogOpen || g_flags.jobDialogCancelled || !(priv.dwJobTypeOption & kNoPinYet)) {
        Enable(page, kJobTypeButton, true);
    } else if (OpenJobTypeDialog(page, c)) {
        Enable(page, kJobTypeButton, true);
    } else {
        priv.wJobType = oldType;
        priv.dwJobTypeOption = oldOptions;
        g_flags.jobDialogCancelled = true;
    }
    MarkChanged(page);
    if (g_flags.jobDialogCancelled) {
        for (int id : {kSecureJob, kPrivateJob, kStoredJob})
            Check(page, id, false);
        Check(page, kNormalJob, true);
        SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, kNormalJob)), TRUE);
    }
}

void OnCollate(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    int choice = priv.fCollate ? 0 : 1;
    priv.fCollate = static_cast<int16_t>(choice);
    c->currentRecord->dm.dmCollate = static_cast<short>(choice);
    ApplyCollationRule(c->currentRecord, &choice, c->printer, &c->model.userDefaults);
    Check(page, kCollate, priv.fCollate != 0);
    MarkChanged(page);
}

void OnOrientation(HWND page, SheetContext* c, short orientation) {
    if (c->currentRecord->dm.dmOrientation == orientation)
        return;
    c->currentRecord->dm.dmOrientation = orientation;
    SetPicture(page, c, kOrientationPicture, OrientationPicture(*c->currentRecord));
    ShowPreview(page, c);
    MarkChanged(page);
}

// The landscape-direction group of the paper in effect: bit 0x2 of its kind selects the high
// nibble of wAux806.
bool PaperInSecondLandGroup(const SettingsRecord& record) {
    const PrivateSettings& priv = record.priv;
    bool fit = (priv.fitpage & 0x01) != 0;
    int paper = fit ? priv.dwFitPaper : record.dm.dmPaperSize;
    if (paper == 256 || paper == 263 || paper == 264 || paper >= 356) {
        bool userFlag = fit ? (priv.fitpage & 0x10) != 0 : priv.fUserDefPaper != 0;
        return ((userFlag ? 7 : 1) & kPaperKindLandGroup2) != 0;
    }
    for (const PaperRow& row : MasterPapers()) {
        if (row.id == paper)
            return (row.kind & kPaperKindLandGroup2) != 0;
    }
    return false;
}

void OnLandReverse(HWND page, SheetContext* c) {
    PrivateSettings& priv = Priv(c);
    priv.wLandNormal = priv.wLandNormal ? 0 : 1;
    uint16_t aux = static_cast<uint16_t>(priv.wAux806);
    if (PaperInSecondLandGroup(*c->currentRecord))
        aux = static_cast<uint16_t>((aux & ~0x00F0) | ((priv.wLandNormal & 0xF) << 4));
    else
        aux = static_cast<uint16_t>((aux & ~0x000F) | (priv.wLandNormal & 0xF));
    priv.wAux806 = static_cast<int16_t>(aux);
    SetPicture(page, c, kOrientationPicture, OrientationPicture(*c->currentRecord));
    ShowPreview(page, c);
    MarkChanged(page);
}

void OnPortDirect(HWND page, SheetContext* c) {
    Priv(c).PortDirect = Priv(c).PortDirect ? 0 : 1;
    SetPicture(page, c, kOrientationPicture, OrientationPicture(*c->currentRecord));
    ShowPreview(page, c);
    MarkChanged(page);
}

// The conflict check of an output change: 1 when it may be stored, 2 when the user refused it.
int CheckOutputChange(HWND page, SheetContext* c, ConflictChange change, int tray, uint32_t finisherOption) {
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    setting.outputTray = tray;
    setting.finisherOption = finisherOption;
    g_conflict.change = change;
    ConflictEnvironment env{&c->model, c->stringModule, c->dialogModule};
    return CheckSettingsConflict(page, env, &g_conflict, c->currentRecord, setting);
}

void OnOutputTray(HWND page, SheetContext* c) {
    HWND list = GetDlgItem(page, kOutputList);
    LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return;
    int tray = static_cast<int16_t>(SendMessageW(list, CB_GETITEMDATA, at, 0));
    PrivateSettings& priv = Priv(c);
    if (CheckOutputChange(page, c, {kChangeOutputTray, static_cast<uint16_t>(tray)}, tray, priv.dwFinisherOption) == 1) {
        priv.OutputBin = static_cast<int16_t>(tray);
        FillOutput(page, c);
    } else {
        // The list shows the tray the record keeps: its position is the tray without bit 0x10.
        SendMessageW(list, CB_SETCURSEL, priv.OutputBin & ~0x10, 0);
    }
    ShowPreview(page, c);
    MarkChanged(page);
}

void OnFinisherOption(HWND page, SheetContext* c) {
    HWND list = GetDlgItem(page, kFinisherList);
    LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return;
    PrivateSettings& priv = Priv(c);
    uint32_t value = static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, at, 0));
    if (CheckOutputChange(page, c, {kChangeFinisher, static_cast<uint16_t>(at)}, priv.OutputBin, value) != 1) {
        FillOutput(page, c);  // the list shows the option the record keeps
        ShowPreview(page, c);
        MarkChanged(page);
        return;
    }
    priv.dwFinisherOption = value;
    if (value & 0x01110000) {
        if (priv.BandArea == 18 || priv.BandArea == 19 || priv.BandArea == 20)
            priv.BandArea = priv.BandArea_Nup = 17;
        if (c->currentRecord->dm.dmDuplex == 3)
            c->currentRecord->dm.dmDuplex = 2;
    } else if (value & 0x02220000) {
        if (priv.BandArea == 17 || priv.BandArea == 19 || priv.BandArea == 20)
            priv.BandArea = priv.BandArea_Nup = 18;
        if (c->currentRecord->dm.dmDuplex == 2)
            c->currentRecord->dm.dmDuplex = 3;
    }
    FillOutput(page, c);
    ShowPreview(page, c);
    MarkChanged(page);
}

void OnScalingOff(HWND page, SheetContext* c) {
    DEVMODEW& dm = c->currentRecord->dm;
    if (dm.dmFields & DM_SCALE) {
        dm.dmFields &= ~DM_SCALE;
        dm.dmScale = 100;
        SetNumber(page, kScaleEdit, 100);
    } else {
        dm.dmFields |= DM_SCALE;
    }
    Enable(page, kScaleEdit, (dm.dmFields & DM_SCALE) != 0);
    Check(page, kScalingOff, !(dm.dmFields & DM_SCALE));
    MarkChanged(page);
}

void OnUserAuthentication(HWND page, SheetContext* c) {
    JobModuleSite site = LocateJobModules(c->printer, c->currentRecord->priv.szDriverName);
    if (RunUserAuthentication(page, site, c->currentRecord))
        MarkChanged(page);
}

// The tab's fields as the defaults have them; the other tabs' fields stay.
void OnDefaults(HWND page, SheetContext* c) {
    if (CheckOutputChange(page, c, {kChangeOutputTray, 0}, 0, 0) != 1)
        return;
    const SettingsRecord& d = c->defaultRecord;
    SettingsRecord& r = *c->currentRecord;
    r.dm.dmPrintQuality = d.dm.dmPrintQuality;
    r.priv.UiQuality = d.priv.UiQuality;
    r.priv.wAux434 = 2;
    r.priv.TonerSave = d.priv.TonerSave;
    r.priv.sTonerSaveItem = d.priv.sTonerSaveItem;
    r.priv.wJobType = d.priv.wJobType;
    r.dm.dmCopies = d.dm.dmCopies;
    r.dm.dmCollate = d.dm.dmCollate;
    r.priv.fCollate = d.priv.fCollate;
    int collate = d.priv.fCollate ? 1 : 0;
    ApplyCollationRule(&r, &collate, c->printer, &c->model.userDefaults);
    r.dm.dmOrientation = d.dm.dmOrientation;
    r.priv.wLandNormal = d.priv.wLandNormal;
    r.priv.PortDirect = d.priv.PortDirect;
    r.priv.dwFinisherOption = d.priv.dwFinisherOption;
    r.priv.OutputBin = d.priv.OutputBin;
    r.priv.wAux806 = 1;
    r.priv.Expand = d.priv.Expand;
    r.dm.dmScale = d.dm.dmScale;
    r.dm.dmFields = (r.dm.dmFields & ~DM_SCALE) | (d.dm.dmFields & DM_SCALE);
    r.priv.BlankPaper_Skip = d.priv.BlankPaper_Skip;
    bool residentFonts = (c->model.info.dwCaps & Cap::ResidentFont) != 0;
    r.priv.PrintMode = residentFonts ? d.priv.PrintMode : 1;
    r.priv.wPrintModeKind = residentFonts ? d.priv.wPrintModeKind : 1;
    r.priv.fHbrModeEff = r.priv.fHbrMode;
    FillJobOptions(page, c);
    MarkChanged(page);
}

// An arrow control that writes its own position into its edit does so before it reports the
// click; the edit's text from just before the click is kept for the step.
struct ArrowClick {
    HWND arrows = nullptr;
    std::wstring text;
};
ArrowClick g_arrowClick;

void OnArrowDelta(HWND page, const NMHDR* nm) {
    const ArrowField* field = FindArrowField(static_cast<int>(nm->idFrom));
    if (field)
        g_arrowClick = {nm->hwndFrom, EditText(page, field->edit)};
}

void OnArrows(HWND page, HWND arrows, int code, int position) {
    const ArrowField* field = FindArrowField(GetDlgCtrlID(arrows));
    if (!field || field->length)
        return;
    std::wstring text = g_arrowClick.arrows == arrows ? g_arrowClick.text : EditText(page, field->edit);
    if (code == SB_ENDSCROLL)
        return;
    g_arrowClick = {};
    int value = field->minimum;
    ParseEditNumber(text.c_str(), &value);
    int next = StepArrowValue(value, field->minimum, field->maximum, code, position);
    if (next != value || text != EditText(page, field->edit))
        SetNumber(page, field->edit, next);
}

// Typing into the copies or scale edit tells the sheet; the values are stored on leaving.
void OnEditChange(HWND page, SheetContext* c, int id) {
    int value = 0;
    if (!ParseEditNumber(EditText(page, id).c_str(), &value))
        return;
    if (id == kCopiesEdit && value != c->currentRecord->dm.dmCopies)
        MarkChanged(page);
    if (id == kScaleEdit && g_flags.scaleFocused && value != c->currentRecord->dm.dmScale)
        MarkChanged(page);
}


bool OnCommand(HWND page, SheetContext* c, int id, int code) {
    for (const QualityRadio& r : kThreeLevels) {
        if (r.radio == id && code == BN_CLICKED)
            return OnQuality(page, c, r), true;
    }
    for (const QualityRadio& r : kFourLevels) {
        if (r.radio == id && code == BN_CLICKED)
            return OnQuality(page, c, r), true;
    }
    switch (id) {
    case kCopiesEdit:
    case kScaleEdit:
        if (code == EN_SETFOCUS && id == kScaleEdit)
            g_flags.scaleFocused = true;
        else if (code == EN_KILLFOCUS && id == kScaleEdit)
            g_flags.scaleFocused = false;
        else if (code == EN_CHANGE)
            OnEditChange(page, c, id);
        return true;
    case kTonerLevelList:
        if (code == CBN_SELCHANGE) {
            LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
            if (at >= 0 && at <= 3) {
                Priv(c).sTonerSaveItem = static_cast<int16_t>(at);
                MarkChanged(page);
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
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case kTonerSave:
        Priv(c).TonerSave = Priv(c).TonerSave ? 0 : 1;
        return MarkChanged(page), true;
    case kBlankSkip:
        Priv(c).BlankPaper_Skip = Priv(c).BlankPaper_Skip ? 0 : 1;
        return MarkChanged(page), true;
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
        if (OpenJobTypeDialog(page, c))
            MarkChanged(page);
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
    case kDefaultsButton:
        return OnDefaults(page, c), true;
    case kWatermarkButton:
        OpenWatermarkDialog(page, c);
        return true;
    case kOverlayButton:
    case kFontSubstButton:
    case kAdvancedButton:
    case kJobInfoButton:
    case kSpareButton:
        return true;  // the dialogs behind these doors are not part of the page yet
    default:
        return false;
    }
}

void OnInit(HWND page) {
    for (int id : {kCopiesEdit, kScaleEdit})
        ImmAssociateContext(GetDlgItem(page, id), nullptr);
}

}  // namespace

INT_PTR CALLBACK JobOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    if (PageFrameMessage(page, message, wParam, lParam, kFrame, &result))
        return result;
    if (message == WM_INITDIALOG) {
        OnInit(page);
        return result;
    }
    SheetContext* c = ContextOf(page);
    if (!c || !c->currentRecord)
        return result;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(page, c, LOWORD(wParam), HIWORD(wParam));
    case WM_VSCROLL:
        OnArrows(page, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return TRUE;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS)
            OnArrowDelta(page, reinterpret_cast<const NMHDR*>(lParam));
        return FALSE;
    default:
        return result;
    }
}

}  // namespace qelt
