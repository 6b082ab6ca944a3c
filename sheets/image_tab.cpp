// The Image tab: colour mode, halftone, colour adjustment with the printer's colour settings,
// dithering, darkness and contrast for black and white and for colour, black finish, overprint,
// and a sample picture that follows every change.
#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/bitmap_control.h"
#include "model/ini_file.h"
#include "model/paper_tables.h"
#include "model/record_rules.h"
#include "platform/profile.h"
#include "platform/unique.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/colour_swatch_dlg.h"
#include "sheets/dialogs/image_values.h"
#include "sheets/preview_feed.h"
#include "sheets/setting_selector.h"
#include "sheets/tab_pages.h"

namespace qelt {
namespace {

// Control ids.
enum : int {
    kColourToolCheck = 316,
    kSample = 320,
    kSmooth = 331,
    kAdjustNone = 341,
    kAdjustMatching = 342,
    kAdjustBrightness = 344,
    kAdjustPrinter = 345,
    kMatchingList = 346,
    kPrinterSettingsList = 347,
    kColourDarknessStart = 354,
    kColourDarknessEnd = 355,
    kRichBlack = 371,
    kPureBlack = 372,
    kComposite = 373,
    kBlackFinishPicture = 374,
    kSwatchButton = 380,
    kBlackModeOn = 2698,
    kBlackModeOff = 2699,
    kOverprint = 1224,
    kColourSwitch = 2629,
};

// Texts, popup help and the controls a read-only sheet disables (both dithering sets and both
// kinds of black finish radios alike).
const ControlRow kControls[] = {
    {310, 5800, 5280}, {311, 5904, 5280, true}, {312, 5900, 5280, true}, {313, 5901, 5280, true},
    {314, 5902, 5280, true}, {315, 5903, 0, true}, {316, 7000, 0, true}, {320, 0, 5281, true}, {330, 6000},
    {331, 6101, 0, true}, {332, 6102, 0, true}, {333, 6100, 0, true}, {340, 6300, 5284}, {341, 6400, 5284, true},
    {342, 6401, 5284, true}, {343, 6402, 5284, true}, {344, 6403, 5284, true}, {345, 6404, 5284, true},
    {346, 0, 5284, true}, {347, 0, 5284, true}, {350, 6200, 5286}, {351, 6600, 5287, true}, {352, 0, 5286, true},
    {353, 0, 5286, true}, {354, 0, 5286, true}, {355, 0, 5286, true}, {356, 6601, 5287, true}, {357, 0, 5287, true},
    {358, 0, 5287, true}, {359, 0, 5287, true}, {360, 0, 5287, true}, {361, 0, 5287, true}, {362, 0, 5287, true},
    {370, 8003, 5285}, {371, 8007, 5285, true}, {372, 8004, 5285, true}, {373, 8005, 5285, true},
    {374, 0, 5285, true}, {2698, 8004, 5285, true}, {2699, 8005, 5285, true}, {380, 7001, 5282, true}, {1224, 7300, 5264},
    {2593, 2500, 5121}, {2594, 2501, 5121, true}, {2595, 2502, 5121, true}, {2597, 2503, 5122},
    {2598, 2504, 5122, true}, {2599, 2505, 5122, true}, {2600, 2506, 5122, true}, {2621, 6900}, {2624, 6800, 0, true},
    {2625, 6801, 0, true}, {2626, 6901, 0, true}, {2627, 6902, 0, true}, {2628, 6903, 0, true}, {2606, 7200, 5286}, {2607, 7201, 5287, true},
    {2609, 0, 5286, true}, {2610, 0, 5286, true}, {2611, 7202, 5287, true}, {2613, 0, 5287, true},
    {2614, 0, 5287, true}, {2629, 0, 5125, true}, {20, 2207, 5027, true}, {21, 2208, 0, true}, {50, 2209},
    {60, 0, 5010, true}, {70, 0, 5350, true}, {140, 9601, 5026},
    {141, 0, 5026, true}, {142, 9602, 5026, true}, {143, 9603, 5026, true},
};

// The groups the colour mode shows or hides.
constexpr int kBlackAndWhiteGroup[] = {2624, 2625, 2606, 2607, 2608, 2609, 2610, 2611, 2612, 2613, 2614,
                                       359,  360,  2621, 2626, 2627, 2628};
constexpr int kColourAdjustGroup[] = {340, 341, 342, 343, 344, 345, 346, 347, 350, 351, 352, 353,
                                      356, 357, 358, 361, 362, 2615, 2618};
constexpr int kHalftoneControls[] = {330, 331, 332, 333};
constexpr int kHalftoneRadios[] = {331, 332, 333};
constexpr int kAdjustRadios[] = {kAdjustNone, kAdjustMatching, kAdjustBrightness, kAdjustPrinter};
constexpr int kMkkRadios[] = {kRichBlack, kPureBlack, kComposite};
constexpr int kModeRadios[] = {kBlackModeOn, kBlackModeOff};
constexpr int kColourModeRadios[] = {kAutoColourRadio, kManualColourRadio, kMonoRadio, kColourMode1Radio,
                                     kColourMode2Radio};
constexpr StringItem kMatchingModes[] = {{0, 6500}, {1, 6501}, {2, 6502}, {3, 6503}, {4, 6504}};
// Slider end pictures.
constexpr std::pair<int, int> kSliderEnds[] = {{354, 15}, {355, 16}, {359, 17}, {360, 18},
                                               {2616, 15}, {2617, 16}, {361, 24}, {362, 25}};

// The page's values while it is open: the four slider values as shown and the printer's colour
// settings in list 347.
struct ImageState : DialogState {
    int shown[std::size(kToneSliders)] = {};
    PrinterColourSettings colourSettings;
    bool writingEdit = false;  // the page writes an edit: its change notification is the page's own
};

ImageState& State(Dialog& d) {
    return d.State<ImageState>();
}

bool HasMkk(const Dialog& d) {
    return (d.context->model.info.dwCaps & Cap::MKK) != 0;
}

int Dpi(Dialog& d) {
    int value = d.record->dm.dmPrintQuality;
    return ResolveResolution(d.context->model.info, &value).dpi;
}

template <size_t N>
void ShowGroup(HWND page, const int (&ids)[N], bool shown) {
    for (int id : ids)
        ShowEnable(page, id, shown);
}

// Checks one radio of a set and clears the others.
template <size_t N>
void CheckOne(HWND page, const int (&ids)[N], int chosen) {
    for (int id : ids)
        SetCheck(page, id, id == chosen);
}

size_t SliderIndex(const ToneSlider& s) {
    return static_cast<size_t>(&s - kToneSliders);
}

// --- Sample picture --------------------------------------------------------------------------

void ShowSample(Dialog& d, const SamplePicture& sample) {
    HWND preview = GetDlgItem(d.window, kSample);
    if (!preview)
        return;
    SendMessageW(preview, kBmpSetAdjustment, 0, reinterpret_cast<LPARAM>(&sample.tone));
    SendMessageW(preview, kBmpSetPicture, reinterpret_cast<WPARAM>(d.dialogs), sample.bitmap);
}

void RefreshSample(Dialog& d) {
    if (d.Priv().wColorPrint)
        ShowSample(d, ColourSample(d.Priv()));
    else
        ShowSample(d, BlackAndWhiteSample(d.Priv(), Dpi(d)));
}

// --- Printer colour settings -----------------------------------------------------------------

// List 347 from the printer's colour settings file; a record naming a setting the file no longer
// offers takes the first one (and leaves the swatch choice when it had it).
void FillPrinterSettings(Dialog& d) {
    PrivateSettings& p = d.Priv();
    const std::wstring path = ColourSettingsFileOf(d.context->printer, p.szDriverName);
    PrinterColourSettings& s = State(d).colourSettings;
    s = ReadPrinterColourSettings(*IniFile::Shared(path));
    if (!s.offered()) {
        ShowEnable(d.window, kAdjustPrinter, false);
        ShowEnable(d.window, kPrinterSettingsList, false);
        if (p.coloradjust == 3)
            p.coloradjust = 0;
        return;
    }
    std::vector<ListItem> items;
    for (size_t i = 0; i < s.names.size(); ++i)
        items.push_back({s.names[i], static_cast<LPARAM>(i)});
    int position = ColourSettingPosition(s, p);
    if (position < 0) {
        ApplyColourSettingPosition(s, 0, &p);
        position = 0;
        if (p.coloradjust == 3)
            p.coloradjust = 0;
    }
    FillList(d.window, kPrinterSettingsList, items, position);
    if (!path.empty())
        WriteProfileText(path.c_str(), L"Config", L"Update", L"0");
}

// --- Fill ------------------------------------------------------------------------------------

bool IsScrollBar(HWND w) {
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, static_cast<int>(std::size(cls)));
    return _wcsicmp(cls, L"ScrollBar") == 0;
}

void SetSliderPosition(Dialog& d, int id, int shown) {
    HWND w = GetDlgItem(d.window, id);
    if (!w)
        return;
    if (IsScrollBar(w))
        SetScrollPos(w, SB_CTL, shown + 50, TRUE);
    else
        SendMessageW(w, TBM_SETPOS, TRUE, shown + 50);
}

void WriteEdit(Dialog& d, int id, const std::wstring& text) {
    State(d).writingEdit = true;
    SetDlgItemTextW(d.window, id, text.c_str());
    State(d).writingEdit = false;
}

void FillDithering(Dialog& d) {
    const uint16_t dizaling = d.Priv().Dizaling;
    const uint8_t pattern = EffectiveDitherPattern(dizaling);
    const uint8_t level = EffectiveDitherLevel(dizaling, Dpi(d));
    for (const DitherRadioSet& set : kDitherRadioSets) {
        SetCheck(d.window, set.fine, pattern == kPatternFine);
        SetCheck(d.window, set.coarse, pattern == kPatternCoarse);
        SetCheck(d.window, set.diffusion, level == kLevelDiffusion);
        SetCheck(d.window, set.lines, level == kLevelLines);
        SetCheck(d.window, set.dots, level == kLevelDots);
    }
}

// Stored values outside a slider's range are stored as the neutral value they read as.
void FillSliders(Dialog& d) {
    for (const ToneSlider& s : kToneSliders) {
        int& shown = State(d).shown[SliderIndex(s)];
        shown = ShownToneValue(d.Priv(), s);
        SetToneValue(&d.Priv(), s, shown);
        SetSliderPosition(d, s.slider, shown);
        WriteEdit(d, s.edit, std::to_wstring(shown));
    }
    for (const auto& [control, picture] : kSliderEnds)
        SetPicture(d.window, control, d.dialogs, picture);
}

bool ColourToolFilesExist() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    for (const wchar_t* name : {L"CAUCPNT.DAT", L"CAUCPNV.DAT"}) {
        const std::wstring path = std::wstring(system) + L"\\" + name;
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
    }
    return true;
}

int AdjustRadio(int16_t coloradjust) {
    return coloradjust >= 1 && coloradjust <= 3 ? kAdjustRadios[coloradjust] : kAdjustNone;
}

void EnableAdjustLists(Dialog& d) {
    EnableControl(d.window, kMatchingList, d.Priv().coloradjust == 1);
    if (State(d).colourSettings.offered())
        EnableControl(d.window, kPrinterSettingsList, d.Priv().coloradjust == 3);
}

int BlackFinishPicture(uint16_t flags) {
    return (flags & 0xF) == 0x4 ? 293 : 292;
}

void FillBlackFinish(Dialog& d) {
    const unsigned flags = d.Priv().wBlackFinishFlags & 0xF;
    CheckOne(d.window, kMkkRadios, flags == 2 ? kPureBlack : flags == 4 ? kComposite : kRichBlack);
    CheckOne(d.window, kModeRadios, d.Priv().wBlackFinishMode ? kBlackModeOn : kBlackModeOff);
    SetPicture(d.window, kBlackFinishPicture, d.dialogs, BlackFinishPicture(d.Priv().wBlackFinishFlags));
}

// The groups of the record's colour mode. A monochrome printer offers no colour mode.
void ShowColourGroups(Dialog& d) {
    const PrivateSettings& p = d.Priv();
    const bool mono = !p.wColorPrint;
    const bool manual = !mono && p.wAutoColorMode == 0;
    ShowGroup(d.window, kBlackAndWhiteGroup, mono);
    ShowEnable(d.window, kSwatchButton, !mono);
    ShowGroup(d.window, kColourAdjustGroup, manual);
    ShowGroup(d.window, kHalftoneControls, manual);
    ShowEnable(d.window, 370, manual);
    ShowEnable(d.window, kBlackFinishPicture, manual);
    for (int id : kMkkRadios)
        ShowEnable(d.window, id, manual && HasMkk(d));
    for (int id : kModeRadios)
        ShowEnable(d.window, id, manual && !HasMkk(d));
    ShowEnable(d.window, kColourDarknessStart, mono || manual);
    ShowEnable(d.window, kColourDarknessEnd, mono || manual);
    if (manual) {
        EnableAdjustLists(d);
        if (!State(d).colourSettings.offered()) {
            ShowEnable(d.window, kAdjustPrinter, false);
            ShowEnable(d.window, kPrinterSettingsList, false);
        }
    }
    if (d.context->model.info.dwCaps & Cap::Monochrome) {
        for (int id : {kAutoColourRadio, kManualColourRadio, kColourMode1Radio, kColourMode2Radio})
            EnableControl(d.window, id, false);
    }
}

void FillImage(Dialog& d) {
    PrivateSettings& p = d.Priv();
    FillPrinterSettings(d);
    FillDithering(d);
    SetCheck(d.window, kColourSwitch, (p.fColor & 0x2) != 0);
    FillSliders(d);
    SetCheck(d.window, kColourToolCheck, p.wImageFlag != 0);
    ShowEnable(d.window, kColourToolCheck, ColourToolFilesExist());
    FillStringList(d.window, kMatchingList, d.strings, kMatchingModes, p.coloradjustOpt);
    CheckOne(d.window, kHalftoneRadios, kSmooth + (p.halftone == 1 || p.halftone == 2 ? p.halftone : 0));
    CheckOne(d.window, kAdjustRadios, AdjustRadio(p.coloradjust));
    FillBlackFinish(d);
    CheckOne(d.window, kColourModeRadios, ColourModeRadioOf(p));
    ShowColourGroups(d);
    RefreshSample(d);
    SetCheck(d.window, kOverprint, (p.fOverPrint & 0x3) != 0);
    ShowPreviewAndSummary(d.window, d.record, d.context->model, d.dialogs, d.strings, kSummaryPaper | kSummaryQuality);
}

// --- Handlers --------------------------------------------------------------------------------

void OnColourMode(Dialog& d, int radio) {
    ApplyColourModeRadio(d.record, radio);
    CheckOne(d.window, kColourModeRadios, radio);
    ShowColourGroups(d);
    if (radio == kMonoRadio)
        ShowSample(d, {210, BlackAndWhiteSample(d.Priv(), Dpi(d)).tone});
    else
        ShowSample(d, ColourSample(d.Priv()));
    ApplyBlackFinishUpdate(&d.Priv());
    Changed(d);
}

void OnHalftone(Dialog& d, int radio) {
    PrivateSettings& p = d.Priv();
    const auto value = static_cast<int16_t>(radio - kSmooth);
    const bool changed = p.halftone != value;
    p.halftone = value;
    p.wBlackFinishKind = 0;
    ApplyBlackFinishUpdate(&p);
    if (changed)
        Changed(d);
}

void OnColourAdjust(Dialog& d, int radio) {
    const auto value = static_cast<int16_t>(std::find(std::begin(kAdjustRadios), std::end(kAdjustRadios), radio) -
                                            std::begin(kAdjustRadios));
    if (d.Priv().coloradjust == value)
        return;
    d.Priv().coloradjust = value;
    EnableAdjustLists(d);
    ShowSample(d, ColourSample(d.Priv()));
    Changed(d);
}

void OnMatchingChoice(Dialog& d) {
    LPARAM data = 0;
    if (!SelectedItemData(d.window, kMatchingList, &data) || data == d.Priv().coloradjustOpt)
        return;
    d.Priv().coloradjustOpt = static_cast<int16_t>(data);
    Changed(d);
}

void OnPrinterSetting(Dialog& d) {
    LPARAM data = 0;
    if (!SelectedItemData(d.window, kPrinterSettingsList, &data))
        return;
    PrivateSettings& p = d.Priv();
    const int16_t sub1 = p.wColorAdjustSub1, sub2 = p.wColorAdjustSub2;
    if (ApplyColourSettingPosition(State(d).colourSettings, static_cast<int>(data), &p) &&
        (sub1 != p.wColorAdjustSub1 || sub2 != p.wColorAdjustSub2))
        Changed(d);
}

void OnBlackFinish(Dialog& d, int radio) {
    PrivateSettings& p = d.Priv();
    const uint16_t bit = radio == kRichBlack ? 0x1 : radio == kPureBlack ? 0x2 : 0x4;
    p.wBlackFinishFlags = static_cast<uint16_t>((p.wBlackFinishFlags & ~0xFu) | bit);
    ApplyBlackFinishUpdate(&p);
    SetPicture(d.window, kBlackFinishPicture, d.dialogs, BlackFinishPicture(p.wBlackFinishFlags));
    Changed(d);
}

// Models without the three black finishes choose black toner (a non-zero mode) or composite.
void OnBlackMode(Dialog& d, int radio) {
    PrivateSettings& p = d.Priv();
    const int16_t mode = radio == kBlackModeOn ? 1 : 0;
    if ((p.wBlackFinishMode != 0) == (mode != 0))
        return;
    p.wBlackFinishMode = mode;
    ApplyBlackFinishUpdate(&p);
    Changed(d);
}

void OnDithering(Dialog& d, const DitherChoice& choice) {
    if (!ApplyDitherChoice(&d.Priv(), choice, Dpi(d)))
        return;
    FillDithering(d);
    RefreshSample(d);
    Changed(d);
}

// A value of a tone slider from its edit or its slider.
void ApplyTone(Dialog& d, const ToneSlider& s, int value) {
    int& shown = State(d).shown[SliderIndex(s)];
    value = ClampTone(value);
    if (value != shown) {
        shown = value;
        SetToneValue(&d.Priv(), s, value);
        Changed(d);
    }
    SetSliderPosition(d, s.slider, value);
    RefreshSample(d);
}

void OnToneEdit(Dialog& d, const ToneSlider& s, int code) {
    if (State(d).writingEdit || (code != EN_CHANGE && code != EN_KILLFOCUS))
        return;
    ToneEdit e = ReadToneEdit(ControlText(d.window, s.edit, 16).c_str(), State(d).shown[SliderIndex(s)]);
    if (e.pending) {
        if (code != EN_KILLFOCUS)
            return;
        e = {false, 0, true, L"0"};
    }
    if (e.rewrite) {
        WriteEdit(d, s.edit, e.text);
        SendDlgItemMessageW(d.window, s.edit, EM_SETSEL, e.text.size(), e.text.size());
    }
    ApplyTone(d, s, e.value);
}

void OnSliderScroll(Dialog& d, HWND control, int code, int thumb) {
    const ToneSlider* s = FindToneSlider(GetDlgCtrlID(control));
    if (!s || s->slider != GetDlgCtrlID(control))
        return;
    const bool scrollBar = IsScrollBar(control);
    const int position =
        scrollBar ? GetScrollPos(control, SB_CTL) : static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
    const int& shown = State(d).shown[SliderIndex(*s)];
    ApplyTone(d, *s, ToneValueOfScroll(code, thumb, position, shown, scrollBar));
    WriteEdit(d, s->edit, std::to_wstring(shown));
}

void OnToggle(Dialog& d, int id) {
    PrivateSettings& p = d.Priv();
    if (id == kColourToolCheck)
        p.wImageFlag = p.wImageFlag ? 0 : 1;
    else if (id == kOverprint)
        p.fOverPrint = static_cast<int16_t>(p.fOverPrint ^ 0x1);
    else
        p.fColor = static_cast<int16_t>(p.fColor ^ 0x2);
    Changed(d);
}

bool OnCommand(Dialog& d, int id, int code, LPARAM) {
    if (!d.record)
        return false;
    if (const ToneSlider* s = FindToneSlider(id); s && s->edit == id)
        return OnToneEdit(d, *s, code), true;
    if (code == CBN_SELCHANGE && id == kMatchingList)
        return OnMatchingChoice(d), true;
    if (code == CBN_SELCHANGE && id == kPrinterSettingsList)
        return OnPrinterSetting(d), true;
    if (code != BN_CLICKED)
        return false;
    if (DitherChoice choice; DitherChoiceOf(id, &choice))
        return OnDithering(d, choice), true;
    switch (id) {
        case kAutoColourRadio:
        case kManualColourRadio:
        case kMonoRadio:
        case kColourMode1Radio:
        case kColourMode2Radio:
            return OnColourMode(d, id), true;
        case 331:
        case 332:
        case 333:
            return OnHalftone(d, id), true;
        case kAdjustNone:
        case kAdjustMatching:
        case kAdjustBrightness:
        case kAdjustPrinter:
            return OnColourAdjust(d, id), true;
        case kRichBlack:
        case kPureBlack:
        case kComposite:
            return OnBlackFinish(d, id), true;
        case kBlackModeOn:
        case kBlackModeOff:
            return OnBlackMode(d, id), true;
        case kColourToolCheck:
        case kOverprint:
        case kColourSwitch:
            return OnToggle(d, id), true;
        case kSwatchButton:
            if (d.context)
                RunColourSwatchDialog(d.window, d.context);
            return true;
        default:
            return false;
    }
}

bool OnMessage(Dialog& d, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    if (message != WM_HSCROLL || !lParam || !d.record)
        return false;
    OnSliderScroll(d, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    *result = TRUE;
    return true;
}

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<ImageState>();
}

void OnInit(Dialog& d) {
    for (const ToneSlider& s : kToneSliders) {
        HWND edit = GetDlgItem(d.window, s.edit);
        ImmAssociateContext(edit, nullptr);
        SendMessageW(edit, EM_LIMITTEXT, 4, 0);
        HWND slider = GetDlgItem(d.window, s.slider);
        if (!slider)
            continue;
        if (IsScrollBar(slider)) {
            SetScrollRange(slider, SB_CTL, 0, 100, FALSE);
        } else {
            SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
            SendMessageW(slider, TBM_SETTICFREQ, 10, 0);
        }
    }
    for (int id : kMkkRadios)
        ShowControl(d.window, id, HasMkk(d));
    for (int id : kModeRadios)
        ShowControl(d.window, id, !HasMkk(d));
    SendDlgItemMessageW(d.window, kSample, kBmpSetLatched, 1, 0);
}

const DialogDescription kImagePage = {
    .kind = DialogKind::kPage,
    .templateId = 301,
    .topic = 5283,
    .controls = kControls,
    .group = SettingsGroup::kImage,
    .helpButton = 50,
    .flags = kDropLinkFontOnLeave,
    .selector = &kDriverSettingSelector,
    .newState = NewState,
    .init = OnInit,
    .fill = FillImage,
    .command = OnCommand,
    .message = OnMessage,
};

}  // namespace

INT_PTR CALLBACK ImageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(page, message, wParam, lParam, kImagePage);
}

}  // namespace qelt
