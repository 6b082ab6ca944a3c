// The page layout options dialog. Every change goes straight into the record and the dialog's
// preview follows; the N-up choice passes the settings conflict check first.
#include "sheets/dialogs/layout_options_dlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <imm.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/layout_order_draw.h"
#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/arrow_edits.h"
#include "sheets/dialogs/layout_options_values.h"
#include "sheets/dialogs/length_values.h"
#include "sheets/preview_feed.h"
#include "sheets/settings_conflict.h"
#include "sheets/sheet_model.h"
#include "sheets/sheet_ui.h"

namespace qelt {
namespace {

enum LayoutControl : int {
    kLayoutLabel = 120,
    kPosterLayoutLabel = 2742,
    kNupGroup = 2743,
    kNupList = 721,
    kBorderLabel = 722,
    kBorderList = 723,
    kOrderLabel = 724,
    kPortraitLabel = 725,
    kLandscapeLabel = 726,
    kPortraitOrder = 727,
    kLandscapeOrder = 728,
    kBindingLabel = 729,
    kBindingList = 730,
    kBookletGroup = 740,
    kBookletNote = 2744,
    kSignatureLabel = 741,
    kSignatureList = 742,
    kTwoUp = 744,
    kRightToLeft = 745,
    kBookletMargin = 746,
    kCenterPages = 2746,
    kFoldSheets = 2747,
    kMarginLabel = 753,
    kMarginEdit = 750,
    kMarginArrows = 751,
    kMarginUnit = 752,
    kPosterGroup = 760,
    kPosterList = 761,
    kPosterCustom = 762,
    kMarks = 763,
    kMarkColour = 764,
    kOverlap = 765,
    kOverlapLabel = 769,
    kOverlapEdit = 766,
    kOverlapArrows = 767,
    kOverlapUnit = 768,
};

constexpr UINT kIdsModeCaption = 4600;  // + mode
constexpr DWORD kModeTopic[] = {5080, 5100, 5120};
constexpr UINT kIdsMarginName = 4302;
constexpr UINT kIdsOverlapName = 4316;
constexpr UINT kIdsMillimetres = 9425;
constexpr UINT kIdsInches = 9426;
constexpr int16_t kMarginOn = 0x10;
constexpr int kOrderItemHeight = 18;

constexpr int kNupControls[] = {kNupGroup,       kNupList,       kBorderLabel,  kBorderList,     kOrderLabel,
                                kPortraitLabel,  kLandscapeLabel, kPortraitOrder, kLandscapeOrder, kBindingLabel,
                                kBindingList};
constexpr int kBookletControls[] = {kBookletGroup, kBookletNote, kSignatureLabel, kSignatureList, kTwoUp,
                                    kRightToLeft,  kBookletMargin, kCenterPages,  kFoldSheets};
constexpr int kMarginControls[] = {kMarginLabel, kMarginEdit, kMarginArrows, kMarginUnit};
constexpr int kPosterControls[] = {kPosterGroup, kPosterList,  kPosterCustom, kMarks,        kMarkColour,
                                   kOverlap,     kOverlapLabel, kOverlapEdit,  kOverlapArrows, kOverlapUnit};
constexpr ArrowEdit kLengthArrows[] = {{kMarginArrows, kMarginEdit, 0, kMaxBindingMargin, true},
                                       {kOverlapArrows, kOverlapEdit, 0, kMaxOverlap, true}};
constexpr int kOrderControls[] = {kOrderLabel, kPortraitLabel, kLandscapeLabel, kPortraitOrder, kLandscapeOrder};

const ControlRow kControls[] = {
    {120, 5300, 5080},    {2742, 5300, 5120},  {720, 5301, 5080},   {722, 2312, 5080},  {724, 5500, 5080},
    {725, 5501, 5080},    {726, 5502, 5080},   {2744, 5302, 5100},  {741, 5303, 5100},  {745, 5304, 5100},
    {2747, 5305, 5100},   {2746, 5306, 5100},  {744, 5314, 5100},   {729, 5309, 5080},  {746, 5309, 5100},
    {753, 5317, 5080},    {769, 5318, 5120},   {760, 10500, 5120},  {762, 10505, 5120}, {763, 10506, 5120},
    {764, 10507, 5120},   {765, 10508, 5120},  {721, 0, 5080},      {723, 0, 5080},     {727, 0, 5080},
    {728, 0, 5080},       {730, 0, 5080},      {742, 0, 5100},      {750, 0, 5080},     {751, 0, 5080},
    {761, 0, 5120},       {766, 0, 5120},      {767, 0, 5120},      {30, 0, 5028},      {21, 2208},
    {IDOK, 2210},         {IDCANCEL, 2211},    {50, 2209},
};

struct LayoutState : DialogState {
    ConflictState conflict;
    ArrowMemory arrows;
    std::wstring marginText;   // when the margin edit gained the focus
    std::wstring overlapText;  // the same for the overlap width
    bool writing = false;
};

int Mode(const Dialog& d) {
    return std::clamp<int>(d.Priv().dwFinishingMode, kLayoutNormal, kLayoutPoster);
}

bool Inches(const Dialog& d) {
    return d.context && d.context->measureSystem == 1;
}

bool Booklet(const Dialog& d) {
    return d.Priv().dwFinishingMode == kLayoutBooklet;
}

void ShowMany(HWND dialog, std::initializer_list<int> ids, bool shown) {
    for (int id : ids)
        ShowControl(dialog, id, shown);
}

void ShowLength(Dialog& d, int edit, int unit, int tenths) {
    auto& s = d.State<LayoutState>();
    s.writing = true;
    SetDlgItemTextW(d.window, edit, FormatShownLength(TenthsToShown(tenths, Inches(d)), Inches(d)).c_str());
    s.writing = false;
    SetControlString(d.window, unit, d.strings, Inches(d) ? kIdsInches : kIdsMillimetres);
}

void RefreshPreview(Dialog& d) {
    if (d.context)
        FeedLayoutPreview(d.window, d.record, d.context->model, d.dialogs);
}

// The printer's attributes decide whether it may print booklets.
bool PrinterTakesBooklets(const SheetContext& c) {
    DWORD needed = 0;
    GetPrinterW(c.printer, 2, nullptr, 0, &needed);
    if (!needed)
        return true;
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterW(c.printer, 2, buffer.data(), needed, &needed))
        return true;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    return BookletAllowed(info->Attributes, GetACP(), info->pServerName && info->pServerName[0], info->pPortName);
}

void FillBindingList(Dialog& d) {
    const SettingsRecord& r = *d.record;
    const PrivateSettings& p = r.priv;
    BindingEdgeInput in;
    in.nupTurnsSheet = p.dwNupAcross != p.dwNupDown;
    in.landscape = r.dm.dmOrientation == DMORIENT_LANDSCAPE;
    in.landNormal = p.wLandNormal == 1;
    in.portDirect = p.PortDirect != 0;
    in.duplex = r.dm.dmDuplex;
    in.booklet = Booklet(d);
    in.finisherOption = p.dwFinisherOption;
    in.edgeCode = p.BandArea & 0xF;
    in.marginOn = (p.BandArea & kMarginOn) != 0;
    BindingEdgeList list = BindingEdges(in);
    std::vector<StringItem> items;
    for (const BindingEdgeItem& item : list.items)
        items.push_back({item.data, item.string});
    FillStringList(d.window, kBindingList, d.strings, items, list.selectedData);
}

// The binding margin follows the mode's pair of binding words.
void ShowMargin(Dialog& d) {
    PrivateSettings& p = d.Priv();
    p.BandArea = Booklet(d) ? p.BandArea_BookLet : p.BandArea_Nup;
    p.BandWidth = Booklet(d) ? p.BandWidth_BookLet : p.BandWidth_Nup;
    const bool on = (p.BandArea & kMarginOn) != 0;
    SetCheck(d.window, kBookletMargin, on);
    FillBindingList(d);
    ShowLength(d, kMarginEdit, kMarginUnit, p.BandWidth);
    for (int id : {kMarginEdit, kMarginArrows, kMarginUnit, kMarginLabel})
        EnableControl(d.window, id, on);
}

void FillOrderList(Dialog& d, int id, const OrderList& list, UINT firstString) {
    std::vector<StringItem> items;
    for (size_t i = 0; i < list.codes.size(); ++i)
        items.push_back({list.codes[i], firstString + static_cast<UINT>(i)});
    FillStringList(d.window, id, d.strings, items, list.codes.empty() ? 0 : list.codes[list.selected]);
    EnableControl(d.window, id, list.enabled);
}

void FillOrders(Dialog& d) {
    const PrivateSettings& p = d.Priv();
    const bool several = p.dwNupPages > 1;
    for (int id : kOrderControls)
        ShowControl(d.window, id, several);
    EnableControl(d.window, kBorderList, several);
    if (!several)
        return;
    FillOrderList(d, kPortraitOrder, PortraitOrders(p.dwNupPages, p.dwMultiOrder), 5600);
    FillOrderList(d, kLandscapeOrder, LandscapeOrders(p.dwNupPages, p.dwMultiOrder), 5700);
}

void FillSignatures(Dialog& d) {
    const UINT first = (d.Priv().dwLayoutFlags & 0x20) ? 4905 : 4900;
    std::vector<StringItem> items;
    for (int i = 0; i < 5; ++i)
        items.push_back({i, first + static_cast<UINT>(i)});
    FillStringList(d.window, kSignatureList, d.strings, items, SignatureItemOf(d.Priv().dwSignature));
}

bool PaperTakesNup(const Dialog& d) {
    const int id = d.record->dm.dmPaperSize;
    if (id == kPaperCustom || id == kPaperFreeSize263 || id == kPaperFreeSize264 || id >= kFirstUserPaper)
        return false;
    return PaperIndexOfId(d.context->model, id, FinisherInstalled(d.context->model)) >= 0;
}

void FillNup(Dialog& d) {
    const PrivateSettings& p = d.Priv();
    std::vector<StringItem> nup = {{0, 5200}, {1, 5201}, {2, 5202}};
    FillStringList(d.window, kNupList, d.strings, nup, std::clamp<int>(p.multipage, 0, 2));
    const bool allowed = PaperTakesNup(d);
    for (int id : {kNupList, kBorderList, kPortraitOrder, kLandscapeOrder})
        EnableControl(d.window, id, allowed);
    std::vector<StringItem> borders;
    for (int i = 0; i < 6; ++i)
        borders.push_back({i, 1100 + static_cast<UINT>(i)});
    FillStringList(d.window, kBorderList, d.strings, borders, p.dwPageBorder);
    FillOrders(d);
    if (!allowed)
        for (int id : {kBorderList, kPortraitOrder, kLandscapeOrder})
            EnableControl(d.window, id, false);
}

void FillPoster(Dialog& d) {
    const PrivateSettings& p = d.Priv();
    std::vector<StringItem> sizes = {{0, 10501}, {1, 10502}, {2, 10503}, {3, 10504}};
    FillStringList(d.window, kPosterList, d.strings, sizes, std::clamp<int>(p.Enlarge, 0, 3));
    EnableControl(d.window, kPosterCustom, p.Enlarge == 3);
    SetCheck(d.window, kMarks, p.dwPosterFlags & 0x4);
    EnableControl(d.window, kMarkColour, p.dwPosterFlags & 0x4);
    SetCheck(d.window, kOverlap, p.dwPosterFlags & 0x8);
    ShowLength(d, kOverlapEdit, kOverlapUnit, p.OverlapWidth);
    for (int id : {kOverlapLabel, kOverlapEdit, kOverlapArrows, kOverlapUnit})
        EnableControl(d.window, id, p.dwPosterFlags & 0x8);
}

void Fill(Dialog& d) {
    const int mode = Mode(d);
    SetWindowTextW(d.window, StringText(d.strings, kIdsModeCaption + mode).c_str());
    for (int id : kNupControls)
        ShowControl(d.window, id, mode == kLayoutNormal);
    for (int id : kBookletControls)
        ShowControl(d.window, id, mode == kLayoutBooklet);
    for (int id : kMarginControls)
        ShowControl(d.window, id, mode != kLayoutPoster);
    for (int id : kPosterControls)
        ShowControl(d.window, id, mode == kLayoutPoster);
    ShowControl(d.window, kLayoutLabel, mode != kLayoutPoster);
    ShowControl(d.window, kPosterLayoutLabel, mode == kLayoutPoster);
    if (mode != kLayoutPoster)
        ShowMargin(d);
    if (mode == kLayoutNormal)
        FillNup(d);
    if (mode == kLayoutBooklet) {
        FillSignatures(d);
        const uint32_t flags = d.Priv().dwLayoutFlags;
        SetCheck(d.window, kRightToLeft, flags & 0x02);
        SetCheck(d.window, kCenterPages, flags & 0x01);
        SetCheck(d.window, kFoldSheets, flags & 0x10);
        SetCheck(d.window, kTwoUp, flags & 0x20);
    }
    if (mode == kLayoutPoster)
        FillPoster(d);
    RefreshPreview(d);
}

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<LayoutState>();
}

void Init(Dialog& d) {
    if (d.context && Booklet(d) && !PrinterTakesBooklets(*d.context))
        d.Priv().dwFinishingMode = kLayoutNormal;
    for (int id : {kMarginEdit, kOverlapEdit})
        SendDlgItemMessageW(d.window, id, EM_LIMITTEXT, 10, 0);
    for (int id : {kBorderList, kPortraitOrder, kLandscapeOrder}) {
        SendDlgItemMessageW(d.window, id, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kOrderItemHeight);
        SendDlgItemMessageW(d.window, id, CB_SETITEMHEIGHT, 0, kOrderItemHeight);
    }
    PrepareArrows(d.window, kMarginArrows);
    PrepareArrows(d.window, kOverlapArrows);
}

// The changes. Each tells the frame and refreshes the preview.
void Done(Dialog& d) {
    Changed(d);
    RefreshPreview(d);
}

void OnNup(Dialog& d) {
    LPARAM item = 0;
    if (!SelectedItemData(d.window, kNupList, &item) || !d.context)
        return;
    PrivateSettings& p = d.Priv();
    const int layoutItem = item == 0 ? 0 : static_cast<int>(item) + 2;
    auto& s = d.State<LayoutState>();
    s.conflict.change = {kChangeLayout, static_cast<uint16_t>(layoutItem)};
    ConflictSetting setting = CurrentCombination(d.context->model, *d.record);
    setting.finishingMode = layoutItem;
    ConflictEnvironment env{&d.context->model, d.strings, d.dialogs};
    if (CheckSettingsConflict(d.window, env, &s.conflict, d.record, setting) != 1) {
        FillNup(d);
        return;
    }
    const NupShape shape = NupOfItem(static_cast<int>(item));
    p.multipage = static_cast<int32_t>(item);
    p.dwNupPages = shape.pages;
    p.dwNupAcross = shape.across;
    p.dwNupDown = shape.down;
    FillOrders(d);
    FillBindingList(d);
    Done(d);
}

void OnBindingEdge(Dialog& d) {
    LPARAM item = 0;
    if (!SelectedItemData(d.window, kBindingList, &item))
        return;
    PrivateSettings& p = d.Priv();
    p.BandArea_Nup = BindingWordOfItem(p.BandArea_Nup, static_cast<int>(item));
    ShowMargin(d);
    Done(d);
}

// A length field left or updated: a changed text is read in the unit and clamped.
void ReadLengthField(Dialog& d, int edit) {
    auto& s = d.State<LayoutState>();
    if (s.writing)
        return;
    std::wstring& remembered = edit == kMarginEdit ? s.marginText : s.overlapText;
    const std::wstring text = ControlText(d.window, edit);
    if (text == remembered)
        return;
    const int maximum = edit == kMarginEdit ? kMaxBindingMargin : kMaxOverlap;
    std::optional<int> value = LengthOnLeave(text, Inches(d), 0, maximum);
    if (!value)
        return;
    remembered = text;
    PrivateSettings& p = d.Priv();
    if (edit == kOverlapEdit) {
        p.OverlapWidth = *value;
    } else {
        p.BandWidth = static_cast<int16_t>(*value);
        (Booklet(d) ? p.BandWidth_BookLet : p.BandWidth_Nup) = static_cast<int16_t>(*value);
    }
    Done(d);
}

void OnMarkColour(Dialog& d) {
    static COLORREF custom[16] = {};
    for (COLORREF& c : custom)
        if (c == 0)
            c = RGB(0xC0, 0xC0, 0xC0);
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = d.window;
    cc.rgbResult = d.Priv().dwRegistColor;
    cc.lpCustColors = custom;
    cc.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (ChooseColorW(&cc)) {
        d.Priv().dwRegistColor = cc.rgbResult;
        Done(d);
    }
}

INT_PTR RunCustomPoster(Dialog& d);

bool Command(Dialog& d, int id, int code, LPARAM) {
    PrivateSettings& p = d.Priv();
    if (id == kMarginEdit || id == kOverlapEdit) {
        ImmAssociateContext(GetDlgItem(d.window, id), nullptr);
        auto& s = d.State<LayoutState>();
        if (code == EN_SETFOCUS)
            (id == kMarginEdit ? s.marginText : s.overlapText) = ControlText(d.window, id);
        else if (code == EN_KILLFOCUS || code == EN_UPDATE)
            ReadLengthField(d, id);
        return true;
    }
    if (code == CBN_SELCHANGE) {
        LPARAM data = 0;
        switch (id) {
            case kNupList:
                OnNup(d);
                return true;
            case kBorderList:
                if (SelectedItemData(d.window, id, &data))
                    p.dwPageBorder = static_cast<int32_t>(data);
                break;
            case kPortraitOrder:
            case kLandscapeOrder:
                if (SelectedItemData(d.window, id, &data))
                    p.dwMultiOrder = WithOrder(p.dwMultiOrder, id == kLandscapeOrder, static_cast<int>(data));
                break;
            case kBindingList:
                OnBindingEdge(d);
                return true;
            case kSignatureList:
                if (SelectedItemData(d.window, id, &data))
                    p.dwSignature = SignatureOfItem(static_cast<int>(data));
                break;
            case kPosterList:
                if (SelectedItemData(d.window, id, &data)) {
                    p.Enlarge = static_cast<int32_t>(data);
                    p.dwPosterPages = PosterPagesOfItem(static_cast<int>(data));
                    EnableControl(d.window, kPosterCustom, data == 3);
                }
                break;
            default:
                return false;
        }
        Done(d);
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    switch (id) {
        case kBookletMargin:
            p.BandArea_BookLet = IsChecked(d.window, id) ? kMarginOn : 0;
            ShowMargin(d);
            break;
        case kTwoUp:
            p.dwLayoutFlags ^= 0x20;
            FillSignatures(d);
            break;
        case kRightToLeft:
            p.dwLayoutFlags ^= 0x02;
            break;
        case kCenterPages:
            p.dwLayoutFlags ^= 0x01;
            break;
        case kFoldSheets:
            p.dwLayoutFlags ^= 0x10;
            break;
        case kMarks:
            p.dwPosterFlags ^= 0x4;
            EnableControl(d.window, kMarkColour, p.dwPosterFlags & 0x4);
            break;
        case kMarkColour:
            OnMarkColour(d);
            return true;
        case kOverlap:
            p.dwPosterFlags ^= 0x8;
            for (int control : {kOverlapLabel, kOverlapEdit, kOverlapArrows, kOverlapUnit})
                EnableControl(d.window, control, p.dwPosterFlags & 0x8);
            break;
        case kPosterCustom:
            if (RunCustomPoster(d) == IDOK)
                Done(d);
            RefreshPreview(d);
            return true;
        case kHelpButton:
            if (HelpEnabled())
                OpenHelpTopic(d.window, kModeTopic[Mode(d)]);
            return true;
        default:
            return false;
    }
    Done(d);
    return true;
}

bool Message(Dialog& d, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    auto& s = d.State<LayoutState>();
    if (message == WM_DRAWITEM) {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (di->CtlID != kBorderList && di->CtlID != kPortraitOrder && di->CtlID != kLandscapeOrder)
            return false;
        if (di->itemID == static_cast<UINT>(-1))
            return *result = TRUE, true;
        ItemLook look;
        look.selected = di->itemState & ODS_SELECTED;
        look.focused = di->itemState & ODS_FOCUS;
        look.disabled = (di->itemState & ODS_DISABLED) || !IsWindowEnabled(di->hwndItem);
        const int data = static_cast<int>(SendMessageW(di->hwndItem, CB_GETITEMDATA, di->itemID, 0));
        if (di->CtlID == kBorderList) {
            wchar_t text[128] = {};
            SendMessageW(di->hwndItem, CB_GETLBTEXT, di->itemID, reinterpret_cast<LPARAM>(text));
            DrawPageBorderItem(di->hDC, di->rcItem, data, text, look);
        } else {
            DrawPageOrderItem(di->hDC, di->rcItem, data, d.Priv().dwNupPages == 2, di->CtlID == kLandscapeOrder, look);
        }
        return *result = TRUE, true;
    }
    if (int edit = StepArrowEdit(d, &s.arrows, kLengthArrows, message, wParam, lParam)) {
        ReadLengthField(d, edit);
        return *result = TRUE, true;
    }
    return false;
}

// OK: the length field of the mode (the binding margin, or the poster's overlap width) read in
// the unit, inches truncated to tenths, and within its range. The field of the other modes is
// hidden and keeps its value.
bool Accept(Dialog& d) {
    const bool inches = Inches(d);
    const bool poster = Mode(d) == kLayoutPoster;
    const int edit = poster ? kOverlapEdit : kMarginEdit;
    const int maximum = poster ? kMaxOverlap : kMaxBindingMargin;
    std::optional<int> v = LengthAtOk(ControlText(d.window, edit), inches, InchRounding::kTruncate, 0, maximum);
    if (!v) {
        NumberErrorBox(d.window, d.strings, edit, poster ? kIdsOverlapName : kIdsMarginName,
                       FormatShownLength(0, inches), FormatShownLength(LimitToShown(maximum, inches), inches));
        return false;
    }
    PrivateSettings& p = d.Priv();
    if (poster) {
        p.OverlapWidth = *v;
    } else {
        p.BandWidth = static_cast<int16_t>(*v);
        (Booklet(d) ? p.BandWidth_BookLet : p.BandWidth_Nup) = static_cast<int16_t>(*v);
    }
    Changed(d);
    return true;
}

const DialogDescription kLayoutOptionsDialog = {
    .kind = DialogKind::kModal,
    .templateId = 700,
    .topic = 5080,
    .controls = kControls,
    .newState = NewState,
    .init = Init,
    .fill = Fill,
    .command = Command,
    .accept = Accept,
    .message = Message,
};

// Custom poster size dialog: columns and rows 1 to 4, and the tile direction.

enum PosterControl : int {
    kAutoDirection = 811,
    kPortraitTiles = 812,
    kLandscapeTiles = 813,
    kColumns = 822,
    kRows = 824,
};

void FillCustomPoster(Dialog& d) {
    const PrivateSettings& p = d.Priv();
    std::vector<StringItem> counts = {{1, 10700}, {2, 10701}, {3, 10702}, {4, 10703}};
    FillStringList(d.window, kColumns, d.strings, counts, std::clamp<int>(p.CstmX, 1, 4));
    FillStringList(d.window, kRows, d.strings, counts, std::clamp<int>(p.CstmY, 1, 4));
    const bool automatic = p.dwPosterFlags & 0x1;
    SetCheck(d.window, kAutoDirection, automatic);
    SetCheck(d.window, kPortraitTiles, p.dwPosterFlags & 0x2);
    SetCheck(d.window, kLandscapeTiles, !(p.dwPosterFlags & 0x2));
    EnableControl(d.window, kPortraitTiles, !automatic);
    EnableControl(d.window, kLandscapeTiles, !automatic);
    RefreshPreview(d);
}

bool CustomPosterCommand(Dialog& d, int id, int code, LPARAM) {
    PrivateSettings& p = d.Priv();
    LPARAM data = 0;
    if ((id == kColumns || id == kRows) && code == CBN_SELCHANGE && SelectedItemData(d.window, id, &data))
        (id == kColumns ? p.CstmX : p.CstmY) = static_cast<int32_t>(data);
    else if (id == kAutoDirection && code == BN_CLICKED)
        p.dwPosterFlags ^= 0x1;
    else if (id == kPortraitTiles && code == BN_CLICKED)
        p.dwPosterFlags |= 0x2;
    else if (id == kLandscapeTiles && code == BN_CLICKED)
        p.dwPosterFlags &= ~0x2u;
    else
        return false;
    FillCustomPoster(d);
    Changed(d);
    return true;
}

const ControlRow kCustomPosterControls[] = {
    {821, 10601, 5340}, {822, 0, 5340},     {823, 10602, 5340}, {824, 0, 5340},  {811, 10603, 5340},
    {812, 10604, 5340}, {813, 10605, 5340}, {IDOK, 2210},       {IDCANCEL, 2211}, {50, 2209},
};

const DialogDescription kCustomPosterDialog = {
    .kind = DialogKind::kModal,
    .templateId = 800,
    .title = 10600,
    .topic = 5340,
    .controls = kCustomPosterControls,
    .fill = FillCustomPoster,
    .command = CustomPosterCommand,
};

INT_PTR CALLBACK CustomPosterDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(window, message, wParam, lParam, kCustomPosterDialog);
}

INT_PTR RunCustomPoster(Dialog& d) {
    DialogOpen open;
    open.context = d.context;
    open.record = d.record;
    return RunFrameDialog(d.window, kCustomPosterDialog, CustomPosterDlgProc, open);
}

}  // namespace

INT_PTR RunLayoutOptionsDialog(HWND owner, SheetContext* context) {
    DialogOpen open;
    open.context = context;
    return RunFrameDialog(owner, kLayoutOptionsDialog, LayoutOptionsDlgProc, open);
}

}  // namespace qelt

INT_PTR CALLBACK LayoutOptionsDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The owner-drawn lists ask for their item height while the dialog is being made.
    if (message == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = qelt::kOrderItemHeight;
        return TRUE;
    }
    return qelt::FrameMessage(window, message, wParam, lParam, qelt::kLayoutOptionsDialog);
}
