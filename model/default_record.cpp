/*
 * Turns a model entry and its user-default block into a complete settings record. The driver name
 * comes from the caller or from the spooler, a private copy of the model entry is fetched, and a
 * fixed sequence of steps fills one record in place. The first half clears the record and spreads
 * the block's values over it; the second half checks them against limits and the model's lists and
 * repairs what does not fit. The steps share the record as their only working state, so later ones
 * read fields that earlier ones wrote and cannot be reordered freely.
 */
#include "model/default_record.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "model/master_tables.h"
#include "model/model_table.h"
#include "model/paper_tables.h"
#include "model/record_fields.h"
#include "model/record_rules.h"
#include "model/settings_merge.h"
#include "model/user_defaults.h"
#include "model/user_papers.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

// The default record describes the model as its files do: no finisher is installed yet (the
// installed options arrive with the printer's data afterwards).
constexpr bool kBuiltWithoutFinisher = false;

// Keeps at most 31 characters, or fewer when the field is shorter. The field is cleared first
// because wcsncpy adds no terminator when it cuts a name; a null name leaves the field empty.
void CopyName(wchar_t* field, size_t fieldChars, const wchar_t* name) {
    std::memset(field, 0, fieldChars * sizeof(wchar_t));
    if (name)
        wcsncpy(field, name, 31 < fieldChars - 1 ? 31 : fieldChars - 1);
}

// Both ends of each range are inclusive, and width and length must both fit.
bool InLimits(int width, int length, const LimitSet& l) {
    return width >= l.minWidth && width <= l.maxWidth && length >= l.minLength && length <= l.maxLength;
}

// What every step of the builder reads: the model, its user-default block and the two defaults
// the later steps fall back to.
struct BuildInputs {
    // The three references point into the caller's model entry, so that entry has to outlive this
    // struct; only the numbers below are copies.
    const ModelEntry& model;
    const ModelInfo& m;
    const UserDefaults& b;
    uint32_t caps;
    int defaultResolution;
    int defaultPaper;
};

// Identification and the data versions the model was read from.
void WriteIdentity(const BuildInputs& in, const wchar_t* driverName, const wchar_t* printerName, SettingsRecord& r) {
    PrivateSettings& p = r.priv;
    // Clears the public and the private part together, so this step has to run before any other.
    // Later steps rely on it for fields they set only under a condition, such as dmDuplex on a
    // model without the duplex capability.
    std::memset(&r, 0, sizeof r);
    CopyName(p.szDriverName, std::size(p.szDriverName), driverName);
    CopyName(r.dm.dmDeviceName, std::size(r.dm.dmDeviceName), printerName);
    r.dm.dmSpecVersion = kSpecVersion;
    r.dm.dmDriverVersion = kDriverVersion;
    r.dm.dmSize = kPublicSize;
    r.dm.dmDriverExtra = kPrivateSize;
    p.wVerInitData2 = in.model.versions.initData2;
    p.wVerInitData3 = in.model.versions.initData3;
    p.wVerDefaultFile = in.model.versions.defaultFile;
    p.wVerCustomFile = in.model.versions.customFile;
}

void SetResolutionAndPaper(const BuildInputs& in, SettingsRecord& r) {
    r.dm.dmPrintQuality = static_cast<short>(in.defaultResolution);
    r.dm.dmPaperSize = static_cast<short>(in.defaultPaper);
    // The zero custom size is provisional: SettlePaper replaces it with the default paper's size
    // when it lies outside the limits in force.
    r.priv.wCustomWidth = 0;
    r.priv.wCustomLength = 0;
}

// Values taken from the block as they stand.
void TakeUserDefaults(const UserDefaults& b, SettingsRecord& r) {
    PrivateSettings& p = r.priv;
    p.CoverPrint = b.UDCoverPrint;
    p.Source_Cover = b.UDSource_Cover;
    p.CoverPrintThick = b.UDCoverPrintThick;
    p.DriverSetting_Pinfof = b.UDDriverSetting_Pinfof;
    p.wAux1090 = b.aux1090;
    p.wAux1092 = b.aux1092;
    p.MPFisManual = b.UDMPFisManual;
    p.EnvWarningDlg = b.UDEnvWarningDlg;
    p.FreeHdd_General32 = b.UDFreeHdd_General32;
    p.FreeMem_General32 = b.UDFreeMem_General32;
    p.FreeGdi_General32 = b.UDFreeGdi_General32;
    p.FreeHdd_DTP32 = b.UDFreeHdd_DTP32;
    p.FreeMem_DTP32 = b.UDFreeMem_DTP32;
    p.FreeGdi_DTP32 = b.UDFreeGdi_DTP32;
    p.EnableEnv = b.UDEnableEnv;
    p.TonerSave = b.UDTonerSave;
    // Orientation, copies and scale are stored unchecked here; CorrectOrientationAndResolution,
    // SettleSourceAndCopies and SettleScale bring them into range later.
    r.dm.dmOrientation = b.UDOrientation;
    r.dm.dmCopies = b.UDCopies;
    r.dm.dmScale = b.UDdmScale;
    p.Dizaling = static_cast<uint16_t>(b.UDDizaling);
    p.Darkness = b.UDDarkness;
    p.Contrast = b.UDContrast;
    p.fColor = b.UDfColor;
    p.Expand = b.UDExpand;
}

// Needs fColor in the record already, so it follows TakeUserDefaults.
void SetSourceAndColour(const BuildInputs& in, SettingsRecord& r) {
    PrivateSettings& p = r.priv;
    r.dm.dmDefaultSource = static_cast<short>(DefaultSourceId(in.m));
    // Only bit 0 decides: an fColor of 3 gives colour, 2 gives monochrome.
    r.dm.dmColor = (p.fColor & 1) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    p.wAux426 = 1;
    p.wAux434 = 2;
    p.wAux428 = 0;
    p.wAux424 = 0;
}

// Layout: a booklet needs the duplex capability and the duplex unit.
void SetLayout(const BuildInputs& in, SettingsRecord& r) {
    const UserDefaults& b = in.b;
    PrivateSettings& p = r.priv;
    p.dwFinishingMode = b.UDdwFinishingMode;
    // Mode 1 is the booklet. It drops to 0 when either the capability or the block's duplex unit
    // is absent, and this must happen before the band values are chosen below.
    if (p.dwFinishingMode == 1 && (!(in.caps & Cap::Duplex) || b.UDDuplex == 0))
        p.dwFinishingMode = 0;
    // Without the capability both fields keep the zero from the initial clearing.
    if (in.caps & Cap::Duplex) {
        r.dm.dmDuplex = b.UDdmDuplex;
        p.BandArea_BookLet = b.UDBandArea_BookLet;
    }
    p.BandArea_Nup = b.UDBandArea_Nup;
    p.BandWidth_Nup = b.UDBandWidth_Nup;
    p.BandWidth_BookLet = b.UDBandWidth_BookLet;
    bool booklet = p.dwFinishingMode == 1;
    // The band values in force are copies of one of the two sets. Booklet mode survives only with
    // the duplex capability, so BandArea_BookLet has been filled whenever it is picked here.
    p.BandArea = booklet ? p.BandArea_BookLet : p.BandArea_Nup;
    p.BandWidth = booklet ? p.BandWidth_BookLet : p.BandWidth_Nup;
    // The block's value is stored unchecked; the page-count call below receives 0 in place of
    // anything outside 0 to 6.
    p.multipage = b.UDmultipage;
    // The page counts follow multipage, as everywhere else in the record.
    SetNupCounts(&p, p.multipage >= 0 && p.multipage <= 6 ? p.multipage : 0);
    uint32_t port = b.UDmultiPort >= 0 && b.UDmultiPort <= 3 ? b.UDmultiPort : 0;
    uint32_t land = b.UDmultiLand >= 0 && b.UDmultiLand <= 3 ? b.UDmultiLand : 0;
    // Sets one bit in the low half for portrait and one in the high half for landscape. With port
    // 2 and land 1 the result is 0x4 | 0x20000 = 0x20004; out-of-range choices count as 0, which
    // gives 0x10001.
    p.dwMultiOrder = (0x1u << port) | (0x10000u << land);
    p.dwPageBorder = b.UDdwPageBorder;
    p.dwSignature = b.UDdwSignature;
    p.dwLayoutFlags = (b.UD2UP ? 0x20u : 0u) | (b.UDRightToLeft ? 0x02u : 0u);
    // Enlarge 1 means 4 pages and 2 means 9; every other value, 0 included, means 2.
    p.dwPosterPages = b.UDEnlarge == 1 ? 4 : b.UDEnlarge == 2 ? 9 : 2;
    p.CstmX = b.UDCstmX;
    p.CstmY = b.UDCstmY;
    p.dwPosterFlags = (b.UDDirectionAuto ? 0x1u : 0u) | (b.UDDirectionPort ? 0x2u : 0u) |
                      (b.UDRegistMarks ? 0x4u : 0u) | (b.UDOverlap ? 0x8u : 0u);
    p.dwRegistColor = b.UDdwRegistColor;
    p.OverlapWidth = b.UDOverlapWidth;
    p.Enlarge = b.UDEnlarge;
}

void SetFitToPage(const BuildInputs& in, PrivateSettings& p) {
    p.dwFitPaper = in.defaultPaper;
    // Any nonzero setting is stored as exactly 1.
    p.fitpage = in.b.UDfitpage ? 1 : 0;
}

// HBR mode, paper kind, density and the paper checks.
void SetPaperDetails(const BuildInputs& in, PrivateSettings& p) {
    const UserDefaults& b = in.b;
    p.fHbrMode = b.UDfHbrMode;
    p.fHbrModeEff = b.UDfHbrMode;
    p.wAux448 = 1;
    p.fUserDefPaper = b.UDfUserDefPaper;
    p.fPaperKind = b.UDfPaperKind;
    p.PrDensity = b.UDPrDensity;
    // The long-edge bit counts only on a model with the A3Printer capability. With all three
    // settings on, such a model gets 7 and another one gets 5.
    p.wPaperCheckFlags = static_cast<uint16_t>((b.UDIntraySize ? 0x4 : 0) |
                                               ((in.caps & Cap::A3Printer) && b.UDLongEdge ? 0x2 : 0) |
                                               (b.UDsizechk ? 0x1 : 0));
}

// Media, print offsets and the print time-out (low byte: flag, high byte: enable).
void SetMediaOffsetsAndTimeOut(const BuildInputs& in, PrivateSettings& p) {
    const UserDefaults& b = in.b;
    // The model names its default medium by index, while the record holds an id;
    // SettleRemainingFields later keeps just the low byte of that id.
    p.wMediaType = static_cast<int16_t>(MediaIdOfIndex(in.model, in.m.defaultMedia));
    p.OffsetX = b.UDOffsetX;
    p.OffsetY = b.UDOffsetY;
    // Takes bit 8, the enable half of the packed value; bit 0 goes into wDetailFlags in
    // SetDetailFlags. A value of 0x0100 therefore sets this field and leaves the detail flag off.
    p.EnablePrTimeOut = (b.UDEnablePrTimeOut >> 8) & 1;
    p.PrTimeOut = static_cast<uint16_t>(b.UDPrTimeOut);
}

void SetTraysWatermarkAndOrientation(const UserDefaults& b, PrivateSettings& p) {
    p.autotray = b.UDautotray ? 1 : 0;
    p.wAux462 = 1;
    p.SourceOption = b.UDSouceOption;
    p.wWatermarkFlags = b.watermarkFlags;
    // The copy length is the record field's size, so the block's key must be at least as large.
    // The last character is then forced to NUL, which cuts a key that fills the whole field.
    std::memcpy(p.szWatermarkKey, b.szWatermarkKey, sizeof p.szWatermarkKey);
    p.szWatermarkKey[std::size(p.szWatermarkKey) - 1] = L'\0';
    // The sense is inverted: only a UDLandDirect of 0 gives 1.
    p.wLandNormal = b.UDLandDirect == 0 ? 1 : 0;
    p.wAux806 = 1;
}

// Print mode and colour; returns the colour mode in force. Resident-font monochrome models take
// colour mode 2; the colour decision is the same for every model (not only those with resident
// fonts), so that a colour model's default prints in colour as dmColor says, and a monochrome
// model never does.
int SetPrintModeAndColour(const BuildInputs& in, SettingsRecord& r) {
    const UserDefaults& b = in.b;
    const uint32_t caps = in.caps;
    PrivateSettings& p = r.priv;
    int colormode = b.UDcolormode;
    if (caps & Cap::ResidentFont) {
        p.PrintMode = b.UDPrintMode;
        // The kind has two values: 1 for print mode 1, and 2 for any other mode.
        p.wPrintModeKind = p.PrintMode == 1 ? 1 : 2;
        if (caps & Cap::Monochrome)
            colormode = 2;
    } else {
        p.PrintMode = 1;
        p.wPrintModeKind = 1;
    }
    // Must come after the adjustment of colormode above. A monochrome model gets 0 whatever the
    // block says, and colour mode 2 gives 0 on any model.
    p.wColorPrint = !(caps & Cap::Monochrome) && colormode != 2 ? 1 : 0;
    r.dm.dmTTOption = b.UDOUTorBIT ? DMTT_DOWNLOAD : DMTT_DOWNLOAD_OUTLINE;
    p.UsePrinterFont = (caps & Cap::FontSubstitution) ? b.UDUsePrinterFont : 0;
    p.wColorAutoFlag = 1;
    p.wColorManualFlag = 0;
    p.halftone = b.UDhalftone;
    p.ColorDarkness = b.UDColorDarkness;
    p.ColorContrast = b.UDColorContrast;
    p.coloradjust = b.UDcoloradjust;
    p.coloradjustOpt = b.UDcoloradjustOpt;
    p.wColorAdjustSub1 = 0;
    p.wColorAdjustSub2 = 0;
    return colormode;
}

// Spreads one choice over a mode and kind pair and a flag word: 2 gives mode 0 with kind 3, 1
// gives mode 1 with kind 0, and the rest give mode 1 with kind 1. ApplyBlackFinishUpdate works on
// the record afterwards, so these fields must be filled before it.
void SetBlackFinish(const BuildInputs& in, PrivateSettings& p) {
    const UserDefaults& b = in.b;
    const int blackFinish = b.UDBlackFinish;
    if (blackFinish == 2) {
        p.wBlackFinishMode = 0;
        p.wBlackFinishKind = 3;
    } else {
        p.wBlackFinishMode = 1;
        p.wBlackFinishKind = blackFinish == 1 ? 0 : 1;
    }
    uint16_t flags = 0;
    // The low three bits repeat the choice, but only on models with the MKK capability. Choice 1
    // with both options below set gives 0x2 | 0x100 | 0x20 = 0x122; without MKK just 0x100
    // remains.
    if (in.caps & Cap::MKK)
        flags = blackFinish == 2 ? 4 : blackFinish == 1 ? 2 : 1;
    if (b.UDRop_MultiColor)
        flags |= 0x100;
    if (b.UDAlMatte && (in.caps & Cap::MKK))
        flags |= 0x20;
    p.wBlackFinishFlags = flags;
}

void SetJobOutputAndImage(const UserDefaults& b, int colormode, PrivateSettings& p) {
    p.wJobType = b.UDwJobType;
    p.OutputBin = b.UDOutputBin;
    p.dwFinisherOption = 0;
    // Uses the colour mode returned by SetPrintModeAndColour, not the block's raw value, so a mode
    // forced to 2 there gives 0 here.
    p.wAutoColorMode = colormode == 0 ? 3 : 0;
    p.ColorProcessMode = b.UDColorProcessMode;
    p.ImageThinOut = b.UDImageThinOut;
    p.PortDirect = b.UDPortDirect ? 1 : 0;
    p.wImageFlag = 1;
    p.wAux902 = 0;
    p.wPosterCheck = 0;
    p.wAux924 = 0;
}

// The black-finish update, the installed options as the block states them, job options.
void SetOptionsAndJobOptions(const UserDefaults& b, PrivateSettings& p) {
    ApplyBlackFinishUpdate(&p);
    // Packs the block's installed options into one bit each; a hard disk and a duplex unit give
    // 0x02 | 0x08 = 0x0A. Bit 0x08 is read again in SetCompressionAndCollation, which therefore
    // has to run later.
    p.DeviceOption = static_cast<int16_t>((b.UDHdd ? 0x02 : 0) | (b.UDCardAuth ? 0x80 : 0) | (b.UDFinisher ? 0x01 : 0) |
                                          (b.UDDuplex ? 0x08 : 0) | (b.UDLcf ? 0x40 : 0));
    p.dwJobTypeOption = b.UDdwJobTypeOption ? 3 : 2;
    p.BlankPaper_Skip = b.UDBlankPaper_Skip;
}

void SetDetailFlags(const UserDefaults& b, PrivateSettings& p) {
    // The time-out bit tests only bit 0 of its packed value, since bit 8 has already gone to
    // EnablePrTimeOut; testing the whole value would mix the two halves.
    p.wDetailFlags = static_cast<uint16_t>((b.UDfDriverExpand ? 0x0001 : 0) | (b.UDTIFF ? 0x0080 : 0) |
                                           (b.UDAdjLine ? 0x0008 : 0) | (b.UDSpoolEMF ? 0x8000 : 0) |
                                           (b.UDAP_Collate ? 0x0010 : 0) | (b.UDMaintenanceCycle ? 0x0020 : 0) |
                                           (b.UDBlackLetter ? 0x0040 : 0) | ((b.UDEnablePrTimeOut & 1) ? 0x0100 : 0));
    p.wAdvancedCount = 2;
    p.fOverPrint = b.UDfOverPrint;
}

// Compression, toner saving, collation and the duplex field bit.
void SetCompressionAndCollation(const UserDefaults& b, const SpoolAcceptance& spool, SettingsRecord& r) {
    PrivateSettings& p = r.priv;
    p.CompressionLo = b.compressionLo;
    p.CompressionHi = b.compressionHi;
    p.sTonerSaveItem = b.UDsTonerSaveItem;
    p.sizechk_MPT = b.UDsizechk_MPT ? 1 : 0;
    p.dwInstallDuplex = 0;
    p.dmMonoCollate = b.UDdmMonoCollate;
    r.dm.dmCollate = b.UDdmCollate;
    p.fCollate = b.UDfCollate;
    // A plain assignment that starts the field mask. Steps that add or remove single bits have to
    // come after it, or their bits would be lost.
    r.dm.dmFields = 0x00000F13;
    // The rule takes the choice by address and works on the whole record, so it gets a local copy
    // and is called once the collation fields and the mask are in place.
    int choice = b.UDfCollate ? 1 : 0;
    ApplyCollationRule(&r, &choice, spool, &b);
    // The duplex field is announced only when the block reports the unit, not merely when the
    // model is capable of it.
    if (p.DeviceOption & 0x08)
        r.dm.dmFields |= DM_DUPLEX;
}

void CorrectOrientationAndResolution(const BuildInputs& in, SettingsRecord& r) {
    if (r.dm.dmOrientation != DMORIENT_PORTRAIT && r.dm.dmOrientation != DMORIENT_LANDSCAPE)
        r.dm.dmOrientation = DMORIENT_PORTRAIT;
    int q = r.dm.dmPrintQuality;
    // Accepts a resolution from 300 to 1200 or a quality level from -4 to -1. For example 600 and
    // -3 stay, while 0, 299 and -5 become the default resolution.
    if ((q > 0 && (q < 300 || q > 1200)) || q < -4 || q == 0)
        r.dm.dmPrintQuality = static_cast<short>(in.defaultResolution);
}

// The quality level shown, and the memory figure for its resolution.
void SetQualityAndMemory(const BuildInputs& in, PrivateSettings& p) {
    const UserDefaults& b = in.b;
    p.UiQuality = b.UDUiQuality >= -4 && b.UDUiQuality <= -1 ? b.UDUiQuality : -3;
    // The resolver receives the level by pointer, so it works on a copy and UiQuality keeps the
    // value chosen above.
    int level = p.UiQuality;
    int dpi = ResolveResolution(in.m, &level).dpi;
    // Starts from a base chosen by resident fonts and subtracts a share for the resolution. With
    // resident fonts at 600 dpi this is 3316 - 320 = 2996; without them, at neither 300 nor 600,
    // it is 3496 - 480 = 3016.
    p.dwAvailMemory = ((in.caps & Cap::ResidentFont) ? 3316 : 3496) - (dpi == 300 ? 160 : dpi == 600 ? 320 : 480);
}

// Paper size: the default paper when the model does not offer the paper; a custom size outside
// the limits becomes the default paper's size; the record's dimensions follow its paper.
void SettlePaper(const BuildInputs& in, SettingsRecord& r) {
    const ModelInfo& m = in.m;
    PrivateSettings& p = r.priv;
    // The paper id has to be settled before the dimensions are derived from it further down.
    if (PaperIndexOfId(in.model, r.dm.dmPaperSize, kBuiltWithoutFinisher) == -1)
        r.dm.dmPaperSize = static_cast<short>(in.defaultPaper);
    PaperSize defaultSize = DefaultPaperSize300(m);
    // Width and length are replaced together even when just one is out of range, so the two always
    // belong to the same paper. The fit-to-page dimensions are written only in this case.
    if (!InLimits(p.wCustomWidth, p.wCustomLength, LimitsInForce(in.model, kBuiltWithoutFinisher))) {
        p.wCustomWidth = static_cast<int16_t>(defaultSize.width);
        p.wCustomLength = static_cast<int16_t>(defaultSize.length);
        p.wFitPaperWidth = static_cast<uint16_t>(defaultSize.width);
        p.wFitPaperLength = static_cast<uint16_t>(defaultSize.length);
    }
    int paper = r.dm.dmPaperSize;
    PaperSize page = {0, 0};
    UserPaper user;
    // Papers without a fixed size take the custom size checked just above, and the two field bits
    // mark the dimensions as set explicitly.
    if (paper == kPaperCustom || paper == kPaperFreeSize263 || paper == kPaperFreeSize264) {
        page = {p.wCustomWidth, p.wCustomLength};
        r.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    } else if (paper >= kFirstUserPaper && FindUserPaper(paper, &user)) {
        page = {user.width, user.length};
        r.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    } else {
        // Also reached by a user paper id that the lookup does not find. The dimensions then come
        // from the model's table and the width and length field bits stay off.
        page = PaperDimensionsOfIndex(m, PaperIndexOfId(in.model, paper, kBuiltWithoutFinisher));
    }
    r.dm.dmPaperWidth = static_cast<short>(page.width);
    r.dm.dmPaperLength = static_cast<short>(page.length);
}

void SettleSourceAndCopies(const BuildInputs& in, SettingsRecord& r) {
    const ModelInfo& m = in.m;
    // The source field may hold either a tray id or a paper type id, so it is replaced only when
    // both lookups fail.
    if (SourceIndexOfId(m, r.dm.dmDefaultSource) < 0 && PaperTypeIndexOfId(m, r.dm.dmDefaultSource) < 0)
        r.dm.dmDefaultSource = static_cast<short>(DefaultSourceId(m));
    if (r.dm.dmCopies < 1 || r.dm.dmCopies > 999)
        r.dm.dmCopies = 1;
}

// Scale: a preset, or the user default; a scale out of range falls back to the user default (100
// when that is out of range too).
void SettleScale(const UserDefaults& b, SettingsRecord& r) {
    PrivateSettings& p = r.priv;
    // Prepared as the last resort for the range check below, because the -1 case assigns the
    // block's scale unchecked.
    const int16_t udScale = b.UDdmScale >= 25 && b.UDdmScale <= 400 ? b.UDdmScale : 100;
    // Expand -1 selects the block's scale and 0 to 5 select a preset; any other value leaves the
    // scale already in the record.
    if (p.Expand == -1)
        r.dm.dmScale = b.UDdmScale;
    else if (p.Expand >= 0 && p.Expand <= 5)
        r.dm.dmScale = ScalePresets()[p.Expand];
    // With Expand -1 and a block scale of 500, the record first gets 500, fails this test and ends
    // at 100 with Expand 0. The limits 25 and 400 are themselves accepted.
    if (r.dm.dmScale < 25 || r.dm.dmScale > 400) {
        r.dm.dmScale = udScale;
        p.Expand = 0;
    }
    if (b.UDScaleField)
        r.dm.dmFields |= DM_SCALE;
    else
        r.dm.dmFields &= ~DM_SCALE;
}

// The fields whose fallback is the block's own value or that are masked and fixed.
void SettleRemainingFields(const BuildInputs& in, PrivateSettings& p) {
    // The requested and the effective mode are reset together so that they stay equal.
    if (p.fHbrModeEff < 0 || p.fHbrModeEff > 4) {
        p.fHbrModeEff = 1;
        p.fHbrMode = 1;
    }
    if (p.PrDensity < 1 || p.PrDensity > 5)
        p.PrDensity = in.b.UDPrDensity;
    // Keeps the low byte: an id of 0x0103 becomes 3.
    p.wMediaType = static_cast<int16_t>(p.wMediaType & 0xFF);
    if (p.PrTimeOut > 300)
        p.PrTimeOut = 300;
    // Bit 0 survives the mask, so dmColor, which was derived from it earlier, still agrees.
    p.fColor = static_cast<int16_t>(p.fColor & 3);
    p.wAux428 = 0;
    p.wAux448 = 1;
    NormalizeAux462(&p);
    p.wAux468 = 0;
    if (in.caps & Cap::DirectRaster)
        p.wAux1712 = 2;
}

// Compression, the output bin's mirror, the effective source and the display unit.
void SetLastDetails(const BuildInputs& in, SettingsRecord& r) {
    PrivateSettings& p = r.priv;
    // Written a second time, so the block's compression stands whatever the calls since
    // SetCompressionAndCollation did to the record.
    p.CompressionLo = in.b.compressionLo;
    p.CompressionHi = in.b.compressionHi;
    p.dwAux408 = 0;
    // The mirror and the effective source are derived from other fields, so they are taken last,
    // when the output bin and the source are settled.
    p.wOutputBinMirror = p.OutputBin;
    p.wEffectiveSource = EffectiveSourceOf(r, in.m);
    p.DispType = in.b.UDDispType;
}

}  // namespace

void BuildDefaultRecordFromModel(const ModelEntry& model,
                                 const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 HANDLE printer,
                                 SettingsRecord* out) {
    // The temporary lives until the call returns, which is as long as the builder uses it.
    BuildDefaultRecordFromModel(model, driverName, printerName, SpoolAcceptance(printer), out);
}

// The steps follow the order in which each value depends on the ones before it.
void BuildDefaultRecordFromModel(const ModelEntry& model,
                                 const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 const SpoolAcceptance& spool,
                                 SettingsRecord* out) {
    // Resolution and paper defaults are looked up once here, so every step falls back to the same
    // values.
    const BuildInputs in = {
        model, model.info, model.userDefaults, model.info.dwCaps, DefaultResolution(&model), DefaultPaperId(model.info)};
    const UserDefaults& b = model.userDefaults;
    SettingsRecord& r = *out;
    PrivateSettings& p = r.priv;

    WriteIdentity(in, driverName, printerName, r);
    SetResolutionAndPaper(in, r);
    TakeUserDefaults(b, r);
    SetSourceAndColour(in, r);
    SetLayout(in, r);
    SetFitToPage(in, p);
    SetPaperDetails(in, p);
    SetMediaOffsetsAndTimeOut(in, p);
    SetTraysWatermarkAndOrientation(b, p);
    // The mode in force is handed on by value because the job output step needs it and the block
    // may hold a different one.
    const int colormode = SetPrintModeAndColour(in, r);
    SetBlackFinish(in, p);
    SetJobOutputAndImage(b, colormode, p);
    SetOptionsAndJobOptions(b, p);
    SetDetailFlags(b, p);
    SetCompressionAndCollation(b, spool, r);
    CorrectOrientationAndResolution(in, r);
    SetQualityAndMemory(in, p);
    SettlePaper(in, r);
    SettleSourceAndCopies(in, r);
    NormalizeDithering(&p);
    ApplyDefaultRecordRanges(&r);
    // Runs after the general range step, so the scale and its field bit written here are not
    // altered by that step.
    SettleScale(b, r);
    SettleRemainingFields(in, p);
    SetLastDetails(in, r);
}

bool BuildDefaultRecordForDriver(const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 HANDLE printer,
                                 SettingsRecord* out) {
    // A null printer name is accepted and leaves the device name empty; the driver name and the
    // output record are required.
    if (!driverName || !out)
        return false;
    // The entry is a private heap copy, released on every return path, and the builder's
    // references point into it only during the call below.
    auto model = std::make_unique<ModelEntry>();
    if (!CopyModelEntry(driverName, model.get()))
        return false;
    BuildDefaultRecordFromModel(*model, driverName, printerName, printer, out);
    return true;
}

bool BuildDefaultRecord(const wchar_t* printerName, HANDLE printer, SettingsRecord* out) {
    // From here on the handle in use is the one this object yields, whether the caller supplied
    // one or not. The object must stay in scope until the record is built.
    CallPrinter call(printer, printerName);
    if (!call.get())
        return false;
    printer = call.get();
    // The strings in the level 2 data lie in the same buffer as the structure, so this block has
    // to outlive the build call that receives them.
    InfoBlock info = QueryPrinter(printer, 2);
    const auto* p2 = info.As<PRINTER_INFO_2W>();
    if (!p2 || !p2->pDriverName)
        return false;
    // The caller's printer name takes precedence over the spooler's.
    return BuildDefaultRecordForDriver(p2->pDriverName, printerName ? printerName : p2->pPrinterName, printer, out);
}

}  // namespace qelt
