#include "model/caller_record.h"

#include <cstring>
#include <cwchar>
#include <memory>

#include "model/settings_merge.h"

namespace qelt {
namespace {

// Shapes the output after the smaller of the caller's record and ours (public and private part
// each) and copies ours into that layout. False when the caller's header states no layout a
// record can have; the caller then gets our whole record.
bool ShapeAfterInput(const SettingsRecord& work, const DEVMODEW* in, SettingsRecord* shaped) {
    if (!StatedRecordBytes(in))
        return false;
    std::memset(shaped, 0, sizeof *shaped);
    DEVMODEW& out = shaped->dm;
    const bool inPublicSmaller = in->dmSize < work.dm.dmSize;
    out.dmSpecVersion = inPublicSmaller ? in->dmSpecVersion : work.dm.dmSpecVersion;
    out.dmSize = inPublicSmaller ? in->dmSize : work.dm.dmSize;
    const bool inPrivateSmaller = in->dmDriverExtra < work.dm.dmDriverExtra;
    out.dmDriverVersion = inPrivateSmaller ? in->dmDriverVersion : work.dm.dmDriverVersion;
    out.dmDriverExtra = inPrivateSmaller ? in->dmDriverExtra : work.dm.dmDriverExtra;
    return CopyOutSettings(&work.dm, &out) >= 0;
}

bool Fits(DWORD bytes, DWORD outBytes) {
    return bytes <= outBytes;
}

}  // namespace

bool WriteCallerRecord(const SettingsRecord& work, DEVMODEW* out, DWORD outBytes, const DEVMODEW* in,
                       bool outHoldsInput) {
    if (!out)
        return false;
    if (outHoldsInput && IsDriverRecord(out)) {
        const auto* outRecord = reinterpret_cast<const SettingsRecord*>(out);
        if (wcsncmp(outRecord->priv.szDriverName, work.priv.szDriverName, ARRAYSIZE(work.priv.szDriverName)) == 0) {
            if (!Fits(kRecordSize, outBytes))
                return false;
            std::memcpy(out, &work, kRecordSize);
            return true;
        }
    }
    if (in) {
        auto shaped = std::make_unique<SettingsRecord>();
        if (ShapeAfterInput(work, in, shaped.get())) {
            const DWORD bytes = DWORD{shaped->dm.dmSize} + shaped->dm.dmDriverExtra;
            if (!Fits(bytes, outBytes))
                return false;
            std::memcpy(out, shaped.get(), bytes);
            return true;
        }
    }
    if (!Fits(kRecordSize, outBytes))
        return false;
    std::memcpy(out, &work, kRecordSize);
    return true;
}

}  // namespace qelt
