#include "model/default_record.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "model/master_tables.h"
#include "model/model_table.h"
#include "model/paper_tables.h"
#include "model/record_rules.h"
#include "model/user_defaults.h"
#include "model/user_papers.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

// The default record describes the model as its files do: no finisher is installed yet (the
// installed options arrive with the printer's data afterwards).
constexpr bool kBuiltWithoutFinisher = false;

constexpr int kNupPages[] = {1, 2, 4, 6, 8, 9, 16};
constexpr int kNupAcross[] = {1, 1, 2, 2, 2, 3, 4};
constexpr int kNupDown[] = {1, 2, 2, 3, 4, 3, 4};

void CopyName(wchar_t* field, size_t fieldChars, const wchar_t* name) {
    std::memset(field, 0, fieldChars * sizeof(wchar_t));
    if (name)
        wcsncpy(field, name, 31 < fieldChars - 1 ? 31 : fieldChars - 1);
}

bool IsManualEffectiveModel(int modelId) {
    return (modelId >= 38 && modelId <= 40) || modelId == 42 || modelId == 43 || (modelId >= 45 && modelId <= 51) ||
           (modelId >= 58 && modelId <= 60);
}

bool InLimits(int width, int length, const LimitSet& l) {
    return width >= l.minWidth && width <= l.maxWidth && length >= l.minLength && length <= l.maxLength;
}

}  // namespace

void BuildDefaultRecordFromModel(const ModelEntry& model,
                                 const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 HANDLE printer,
                                 SettingsRecord* out) {
    BuildDefaultRecordFromModel(model, driverName, printerName, SpoolAcceptance(printer), out);
}

// The steps follow the order in which each value depends on the ones before it; the numbers
// name the steps for readers comparing with the model's documentation.
void BuildDefaultRecordFromModel(const ModelEntry& model,
                                 const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 const SpoolAcceptance& spool,
                                 SettingsRecord* out) {
    const ModelInfo& m = model.info;
    const UserDefaults& b = model.userDefaults;
    const uint32_t caps = m.dwCaps;
    SettingsRecord& r = *out;
    PrivateSettings& p = r.priv;

    // 1. Identification and the data versions the model was read from.
    std::memset(&r, 0, sizeof r);
    CopyName(p.szDriverName, std::size(p.szDriverName), driverName);
    CopyName(r.dm.dmDeviceName, std::size(r.dm.dmDeviceName), printerName);
    r.dm.dmSpecVersion = kSpecVersion;
    r.dm.dmDriverVersion = kDriverVersion;
    r.dm.dmSize = kPublicSize;
    r.dm.dmDriverExtra = kPrivateSize;
    p.wVerInitData2 = model.versions.initData2;
    p.wVerInitData3 = model.versions.initData3;
    p.wVerDefaultFile = model.versions.defaultFile;
    p.wVerCustomFile = model.versions.customFile;

    // 2. Resolution and paper.
    const int defaultResolution = DefaultResolution(&model);
    const int defaultPaper = DefaultPaperId(m);
    r.dm.dmPrintQuality = static_cast<short>(defaultResolution);
    r.dm.dmPaperSize = static_cast<short>(defaultPaper);
    p.wCustomWidth = 0;
    p.wCustomLength = 0;

    // 3. Values taken from the block as they stand.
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
    r.dm.dmOrientation = b.UDOrientation;
    r.dm.dmCopies = b.UDCopies;
    r.dm.dmScale = b.UDdmScale;
    p.Dizaling = static_cast<uint16_t>(b.UDDizaling);
    p.Darkness = b.UDDarkness;
    p.Contrast = b.UDContrast;
    p.fColor = b.UDfColor;
    p.Expand = b.UDExpand;

    // 4. Source and colour.
    r.dm.dmDefaultSource = static_cast<short>(DefaultSourceId(m));
    r.dm.dmColor = (p.fColor & 1) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    p.wAux426 = 1;
    p.wAux434 = 2;
    p.wAux428 = 0;
    p.wAux424 = 0;

    // 5. Layout: a booklet needs the duplex capability and the duplex unit.
    p.dwFinishingMode = b.UDdwFinishingMode;
    if (p.dwFinishingMode == 1 && (!(caps & Cap::Duplex) || b.UDDuplex == 0))
        p.dwFinishingMode = 0;
    if (caps & Cap::Duplex) {
        r.dm.dmDuplex = b.UDdmDuplex;
        p.BandArea_BookLet = b.UDBandArea_BookLet;
    }
    p.BandArea_Nup = b.UDBandArea_Nup;
    p.BandWidth_Nup = b.UDBandWidth_Nup;
    p.BandWidth_BookLet = b.UDBandWidth_BookLet;
    bool booklet = p.dwFinishingMode == 1;
    p.BandArea = booklet ? p.BandArea_BookLet : p.BandArea_Nup;
    p.BandWidth = booklet ? p.BandWidth_BookLet : p.BandWidth_Nup;
    p.multipage = b.UDmultipage;
    // The page counts follow multipage, as everywhere else in the record.
    int nup = p.multipage >= 0 && p.multipage <= 6 ? p.multipage : 0;
    p.dwNupPages = kNupPages[nup];
    p.dwNupAcross = kNupAcross[nup];
    p.dwNupDown = kNupDown[nup];
    uint32_t port = b.UDmultiPort >= 0 && b.UDmultiPort <= 3 ? b.UDmultiPort : 0;
    uint32_t land = b.UDmultiLand >= 0 && b.UDmultiLand <= 3 ? b.UDmultiLand : 0;
    p.dwMultiOrder = (0x1u << port) | (0x10000u << land);
    p.dwPageBorder = b.UDdwPageBorder;
    p.dwSignature = b.UDdwSignature;
    p.dwLayoutFlags = (b.UD2UP ? 0x20u : 0u) | (b.UDRightToLeft ? 0x02u : 0u);
    p.dwPosterPages = b.UDEnlarge == 1 ? 4 : b.UDEnlarge == 2 ? 9 : 2;
    p.CstmX = b.UDCstmX;
    p.CstmY = b.UDCstmY;
    p.dwPosterFlags = (b.UDDirectionAuto ? 0x1u : 0u) | (b.UDDirectionPort ? 0x2u : 0u) |
                      (b.UDRegistMarks ? 0x4u : 0u) | (b.UDOverlap ? 0x8u : 0u);
    p.dwRegistColor = b.UDdwRegistColor;
    p.OverlapWidth = b.UDOverlapWidth;
    p.Enlarge = b.UDEnlarge;

    // 6. Fit to page.
    p.dwFitPaper = defaultPaper;
    p.fitpage = b.UDfitpage ? 1 : 0;

    // 7. HBR mode, paper kind, density and the paper checks.
    p.fHbrMode = b.UDfHbrMode;
    p.fHbrModeEff = b.UDfHbrMode;
    p.wAux448 = 1;
    p.fUserDefPaper = b.UDfUserDefPaper;
    p.fPaperKind = b.UDfPaperKind;
    p.PrDensity = b.UDPrDensity;
    p.wPaperCheckFlags = static_cast<uint16_t>(
        (b.UDIntraySize ? 0x4 : 0) | ((caps & Cap::A3Printer) && b.UDLongEdge ? 0x2 : 0) | (b.UDsizechk ? 0x1 : 0));

    // 8. Media, print offsets and the print time-out (low byte: flag, high byte: enable).
    p.wMediaType = static_cast<int16_t>(MediaIdOfIndex(model, m.defaultMedia));
    p.OffsetX = b.UDOffsetX;
    p.OffsetY = b.UDOffsetY;
    p.EnablePrTimeOut = (b.UDEnablePrTimeOut >> 8) & 1;
    p.PrTimeOut = static_cast<uint16_t>(b.UDPrTimeOut);

    // 9. Trays, watermark and orientation details.
    p.autotray = b.UDautotray ? 1 : 0;
    p.wAux462 = 1;
    p.SourceOption = b.UDSouceOption;
    p.wWatermarkFlags = b.watermarkFlags;
    std::memcpy(p.szWatermarkKey, b.szWatermarkKey, sizeof p.szWatermarkKey);
    p.szWatermarkKey[std::size(p.szWatermarkKey) - 1] = L'\0';
    p.wLandNormal = b.UDLandDirect == 0 ? 1 : 0;
    p.wAux806 = 1;

    // 10. Print mode and colour. Resident-font monochrome models take colour mode 2; the colour
    // decision is the same for every model (not only those with resident fonts), so that a colour
    // model's default prints in colour as dmColor says, and a monochrome model never does.
    int colormode = b.UDcolormode;
    if (caps & Cap::ResidentFont) {
        p.PrintMode = b.UDPrintMode;
        p.wPrintModeKind = p.PrintMode == 1 ? 1 : 2;
        if (caps & Cap::Monochrome)
            colormode = 2;
    } else {
        p.PrintMode = 1;
        p.wPrintModeKind = 1;
    }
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

    // 11. Black finish.
    const int blackFinish = b.UDBlackFinish;
    if (blackFinish == 2) {
        p.wBlackFinishMode = 0;
        p.wBlackFinishKind = 3;
    } else {
        p.wBlackFinishMode = 1;
        p.wBlackFinishKind = blackFinish == 1 ? 0 : 1;
    }
    uint16_t flags = 0;
    if (caps & Cap::MKK)
        flags = blackFinish == 2 ? 4 : blackFinish == 1 ? 2 : 1;
    if (b.UDRop_MultiColor)
        flags |= 0x100;
    if (b.UDAlMatte && (caps & Cap::MKK))
        flags |= 0x20;
    p.wBlackFinishFlags = flags;

    // 12. Job, output and image details.
    p.wJobType = b.UDwJobType;
    p.OutputBin = b.UDOutputBin;
    p.dwFinisherOption = 0;
    p.wAutoColorMode = colormode == 0 ? 3 : 0;
    p.ColorProcessMode = b.UDColorProcessMode;
    p.ImageThinOut = b.UDImageThinOut;
    p.PortDirect = b.UDPortDirect ? 1 : 0;
    p.wImageFlag = 1;
    p.wAux902 = 0;
    p.wPosterCheck = 0;
    p.wAux924 = 0;

    // 13. Black-finish update, installed options as the block states them, job options.
    ApplyBlackFinishUpdate(&p);
    p.DeviceOption = static_cast<int16_t>((b.UDHdd ? 0x02 : 0) | (b.UDCardAuth ? 0x80 : 0) | (b.UDFinisher ? 0x01 : 0) |
                                          (b.UDDuplex ? 0x08 : 0) | (b.UDLcf ? 0x40 : 0));
    p.dwJobTypeOption = b.UDdwJobTypeOption ? 3 : 2;
    p.BlankPaper_Skip = b.UDBlankPaper_Skip;

    // 14. Detail flags.
    p.wDetailFlags = static_cast<uint16_t>((b.UDfDriverExpand ? 0x0001 : 0) | (b.UDTIFF ? 0x0080 : 0) |
                                           (b.UDAdjLine ? 0x0008 : 0) | (b.UDSpoolEMF ? 0x8000 : 0) |
                                           (b.UDAP_Collate ? 0x0010 : 0) | (b.UDMaintenanceCycle ? 0x0020 : 0) |
                                           (b.UDBlackLetter ? 0x0040 : 0) | ((b.UDEnablePrTimeOut & 1) ? 0x0100 : 0));
    p.wAdvancedCount = 2;
    p.fOverPrint = b.UDfOverPrint;

    // 15. Compression, toner saving, collation and the duplex field bit.
    p.CompressionLo = b.compressionLo;
    p.CompressionHi = b.compressionHi;
    p.sTonerSaveItem = b.UDsTonerSaveItem;
    p.sizechk_MPT = b.UDsizechk_MPT ? 1 : 0;
    p.dwInstallDuplex = 0;
    p.dmMonoCollate = b.UDdmMonoCollate;
    r.dm.dmCollate = b.UDdmCollate;
    p.fCollate = b.UDfCollate;
    r.dm.dmFields = 0x00000F13;
    int choice = b.UDfCollate ? 1 : 0;
    ApplyCollationRule(&r, &choice, spool, &b);
    if (p.DeviceOption & 0x08)
        r.dm.dmFields |= DM_DUPLEX;

    // 16. Orientation and resolution corrections.
    if (r.dm.dmOrientation != DMORIENT_PORTRAIT && r.dm.dmOrientation != DMORIENT_LANDSCAPE)
        r.dm.dmOrientation = DMORIENT_PORTRAIT;
    int q = r.dm.dmPrintQuality;
    if ((q > 0 && (q < 300 || q > 1200)) || q < -4 || q == 0)
        r.dm.dmPrintQuality = static_cast<short>(defaultResolution);

    // 17. Quality level shown, and the memory figure for its resolution.
    p.UiQuality = b.UDUiQuality >= -4 && b.UDUiQuality <= -1 ? b.UDUiQuality : -3;
    int level = p.UiQuality;
    int dpi = ResolveResolution(m, &level).dpi;
    p.dwAvailMemory = ((caps & Cap::ResidentFont) ? 3316 : 3496) - (dpi == 300 ? 160 : dpi == 600 ? 320 : 480);

    // 18. Paper size: the default paper when the model does not offer the paper.
    if (PaperIndexOfId(model, r.dm.dmPaperSize, kBuiltWithoutFinisher) == -1)
        r.dm.dmPaperSize = static_cast<short>(defaultPaper);
    PaperSize defaultSize = DefaultPaperSize300(m);
    if (!InLimits(p.wCustomWidth, p.wCustomLength, LimitsInForce(model, kBuiltWithoutFinisher))) {
        p.wCustomWidth = static_cast<int16_t>(defaultSize.width);
        p.wCustomLength = static_cast<int16_t>(defaultSize.length);
        p.wFitPaperWidth = static_cast<uint16_t>(defaultSize.width);
        p.wFitPaperLength = static_cast<uint16_t>(defaultSize.length);
    }
    int paper = r.dm.dmPaperSize;
    PaperSize page = {0, 0};
    UserPaper user;
    if (paper == kPaperCustom || paper == kPaperFreeSize263 || paper == kPaperFreeSize264) {
        page = {p.wCustomWidth, p.wCustomLength};
        r.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    } else if (paper >= kFirstUserPaper && FindUserPaper(paper, &user)) {
        page = {user.width, user.length};
        r.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    } else {
        page = PaperDimensionsOfIndex(m, PaperIndexOfId(model, paper, kBuiltWithoutFinisher));
    }
    r.dm.dmPaperWidth = static_cast<short>(page.width);
    r.dm.dmPaperLength = static_cast<short>(page.length);

    // 19. Source and copies.
    if (SourceIndexOfId(m, r.dm.dmDefaultSource) < 0 && PaperTypeIndexOfId(m, r.dm.dmDefaultSource) < 0)
        r.dm.dmDefaultSource = static_cast<short>(DefaultSourceId(m));
    if (r.dm.dmCopies < 1 || r.dm.dmCopies > 999)
        r.dm.dmCopies = 1;

    // 20. Ranges of the image fields.
    if ((p.Dizaling & 0xFF) > 3)
        p.Dizaling = static_cast<uint16_t>((p.Dizaling & 0xFF00) | 1);
    unsigned high = p.Dizaling >> 8;
    if (p.Dizaling > 1535 && high != 0xFD && high != 0xFE && high != 0xFF)
        p.Dizaling = static_cast<uint16_t>(0xFD00 | (p.Dizaling & 0xFF));
    if (p.Darkness < 0 || p.Darkness > 255)
        p.Darkness = 128;
    if (p.Contrast < 0 || p.Contrast > 255)
        p.Contrast = 128;
    if (p.wAux426 < 0 || p.wAux426 > 5)
        p.wAux426 = 1;
    if (p.Expand < -1 || p.Expand > 6)
        p.Expand = -1;

    // 21. Scale: a preset, or the user default; a scale out of range falls back to the user
    // default (100 when that is out of range too).
    const int16_t udScale = b.UDdmScale >= 25 && b.UDdmScale <= 400 ? b.UDdmScale : 100;
    if (p.Expand == -1)
        r.dm.dmScale = b.UDdmScale;
    else if (p.Expand >= 0 && p.Expand <= 5)
        r.dm.dmScale = ScalePresets()[p.Expand];
    if (r.dm.dmScale < 25 || r.dm.dmScale > 400) {
        r.dm.dmScale = udScale;
        p.Expand = 0;
    }
    if (b.UDScaleField)
        r.dm.dmFields |= DM_SCALE;
    else
        r.dm.dmFields &= ~DM_SCALE;

    // 22. Ranges of the remaining fields.
    if (p.fHbrModeEff < 0 || p.fHbrModeEff > 4) {
        p.fHbrModeEff = 1;
        p.fHbrMode = 1;
    }
    if (p.PrDensity < 1 || p.PrDensity > 5)
        p.PrDensity = b.UDPrDensity;
    if (p.wAux460 != 0 && p.wAux460 != 1)
        p.wAux460 = 0;
    p.wMediaType = static_cast<int16_t>(p.wMediaType & 0xFF);
    if (p.wAux794 < 0 || p.wAux794 > 3)
        p.wAux794 = 0;
    if (p.TonerSave != 0 && p.TonerSave != 1)
        p.TonerSave = 0;
    if (p.OffsetX < 0 || p.OffsetX > 300)
        p.OffsetX = 0;
    if (p.OffsetY < 0 || p.OffsetY > 300)
        p.OffsetY = 0;
    if (p.EnablePrTimeOut > 1)
        p.EnablePrTimeOut = 0;
    if (p.PrTimeOut > 300)
        p.PrTimeOut = 300;
    if (p.wAux434 < 0 || p.wAux434 > 2)
        p.wAux434 = 2;
    p.fColor = static_cast<int16_t>(p.fColor & 3);
    p.wAux428 = 0;
    p.wAux448 = 1;
    if ((p.wAux462 & 0xFF) > 3)
        p.wAux462 = static_cast<int16_t>((p.wAux462 & 0xFF01) | 1);
    if (p.wAux462 < 256 || p.wAux462 > 511)
        p.wAux462 = static_cast<int16_t>(p.wAux462 & 0xFF);
    p.wAux468 = 0;
    if (caps & Cap::DirectRaster)
        p.wAux1712 = 2;

    // 23. Last details.
    p.CompressionLo = b.compressionLo;
    p.CompressionHi = b.compressionHi;
    p.dwAux408 = 0;
    if (p.sDup_Manual > 1)
        p.sDup_Manual = 0;
    p.wOutputBinMirror = p.OutputBin;
    p.wEffectiveSource = r.dm.dmDefaultSource;
    if (r.dm.dmDefaultSource == kSourceManual && p.MPFisManual == 0 && IsManualEffectiveModel(m.wModelID))
        p.wEffectiveSource = kSourceMpt;
    p.DispType = b.UDDispType;
}

bool BuildDefaultRecordForDriver(const wchar_t* driverName,
                                 const wchar_t* printerName,
                                 HANDLE printer,
                                 SettingsRecord* out) {
    if (!driverName || !out)
        return false;
    auto model = std::make_unique<ModelEntry>();
    if (!CopyModelEntry(driverName, model.get()))
        return false;
    BuildDefaultRecordFromModel(*model, driverName, printerName, printer, out);
    return true;
}

bool BuildDefaultRecord(const wchar_t* printerName, HANDLE printer, SettingsRecord* out) {
    CallPrinter call(printer, printerName);
    if (!call.get())
        return false;
    printer = call.get();
    InfoBlock info = QueryPrinter(printer, 2);
    const auto* p2 = info.As<PRINTER_INFO_2W>();
    if (!p2 || !p2->pDriverName)
        return false;
    return BuildDefaultRecordForDriver(p2->pDriverName, printerName ? printerName : p2->pPrinterName, printer, out);
}

}  // namespace qelt
