// Records as the exported calls see them: the printer's stored record when it can be trusted,
// the data-version words of a record, and the upright form of paper 82.
#pragma once

#include <windows.h>

#include "model/model_info.h"
#include "model/settings_record.h"
#include "platform/spooler.h"
#include "platform/unique.h"

namespace qelt {

// The stored record a spooler query returned (a pDevMode inside block), when it is a whole
// 2596-byte record of this driver lying inside the block; null otherwise. Shorter or foreign
// records are stale: nothing past their own header is read.
const SettingsRecord* UsableStoredRecord(const InfoBlock& block, const DEVMODEW* stored);

// The four data versions and the two reserved words of a record (offsets 1072 to 1083).
VersionStamp StampOf(const SettingsRecord& record);
void WriteStamp(SettingsRecord* record, const VersionStamp& stamp);
// True when the four data versions agree (the reserved words do not count).
bool SameDataVersions(const VersionStamp& a, const VersionStamp& b);

// Paper 82 is a rotated size, its width the longer side: a record holding it upright is turned.
void UprightPaper82(SettingsRecord* record);

}  // namespace qelt
