/*
 * Builds the block of default settings from a compiled table and lays description-file values over
 * it. The table ties each file key to a field's offset, width and compiled value, so that
 * defaulting and reading both run from it. CompiledUserDefaults supplies a starting block;
 * ReadUserDefaults then takes values from a file, with a base block standing in for missing keys.
 * ComputeUserDefaults separately fills fields that have no key: the default paper from the model
 * and the compression bytes from the driver's capability file, which it finds through the
 * registry.
 */
#include "model/user_defaults.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "model/data_values.h"
#include "model/ini_file.h"
#include "model/master_paper.h"
#include "model/model_environment.h"
#include "model/paper_tables.h"
#include "platform/module_state.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// The member name is also the key text looked up in the file, so renaming a member changes the
// key. The member's size tells Get and Set how to access it, so a number can change between one,
// two and four bytes without an edit to its row.
#define UD(section, name, kind, compiled) \
    { section, L"" #name, offsetof(UserDefaults, name), sizeof(UserDefaults::name), UdKind::kind, compiled }

// Sections are spelt as the description files spell them ("ORIENTAION" included).
const UserDefaultKey kKeys[] = {
    UD(L"PAPER", UDfitpage, Int, 0),
    UD(L"PAPER", UDCoverPrint, Int, 0),
    UD(L"PAPER", UDSource_Cover, Int, 0),
    UD(L"PAPER", UDCoverPrintThick, Int, 0),
    UD(L"PAPER", UDDriverSetting_Pinfof, Int, 1),
    UD(L"ORIENTAION", UDOrientation, Int, 1),
    UD(L"ORIENTAION", UDPortDirect, Int, 0),
    UD(L"ORIENTAION", UDLandDirect, Int, 0),
    UD(L"ORIENTAION", UDLongEdge, Int, 1),
    UD(L"ORIENTAION", UDMPFisManual, Int, 0),
    UD(L"COPIES", UDCopies, Int, 1),
    UD(L"COPIES", UDwJobType, Int, 0),
    UD(L"COPIES", UDfCollate, Int, 0),
    UD(L"COPIES", UDdmCollate, Int, 0),
    UD(L"COPIES", UDCollateStyle, Int, 0),
    UD(L"COPIES", UDdmMonoCollate, Int, 0),
    UD(L"REQUESTEVERY", UDdwJobTypeOption, Int, 1),
    UD(L"OPTION", UDSouceOption, Int, 0),
    UD(L"OPTION", UDautotray, Int, 1),
    UD(L"OPTION", UDsizechk, Int, 1),
    UD(L"OPTION", UDsizechk_MPT, Int, 0),
    UD(L"OPTION", UDDuplex, Int, 0),
    UD(L"OPTION", UDHdd, Int, 0),
    UD(L"OPTION", UDCardAuth, Int, 0),
    UD(L"OPTION", UDJobSpool, Int, 0),
    UD(L"OPTION", UDFinisher, Int, 0),
    UD(L"OPTION", UDIntraySize, Int, 0),
    UD(L"OPTION", UDLcf, Int, 0),
    UD(L"OPTION", UDHideDuplex, Int, 0),
    UD(L"OPTION", UDHideHDD, Int, 0),
    UD(L"LAYOUTTYPE", UDdwFinishingMode, Int, 0),
    UD(L"LAYOUTTYPE", UDmultipage, Int, 0),
    UD(L"LAYOUTTYPE", UDdwPageBorder, Int, 1),
    UD(L"LAYOUTTYPE", UDmultiPort, Int, 0),
    UD(L"LAYOUTTYPE", UDmultiLand, Int, 0),
    UD(L"LAYOUTTYPE", UDdwSignature, Int, -1),
    UD(L"LAYOUTTYPE", UD2UP, Int, 0),
    UD(L"LAYOUTTYPE", UDRightToLeft, Int, 0),
    UD(L"LAYOUTTYPE", UDEnlarge, Int, 0),
    UD(L"LAYOUTTYPE", UDRegistMarks, Int, 1),
    UD(L"LAYOUTTYPE", UDdwRegistColor, NumberText, 0x00C0C0C0),
    UD(L"LAYOUTTYPE", UDOverlap, Int, 1),
    UD(L"LAYOUTTYPE", UDOverlapWidth, Int, 100),
    UD(L"LAYOUTTYPE", UDCstmX, Int, 2),
    UD(L"LAYOUTTYPE", UDCstmY, Int, 2),
    UD(L"LAYOUTTYPE", UDDirectionPort, Int, 1),
    UD(L"LAYOUTTYPE", UDDirectionAuto, Int, 1),
    UD(L"ETC", UDdmScale, Int, 100),
    UD(L"ETC", UDBandArea_Nup, Int, 0),
    UD(L"ETC", UDBandArea_BookLet, Int, 0),
    UD(L"ETC", UDBandWidth_Nup, NumberText, 0),
    UD(L"ETC", UDBandWidth_BookLet, NumberText, 0),
    UD(L"ETC", UDTonerSave, Int, 0),
    UD(L"FINISHING", UDOutputBin, Int, 0),
    UD(L"PROCESSMODE", UDColorProcessMode, Int, 0),
    UD(L"DUPLEX", UDdmDuplex, Int, 1),
    UD(L"DUPLEX", UDsDup_Manual, Int, 0),
    UD(L"COLORMODE", UDcolormode, Int, 0),
    UD(L"COLORMODECOLOR", UDhalftone, Int, 0),
    UD(L"COLORMODECOLOR", UDcoloradjust, Int, 0),
    UD(L"COLORMODECOLOR", UDcoloradjustOpt, Int, 0),
    UD(L"BLACKFINISH", UDBlackFinish, Int, 1),
    UD(L"APCOLOR", UDfColor, Int, 1),
    UD(L"RESOLUTION", UDPrintQuality, Int, -3),
    UD(L"RESOLUTION", UDUiQuality, Int, -3),
    UD(L"IMAGEQUALITY", UDImageThinOut, Int, 100),
    UD(L"DETAILSETTING", UDfOverPrint, Int, 0),
    UD(L"DETAILSETTING", UDfDriverExpand, Int, 0),
    UD(L"DETAILSETTING", UDRop_MultiColor, Int, 0),
    UD(L"DETAILSETTING", UDAlMatte, Int, 0),
    UD(L"DETAILSETTING", UDSpoolEMF, Int, 0),
    UD(L"DETAILSETTING", UDTIFF, Int, 0),
    UD(L"DETAILSETTING", UDAdjLine, Int, 0),
    UD(L"DETAILSETTING", UDAP_Collate, Int, 1),
    UD(L"DETAILSETTING", UDMaintenanceCycle, Int, 0),
    UD(L"DETAILSETTING", UDEnablePrTimeOut, NumberText, 0),
    UD(L"DETAILSETTING", UDPrTimeOut, Int, 300),
    UD(L"FONT", UDOUTorBIT, Int, 1),
    UD(L"FONT", UDUsePrinterFont, Int, 1),
    UD(L"WATERMARK", UDwFontSize, Int, 72),
    UD(L"WATERMARK", UDwAngle, Int, 45),
    UD(L"WATERMARK", UDszFont, Quoted, 0),
    UD(L"WATERMARK", UDlfWeight, Int, 400),
    UD(L"WATERMARK", UDlfItalic, Int, 0),
    UD(L"WATERMARK", UDdwColor, NumberText, 0x00C0C0C0),
    UD(L"WATERMARK", UDxOffset, Int, 0),
    UD(L"WATERMARK", UDyOffset, Int, 0),
    UD(L"WATERMARK", UDBasePos, Int, 3),
    UD(L"WATERMARK", UDTrim, Int, 0),
    UD(L"WATERMARK", UDWM_XOffset, Int, 118),
    UD(L"WATERMARK", UDWM_YOffset, Int, 118),
    UD(L"PCENV", UDDocContents, Int, 0),
    UD(L"PCENV", UDEnvWarningDlg, Int, 0),
    UD(L"PCENV", UDFreeHdd_General32, Int, 0),
    UD(L"PCENV", UDFreeMem_General32, Int, 0),
    UD(L"PCENV", UDFreeGdi_General32, Int, 0),
    UD(L"PCENV", UDFreeHdd_DTP32, Int, 0),
    UD(L"PCENV", UDFreeMem_DTP32, Int, 0),
    UD(L"PCENV", UDFreeGdi_DTP32, Int, 0),
    UD(L"PCENV", UDEnableEnv, Int, 0),
    UD(L"COLOREFFECT", UDColorDarkness, Int, 0),
    UD(L"COLOREFFECT", UDColorContrast, Int, 0),
    UD(L"COLOREFFECT", UDDarkness, Int, 128),  // the file holds an offset from 128
    UD(L"COLOREFFECT", UDContrast, Int, 128),
    UD(L"MISC", UDDizaling, Int, 1),
    UD(L"MISC", UDPrintMode, Int, 0),
    UD(L"MISC", UDExpand, Int, 0),
    UD(L"MISC", UDfBanding, Int, 1),
    UD(L"MISC", UDfHbrMode, Int, 1),
    UD(L"MISC", UDfPaperKind, Int, 0),
    UD(L"MISC", UDfUserDefPaper, Int, 0),
    UD(L"MISC", UDPrDensity, Int, -3),
    UD(L"MISC", UDScaleField, Int, 1),
    UD(L"MISC", UDBlackLetter, Int, 0),
    UD(L"MISC", UDOffsetX, Int, 0),
    UD(L"MISC", UDOffsetY, Int, 0),
    UD(L"MISC", UDN56DwScale, Int, 100),
    UD(L"MISC", UDN56dwScaleDisable, Int, 1),
    UD(L"MISC", UDBlankPaper_Skip, Int, 0),
    UD(L"USERFREESIZE", UDDispType, Int, 0),
    UD(L"TONERSAVE", UDsTonerSaveItem, Int, -1),
    UD(L"VALCODE", UDValCode, Int, 0),
    UD(L"VALCODE", UDValCode_del, Int, 0),
    UD(L"VALCODE", UDValCode_custom1, Int, 0),
    UD(L"VALCODE", UDValCode_custom2, Int, 0),
    UD(L"VALCODE", UDValCode_custom3, Int, 0),
    UD(L"VALCODE", UDValCode_density, Int, 0),
    UD(L"VALCODE", UDValCode_regions, Int, 0),
    UD(L"VALCODE", UDValCode_off_lev, Int, 0),
    UD(L"VALCODE", UDValCode_Lite, Int, 0),
    UD(L"VALCODE", UDValCode_Access, Int, 0),
    UD(L"VALCODE", UDValCode_Type, Int, 0),
    UD(L"VALCODE", UDValCode_Pass, Quoted, 0),
};
#undef UD

// Widens a numeric field to 32 bits. One-byte fields come back unsigned, while two-byte fields
// keep their sign, so a stored -3 reads as -3. For a Quoted field the result is just its first
// four bytes, and ReadUserDefaults does not use it there.
int32_t Get(const UserDefaults& block, const UserDefaultKey& k) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&block) + k.offset;
    switch (k.bytes) {
        case 1:
            return *p;
        case 2: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        default: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

// Keeps only the low bytes that fit: 300 survives in a two-byte field but would become 44 in a
// one-byte field. Not for Quoted fields, whose text it would overwrite.
void Set(UserDefaults* block, const UserDefaultKey& k, int32_t value) {
    BYTE* p = reinterpret_cast<BYTE*>(block) + k.offset;
    if (k.bytes == 1) {
        *p = static_cast<BYTE>(value);
    } else if (k.bytes == 2) {
        int16_t v = static_cast<int16_t>(value);
        std::memcpy(p, &v, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

bool Is(const UserDefaultKey& k, size_t offset) {
    return k.offset == offset;
}

// Starts from zeros, so fields without a key stay zero and UDValCode_Pass stays empty. Quoted rows
// are skipped because Set would write a number into their text; the font name is filled in
// separately.
UserDefaults MakeCompiledBlock() {
    UserDefaults block = {};
    for (const UserDefaultKey& k : kKeys)
        if (k.kind != UdKind::Quoted)
            Set(&block, k, k.compiled);
    wcscpy(block.UDszFont, L"Arial");
    return block;
}

// A number as the capability file writes it: up to a blank or ";".
uint32_t ParseCompression(std::wstring_view text) {
    size_t end = text.find_first_of(L" \t;");
    return static_cast<uint32_t>(ParseNumber(text.substr(0, end), false));
}

// The environment follows the bitness of this build, not of the running system: a 32-bit build
// looks under Windows NT x86 even on 64-bit Windows. The result ends in a backslash, ready for the
// driver name.
std::wstring PrintEnvironmentKey() {
#ifdef _WIN64
    const wchar_t* environment = L"Windows x64";
#else
    const wchar_t* environment = L"Windows NT x86";
#endif
    bool nt4 = Module().osVersion.dwMajorVersion == 4;
    return std::wstring(L"System\\CurrentControlSet\\Control\\Print\\Environments\\") + environment +
           (nt4 ? L"\\Drivers\\Version-2\\" : L"\\Drivers\\Version-3\\");
}

// The names of a REG_MULTI_SZ value (bare names or paths).
std::vector<std::wstring> DependentFilesOf(const wchar_t* driverName) {
    std::vector<std::wstring> files;
    UniqueHkey key;
    std::wstring path = PrintEnvironmentKey() + driverName;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return files;
    DWORD type = 0, bytes = 0;
    // The first call only asks for type and size, so a value of another type or above 1 MiB is
    // refused before a buffer is allocated for it.
    if (RegQueryValueExW(key.get(), L"Dependent Files", nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ || bytes > (1u << 20))
        return files;
    // The two extra zero characters end the list even if the stored value lacks its terminators,
    // which the registry does not guarantee.
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 2, L'\0');
    if (RegQueryValueExW(key.get(), L"Dependent Files", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) !=
        ERROR_SUCCESS)
        return files;
    // An empty string ends the list. For a.dll and b.cap, the first name has length 5 and moves i
    // to 6, the second moves it to 12, where the closing zero stops the loop.
    for (size_t i = 0; i < data.size() && data[i];) {
        size_t len = wcsnlen(&data[i], data.size() - i);
        files.emplace_back(&data[i], len);
        i += len + 1;
    }
    return files;
}

// Setting bit 0x20 folds ASCII capitals to lower case, so X.CAP matches as well as x.cap. The
// length test must come first to keep the indexes in range.
bool EndsWithCap(const std::wstring& name) {
    size_t n = name.size();
    return n >= 4 && name[n - 4] == L'.' && (name[n - 3] | 0x20) == L'c' && (name[n - 2] | 0x20) == L'a' &&
           (name[n - 1] | 0x20) == L'p';
}

}  // namespace

std::span<const UserDefaultKey> UserDefaultKeys() {
    return kKeys;
}

// Built once, on the first call, and shared from then on; a caller that wants to change values
// needs its own copy.
const UserDefaults& CompiledUserDefaults() {
    static const UserDefaults block = MakeCompiledBlock();
    return block;
}

// Writes driverName and the fields listed in kKeys. The default paper and compression fields keep
// what the block already held; they are not carried over from base when the two differ.
void ReadUserDefaults(UserDefaults* block,
                      const wchar_t* driverName,
                      const IniFile& file,
                      const UserDefaults& base,
                      bool secondPass,
                      const ModelInfo& info) {
    const UserDefaults from = base;  // base may be the block itself
    std::memset(block->driverName, 0, sizeof block->driverName);
    if (driverName)
        wcsncpy(block->driverName, driverName, std::size(block->driverName) - 1);
    for (const UserDefaultKey& k : kKeys) {
        // The text is fetched for Int keys too, because UDSource_Cover must tell a missing key
        // from position 0: its base value is already a source id and must not be converted again.
        std::wstring_view text = file.Value(k.section, k.key, 256);
        int32_t baseValue = Get(from, k);
        switch (k.kind) {
            case UdKind::Int: {
                if (Is(k, offsetof(UserDefaults, UDDarkness)) || Is(k, offsetof(UserDefaults, UDContrast))) {
                    // The base goes in as an offset too, so a missing key with base 128 gives 0 +
                    // 128 = 128 again, while a file value of -10 gives 118.
                    Set(block, k, file.Int(k.section, k.key, baseValue - 128) + 128);
                } else if (Is(k, offsetof(UserDefaults, UDSource_Cover))) {
                    // The file names a position in the model's source list; the block keeps its id.
                    Set(block, k, text.empty() ? baseValue : SourceIdOfIndex(info, file.Int(k.section, k.key, 0)));
                } else if (Is(k, offsetof(UserDefaults, UDwJobType))) {
                    // Fixed at 0, whatever the file or the base holds.
                    Set(block, k, 0);
                } else if (Is(k, offsetof(UserDefaults, UDSpoolEMF)) && secondPass) {
                    // The second pass inverts the value: 1 becomes 0 and anything else becomes 1.
                    // A base value used for a missing key is inverted as well, so a base of 0
                    // gives 1.
                    Set(block, k, file.Int(k.section, k.key, baseValue) == 1 ? 0 : 1);
                } else {
                    Set(block, k, file.Int(k.section, k.key, baseValue));
                }
                break;
            }
            case UdKind::NumberText:
                Set(block, k, text.empty() ? baseValue : ParseNumber(text));
                break;
            case UdKind::Quoted: {
                BYTE* field = reinterpret_cast<BYTE*>(block) + k.offset;
                const BYTE* old = reinterpret_cast<const BYTE*>(&from) + k.offset;
                if (text.empty()) {
                    std::memcpy(field, old, k.bytes);
                } else {
                    // Zeroed so that a short text also clears the rest of the field. The copy
                    // below takes k.bytes from this buffer, so a Quoted field must not exceed 64
                    // characters.
                    wchar_t value[64] = {};
                    ParseQuoted(text, value, std::min<size_t>(k.bytes / sizeof(wchar_t), std::size(value)));
                    std::memcpy(field, value, k.bytes);
                }
                break;
            }
        }
    }
}

// Returns tenths of a millimetre, despite the name. defaultPaper is a position in paperList, whose
// entry is a row of the master table; both are range-checked, and a failed check gives 0 by 0.
PaperSize DefaultPaperSize300(const ModelInfo& info) {
    int index = info.defaultPaper;
    if (index < 0 || index >= info.paperCount || index >= kMaxPapers)
        return {0, 0};
    int row = info.paperList[index];
    if (row < 0 || row >= MasterPaperCount())
        return {0, 0};
    const PaperRow& r = MasterPapers()[row];
    // Id 9 is A4 (DMPAPER_A4). The extra unit matters after conversion: a length of 3507 would
    // give 2969, while 3508 gives 2970, the nominal 297 mm.
    int length300 = r.length300 + (r.id == 9 ? 1 : 0);
    // 300 units are one inch or 254 tenths of a millimetre, hence 127/150; adding 75, half the
    // divisor, rounds to the nearest. A width of 2550 gives 2159.
    return {(r.width300 * 127 + 75) / 150, (length300 * 127 + 75) / 150};
}

void ComputeUserDefaults(UserDefaults* block, const ModelInfo& info, const wchar_t* driverName) {
    block->defaultPaperId = static_cast<int16_t>(DefaultPaperId(info));
    PaperSize size = DefaultPaperSize300(info);
    block->defaultPaperWidth = static_cast<int16_t>(size.width);
    block->defaultPaperLength = static_cast<int16_t>(size.length);
    uint32_t compression = driverName ? ReadCompressionValue(driverName) : 0;
    // The two lowest bytes go into separate fields: 0x1234 gives 0x34 in compressionLo and 0x12 in
    // compressionHi. Higher bits are dropped.
    block->compressionLo = static_cast<int16_t>(compression & 0xFF);
    block->compressionHi = static_cast<int16_t>((compression >> 8) & 0xFF);
}

// Gives 0 when the name is empty, the registry yields no .cap file or the driver has no section,
// so callers cannot tell these cases from a stored 0. Only the first .cap file in the list counts;
// later ones are not tried even if it does not list the driver.
uint32_t ReadCompressionValue(const wchar_t* driverName) {
    if (!driverName || !*driverName)
        return 0;
    for (const std::wstring& file : DependentFilesOf(driverName)) {
        if (!EndsWithCap(file))
            continue;
        size_t slash = file.find_last_of(L"\\/");
        std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
        std::shared_ptr<const IniFile> cap = IniFile::Shared(DriverDirectory() + L"\\" + name);
        // The lookup takes two steps: the Capability section maps the driver name to another
        // section's name, and that section holds the Compression value.
        std::wstring section(cap->Value(L"Capability", driverName, 256));
        if (section.empty())
            return 0;
        return ParseCompression(cap->Value(section, L"Compression", 256));
    }
    return 0;
}

}  // namespace qelt
