/*
 * Checks whether a stored record can be used, copies version words in and out of records, and
 * turns paper 82. The bounds test runs before the driver test, so no field is read through a
 * pointer outside the block.
 */
#include "model/working_record.h"

#include <cstring>
#include <utility>

namespace qelt {

// The record must lie wholly inside the block the spooler filled: a record that claims more than
// the block holds is treated like a short one.
const SettingsRecord* UsableStoredRecord(const InfoBlock& block, const DEVMODEW* stored) {
    if (!stored || block.empty())
        return nullptr;
    const auto* begin = reinterpret_cast<const BYTE*>(const_cast<InfoBlock&>(block).data());
    const auto* at = reinterpret_cast<const BYTE*>(stored);
    // Both ends are compared before subtracting, so the difference can't be negative and wrap in
    // the DWORD cast.
    if (at < begin || at > begin + block.size() || static_cast<DWORD>(begin + block.size() - at) < kRecordSize)
        return nullptr;
    if (!IsDriverRecord(stored))
        return nullptr;
    return reinterpret_cast<const SettingsRecord*>(stored);
}

VersionStamp StampOf(const SettingsRecord& r) {
    VersionStamp stamp;
    static_assert(sizeof stamp == 12);
    // Copies twelve bytes on from the first version word, so those record fields must stay
    // adjacent and in the stamp's order.
    std::memcpy(&stamp, &r.priv.wVerInitData2, sizeof stamp);
    return stamp;
}

void WriteStamp(SettingsRecord* r, const VersionStamp& stamp) {
    std::memcpy(&r->priv.wVerInitData2, &stamp, sizeof stamp);
    // Cleared after the copy, which also brings over the stamp's reserved words.
    r->priv.wVerReserved1 = 0;
    r->priv.wVerReserved2 = 0;
}

bool SameDataVersions(const VersionStamp& a, const VersionStamp& b) {
    return a.initData2 == b.initData2 && a.initData3 == b.initData3 && a.defaultFile == b.defaultFile &&
           a.customFile == b.customFile;
}

void UprightPaper82(SettingsRecord* r) {
    // 1000 x 1480 becomes 1480 x 1000; a second call changes nothing.
    if (r->dm.dmPaperSize == 82 && r->dm.dmPaperWidth < r->dm.dmPaperLength)
        std::swap(r->dm.dmPaperWidth, r->dm.dmPaperLength);
}

}  // namespace qelt
