// The binary cache files of the model description: the common cache (master paper table and
// halftone tables) named after InitDataFile1, and one model cache per model named after its
// DefaultFile, both ending in ".cah" in the cache folder. A cache file is trusted only after
// its size, its versions and the ranges of what it holds are checked; writing one is best effort.
#pragma once

#include <string>

#include "model/model_info.h"

namespace qelt {

// "<folder>\<name up to its first '.'>.cah"; empty when the name or the folder is empty.
std::wstring CachePath(const std::wstring& folder, const std::wstring& dataFileName);

// Reads a whole cache file of exactly the expected size whose first u32 states that size.
bool ReadCommonCache(const std::wstring& path, CommonCacheFile* out);
bool ReadModelCache(const std::wstring& path, ModelCacheFile* out);

// Range checks of cache contents (lists within their tables, counts within their arrays,
// texts terminated). A file failing them is rebuilt from the description files.
bool CheckModelEntry(const ModelEntry& entry, int masterPaperCount);

// Writes a cache file through a temporary file that replaces the old one, so that a reader in
// another process sees the old file or the new one, never a part. Failures are ignored.
void WriteCommonCache(const std::wstring& path, const CommonCacheFile& file);
void WriteModelCache(const std::wstring& path, const ModelCacheFile& file);

}  // namespace qelt
