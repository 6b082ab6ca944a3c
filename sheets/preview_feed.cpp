// The layout preview feed, the paper caption and the settings summary of the document tabs.
#include "sheets/preview_feed.h"

#include <algorithm>
#include <iterator>

#include "controls/layout_preview.h"
#include "model/master_paper.h"
#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "model/settings_merge.h"
#include "model/user_papers.h"
#include "resources/resource_lookup.h"
#include "sheets/sheet_model.h"

namespace qelt {
namespace {

// PaperClass also gives this paper a class of its own, 3.
constexpr int kPaperTurnedLandscape = 82;  // previewed with the orientation turned
constexpr uint32_t kPaperFlagFitOutput = 0x200;
// CheckRadioButton clears every button from the first id to the last, so the two direction radios
// must keep neighbouring ids.
constexpr int kRadioDirectionPortrait = 812;
constexpr int kRadioDirectionLandscape = 813;

// Width and length in 0.1 mm as the paper is described, before any orientation is applied; Pack
// does the turning.
struct Size {
    int width;
    int length;
};

bool IsLandscape(const SettingsRecord& r) {
    return r.dm.dmOrientation == DMORIENT_LANDSCAPE;
}

// Sizes packed as the preview takes them: across in the low half, as oriented.
LPARAM Pack(Size size, bool landscape) {
    // Each side is cut to 16 bits so that it cannot spill into the other half. A paper of 2100 by
    // 2970 goes out as 2970 high and 2100 low in portrait, and as 2100 high and 2970 low in
    // landscape.
    const uint32_t w = static_cast<uint16_t>(size.width), l = static_cast<uint16_t>(size.length);
    return static_cast<LPARAM>(landscape ? (w << 16 | l) : (l << 16 | w));
}

bool IsRecordSized(int id) {
    return id == kPaperCustom || id == kPaperFreeSize263 || id == kPaperFreeSize264 || id >= kFirstUserPaper;
}

// A paper's size: the record's for custom, free and user papers; the paper table's (1/300 inch
// turned into 0.1 mm) for the model's papers. A paper the model does not list keeps the record's.
Size PaperSizeOf(const ModelEntry& model, int id, int width, int length) {
    if (IsRecordSized(id))
        return {width, length};
    // The index is negative for a paper that was not found, and both it and the table row are
    // checked before use, so a bad row in the model data ends in the record's size and not in a
    // read past a table.
    const int index = PaperIndexOfId(model, id, FinisherInstalled(model));
    if (index < 0 || index >= model.info.paperCount)
        return {width, length};
    const int row = model.info.paperList[index];
    const auto papers = MasterPapers();
    if (row < 0 || row >= static_cast<int>(papers.size()))
        return {width, length};
    // Multiplying before dividing keeps the precision of the integer arithmetic: 2550 units (8.5
    // inches) give 2550 * 254 / 300 = 2159. A remainder is dropped, not rounded.
    return {papers[row].width300 * 254 / 300, papers[row].length300 * 254 / 300};
}

// A paper the model does not list has no flags, so a flag test on it fails.
uint32_t PaperFlags(const ModelEntry& model, int id) {
    const int index = PaperIndexOfId(model, id, FinisherInstalled(model));
    return index >= 0 ? PaperDescriptorOfIndex(model, index) : 0;
}

bool FitToPaper(const SettingsRecord& r) {
    return r.priv.fitpage & 0x01;
}

// Whether the document is printed on the fit-to paper rather than on its own.
bool PrintsOnFitPaper(const SettingsRecord& r, const ModelEntry& model) {
    // Either condition is enough: a paper whose descriptor carries the flag goes to the fit-to
    // paper even when the record's own fit bit is clear.
    return FitToPaper(r) || (PaperFlags(model, r.dm.dmPaperSize) & kPaperFlagFitOutput);
}

// The output paper turns relative to the document paper when one is wider than long and the
// other is not.
bool OutputPaperTurned(Size document, Size output) {
    // A square size counts as not wider than long, so it differs only from a wide one. A document
    // of 2100 by 2970 on an output of 2970 by 2100 is turned.
    return (document.width > document.length) != (output.width > output.length);
}

// The listed ids win over the turn; turned matters only for an id without a case. Id 20 stays
// class 1 either way, while an unlisted id gives 4 when turned and 0 when not.
int PaperClass(int outputId, bool turned) {
    switch (outputId) {
        case 20:
        case 27:
        case 28:
        case 37:
            return 1;
        case 43:
            return 2;
        case 82:
            return 3;
        case 73:
        case 74:
        case 91:
        case 264:
        case 271:
        case 272:
        case 273:
        case 274:
            return 4;
        default:
            return turned ? 4 : 0;
    }
}

// Whether the sheet lies portrait: a portrait document with a square grid, or a landscape one
// with a turned grid.
bool PortraitSheet(const SettingsRecord& r) {
    // One page per sheet (1 by 1) is a square grid like 2 by 2, so both follow the document. A
    // landscape document with 2 across and 1 down lies portrait.
    const bool square = r.priv.dwNupAcross == r.priv.dwNupDown;
    return IsLandscape(r) ? !square : square;
}

// Binding edge (1 left, 2 top, 3 right, 4 bottom) of an N-up band area code 17-20.
int NupBindingEdge(const SettingsRecord& r) {
    // Only the low five bits hold the area code; a code outside 17-20 means no binding edge.
    const int code = r.priv.BandArea_Nup & 0x1F;
    if (code < 17 || code > 20)
        return 0;
    const int i = code - 17;
    if (PortraitSheet(r)) {
        // The tables turn the same code with the sheet. Code 18 gives i = 1, which is the top edge
        // (2) on a plain portrait sheet and the bottom edge (4) when PortDirect is set.
        constexpr int turned[] = {3, 4, 1, 2}, plain[] = {1, 2, 3, 4};
        return r.priv.PortDirect ? turned[i] : plain[i];
    }
    // On a landscape sheet wLandNormal picks between opposite edges: code 17 binds at the top (2)
    // when it is 1 and at the bottom (4) otherwise.
    constexpr int normal[] = {2, 3, 4, 1}, other[] = {4, 1, 2, 3};
    return r.priv.wLandNormal == 1 ? normal[i] : other[i];
}

// The punch code of a finisher option: the hole-count nibble (1 two holes, 16 three, 256 four)
// times the punched edge. An option of no known family punches nothing.
int PunchCode(const SettingsRecord& r) {
    // The punch bits start at bit 16. A smaller option may still hold the staple bit, which
    // StapleCorner reads on its own.
    const uint32_t option = r.priv.dwFinisherOption;
    if (option < 0x10000)
        return 0;
    // The nibbles are tested from the lowest up, so if several were set the lowest would decide
    // the hole count.
    const int base = (option & 0xF0000) ? 1 : (option & 0xF00000) ? 16 : (option & 0xF000000) ? 256 : 0;
    // Within each hole-count nibble, bit 0 is family 1 and bit 1 is family 2; the family is the
    // edge on an unturned portrait sheet.
    const int family = (option & 0x01110000) ? 1 : (option & 0x02220000) ? 2 : 0;
    if (!base || !family)
        return 0;
    // The edge moves round with the sheet in steps of one. Option 0x100000 has base 16 and family
    // 1; on a landscape sheet with wLandNormal 1 the position becomes 2 and the code 32.
    int position = family;
    if (!PortraitSheet(r))
        position += r.priv.wLandNormal == 1 ? 1 : 3;
    else if (r.priv.PortDirect)
        position += 2;
    // Edges run in a circle of four: family 2 moved by 3 gives 5, which wraps to 1.
    if (position > 4)
        position -= 4;
    return base * position;
}

// Returns 0 without the staple bit, else 1-4. The four cases turn exactly as PunchCode turns
// family 1, so a change to the turning rules has to be made in both.
int StapleCorner(const SettingsRecord& r) {
    if (!(r.priv.dwFinisherOption & 0x1))
        return 0;
    if (PortraitSheet(r))
        return r.priv.PortDirect ? 3 : 1;
    return r.priv.wLandNormal == 1 ? 2 : 4;
}

// N-up order 1-4 of the four order bits starting at `first` (0 when none is set).
int OrderOfBits(uint32_t word, uint32_t first) {
    // The lowest set bit wins when several are set. With first 0x10000, a word of 0x40000 gives i
    // = 2 and the order 3.
    for (int i = 0; i < 4; ++i)
        if (word & (first << i))
            return i + 1;
    return 0;
}

// A control label of the module as plain text: its mnemonic marks removed ("&&" stays "&"), so
// that a radio button's label reads right inside a sentence.
std::wstring LoadLabelText(HMODULE module, UINT id) {
    const std::wstring label = LoadLanguageText(module, id);
    std::wstring text;
    for (size_t i = 0; i < label.size(); ++i) {
        // Skipping one mark and then copying the next character covers both cases: "A&uto" becomes
        // "Auto" and "&&" becomes "&". A mark at the very end has nothing to skip to and is kept.
        if (label[i] == L'&' && i + 1 < label.size())
            ++i;
        text += label[i];
    }
    return text;
}

// A string of the module with its first "%s" replaced by value. The value is inserted as text,
// never read as a format (user paper names may hold "%").
std::wstring FormatText(HMODULE module, UINT id, const std::wstring& value) {
    std::wstring text = LoadLanguageText(module, id);
    const size_t at = text.find(L"%s");
    // A string without the placeholder still shows the value, added at its end. With the
    // placeholder there is one replacement only, so a "%s" inside the value stays as it is.
    if (at == std::wstring::npos)
        return text + value;
    return text.replace(at, 2, value);
}

// The result is an offset into two runs of string ids, so the order of the cases is tied to the
// order of those strings: id 91 gives 2, hence 9038 in a pair and 338 alone.
int EnvelopeIndex(int id) {
    switch (id) {
        case 73:
            return 0;
        case 74:
            return 1;
        case 91:
            return 2;
        case 271:
            return 3;
        default:
            return -1;
    }
}

// A paper's name: envelope-mode names for the four envelopes (9036-9039 inside "a -> b" texts,
// 336-339 alone), the stored name of a user paper, else the paper table's display name.
std::wstring PaperName(const ModelEntry& model,
                       HMODULE strings,
                       int id,
                       int width,
                       int length,
                       int dispType,
                       bool inPair) {
    const int envelope = EnvelopeIndex(id);
    if (envelope >= 0 && (model.info.dwCaps & Cap::EnvMode))
        return LoadLanguageText(strings, (inPair ? 9036 : 336) + envelope);
    if (id >= kFirstUserPaper) {
        // A user paper that can no longer be found yields an empty name. The length is bounded
        // because the name may fill its array without a terminator.
        UserPaper paper;
        if (FindUserPaper(id, &paper))
            return std::wstring(paper.name, wcsnlen(paper.name, std::size(paper.name)));
        return std::wstring();
    }
    return PaperNameOfIndex(model.info, PaperIndexOfId(model, id, FinisherInstalled(model)), width, length, dispType);
}

UINT ColourNameId(const SettingsRecord& r, const ModelEntry& model) {
    // A monochrome model or a monochrome record decides before the colour mode is looked at, so a
    // leftover colour mode cannot show. An unknown mode falls back to 5900.
    if ((model.info.dwCaps & Cap::Monochrome) || r.dm.dmColor == DMCOLOR_MONOCHROME)
        return 5901;
    constexpr UINT kAuto[] = {5900, 5902, 5903, 5904};
    const int mode = r.priv.wAutoColorMode;
    return mode >= 0 && mode < 4 ? kAuto[mode] : 5900;
}

UINT QualityNameId(const SettingsRecord& r, const ModelEntry& model) {
    int dpi = 0;
    unsigned flags = 0;
    const int level = r.priv.UiQuality;
    const auto rows = ResolutionRows();
    // Levels -4 to -1 select entries 0 to 3 of the model's quality table; any other level gives
    // row -1 and so takes the fallback below.
    const int row = level >= -4 && level <= -1 ? model.info.QualityType[level + 4] : -1;
    if (row >= 0 && row < static_cast<int>(rows.size())) {
        dpi = rows[row].dpi;
        flags = rows[row].flags;
    } else {
        // The fallback resolves a local copy, because the call takes a pointer and the record is
        // const. The flags stay 0 here, so the names are the plain ones: 2402, 2404 or 8000.
        int value = r.dm.dmPrintQuality;
        dpi = ResolveResolution(model.info, &value).dpi;
    }
    // The order of the flag tests is a priority. At 600 dpi, flags 0x21 give 8001, because 0x20 is
    // asked before 0x1.
    switch (dpi) {
        case 300:
            return (model.info.dwCaps & Cap::Fast600) && (flags & 0x20) ? 8006 : 2402;
        case 600:
            return (flags & 0x40) ? 8300 : (flags & 0x20) ? 8001 : (flags & 0x2) ? 8302 : (flags & 0x1) ? 8002 : 2404;
        case 1200:
            return (flags & 0x2) ? 8301 : (flags & 0x1) ? 8002 : 8000;
        default:
            return 2404;
    }
}

}  // namespace

int SettlePosterDirection(SettingsRecord* record, const ModelEntry& model) {
    const int direction = PosterDirection(*record, model, FinisherInstalled(model));
    // A set bit stands for direction 1. The flip touches this one bit and leaves the other poster
    // flags alone.
    const bool portraitBit = record->priv.dwPosterFlags & 0x2;
    if (portraitBit != (direction == 1))
        record->priv.dwPosterFlags ^= 0x2;
    return direction;
}

std::vector<PreviewMessage> LayoutPreviewFeed(const SettingsRecord& source, const ModelEntry& model, HMODULE dialogModule) {
    // The feed works on a copy: paper 82 is previewed with its orientation turned.
    SettingsRecord r = source;
    // The turn has to come first, since the packed sizes, the grid, the sheet side and the poster
    // direction below all read the orientation of this copy.
    if (r.dm.dmPaperSize == kPaperTurnedLandscape)
        r.dm.dmOrientation = IsLandscape(r) ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    const PrivateSettings& p = r.priv;
    const bool landscape = IsLandscape(r);
    const bool booklet = p.dwFinishingMode == 1;
    std::vector<PreviewMessage> out;
    auto send = [&](UINT msg, WPARAM w, LPARAM l) { out.push_back({msg, w, l}); };

    send(LPM_SETMODE, static_cast<WPARAM>(p.dwFinishingMode), 0);
    const LimitSet limits = LimitsInForce(model, FinisherInstalled(model));
    send(LPM_SETREFEXTENT, 0, Pack({limits.maxWidth, limits.maxLength}, landscape));
    send(LPM_SETORIENTATION, 0, r.dm.dmOrientation);
    const Size paper = PaperSizeOf(model, r.dm.dmPaperSize, r.dm.dmPaperWidth, r.dm.dmPaperLength);
    send(LPM_SETPAPERSIZE, 0, Pack(paper, landscape));
    send(LPM_SETBORDER, 0, 1);

    uint32_t grid, order;
    // The grid keeps one byte per count and swaps them with the orientation: 2 across and 1 down
    // is 0x0102 in portrait and 0x0201 in landscape. The order goes above it, from bit 16 on.
    if (!landscape) {
        grid = (p.dwNupDown & 0xFF) << 8 | (p.dwNupAcross & 0xFF);
        order = OrderOfBits(p.dwMultiOrder, 0x1);
    } else {
        grid = (p.dwNupAcross & 0xFF) << 8 | (p.dwNupDown & 0xFF);
        // Two pages on a landscape document use order 2 whatever the record's bits say; the other
        // grids read the landscape nibble.
        order = p.dwNupPages == 2 ? 2 : OrderOfBits(p.dwMultiOrder, 0x10000);
    }
    send(LPM_SETNUP, 0, static_cast<LPARAM>(order << 16 | grid));

    int outputId;
    Size output;
    // A booklet follows the fit bit alone and looks the fit-to paper's size up; the other modes
    // also obey the paper's descriptor flag and use the sizes stored in the record.
    if (booklet) {
        outputId = FitToPaper(r) ? p.dwFitPaper : r.dm.dmPaperSize;
        output = FitToPaper(r) ? PaperSizeOf(model, p.dwFitPaper, p.wFitPaperWidth, p.wFitPaperLength) : paper;
    } else if (PrintsOnFitPaper(r, model)) {
        outputId = p.dwFitPaper;
        output = {p.wFitPaperWidth, p.wFitPaperLength};
    } else {
        outputId = r.dm.dmPaperSize;
        output = {r.dm.dmPaperWidth, r.dm.dmPaperLength};
    }
    send(LPM_SETOUTPUTPAPER, 0, Pack(output, landscape));
    send(LPM_SETPAPERCLASS, PaperClass(outputId, OutputPaperTurned(paper, output)), 0);
    // The values sent are not the DEVMODE ones: DMDUP_HORIZONTAL (3) goes out as 2, DMDUP_VERTICAL
    // (2) as 1, and anything else as 0.
    send(LPM_SETDUPLEX, r.dm.dmDuplex == DMDUP_HORIZONTAL ? 2 : r.dm.dmDuplex == DMDUP_VERTICAL ? 1 : 0, 0);
    // wParam is a plain on/off flag for a booklet but an edge number 0-4 otherwise. The width is
    // cut to 16 bits so that a negative value does not spread over lParam.
    if (booklet)
        send(LPM_SETBINDING, (p.BandArea_BookLet & 0x10) ? 1 : 0, static_cast<uint16_t>(p.BandWidth_BookLet));
    else
        send(LPM_SETBINDING, NupBindingEdge(r), static_cast<uint16_t>(p.BandWidth_Nup));
    if (p.dwFinisherOption == 0)
        send(LPM_SETFINISHING, 0, 0);
    else
        send(LPM_SETFINISHING, PunchCode(r), StapleCorner(r));
    send(LPM_SETRIGHTTOLEFT, (p.dwLayoutFlags & 0x2) ? 1 : 0, 0);
    send(LPM_SETTWOUPPAGES, (p.dwLayoutFlags & 0x20) ? 1 : 0, 0);

    uint32_t rows, columns;
    // -1 takes the counts from the record. A value without a case is laid out as two tiles,
    // stacked in portrait and side by side in landscape.
    switch (p.dwPosterPages) {
        case -1:
            rows = static_cast<uint16_t>(p.CstmY), columns = static_cast<uint16_t>(p.CstmX);
            break;
        case 4:
            rows = columns = 2;
            break;
        case 9:
            rows = columns = 3;
            break;
        default:
            rows = landscape ? 1 : 2, columns = landscape ? 2 : 1;
            break;
    }
    // Passing the page count through int keeps -1 as -1 in the wider parameter. The tile counts
    // share lParam: 3 by 3 is 0x00030003.
    send(LPM_SETPOSTER, static_cast<WPARAM>(static_cast<int>(p.dwPosterPages)), static_cast<LPARAM>(rows << 16 | columns));
    send(LPM_SETREGMARKS, (p.dwPosterFlags & 0x4) ? 1 : 0, 0);
    send(LPM_SETOVERLAP, (p.dwPosterFlags & 0x8) ? 1 : 0, 0);
    send(LPM_SETOVERLAPWIDTH, static_cast<WPARAM>(p.OverlapWidth), 0);
    // This corrects only the local copy; FeedLayoutPreview is what carries the corrected bit back
    // to the caller's record.
    send(LPM_SETTILEORIENTATION, SettlePosterDirection(&r, model), 0);
    send(LPM_SETRESMODULE, reinterpret_cast<WPARAM>(dialogModule), 0);
    send(LPM_SETIMAGESET, static_cast<uint16_t>(p.wColorPrint), 0);
    send(LPM_SETSTACK, 0, static_cast<LPARAM>(p.dwSignature));
    // This has to stay last, because FeedLayoutPreview returns the result of whichever message
    // ends the series.
    send(LPM_UPDATE, 1, 0);
    return out;
}

LRESULT FeedLayoutPreview(HWND page, SettingsRecord* record, const ModelEntry& model, HMODULE dialogModule) {
    // The direction bit is settled on the record as previewed (paper 82 turned), then kept.
    SettingsRecord previewed = *record;
    if (previewed.dm.dmPaperSize == kPaperTurnedLandscape)
        previewed.dm.dmOrientation = IsLandscape(previewed) ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    const int direction = SettlePosterDirection(&previewed, model);
    // Only the poster flags are copied back, so the turned orientation never reaches the working
    // record. This happens before the check for a preview control, so the bit is settled on pages
    // without one too.
    record->priv.dwPosterFlags = previewed.priv.dwPosterFlags;
    if (GetDlgItem(page, kRadioDirectionPortrait))
        CheckRadioButton(page, kRadioDirectionPortrait, kRadioDirectionLandscape,
                         direction == 1 ? kRadioDirectionPortrait : kRadioDirectionLandscape);

    HWND preview = GetDlgItem(page, kPreviewControlId);
    if (!preview)
        return 0;
    LRESULT result = 0;
    // The feed gets the original record and not the turned copy, since it turns paper 82 itself
    // and a second turn would undo the first.
    for (const PreviewMessage& m : LayoutPreviewFeed(*record, model, dialogModule))
        result = SendMessageW(preview, m.msg, m.wParam, m.lParam);
    return result;
}

std::wstring PaperCaptionText(const SettingsRecord& r, const ModelEntry& model, HMODULE strings) {
    const PrivateSettings& p = r.priv;
    // Both names are asked for with inPair set, so envelopes take the strings meant for the text
    // around the arrow.
    if (PrintsOnFitPaper(r, model))
        return PaperName(model, strings, r.dm.dmPaperSize, r.dm.dmPaperWidth, r.dm.dmPaperLength, p.DispType, true) +
               L" -> " + PaperName(model, strings, p.dwFitPaper, p.wFitPaperWidth, p.wFitPaperLength, p.DispType, true);
    return PaperName(model, strings, r.dm.dmPaperSize, r.dm.dmPaperWidth, r.dm.dmPaperLength, p.DispType, false);
}

std::wstring SettingsSummaryText(const SettingsRecord& r, const ModelEntry& model, HMODULE strings, unsigned groups) {
    // The parts keep the order paper, colour, quality whatever the bit values are. With no group
    // chosen the text is empty.
    std::vector<std::wstring> parts;
    if (groups & kSummaryPaper) {
        const int media = MediaIndexOfId(model, r.priv.wMediaType);
        parts.push_back(FormatText(strings, 9100, PaperCaptionText(r, model, strings)) +
                        FormatText(strings, 9101, LoadLanguageText(strings, SourceNameIdOf(model.info, r.dm.dmDefaultSource))) +
                        FormatText(strings, 9102, LoadLanguageText(strings, MediaNameIdOfIndex(model, media))));
    }
    if (groups & kSummaryColour)
        parts.push_back(FormatText(strings, 9103, LoadLabelText(strings, ColourNameId(r, model))));
    if (groups & kSummaryQuality)
        parts.push_back(FormatText(strings, 9104, LoadLanguageText(strings, QualityNameId(r, model))));
    std::wstring text;
    // The line break goes in front of a part only when text is already there, so the summary
    // neither starts nor ends with one.
    for (const std::wstring& part : parts)
        text += (text.empty() ? L"" : L"\r\n") + part;
    return text;
}

void SetPaperCaption(HWND page, const SettingsRecord& record, const ModelEntry& model, HMODULE stringModule) {
    SetDlgItemTextW(page, kPaperCaptionId, PaperCaptionText(record, model, stringModule).c_str());
}

void SetSettingsSummary(HWND page, const SettingsRecord& record, const ModelEntry& model, HMODULE stringModule, unsigned groups) {
    SetDlgItemTextW(page, kSettingsSummaryId, SettingsSummaryText(record, model, stringModule, groups).c_str());
}

void ShowPreviewAndSummary(HWND page,
                           SettingsRecord* record,
                           const ModelEntry& model,
                           HMODULE dialogModule,
                           HMODULE stringModule,
                           unsigned groups) {
    // The record is passed as a pointer only for this call, which may correct its direction bit;
    // the two texts just read it.
    FeedLayoutPreview(page, record, model, dialogModule);
    SetPaperCaption(page, *record, model, stringModule);
    SetSettingsSummary(page, *record, model, stringModule, groups);
}

}  // namespace qelt
