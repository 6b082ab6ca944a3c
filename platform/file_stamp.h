// What tells a process whether a file it read earlier may have changed since: the file's size and
// time stamps, taken with one attribute query. Time stamps are too coarse to tell two quick writes
// apart, so a file written in the last two seconds never counts as unchanged.
#pragma once

#include <windows.h>

namespace qelt {

class FileStamp {
public:
    FileStamp() = default;
    // The stamp of a file now; an empty stamp for a missing file or a directory.
    static FileStamp Of(const wchar_t* path);

    bool Exists() const { return exists_; }
    // True when content read under this stamp still holds for a file now stamped now: the same
    // existing file, the same size and times, and not written in the last two seconds.
    bool StillHolds(const FileStamp& now) const;

private:
    bool exists_ = false;
    WIN32_FILE_ATTRIBUTE_DATA data_ = {};
};

}  // namespace qelt
