// The settings record's fields by name: offset, type and width, for code that shows or sets
// fields generically (the command-line host, tests, diagnostics); and the plain value ranges of
// the private fields, which the normalisation and the default record apply.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/settings_record.h"

namespace qelt {

enum class FieldType : uint8_t { I16, U16, I32, U32, WideText, AnsiText, Bytes, U32Array, Reserved };

struct FieldInfo {
    const wchar_t* name;
    uint16_t offset;  // from the start of the record
    uint16_t bytes;   // whole width of the field
    FieldType type;
};

// Public fields first, then every private field and reserved stretch in record order.
std::span<const FieldInfo> RecordFields();

// Field by name, ignoring case; null when there is none.
const FieldInfo* FindField(std::wstring_view name);

// The field's value as text: decimal numbers, texts as they stand, byte fields in hex.
std::wstring FormatField(const SettingsRecord& record, const FieldInfo& field);

// Sets a field from text in the form FormatField gives (numbers also as 0x hex). Fails, leaving
// the record unchanged, for text that does not fit the field or for reserved stretches.
bool ParseField(SettingsRecord* record, const FieldInfo& field, std::wstring_view text);

// The normalisation step that applies a range, in the order the steps run.
enum class RangeStep : uint8_t {
    None,  // applied only to the default record
    MergedModes,
    ImageFields,
    PrintDetails,
    DeviceDetails,
    Layout,
    Colour,
    JobDetails,
    RenderingDetails,
};

// A field's plain range: a value outside low..high (inclusive) is replaced by the fallback.
struct FieldRange {
    const wchar_t* name;
    uint16_t offset;  // from the start of the record
    FieldType type;   // a scalar type
    int32_t low;
    int32_t high;
    int32_t fallback;
    RangeStep step;
    bool inDefaultRecord;  // also applied to the default record built from the user defaults
};

std::span<const FieldRange> FieldRanges();

// Replaces every value out of its range: the rows of one step, or the rows of the default record.
void ApplyFieldRanges(RangeStep step, SettingsRecord* record);
void ApplyDefaultRecordRanges(SettingsRecord* record);

}  // namespace qelt
