/*
 * Moves the fixed-layout cache structures between memory and disk as raw bytes. Reading takes two
 * steps: ReadCommonCache and ReadModelCache prove only that a file has the right length and states
 * it, then CheckModelEntry tests counts, indexes and texts, so it has to pass before a model
 * entry's lists are used. Writers expect totalSize to be filled in already, or the next read
 * rejects the file.
 */
#include "model/model_cache.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <iterator>

#include "model/master_tables.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// The buffer may already be overwritten when the result is false, so the caller must not use it
// then.
bool ReadExactly(const std::wstring& path, void* out, DWORD size) {
    if (path.empty())
        return false;
    // FILE_SHARE_DELETE lets another process rename or delete the file while it is open here.
    // Write sharing is left out, so a file still open for writing is not read.
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f)
        return false;
    LARGE_INTEGER fileSize = {};
    if (!GetFileSizeEx(f.get(), &fileSize) || fileSize.QuadPart != size)
        return false;
    DWORD got = 0;
    if (!ReadFile(f.get(), out, size, &got, nullptr) || got != size)
        return false;
    uint32_t stated = 0;
    std::memcpy(&stated, out, sizeof stated);
    return stated == size;
}

void WriteReplacing(const std::wstring& path, const void* data, DWORD size) {
    if (path.empty())
        return;
    // Process and thread ids keep concurrent writers off each other's temporary file; staying in
    // the target folder keeps the final move within one volume.
    std::wstring temp =
        path + L"." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(GetCurrentThreadId()) + L".tmp";
    {
        UniqueFile f(
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f)
            return;
        DWORD written = 0;
        if (!WriteFile(f.get(), data, size, &written, nullptr) || written != size) {
            // The handle allows no sharing, so it must be closed before the delete can succeed.
            f.reset();
            DeleteFileW(temp.c_str());
            return;
        }
    }
    if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        DeleteFileW(temp.c_str());
}

template <size_t N>
bool Terminated(const wchar_t (&text)[N]) {
    return wmemchr(text, L'\0', N) != nullptr;
}

// The count is tested first because it comes from the file and could otherwise drive the loop past
// the array.
bool ListInRange(const int32_t* items, int count, int capacity, int rows) {
    if (count < 0 || count > capacity)
        return false;
    for (int i = 0; i < count; ++i)
        if (items[i] < 0 || items[i] >= rows)
            return false;
    return true;
}

// Position 0 passes even for an empty list: a count of 3 allows 0 to 2, a count of 0 allows just
// 0. Passing therefore does not prove that an item exists.
bool PositionInRange(int32_t position, int count) {
    return position == 0 || (position > 0 && position < count);
}

}  // namespace

std::wstring CachePath(const std::wstring& folder, const std::wstring& dataFileName) {
    // "M1.A.DAT" and "M1.B.DAT" both give "M1.cah", so names must differ before the first dot.
    // ".DAT" has no stem and gives an empty path, which reading and writing both refuse.
    std::wstring stem = dataFileName.substr(0, dataFileName.find(L'.')).substr(0, 255);
    if (folder.empty() || stem.empty())
        return {};
    return folder + L"\\" + stem + L".cah";
}

bool ReadCommonCache(const std::wstring& path, CommonCacheFile* out) {
    return ReadExactly(path, out, sizeof *out);
}

bool ReadModelCache(const std::wstring& path, ModelCacheFile* out) {
    return ReadExactly(path, out, sizeof *out);
}

bool CheckModelEntry(const ModelEntry& e, int masterPaperCount) {
    const ModelInfo& m = e.info;
    if (e.valid != 1 || !Terminated(m.szModelName) || !Terminated(e.userDefaults.driverName) ||
        !Terminated(e.userDefaults.UDszFont) || !Terminated(e.userDefaults.UDValCode_Pass) ||
        !Terminated(e.userDefaults.szWatermarkKey))
        return false;
    if (!ListInRange(m.paperList, m.paperCount, kMaxPapers, masterPaperCount) ||
        !ListInRange(m.inchPaperList, m.inchPaperCount, kMaxPapers, masterPaperCount) ||
        !ListInRange(m.mmPaperList, m.mmPaperCount, kMaxPapers, masterPaperCount) ||
        !ListInRange(m.sourceList, m.sourceCount, kMaxListItems, kSourceRows) ||
        !ListInRange(m.paperTypeList, m.paperTypeCount, kMaxListItems, kPaperTypeRows) ||
        !ListInRange(m.mediaList, m.mediaCount, kMaxListItems, e.mediaTableCount))
        return false;
    if (!PositionInRange(m.defaultPaper, m.paperCount) || !PositionInRange(m.inchDefaultPaper, m.inchPaperCount) ||
        !PositionInRange(m.mmDefaultPaper, m.mmPaperCount) ||
        !(m.defaultSource == -1 || PositionInRange(m.defaultSource, m.sourceCount)) ||
        !PositionInRange(m.defaultPaperType, m.paperTypeCount) || !PositionInRange(m.defaultMedia, m.mediaCount))
        return false;
    for (int16_t q : m.QualityType)
        if (q < -1 || q >= kResolutionRows)
            return false;
    if (e.mediaTableCount < 0 || e.mediaTableCount > kMaxListItems || e.substCount != kFontSubstRows)
        return false;
    for (const FontSubstRow& row : e.substTable)
        if (!Terminated(row.trueTypeFace) || !Terminated(row.deviceFace))
            return false;
    return true;
}

void WriteCommonCache(const std::wstring& path, const CommonCacheFile& file) {
    WriteReplacing(path, &file, sizeof file);
}

void WriteModelCache(const std::wstring& path, const ModelCacheFile& file) {
    WriteReplacing(path, &file, sizeof file);
}

}  // namespace qelt
