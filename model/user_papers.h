// The user-defined paper store: named paper sizes kept for all users in "QELT.INI" (section
// "UserDefPaper") and, per process, in a cache under the model table lock. Paper ids 356 and
// above in a settings record refer to its entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qelt {

struct LimitSet;

#pragma pack(push, 1)
struct UserPaper {
    int16_t id;
    wchar_t name[40];  // at most 39 characters kept
    int16_t width;     // 0.1 mm
    int16_t length;
    int16_t freeSize;  // 1: counts as a free size (like paper 264 rather than 256)
    int16_t unit;      // 1: shown in inches
};
static_assert(offsetof(UserPaper, name) == 2);
static_assert(offsetof(UserPaper, width) == 82);
static_assert(offsetof(UserPaper, length) == 84);
static_assert(offsetof(UserPaper, freeSize) == 86);
static_assert(offsetof(UserPaper, unit) == 88);
static_assert(sizeof(UserPaper) == 90);

struct UserPaperCacheHeader {
    int16_t highestId;  // 356 for an empty store
    int16_t count;
    int16_t updateNo;  // "UpdateNo" when the cache was loaded
};
static_assert(offsetof(UserPaperCacheHeader, count) == 2);
static_assert(offsetof(UserPaperCacheHeader, updateNo) == 4);
static_assert(sizeof(UserPaperCacheHeader) == 6);
#pragma pack(pop)

// The most entries a store holds: "PaperEntry" is read to 512 characters, two per id at least.
constexpr int kMaxUserPapers = 256;
constexpr int kLowestUserPaperId = 356;

// Loads the cache from the user INI file unless it is already present (the first query does).
void LoadUserPaperCache();

// Reloads a loaded cache when another writer has changed "UpdateNo" since it was loaded (called
// before paper lists are built and records merged); a cache not loaded yet is left to the first query.
void RefreshUserPaperCache();

// Drops the cache (for tests and for a store that was rewritten here).
void ReleaseUserPaperCache();

// The entry of an id, copied out; false when the store has no such id.
bool FindUserPaper(int id, UserPaper* out);

// Query selectors; the low byte chooses the answer, the flags change the limit filter.
enum UserPaperSelector : int {
    kUpCount = 1,              // result: entries kept
    kUpId = 2,                 // i16 id
    kUpName = 3,               // wchar[64] formatted name
    kUpIdName = 4,             // i16 id, wchar[64] formatted name
    kUpSize = 5,               // i16 width, i16 length
    kUpIdSize = 6,             // i16 id, width, length
    kUpEntry = 7,              // the 90-byte entry
    kUpIdEntry = 8,            // i16 id, the entry
    kUpFreeSize = 9,           // i16 free-size flag
    kUpIdFreeSize = 10,        // i16 id, free-size flag
    kUpHighestId = 11,         // result: highest id
    kUpSize32 = 12,            // i32 width, i32 length
    kUpIdSize32 = 13,          // i32 id, width, length
    kUpShortName = 14,         // wchar[16]: the name cut to 12 characters
    kUpCountFirst = 15,        // i32 number of kept entries written after the loop; result: the first id
    kUpUnit = 16,              // i16 unit flag
    kUpNoLimits = 0x100,       // keep every entry
    kUpOutsideLimits = 0x200,  // keep the entries outside the limits instead
};

// Answers a query over the store. With id 0 every kept entry (inside the free-size limits
// given, normally LimitsInForce, or all of them without limits) writes its record to out, one after the
// other, and the result is the number of kept entries (except for selectors 11 and 15). With an
// id only that entry is answered: the result is the id of the next entry (0 after the last),
// with 0x8000 when the entry lies outside the limits, or -1 when the store lacks the id. At most
// outBytes are written; records that do not fit are left out. -1 when the store is unavailable.
int QueryUserPapers(const LimitSet* limits, int selector, void* out, size_t outBytes, int id);

// The display name of an entry: the name cut to 25 characters, then "w x l" and the unit
// ("Photo 10x15 100.0 x 150.0mm", "Index 5x8 5.00 x 8.00in").
std::wstring FormatUserPaperName(const UserPaper& paper);

// Copies the predefined entries of InitDataFile3 into the user INI file (when the common tables
// are rebuilt); their ids come first in the new "PaperEntry", the user's other ids follow.
void MergePredefinedUserPapers(const wchar_t* initData3Path);

// The id for a new entry: the highest id + 1, or while the highest is above 611 the lowest free
// id from 356 upward.
int NewUserPaperId();

// The same rule over a set of ids in use (the highest counts from 356).
int NextUserPaperId(std::span<const int> used);

// The entries of a user INI file as the cache would hold them (without the limit filter).
std::vector<UserPaper> ReadUserPaperFile(const wchar_t* ini);

// What the user paper dialog hands back for the store: the entries added (temporary ids below 0)
// or changed, the stored ids deleted, and the ids of its list in display order.
struct UserPaperEdits {
    std::vector<UserPaper> pending;
    std::vector<int> deleted;
    std::vector<int> order;
};

// The store after the edits, as a plan of writes over the ids "PaperEntry" lists now.
struct UserPaperRewrite {
    std::vector<int> entryIds;       // the new "PaperEntry", in order
    std::vector<UserPaper> written;  // entries whose value is written (with permanent ids)
    std::vector<int> emptied;        // ids whose value is written empty
};
UserPaperRewrite PlanUserPaperRewrite(std::span<const int> storedIds, const UserPaperEdits& edits);

// Carries the edits into the user INI file ("PaperEntry", "numDefine", "UpdateNo" + 1 and the
// entry values) and, when it is this process's file, replaces the cache. False when the file
// cannot be written.
bool RewriteUserPaperStore(const wchar_t* ini, const UserPaperEdits& edits);

}  // namespace qelt
