// The Image tab: colour mode, halftone, colour adjustment with the printer's colour settings,
// dithering, darkness and contrast for black and white and for colour, black finish, overprint,
// and a sample picture that follows every change.
#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "controls/bitmap_control.h"
#include "model/ini_file.h"
#include "model/paper_tables.h"
#include "model/record_rules.h"
#include "platform/profile.h"
#include "resources/resource_lookup.h"
#include "sheets/dialogs/colour_swatch_dlg.h"
#include "sheets/dialogs/image_values.h"
#include "sheets/page_frame.h"
#include "sheets/preview_feed.h"
#include "sheets/tab_pages.h"

namespace qelt {
namespace {

// Control ids.
enum : int {
    kColourToolCheck = 316,
    kSample = 320,
    kHalftoneGroup = 330,
    kSmooth = 331,
    kDetailed = 332,
    kHalftoneAuto = 333,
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

// One row per control: its text, its popup-help topic and whether a read-only sheet disables it.
struct ControlRow {
    int id;
    UINT text;  // 0: none
    DWORD topic;  // 0: none
    bool editable;
};

const ControlRow kControls[] = {
    {310, 5800, 5280, false},  {311, 5904, 5280, true},   {312, 5900, 5280, true},   {313, 5901, 5280, true},
    {314, 5902, 5280, true},   {315, 5903, 0, true},      {316, 7000, 0, true},      {320, 0, 5281, true},
    {330, 6000, 0, false},     {331, 6101, 0, true},      {332, 6102, 0, true},      {333, 6100, 0, true},
    {340, 6300, 5284, false},  {341, 6400, 5284, true},   {342, 6401, 5284, true},   {343, 6402, 5284, true},
    {344, 6403, 5284, true},   {345, 6404, 5284, true},   {346, 0, 5284, true},      {347, 0, 5284, true},
    {350, 6200, 5286, false},  {351, 6600, 5287, true},   {352, 0, 5286, true},      {353, 0, 5286, true},
    {354, 0, 5286, true},      {355, 0, 5286, true},      {356, 6601, 5287, true},   {357, 0, 5287, true},
    {358, 0, 5287, true},      {359, 0, 5287, true},      {360, 0, 5287, true},      {361, 0, 5287, true},
    {362, 0, 5287, true},      {370, 8003, 5285, false},  {371, 8007, 5285, true},   {372, 8004, 5285, true},
    {373, 8005, 5285, true},   {374, 0, 5285, true},      {2698, 8004, 5285, false}, {2699, 8005, 5285, false},
    {380, 7001, 5282, true},   {1224, 7300, 5264, false}, {2593, 2500, 5121, false}, {2594, 2501, 5121, true},
    {2595, 2502, 5121, true},  {2597, 2503, 5122, false}, {2598, 2504, 5122, true},  {2599, 2505, 5122, true},
    {2600, 2506, 5122, true},  {2621, 6900, 0, false},    {2624, 6800, 0, false},    {2625, 6801, 0, false},
    {2626, 6901, 0, false},    {2627, 6902, 0, false},    {2628, 6903, 0, false},    {2606, 7200, 5286, false},
    {2607, 7201, 5287, true},  {2609, 0, 5286, true},     {2610, 0, 5286, true},     {2611, 7202, 5287, true},
    {2613, 0, 5287, true},     {2614, 0, 5287, true},     {2629, 0, 5125, true},     {20, 2207, 5027, true},
    {21, 2208, 0, true},       {50, 2209, 0, false},      {60, 0, 5010, true},       {70, 0, 5350, true},
};

// The frame's tables, made from the rows once.
struct FrameTables {
    std::vector<LabelEntry> labels;
    std::vector<DWORD> topics;
    std::vector<int> editable;
};

const FrameTables& Tables() {
    static const FrameTables tables = [] {
        FrameTables t;
        for (const ControlRow& row : kControls) {
            if (row.text)
                t.labels.push_back({row.id, row.text});
            if (row.topic) {
                t.topics.push_back(static_cast<DWORD>(row.id));
                t.topics.push_back(row.topic);
            }
            if (row.editable)
                t.editable.push_back(row.id);
        }
        t.topics.push_back(0);
        return t;
    }();
    return tables;
}

// The groups the colour mode shows or hides.
constexpr int kBlackAndWhiteGroup[] = {2624, 2625, 2606, 2607, 2608, 2609, 2610, 2611, 2612, 2613, 2614,
                                       359,  360,  2621, 2626, 2627, 2628};
constexpr int kColourAdjustGroup[] = {340, 341, 342, 343, 344, 345, 346, 347, 350, 351, 352, 353,
                                      356, 357, 358, 361, 362, 2615, 2618};
constexpr int kBlackFinishGroup[] = {370, 374};
constexpr int kHalftoneControls[] = {330, 331, 332, 333};
constexpr int kHalftoneRadios[] = {331, 332, 333};
constexpr int kAdjustRadios[] = {341, 342, 344, 345};
constexpr int kMkkRadios[] = {kRichBlack, kPureBlack, kComposite};
constexpr int kModeRadios[] = {kBlackModeOn, kBlackModeOff};
constexpr int kColourModeRadios[] = {kAutoColourRadio, kManualColourRadio, kMonoRadio, kColourMode1Radio,
                                     kColourMode2Radio};

constexpr DWORD kSampleStyleChecked = 1;

// What the page keeps between its sheets (one set per process).
struct PageState {
    int shown[std::size(kToneSliders)] = {};  // the four slider values as shown
    PrinterColourSettings colourSettings;
    bool writingEdit = false;  // the page writes an edit: its change notification is the page's own
};
PageState g_page;

PrivateSettings& Priv(SheetContext* c) {
    return c->currentRecord->priv;
}

bool HasMkk(const SheetContext* c) {
    return (c->model.info.dwCaps & Cap::MKK) != 0;
}

int Dpi(SheetContext* c) {
    int value = c->currentRecord->dm.dmPrintQuality;
    return ResolveResolution(c->model.info, &value).dpi;
}

void Show(HWND page, int id, bool shown) {
    if (HWND w = GetDlgItem(page, id))
        ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
}

void Enable(HWND page, int id, bool enabled) {
    if (HWND w = GetDlgItem(page, id))
        EnableWindow(w, enabled);
}

void ShowEnable(HWND page, int id, bool on) {
    Show(page, id, on);
    Enable(page, id, on);
}

template <size_t N>
void ShowGroup(HWND page, const int (&ids)[N], bool shown) {
    for (int id : ids)
        ShowEnable(page, id, shown);
}

void Check(HWND page, int id, bool checked) {
    CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// Checks one radio of a set and clears the others.
template <size_t N>
void CheckOne(HWND page, const int (&ids)[N], int chosen) {
    for (int id : ids)
        Check(page, id, id == chosen);
}

std::wstring String(SheetContext* c, UINT id) {
    wchar_t text[512] = {};
    LoadLanguageString(c->stringModule, id, text, static_cast<int>(std::size(text)));
    return text;
}

void SetPicture(HWND page, SheetContext* c, int control, int picture) {
    SendDlgItemMessageW(page, control, kBmpSetPicture, reinterpret_cast<WPARAM>(c->dialogModule), picture);
}

// The one way the page says it changed the record.
void Changed(HWND page) {
    MarkChanged(page);
}

// --- Sample picture --------------------------------------------------------------------------

void ShowSample(HWND page, SheetContext* c, const SamplePicture& sample) {
    HWND preview = GetDlgItem(page, kSample);
    if (!preview)
        return;
    SendMessageW(preview, kBmpSetAdjustment, 0, reinterpret_cast<LPARAM>(&sample.tone));
    SendMessageW(preview, kBmpSetPicture, reinterpret_cast<WPARAM>(c->dialogModule), sample.bitmap);
}

void RefreshSample(HWND page, SheetContext* c) {
    if (Priv(c).wColorPrint)
        ShowSample(page, c, ColourSample(Priv(c)));
    else
        ShowSample(page, c, BlackAndWhiteSample(Priv(c), Dpi(c)));
}

// --- Printer colour settings -----------------------------------------------------------------

std::wstring ColourSettingsFile(SheetContext* c) {
    return ColourSettingsFileOf(c->printer, Priv(c).szDriverName);
}

void HidePrinterSettings(HWND page, SheetContext* c) {
    ShowEnable(page, kAdjustPrinter, false);
    ShowEnable(page, kPrinterSettingsList, false);
    if (Priv(c).coloradjust == 3)
        Priv(c).coloradjust = 0;
}

// List 347 from the printer's colour settings file; a record naming a setting the file no longer
// offers takes the first one.
void FillPrinterSettings(HWND page, SheetContext* c) {
    const std::wstring path = ColourSettingsFile(c);
    const std::shared_ptr<const IniFile> file = IniFile::Shared(path);
    g_page.colourSettings = ReadPrinterColourSettings(*file);
    const PrinterColourSettings& s = g_page.colourSettings;
    if (!s.offered()) {
        HidePrinterSettings(page, c);
        return;
    }
    HWND list = GetDlgItem(page, kPrinterSettingsList);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < s.names.size(); ++i) {
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.names[i].c_str()));
        SendMessageW(list, CB_SETITEMDATA, at, static_cast<LPARAM>(i));
    }
    int position = ColourSettingPosition(s, Priv(c));
    if (position < 0) {
        ApplyColourSettingPosition(s, 0, &Priv(c));
        position = 0;
        if (Priv(c).coloradjust == 3)
            Priv(c).coloradjust = 0;
    }
    SendMessageW(list, CB_SETCURSEL, position, 0);
    if (!path.empty())
        WriteProfileText(path.c_str(), L"Config", L"Update", L"0");
}

// --- Fill ------------------------------------------------------------------------------------

bool IsScrollBar(HWND w) {
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, static_cast<int>(std::size(cls)));
    return _wcsicmp(cls, L"ScrollBar") == 0;
}

void SetSliderPosition(HWND page, int id, int shown) {
    HWND w = GetDlgItem(page, id);
    if (!w)
        return;
    if (IsScrollBar(w))
        SetScrollPos(w, SB_CTL, shown + 50, TRUE);
    else
        SendMessageW(w, TBM_SETPOS, TRUE, shown + 50);
}

void WriteEdit(HWND page, int id, int value) {
    g_page.writingEdit = true;
    SetDlgItemTextW(page, id, std::to_wstring(value).c_str());
    g_page.writingEdit = false;
}

void FillDithering(HWND page, SheetContext* c) {
    const uint16_t d = Priv(c).Dizaling;
    const uint8_t pattern = EffectiveDitherPattern(d);
    const uint8_t level = EffectiveDitherLevel(d, Dpi(c));
    for (const DitherRadioSet& set : kDitherRadioSets) {
        Check(page, set.fine, pattern == kPatternFine);
        Check(page, set.coarse, pattern == kPatternCoarse);
        Check(page, set.diffusion, level == kLevelDiffusion);
        Check(page, set.lines, level == kLevelLines);
        Check(page, set.dots, level == kLevelDots);
    }
}

void FillSliders(HWND page, SheetContext* c) {
    for (size_t i = 0; i < std::size(kToneSliders); ++i) {
        const ToneSlider& s = kToneSliders[i];
        g_page.shown[i] = ShownToneValue(Priv(c), s);
        SetToneValue(&Priv(c), s, g_page.shown[i]);
        SetSliderPosition(page, s.slider, g_page.shown[i]);
        WriteEdit(page, s.edit, g_page.shown[i]);
    }
    const std::pair<int, int> ends[] = {{354, 15}, {355, 16}, {359, 17}, {360, 18},
                                        {2616, 15}, {2617, 16}, {361, 24}, {362, 25}};
    for (const auto& [control, picture] : ends)
        SetPicture(page, c, control, picture);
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

void FillMatchingList(HWND page, SheetContext* c) {
    HWND list = GetDlgItem(page, kMatchingList);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i <= 4; ++i) {
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(c, 6500 + i).c_str()));
        SendMessageW(list, CB_SETITEMDATA, at, i);
        if (i == Priv(c).coloradjustOpt)
            SendMessageW(list, CB_SETCURSEL, at, 0);
    }
}

int AdjustRadio(int16_t coloradjust) {
    switch (coloradjust) {
    case 1:
        return kAdjustMatching;
    case 2:
        return kAdjustBrightness;
    case 3:
        return kAdjustPrinter;
    default:
        return kAdjustNone;
    }
}

void EnableAdjustLists(HWND page, SheetContext* c) {
    Enable(page, kMatchingList, Priv(c).coloradjust == 1);
    if (g_page.colourSettings.offered())
        Enable(page, kPrinterSettingsList, Priv(c).coloradjust == 3);
}

int BlackFinishPicture(uint16_t flags) {
    return (flags & 0xF) == 0x4 ? 293 : 292;
}

void FillBlackFinish(HWND page, SheetContext* c) {
    const unsigned flags = Priv(c).wBlackFinishFlags & 0xF;
    CheckOne(page, kMkkRadios, flags == 2 ? kPureBlack : flags == 4 ? kComposite : kRichBlack);
    CheckOne(page, kModeRadios, Priv(c).wBlackFinishMode ? kBlackModeOn : kBlackModeOff);
    SetPicture(page, c, kBlackFinishPicture, BlackFinishPicture(Priv(c).wBlackFinishFlags));
}

// The groups of the colour mode in the record.
void ShowColourGroups(HWND page, SheetContext* c) {
    const PrivateSettings& p = Priv(c);
    const bool mono = !p.wColorPrint;
    const bool manual = !mono && p.wAutoColorMode == 0;
    ShowGroup(page, kBlackAndWhiteGroup, mono);
    Show(page, kSwatchButton, !mono);
    Enable(page, kSwatchButton, !mono);
    ShowGroup(page, kColourAdjustGroup, manual);
    ShowGroup(page, kHalftoneControls, manual);
    ShowGroup(page, kBlackFinishGroup, manual);
    for (int id : kMkkRadios)
        ShowEnable(page, id, manual && HasMkk(c));
    for (int id : kModeRadios)
        ShowEnable(page, id, manual && !HasMkk(c));
    ShowEnable(page, kColourDarknessStart, mono || manual);
    ShowEnable(page, kColourDarknessEnd, mono || manual);
    if (manual) {
        EnableAdjustLists(page, c);
        if (!g_page.colourSettings.offered()) {
            ShowEnable(page, kAdjustPrinter, false);
            ShowEnable(page, kPrinterSettingsList, false);
        }
    }
    if (c->model.info.dwCaps & Cap::Monochrome) {
        for (int id : {kAutoColourRadio, kManualColourRadio, kColourMode1Radio, kColourMode2Radio})
            Enable(page, id, false);
    }
}

void FillImage(HWND page, SheetContext* c) {
    FillPrinterSettings(page, c);
    FillDithering(page, c);
    Check(page, kColourSwitch, (Priv(c).fColor & 0x2) != 0);
    FillSliders(page, c);
    Check(page, kColourToolCheck, Priv(c).wImageFlag != 0);
    ShowEnable(page, kColourToolCheck, ColourToolFilesExist());
    FillMatchingList(page, c);
    CheckOne(page, kHalftoneRadios, kSmooth + (Priv(c).halftone == 1 ? 1 : Priv(c).halftone == 2 ? 2 : 0));
    CheckOne(page, kAdjustRadios, AdjustRadio(Priv(c).coloradjust));
    FillBlackFinish(page, c);
    CheckOne(page, kColourModeRadios, ColourModeRadioOf(Priv(c)));
    ShowColourGroups(page, c);
    RefreshSample(page, c);
    Check(page, kOverprint, (Priv(c).fOverPrint & 0x3) != 0);
    ShowPreviewAndSummary(page, c->currentRecord, c->model, c->dialogModule, c->stringModule, 3);
}

const TabFrame& Frame() {
    static const TabFrame frame = {
        Tables().labels.data(),   Tables().labels.size(), Tables().topics.data(), 5283, kHelpButton,
        Tables().editable.data(), Tables().editable.size(), FillImage, nullptr, true,
    };
    return frame;
}

// --- Handlers --------------------------------------------------------------------------------

void OnColourMode(HWND page, SheetContext* c, int radio) {
    ApplyColourModeRadio(c->currentRecord, radio);
    CheckOne(page, kColourModeRadios, radio);
    ShowColourGroups(page, c);
    if (radio == kMonoRadio)
        ShowSample(page, c, {210, BlackAndWhiteSample(Priv(c), Dpi(c)).tone});
    else
        ShowSample(page, c, ColourSample(Priv(c)));
    ApplyBlackFinishUpdate(&Priv(c));
    Changed(page);
}

void OnHalftone(HWND page, SheetContext* c, int radio) {
    const int16_t value = static_cast<int16_t>(radio - kSmooth);
    const bool changed = Priv(c).halftone != value;
    Priv(c).halftone = value;
    Priv(c).wBlackFinishKind = 0;
    ApplyBlackFinishUpdate(&Priv(c));
    if (changed)
        Changed(page);
}

void OnColourAdjust(HWND page, SheetContext* c, int radio) {
    const int16_t value = radio == kAdjustMatching ? 1 : radio == kAdjustBrightness ? 2 : radio == kAdjustPrinter ? 3 : 0;
    if (Priv(c).coloradjust == value)
        return;
    Priv(c).coloradjust = value;
    EnableAdjustLists(page, c);
    ShowSample(page, c, ColourSample(Priv(c)));
    Changed(page);
}

LRESULT SelectedData(HWND page, int id) {
    HWND list = GetDlgItem(page, id);
    LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? CB_ERR : SendMessageW(list, CB_GETITEMDATA, at, 0);
}

void OnMatchingChoice(HWND page, SheetContext* c) {
    const LRESULT data = SelectedData(page, kMatchingList);
    if (data == CB_ERR || data == Priv(c).coloradjustOpt)
        return;
    Priv(c).coloradjustOpt = static_cast<int16_t>(data);
    Changed(page);
}

void OnPrinterSetting(HWND page, SheetContext* c) {
    const LRESULT data = SelectedData(page, kPrinterSettingsList);
    if (data == CB_ERR)
        return;
    const int16_t sub1 = Priv(c).wColorAdjustSub1, sub2 = Priv(c).wColorAdjustSub2;
    if (ApplyColourSettingPosition(g_page.colourSettings, static_cast<int>(data), &Priv(c)) &&
        (sub1 != Priv(c).wColorAdjustSub1 || sub2 != Priv(c).wColorAdjustSub2))
        Changed(page);
}

void OnBlackFinish(HWND page, SheetContext* c, int radio) {
    const uint16_t bit = radio == kRichBlack ? 0x1 : radio == kPureBlack ? 0x2 : 0x4;
    Priv(c).wBlackFinishFlags = static_cast<uint16_t>((Priv(c).wBlackFinishFlags & ~0xFu) | bit);
    ApplyBlackFinishUpdate(&Priv(c));
    SetPicture(page, c, kBlackFinishPicture, BlackFinishPicture(Priv(c).wBlackFinishFlags));
    Changed(page);
}

// Models without the three black finishes choose black toner (non-zero mode) or composite black.
void OnBlackMode(HWND page, SheetContext* c, int radio) {
    const int16_t mode = radio == kBlackModeOn ? 1 : 0;
    if ((Priv(c).wBlackFinishMode != 0) == (mode != 0))
        return;
    Priv(c).wBlackFinishMode = mode;
    ApplyBlackFinishUpdate(&Priv(c));
    Changed(page);
}

void OnDithering(HWND page, SheetContext* c, const DitherChoice& choice) {
    if (!ApplyDitherChoice(&Priv(c), choice, Dpi(c)))
        return;
    FillDithering(page, c);
    RefreshSample(page, c);
    Changed(page);
}

// A value of a tone slider from its edit or its slider.
void ApplyTone(HWND page, SheetContext* c, const ToneSlider& s, int value) {
    const size_t i = static_cast<size_t>(&s - kToneSliders);
    value = ClampTone(value);
    if (value != g_page.shown[i]) {
        g_page.shown[i] = value;
        SetToneValue(&Priv(c), s, value);
        Changed(page);
    }
    SetSliderPosition(page, s.slider, value);
    RefreshSample(page, c);
}

void OnToneEdit(HWND page, SheetContext* c, const ToneSlider& s, int code) {
    if (g_page.writingEdit || (code != EN_CHANGE && code != EN_KILLFOCUS))
        return;
    wchar_t text[16] = {};
    GetDlgItemTextW(page, s.edit, text, static_cast<int>(std::size(text)));
    const size_t i = static_cast<size_t>(&s - kToneSliders);
    ToneEdit e = ReadToneEdit(text, g_page.shown[i]);
    if (e.pending) {
        if (code != EN_KILLFOCUS)
            return;
        e.value = 0;
        e.rewrite = true;
        e.text = L"0";
    }
    if (e.rewrite) {
        g_page.writingEdit = true;
        SetDlgItemTextW(page, s.edit, e.text.c_str());
        SendDlgItemMessageW(page, s.edit, EM_SETSEL, e.text.size(), e.text.size());
        g_page.writingEdit = false;
    }
    ApplyTone(page, c, s, e.value);
}

void OnSliderScroll(HWND page, SheetContext* c, HWND control, int code, int thumb) {
    const ToneSlider* s = FindToneSlider(GetDlgCtrlID(control));
    if (!s)
        return;
    const bool scrollBar = IsScrollBar(control);
    const int position = scrollBar ? GetScrollPos(control, SB_CTL)
                                   : static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
    const size_t i = static_cast<size_t>(s - kToneSliders);
    const int value = ToneValueOfScroll(code, thumb, position, g_page.shown[i], scrollBar);
    ApplyTone(page, c, *s, value);
    WriteEdit(page, s->edit, g_page.shown[i]);
}

void OnDefaults(HWND page, SheetContext* c) {
    RestoreImageFields(c->currentRecord, c->defaultRecord);
    FillImage(page, c);
    Changed(page);
}

void OnToggle(HWND page, SheetContext* c, int id) {
    PrivateSettings& p = Priv(c);
    if (id == kColourToolCheck)
        p.wImageFlag = p.wImageFlag ? 0 : 1;
    else if (id == kOverprint)
        p.fOverPrint = static_cast<int16_t>(p.fOverPrint ^ 0x1);
    else
        p.fColor = static_cast<int16_t>(p.fColor ^ 0x2);
    Changed(page);
}

bool OnCommand(HWND page, SheetContext* c, int id, int code) {
    if (const ToneSlider* s = FindToneSlider(id); s && s->edit == id) {
        OnToneEdit(page, c, *s, code);
        return true;
    }
    if (code == CBN_SELCHANGE && id == kMatchingList)
        return OnMatchingChoice(page, c), true;
    if (code == CBN_SELCHANGE && id == kPrinterSettingsList)
        return OnPrinterSetting(page, c), true;
    if (code != BN_CLICKED)
        return false;
    if (DitherChoice choice; DitherChoiceOf(id, &choice))
        return OnDithering(page, c, choice), true;
    switch (id) {
    case kAutoColourRadio:
    case kManualColourRadio:
    case kMonoRadio:
    case kColourMode1Radio:
    case kColourMode2Radio:
        return OnColourMode(page, c, id), true;
    case kSmooth:
    case kDetailed:
    case kHalftoneAuto:
        return OnHalftone(page, c, id), true;
    case kAdjustNone:
    case kAdjustMatching:
    case kAdjustBrightness:
    case kAdjustPrinter:
        return OnColourAdjust(page, c, id), true;
    case kRichBlack:
    case kPureBlack:
    case kComposite:
        return OnBlackFinish(page, c, id), true;
    case kBlackModeOn:
    case kBlackModeOff:
        return OnBlackMode(page, c, id), true;
    case kColourToolCheck:
    case kOverprint:
    case kColourSwitch:
        return OnToggle(page, c, id), true;
    case kDefaultsButton:
        return OnDefaults(page, c), true;
    case kSwatchButton:
        RunColourSwatchDialog(page, c);
        return true;
    default:
        return false;
    }
}

void OnInit(HWND page, SheetContext* c) {
    for (const ToneSlider& s : kToneSliders) {
        HWND edit = GetDlgItem(page, s.edit);
        ImmAssociateContext(edit, nullptr);
        SendMessageW(edit, EM_LIMITTEXT, 4, 0);
        HWND slider = GetDlgItem(page, s.slider);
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
        Show(page, id, HasMkk(c));
    for (int id : kModeRadios)
        Show(page, id, !HasMkk(c));
    SendDlgItemMessageW(page, kSample, kBmpSetLatched, kSampleStyleChecked, 0);
}

}  // namespace

INT_PTR CALLBACK ImageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    if (PageFrameMessage(page, message, wParam, lParam, Frame(), &result))
        return result;
    SheetContext* c = ContextOf(page);
    if (!c || !c->currentRecord)
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInit(page, c);
        return result;
    case WM_COMMAND:
        return OnCommand(page, c, LOWORD(wParam), HIWORD(wParam));
    case WM_HSCROLL:
        OnSliderScroll(page, c, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return TRUE;
    default:
        return result;
    }
}

}  // namespace qelt
