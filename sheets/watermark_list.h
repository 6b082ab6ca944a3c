// The sheet's working watermark list: line 0, the no-watermark entry made from the model's user
// defaults, then up to 16 watermarks of the store, each an entry of a RecordList.
#pragma once

#include <cstddef>
#include <vector>

#include "controls/record_list.h"
#include "model/model_info.h"
#include "model/watermark_store.h"

namespace qelt {

constexpr size_t kMaxWatermarkLines = 17;  // the no-watermark line and 16 watermarks

// The no-watermark entry: the user defaults' style, character set from the face's enumeration,
// resolution 300, no key and no text.
WatermarkEntry NoWatermarkEntry(const UserDefaults& defaults);

// Empties the list and loads it: the no-watermark entry, then up to 16 stored watermarks in
// their stored order. False when memory for an entry is short.
bool LoadWatermarkList(RecordList* list, const UserDefaults& defaults, const wchar_t* iniPath);

// Replaces the store's list by the list's watermarks (the no-watermark entry has no key),
// followed by those the file holds beyond the 16 the list took.
bool StoreWatermarkList(const RecordList& list, const wchar_t* iniPath);

// Copies of the entries, in list order.
std::vector<WatermarkEntry> WatermarkEntries(const RecordList& list);

// Appends a copy of entry (its links are the list's); false when memory is short.
bool AppendWatermark(RecordList* list, const WatermarkEntry& entry);

// Overwrites the entry of entry's key, keeping its links; false when no entry has that key.
bool ReplaceWatermark(RecordList* list, const WatermarkEntry& entry);

// Removes the entry of key (compared without case); false when none has it.
bool RemoveWatermark(RecordList* list, const wchar_t* key);

}  // namespace qelt
