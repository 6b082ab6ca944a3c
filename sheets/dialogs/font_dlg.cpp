#include "sheets/dialogs/font_dlg.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/bitmap_control.h"
#include "model/model_info.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"

namespace qelt {
namespace {

enum FontControl : int {
    kOutlineRadio = 1611,
    kBitmapRadio = 1612,
    kBitmapRadioToo = 2739,
    kUsePrinterFonts = 1613,
    kFontPicture = 1614,
    kSubstGroup = 1620,
    kFaceLabel = 1621,
    kFaceList = 1622,
    kTargetLabel = 1623,
    kTargetList = 1624,
    kMapIdentical = 2740,
};
constexpr int kOutlinePicture = 113;
constexpr int kBitmapPicture = 114;
constexpr UINT kNoSubstitution = 3600;
constexpr UINT kNoResidentFonts = 3601;
constexpr UINT kMappedCaption = 4227;
constexpr UINT kMappedText = 4228;
constexpr DWORD kFontTopic = 5310;
constexpr size_t kMappedTextLimit = 400;

struct FontState : DialogState {
    std::vector<InstalledFace> faces;
    int face = 0;  // the face selected in the TrueType list
};

FontState& StateOf(Dialog& d) {
    return d.State<FontState>();
}

FontSubstitutions* ListOf(Dialog& d) {
    return d.context ? d.context->fontSubstList : nullptr;
}

bool HasResidentFonts(const Dialog& d) {
    return d.context && (d.context->model.info.dwCaps & Cap::FontSubstitution);
}

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) {
    auto* faces = reinterpret_cast<std::vector<InstalledFace>*>(param);
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXW*>(font);
    if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == L'@')
        return 1;
    std::wstring name = font->lfFaceName;
    if (std::any_of(faces->begin(), faces->end(), [&](const InstalledFace& f) { return f.name == name; }))
        return 1;
    faces->push_back({name, full->elfFullName, font->lfCharSet, (font->lfPitchAndFamily & 0x3) == FIXED_PITCH});
    return 1;
}

// --- showing -------------------------------------------------------------------------------

void ShowDownloadChoice(Dialog& d) {
    const bool outline = d.record->dm.dmTTOption == DMTT_DOWNLOAD_OUTLINE;
    SetCheck(d.window, kOutlineRadio, outline);
    SetCheck(d.window, kBitmapRadio, !outline);
    SendDlgItemMessageW(d.window, kFontPicture, kBmpSetLatched, 1, 0);
    SendDlgItemMessageW(d.window, kFontPicture, kBmpSetPicture, reinterpret_cast<WPARAM>(d.dialogs),
                        outline ? kOutlinePicture : kBitmapPicture);
}

// The printer font of the selected face, as a line of the printer font list.
void ShowMapping(Dialog& d) {
    FontState& s = StateOf(d);
    FontSubstitutions* list = ListOf(d);
    int line = 0;
    if (list && s.face >= 0 && s.face < static_cast<int>(s.faces.size()))
        line = TargetLineOf(list->fonts, MappingOf(*list, s.faces[s.face].name));
    SendDlgItemMessageW(d.window, kTargetList, LB_SETCURSEL, line, 0);
}

void EnableSubstitution(Dialog& d) {
    const int16_t kind = d.record->priv.wPrintModeKind;
    const bool direct = kind == 1 || kind == 3;
    const bool substituting = !direct && d.record->priv.UsePrinterFont;
    for (int id : {kOutlineRadio, kBitmapRadio, kUsePrinterFonts})
        EnableControl(d.window, id, !direct);
    const bool haveFonts = ListOf(d) && ListOf(d)->haveTable;
    for (int id : {kFaceLabel, kFaceList, kTargetLabel, kTargetList})
        EnableControl(d.window, id, substituting && (haveFonts || id == kTargetLabel || id == kTargetList));
    EnableControl(d.window, kMapIdentical, substituting && haveFonts);
    if (!HasResidentFonts(d)) {
        for (int id : {kUsePrinterFonts, kSubstGroup, kFaceLabel, kFaceList, kTargetLabel, kTargetList, kMapIdentical})
            ShowEnable(d.window, id, false);
    }
}

void FillTargets(Dialog& d) {
    HWND targets = GetDlgItem(d.window, kTargetList);
    SendMessageW(targets, WM_SETREDRAW, FALSE, 0);
    SendMessageW(targets, LB_RESETCONTENT, 0, 0);
    SendMessageW(targets, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(StringText(d.strings, kNoSubstitution).c_str()));
    const FontSubstitutions* list = ListOf(d);
    if (list && list->haveTable) {
        for (const ResidentFont& f : list->fonts) {
            if (f.flags & kResidentFontTarget)
                SendMessageW(targets, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.displayName.c_str()));
        }
    } else if (HasResidentFonts(d)) {
        // The printer's data module gave no usable font directory.
        SendMessageW(targets, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(StringText(d.strings, kNoResidentFonts).c_str()));
    }
    SendMessageW(targets, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(targets, nullptr, TRUE);
}

// --- handlers ------------------------------------------------------------------------------

std::unique_ptr<DialogState> NewState(Dialog&) {
    auto s = std::make_unique<FontState>();
    s->faces = InstalledTrueTypeFaces();
    return s;
}

void Init(Dialog& d) {
    HWND faces = GetDlgItem(d.window, kFaceList);
    SendMessageW(faces, WM_SETREDRAW, FALSE, 0);
    for (const InstalledFace& f : StateOf(d).faces)
        SendMessageW(faces, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
    SendMessageW(faces, WM_SETREDRAW, TRUE, 0);
}

void Fill(Dialog& d) {
    ShowDownloadChoice(d);
    SetCheck(d.window, kUsePrinterFonts, d.record->priv.UsePrinterFont != 0);
    FillTargets(d);
    SendDlgItemMessageW(d.window, kFaceList, LB_SETCURSEL, StateOf(d).face, 0);
    ShowMapping(d);
    EnableSubstitution(d);
}

void OnDownload(Dialog& d, int16_t option) {
    if (d.record->dm.dmTTOption == option)
        return;
    d.record->dm.dmTTOption = option;
    ShowDownloadChoice(d);
    Changed(d);
}

void OnTarget(Dialog& d) {
    FontState& s = StateOf(d);
    FontSubstitutions* list = ListOf(d);
    const int line = static_cast<int>(SendDlgItemMessageW(d.window, kTargetList, LB_GETCURSEL, 0, 0));
    if (!list || !list->haveTable || line < 0 || s.face < 0 || s.face >= static_cast<int>(s.faces.size()))
        return;
    const InstalledFace& face = s.faces[s.face];
    const int32_t font = TargetIndexOfLine(list->fonts, line);
    if (font >= 0) {
        for (UINT warning : TargetWarnings(face, list->fonts[font]))
            WarningBox(d.window, d.strings, warning);
    }
    ChooseTarget(list, face.name, font);
    Changed(d);
}

void OnMapIdentical(Dialog& d) {
    FontSubstitutions* list = ListOf(d);
    if (!list)
        return;
    std::vector<std::wstring> mapped = MapIdenticalNames(list, StateOf(d).faces);
    if (mapped.empty())
        return;
    wchar_t text[kMappedTextLimit + 256] = {};
    wsprintfW(text, StringText(d.strings, kMappedText).c_str(), JoinNames(mapped, kMappedTextLimit).c_str());
    MessageBoxW(d.window, text, StringText(d.strings, kMappedCaption).c_str(), MB_OK | MB_ICONINFORMATION);
    SaveFontSubstitutions(*list);
    Refill(d);
    Changed(d);
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    switch (id) {
        case kOutlineRadio:
            if (code == BN_CLICKED)
                OnDownload(d, DMTT_DOWNLOAD_OUTLINE);
            return true;
        case kBitmapRadio:
        case kBitmapRadioToo:
            if (code == BN_CLICKED)
                OnDownload(d, DMTT_DOWNLOAD);
            return true;
        case kUsePrinterFonts:
            if (code == BN_CLICKED) {
                d.record->priv.UsePrinterFont = d.record->priv.UsePrinterFont ? 0 : 1;
                SetCheck(d.window, kUsePrinterFonts, d.record->priv.UsePrinterFont != 0);
                EnableSubstitution(d);
                Changed(d);
            }
            return true;
        case kFaceList:
            if (code == LBN_SELCHANGE) {
                StateOf(d).face = static_cast<int>(SendDlgItemMessageW(d.window, kFaceList, LB_GETCURSEL, 0, 0));
                ShowMapping(d);
            }
            return true;
        case kTargetList:
            if (code == LBN_SELCHANGE)
                OnTarget(d);
            return true;
        case kMapIdentical:
            if (code == BN_CLICKED)
                OnMapIdentical(d);
            return true;
        default:
            return false;
    }
}

bool Accept(Dialog& d) {
    if (FontSubstitutions* list = ListOf(d))
        SaveFontSubstitutions(*list);
    return true;
}

// The record is the frame's to put back; the list comes back from the file.
void Cancel(Dialog& d) {
    if (FontSubstitutions* list = ListOf(d))
        LoadFontSubstitutions(list);
}

const ControlRow kControls[] = {
    {1610, 4215, kFontTopic},
    {kOutlineRadio, 4216, kFontTopic, true},
    {kBitmapRadio, 4217, kFontTopic, true},
    {kUsePrinterFonts, 4218, kFontTopic, true},
    {kFontPicture, 0, kFontTopic},
    {kSubstGroup, 4219, kFontTopic},
    {kFaceLabel, 4220, kFontTopic},
    {kFaceList, 0, kFontTopic, true},
    {kTargetLabel, 4221, kFontTopic},
    {kTargetList, 0, kFontTopic, true},
    {kMapIdentical, 4226, kFontTopic, true},
    {140, 9601, kFontTopic},
    {kSettingList, 0, kFontTopic, true},
    {kSettingSave, 9602, kFontTopic, true},
    {kSettingDelete, 9603, kFontTopic, true},
    {kDefaultsButton, 2207, kFontTopic, true},
    {kAllDefaultsButton, 2208, kFontTopic, true},
    {IDOK, 2210},
    {IDCANCEL, 2211},
    {kHelpButton, 2209},
};

const DialogDescription kFontDialog = {
    .kind = DialogKind::kModal,
    .templateId = 1600,
    .title = 2008,
    .topic = kFontTopic,
    .controls = kControls,
    .group = SettingsGroup::kFonts,
    .newState = NewState,
    .init = Init,
    .fill = Fill,
    .command = Command,
    .accept = Accept,
    .cancel = Cancel,
};

}  // namespace

std::vector<InstalledFace> InstalledTrueTypeFaces() {
    std::vector<InstalledFace> faces;
    HDC screen = GetDC(nullptr);
    LOGFONTW any = {};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(screen, &any, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    return faces;
}

extern "C" INT_PTR CALLBACK FontDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kFontDialog);
}

INT_PTR OpenFontDialog(HWND owner, SheetContext* context) {
    return RunFrameDialog(owner, kFontDialog, FontDlgProc, {.context = context});
}

}  // namespace qelt
