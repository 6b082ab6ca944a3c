// Driver setting files: named snapshots of the document settings a user saved. The names and
// their order live in an index section of the user INI file; each setting is a 4518-byte file
// "<DefaultFile base>.B<slot>" in the user's local application-data folder.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model_info.h"

namespace qelt {

#pragma pack(push, 1)

// The model description as the setting saved it (the chunk has room beyond the record).
struct SettingModelBlock {
    ModelInfo info;
    uint8_t reserved[44];
};
static_assert(offsetof(SettingModelBlock, reserved) == 1948);
static_assert(sizeof(SettingModelBlock) == 1992);

// What a loaded or captured setting holds: the model block and the settings block, the latter in
// the layout of the user defaults.
struct SettingBlocks {
    SettingModelBlock model;
    UserDefaults settings;
};

struct SettingFileLayout {
    uint16_t chunkCount;  // 2
    uint16_t modelTag;    // 1
    uint16_t modelLength;  // 1992
    SettingModelBlock model;
    uint16_t settingsTag;    // 2
    uint16_t settingsLength;  // 2516
    UserDefaults settings;
};
static_assert(offsetof(SettingFileLayout, chunkCount) == 0);
static_assert(offsetof(SettingFileLayout, modelTag) == 2);
static_assert(offsetof(SettingFileLayout, modelLength) == 4);
static_assert(offsetof(SettingFileLayout, model) == 6);
static_assert(offsetof(SettingFileLayout, settingsTag) == 1998);
static_assert(offsetof(SettingFileLayout, settingsLength) == 2000);
static_assert(offsetof(SettingFileLayout, settings) == 2002);
static_assert(sizeof(SettingFileLayout) == 4518);

#pragma pack(pop)

constexpr int kMaxSettingSlots = 16;      // slots 1 and 2 are the two fixed entries
constexpr int kSettingNameChars = 128;     // longest "FILE%d" value read
constexpr size_t kSettingFileBytes = sizeof(SettingFileLayout);

// The index section of a model: "<DefaultFile base>, Driver Setting File" ("ABC.DEF" gives
// "ABC, Driver Setting File"), in the user INI file.
struct SettingIndex {
    std::wstring iniFile;
    std::wstring section;
    std::wstring fileBase;  // "ABC": setting files are "ABC.B<slot>"
};
SettingIndex SettingIndexOf(const wchar_t* iniFile, const wchar_t* defaultFile);
// The index of a driver: its "DefaultFile" in "QELT.DAT", in the user INI file of the module.
SettingIndex SettingIndexOfDriver(const wchar_t* driverName);

// The slot numbers of "Entry" in list order: at most 16 numbers, each 1 to 16, no repeats; other
// tokens are skipped.
std::vector<int> ParseSettingEntry(const wchar_t* entry);
std::wstring FormatSettingEntry(const std::vector<int>& slots);

// One listed setting: its slot and display name.
struct SettingEntry {
    int slot;
    std::wstring name;
};

// Makes the fixed entries on first use ("numDefine" missing): "FILE1" and "FILE2" with the two
// names, "Entry" = "1,2,", "numDefine" = "2". True when they were created.
bool EnsureSettingIndex(const SettingIndex& index, const wchar_t* defaultsName, const wchar_t* modifiedName);
// "numDefine"; 0 when missing.
int SettingCount(const SettingIndex& index);
// The saved settings (slots of "Entry" above 2 that carry a name), in list order.
std::vector<SettingEntry> SavedSettings(const SettingIndex& index);
// The slot of a listed name (case-sensitive); 0 when none.
int SlotOfSetting(const SettingIndex& index, const wchar_t* name);
// Registers a name in the smallest free slot; 0 when every slot is taken.
int RegisterSetting(const SettingIndex& index, const wchar_t* name);
// Removes a listed name's slot from "Entry" (its name key and file stay for reuse). False when
// the name is not listed.
bool UnregisterSetting(const SettingIndex& index, const wchar_t* name);

// The folder of the setting files: the user's local application-data folder +
// "\Varnelco\Drv\QELT" (created when missing). A test may set another (empty restores it).
std::wstring SettingFolder();
void SetSettingFolderForTesting(const std::wstring& folder);
// The setting file of a slot: "<folder>\<fileBase>.B<slot>".
std::wstring SettingFilePath(const std::wstring& folder, const SettingIndex& index, int slot);
// Reads a setting file: true only for a file of exactly 4518 bytes whose two chunks carry tags 1
// and 2 with lengths 1992 and 2516; blocks is left untouched otherwise.
bool ReadSettingFile(const wchar_t* path, SettingBlocks* blocks);
// Writes (creates or replaces) a setting file; false when it cannot be written.
bool WriteSettingFile(const wchar_t* path, const SettingBlocks& blocks);

}  // namespace qelt
