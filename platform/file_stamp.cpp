/*
 * Takes a file's attributes as a stamp and later compares two stamps to decide whether content
 * read earlier can be reused. Doubtful cases count as changed, which costs only another read.
 */
#include "platform/file_stamp.h"

namespace qelt {
namespace {

constexpr ULONGLONG kRecentWrite = 2ull * 10000000ull;  // 2 s in 100 ns units

ULONGLONG AsUInt64(FILETIME t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

FileStamp FileStamp::Of(const wchar_t* path) {
    FileStamp stamp;
    if (path && *path && GetFileAttributesExW(path, GetFileExInfoStandard, &stamp.data_) &&
        !(stamp.data_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        stamp.exists_ = true;
    return stamp;
}

bool FileStamp::StillHolds(const FileStamp& now) const {
    if (!exists_ || !now.exists_)
        return false;
    const WIN32_FILE_ATTRIBUTE_DATA& a = data_;
    const WIN32_FILE_ATTRIBUTE_DATA& b = now.data_;
    if (a.nFileSizeLow != b.nFileSizeLow || a.nFileSizeHigh != b.nFileSizeHigh ||
        AsUInt64(a.ftLastWriteTime) != AsUInt64(b.ftLastWriteTime) ||
        AsUInt64(a.ftCreationTime) != AsUInt64(b.ftCreationTime))
        return false;
    FILETIME clock;
    GetSystemTimeAsFileTime(&clock);
    // The age is measured against the current clock: a file written at second 10 can match from
    // second 12 on, and a write time in the future fails.
    return AsUInt64(b.ftLastWriteTime) + kRecentWrite <= AsUInt64(clock);
}

}  // namespace qelt
