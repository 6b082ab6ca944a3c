/*
 * Keeps a driver's named settings in numbered slots: an INI section lists them, and a binary file
 * for each slot holds the data. In the section, Entry lists the slots in use in their order, a
 * FILE key for each slot holds its name, and numDefine holds the count. EnsureSettingIndex creates
 * the section with slots 1 and 2, which SavedSettings does not report, and RegisterSetting and
 * UnregisterSetting then change the list. Index and files are handled separately, so a caller that
 * registers a setting uses the returned slot with SettingFilePath to write the file itself.
 */
#include "model/setting_store.h"

#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <memory>

#include "model/data_index.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// The count includes slots 1 and 2. Its presence also marks the section as set up.
constexpr wchar_t kCountKey[] = L"numDefine";
constexpr wchar_t kEntryKey[] = L"Entry";
// Limits the non-empty items read from Entry, including those that are then rejected.
constexpr int kMaxEntryNumbers = 16;

// An empty string means that no override is set.
std::wstring& FolderOverride() {
    static std::wstring folder;
    return folder;
}

std::wstring NameKey(int slot) {
    return L"FILE" + std::to_wstring(slot);
}

std::wstring ReadEntry(const SettingIndex& index) {
    return ReadProfileText(index.iniFile.c_str(), index.section.c_str(), kEntryKey, 256);
}

std::wstring ReadName(const SettingIndex& index, int slot) {
    return ReadProfileText(index.iniFile.c_str(), index.section.c_str(), NameKey(slot).c_str(), kSettingNameChars + 1);
}

bool WriteValue(const SettingIndex& index, const wchar_t* key, const std::wstring& value) {
    return WriteProfileText(index.iniFile.c_str(), index.section.c_str(), key, value.c_str());
}

// The profile calls drop one pair of quotes around a value: a name that is itself quoted is
// written inside another pair, so that it reads back as it was typed.
std::wstring IniValueOf(const std::wstring& name) {
    // 'Draft' in single quotes is stored with double quotes around it and loses only those when
    // read. The length test keeps a lone quote character from being taken for a pair.
    if (name.size() >= 2 && name.front() == name.back() && (name.front() == L'"' || name.front() == L'\''))
        return L'"' + name + L'"';
    return name;
}

}  // namespace

// The base is the file name up to its first dot: "AB12.DAT" gives the base "AB12" and the section
// "AB12, Driver Setting File". Null arguments count as empty texts.
SettingIndex SettingIndexOf(const wchar_t* iniFile, const wchar_t* defaultFile) {
    std::wstring base = defaultFile ? defaultFile : L"";
    base = base.substr(0, base.find(L'.'));
    return {iniFile ? iniFile : L"", base + L", Driver Setting File", base};
}

SettingIndex SettingIndexOfDriver(const wchar_t* driverName) {
    const std::wstring defaultFile = ReadProfileText(IndexPath().c_str(), driverName, L"DefaultFile", MAX_PATH);
    return SettingIndexOf(Module().userIniPath, defaultFile.c_str());
}

// Gives the valid slots in the order of the text, without duplicates: "2, 1,,2,x," gives 2 and 1,
// and four of its items count towards the limit.
std::vector<int> ParseSettingEntry(const wchar_t* entry) {
    std::vector<int> slots;
    if (!entry)
        return slots;
    int numbersRead = 0;
    const wchar_t* p = entry;
    while (*p && numbersRead < kMaxEntryNumbers) {
        const wchar_t* end = wcschr(p, L',');
        std::wstring token(p, end ? static_cast<size_t>(end - p) : wcslen(p));
        p = end ? end + 1 : p + token.size();
        // For an item of blanks only, the search finds nothing and this erases the whole token;
        // the next line then works on an empty string without harm.
        token.erase(0, token.find_first_not_of(L" \t"));
        token.erase(token.find_last_not_of(L" \t") + 1);
        if (token.empty())
            continue;
        ++numbersRead;
        // At most two characters, all digits, so stoi below can neither throw nor overflow.
        if (token.size() > 2 || !std::all_of(token.begin(), token.end(), [](wchar_t c) { return iswdigit(c); }))
            continue;
        const int slot = std::stoi(token);
        if (slot >= 1 && slot <= kMaxSettingSlots && std::find(slots.begin(), slots.end(), slot) == slots.end())
            slots.push_back(slot);
    }
    return slots;
}

// Every number is followed by a comma, the last one too, as in the initial "1,2,";
// ParseSettingEntry accepts that ending.
std::wstring FormatSettingEntry(const std::vector<int>& slots) {
    std::wstring text;
    for (int slot : slots)
        text += std::to_wstring(slot) + L",";
    return text;
}

// Returns true when the section had to be created and false when a count was already there, in
// which case nothing is changed. True does not tell whether the writes succeeded.
bool EnsureSettingIndex(const SettingIndex& index, const wchar_t* defaultsName, const wchar_t* modifiedName) {
    if (!ReadProfileText(index.iniFile.c_str(), index.section.c_str(), kCountKey, 16).empty())
        return false;
    // Comes before the first write, because the Windows profile functions keep characters outside
    // the ANSI code page only in a file that is already Unicode.
    EnsureUnicodeProfile(index.iniFile.c_str());
    WriteValue(index, NameKey(1).c_str(), IniValueOf(defaultsName));
    WriteValue(index, NameKey(2).c_str(), IniValueOf(modifiedName));
    WriteValue(index, kEntryKey, L"1,2,");
    // Written last, so a section that has a count was given its names and its list first.
    WriteValue(index, kCountKey, L"2");
    return true;
}

int SettingCount(const SettingIndex& index) {
    return ReadProfileInt(index.iniFile.c_str(), index.section.c_str(), kCountKey, 0);
}

std::vector<SettingEntry> SavedSettings(const SettingIndex& index) {
    std::vector<SettingEntry> saved;
    for (int slot : ParseSettingEntry(ReadEntry(index).c_str())) {
        // Slots 1 and 2 are the two entries EnsureSettingIndex creates, not settings saved by
        // name.
        if (slot <= 2)
            continue;
        std::wstring name = ReadName(index, slot);
        if (!name.empty())
            saved.push_back({slot, name});
    }
    return saved;
}

// Looks only at slots listed in Entry, including 1 and 2, and compares case-sensitively. 0 means
// not found, as slots start at 1.
int SlotOfSetting(const SettingIndex& index, const wchar_t* name) {
    if (!name || !name[0])
        return 0;
    for (int slot : ParseSettingEntry(ReadEntry(index).c_str()))
        if (ReadName(index, slot) == name)
            return slot;
    return 0;
}

// Takes the lowest slot missing from Entry and returns it, or 0 when all are in use. With "1,2,"
// the new setting gets slot 3, the list becomes "1,2,3," and the count goes from 2 to 3. The name
// is not compared with existing ones; SlotOfSetting answers that beforehand.
int RegisterSetting(const SettingIndex& index, const wchar_t* name) {
    std::vector<int> slots = ParseSettingEntry(ReadEntry(index).c_str());
    int free = 0;
    for (int n = 1; n <= kMaxSettingSlots && !free; ++n)
        if (std::find(slots.begin(), slots.end(), n) == slots.end())
            free = n;
    if (!free)
        return 0;
    EnsureUnicodeProfile(index.iniFile.c_str());
    // Overwrites a name left in this slot by a setting that was removed earlier.
    WriteValue(index, NameKey(free).c_str(), IniValueOf(name));
    slots.push_back(free);
    WriteValue(index, kEntryKey, FormatSettingEntry(slots));
    WriteValue(index, kCountKey, std::to_wstring(SettingCount(index) + 1));
    return free;
}

// Removes the slot from Entry and lowers the count, but leaves its name key and its file in place.
// Entry alone decides whether a slot is in use, so a name found in an unlisted slot gives false.
bool UnregisterSetting(const SettingIndex& index, const wchar_t* name) {
    int slot = 0;
    for (int n = 1; n <= kMaxSettingSlots && !slot; ++n)
        if (ReadName(index, n) == name)
            slot = n;
    std::vector<int> slots = ParseSettingEntry(ReadEntry(index).c_str());
    auto at = std::find(slots.begin(), slots.end(), slot);
    if (!slot || at == slots.end())
        return false;
    slots.erase(at);
    WriteValue(index, kEntryKey, FormatSettingEntry(slots));
    const int count = SettingCount(index);
    WriteValue(index, kCountKey, std::to_wstring(count > 0 ? count - 1 : 0));
    return true;
}

// Returns an empty string when the system gives no local application data folder.
std::wstring SettingFolder() {
    if (!FolderOverride().empty())
        return FolderOverride();
    wchar_t local[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
        return {};
    std::wstring folder = std::wstring(local) + L"\\Varnelco\\Drv\\QELT";
    // Creates the missing parent folders too. The result is not used, since a folder that already
    // exists also gives a code other than success.
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    return folder;
}

// Passing an empty string brings the normal folder back.
void SetSettingFolderForTesting(const std::wstring& folder) {
    FolderOverride() = folder;
}

std::wstring SettingFilePath(const std::wstring& folder, const SettingIndex& index, int slot) {
    return folder + L"\\" + index.fileBase + L".B" + std::to_wstring(slot);
}

// Fills blocks only after every check has passed, so a failed read leaves the caller's data as it
// was.
bool ReadSettingFile(const wchar_t* path, SettingBlocks* blocks) {
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file || GetFileSize(file.get(), nullptr) != kSettingFileBytes)
        return false;
    auto layout = std::make_unique<SettingFileLayout>();
    DWORD read = 0;
    if (!ReadFile(file.get(), layout.get(), sizeof *layout, &read, nullptr) || read != sizeof *layout)
        return false;
    const SettingFileLayout& l = *layout;
    // The tags and lengths must match the current structures exactly, so a file written with
    // blocks of another size is refused rather than misread.
    if (l.chunkCount != 2 || l.modelTag != 1 || l.modelLength != sizeof l.model || l.settingsTag != 2 ||
        l.settingsLength != sizeof l.settings)
        return false;
    blocks->model = l.model;
    blocks->settings = l.settings;
    return true;
}

bool WriteSettingFile(const wchar_t* path, const SettingBlocks& blocks) {
    auto layout = std::make_unique<SettingFileLayout>();
    SettingFileLayout& l = *layout;
    l.chunkCount = 2;
    l.modelTag = 1;
    l.modelLength = sizeof l.model;
    l.model = blocks.model;
    l.settingsTag = 2;
    l.settingsLength = sizeof l.settings;
    l.settings = blocks.settings;
    // An existing file is emptied first, and nobody else can open it during the write. If the
    // write stops halfway, the file is too short and ReadSettingFile refuses it.
    UniqueFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), &l, sizeof l, &written, nullptr) && written == sizeof l;
}

}  // namespace qelt
