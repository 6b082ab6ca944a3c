#include "model/model_table.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/data_index.h"
#include "model/halftones.h"
#include "model/ini_file.h"
#include "model/master_paper.h"
#include "model/master_tables.h"
#include "model/model_cache.h"
#include "model/model_environment.h"
#include "model/model_folder.h"
#include "model/model_reader.h"
#include "model/user_defaults.h"
#include "model/user_papers.h"
#include "model/watermark_store.h"
#include "platform/module_state.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// State of the common tables: loaded flag and the versions they were read from.
struct CommonState {
    bool loaded = false;
    int16_t verInitData2 = 0;
    int16_t verInitData3 = 0;
};

// Guarded by the model table lock. Entries are separate blocks that never move; a reloaded
// model gets a new block and the old one is retired, not freed, until the table is released.
CommonState g_common;
// Holds at most one current entry per stored name, so replacing an entry must reuse its slot.
std::vector<ModelEntry*> g_entries;
std::vector<ModelEntry*> g_retired;

// No constructor runs, so T must be a plain type for which zero bytes are a valid start. The
// result is null when the heap has no room; a missing cache buffer only means working without the
// cache file.
template <class T>
T* AllocZeroed() {
    return static_cast<T*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(T)));
}

void Free(void* p) {
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}

// The number is narrowed to 16 bits, so 65537 is kept as 1. Versions are compared only for
// equality, which means that a lower number triggers a reload just as a higher one does.
int16_t VersionOf(const IniFile& file) {
    return static_cast<int16_t>(file.Int(L"VERSION", L"Ver", 0));
}

// The name as an entry stores it (at most 64 characters).
std::wstring EntryName(const wchar_t* driverName) {
    std::wstring name = driverName ? driverName : L"";
    // Ensuring and looking up shorten the name in the same way, so a name of 70 characters still
    // finds its entry. Names that agree in their first 64 characters share one entry.
    if (name.size() > 64)
        name.resize(64);
    return name;
}

// The data files of a driver, as the index in the driver directory names them.
ModelFiles FilesOfDriver(const std::wstring& name) {
    std::wstring dir = DriverDirectory();
    // Without a driver directory the path stays empty. Appending the file name would give a path
    // with a leading backslash, which Windows resolves from the root of the current drive.
    std::shared_ptr<const IniFile> index = IniFile::Shared(dir.empty() ? dir : dir + L"\\" + kIndexFileName);
    return ModelFilesOf(*index, dir, name.c_str());
}

// The caller must hold the model table lock, because another thread's ensure may grow or change
// the list during the walk.
ModelEntry* FindLocked(const std::wstring& name) {
    for (ModelEntry* e : g_entries)
        if (name == e->info.szModelName)
            return e;
    return nullptr;
}

// Ensuring a model, the shared part: the master paper table and the halftone tables, from the common
// cache when its versions are current, otherwise from InitDataFile1 and 2 (then the cache is
// written anew and the predefined user papers are merged into the user file).
void EnsureCommonTables(const ModelFiles& files, const IniFile& initData2, const VersionStamp& now, bool force) {
    // The shared tables depend on the InitData2 and InitData3 versions alone; a new DefaultFile or
    // CustomFile version does not reload them. Forcing skips this shortcut, but a cache file with
    // current versions is still accepted below.
    if (g_common.loaded && g_common.verInitData2 == now.initData2 && g_common.verInitData3 == now.initData3 && !force)
        return;
    CommonCacheFile* cache = AllocZeroed<CommonCacheFile>();
    std::wstring path = CachePath(CacheDirectory(), files.initData1Name);
    // A count of -1 means that there is no usable cache. Matching versions are not enough, since
    // the paper rows must also pass their check, while a count of 0 is accepted.
    int count = -1;
    if (cache && ReadCommonCache(path, cache) && cache->verInitData2 == now.initData2 &&
        cache->verInitData3 == now.initData3)
        count = CheckMasterPaperRows(cache->papers);
    if (count >= 0) {
        std::memcpy(MutableMasterPapers(), cache->papers, sizeof cache->papers);
        SetMasterPaperCount(count);
        std::memcpy(MutableHalftones(), cache->halftones, sizeof cache->halftones);
    } else {
        LoadHalftonesFromModule(files.initData1.c_str(), MutableHalftones());
        SetMasterPaperCount(
            ReadMasterPaperTable(initData2, std::span<PaperRow, kMaxPapers>(MutableMasterPapers(), kMaxPapers)));
        // The merge writes to the user file, so the user-paper cache is refreshed after it; the
        // other way round it would miss the papers just added.
        MergePredefinedUserPapers(files.initData3.c_str());
        RefreshUserPaperCache();
        if (cache) {
            // The buffer may still hold a cache that was read and then rejected, so nothing of it
            // may reach the new file.
            std::memset(cache, 0, sizeof *cache);
            cache->totalSize = sizeof *cache;
            cache->verInitData2 = now.initData2;
            cache->verInitData3 = now.initData3;
            std::memcpy(cache->papers, MutableMasterPapers(), sizeof cache->papers);
            std::memcpy(cache->halftones, MutableHalftones(), sizeof cache->halftones);
            WriteCommonCache(path, *cache);
        }
    }
    Free(cache);
    // Recorded last, for both ways of loading, so the versions describe tables that are already
    // filled.
    g_common = {true, now.initData2, now.initData3};
}

// Ensuring a model, its own part: the model entry from its cache file when that holds the current versions, otherwise
// from the description files (then the cache is written anew).
void LoadEntry(ModelEntry* e,
               const std::wstring& name,
               const ModelFiles& files,
               const IniFile& defaults,
               const IniFile& custom,
               const VersionStamp& now) {
    std::wstring path = CachePath(CacheDirectory(), files.defaultFileName);
    ModelCacheFile* cache = AllocZeroed<ModelCacheFile>();
    if (cache && ReadModelCache(path, cache) && cache->entry.versions == now &&
        CheckModelEntry(cache->entry, MasterPaperCount())) {
        std::memcpy(e, &cache->entry, sizeof *e);
        // A cache file may have been written for another driver sharing the DefaultFile.
        std::memset(e->info.szModelName, 0, sizeof e->info.szModelName);
        name.copy(e->info.szModelName, std::size(e->info.szModelName) - 1);
        std::memset(e->userDefaults.driverName, 0, sizeof e->userDefaults.driverName);
        name.copy(e->userDefaults.driverName, std::size(e->userDefaults.driverName) - 1);
        RestoreHalftoneReferences(&e->info);
        SelectPaperListForLocale(&e->info, UserCountryCode());
        Free(cache);
        return;
    }
    ReadModelEntry({defaults, custom}, name.c_str(), MasterPaperCount(), e);
    InstallPredefinedWatermarks(Module().userIniPath, files.initData3.c_str());
    e->versions = now;
    e->valid = 1;
    if (cache) {
        cache->totalSize = sizeof *cache;
        std::memcpy(&cache->entry, e, sizeof *e);
        WriteModelCache(path, *cache);
    }
    Free(cache);
}

}  // namespace

bool EnsureModel(const wchar_t* driverName, VersionStamp* stamp, bool force) {
    std::wstring name = EntryName(driverName);
    // Held during the whole load, so a second thread asking for the same model waits and then
    // finds the finished entry.
    CriticalSectionLock lock(&Module().modelTableLock);

    ModelFiles files = FilesOfDriver(name);
    std::shared_ptr<const IniFile> initData2 = IniFile::Shared(files.initData2);
    std::shared_ptr<const IniFile> initData3 = IniFile::Shared(files.initData3);
    std::shared_ptr<const IniFile> defaults = IniFile::Shared(files.defaultFile);
    std::shared_ptr<const IniFile> custom = IniFile::Shared(files.customFile);
    VersionStamp now = {VersionOf(*initData2), VersionOf(*initData3), VersionOf(*defaults), VersionOf(*custom), {0, 0}};

    EnsureCommonTables(files, *initData2, now, force);

    ModelEntry* current = FindLocked(name);
    if (!current || current->valid != 1 || !(current->versions == now) || force) {
        // If the allocation fails, the old entry, where there is one, stays published.
        if (ModelEntry* fresh = AllocZeroed<ModelEntry>()) {
            LoadEntry(fresh, name, files, *defaults, *custom, now);
            // Publish the complete entry; the old one stays readable for callers holding it.
            if (current) {
                for (ModelEntry*& slot : g_entries)
                    if (slot == current)
                        slot = fresh;
                g_retired.push_back(current);
            } else {
                g_entries.push_back(fresh);
            }
        }
    }

    if (!stamp)
        return false;
    // The comparison is with the caller's own stamp, not with the table. A caller with an older
    // stamp gets true even when another call has already reloaded the entry.
    bool changed = stamp->initData2 != now.initData2 || stamp->initData3 != now.initData3 ||
                   stamp->defaultFile != now.defaultFile || stamp->customFile != now.customFile;
    *stamp = now;
    return changed;
}

const ModelEntry* FindModelEntry(const wchar_t* driverName) {
    std::wstring name = EntryName(driverName);
    CriticalSectionLock lock(&Module().modelTableLock);
    ModelEntry* e = FindLocked(name);
    if (!e)
        return nullptr;
    // A lookup also writes to the shared entry, here and in the paper list selection, so it needs
    // the lock even though callers receive a const pointer.
    e->info.InfoType &= ~1;
    SelectPaperListForLocale(&e->info, UserCountryCode());
    return e;
}

// The result points into the entry and stays readable just as long as the entry does.
const ModelInfo* FindModel(const wchar_t* driverName) {
    const ModelEntry* e = FindModelEntry(driverName);
    return e ? &e->info : nullptr;
}

const UserDefaults* FindUserDefaults(const wchar_t* driverName) {
    const ModelEntry* e = FindModelEntry(driverName);
    return e ? &e->userDefaults : nullptr;
}

bool CopyModelEntry(const wchar_t* driverName, ModelEntry* out) {
    // Covers both the lookup and the copy, so no other lookup can switch the paper list halfway
    // through. FindModelEntry enters the same critical section again, which Windows allows for the
    // owning thread. The output is untouched when there is no entry.
    CriticalSectionLock lock(&Module().modelTableLock);
    const ModelEntry* e = FindModelEntry(driverName);
    if (!e)
        return false;
    std::memcpy(out, e, sizeof *out);
    return true;
}

ModelTableStatus ModelTableState() {
    CriticalSectionLock lock(&Module().modelTableLock);
    return {g_common.loaded, g_common.verInitData2, g_common.verInitData3, static_cast<int>(g_entries.size()),
            MasterPaperCount()};
}

// Retired entries are freed too, so every pointer handed out earlier becomes invalid; no caller
// may still hold one. The shared tables are not cleared, but resetting their state makes the next
// ensure load them again.
void ReleaseModelTable() {
    CriticalSectionLock lock(&Module().modelTableLock);
    for (ModelEntry* e : g_entries)
        Free(e);
    for (ModelEntry* e : g_retired)
        Free(e);
    g_entries.clear();
    g_entries.shrink_to_fit();
    g_retired.clear();
    g_retired.shrink_to_fit();
    g_common = {};
}

// The entries move to the retired list and keep their memory until ReleaseModelTable. The cache
// files stay on disk, so the next ensure may still be served from them if their versions match.
void DiscardModelTable() {
    CriticalSectionLock lock(&Module().modelTableLock);
    g_retired.insert(g_retired.end(), g_entries.begin(), g_entries.end());
    g_entries.clear();
    g_common = {};
}

void DeleteModelCacheFiles(const wchar_t* driverName) {
    ModelFiles files = FilesOfDriver(EntryName(driverName));
    CriticalSectionLock lock(&Module().modelTableLock);
    // The common cache file is named after InitDataFile1, so deleting it also affects other
    // drivers whose index names the same file.
    for (const std::wstring& name : {files.initData1Name, files.defaultFileName})
        if (!name.empty())
            DeleteFileW(CachePath(CacheDirectory(), name).c_str());
}

// Merges regardless of any version or cache, whereas EnsureCommonTables merges only when it has to
// read the data files.
void InstallPredefinedUserPapers(const wchar_t* driverName) {
    MergePredefinedUserPapers(FilesOfDriver(EntryName(driverName)).initData3.c_str());
    RefreshUserPaperCache();
}

void FillCompiledPaperNames(HMODULE module) {
    FillPaperIdNames(module);
}

}  // namespace qelt
