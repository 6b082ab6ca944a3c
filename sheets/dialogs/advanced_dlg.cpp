// The advanced dialog. The switch words, the density and the offsets are working copies taken
// when the dialog opens and written into the record on OK; the toner and thinning sliders write
// their fields at once, so Cancel keeps them.
#include "sheets/dialogs/advanced_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "model/paper_tables.h"
#include "model/record_rules.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/advanced_values.h"
#include "sheets/dialogs/arrow_edits.h"
#include "sheets/dialogs/length_values.h"
#include "sheets/settings_groups.h"

namespace qelt {
namespace {

enum AdvancedControl : int {
    kDriverExpand = 1221,
    kServiceSwitch = 2794,
    kAlMatte = 1223,
    kMonoCollate = 1227,
    kTimeOut = 1253,
    kHbrMode = 1234,
    kColour = 1235,
    kDensitySwitch = 1236,
    kDensitySlider = 1237,
    kDensityLighter = 1238,
    kDensityDarker = 1239,
    kDensityCaption = 1250,
    kTonerSlider = 2575,
    kThinningSlider = 1211,
    kThinningValue = 2703,
    kOffsetX = 1244,
    kOffsetXArrows = 1245,
    kOffsetY = 1246,
    kOffsetYArrows = 1247,
    kOffsetXUnit = 1248,
    kOffsetYUnit = 1249,
    kCountEdit = 2791,
};

constexpr UINT kIdsTitle = 2005;
constexpr UINT kIdsMillimetres = 9425;
constexpr UINT kIdsInches = 9426;
constexpr UINT kIdsOffsetX = 9427;
constexpr UINT kIdsOffsetY = 9428;
constexpr DWORD kTopic = 5172;

// The working switch words.
enum class Word : uint8_t { kDetail, kBlackFinish, kOverPrint };
struct SwitchBit {
    int control;
    Word word;
    uint16_t mask;
    bool inverted;  // checked while the bit is clear
};
constexpr SwitchBit kSwitchBits[] = {
    {1221, Word::kDetail, 0x0001, false},      {2794, Word::kDetail, 0x0002, false},
    {1225, Word::kDetail, 0x0008, false},      {1227, Word::kDetail, 0x0010, false},
    {1228, Word::kDetail, 0x0020, false},      {1240, Word::kDetail, 0x0040, false},
    {1253, Word::kDetail, 0x0100, false},      {1226, Word::kDetail, 0x8000, true},
    {1222, Word::kBlackFinish, 0x0100, false}, {1223, Word::kBlackFinish, 0x0020, false},
    {1224, Word::kOverPrint, 0x0001, false},
};

const ControlRow kControls[] = {
    {1221, 9402, 5261},  {1225, 9411, 5265},  {1227, 9412, 5266},  {1228, 9413, 5268},  {1240, 9421, 5269},
    {1253, 9429, 5271},  {1226, 9403, 5267},  {1222, 9404, 5262},  {1223, 9405, 5263},  {1224, 7300, 5264},
    {1234, 9420, 5132},  {1235, 2600, 5131},  {1236, 2413, 5159},  {1237, 0, 5159},     {1238, 2415, 5159},
    {1239, 2416, 5159},  {1211, 0, 5260},     {1210, 8200, 5260},  {1212, 8202, 5260},  {1213, 8201, 5260},
    {2703, 0, 5260},     {1220, 9400, 5132},  {1241, 9422, 5270},  {1242, 9423, 5270},  {1243, 9424, 5270},
    {1244, 0, 5270},     {1245, 0, 5270},     {1246, 0, 5270},     {1247, 0, 5270},     {1248, 0, 5270},
    {1249, 0, 5270},     {2580, 9401},        {2581, 9406},        {2582, 9407},        {2577, 2410},
    {2578, 2411},        {IDOK, 2210},        {IDCANCEL, 2211},    {50, 2209},          {20, 2207},
    {1250, 9430, 5159},  {2579, 9431},        {1214, 9432, 5260},
};

// The density slider with its caption and end labels, enabled while the driver sets the density.
constexpr int kDensityControls[] = {kDensityCaption, kDensitySlider, kDensityLighter, kDensityDarker};

struct Offset {
    int edit;
    int arrows;
    UINT name;
};
constexpr Offset kOffsets[] = {{kOffsetX, kOffsetXArrows, kIdsOffsetX}, {kOffsetY, kOffsetYArrows, kIdsOffsetY}};
constexpr ArrowEdit kOffsetArrows[] = {{kOffsetXArrows, kOffsetX, 0, kMaxOffset, true},
                                       {kOffsetYArrows, kOffsetY, 0, kMaxOffset, true}};

struct AdvancedState : DialogState {
    uint16_t detail = 0;
    uint16_t blackFinish = 0;
    uint16_t overPrint = 0;
    bool hbr = false;
    bool colour = false;
    DensitySetting density = {};
    int offset[2] = {};
    std::wstring focusText[2];  // the offset text when its edit gained the focus
    bool writing = false;
    ArrowMemory arrows;
};

uint16_t& WordOf(AdvancedState& s, Word w) {
    return w == Word::kDetail ? s.detail : w == Word::kBlackFinish ? s.blackFinish : s.overPrint;
}

bool Inches(const Dialog& d) {
    return d.context && d.context->measureSystem == 1;
}

// The working copies from a record.
void TakeWorkingCopies(AdvancedState& s, const SettingsRecord& r) {
    const PrivateSettings& p = r.priv;
    s.detail = p.wDetailFlags;
    s.blackFinish = p.wBlackFinishFlags;
    s.overPrint = static_cast<uint16_t>(p.fOverPrint);
    s.hbr = p.fHbrMode - 1 != 0;
    s.colour = (p.fColor & 0x1) != 0;
    s.density = DensityOfRecord(p.PrDensity);
    s.offset[0] = p.OffsetX;
    s.offset[1] = p.OffsetY;
}

std::unique_ptr<DialogState> NewState(Dialog& d) {
    auto s = std::make_unique<AdvancedState>();
    TakeWorkingCopies(*s, *d.record);
    return s;
}

void SetSlider(HWND dialog, int id, int last, int position) {
    HWND slider = GetDlgItem(dialog, id);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, last));
    SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(slider, TBM_SETPOS, TRUE, std::clamp(position, 0, last));
}

void ShowThinning(const Dialog& d) {
    SetDlgItemTextW(d.window, kThinningValue, (std::to_wstring(d.Priv().ImageThinOut) + L" %").c_str());
}

void ShowOffsets(Dialog& d) {
    auto& s = d.State<AdvancedState>();
    const bool inches = Inches(d);
    s.writing = true;
    for (int i = 0; i < 2; ++i)
        SetDlgItemTextW(d.window, kOffsets[i].edit,
                        FormatShownLength(TenthsToShown(s.offset[i], inches), inches).c_str());
    s.writing = false;
    for (int unit : {kOffsetXUnit, kOffsetYUnit})
        SetControlString(d.window, unit, d.strings, inches ? kIdsInches : kIdsMillimetres);
}

// Shows every control from the working copies and the record.
void Fill(Dialog& d) {
    auto& s = d.State<AdvancedState>();
    const PrivateSettings& p = d.Priv();
    SetSlider(d.window, kThinningSlider, 3, PositionOfValue(kThinningScale, p.ImageThinOut));
    ShowThinning(d);
    for (const SwitchBit& b : kSwitchBits) {
        const bool set = (WordOf(s, b.word) & b.mask) != 0;
        SetCheck(d.window, b.control, b.inverted ? !set : set);
    }
    SetCheck(d.window, kHbrMode, s.hbr);
    SetCheck(d.window, kColour, s.colour);
    SetCheck(d.window, kDensitySwitch, s.density.setByDriver);
    ShowEnable(d.window, kTimeOut, p.EnablePrTimeOut != 0);
    SetSlider(d.window, kDensitySlider, 4, PositionOfValue(kDensityScale, s.density.magnitude));
    for (int id : kDensityControls)
        EnableControl(d.window, id, s.density.setByDriver);
    SetSlider(d.window, kTonerSlider, 2, PositionOfValue(kTonerScale, p.TonerSave));
    ShowOffsets(d);
    const bool printMode = p.PrintMode != 0;
    for (int id = 1242; id <= 1249; ++id)
        EnableControl(d.window, id, printMode);
    EnableControl(d.window, kDriverExpand, printMode);
    ShowEnable(d.window, kMonoCollate, p.dmMonoCollate != 0);
}

bool KeysHeldForService() {
    return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0 && GetKeyState(VK_SHIFT) < 0;
}

void Init(Dialog& d) {
    const bool mkk = d.context && (d.context->model.info.dwCaps & Cap::MKK);
    ShowEnable(d.window, kAlMatte, mkk);
    ShowEnable(d.window, kDriverExpand, true);
    for (int id = 2789; id <= 2793; ++id)
        ShowControl(d.window, id, false);
    ShowEnable(d.window, kServiceSwitch, KeysHeldForService());
    ShowEnable(d.window, 2795, false);
    SetNumberText(d.window, kCountEdit, d.Priv().wAdvancedCount);
    for (const Offset& o : kOffsets) {
        SendDlgItemMessageW(d.window, o.edit, EM_LIMITTEXT, 10, 0);
        PrepareArrows(d.window, o.arrows);
    }
}

// An offset edit left or updated: a changed text is read, clamped and kept.
void ReadOffset(Dialog& d, int index) {
    auto& s = d.State<AdvancedState>();
    const std::wstring text = ControlText(d.window, kOffsets[index].edit);
    if (s.writing || text == s.focusText[index])
        return;
    std::optional<int> value = LengthOnLeave(text, Inches(d), 0, kMaxOffset);
    if (!value)
        return;
    s.focusText[index] = text;
    const int16_t stored = index == 0 ? d.Priv().OffsetX : d.Priv().OffsetY;
    s.offset[index] = *value;
    if (*value != stored)
        Changed(d);
}

// A slider's position as its value: density into the working copy, toner and thinning into the
// record at once.
void OnSlider(Dialog& d, HWND slider, int code) {
    if (code == TB_THUMBTRACK)
        return;
    auto& s = d.State<AdvancedState>();
    PrivateSettings& p = d.Priv();
    const int id = GetDlgCtrlID(slider);
    const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    bool changed = false;
    if (id == kDensitySlider) {
        const int value = ValueAtPosition(kDensityScale, position);
        changed = value != s.density.magnitude;
        s.density.magnitude = value;
    } else if (id == kTonerSlider) {
        const int value = ValueAtPosition(kTonerScale, position);
        changed = value != p.TonerSave;
        p.TonerSave = static_cast<int16_t>(value);
    } else if (id == kThinningSlider) {
        const int value = ValueAtPosition(kThinningScale, position);
        changed = value != p.ImageThinOut;
        p.ImageThinOut = static_cast<int16_t>(value);
        ShowThinning(d);
    } else {
        return;
    }
    if (changed)
        Changed(d);
}

// The defaults: the Advanced group of the user defaults gives the working copies; of the record
// only ImageThinOut changes now.
void OnDefaults(Dialog& d) {
    if (!d.context)
        return;
    auto& s = d.State<AdvancedState>();
    const SettingsRecord before = *d.context->currentRecord;
    RestoreGroup(d.context, SettingsGroup::kAdvanced, kFromUserDefaults);
    SettingsRecord& r = *d.context->currentRecord;
    TakeWorkingCopies(s, r);
    // The black-finish word keeps the bits the Advanced group does not own.
    s.blackFinish = static_cast<uint16_t>((before.priv.wBlackFinishFlags & 0x000F) | (s.blackFinish & ~0x000F));
    const int16_t thinning = r.priv.ImageThinOut;
    r = before;
    r.priv.ImageThinOut = thinning;
    Fill(d);
    Changed(d, SettingChange::kRestore);
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    auto& s = d.State<AdvancedState>();
    for (int i = 0; i < 2; ++i) {
        if (id != kOffsets[i].edit)
            continue;
        if (code == EN_SETFOCUS)
            s.focusText[i] = ControlText(d.window, id);
        else if (code == EN_CHANGE || code == EN_KILLFOCUS)
            ReadOffset(d, i);
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    for (const SwitchBit& b : kSwitchBits) {
        if (b.control != id)
            continue;
        WordOf(s, b.word) ^= b.mask;
        const bool set = (WordOf(s, b.word) & b.mask) != 0;
        SetCheck(d.window, id, b.inverted ? !set : set);
        Changed(d);
        return true;
    }
    switch (id) {
        case kHbrMode:
            s.hbr = !s.hbr;
            SetCheck(d.window, id, s.hbr);
            break;
        case kColour:
            s.colour = !s.colour;
            SetCheck(d.window, id, s.colour);
            break;
        case kDensitySwitch:
            s.density.setByDriver = !s.density.setByDriver;
            SetCheck(d.window, id, s.density.setByDriver);
            for (int control : kDensityControls)
                EnableControl(d.window, control, s.density.setByDriver);
            break;
        case kDefaultsButton:
            OnDefaults(d);
            return true;
        default:
            return false;
    }
    Changed(d);
    return true;
}

bool Message(Dialog& d, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    auto& s = d.State<AdvancedState>();
    if (message == WM_HSCROLL && lParam) {
        OnSlider(d, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        return *result = TRUE, true;
    }
    if (int edit = StepArrowEdit(d, &s.arrows, kOffsetArrows, message, wParam, lParam)) {
        ReadOffset(d, edit == kOffsetX ? 0 : 1);
        return *result = TRUE, true;
    }
    return false;
}

bool Accept(Dialog& d) {
    auto& s = d.State<AdvancedState>();
    const bool inches = Inches(d);
    int offsets[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::optional<int> value =
            LengthAtOk(ControlText(d.window, kOffsets[i].edit), inches, InchRounding::kNearest, 0, kMaxOffset);
        if (!value) {
            NumberErrorBox(d.window, d.strings, kOffsets[i].edit, kOffsets[i].name,
                           FormatShownLength(0, inches), FormatShownLength(LimitToShown(kMaxOffset, inches), inches));
            return false;
        }
        offsets[i] = *value;
    }
    SettingsRecord& r = *d.record;
    PrivateSettings& p = r.priv;
    p.wBlackFinishFlags = s.blackFinish;
    p.wDetailFlags = s.detail;
    p.fOverPrint = static_cast<int16_t>(s.overPrint);
    p.fHbrMode = static_cast<int16_t>(s.hbr ? 2 : 1);
    p.fColor = static_cast<int16_t>((p.fColor & ~0x1) | (s.colour ? 0x1 : 0));
    r.dm.dmColor = s.colour ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    p.PrDensity = PrDensityOf(s.density);
    if (d.context) {
        int quality = r.dm.dmPrintQuality;
        const Resolution resolution = ResolveResolution(d.context->model.info, &quality);
        p.fHbrModeEff = static_cast<int16_t>(p.PrintMode == 1 && resolution.dpi == 1200 ? p.fHbrMode * 2 : p.fHbrMode);
    } else {
        p.fHbrModeEff = p.fHbrMode;
    }
    int count = 0;
    if (ReadNumberText(d.window, kCountEdit, &count))
        p.wAdvancedCount = static_cast<int16_t>(count);
    ApplyBlackFinishUpdate(&p);
    if (d.context)
        ApplyCollationRule(&r, nullptr, d.context->printer, &d.context->model.userDefaults);
    p.OffsetX = static_cast<int16_t>(offsets[0]);
    p.OffsetY = static_cast<int16_t>(offsets[1]);
    return true;
}

const DialogDescription kAdvancedDialog = {
    .kind = DialogKind::kModal,
    .templateId = 1201,
    .title = kIdsTitle,
    .topic = kTopic,
    .controls = kControls,
    .flags = kModalNoSnapshot,
    .newState = NewState,
    .init = Init,
    .fill = Fill,
    .command = Command,
    .accept = Accept,
    .message = Message,
};

}  // namespace

INT_PTR RunAdvancedDialog(HWND owner, SheetContext* context) {
    DialogOpen open;
    open.context = context;
    return RunFrameDialog(owner, kAdvancedDialog, AdvancedDlgProc, open);
}

}  // namespace qelt

INT_PTR CALLBACK AdvancedDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return qelt::FrameMessage(window, message, wParam, lParam, qelt::kAdvancedDialog);
}
