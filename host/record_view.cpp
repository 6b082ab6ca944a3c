/*
 * Loads, edits, compares and prints settings records held as raw bytes, which may be shorter or
 * longer than SettingsRecord. ReadRecordFile checks the sizes a file states. ApplyFieldSettings,
 * PrintRecord and FieldValue ask Holds whether a field is within the record and work on a
 * zero-filled copy made by AsSettingsRecord. Only ApplyFieldSettings writes its copy back over the
 * bytes.
 */
#include "host/record_view.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "host/cli.h"
#include "model/record_fields.h"
#include "model/settings_record.h"
#include "platform/unique.h"

namespace qelt::host {
namespace {

// Bytes up to and including dmFields: 72 + 4 = 76. With fewer, dmSize, dmDriverExtra and dmFields
// cannot all be read.
constexpr size_t kMinPublicSize = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
// No consistent record exceeds this: dmSize and dmDriverExtra are 16-bit, so they add up to at
// most 65535 + 65535 = 131070 bytes, just below 0x20000 = 131072.
constexpr DWORD kMostFileBytes = 0x20000;

// The dmFields bit that announces each public field a caller may set.
struct FieldBit {
    const wchar_t* name;
    DWORD bit;
};
constexpr FieldBit kFieldBits[] = {
    {L"dmOrientation", DM_ORIENTATION},
    {L"dmPaperSize", DM_PAPERSIZE},
    {L"dmPaperLength", DM_PAPERLENGTH},
    {L"dmPaperWidth", DM_PAPERWIDTH},
    {L"dmScale", DM_SCALE},
    {L"dmCopies", DM_COPIES},
    {L"dmDefaultSource", DM_DEFAULTSOURCE},
    {L"dmPrintQuality", DM_PRINTQUALITY},
    {L"dmColor", DM_COLOR},
    {L"dmDuplex", DM_DUPLEX},
    {L"dmYResolution", DM_YRESOLUTION},
    {L"dmTTOption", DM_TTOPTION},
    {L"dmCollate", DM_COLLATE},
    {L"dmFormName", DM_FORMNAME},
    {L"dmLogPixels", DM_LOGPIXELS},
    {L"dmBitsPerPel", DM_BITSPERPEL},
    {L"dmPelsWidth", DM_PELSWIDTH},
    {L"dmPelsHeight", DM_PELSHEIGHT},
    {L"dmNup", DM_NUP},
    {L"dmDisplayFrequency", DM_DISPLAYFREQUENCY},
    {L"dmICMMethod", DM_ICMMETHOD},
    {L"dmICMIntent", DM_ICMINTENT},
    {L"dmMediaType", DM_MEDIATYPE},
    {L"dmDitherType", DM_DITHERTYPE},
    {L"dmPanningWidth", DM_PANNINGWIDTH},
    {L"dmPanningHeight", DM_PANNINGHEIGHT},
};

// Returns 0 for fields without a bit in the table, such as dmFields itself, so that adding the
// result to a mask changes nothing.
DWORD FieldBitOf(const FieldInfo& field) {
    for (const FieldBit& entry : kFieldBits) {
        if (_wcsicmp(entry.name, field.name) == 0)
            return entry.bit;
    }
    return 0;
}

// Checks no length: the caller must first make sure that the record has kMinPublicSize bytes.
const DEVMODEW& Header(const RecordBytes& record) {
    return *reinterpret_cast<const DEVMODEW*>(record.data());
}

// Whether the record holds the field: a public field within dmSize; a private field only behind a
// public part of this layout and within dmDriverExtra.
bool Holds(const RecordBytes& record, const FieldInfo& field) {
    if (record.size() < kMinPublicSize)
        return false;
    const DEVMODEW& dm = Header(record);
    // The offset just past the field. A 2-byte field at offset 76 ends at 78, so dmSize and the
    // byte count must both be at least 78.
    size_t end = size_t(field.offset) + field.bytes;
    if (field.offset < kPublicSize)
        return end <= std::min<size_t>(dm.dmSize, record.size());
    // Private offsets assume a public part of exactly kPublicSize; with another dmSize the private
    // bytes would start elsewhere. The byte count also caps the end, in case the header states
    // more than is there.
    return dm.dmSize == kPublicSize && end <= std::min<size_t>(kPublicSize + size_t(dm.dmDriverExtra), record.size());
}

// The record laid out as a whole settings record (zero where the bytes do not reach).
SettingsRecord AsSettingsRecord(const RecordBytes& record) {
    SettingsRecord r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r, record.data(), std::min(record.size(), sizeof r));
    return r;
}

}  // namespace

bool ReadRecordFile(const std::wstring& path, RecordBytes* out, std::wstring* error) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        *error = L"cannot open " + path + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < LONGLONG(kMinPublicSize) ||
        size.QuadPart > kMostFileBytes) {
        *error = path + L" is not a settings record (" + std::to_wstring(size.QuadPart) + L" bytes)";
        return false;
    }
    RecordBytes bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) {
        *error = L"cannot read " + path + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    const DEVMODEW& dm = Header(bytes);
    // The stated sizes must fill the file exactly: 220 + 100 fits a file of 320 bytes and no
    // other. *out is changed only after this test.
    if (dm.dmSize < kMinPublicSize || dm.dmSize > kPublicSize || size_t(dm.dmSize) + dm.dmDriverExtra != bytes.size()) {
        *error = path + L" is not a settings record: it states dmSize " + std::to_wstring(dm.dmSize) +
                 L" + dmDriverExtra " + std::to_wstring(dm.dmDriverExtra) + L" bytes but holds " +
                 std::to_wstring(bytes.size());
        return false;
    }
    *out = std::move(bytes);
    return true;
}

// CREATE_ALWAYS empties an existing file first, so a failed write does not keep its old content.
bool WriteRecordFile(const std::wstring& path, const RecordBytes& record, std::wstring* error) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr) ||
        written != record.size()) {
        *error = L"cannot write " + path + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    return true;
}

// *field may be set even when the result is false, as for a reserved field; use it only on true.
bool ParseFieldSetting(const std::wstring& setting, const FieldInfo** field, std::wstring* value, std::wstring* error) {
    std::wstring name;
    if (!SplitAssignment(setting, &name, value)) {
        *error = L"expected FIELD=VALUE, got \"" + setting + L"\"";
        return false;
    }
    *field = FindField(name);
    if (!*field) {
        *error = L"unknown field \"" + name + L"\"";
        return false;
    }
    if ((*field)->type == FieldType::Reserved) {
        *error = L"field " + std::wstring((*field)->name) + L" is reserved";
        return false;
    }
    return true;
}

// All or nothing: settings go into a copy in order, and the caller's record is written only after
// every one was accepted.
bool ApplyFieldSettings(const std::vector<std::wstring>& settings, RecordBytes* record, std::wstring* error) {
    if (record->size() < kMinPublicSize) {
        *error = L"the record is too short to change";
        return false;
    }
    SettingsRecord working = AsSettingsRecord(*record);
    bool fieldsGiven = false;
    DWORD bits = 0;
    for (const std::wstring& setting : settings) {
        const FieldInfo* field = nullptr;
        std::wstring value;
        if (!ParseFieldSetting(setting, &field, &value, error))
            return false;
        // Tested against the unchanged record, since the working copy has room for fields that the
        // record does not hold.
        if (!Holds(*record, *field)) {
            *error = L"the record does not hold field " + std::wstring(field->name);
            return false;
        }
        if (!ParseField(&working, *field, value)) {
            *error = L"value \"" + value + L"\" does not fit field " + field->name;
            return false;
        }
        // An explicit dmFields anywhere in the list suppresses the automatic bits. Otherwise
        // dmCopies and dmDuplex, say, add 0x100 | 0x1000 = 0x1100 to the bits already there.
        fieldsGiven |= _wcsicmp(field->name, L"dmFields") == 0;
        bits |= FieldBitOf(*field);
    }
    // An application announces each public field it sets; so does the host.
    if (!fieldsGiven)
        working.dm.dmFields |= bits;
    // The record keeps its length: a short one takes only the part that fits, and bytes past
    // SettingsRecord stay as they were.
    std::memcpy(record->data(), &working, std::min(record->size(), sizeof working));
    return true;
}

// The PIN of a secure or stored job is a secret: the view tells only whether one is set (a record
// still waiting for its PIN carries bit 0x2 in dwJobTypeOption).
static std::wstring ShownValue(const SettingsRecord& r, const FieldInfo& field) {
    if (_wcsicmp(field.name, L"dwSecurePin") == 0)
        return (r.priv.dwJobTypeOption & 0x2) ? L"not set" : L"set";
    return FormatField(r, field);
}

// Marks a field with * when it differs from the reference. Without a reference nothing differs, so
// changedOnly then prints no lines.
void PrintRecord(const RecordBytes& record, const RecordBytes* reference, bool changedOnly) {
    const SettingsRecord r = AsSettingsRecord(record);
    const SettingsRecord ref = reference ? AsSettingsRecord(*reference) : SettingsRecord{};
    size_t width = 0;
    for (const FieldInfo& field : RecordFields())
        width = std::max(width, wcslen(field.name));
    for (const FieldInfo& field : RecordFields()) {
        if (field.type == FieldType::Reserved || !Holds(record, field))
            continue;
        std::wstring value = ShownValue(r, field);
        // A field that the reference does not hold counts as changed. The shown texts are
        // compared, so two different PINs that both show as set are equal here.
        bool differs = reference && (!Holds(*reference, field) || ShownValue(ref, field) != value);
        if (changedOnly && !differs)
            continue;
        std::wstring line = differs ? L"* " : L"  ";
        line += field.name;
        line += std::wstring(width - wcslen(field.name) + 2, L' ');
        line += value;
        OutLine(line);
    }
}

// Empty for an unknown field and for one the record does not hold; a PIN stays hidden here too.
std::wstring FieldValue(const RecordBytes& record, const wchar_t* fieldName) {
    const FieldInfo* field = FindField(fieldName);
    if (!field || !Holds(record, *field))
        return {};
    return ShownValue(AsSettingsRecord(record), *field);
}

}  // namespace qelt::host
