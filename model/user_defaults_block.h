// The per-model user-default block: 2516 bytes in the model entry and its cache file, holding
// the values of the "UD" keys of the model's description files and a few computed values. The
// same layout serves for the compiled-in defaults. Fields carry the names of the keys that fill
// them; the key table (user_defaults.cpp) says which section each key lives in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qelt {

// F(type, name, offset), A(element type, name, offset, count), R(name, offset, bytes).
#define QELT_USER_DEFAULT_FIELDS(F, A, R)   \
    A(wchar_t, driverName, 0, 128)          \
    F(int16_t, UDfitpage, 256)              \
    R(reserved258, 258, 2)                  \
    F(int16_t, defaultPaperId, 260)         \
    R(reserved262, 262, 2)                  \
    F(int16_t, defaultPaperWidth, 264)      \
    F(int16_t, defaultPaperLength, 266)     \
    F(int16_t, UDCoverPrint, 268)           \
    F(int16_t, UDSource_Cover, 270)         \
    F(int16_t, UDCoverPrintThick, 272)      \
    F(int16_t, UDDriverSetting_Pinfof, 274) \
    F(int16_t, UDOrientation, 276)          \
    F(int16_t, UDPortDirect, 278)           \
    F(int16_t, UDLandDirect, 280)           \
    F(int16_t, UDLongEdge, 282)             \
    F(int16_t, UDCopies, 284)               \
    F(int16_t, UDwJobType, 286)             \
    F(int16_t, UDfCollate, 288)             \
    F(int16_t, UDdmCollate, 290)            \
    F(int16_t, UDCollateStyle, 292)         \
    R(reserved294, 294, 2)                  \
    F(int32_t, UDdwJobTypeOption, 296)      \
    F(int16_t, UDSouceOption, 300)          \
    F(int16_t, UDautotray, 302)             \
    F(int16_t, UDsizechk, 304)              \
    F(int16_t, UDDuplex, 306)               \
    F(int16_t, UDHdd, 308)                  \
    F(int16_t, UDJobSpool, 310)             \
    F(int16_t, UDFinisher, 312)             \
    F(int16_t, aux1090, 314)                \
    F(int16_t, aux1092, 316)                \
    R(reserved318, 318, 2)                  \
    F(int32_t, UDdwFinishingMode, 320)      \
    F(int32_t, UDmultipage, 324)            \
    F(int32_t, UDdwPageBorder, 328)         \
    F(int32_t, UDmultiPort, 332)            \
    F(int32_t, UDmultiLand, 336)            \
    F(int32_t, UDdwSignature, 340)          \
    F(int32_t, UD2UP, 344)                  \
    F(int32_t, UDRightToLeft, 348)          \
    F(int32_t, UDEnlarge, 352)              \
    F(int32_t, UDRegistMarks, 356)          \
    F(uint32_t, UDdwRegistColor, 360)       \
    F(int32_t, UDOverlap, 364)              \
    F(int32_t, UDOverlapWidth, 368)         \
    F(int32_t, UDCstmX, 372)                \
    F(int32_t, UDCstmY, 376)                \
    F(int32_t, UDDirectionPort, 380)        \
    F(int32_t, UDDirectionAuto, 384)        \
    F(int16_t, UDdmScale, 388)              \
    F(int16_t, UDBandArea_Nup, 390)         \
    F(int16_t, UDBandArea_BookLet, 392)     \
    F(int16_t, UDBandWidth_Nup, 394)        \
    F(int16_t, UDBandWidth_BookLet, 396)    \
    F(int16_t, UDOutputBin, 398)            \
    F(uint32_t, finisherOption, 400)        \
    F(int16_t, UDColorProcessMode, 404)     \
    F(int16_t, UDdmDuplex, 406)             \
    F(int16_t, UDcolormode, 408)            \
    F(int16_t, UDhalftone, 410)             \
    F(int16_t, UDcoloradjust, 412)          \
    F(int16_t, UDcoloradjustOpt, 414)       \
    F(int16_t, UDfOverPrint, 416)           \
    F(int16_t, UDBlackFinish, 418)          \
    F(int16_t, UDfColor, 420)               \
    F(int16_t, UDPrintQuality, 422)         \
    F(int16_t, UDImageThinOut, 424)         \
    F(int16_t, UDfDriverExpand, 426)        \
    F(int16_t, UDRop_MultiColor, 428)       \
    F(int16_t, UDAlMatte, 430)              \
    F(int16_t, UDSpoolEMF, 432)             \
    F(int16_t, UDTIFF, 434)                 \
    F(int16_t, UDAdjLine, 436)              \
    F(int16_t, UDAP_Collate, 438)           \
    F(int16_t, UDOUTorBIT, 440)             \
    F(int16_t, watermarkFlags, 442)         \
    A(wchar_t, szWatermarkKey, 444, 20)     \
    F(int16_t, UDwFontSize, 484)            \
    F(int16_t, UDwAngle, 486)               \
    A(wchar_t, UDszFont, 488, 32)           \
    F(int32_t, UDlfWeight, 552)             \
    F(uint8_t, UDlfItalic, 556)             \
    R(reserved557, 557, 3)                  \
    F(uint32_t, UDdwColor, 560)             \
    F(int16_t, watermarkAux564, 564)        \
    R(reserved566, 566, 2)                  \
    F(int32_t, UDxOffset, 568)              \
    F(int32_t, UDyOffset, 572)              \
    F(int16_t, UDBasePos, 576)              \
    F(int16_t, UDTrim, 578)                 \
    F(int16_t, UDWM_XOffset, 580)           \
    F(int16_t, UDWM_YOffset, 582)           \
    F(int16_t, UDDocContents, 584)          \
    F(int16_t, UDEnvWarningDlg, 586)        \
    F(int16_t, UDFreeHdd_General32, 588)    \
    F(int16_t, UDFreeMem_General32, 590)    \
    F(int16_t, UDFreeGdi_General32, 592)    \
    F(int16_t, UDFreeHdd_DTP32, 594)        \
    F(int16_t, UDFreeMem_DTP32, 596)        \
    F(int16_t, UDFreeGdi_DTP32, 598)        \
    F(int16_t, UDEnableEnv, 600)            \
    R(reserved602, 602, 2)                  \
    F(int32_t, overlayMode, 604)            \
    F(int16_t, UDTonerSave, 608)            \
    F(int16_t, UDColorDarkness, 610)        \
    F(int16_t, UDColorContrast, 612)        \
    F(int16_t, UDDarkness, 614)             \
    F(int16_t, UDContrast, 616)             \
    F(int16_t, UDMPFisManual, 618)          \
    R(reserved620, 620, 1744)               \
    F(int16_t, UDMaintenanceCycle, 2364)    \
    F(int16_t, compressionLo, 2366)         \
    F(int16_t, compressionHi, 2368)         \
    F(int16_t, UDDizaling, 2370)            \
    F(int16_t, UDPrintMode, 2372)           \
    F(int16_t, UDExpand, 2374)              \
    F(int16_t, UDfBanding, 2376)            \
    F(int16_t, UDfHbrMode, 2378)            \
    F(int16_t, UDfPaperKind, 2380)          \
    F(int16_t, UDfUserDefPaper, 2382)       \
    F(int16_t, UDPrDensity, 2384)           \
    F(int16_t, UDIntraySize, 2386)          \
    F(int16_t, UDScaleField, 2388)          \
    F(int16_t, UDBlackLetter, 2390)         \
    F(int16_t, UDOffsetX, 2392)             \
    F(int16_t, UDOffsetY, 2394)             \
    F(int16_t, UDsDup_Manual, 2396)         \
    F(int16_t, UDHideDuplex, 2398)          \
    F(int16_t, UDValCode, 2400)             \
    F(int16_t, UDValCode_del, 2402)         \
    F(int16_t, UDValCode_custom1, 2404)     \
    F(int16_t, UDValCode_custom2, 2406)     \
    F(int16_t, UDValCode_custom3, 2408)     \
    F(int16_t, UDValCode_density, 2410)     \
    F(int16_t, UDValCode_regions, 2412)     \
    F(int16_t, UDValCode_off_lev, 2414)     \
    F(int16_t, UDValCode_Lite, 2416)        \
    F(int16_t, UDValCode_Access, 2418)      \
    F(int16_t, UDValCode_Type, 2420)        \
    A(wchar_t, UDValCode_Pass, 2422, 16)    \
    F(uint16_t, UDEnablePrTimeOut, 2454)    \
    F(int16_t, UDPrTimeOut, 2456)           \
    F(int16_t, UDDispType, 2458)            \
    F(int16_t, UDUiQuality, 2460)           \
    F(int16_t, UDUsePrinterFont, 2462)      \
    R(reserved2464, 2464, 24)               \
    F(int32_t, UDN56DwScale, 2488)          \
    F(int32_t, UDN56dwScaleDisable, 2492)   \
    F(int16_t, UDsTonerSaveItem, 2496)      \
    R(reserved2498, 2498, 6)                \
    F(int16_t, UDsizechk_MPT, 2504)         \
    F(int16_t, UDHideHDD, 2506)             \
    F(int16_t, UDdmMonoCollate, 2508)       \
    F(int16_t, UDLcf, 2510)                 \
    F(int16_t, UDCardAuth, 2512)            \
    F(int16_t, UDBlankPaper_Skip, 2514)

#pragma pack(push, 1)
// The list puts nothing between its entries, so these three builders bring their own semicolon.
// The offset argument is dropped here: a member lands directly after the one before it, and the
// number in the list is compared with that place only by the assertions after the struct.
#define QELT_UD_FIELD(type, name, offset) type name;
// The count is in elements, not bytes. With the 2-byte wchar_t of Windows, szWatermarkKey takes 20
// x 2 = 40 bytes from 444, so the next entry, UDwFontSize, has to stand at 484.
#define QELT_UD_ARRAY(type, name, offset, count) type name[count];
// Gaps are spelled out as byte arrays because the packed struct gets no padding from the compiler.
// UDfitpage ends at 258 and defaultPaperId starts at 260, so reserved258 fills the 2 bytes
// between. Here the size is in bytes: 620 + 1744 = 2364, where UDMaintenanceCycle starts. A new
// field can take its place inside a gap if the reserved entry shrinks by the same number of bytes
// and its offset is corrected; the later entries then stay where they are.
#define QELT_UD_RESERVED(name, offset, bytes) uint8_t name[bytes];
// Order in the list is order in memory, so an entry inserted, removed or resized moves whatever
// comes after it. This matters beyond the type itself: the key table addresses fields by byte
// offset, and a block stored under another layout would be read back with values in the wrong
// fields. The 32-bit members fall on multiples of four (296, 320, 2488), though the packing does
// not ask for it; keep to that when placing a new one.
struct UserDefaults {
    // Members come from the same list that the checks expand again further down, so a field is
    // added or changed in one place and cannot be declared without also being checked.
    QELT_USER_DEFAULT_FIELDS(QELT_UD_FIELD, QELT_UD_ARRAY, QELT_UD_RESERVED)
};
#undef QELT_UD_FIELD
#undef QELT_UD_ARRAY
#undef QELT_UD_RESERVED
#pragma pack(pop)

// Guards the end of the block, which no offset check covers. If the last entry, UDBlankPaper_Skip
// at 2514, became a 4-byte type, every offset would still match, but the size would be 2518.
static_assert(sizeof(UserDefaults) == 2516);
// Compares the place the compiler gave a member with the offset written in the list, at no
// run-time cost. The member's name is the message, so a failed build names the entry. The
// semicolon is here, which is why the three wrappers below add none.
#define QELT_UD_CHECK(name, offset) static_assert(offsetof(UserDefaults, name) == (offset), #name);
// The type is dropped, so a wrong type is not reported at its own entry but at the one after it:
// UDOrientation made 4 bytes wide at 276 would push UDPortDirect from 278 to 280.
#define QELT_UD_CHECK_FIELD(type, name, offset) QELT_UD_CHECK(name, offset)
// Type and count are dropped in the same way; a wrong count shows up as a failed offset on the
// following entry.
#define QELT_UD_CHECK_ARRAY(type, name, offset, count) QELT_UD_CHECK(name, offset)
// Reserved ranges are checked like named fields, so a gap that starts at the wrong place is caught
// at the gap itself.
#define QELT_UD_CHECK_RESERVED(name, offset, bytes) QELT_UD_CHECK(name, offset)
// When several assertions fail together, look at the first one in list order: the cause is usually
// the entry just before it, and the later failures are the same shift carried on.
QELT_USER_DEFAULT_FIELDS(QELT_UD_CHECK_FIELD, QELT_UD_CHECK_ARRAY, QELT_UD_CHECK_RESERVED)
#undef QELT_UD_CHECK
#undef QELT_UD_CHECK_FIELD
#undef QELT_UD_CHECK_ARRAY
#undef QELT_UD_CHECK_RESERVED

}  // namespace qelt
