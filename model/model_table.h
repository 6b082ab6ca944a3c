// The process-wide model table: one entry per printer driver, read from the driver's data files
// (or their binary cache files) on demand and kept until the process ends. Every driver call
// that needs a model ensures it first and looks it up afterwards.
#pragma once

#include <windows.h>

#include "model/model_info.h"

namespace qelt {

// Loads or refreshes the common tables and the driver's entry (under the model table lock): a
// model is read again whenever one of its four data versions changed, or when forced. When
// stamp is given, returns whether the current versions differ from the stamp and then writes
// them into it (four versions and two zero words); otherwise returns false.
bool EnsureModel(const wchar_t* driverName, VersionStamp* stamp = nullptr, bool force = false);

// The entry of a driver (exact, case-sensitive name), or null. The entry stays at its address
// for the life of the process; a reload publishes a new entry and keeps the old one readable,
// so a caller holding a pointer never reads freed memory, but it sees new data only after it
// looks the entry up again. Every lookup re-selects the paper list for the user's locale.
const ModelEntry* FindModelEntry(const wchar_t* driverName);
const ModelInfo* FindModel(const wchar_t* driverName);
const UserDefaults* FindUserDefaults(const wchar_t* driverName);

// Copies a driver's entry under the lock; false when there is none.
bool CopyModelEntry(const wchar_t* driverName, ModelEntry* out);

// What the table holds, for diagnostics and tests.
struct ModelTableStatus {
    bool commonTablesLoaded;
    int16_t verInitData2;
    int16_t verInitData3;
    int entryCount;
    int masterPaperCount;
};
ModelTableStatus ModelTableState();

// Frees every entry and forgets the common tables (process detach; tests).
void ReleaseModelTable();

// Forgets every entry and the common tables so that the next ensure reads them again (driver
// upgrade). Entries stay readable for callers that still hold them.
void DiscardModelTable();

// Deletes the common cache file and the model cache file of a driver.
void DeleteModelCacheFiles(const wchar_t* driverName);

// Merges the predefined user papers of a driver's InitDataFile3 into the user file and reloads
// the user-paper cache (printer installation).
void InstallPredefinedUserPapers(const wchar_t* driverName);

// The module-attach step of the model: the paper id table's names from the module's own string
// table.
void FillCompiledPaperNames(HMODULE module);

}  // namespace qelt
