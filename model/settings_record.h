// The settings record: the platform's wide DEVMODE (220 bytes) followed by PrivateSettings
// (2376 bytes). A persisted binary format shared with the rendering module and carried in print
// tickets, so every offset below is fixed; the field list is the single source of the layout.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace qelt {

constexpr WORD kSpecVersion = 0x0401;
constexpr WORD kDriverVersion = 0x0500;
constexpr WORD kPublicSize = 220;
constexpr WORD kPrivateSize = 2376;
constexpr DWORD kRecordSize = kPublicSize + kPrivateSize;
// The shortest private part taken over from a record of the same driver.
constexpr WORD kMinAcceptedPrivate = 660;

// Every field of the private part: F(type, name, offset), A(element type, name, offset, count),
// R(name, offset, bytes) for reserved stretches. Offsets count from the start of the record.
#define QELT_PRIVATE_FIELDS(F, A, R) \
    F(int32_t, dwFinishingMode, 220) \
    F(int32_t, dwNupPages, 224) \
    F(int32_t, dwNupAcross, 228) \
    F(int32_t, dwNupDown, 232) \
    F(uint32_t, dwMultiOrder, 236) \
    F(int32_t, dwPageBorder, 240) \
    F(int32_t, multipage, 244) \
    F(int32_t, dwAux248, 248) \
    F(int32_t, dwSignature, 252) \
    F(uint32_t, dwLayoutFlags, 256) \
    F(int32_t, dwAux260, 260) \
    F(int32_t, dwAux264, 264) \
    F(int32_t, dwFitPaper, 268) \
    F(uint32_t, fitpage, 272) \
    F(uint16_t, wFitPaperWidth, 276) \
    F(uint16_t, wFitPaperLength, 278) \
    R(reserved280, 280, 8) \
    F(int32_t, dwPosterPages, 288) \
    F(int32_t, CstmX, 292) \
    F(int32_t, CstmY, 296) \
    F(uint32_t, dwPosterFlags, 300) \
    F(uint32_t, dwRegistColor, 304) \
    F(int32_t, OverlapWidth, 308) \
    F(int32_t, Enlarge, 312) \
    F(int32_t, dwAux316, 316) \
    R(reserved320, 320, 80) \
    F(int32_t, dwAux400, 400) \
    R(reserved404, 404, 4) \
    F(int32_t, dwAux408, 408) \
    F(int16_t, sDup_Manual, 412) \
    F(int16_t, wOutputBinMirror, 414) \
    F(int16_t, wEffectiveSource, 416) \
    R(reserved418, 418, 2) \
    F(uint16_t, Dizaling, 420) \
    F(int16_t, Darkness, 422) \
    F(int16_t, wAux424, 424) \
    F(int16_t, wAux426, 426) \
    F(int16_t, wAux428, 428) \
    F(int16_t, fColor, 430) \
    F(int16_t, Contrast, 432) \
    F(int16_t, wAux434, 434) \
    F(int16_t, wCustomWidth, 436) \
    F(int16_t, wCustomLength, 438) \
    F(int16_t, Expand, 440) \
    R(reserved442, 442, 4) \
    F(int16_t, fHbrModeEff, 446) \
    F(int16_t, wAux448, 448) \
    F(int16_t, fUserDefPaper, 450) \
    F(int16_t, wAux452, 452) \
    F(int16_t, wAux454, 454) \
    F(int16_t, PrDensity, 456) \
    F(int16_t, wMediaType, 458) \
    F(int16_t, wAux460, 460) \
    F(int16_t, wAux462, 462) \
    F(int16_t, fPaperKind, 464) \
    F(int16_t, fHbrMode, 466) \
    F(int16_t, wAux468, 468) \
    F(int16_t, TonerSave, 470) \
    F(int16_t, wWatermarkFlags, 472) \
    A(wchar_t, szWatermarkKey, 474, 20) \
    A(wchar_t, szWatermarkText, 514, 64) \
    A(wchar_t, szWatermarkFace, 642, 32) \
    A(wchar_t, szWatermarkSpare, 706, 32) \
    F(int16_t, wWatermarkSize, 770) \
    F(int16_t, wWatermarkAngle, 772) \
    R(reserved774, 774, 2) \
    F(uint32_t, dwWatermarkColor, 776) \
    F(int16_t, wWatermarkXOffset, 780) \
    F(int16_t, wWatermarkYOffset, 782) \
    F(int16_t, wWatermarkItalic, 784) \
    R(reserved786, 786, 2) \
    F(int32_t, dwWatermarkWeight, 788) \
    F(int16_t, wWatermarkCharSet, 792) \
    F(int16_t, wAux794, 794) \
    F(int16_t, OffsetX, 796) \
    F(int16_t, OffsetY, 798) \
    F(int16_t, autotray, 800) \
    R(reserved802, 802, 2) \
    F(int16_t, wLandNormal, 804) \
    F(int16_t, wAux806, 806) \
    F(int16_t, wAux808, 808) \
    F(int16_t, PrintMode, 810) \
    F(int16_t, UsePrinterFont, 812) \
    F(int16_t, wPrintModeKind, 814) \
    A(wchar_t, szDriverName, 816, 32) \
    F(int32_t, dwAvailMemory, 880) \
    F(int16_t, wAux884, 884) \
    F(int16_t, BandArea, 886) \
    F(int16_t, BandArea_Nup, 888) \
    F(int16_t, BandArea_BookLet, 890) \
    F(int16_t, BandWidth, 892) \
    F(int16_t, BandWidth_Nup, 894) \
    F(int16_t, BandWidth_BookLet, 896) \
    F(int16_t, wColorPrint, 898) \
    F(int16_t, wBlackFinishMode, 900) \
    F(int16_t, wAux902, 902) \
    F(int16_t, wColorAutoFlag, 904) \
    F(int16_t, halftone, 906) \
    F(int16_t, wColorManualFlag, 908) \
    F(int16_t, coloradjust, 910) \
    F(int16_t, coloradjustOpt, 912) \
    F(int16_t, wColorAdjustSub1, 914) \
    F(int16_t, wColorAdjustSub2, 916) \
    F(int16_t, ColorDarkness, 918) \
    F(int16_t, ColorContrast, 920) \
    F(int16_t, wPosterCheck, 922) \
    F(int16_t, wAux924, 924) \
    F(int16_t, wJobType, 926) \
    F(int16_t, OutputBin, 928) \
    F(int16_t, DeviceOption, 930) \
    R(reserved932, 932, 2) \
    F(int16_t, SourceOption, 934) \
    F(int16_t, wAutoColorMode, 936) \
    R(reserved938, 938, 2) \
    F(uint32_t, dwSecurePin, 940) \
    A(wchar_t, szJobName, 944, 20) \
    A(wchar_t, szJobNameSaved, 984, 20) \
    F(uint32_t, dwJobTypeOption, 1024) \
    F(int16_t, wRopMultiColor, 1028) \
    F(int16_t, wBlackFinishKind, 1030) \
    A(uint32_t, dwOverlayIds, 1032, 4) \
    F(int16_t, wOverlayMode, 1048) \
    F(int16_t, wImageFlag, 1050) \
    F(int16_t, fCollate, 1052) \
    F(int16_t, ColorProcessMode, 1054) \
    F(int16_t, ImageThinOut, 1056) \
    F(int16_t, PortDirect, 1058) \
    F(uint16_t, wDetailFlags, 1060) \
    F(uint16_t, wBlackFinishFlags, 1062) \
    F(int16_t, wAdvancedCount, 1064) \
    F(int16_t, fOverPrint, 1066) \
    F(uint32_t, dwFinisherOption, 1068) \
    F(int16_t, wVerInitData2, 1072) \
    F(int16_t, wVerInitData3, 1074) \
    F(int16_t, wVerDefaultFile, 1076) \
    F(int16_t, wVerCustomFile, 1078) \
    F(int16_t, wVerReserved1, 1080) \
    F(int16_t, wVerReserved2, 1082) \
    F(int16_t, CoverPrint, 1084) \
    F(int16_t, Source_Cover, 1086) \
    F(int16_t, CoverPrintThick, 1088) \
    F(int16_t, wAux1090, 1090) \
    F(int16_t, wAux1092, 1092) \
    F(int16_t, MPFisManual, 1094) \
    F(int16_t, DocContents, 1096) \
    F(int16_t, EnvWarningDlg, 1098) \
    F(int16_t, FreeHdd_General32, 1100) \
    F(int16_t, FreeMem_General32, 1102) \
    F(int16_t, FreeGdi_General32, 1104) \
    F(int16_t, FreeHdd_DTP32, 1106) \
    F(int16_t, FreeMem_DTP32, 1108) \
    F(int16_t, FreeGdi_DTP32, 1110) \
    F(int16_t, wDriverSettingIndex, 1112) \
    A(wchar_t, szDriverSettingName, 1114, 33) \
    F(int16_t, DriverSetting_Pinfof, 1180) \
    F(int16_t, EnableEnv, 1182) \
    A(uint8_t, bColorTableA, 1184, 256) \
    F(int16_t, wColorTableACount, 1440) \
    A(uint8_t, bColorTableB, 1442, 256) \
    F(int16_t, wColorTableBCount, 1698) \
    F(uint16_t, wPaperCheckFlags, 1700) \
    F(int16_t, CompressionLo, 1702) \
    F(int16_t, CompressionHi, 1704) \
    F(int16_t, wAux1706, 1706) \
    R(reserved1708, 1708, 4) \
    F(int16_t, wAux1712, 1712) \
    F(int16_t, wWatermarkBasePos, 1714) \
    F(int16_t, wWatermarkTrim, 1716) \
    R(reserved1718, 1718, 2) \
    F(int16_t, EnablePrTimeOut, 1720) \
    F(uint16_t, PrTimeOut, 1722) \
    F(int16_t, DispType, 1724) \
    F(int16_t, UiQuality, 1726) \
    R(reserved1728, 1728, 50) \
    F(int16_t, wOption3500, 1778) \
    R(reserved1780, 1780, 342) \
    F(int16_t, sTonerSaveItem, 2122) \
    F(uint32_t, dwUserAuth, 2124) \
    A(char, szUAData1, 2128, 257) \
    A(char, szUAData2, 2385, 67) \
    A(wchar_t, szAppName, 2452, 64) \
    R(reserved2580, 2580, 4) \
    F(int16_t, sizechk_MPT, 2584) \
    R(reserved2586, 2586, 2) \
    F(uint32_t, dwInstallDuplex, 2588) \
    F(int16_t, dmMonoCollate, 2592) \
    F(int16_t, BlankPaper_Skip, 2594)

#pragma pack(push, 1)

#define QELT_DECLARE_FIELD(type, name, offset) type name;
#define QELT_DECLARE_ARRAY(type, name, offset, count) type name[count];
#define QELT_DECLARE_RESERVED(name, offset, bytes) uint8_t name[bytes];

struct PrivateSettings {
    QELT_PRIVATE_FIELDS(QELT_DECLARE_FIELD, QELT_DECLARE_ARRAY, QELT_DECLARE_RESERVED)
};

struct SettingsRecord {
    DEVMODEW dm;
    PrivateSettings priv;
};

#pragma pack(pop)

#undef QELT_DECLARE_FIELD
#undef QELT_DECLARE_ARRAY
#undef QELT_DECLARE_RESERVED

static_assert(sizeof(DEVMODEW) == kPublicSize);
static_assert(sizeof(PrivateSettings) == kPrivateSize);
static_assert(sizeof(SettingsRecord) == kRecordSize && kRecordSize == 2596);
static_assert(offsetof(SettingsRecord, priv) == kPublicSize);

#define QELT_CHECK_OFFSET(name, offset) \
    static_assert(offsetof(SettingsRecord, priv) + offsetof(PrivateSettings, name) == (offset), #name);
#define QELT_CHECK_FIELD(type, name, offset) QELT_CHECK_OFFSET(name, offset)
#define QELT_CHECK_ARRAY(type, name, offset, count) QELT_CHECK_OFFSET(name, offset)
#define QELT_CHECK_RESERVED(name, offset, bytes) QELT_CHECK_OFFSET(name, offset)
QELT_PRIVATE_FIELDS(QELT_CHECK_FIELD, QELT_CHECK_ARRAY, QELT_CHECK_RESERVED)
#undef QELT_CHECK_OFFSET
#undef QELT_CHECK_FIELD
#undef QELT_CHECK_ARRAY
#undef QELT_CHECK_RESERVED

// The public fields the driver reads and writes, at the offsets the record format fixes.
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmDriverVersion) == 66);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmDisplayFrequency) == 184);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// True for a record this driver produces: both versions and both sizes are its own.
bool IsDriverRecord(const DEVMODEW* dm);

// Bytes of the private part of `in` that a merge into `target` takes over: the whole stated
// private part (at most 2376 bytes) of a record from the same driver and of an accepted size,
// otherwise 0 (only the public part counts).
DWORD AcceptedPrivateBytes(const DEVMODEW* in, const SettingsRecord& target);

// Size a record states for itself (dmSize + dmDriverExtra); 0 when dmSize cannot be a DEVMODE.
DWORD StatedRecordBytes(const DEVMODEW* dm);

// Reads a record from outside as a whole 2596-byte record: at most `available` bytes (and never
// more than the record states) are copied, the rest is zero. A record whose sizes do not add up
// to 2596 is thereby read as padded with zeros or cut.
void ReadPaddedRecord(const DEVMODEW* in, DWORD available, SettingsRecord* out);

}  // namespace qelt
