/*
 * Restores groups of settings in the current record, taking the values from either the model's
 * user defaults or a loaded setting. RestoreGroup handles one group: it refreshes the caches and
 * lists around the record, then ApplyGroupTo picks the source block and hands it to the group's
 * restore function. RestoreAllDefaults and ApplyLoadedSetting run the groups in one fixed order
 * and finish with the overlay mode. The groups share record fields, so that order matters: the job
 * options settle the quality and print mode that the image and advanced groups then read.
 */
#include "sheets/settings_groups.h"

#include <cstring>
#include <cwchar>
#include <iterator>

#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "model/record_rules.h"
#include "model/settings_merge.h"
#include "model/user_papers.h"

namespace qelt {
namespace {

// Null means no observer. RestoreGroup calls it before it changes the record.
GroupRestoreObserver g_observer = nullptr;

// Same DeviceOption bit as kOptionDuplexUnit of the conflict check.
constexpr int16_t kDuplexUnit = 0x08;

// Where a restore takes its values: the user-defaults block and the model description beside it.
struct GroupSourceData {
    // Both references point into the SheetContext, so this struct must not outlive it.
    const UserDefaults& b;
    const ModelInfo& info;
    // True for a loaded setting, whose paper fields may have to be left out; see paper().
    bool fromSetting;
    // Paper-related fields: always from the user defaults, from a setting only with its paper group.
    bool paper() const { return !fromSetting || b.UDDriverSetting_Pinfof != 0; }
};

// Any source value other than kFromLoadedSetting means the user defaults.
GroupSourceData SourceOf(const SheetContext& c, int source) {
    if (source == kFromLoadedSetting)
        return {c.loadedSetting.settings, c.loadedSetting.model.info, true};
    return {c.model.userDefaults, c.model.info, false};
}

bool HasDuplexUnit(const PrivateSettings& p) {
    return (p.DeviceOption & kDuplexUnit) != 0;
}

// The model description's default paper: a position in its paper list, or a user paper's id.
int DefaultPaperOf(const ModelInfo& info) {
    return info.defaultPaper >= kFirstUserPaper ? info.defaultPaper : PaperIdOfIndex(info, info.defaultPaper);
}

void SetPaperDimensions(SettingsRecord& r, int width, int length) {
    r.dm.dmPaperWidth = static_cast<short>(width);
    r.dm.dmPaperLength = static_cast<short>(length);
}

// The source's model description names the paper, and its kind decides where the size comes from:
// free-size papers use the stored custom size, user papers use the user paper store, and the rest
// use the paper list of the sheet's model. A user paper id that the store no longer knows falls
// through to that last case.
void RestorePaper(const SheetContext& c, SettingsRecord& r, const GroupSourceData& s) {
    PrivateSettings& p = r.priv;
    const int paper = DefaultPaperOf(s.info);
    r.dm.dmPaperSize = static_cast<short>(paper);
    UserPaper user;
    if (paper == kPaperCustom || paper == kPaperFreeSize263 || paper == kPaperFreeSize264) {
        p.wCustomWidth = s.b.defaultPaperWidth;
        p.wCustomLength = s.b.defaultPaperLength;
        SetPaperDimensions(r, p.wCustomWidth, p.wCustomLength);
    } else if (paper >= kFirstUserPaper && FindUserPaper(paper, &user)) {
        SetPaperDimensions(r, user.width, user.length);
        p.wCustomWidth = s.b.defaultPaperWidth;
        p.wCustomLength = s.b.defaultPaperLength;
    } else {
        const PaperSize size = PaperDimensionsOfIndex(c.model.info, PaperIndexOfId(c.model, paper, false));
        SetPaperDimensions(r, size.width, size.length);
        // A loaded setting brings its own custom size. With user defaults the custom size starts
        // out equal to the size of the default paper.
        p.wCustomWidth = static_cast<int16_t>(s.fromSetting ? s.b.defaultPaperWidth : size.width);
        p.wCustomLength = static_cast<int16_t>(s.fromSetting ? s.b.defaultPaperLength : size.length);
    }
    p.DispType = s.b.UDDispType;
    r.dm.dmDefaultSource = static_cast<short>(DefaultSourceId(s.info));
    p.wMediaType = static_cast<int16_t>(MediaIdOfIndex(c.model, s.info.defaultMedia));
}

// The width and length in the DEVMODE count only while these bits are set. For papers other than
// kPaperCustom the bits are cleared, so dmPaperSize decides although the dimensions are filled in.
void SetPaperSizeFields(SettingsRecord& r) {
    if (r.dm.dmPaperSize == kPaperCustom)
        r.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    else
        r.dm.dmFields &= ~static_cast<DWORD>(DM_PAPERWIDTH | DM_PAPERLENGTH);
}

// Paper fields are skipped when a loaded setting has no paper group; the layout, poster, duplex
// and band fields are restored regardless. Later steps read fields set earlier here, so the order
// counts.
void RestoreSetup(const SheetContext& c, SettingsRecord& r, const GroupSourceData& s) {
    PrivateSettings& p = r.priv;
    const UserDefaults& b = s.b;
    if (s.paper())
        RestorePaper(c, r, s);
    p.fUserDefPaper = b.UDfUserDefPaper;
    p.fPaperKind = b.UDfPaperKind;
    p.DriverSetting_Pinfof = b.UDDriverSetting_Pinfof;
    p.wAux460 = 0;
    std::memset(p.reserved802, 0, sizeof p.reserved802);
    p.wAux924 = 0;
    // Reads dmPaperSize, so it has to follow RestorePaper.
    SetPaperSizeFields(r);
    // Mode 1, the booklet, needs the duplex unit and falls back to 0 without it. Other modes pass
    // unchanged.
    p.dwFinishingMode = b.UDdwFinishingMode == 1 && !HasDuplexUnit(p) ? 0 : b.UDdwFinishingMode;
    // Counts outside 1 to 6 are passed as 0, while multipage below keeps the stored number as it
    // is.
    SetNupCounts(&p, b.UDmultipage >= 1 && b.UDmultipage <= 6 ? b.UDmultipage : 0);
    // One bit per order: portrait in the low half, landscape in the high half. UDmultiPort 2 gives
    // 0x4 and UDmultiLand 1 adds 0x20000, together 0x20004. The plain assignment here drops the
    // old bits, so it must come before the landscape OR.
    if (b.UDmultiPort >= 0 && b.UDmultiPort <= 3)
        p.dwMultiOrder = 0x1u << b.UDmultiPort;
    if (b.UDmultiLand >= 0 && b.UDmultiLand <= 3)
        p.dwMultiOrder |= 0x10000u << b.UDmultiLand;
    p.dwPageBorder = b.UDdwPageBorder;
    p.multipage = b.UDmultipage;
    p.dwSignature = b.UDdwSignature;
    p.dwLayoutFlags = (b.UDRightToLeft ? 0x2u : 0u) | (b.UD2UP ? 0x20u : 0u);
    p.dwAux260 = 0;
    p.dwAux264 = 0;
    // Enlarge 1, 2 and 3 become 4, 9 and -1; any other value becomes 2.
    p.dwPosterPages = b.UDEnlarge == 1 ? 4 : b.UDEnlarge == 2 ? 9 : b.UDEnlarge == 3 ? -1 : 2;
    p.CstmX = b.UDCstmX;
    p.CstmY = b.UDCstmY;
    p.dwRegistColor = b.UDdwRegistColor;
    p.OverlapWidth = b.UDOverlapWidth;
    p.Enlarge = b.UDEnlarge;
    p.dwAux316 = 0;
    p.dwPosterFlags = (b.UDRegistMarks ? 0x4u : 0u) | (b.UDOverlap ? 0x8u : 0u) | (b.UDDirectionPort ? 0x2u : 0u) |
                      (b.UDDirectionAuto ? 0x1u : 0u);
    // Without the unit the result is one-sided whatever the source says. With it, dwInstallDuplex
    // 1 forces DMDUP_VERTICAL, and otherwise the stored choice applies.
    r.dm.dmDuplex = !HasDuplexUnit(p) ? DMDUP_SIMPLEX : p.dwInstallDuplex == 1 ? DMDUP_VERTICAL : b.UDdmDuplex;
    p.sDup_Manual = b.UDsDup_Manual;
    p.wEffectiveSource = EffectiveSourceOf(r, c.model.info);
    p.wAux884 = 0;
    p.BandArea_Nup = b.UDBandArea_Nup;
    p.BandArea_BookLet = b.UDBandArea_BookLet;
    p.BandWidth_Nup = b.UDBandWidth_Nup;
    p.BandWidth_BookLet = b.UDBandWidth_BookLet;
    // Tests the settled mode, not the requested one: a booklet refused for lack of a duplex unit
    // gets the N-up band values.
    const bool booklet = p.dwFinishingMode == 1;
    p.BandArea = booklet ? p.BandArea_BookLet : p.BandArea_Nup;
    p.BandWidth = booklet ? p.BandWidth_BookLet : p.BandWidth_Nup;
}

// Does nothing for a loaded setting without a paper group, so the record keeps its current feed
// settings.
void RestorePaperFeed(const SheetContext& c, SettingsRecord& r, const GroupSourceData& s) {
    if (!s.paper())
        return;
    PrivateSettings& p = r.priv;
    const UserDefaults& b = s.b;
    p.dwFitPaper = b.defaultPaperId;
    p.fitpage = b.UDfitpage ? 1 : 0;
    p.CoverPrint = b.UDCoverPrint;
    p.Source_Cover = b.UDSource_Cover;
    p.CoverPrintThick = b.UDCoverPrintThick;
    const int fitIndex = PaperIndexOfId(c.model, p.dwFitPaper, false);
    // If the sheet's model does not list the fit-to paper, the previous fit width and length stay.
    if (fitIndex >= 0) {
        const PaperSize size = PaperDimensionsOfIndex(c.model.info, fitIndex);
        p.wFitPaperWidth = static_cast<uint16_t>(size.width);
        p.wFitPaperLength = static_cast<uint16_t>(size.length);
    }
    // The long-edge bit 0x2 needs an A3 model. With UDLongEdge and UDsizechk both on, an A3 model
    // gets 0x3 and another model 0x1.
    p.wPaperCheckFlags = static_cast<uint16_t>(((c.model.info.dwCaps & Cap::A3Printer) && b.UDLongEdge ? 0x2 : 0) |
                                               (b.UDsizechk ? 0x1 : 0) | (b.UDIntraySize ? 0x4 : 0));
    p.sizechk_MPT = b.UDsizechk_MPT ? 1 : 0;
    SetPaperSizeFields(r);
    p.autotray = b.UDautotray ? 1 : 0;
    p.MPFisManual = b.UDMPFisManual;
    // Worked out again now that autotray and MPFisManual are set; it replaces the value
    // RestoreSetup stored.
    p.wEffectiveSource = EffectiveSourceOf(r, c.model.info);
    p.wAux1090 = b.aux1090;
    p.wAux1092 = b.aux1092;
}

// The memory class of a stored memory figure, and the figure of a class at a resolution.
int MemoryClassOf(int32_t memory) {
    // Figures above 36864 drop to class 0. Each figure MemoryFigure returns falls back into its
    // own class, so repeated restores do not drift: class 1 gives 10928 to 11248, between 4096 and
    // 12288.
    return memory <= 4096 ? 0 : memory <= 12288 ? 1 : memory <= 20480 ? 2 : memory <= 36864 ? 3 : 0;
}

// The class must be 0 to 3, as it indexes the table. Class 1 at 600 dpi gives 11408 - 320 = 11088;
// class 0 without resident fonts at 300 dpi gives 3496 - 160 = 3336.
int32_t MemoryFigure(int memoryClass, bool residentFont, int dpi) {
    static constexpr int32_t kBases[] = {3316, 11408, 19600, 35984};
    const int32_t base = memoryClass == 0 && !residentFont ? 3496 : kBases[memoryClass];
    return base - (dpi == 300 ? 160 : dpi == 600 ? 320 : 480);
}

void RestoreJobOptions(const SheetContext& c, SettingsRecord& r, const GroupSourceData& s) {
    PrivateSettings& p = r.priv;
    const UserDefaults& b = s.b;
    const uint32_t caps = c.model.info.dwCaps;
    r.dm.dmPrintQuality = b.UDPrintQuality;
    p.UiQuality = b.UDUiQuality;
    SettleResolution(&r, c.model);  // a level this model does not offer steps down
    p.wAux434 = 2;
    p.TonerSave = b.UDTonerSave;
    p.sTonerSaveItem = b.UDsTonerSaveItem;
    p.wJobType = b.UDwJobType;
    r.dm.dmCopies = b.UDCopies;
    r.dm.dmCollate = b.UDdmCollate;
    p.fCollate = b.UDfCollate;
    int choice = b.UDfCollate ? 1 : 0;
    ApplyCollationRule(&r, &choice, c.printer, &c.model.userDefaults);
    // Orientation, finisher and output bin belong to the paper group, so a setting without one
    // leaves them alone.
    if (s.paper()) {
        r.dm.dmOrientation = b.UDOrientation;
        // The sense is reversed: UDLandDirect 0 stores 1.
        p.wLandNormal = b.UDLandDirect == 0 ? 1 : 0;
        p.PortDirect = b.UDPortDirect ? 1 : 0;
        p.dwFinisherOption = b.finisherOption;
        p.OutputBin = b.UDOutputBin;
    }
    p.wAux806 = 1;
    p.Expand = b.UDExpand;
    r.dm.dmScale = b.UDdmScale;
    // dmScale is stored either way; this bit tells whether it counts.
    if (b.UDScaleField)
        r.dm.dmFields |= DM_SCALE;
    else
        r.dm.dmFields &= ~static_cast<DWORD>(DM_SCALE);
    p.BlankPaper_Skip = b.UDBlankPaper_Skip;
    if (caps & Cap::ResidentFont) {
        p.PrintMode = b.UDPrintMode;
        p.wPrintModeKind = b.UDPrintMode == 1 ? 1 : 0;
    } else {
        // Models without resident fonts have just this mode, so the stored UDPrintMode is ignored.
        p.PrintMode = 1;
        p.wPrintModeKind = 1;
    }
    // A copy, because ResolveResolution takes the level by pointer; the record's UiQuality stays
    // as settled above.
    int level = p.UiQuality;
    const int dpi = ResolveResolution(c.model.info, &level).dpi;
    // The memory figure does not come from the source: the record's own class is kept and its
    // figure recalculated for the resolution just set.
    p.dwAvailMemory = MemoryFigure(MemoryClassOf(p.dwAvailMemory), (caps & Cap::ResidentFont) != 0, dpi);
    p.wAux454 = 0;
    // Provisional; RestoreImage and RestoreAdvanced compute it again with EffectiveHbrMode.
    p.fHbrModeEff = p.fHbrMode;
}

void RestoreImage(const SheetContext& c, SettingsRecord& r, const GroupSourceData& s) {
    PrivateSettings& p = r.priv;
    const UserDefaults& b = s.b;
    const bool monochrome = (s.info.dwCaps & Cap::Monochrome) != 0;
    p.Dizaling = static_cast<uint16_t>(b.UDDizaling);
    p.Darkness = b.UDDarkness;
    p.Contrast = b.UDContrast;
    p.ColorDarkness = b.UDColorDarkness;
    p.ColorContrast = b.UDColorContrast;
    p.wAux424 = 0;
    // Must precede EffectiveHbrMode, which reads PrintMode. With resident fonts, a UDPrintMode of
    // 2 was stored with kind 0 and so becomes 0 here.
    if (p.wPrintModeKind == 0)
        p.PrintMode = 0;
    p.fHbrModeEff = EffectiveHbrMode(c, p, p.UiQuality);
    // Only bit 0x2 belongs to this group; RestoreAdvanced owns bit 0x1. An fColor of 0x1 with
    // UDfColor 0x2 gives 0x3.
    p.fColor = static_cast<int16_t>((p.fColor & ~0x2) | (b.UDfColor & 0x2));
    p.halftone = b.UDhalftone;
    p.wBlackFinishKind = b.UDBlackFinish == 2 ? 3 : b.UDBlackFinish == 1 ? 0 : 1;
    p.wColorAutoFlag = 1;
    p.wColorManualFlag = 0;
    p.coloradjust = b.UDcoloradjust;
    p.coloradjustOpt = b.UDcoloradjustOpt;
    p.wColorAdjustSub1 = 0;
    p.wColorAdjustSub2 = 0;
    // Color mode 1 gives 0 here but still 1 in wColorPrint below; mode 2 and monochrome models
    // give 0 in both.
    p.wAutoColorMode = b.UDcolormode == 1 || b.UDcolormode == 2 || monochrome ? 0 : 3;
    p.wImageFlag = 1;
    p.fOverPrint = b.UDfOverPrint;
    // Clears the low four bits alone, since the higher ones, such as 0x20 and 0x100, are set by
    // RestoreAdvanced.
    p.wBlackFinishFlags = static_cast<uint16_t>(p.wBlackFinishFlags & ~0xFu);
    if (c.model.info.dwCaps & Cap::MKK)
        p.wBlackFinishFlags |= b.UDBlackFinish == 2 ? 4 : b.UDBlackFinish == 1 ? 2 : 1;
    else
        p.wBlackFinishMode = b.UDBlackFinish == 2 ? 0 : 1;
    p.wColorPrint = b.UDcolormode == 2 || monochrome ? 0 : 1;
    ApplyBlackFinishUpdate(&p);
    p.wAux462 = 1;
    p.wAux902 = 0;
    p.ColorProcessMode = b.UDColorProcessMode;
}

void RestoreAdvanced(const SheetContext& c, SettingsRecord& r, const GroupSourceData& s) {
    PrivateSettings& p = r.priv;
    const UserDefaults& b = s.b;
    p.ImageThinOut = b.UDImageThinOut;
    p.fOverPrint = 0;
    p.fHbrMode = b.UDfHbrMode;
    p.fHbrModeEff = EffectiveHbrMode(c, p, r.dm.dmPrintQuality);
    // Built from zero, so any detail bit not listed here ends up cleared.
    uint16_t detail = 0;
    detail |= b.UDfDriverExpand ? 0x1 : 0;
    detail |= b.UDAdjLine ? 0x8 : 0;
    detail |= b.UDSpoolEMF ? 0x8000 : 0;
    detail |= b.UDAP_Collate ? 0x10 : 0;
    detail |= b.UDMaintenanceCycle ? 0x20 : 0;
    detail |= b.UDTIFF ? 0x80 : 0;
    detail |= b.UDBlackLetter ? 0x40 : 0;
    detail |= (b.UDEnablePrTimeOut & 0x1) ? 0x100 : 0;
    p.wDetailFlags = detail;
    // Keeps the finish kind that RestoreImage put in the low four bits and rebuilds the rest.
    uint16_t finish = static_cast<uint16_t>(p.wBlackFinishFlags & 0xF);
    finish |= b.UDRop_MultiColor ? 0x100 : 0;
    if ((c.model.info.dwCaps & Cap::MKK) && b.UDAlMatte)
        finish |= 0x20;
    p.wBlackFinishFlags = finish;
    p.fOverPrint = b.UDfOverPrint ? 1 : 0;
    p.fColor = static_cast<int16_t>((p.fColor & ~0x1) | (b.UDfColor & 0x1));
    p.PrDensity = b.UDPrDensity;
    p.OffsetX = b.UDOffsetX;
    p.OffsetY = b.UDOffsetY;
    // UDEnablePrTimeOut holds two switches: bit 0 went into detail bit 0x100 above, bit 8 goes
    // here. A value of 0x100 therefore sets this field but not the detail bit.
    p.EnablePrTimeOut = (b.UDEnablePrTimeOut >> 8) & 1;
    p.PrTimeOut = static_cast<uint16_t>(b.UDPrTimeOut);
}

void RestoreWatermark(const SheetContext&, SettingsRecord& r, const GroupSourceData& s) {
    PrivateSettings& p = r.priv;
    p.wWatermarkFlags = s.b.watermarkFlags;
    std::memcpy(p.szWatermarkKey, s.b.szWatermarkKey, sizeof p.szWatermarkKey);
    // Ends the key even if the source filled the whole array; its last character is then lost.
    p.szWatermarkKey[std::size(p.szWatermarkKey) - 1] = L'\0';
}

void RestoreFonts(const SheetContext&, SettingsRecord& r, const GroupSourceData& s) {
    r.dm.dmTTOption = s.b.UDOUTorBIT ? DMTT_DOWNLOAD : DMTT_DOWNLOAD_OUTLINE;
    // Needs both the source model's font substitution capability and the stored wish.
    r.priv.UsePrinterFont = (s.info.dwCaps & Cap::FontSubstitution) && s.b.UDUsePrinterFont ? 1 : 0;
}

}  // namespace

// The record's HBR mode, doubled at 1200 dpi in the second print mode.
int16_t EffectiveHbrMode(const SheetContext& c, const PrivateSettings& p, int quality) {
    int level = quality;
    const int dpi = ResolveResolution(c.model.info, &level).dpi;
    // An fHbrMode of 1 becomes 2 when PrintMode is 1 at 1200 dpi and stays 1 otherwise.
    return static_cast<int16_t>(p.PrintMode == 1 && dpi == 1200 ? p.fHbrMode * 2 : p.fHbrMode);
}

// Works on the record passed in, which need not be the context's current one, and leaves out the
// cache and list refreshes of RestoreGroup. The record must not be null.
void ApplyGroupTo(const SheetContext& context, SettingsRecord* record, SettingsGroup group, int source) {
    const GroupSourceData s = SourceOf(context, source);
    SettingsRecord& r = *record;
    switch (group) {
        case SettingsGroup::kSetup:
            RestoreSetup(context, r, s);
            break;
        case SettingsGroup::kPaperFeed:
            RestorePaperFeed(context, r, s);
            break;
        case SettingsGroup::kJobOptions:
            RestoreJobOptions(context, r, s);
            break;
        case SettingsGroup::kImage:
            RestoreImage(context, r, s);
            break;
        case SettingsGroup::kAdvanced:
            RestoreAdvanced(context, r, s);
            break;
        case SettingsGroup::kWatermark:
            RestoreWatermark(context, r, s);
            break;
        case SettingsGroup::kFonts:
            RestoreFonts(context, r, s);
            break;
        case SettingsGroup::kNone:
            break;
    }
}

// The restore with what it does beyond the record: the user paper cache is read again, the
// watermark list reloaded, the font substitution list rebuilt from the resident fonts.
void RestoreGroup(SheetContext* context, SettingsGroup group, int source) {
    if (!context || !context->currentRecord)
        return;
    if (g_observer)
        g_observer(group, source);
    SettingsRecord& r = *context->currentRecord;
    // Comes before ApplyGroupTo because RestorePaper looks up user paper sizes.
    if (group == SettingsGroup::kSetup)
        RefreshUserPaperCache();
    // The key and the two low flag bits are cleared before the list is reloaded; ApplyGroupTo then
    // writes the source's key and flags.
    if (group == SettingsGroup::kWatermark) {
        r.priv.szWatermarkKey[0] = L'\0';
        r.priv.wWatermarkFlags = static_cast<int16_t>(r.priv.wWatermarkFlags & ~0x3);
        ReloadWatermarkList(context);
    }
    if (group == SettingsGroup::kFonts && context->fontSubstList && (context->model.info.dwCaps & Cap::ResidentFont)) {
        const GroupSourceData s = SourceOf(*context, source);
        ResetFontSubstitutions(context->fontSubstList, &r, s.b.UDOUTorBIT != 0, s.b.UDUsePrinterFont != 0, true);
    }
    ApplyGroupTo(*context, &r, group, source);
}

namespace {

void RestoreEveryGroup(SheetContext* context, int source) {
    // Setup comes before paper feed, which recomputes the effective source. Job options come
    // before image and advanced, which rely on the print mode, and advanced has the last word on
    // fHbrModeEff and fOverPrint.
    static constexpr SettingsGroup kOrder[] = {
        SettingsGroup::kSetup,    SettingsGroup::kPaperFeed, SettingsGroup::kJobOptions, SettingsGroup::kImage,
        SettingsGroup::kAdvanced, SettingsGroup::kWatermark, SettingsGroup::kFonts,
    };
    for (SettingsGroup group : kOrder)
        RestoreGroup(context, group, source);
    // The overlay mode belongs to no group, so it is restored separately and the observer is not
    // told.
    RestoreOverlayMode(context, source);
}

}  // namespace

void RestoreOverlayMode(SheetContext* context, int source) {
    if (context && context->currentRecord)
        context->currentRecord->priv.wOverlayMode = static_cast<int16_t>(SourceOf(*context, source).b.overlayMode);
}

void RestoreAllDefaults(SheetContext* context) {
    if (context && context->currentRecord)
        RestoreEveryGroup(context, kFromUserDefaults);
}

// The loaded setting must already be in the context. If it has no paper group, the record's paper,
// feed, orientation and output bin stay as they are.
void ApplyLoadedSetting(SheetContext* context) {
    if (context && context->currentRecord)
        RestoreEveryGroup(context, kFromLoadedSetting);
}

// The observer is global to all sheets; pass null to remove it.
void SetGroupRestoreObserverForTesting(GroupRestoreObserver observer) {
    g_observer = observer;
}

}  // namespace qelt
