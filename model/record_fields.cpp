/*
 * Treats the settings record as a table of named fields at byte offsets, so that a field can be
 * found by name, written as text, parsed from text or brought back into its range without code of
 * its own. FindField gives the kFields row that FormatField and ParseField work from. A second
 * table, kRanges, drives ApplyFieldRanges and ApplyDefaultRecordRanges. Parsing checks only that a
 * value fits the field's type and size; the ranges are applied by separate calls. Both tables are
 * constant, and only the record passed in is changed.
 */
#include "model/record_fields.h"

#include <cerrno>
#include <cstring>
#include <type_traits>

#include "model/data_values.h"
#include <cwchar>
#include <limits>

namespace qelt {
namespace {

// The match is on the exact type, and whatever is not one of the three named becomes U32. A LONG
// field would land there too, as it is a different type from int32_t on Windows, and its negative
// values would then read as large positive ones.
template <class T>
constexpr FieldType ScalarType() {
    if constexpr (std::is_same_v<T, int16_t>)
        return FieldType::I16;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return FieldType::U16;
    else if constexpr (std::is_same_v<T, int32_t>)
        return FieldType::I32;
    else
        return FieldType::U32;
}

// Element types other than these three become raw bytes: an array of uint16_t would be shown as
// the hex of its memory, not as a list of numbers.
template <class T>
constexpr FieldType ArrayType() {
    if constexpr (std::is_same_v<T, wchar_t>)
        return FieldType::WideText;
    else if constexpr (std::is_same_v<T, char>)
        return FieldType::AnsiText;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return FieldType::U32Array;
    else
        return FieldType::Bytes;
}

// The offset is taken within DEVMODEW but added to the start of the record by At, so the public
// part must stay the first member of SettingsRecord. The offsets given to the row macros below
// must likewise count from the start of the whole record.
#define QELT_PUBLIC(name, type) {L## #name, offsetof(DEVMODEW, name), sizeof(DEVMODEW::name), type}
#define QELT_ROW_FIELD(type, name, offset) {L## #name, offset, sizeof(type), ScalarType<type>()},
#define QELT_ROW_ARRAY(type, name, offset, count) {L## #name, offset, sizeof(type) * (count), ArrayType<type>()},
#define QELT_ROW_RESERVED(name, offset, bytes) {L## #name, offset, bytes, FieldType::Reserved},

// Names must differ by more than case, because FindField ignores case and returns the first match.
const FieldInfo kFields[] = {
    QELT_PUBLIC(dmDeviceName, FieldType::WideText),
    QELT_PUBLIC(dmSpecVersion, FieldType::U16),
    QELT_PUBLIC(dmDriverVersion, FieldType::U16),
    QELT_PUBLIC(dmSize, FieldType::U16),
    QELT_PUBLIC(dmDriverExtra, FieldType::U16),
    QELT_PUBLIC(dmFields, FieldType::U32),
    QELT_PUBLIC(dmOrientation, FieldType::I16),
    QELT_PUBLIC(dmPaperSize, FieldType::I16),
    QELT_PUBLIC(dmPaperLength, FieldType::I16),
    QELT_PUBLIC(dmPaperWidth, FieldType::I16),
    QELT_PUBLIC(dmScale, FieldType::I16),
    QELT_PUBLIC(dmCopies, FieldType::I16),
    QELT_PUBLIC(dmDefaultSource, FieldType::I16),
    QELT_PUBLIC(dmPrintQuality, FieldType::I16),
    QELT_PUBLIC(dmColor, FieldType::I16),
    QELT_PUBLIC(dmDuplex, FieldType::I16),
    QELT_PUBLIC(dmYResolution, FieldType::I16),
    QELT_PUBLIC(dmTTOption, FieldType::I16),
    QELT_PUBLIC(dmCollate, FieldType::I16),
    QELT_PUBLIC(dmFormName, FieldType::WideText),
    QELT_PUBLIC(dmLogPixels, FieldType::U16),
    QELT_PUBLIC(dmBitsPerPel, FieldType::U32),
    QELT_PUBLIC(dmPelsWidth, FieldType::U32),
    QELT_PUBLIC(dmPelsHeight, FieldType::U32),
    QELT_PUBLIC(dmNup, FieldType::U32),
    QELT_PUBLIC(dmDisplayFrequency, FieldType::U32),
    QELT_PUBLIC(dmICMMethod, FieldType::U32),
    QELT_PUBLIC(dmICMIntent, FieldType::U32),
    QELT_PUBLIC(dmMediaType, FieldType::U32),
    QELT_PUBLIC(dmDitherType, FieldType::U32),
    QELT_PUBLIC(dmReserved1, FieldType::U32),
    QELT_PUBLIC(dmReserved2, FieldType::U32),
    QELT_PUBLIC(dmPanningWidth, FieldType::U32),
    QELT_PUBLIC(dmPanningHeight, FieldType::U32),
    QELT_PRIVATE_FIELDS(QELT_ROW_FIELD, QELT_ROW_ARRAY, QELT_ROW_RESERVED)};

const BYTE* At(const SettingsRecord& r, const FieldInfo& f) {
    return reinterpret_cast<const BYTE*>(&r) + f.offset;
}
BYTE* At(SettingsRecord* r, const FieldInfo& f) {
    return reinterpret_cast<BYTE*>(r) + f.offset;
}

// Copying the bytes keeps the read valid at an offset that is not aligned for T.
template <class T>
T Load(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The whole text must be one number. Base 0 lets the prefix choose the base: "16" and "0x10" both
// give 16, while "010" gives 8. Trailing characters, as in "12x", are refused. *value may be
// changed even when the result is false.
bool ParseInteger(std::wstring_view text, long long* value) {
    // A view need not end in a null, which wcstoll relies on, hence the copy.
    std::wstring s(text);
    if (s.empty())
        return false;
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    *value = std::wcstoll(s.c_str(), &end, 0);
    return errno == 0 && end && *end == L'\0';
}

// The comparison is made in 64 bits, before narrowing, so nothing wraps: for uint16_t, -1 and
// 70000 are refused instead of becoming 65535 and 4464. The field is untouched on failure.
template <class T>
bool StoreInRange(BYTE* p, long long v) {
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return false;
    T t = static_cast<T>(v);
    std::memcpy(p, &t, sizeof t);
    return true;
}

// The offset counts from the start of SettingsRecord, not of its private part, because RangeValue
// and ApplyRange add it to the record's address. The type follows the member's declaration, so a
// change of width there carries over to the table.
#define QELT_RANGE(step, name, low, high, fallback, inDefaultRecord)                                            \
    {L## #name,     offsetof(SettingsRecord, priv) + offsetof(PrivateSettings, name),                         \
     ScalarType<decltype(PrivateSettings::name)>(), low, high, fallback, RangeStep::step, inDefaultRecord}

// The plain ranges, grouped by the step that applies them. Fields a step derives from others, or
// whose fallback depends on the model or marks a value outside the range (the density left to the
// printer), are settled by their step itself.
const FieldRange kRanges[] = {
    QELT_RANGE(MergedModes, dwFinishingMode, 0, 2, 0, false),
    QELT_RANGE(MergedModes, BlankPaper_Skip, 0, 1, 0, false),

    QELT_RANGE(ImageFields, Darkness, 0, 255, 128, true),
    QELT_RANGE(ImageFields, Contrast, 0, 255, 128, true),
    QELT_RANGE(ImageFields, wAux426, 0, 4, 1, true),
    QELT_RANGE(ImageFields, wAux434, 0, 2, 2, true),

    QELT_RANGE(PrintDetails, dwPageBorder, 0, 5, 1, false),
    QELT_RANGE(PrintDetails, wAux460, 0, 1, 0, true),
    QELT_RANGE(PrintDetails, TonerSave, 0, 1, 0, true),

    QELT_RANGE(DeviceDetails, wAux794, 0, 3, 0, true),
    QELT_RANGE(DeviceDetails, OffsetX, 0, 300, 0, true),
    QELT_RANGE(DeviceDetails, OffsetY, 0, 300, 0, true),
    QELT_RANGE(DeviceDetails, EnablePrTimeOut, 0, 1, 0, true),
    QELT_RANGE(DeviceDetails, wLandNormal, 0, 1, 1, false),
    QELT_RANGE(DeviceDetails, BandWidth, 0, 300, 0, false),
    QELT_RANGE(DeviceDetails, BandWidth_Nup, 0, 300, 0, false),
    QELT_RANGE(DeviceDetails, BandWidth_BookLet, 0, 300, 0, false),
    QELT_RANGE(DeviceDetails, PrintMode, 0, 1, 1, false),

    QELT_RANGE(Layout, multipage, 0, 6, 0, false),
    QELT_RANGE(Layout, Enlarge, 0, 3, 0, false),
    QELT_RANGE(Layout, CstmX, 0, 4, 2, false),
    QELT_RANGE(Layout, CstmY, 0, 4, 2, false),
    QELT_RANGE(Layout, OverlapWidth, 0, 200, 0, false),

    QELT_RANGE(Colour, dwAux400, 0, 1, 0, false),
    QELT_RANGE(Colour, wBlackFinishMode, 0, 1, 1, false),
    QELT_RANGE(Colour, wAux902, 0, 1, 0, false),
    QELT_RANGE(Colour, wColorAutoFlag, 0, 1, 1, false),
    QELT_RANGE(Colour, wImageFlag, 0, 1, 1, false),
    QELT_RANGE(Colour, halftone, 0, 2, 0, false),
    QELT_RANGE(Colour, wColorManualFlag, 0, 1, 0, false),
    QELT_RANGE(Colour, ColorDarkness, -100, 100, 0, false),
    QELT_RANGE(Colour, ColorContrast, -100, 100, 0, false),
    QELT_RANGE(Colour, coloradjust, 0, 3, 0, false),
    QELT_RANGE(Colour, coloradjustOpt, 0, 4, 0, false),
    QELT_RANGE(Colour, wColorAdjustSub1, 0, 1, 0, false),
    QELT_RANGE(Colour, wColorAdjustSub2, 0, 100, 0, false),
    QELT_RANGE(Colour, wPosterCheck, 0, 1, 0, false),
    QELT_RANGE(Colour, wAux924, 0, 1, 0, false),

    QELT_RANGE(JobDetails, wJobType, 0, 2, 0, false),
    QELT_RANGE(JobDetails, wAutoColorMode, 0, 3, 3, false),
    QELT_RANGE(JobDetails, wAux454, 0, 2, 1, false),
    QELT_RANGE(JobDetails, wOverlayMode, 0, 2, 0, false),
    QELT_RANGE(JobDetails, ColorProcessMode, 0, 3, 0, false),
    QELT_RANGE(JobDetails, ImageThinOut, 33, 100, 100, false),

    QELT_RANGE(RenderingDetails, wAdvancedCount, 0, 999, 2, false),
    QELT_RANGE(RenderingDetails, fOverPrint, 0, 3, 0, false),
    QELT_RANGE(RenderingDetails, CompressionHi, 0, 9, 6, false),
    QELT_RANGE(RenderingDetails, sDup_Manual, 0, 1, 0, true),

    // The scale preset of the user defaults: -1 for the user's own scale.
    QELT_RANGE(None, Expand, -1, 6, -1, true),
};

#undef QELT_RANGE

// A range's field as a number, and the fallback stored in its type.
long long RangeValue(const SettingsRecord& r, const FieldRange& range) {
    // Widening to a signed 64-bit number keeps the comparison with negative limits right for
    // unsigned fields as well: a U32 of 0xFFFFFFFF counts as 4294967295, above the range, and not
    // as -1.
    const BYTE* p = reinterpret_cast<const BYTE*>(&r) + range.offset;
    switch (range.type) {
        case FieldType::I16: return Load<int16_t>(p);
        case FieldType::U16: return Load<uint16_t>(p);
        case FieldType::I32: return Load<int32_t>(p);
        default: return Load<uint32_t>(p);
    }
}

// Both limits belong to the range. A value outside goes to the fallback, not to the nearer limit:
// an ImageThinOut of 20, below 33, becomes 100, and a Darkness of 300 becomes 128.
void ApplyRange(SettingsRecord* r, const FieldRange& range) {
    const long long value = RangeValue(*r, range);
    if (value >= range.low && value <= range.high)
        return;
    BYTE* p = reinterpret_cast<BYTE*>(r) + range.offset;
    const int16_t short16 = static_cast<int16_t>(range.fallback);
    const int32_t long32 = range.fallback;
    // The width written must match the field, as four bytes put into a 16-bit field would
    // overwrite its neighbour. Signedness does not matter here, since the bytes are the same
    // either way.
    if (range.type == FieldType::I16 || range.type == FieldType::U16)
        std::memcpy(p, &short16, sizeof short16);
    else
        std::memcpy(p, &long32, sizeof long32);
}

}  // namespace

std::span<const FieldInfo> RecordFields() {
    return kFields;
}

const FieldInfo* FindField(std::wstring_view name) {
    for (const FieldInfo& f : kFields) {
        // The lengths are compared first because _wcsnicmp looks only at the first name.size()
        // characters: without that test "dmCol" would find dmColor, and an empty name would match
        // the first row.
        if (wcslen(f.name) == name.size() && _wcsnicmp(f.name, name.data(), name.size()) == 0)
            return &f;
    }
    return nullptr;
}

std::wstring FormatField(const SettingsRecord& record, const FieldInfo& field) {
    const BYTE* p = At(record, field);
    switch (field.type) {
        case FieldType::I16:
            return std::to_wstring(Load<int16_t>(p));
        case FieldType::U16:
            return std::to_wstring(Load<uint16_t>(p));
        case FieldType::I32:
            return std::to_wstring(Load<int32_t>(p));
        case FieldType::U32:
            return std::to_wstring(Load<uint32_t>(p));
        case FieldType::WideText: {
            // The string takes the field's full capacity and is then cut at the first null, so a
            // field filled to its end without a null is not read past.
            std::wstring text(field.bytes / sizeof(wchar_t), L'\0');
            std::memcpy(text.data(), p, field.bytes);
            text.resize(wcsnlen(text.c_str(), text.size()));
            return text;
        }
        case FieldType::AnsiText: {
            size_t len = strnlen(reinterpret_cast<const char*>(p), field.bytes);
            // Each byte becomes one wide character of the same number, with no code page involved:
            // 0xE9 gives U+00E9.
            return std::wstring(p, p + len);
        }
        case FieldType::U32Array: {
            std::wstring text;
            // Every element is written, zeros included: a 12-byte field holding 1, 0 and 5 gives
            // "1,0,5".
            for (uint16_t i = 0; i < field.bytes; i += 4)
                text += (i ? L"," : L"") + std::to_wstring(Load<uint32_t>(p + i));
            return text;
        }
        case FieldType::Bytes:
        case FieldType::Reserved: {
            static const wchar_t kHex[] = L"0123456789abcdef";
            std::wstring text;
            // Two digits a byte, high half first and in memory order, so 0x3A gives "3a". Reserved
            // fields can be shown this way although ParseField refuses them.
            for (uint16_t i = 0; i < field.bytes; ++i) {
                text += kHex[p[i] >> 4];
                text += kHex[p[i] & 15];
            }
            return text;
        }
    }
    return {};
}

// Each case checks the whole text before it writes, so false means the record is as it was. Text
// shorter than a text or array field clears the remainder of the field. The limits in kRanges are
// not looked at.
bool ParseField(SettingsRecord* record, const FieldInfo& field, std::wstring_view text) {
    BYTE* p = At(record, field);
    long long v = 0;
    switch (field.type) {
        case FieldType::I16:
            return ParseInteger(text, &v) && StoreInRange<int16_t>(p, v);
        case FieldType::U16:
            return ParseInteger(text, &v) && StoreInRange<uint16_t>(p, v);
        case FieldType::I32:
            return ParseInteger(text, &v) && StoreInRange<int32_t>(p, v);
        case FieldType::U32:
            return ParseInteger(text, &v) && StoreInRange<uint32_t>(p, v);
        case FieldType::WideText: {
            size_t cap = field.bytes / sizeof(wchar_t);
            // One character is kept for the closing null: a field of 32 characters takes at most
            // 31. The null itself comes from clearing the field before the copy.
            if (text.size() >= cap)
                return false;
            std::memset(p, 0, field.bytes);
            std::memcpy(p, text.data(), text.size() * sizeof(wchar_t));
            return true;
        }
        case FieldType::AnsiText: {
            if (text.size() >= field.bytes)
                return false;
            for (wchar_t c : text) {
                // Each character is stored in a single byte, so only 7-bit ones are accepted.
                if (c > 0x7F)
                    return false;
            }
            std::memset(p, 0, field.bytes);
            for (size_t i = 0; i < text.size(); ++i)
                p[i] = static_cast<BYTE>(text[i]);
            return true;
        }
        case FieldType::U32Array: {
            // Items are collected here first, so a bad one late in the list leaves the field
            // alone. There is room for eight, so a U32Array field must not be longer than 32
            // bytes.
            uint32_t values[8] = {};
            size_t count = 0, start = 0;
            // With "7,9" the first comma is at 1, giving "7" and a new start of 2; the second
            // search finds none, so "9" is the last item. The test is <= so that the empty item
            // after a trailing comma is still seen and refused, as is an empty text.
            while (start <= text.size()) {
                size_t comma = text.find(L',', start);
                std::wstring_view item = text.substr(start, comma == std::wstring_view::npos ? comma : comma - start);
                // The count is tested first, so an item too many is refused before it is stored in
                // values.
                if (count * 4 >= field.bytes || !ParseInteger(item, &v) || !StoreInRange<uint32_t>(
                                                                              reinterpret_cast<BYTE*>(&values[count]), v))
                    return false;
                ++count;
                if (comma == std::wstring_view::npos)
                    break;
                start = comma + 1;
            }
            std::memset(p, 0, field.bytes);
            std::memcpy(p, values, count * 4);
            return true;
        }
        case FieldType::Bytes: {
            // Fewer bytes than the field holds are accepted: "0aff" sets the first two to 0x0A and
            // 0xFF and the others to zero, and an empty text clears the field.
            if (text.size() % 2 || text.size() / 2 > field.bytes)
                return false;
            for (wchar_t c : text) {
                if (HexDigit(c) < 0)
                    return false;
            }
            std::memset(p, 0, field.bytes);
            for (size_t i = 0; i < text.size(); i += 2)
                p[i / 2] = static_cast<BYTE>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
            return true;
        }
        case FieldType::Reserved:
            return false;
    }
    return false;
}


std::span<const FieldRange> FieldRanges() {
    return kRanges;
}

// Each range looks at its own field alone, so the order of rows within a step does not matter. The
// Expand row belongs to step None, so the calls for the other steps pass it by.
void ApplyFieldRanges(RangeStep step, SettingsRecord* record) {
    for (const FieldRange& range : kRanges)
        if (range.step == step)
            ApplyRange(record, range);
}

// Goes by the flag and not by the step, so it takes rows from several groups: Darkness and Expand
// are checked, dwPageBorder is not.
void ApplyDefaultRecordRanges(SettingsRecord* record) {
    for (const FieldRange& range : kRanges)
        if (range.inDefaultRecord)
            ApplyRange(record, range);
}

}  // namespace qelt
