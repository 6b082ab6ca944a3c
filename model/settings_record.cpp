/*
 * Decides how much of a DEVMODE from outside can be used, going by its versions, its stated sizes
 * and the driver name in its private part, and copies it zero-padded into a full record.
 */
#include "model/settings_record.h"

#include <algorithm>
#include <cstring>

namespace qelt {

bool IsDriverRecord(const DEVMODEW* dm) {
    return dm && dm->dmSpecVersion == kSpecVersion && dm->dmDriverVersion == kDriverVersion &&
           dm->dmSize == kPublicSize && dm->dmDriverExtra == kPrivateSize;
}

DWORD AcceptedPrivateBytes(const DEVMODEW* in, const SettingsRecord& target) {
    // The 660-byte minimum ends exactly where szDriverName does (offset 880 less 220), so the name
    // compared below lies within the stated private part.
    if (!in || in->dmSize != kPublicSize || in->dmDriverExtra < kMinAcceptedPrivate ||
        in->dmSpecVersion != kSpecVersion || in->dmDriverVersion != kDriverVersion)
        return 0;
    // The name fields of both records are read within their 32 characters.
    const auto* inPriv = reinterpret_cast<const PrivateSettings*>(reinterpret_cast<const BYTE*>(in) + kPublicSize);
    wchar_t a[33] = {}, b[33] = {};
    std::memcpy(a, inPriv->szDriverName, sizeof inPriv->szDriverName);
    std::memcpy(b, target.priv.szDriverName, sizeof target.priv.szDriverName);
    if (_wcsicmp(a, b) != 0)
        return 0;
    return std::min<DWORD>(in->dmDriverExtra, kPrivateSize);
}

// A dmSize of 220 with 2376 private bytes gives 2596. A result of 0 makes ReadPaddedRecord leave
// its output all zeros.
DWORD StatedRecordBytes(const DEVMODEW* dm) {
    if (!dm || dm->dmSize < offsetof(DEVMODEW, dmFields) || dm->dmSize > kPublicSize)
        return 0;
    return DWORD{dm->dmSize} + dm->dmDriverExtra;
}

void ReadPaddedRecord(const DEVMODEW* in, DWORD available, SettingsRecord* out) {
    std::memset(out, 0, sizeof *out);
    DWORD bytes = std::min({available, StatedRecordBytes(in), kRecordSize});
    if (bytes)
        std::memcpy(out, in, bytes);
}

}  // namespace qelt
