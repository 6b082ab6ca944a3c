/*
 * Turns the current record of the sheet into the two blocks of a saved driver setting.
 * CaptureSetting clears the target, lets CaptureModel copy the model description and change its
 * defaults, then seeds the settings block with the user defaults and lets CaptureSettings write
 * the record's values over it. That order matters, because some fields are written only when the
 * record holds a value they can express, and otherwise the seeded default has to be there. Only
 * the model and the current record are read, so the target may be the context's own loaded
 * setting.
 */
#include "sheets/setting_capture.h"

#include <cstring>
#include <iterator>

#include "model/master_tables.h"
#include "model/paper_tables.h"

namespace qelt {
namespace {

// The result is 1 and not the bit itself, so the high bits fit the signed 16-bit fields: 0x8000
// gives 1 and not a negative number.
int16_t Flag(uint32_t value, uint32_t bit) {
    return (value & bit) ? 1 : 0;
}

// A page order nibble of dwMultiOrder (one bit of 0x1-0x8 at unit) as its key value 0-3; -1 for
// another value.
int OrderKeyOf(uint32_t order, uint32_t unit) {
    // Dividing by unit, a power of two, shifts the wanted nibble down. For 0x40002, unit 0x10000
    // leaves 4 and gives key 2, while unit 0x1 leaves 2 and gives key 1. No bit or several bits
    // match no key.
    const uint32_t nibble = (order / unit) & 0xF;
    for (int key = 0; key < 4; ++key)
        if (nibble == (1u << key))
            return key;
    return -1;
}

void CaptureModel(const SheetContext& c, ModelInfo* m) {
    const SettingsRecord& r = *c.currentRecord;
    *m = c.model.info;
    const int paper = PaperIndexOfId(c.model, r.dm.dmPaperSize, false);
    // The field normally holds an index into the model's paper list; a paper that is not in the
    // list is stored by its id instead.
    m->defaultPaper = paper >= 0 ? paper : r.dm.dmPaperSize;
    // A source from 512 up is looked up as a paper type, and -1 marks that no source index
    // applies. For a lower source the paper type stays as the model has it.
    if (r.dm.dmDefaultSource >= 512) {
        m->defaultSource = -1;
        m->defaultPaperType = PaperTypeIndexOfId(c.model.info, r.dm.dmDefaultSource);
    } else {
        m->defaultSource = SourceIndexOfId(c.model.info, r.dm.dmDefaultSource);
    }
    m->defaultMedia = MediaIndexOfId(c.model, r.priv.wMediaType);
    // The capability is set or cleared explicitly, because the copied model description brings its
    // own value of the bit along.
    if (r.priv.UsePrinterFont)
        m->dwCaps |= Cap::FontSubstitution;
    else
        m->dwCaps &= ~Cap::FontSubstitution;
}

void CaptureSettings(const SettingsRecord& r, UserDefaults* b) {
    const PrivateSettings& p = r.priv;
    b->UDfitpage = static_cast<int16_t>(p.fitpage);
    // This is the fit-to paper; the document's own paper goes into the model block as
    // defaultPaper.
    b->defaultPaperId = static_cast<int16_t>(p.dwFitPaper);
    b->defaultPaperWidth = p.wCustomWidth;
    b->defaultPaperLength = p.wCustomLength;
    b->UDCoverPrint = p.CoverPrint;
    b->UDSource_Cover = p.Source_Cover;
    b->UDCoverPrintThick = p.CoverPrintThick;
    b->UDDriverSetting_Pinfof = p.DriverSetting_Pinfof;
    b->UDOrientation = r.dm.dmOrientation;
    b->UDPortDirect = p.PortDirect;
    // The meaning is reversed here: wLandNormal 0 is stored as 1, and any other value as 0.
    b->UDLandDirect = p.wLandNormal == 0 ? 1 : 0;
    b->UDLongEdge = Flag(p.wPaperCheckFlags, 0x2);
    b->UDsizechk = Flag(p.wPaperCheckFlags, 0x1);
    b->UDIntraySize = Flag(p.wPaperCheckFlags, 0x4);
    b->UDMPFisManual = p.MPFisManual;
    b->UDautotray = p.autotray;
    b->UDsizechk_MPT = p.sizechk_MPT;
    b->UDCopies = r.dm.dmCopies;
    b->UDwJobType = p.wJobType;
    b->UDfCollate = p.fCollate;
    b->UDdmCollate = r.dm.dmCollate;
    b->UDdmMonoCollate = p.dmMonoCollate;
    b->UDdwJobTypeOption = Flag(p.dwJobTypeOption, 0x1);
    b->aux1090 = p.wAux1090;
    b->aux1092 = p.wAux1092;
    b->UDdwFinishingMode = p.dwFinishingMode;
    b->UDmultipage = p.multipage;
    b->UDdwPageBorder = p.dwPageBorder;
    b->UDdwSignature = p.dwSignature;
    // An order that is not exactly one bit gives -1, and the user default stays. The portrait and
    // landscape nibbles are judged separately, so one can be taken and the other left.
    if (int port = OrderKeyOf(p.dwMultiOrder, 0x1); port >= 0)
        b->UDmultiPort = port;
    if (int land = OrderKeyOf(p.dwMultiOrder, 0x10000); land >= 0)
        b->UDmultiLand = land;
    b->UD2UP = Flag(p.dwLayoutFlags, 0x20);
    b->UDRightToLeft = Flag(p.dwLayoutFlags, 0x2);
    b->UDEnlarge = p.Enlarge;
    b->UDdwRegistColor = p.dwRegistColor;
    b->UDOverlapWidth = p.OverlapWidth;
    b->UDCstmX = p.CstmX;
    b->UDCstmY = p.CstmY;
    b->UDRegistMarks = Flag(p.dwPosterFlags, 0x4);
    b->UDOverlap = Flag(p.dwPosterFlags, 0x8);
    b->UDDirectionPort = Flag(p.dwPosterFlags, 0x2);
    b->UDDirectionAuto = Flag(p.dwPosterFlags, 0x1);
    b->UDdmScale = r.dm.dmScale;
    // Keeps whether the record marks its scale as set, since dmScale alone cannot tell that.
    b->UDScaleField = Flag(r.dm.dmFields, DM_SCALE);
    b->UDExpand = p.Expand;
    b->UDBandArea_Nup = p.BandArea_Nup;
    b->UDBandArea_BookLet = p.BandArea_BookLet;
    b->UDBandWidth_Nup = p.BandWidth_Nup;
    b->UDBandWidth_BookLet = p.BandWidth_BookLet;
    b->UDOutputBin = p.OutputBin;
    b->finisherOption = p.dwFinisherOption;
    b->UDColorProcessMode = p.ColorProcessMode;
    b->UDdmDuplex = r.dm.dmDuplex;
    b->UDsDup_Manual = p.sDup_Manual;
    // Two record fields fold into one code: both 0 gives 2, automatic mode 0 with wColorPrint 1
    // gives 1, and every other pair gives 0.
    if (p.wColorPrint == 0 && p.wAutoColorMode == 0)
        b->UDcolormode = 2;
    else
        b->UDcolormode = p.wAutoColorMode == 0 && p.wColorPrint == 1 ? 1 : 0;
    b->UDhalftone = p.halftone;
    b->UDcoloradjust = p.coloradjust;
    b->UDcoloradjustOpt = p.coloradjustOpt;
    b->UDfOverPrint = p.fOverPrint;
    b->UDfColor = p.fColor;
    // Only three pairs of mode and kind have a code. Any other pair leaves the seeded default in
    // place, so there is deliberately no final else.
    if (p.wBlackFinishMode == 0 && p.wBlackFinishKind == 3)
        b->UDBlackFinish = 2;
    else if (p.wBlackFinishMode == 1 && p.wBlackFinishKind == 0)
        b->UDBlackFinish = 1;
    else if (p.wBlackFinishMode == 1 && p.wBlackFinishKind == 1)
        b->UDBlackFinish = 0;
    b->UDRop_MultiColor = Flag(p.wBlackFinishFlags, 0x100);
    b->UDAlMatte = Flag(p.wBlackFinishFlags, 0x20);
    b->UDPrintQuality = r.dm.dmPrintQuality;
    b->UDUiQuality = p.UiQuality;
    b->UDImageThinOut = p.ImageThinOut;
    b->UDfDriverExpand = Flag(p.wDetailFlags, 0x1);
    b->UDAdjLine = Flag(p.wDetailFlags, 0x8);
    b->UDAP_Collate = Flag(p.wDetailFlags, 0x10);
    b->UDMaintenanceCycle = Flag(p.wDetailFlags, 0x20);
    b->UDBlackLetter = Flag(p.wDetailFlags, 0x40);
    b->UDTIFF = Flag(p.wDetailFlags, 0x80);
    b->UDSpoolEMF = Flag(p.wDetailFlags, 0x8000);
    // Two switches share this field: bit 0 comes from the detail flags and bit 8 from
    // EnablePrTimeOut. With both on the value is 0x101.
    b->UDEnablePrTimeOut = static_cast<uint16_t>(Flag(p.wDetailFlags, 0x100) | (p.EnablePrTimeOut ? 0x100 : 0));
    b->UDPrTimeOut = static_cast<int16_t>(p.PrTimeOut);
    b->UDOUTorBIT = r.dm.dmTTOption == DMTT_DOWNLOAD ? 1 : 0;
    b->UDUsePrinterFont = p.UsePrinterFont;
    b->watermarkFlags = p.wWatermarkFlags;
    // The copy takes the size of the target, so the source must be at least as large; the build
    // stops if that changes. A longer key is cut, which is why the last character is then set to
    // zero.
    static_assert(sizeof b->szWatermarkKey <= sizeof p.szWatermarkKey);
    std::memcpy(b->szWatermarkKey, p.szWatermarkKey, sizeof b->szWatermarkKey);
    b->szWatermarkKey[std::size(b->szWatermarkKey) - 1] = L'\0';
    b->overlayMode = p.wOverlayMode;
    b->UDDocContents = p.DocContents;
    b->UDEnvWarningDlg = p.EnvWarningDlg;
    b->UDEnableEnv = p.EnableEnv;
    b->UDTonerSave = p.TonerSave;
    b->UDsTonerSaveItem = p.sTonerSaveItem;
    b->UDColorDarkness = p.ColorDarkness;
    b->UDColorContrast = p.ColorContrast;
    b->UDDarkness = p.Darkness;
    b->UDContrast = p.Contrast;
    b->compressionHi = p.CompressionHi;
    b->UDDizaling = static_cast<int16_t>(p.Dizaling);
    b->UDPrintMode = p.PrintMode;
    b->UDPrDensity = p.PrDensity;
    b->UDfHbrMode = p.fHbrModeEff;
    b->UDfPaperKind = p.fPaperKind;
    b->UDfUserDefPaper = p.fUserDefPaper;
    b->UDDispType = p.DispType;
    b->UDOffsetX = p.OffsetX;
    b->UDOffsetY = p.OffsetY;
    b->UDBlankPaper_Skip = p.BlankPaper_Skip;
}

}  // namespace

void CaptureSetting(const SheetContext& c, SettingBlocks* blocks) {
    *blocks = {};
    CaptureModel(c, &blocks->model.info);
    // Seeding must come before CaptureSettings, or the fields it skips would stay zero.
    blocks->settings = c.model.userDefaults;
    CaptureSettings(*c.currentRecord, &blocks->settings);
}

}  // namespace qelt
