#include "entry/convert_devmode.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "model/printer_context.h"
#include "model/settings_merge.h"
#include "model/settings_record.h"
#include "platform/driver_interface.h"

namespace qelt {
namespace {

// The layout of the oldest platform's records: a 188-byte public part and our private part.
constexpr WORD kSpecVersion351 = 0x0320;
constexpr WORD kPublicSize351 = 188;
constexpr WORD kDriverVersion351 = 0x0350;
constexpr LONG kRecordSize351 = kPublicSize351 + kPrivateSize;

constexpr size_t kVersionWordsOffset = offsetof(SettingsRecord, priv) + offsetof(PrivateSettings, wVerInitData2);
constexpr size_t kVersionWordsBytes = 4 * sizeof(int16_t);

DWORD TotalBytes(const DEVMODEW* dm) {
    return DWORD{dm->dmSize} + dm->dmDriverExtra;
}

// Whether two records of the same total size were written with other data versions. Records too
// short to hold the version words count as different.
bool DataVersionsDiffer(const DEVMODEW* a, const DEVMODEW* b) {
    if (TotalBytes(a) < kVersionWordsOffset + kVersionWordsBytes)
        return true;
    return std::memcmp(reinterpret_cast<const BYTE*>(a) + kVersionWordsOffset,
                       reinterpret_cast<const BYTE*>(b) + kVersionWordsOffset, kVersionWordsBytes) != 0;
}

// The caller's output buffer is read only within the size the caller states: at least the
// record header (up to dmDriverExtra) must lie inside it.
bool OutputHeaderStated(LONG stated) {
    return stated >= static_cast<LONG>(offsetof(DEVMODEW, dmFields));
}

// Whether only the device name can be converted between the two records: they differ in total
// size or in their data versions. Version words beyond the output size the caller stated are not
// read; such a pair is left to the full conversion, which refuses it.
bool OnlyDeviceNameTravels(const DEVMODEW* in, const DEVMODEW* out, LONG stated) {
    if (TotalBytes(in) != TotalBytes(out))
        return true;
    if (TotalBytes(out) >= kVersionWordsOffset + kVersionWordsBytes && TotalBytes(out) > static_cast<DWORD>(stated))
        return false;
    return DataVersionsDiffer(in, out);
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL Convert(const DEVMODEW* in, DEVMODEW* out, LONG* needed) {
    if (!out || !in)
        return Fail(ERROR_INVALID_PARAMETER);
    const LONG required = static_cast<LONG>(TotalBytes(out));
    if (*needed < required || CopyOutSettings(in, out) < 0)
        return Fail(ERROR_INVALID_PARAMETER);
    *needed = required;
    return TRUE;
}

BOOL Convert351(const DEVMODEW* in, DEVMODEW* out, LONG* needed) {
    if (!out || *needed < kRecordSize351) {
        *needed = kRecordSize351;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    if (!in)
        return Fail(ERROR_INVALID_PARAMETER);
    out->dmSpecVersion = kSpecVersion351;
    out->dmSize = kPublicSize351;
    out->dmDriverVersion = kDriverVersion351;
    out->dmDriverExtra = kPrivateSize;
    if (CopyOutSettings(in, out) < 0)
        return Fail(ERROR_INVALID_PARAMETER);
    *needed = kRecordSize351;
    return TRUE;
}

BOOL DriverDefault(const wchar_t* printerName, DEVMODEW* out, LONG* needed) {
    if (!out || *needed < static_cast<LONG>(kRecordSize)) {
        *needed = kRecordSize;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    *needed = kRecordSize;
    if (!printerName || !*printerName)
        return Fail(ERROR_INVALID_PRINTER_NAME);
    PrinterContext printer(nullptr, printerName);
    if (!printer.Handle())
        return FALSE;
    if (!printer.Ready())
        return Fail(GetLastError() ? GetLastError() : ERROR_UNKNOWN_PRINTER_DRIVER);
    RecordRecipe recipe;
    recipe.deviceName = printerName;
    auto record = std::make_unique<SettingsRecord>();
    if (!AssembleRecord(printer, recipe, record.get()))
        return Fail(ERROR_FILE_NOT_FOUND);
    std::memcpy(out, record.get(), kRecordSize);
    return TRUE;
}

}  // namespace

BOOL ConvertDevModeWorker(const wchar_t* printerName, const DEVMODEW* in, DEVMODEW* out, LONG* needed, DWORD mode) {
    if (!needed)
        return Fail(ERROR_INVALID_PARAMETER);
    if (mode == CDM_CONVERT && out && !OutputHeaderStated(*needed))
        return Fail(ERROR_INVALID_PARAMETER);
    // Records of another size or of other data versions cannot be converted field by field: only
    // the device name travels.
    if (mode == CDM_CONVERT && in && out && OnlyDeviceNameTravels(in, out, *needed)) {
        std::memmove(out->dmDeviceName, in->dmDeviceName, sizeof out->dmDeviceName);
        return TRUE;
    }
    switch (mode) {
        case CDM_CONVERT:
            return Convert(in, out, needed);
        case CDM_CONVERT351:
            return Convert351(in, out, needed);
        case CDM_DRIVER_DEFAULT:
            return DriverDefault(printerName, out, needed);
        default:
            return Fail(ERROR_INVALID_PARAMETER);
    }
}

}  // namespace qelt
