/*
 * Keeps watermark entries in global memory records chained by handles, and carries them between
 * the ini file and the sheet. LoadWatermarkList has to run first, since it initialises the list
 * that the append, replace and remove functions work on. Searches and copies walk the chain
 * through ForEachEntry, and writes into a record go through CopyKeepingLinks so that the chain
 * stays whole. StoreWatermarkList finally merges the list with what the file still holds.
 */
#include "sheets/watermark_list.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "platform/unique.h"

namespace qelt {
namespace {

// Visits the records in chain order until visit returns false. A record that cannot be locked ends
// the walk silently, so callers then see only the entries before it.
template <class Visit>
void ForEachEntry(const RecordList& list, Visit&& visit) {
    for (HGLOBAL h = list.first; h;) {
        GlobalLock<WatermarkEntry> entry(h);
        if (!entry)
            return;
        const HGLOBAL next = static_cast<HGLOBAL>(entry->next);
        if (!visit(h, entry.get()))
            return;
        h = next;
    }
}

// Copies entry into a record of the list, leaving the record's own links alone.
void CopyKeepingLinks(WatermarkEntry* to, const WatermarkEntry& from) {
    // The links are the fields in front of size, so a field added before size would not be copied
    // either.
    constexpr size_t kLinks = offsetof(WatermarkEntry, size);
    std::memcpy(reinterpret_cast<char*>(to) + kLinks, reinterpret_cast<const char*>(&from) + kLinks,
                sizeof from - kLinks);
}

int CALLBACK TakeCharSet(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param) {
    *reinterpret_cast<BYTE*>(param) = lf->lfCharSet;
    // Zero stops the enumeration, so the first character set reported wins.
    return 0;
}

BYTE CharSetOfFace(const wchar_t* face) {
    BYTE charSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy_s(lf.lfFaceName, face, _TRUNCATE);
    // An empty name would enumerate every family instead of one face. In that case, or when the
    // face is not found, DEFAULT_CHARSET remains the answer.
    if (screen && lf.lfFaceName[0])
        EnumFontFamiliesExW(screen, &lf, TakeCharSet, reinterpret_cast<LPARAM>(&charSet), 0);
    if (screen)
        ReleaseDC(nullptr, screen);
    return charSet;
}

}  // namespace

WatermarkEntry NoWatermarkEntry(const UserDefaults& d) {
    WatermarkEntry e = {};
    e.size = static_cast<uint16_t>(d.UDwFontSize);
    e.angle = d.UDwAngle;
    e.color = d.UDdwColor;
    e.xOffset = d.UDxOffset;
    e.yOffset = d.UDyOffset;
    wcsncpy_s(e.faceName, d.UDszFont, _TRUNCATE);
    e.weight = d.UDlfWeight;
    e.italic = d.UDlfItalic;
    // Reads the name copied into the entry, so it must follow that copy.
    e.charSet = CharSetOfFace(e.faceName);
    e.resolution = 300;
    e.basePosition = d.UDBasePos;
    e.trim = d.UDTrim;
    return e;
}

bool LoadWatermarkList(RecordList* list, const UserDefaults& defaults, const wchar_t* iniPath) {
    RecordListInit(list, sizeof(WatermarkEntry));
    if (!AppendWatermark(list, NoWatermarkEntry(defaults)))
        return false;
    for (const WatermarkEntry& e : ReadWatermarkList(iniPath)) {
        if (static_cast<size_t>(list->count) >= kMaxWatermarkLines)
            break;
        if (!AppendWatermark(list, e))
            return false;
    }
    return true;
}

// Watermarks the file holds beyond the 16 the list shows were never the user's to change here:
// they are written again after the list's, so that storing the list loses none of them.
bool StoreWatermarkList(const RecordList& list, const wchar_t* iniPath) {
    std::vector<WatermarkEntry> entries = WatermarkEntries(list);
    const std::vector<WatermarkEntry> stored = ReadWatermarkList(iniPath);
    // Starts at index 16, the first watermark the list had no room for. With 20 in the file, 16 to
    // 19 are considered; a missing one among 0 to 15 was removed by the user and must not return.
    for (size_t i = kMaxWatermarkLines - 1; i < stored.size(); ++i) {
        // A key already in the list is skipped, so the list's version wins and no key is written
        // twice.
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const WatermarkEntry& e) { return _wcsicmp(e.key, stored[i].key) == 0; });
        if (!listed)
            entries.push_back(stored[i]);
    }
    return WriteWatermarkList(iniPath, entries);
}

std::vector<WatermarkEntry> WatermarkEntries(const RecordList& list) {
    std::vector<WatermarkEntry> entries;
    ForEachEntry(list, [&](HGLOBAL, const WatermarkEntry* e) {
        entries.push_back(*e);
        return true;
    });
    return entries;
}

bool AppendWatermark(RecordList* list, const WatermarkEntry& entry) {
    HGLOBAL record = RecordListAdd(list);
    GlobalLock<WatermarkEntry> fresh(record);
    if (!fresh)
        return false;
    CopyKeepingLinks(fresh.get(), entry);
    return true;
}

// Keys are compared without case and the first match is overwritten. An empty key matches the
// no-watermark line.
bool ReplaceWatermark(RecordList* list, const WatermarkEntry& entry) {
    bool found = false;
    ForEachEntry(*list, [&](HGLOBAL, WatermarkEntry* e) {
        if (_wcsicmp(e->key, entry.key) != 0)
            return true;
        CopyKeepingLinks(e, entry);
        found = true;
        return false;
    });
    return found;
}

bool RemoveWatermark(RecordList* list, const wchar_t* key) {
    HGLOBAL match = nullptr;
    ForEachEntry(*list, [&](HGLOBAL h, const WatermarkEntry* e) {
        if (_wcsicmp(e->key, key) != 0)
            return true;
        match = h;
        return false;
    });
    // The removal waits until the walk has ended, when the matching record is no longer locked.
    return match && RecordListRemove(list, match);
}

}  // namespace qelt
