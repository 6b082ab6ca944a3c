/*
 * Keeps the user-defined papers of the user INI file in one global memory block, answers queries
 * from it and rewrites the stored entries. The block is a header (highest id, update number,
 * count) followed by fixed-size slots; its handle lives in the module state and the first query
 * creates it. Loading, querying, refreshing and writing enter the model table lock, often nested,
 * because replacing the cache frees the block. Both writers change the entries first and raise
 * "UpdateNo" last; a refresh compares the file stamp, then that number, and rebuilds the block
 * only when both differ. The planning of a rewrite touches neither file nor cache.
 */
#include "model/user_papers.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "model/data_values.h"
#include "model/ini_file.h"
#include "model/master_paper.h"
#include "model/model_info.h"
#include "model/paper_tables.h"
#include "platform/file_stamp.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/unique.h"

namespace qelt {
namespace {

constexpr UINT kIdsNumDefine = 2105;
constexpr UINT kIdsPaperEntry = 2106;
constexpr UINT kIdsPaperKey = 2107;
constexpr UINT kIdsUpdateNo = 2112;
// The terminator is included, so the code that builds a list compares its length with this value
// less one.
constexpr DWORD kPaperEntryCap = 513;  // "PaperEntry" is read to 512 characters
constexpr DWORD kValueCap = 256;
// Up to this id a new paper gets the highest id plus one; above it the lowest free id is searched
// instead.
constexpr int kHighestRegularId = 611;

// A key name from the module's string table, or the compiled text when the table lacks it.
std::wstring KeyName(UINT id, const wchar_t* fallback) {
    wchar_t text[64] = {};
    if (Module().instance && LoadStringW(Module().instance, id, text, static_cast<int>(std::size(text))) > 0)
        return text;
    return fallback;
}

std::wstring Section() {
    return Module().userPaperSection[0] ? std::wstring(Module().userPaperSection) : std::wstring(L"UserDefPaper");
}

// "Paper%d" with the id put in place of the "%d" as text.
std::wstring PaperKey(int id) {
    // The text is never used as a format string, so other percent signs in it stay literal.
    // "Paper%d" with 605 gives "Paper605"; a text without "%d" gets the id appended.
    std::wstring format = KeyName(kIdsPaperKey, L"Paper%d");
    size_t at = format.find(L"%d");
    if (at == std::wstring::npos)
        return format + std::to_wstring(id);
    return format.substr(0, at) + std::to_wstring(id) + format.substr(at + 2);
}

// Without the clamp the cast would wrap: 40000 would turn into -25536, where it now becomes 32767.
// Negative sizes become 0.
int16_t ClampSize(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, 0, 0x7FFF));
}

// An entry value: name, width, length, free-size flag, unit flag, separated by commas.
void ParseEntry(int id, std::wstring_view value, UserPaper* p) {
    // The zeroes supply the terminator of the name and the value of every field that a short entry
    // leaves out.
    std::memset(p, 0, sizeof *p);
    p->id = static_cast<int16_t>(id);
    size_t comma = value.find(L',');
    std::wstring_view name = value.substr(0, comma);
    name = name.substr(0, std::size(p->name) - 1);
    name.copy(p->name, name.size());
    size_t pos = SkipPastComma(value, 0);
    int32_t numbers[3] = {};
    // Each pass ends behind the next comma, so after three numbers pos stands behind the fourth.
    // "Card,900,1500,0,1" gives width 900, length 1500, free-size 0 and unit 1. A value that ends
    // early leaves the remaining numbers 0.
    for (int i = 0; i < 3 && pos < value.size(); ++i) {
        numbers[i] = ParseNumber(value.substr(pos));
        pos = SkipPastComma(value, pos);
    }
    p->width = ClampSize(numbers[0]);
    p->length = ClampSize(numbers[1]);
    p->freeSize = numbers[2] != 0;
    // The unit flag is the character right after the fourth comma.
    p->unit = pos < value.size() && value[pos] == L'1';
}

// The ids of a "PaperEntry" value, each ended by a comma; a last id without a comma is included.
std::vector<int> EntryIds(std::wstring_view list, size_t most) {
    std::vector<int> ids;
    size_t pos = 0;
    // The comma behind the last id moves pos to the end of the list and adds no further id:
    // "605,606," gives two ids, just as "605,606" does.
    while (pos < list.size() && ids.size() < most) {
        ids.push_back(ParseNumber(list.substr(pos)));
        pos = SkipPastComma(list, pos);
    }
    return ids;
}

// Builds a new cache block from the user INI file; null when it cannot be allocated. Slot i
// takes the i-th id of "PaperEntry"; the count is the number of ids ended by a comma, at most
// "numDefine" (clamped, as the file is writable by everyone). A listed id without a value
// leaves its slot empty (id 0, size 0 x 0), which no limit check lets through.
HGLOBAL LoadCacheBlock(const wchar_t* ini, int updateNo) {
    std::wstring section = Section();
    int n = std::clamp(ReadProfileInt(ini, section.c_str(), KeyName(kIdsNumDefine, L"numDefine").c_str(), 0), 0,
                       kMaxUserPapers);
    // With n at 0 the block still holds a header, so an empty store is cached too and is not read
    // again by each query.
    GlobalBlock block = AllocGlobal(sizeof(UserPaperCacheHeader) + static_cast<size_t>(n) * sizeof(UserPaper));
    if (!block)
        return nullptr;
    GlobalLock<BYTE> p(block.get());
    if (!p)
        return nullptr;
    auto* header = reinterpret_cast<UserPaperCacheHeader*>(p.get());
    auto* entries = reinterpret_cast<UserPaper*>(p.get() + sizeof(UserPaperCacheHeader));
    // The search for the maximum starts here, so a store without papers reports this id and not 0.
    header->highestId = kLowestUserPaperId;
    // Just the low 16 bits are kept; the refresh applies the same cast before it compares.
    header->updateNo = static_cast<int16_t>(updateNo);
    int count = 0;
    if (n > 0) {
        std::wstring list =
            ReadProfileText(ini, section.c_str(), KeyName(kIdsPaperEntry, L"PaperEntry").c_str(), kPaperEntryCap);
        std::wstring_view rest(list);
        size_t pos = 0;
        // The loop head does not bound i; the break at i + 1 >= n keeps it inside the allocated
        // slots. With n = 2 and "605,606,607," the third id is not read. With n = 5 and "605,606"
        // the second entry is parsed into slot 1, but the count stays 1.
        for (int i = 0; pos < rest.size(); ++i) {
            int id = ParseNumber(rest.substr(pos));
            size_t end = rest.find(L',', pos);
            std::wstring value = ReadProfileText(ini, section.c_str(), PaperKey(id).c_str(), kValueCap);
            if (!value.empty()) {
                ParseEntry(id, value, &entries[i]);
                // An id above 0x7FFF does not fit the 16-bit field and is passed over. A last id
                // without a comma still raises the maximum although it is not counted, so its
                // number is not handed out as new.
                if (id > header->highestId && id <= 0x7FFF)
                    header->highestId = static_cast<int16_t>(id);
            }
            if (end == std::wstring_view::npos) {
                count = i;  // the writer ends every id with a comma; this one is not counted
                break;
            }
            pos = end + 1;
            count = i + 1;
            if (i + 1 >= n)
                break;
        }
    }
    header->count = static_cast<int16_t>(count);
    // Ownership passes to the caller, who has to free the handle or store it as the cache.
    return block.release();
}

int ReadUpdateNo(const wchar_t* ini) {
    return ReadProfileInt(ini, Section().c_str(), KeyName(kIdsUpdateNo, L"UpdateNo").c_str(), 0);
}

// The user INI file as it was when the cache was last found current (under the model table lock).
FileStamp g_currentAt;

// The module state gets the new handle before the old block is freed, so it never names freed
// memory. Null empties the cache, and the next query then loads it again. The caller holds the
// model table lock.
void ReplaceCache(HGLOBAL block) {
    HGLOBAL old = std::exchange(Module().userPaperCache, block);
    if (old)
        GlobalFree(old);
}

// Locks the cache block, trying a few times as a moving block may be briefly unavailable.
BYTE* LockCache(HGLOBAL h) {
    // A successful lock stays in force after the return; the caller has to end it with
    // GlobalUnlock.
    for (int attempt = 0; attempt < 10; ++attempt)
        if (void* p = ::GlobalLock(h))
            return static_cast<BYTE*>(p);
    return nullptr;
}

bool InsideLimits(const UserPaper& p, const LimitSet& limits) {
    return p.width >= limits.minWidth && p.width <= limits.maxWidth && p.length >= limits.minLength &&
           p.length <= limits.maxLength;
}

// Writes one entry's record for a selector at out + offset; returns the record size (0 for a
// selector without records).
size_t RecordSize(int kind) {
    // The query uses these sizes both as the distance between records and for its check against
    // the buffer, so each must equal what WriteRecord writes for the same selector. A formatted
    // name takes 64 characters of 2 bytes, 128 in all, and 130 with the id in front.
    switch (kind) {
        case kUpId:
        case kUpFreeSize:
        case kUpUnit:
            return 2;
        case kUpName:
            return 128;
        case kUpIdName:
            return 130;
        case kUpSize:
        case kUpIdFreeSize:
            return 4;
        case kUpIdSize:
            return 6;
        case kUpEntry:
            return sizeof(UserPaper);
        case kUpIdEntry:
            return 2 + sizeof(UserPaper);
        case kUpSize32:
            return 8;
        case kUpIdSize32:
            return 12;
        case kUpShortName:
            return 32;
        default:
            return 0;
    }
}

void WriteRecord(int kind, const UserPaper& p, BYTE* out) {
    // Records are packed without padding, so a field may lie at an unaligned address, such as the
    // entry at offset 2; copying bytes avoids unaligned stores.
    auto put16 = [&](size_t at, int16_t v) { std::memcpy(out + at, &v, 2); };
    auto put32 = [&](size_t at, int32_t v) { std::memcpy(out + at, &v, 4); };
    auto putName = [&](size_t at) {
        // The whole field is written, zeroes included, so nothing of the caller's old buffer
        // content remains in it. The cut at 63 characters leaves room for the terminator.
        wchar_t name[64] = {};
        std::wstring text = FormatUserPaperName(p);
        text.copy(name, std::min<size_t>(text.size(), 63));
        std::memcpy(out + at, name, sizeof name);
    };
    switch (kind) {
        case kUpId:
            put16(0, p.id);
            break;
        case kUpName:
            putName(0);
            break;
        case kUpIdName:
            put16(0, p.id);
            putName(2);
            break;
        case kUpSize:
            put16(0, p.width);
            put16(2, p.length);
            break;
        case kUpIdSize:
            put16(0, p.id);
            put16(2, p.width);
            put16(4, p.length);
            break;
        case kUpEntry:
            std::memcpy(out, &p, sizeof p);
            break;
        case kUpIdEntry:
            put16(0, p.id);
            std::memcpy(out + 2, &p, sizeof p);
            break;
        case kUpFreeSize:
            put16(0, p.freeSize);
            break;
        case kUpIdFreeSize:
            put16(0, p.id);
            put16(2, p.freeSize);
            break;
        case kUpSize32:
            put32(0, p.width);
            put32(4, p.length);
            break;
        case kUpIdSize32:
            put32(0, p.id);
            put32(4, p.width);
            put32(8, p.length);
            break;
        // This is the plain name without the size text. At most 12 of the 16 characters are
        // filled, so the field always ends in zeroes.
        case kUpShortName: {
            wchar_t name[16] = {};
            std::wstring_view n(p.name, wcsnlen(p.name, std::size(p.name)));
            n.substr(0, 12).copy(name, 12);
            std::memcpy(out, name, sizeof name);
            break;
        }
        case kUpUnit:
            put16(0, p.unit);
            break;
        default:
            break;
    }
}

}  // namespace

void LoadUserPaperCache() {
    CriticalSectionLock lock(&Module().modelTableLock);
    if (Module().userPaperCache || !Module().userIniPath[0])
        return;
    // The stamp is taken before the file is read. A change made during the reading then differs
    // from it, and the next refresh looks at the file again.
    g_currentAt = FileStamp::Of(Module().userIniPath);
    FlushProfileCache(Module().userIniPath);
    Module().userPaperCache = LoadCacheBlock(Module().userIniPath, ReadUpdateNo(Module().userIniPath));
}

void RefreshUserPaperCache() {
    CriticalSectionLock lock(&Module().modelTableLock);
    const wchar_t* ini = Module().userIniPath;
    // Without a cache there is nothing to bring up to date: the first query loads the store as it stands.
    if (!ini[0] || !Module().userPaperCache)
        return;
    // A file unchanged since the cache was last found current needs no reading.
    const FileStamp now = FileStamp::Of(ini);
    if (g_currentAt.StillHolds(now))
        return;
    FlushProfileCache(ini);
    int updateNo = ReadUpdateNo(ini);
    // The new stamp is kept even when the update number turns out unchanged, so a write to another
    // section of the file costs one extra look and not one at every refresh.
    g_currentAt = now;
    // The header's lock ends with this block, before ReplaceCache frees the memory. If the header
    // cannot be locked, the number cannot be compared and the cache is rebuilt.
    if (HGLOBAL h = Module().userPaperCache) {
        GlobalLock<UserPaperCacheHeader> header(h);
        if (header && header->updateNo == static_cast<int16_t>(updateNo))
            return;
    }
    ReplaceCache(LoadCacheBlock(ini, updateNo));
}

void ReleaseUserPaperCache() {
    CriticalSectionLock lock(&Module().modelTableLock);
    ReplaceCache(nullptr);
}

bool FindUserPaper(int id, UserPaper* out) {
    if (id <= 0)
        return false;
    // Only -1 means that the id is not listed. A paper that is found gives the id of the following
    // slot, or 0 for the last one, so 0 is a success here.
    return QueryUserPapers(nullptr, kUpEntry | kUpNoLimits, out, sizeof *out, id) != -1;
}

// Works in three ways. The highest-id selector returns the header's value; a nonzero id looks up
// one paper and returns the id that follows it; id 0 lists the papers that pass the limits and
// returns their number. -1 means that there is no usable cache or no such id.
int QueryUserPapers(const LimitSet* limits, int selector, void* out, size_t outBytes, int id) {
    // Held until the return, as a refresh on another thread would free the block being read. The
    // nested load enters the same critical section again, which Windows allows to the owning
    // thread.
    CriticalSectionLock lock(&Module().modelTableLock);
    // The cache is loaded by the first query of the process.
    if (!Module().userPaperCache)
        LoadUserPaperCache();
    HGLOBAL h = Module().userPaperCache;
    if (!h)
        return -1;
    BYTE* p = LockCache(h);
    if (!p)
        return -1;
    size_t blockBytes = GlobalSize(h);
    const auto* header = reinterpret_cast<const UserPaperCacheHeader*>(p);
    const auto* entries = reinterpret_cast<const UserPaper*>(p + sizeof(UserPaperCacheHeader));
    // The stored count is held to what the block can contain, so the loops below cannot run past
    // its end.
    int count = std::clamp<int>(header->count, 0, static_cast<int>((blockBytes - sizeof *header) / sizeof(UserPaper)));
    // The low byte names the record form; the flags about limits lie above it.
    int kind = selector & 0xFF;
    const LimitSet inForce = limits ? *limits : LimitSet{0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0, 0, 0, 0};
    // Used for listing only. kUpNoLimits takes precedence over kUpOutsideLimits, and a lookup by
    // id consults neither.
    auto kept = [&](const UserPaper& e) {
        if (selector & kUpNoLimits)
            return true;
        bool inside = InsideLimits(e, inForce);
        return (selector & kUpOutsideLimits) ? !inside : inside;
    };
    size_t recordSize = RecordSize(kind);
    BYTE* o = static_cast<BYTE*>(out);
    int result = 0;

    if (kind == kUpHighestId) {
        result = header->highestId;
    } else if (id != 0) {
        result = -1;
        for (int k = 0; k < count; ++k) {
            if (entries[k].id != id)
                continue;
            // A missing or too small buffer suppresses the copy but not the result, so a caller
            // can merely test whether an id exists.
            if (o && recordSize && recordSize <= outBytes)
                WriteRecord(kind, entries[k], o);
            // With slots 605, 606 and 610, a lookup of 606 returns 610 and a lookup of 610 returns
            // 0. If the paper found lies outside the limits, bit 0x8000 is added: 610 becomes
            // 33378. The bit describes the paper looked up, not the one whose id is returned.
            result = k + 1 < count ? entries[k + 1].id : 0;
            if (!InsideLimits(entries[k], inForce))
                result |= 0x8000;
            break;
        }
    } else {
        int written = 0;
        int firstId = 0;
        for (int k = 0; k < count; ++k) {
            if (!kept(entries[k]))
                continue;
            if (written == 0)
                firstId = entries[k].id;
            size_t at = static_cast<size_t>(written) * recordSize;
            // Papers that no longer fit are still counted. With 6-byte records, 16 bytes of buffer
            // and three papers, those at 0 and 6 are written, the one at 12 would end at 18, and
            // the result is 3. A call without a buffer thus gives the number needed.
            if (o && recordSize && at + recordSize <= outBytes)
                WriteRecord(kind, entries[k], o + at);
            ++written;
        }
        result = written;
        // This form has no records: the buffer receives the count and the return value is the
        // first id kept, or 0 when there is none.
        if (kind == kUpCountFirst) {
            if (o && outBytes >= 4)
                std::memcpy(o, &written, 4);
            result = firstId;
        }
    }
    // Every path behind LockCache has to come through here; a return further up would leave the
    // block locked.
    GlobalUnlock(h);
    return result;
}

std::wstring FormatUserPaperName(const UserPaper& paper) {
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // beyond its end.
    std::wstring_view name(paper.name, wcsnlen(paper.name, std::size(paper.name)));
    bool inches = paper.unit != 0;
    return std::wstring(name.substr(0, 25)) + L" " + FormatLength(paper.width, inches) + L" x " +
           FormatLength(paper.length, inches) + (inches ? L"in" : L"mm");
}

void MergePredefinedUserPapers(const wchar_t* initData3Path) {
    const wchar_t* ini = Module().userIniPath;
    if (!ini[0] || !initData3Path || !*initData3Path)
        return;
    IniFile predefined;
    if (!predefined.Load(initData3Path))
        return;
    std::wstring section = Section();
    std::wstring numDefineKey = KeyName(kIdsNumDefine, L"numDefine");
    std::wstring entryKey = KeyName(kIdsPaperEntry, L"PaperEntry");
    // The predefined file is read under the fixed section name, while the user file is written
    // under the name that Section() gives.
    int b = std::clamp(predefined.Int(L"UserDefPaper", numDefineKey, 0), 0, kMaxUserPapers);
    if (b == 0)
        return;
    std::vector<int> ids = EntryIds(predefined.Value(L"UserDefPaper", entryKey, kPaperEntryCap), b);

    CriticalSectionLock lock(&Module().modelTableLock);
    // The Windows profile functions store Unicode text only in a file that is already Unicode, so
    // this has to come before the first write of a paper name.
    EnsureUnicodeProfile(ini);
    FlushProfileCache(ini);
    std::wstring list;
    for (int id : ids) {
        std::wstring key = PaperKey(id);
        std::wstring value(predefined.Value(L"UserDefPaper", key, kValueCap));
        // A predefined paper replaces the stored entry of the same id.
        WriteProfileText(ini, section.c_str(), key.c_str(), value.c_str());
        list += std::to_wstring(id) + L",";
    }
    int total = static_cast<int>(ids.size());
    std::wstring previous = ReadProfileText(ini, section.c_str(), entryKey.c_str(), kPaperEntryCap);
    for (int id : EntryIds(previous, kMaxUserPapers)) {
        // Predefined ids come first and the user's other ids follow: "605,606," merged with a
        // stored "606,609," gives "605,606,609," and a count of 3. Id 0 is dropped.
        if (id == 0 || std::find(ids.begin(), ids.end(), id) != ids.end() || total >= kMaxUserPapers)
            continue;
        std::wstring item = std::to_wstring(id) + L",";
        if (list.size() + item.size() > kPaperEntryCap - 1)
            break;
        list += item;
        ids.push_back(id);
        ++total;
    }
    WriteProfileText(ini, section.c_str(), entryKey.c_str(), list.c_str());
    WriteProfileText(ini, section.c_str(), numDefineKey.c_str(), std::to_wstring(total).c_str());
    std::wstring updateKey = KeyName(kIdsUpdateNo, L"UpdateNo");
    // The cache is not rebuilt here. The raised number makes the next refresh of a loaded cache,
    // in this or another process, read the papers again.
    int updateNo = ReadProfileInt(ini, section.c_str(), updateKey.c_str(), 0);
    WriteProfileText(ini, section.c_str(), updateKey.c_str(), std::to_wstring(updateNo + 1).c_str());
}

int NewUserPaperId() {
    CriticalSectionLock lock(&Module().modelTableLock);
    std::vector<int16_t> ids(kMaxUserPapers);
    // The buffer has room for the largest count a cache block can have. Without a cache the result
    // is -1, which the next line turns into an empty list.
    int n = QueryUserPapers(nullptr, kUpId | kUpNoLimits, ids.data(), ids.size() * sizeof(int16_t), 0);
    std::vector<int> used(ids.begin(), ids.begin() + std::max(n, 0));
    // The cache's highest id also counts listed ids whose slot stayed empty.
    used.push_back(QueryUserPapers(nullptr, kUpHighestId, nullptr, 0, 0));
    // The id is not reserved: until an entry is stored under it, another call returns the same
    // one.
    return NextUserPaperId(used);
}

int NextUserPaperId(std::span<const int> used) {
    int highest = kLowestUserPaperId;
    // Ids that do not fit 16 bits are ignored, as the result is stored in such a field.
    for (int id : used)
        if (id <= 0x7FFF)
            highest = std::max(highest, id);
    // A highest id of 611 still gives 612. From 612 on the search below starts at the lowest id
    // and takes the first gap; it ends because the list of used ids is finite.
    if (highest <= kHighestRegularId)
        return highest + 1;
    for (int id = kLowestUserPaperId;; ++id)
        if (std::find(used.begin(), used.end(), id) == used.end())
            return id;
}

std::vector<UserPaper> ReadUserPaperFile(const wchar_t* ini) {
    std::vector<UserPaper> out;
    if (!ini || !ini[0])
        return out;
    CriticalSectionLock lock(&Module().modelTableLock);
    FlushProfileCache(ini);
    // A block of its own, freed on return: the module's cache stays as it is, and the entries are
    // copied out before the block goes.
    GlobalBlock block(LoadCacheBlock(ini, ReadUpdateNo(ini)));
    GlobalLock<BYTE> p(block.get());
    if (!p)
        return out;
    const auto* header = reinterpret_cast<const UserPaperCacheHeader*>(p.get());
    const auto* entries = reinterpret_cast<const UserPaper*>(p.get() + sizeof(UserPaperCacheHeader));
    out.assign(entries, entries + std::max<int>(header->count, 0));
    return out;
}

// Numbering and order of the rewrite. Ids the store lists but the dialog did not show (outside
// this model's limits, or not readable as entries) stay, after the listed ones. A deleted id that
// a new entry takes again keeps that entry's value rather than being emptied.
UserPaperRewrite PlanUserPaperRewrite(std::span<const int> storedIds, const UserPaperEdits& edits) {
    UserPaperRewrite plan;
    auto contains = [](const auto& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); };
    // Starts with every stored id that is not deleted, including those the dialog did not show, so
    // a new paper cannot take the number of a hidden one.
    std::vector<int> used;
    for (int id : storedIds)
        if (!contains(edits.deleted, id))
            used.push_back(id);
    for (int id : edits.order) {
        auto pending = std::find_if(edits.pending.begin(), edits.pending.end(),
                                    [&](const UserPaper& p) { return p.id == id; });
        // A negative id stands for a new paper and gets its real number here. With 608, 609 and
        // 610 stored, 609 deleted and the order 610, -1, the new paper becomes 611, the list 610,
        // 611, 608, and 609 is emptied.
        if (id < 0) {
            if (pending == edits.pending.end())
                continue;
            UserPaper entry = *pending;
            entry.id = static_cast<int16_t>(NextUserPaperId(used));
            // Without this a second new paper in the same rewrite would get the same number.
            used.push_back(entry.id);
            plan.written.push_back(entry);
            plan.entryIds.push_back(entry.id);
            continue;
        }
        if (contains(edits.deleted, id) || contains(plan.entryIds, id) || !contains(storedIds, id))
            continue;
        // A paper without a pending edit keeps its place in the list, and its stored value is not
        // written again.
        if (pending != edits.pending.end())
            plan.written.push_back(*pending);
        plan.entryIds.push_back(id);
    }
    for (int id : storedIds)
        if (!contains(edits.deleted, id) && !contains(plan.entryIds, id))
            plan.entryIds.push_back(id);
    // If 610 was the highest id and is deleted while a new paper is added, the new one becomes 610
    // again; it is then in the list and must not be emptied.
    for (int id : edits.deleted)
        if (contains(storedIds, id) && !contains(plan.entryIds, id) && !contains(plan.emptied, id))
            plan.emptied.push_back(id);
    return plan;
}

bool RewriteUserPaperStore(const wchar_t* ini, const UserPaperEdits& edits) {
    if (!ini || !ini[0])
        return false;
    CriticalSectionLock lock(&Module().modelTableLock);
    if (!EnsureUnicodeProfile(ini))
        return false;
    FlushProfileCache(ini);
    const std::wstring section = Section();
    const std::wstring entryKey = KeyName(kIdsPaperEntry, L"PaperEntry");
    // The ids come from the file and not from the cache, so papers stored by another process since
    // the last refresh are kept.
    std::vector<int> stored =
        EntryIds(ReadProfileText(ini, section.c_str(), entryKey.c_str(), kPaperEntryCap), kMaxUserPapers);
    UserPaperRewrite plan = PlanUserPaperRewrite(stored, edits);
    bool ok = true;
    for (const UserPaper& p : plan.written) {
        std::wstring_view name(p.name, wcsnlen(p.name, std::size(p.name)));
        std::wstring value = std::wstring(name) + L"," + std::to_wstring(p.width) + L"," + std::to_wstring(p.length) +
                             L"," + std::to_wstring(p.freeSize ? 1 : 0) + L"," + std::to_wstring(p.unit ? 1 : 0);
        // The write stands before "&& ok" so that it is carried out even after an earlier one
        // failed; the result only records that something went wrong.
        ok = WriteProfileText(ini, section.c_str(), PaperKey(p.id).c_str(), value.c_str()) && ok;
    }
    for (int id : plan.emptied)
        ok = WriteProfileText(ini, section.c_str(), PaperKey(id).c_str(), L"") && ok;
    // "PaperEntry" is read back to 512 characters: ids that would not fit are not listed.
    std::wstring list;
    int count = 0;
    for (int id : plan.entryIds) {
        std::wstring item = std::to_wstring(id) + L",";
        // An id of three digits takes four characters with its comma, so 128 of them fill the 512
        // exactly. The count follows the shortened list, so "numDefine" agrees with it.
        if (list.size() + item.size() > kPaperEntryCap - 1)
            break;
        list += item;
        ++count;
    }
    ok = WriteProfileText(ini, section.c_str(), entryKey.c_str(), list.c_str()) && ok;
    ok = WriteProfileText(ini, section.c_str(), KeyName(kIdsNumDefine, L"numDefine").c_str(),
                          std::to_wstring(count).c_str()) &&
         ok;
    int updateNo = ReadUpdateNo(ini) + 1;
    ok = WriteProfileText(ini, section.c_str(), KeyName(kIdsUpdateNo, L"UpdateNo").c_str(),
                          std::to_wstring(updateNo).c_str()) &&
         ok;
    // Only the module's own store is cached; a rewrite of any other file leaves the cache alone.
    // The stamp is not renewed here, so the next refresh reads the number once more, finds it
    // equal and keeps this block.
    if (_wcsicmp(ini, Module().userIniPath) == 0) {
        FlushProfileCache(ini);
        ReplaceCache(LoadCacheBlock(ini, updateNo));
    }
    return ok;
}

}  // namespace qelt
