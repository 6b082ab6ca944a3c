/*
 * Converts watermark entries between a fixed record and a comma-separated INI value, and keeps the
 * list as the keys of one INI section. Reading walks the section's keys, fetches each value and
 * parses it into a record; writing formats the records first, then replaces the section. Position
 * in the section is the only record of list order, so reordering means deleting and rewriting
 * keys. New keys and predefined ones share one number format, which lets them be compared by name.
 */
#include "model/watermark_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "model/data_values.h"
#include "model/ini_file.h"
#include "platform/module_state.h"
#include "platform/profile.h"

namespace qelt {
namespace {

constexpr UINT kIdsWatermarkSection = 2038;
constexpr size_t kTokenCap = 127;
constexpr size_t kTokenCount = 15;
// 15 * 128 = 1920 characters: fifteen full tokens, each with its comma or the final terminator.
constexpr DWORD kValueCap = kTokenCount * (kTokenCap + 1);
constexpr DWORD kEntryListCap = 513;  // "WatermarkEntry" is read to 512 characters

// A token number: blanks skipped, optional sign, decimal digits up to the first other character.
int32_t TokenNumber(std::wstring_view token) {
    size_t i = token.find_first_not_of(L" \t");
    // An empty or blank token yields 0, so tokens missing from a short value read as 0 as well.
    return i == std::wstring_view::npos ? 0 : ParseDecimal(token.substr(i));
}

// Clearing the whole field first leaves no old characters behind, and copying at most N - 1 keeps
// the last one as terminator.
template <size_t N>
void CopyCut(wchar_t (&field)[N], std::wstring_view text) {
    std::memset(field, 0, sizeof field);
    text.substr(0, N - 1).copy(field, N - 1);
}

std::wstring KeyOf(uint32_t number) {
    wchar_t key[16];
    // The width pads but does not cut: 83 gives "W0000083", and the largest 32-bit number, with
    // ten digits, still fits the buffer.
    std::swprintf(key, std::size(key), L"W%07lu", static_cast<unsigned long>(number));
    return key;
}

}  // namespace

std::wstring WatermarkSection() {
    return ModuleText(kIdsWatermarkSection, L"Watermark");
}

// Each token is cut to 127 characters before it is read, as the stored form allows no more.
void ParseWatermarkValue(std::wstring_view value, WatermarkEntry* e) {
    std::wstring_view tokens[kTokenCount];
    size_t pos = 0;
    // A trailing comma leaves pos equal to the size, which still yields one empty token; size + 1
    // marks the end and stops the loop.
    for (size_t i = 0; i < kTokenCount && pos <= value.size(); ++i) {
        size_t comma = value.find(L',', pos);
        size_t end = comma == std::wstring_view::npos ? value.size() : comma;
        // Only the view is cut; pos moves past the whole token, so an overlong one does not shift
        // those after it.
        tokens[i] = value.substr(pos, std::min(end - pos, kTokenCap));
        pos = comma == std::wstring_view::npos ? value.size() + 1 : comma + 1;
    }
    int32_t size = TokenNumber(tokens[0]);
    // Zero, negative and missing sizes become 1, and 900 becomes 600.
    e->size = static_cast<uint16_t>(size < 2 ? 1 : std::min(size, 600));
    e->angle = static_cast<int16_t>(std::clamp(TokenNumber(tokens[1]), -180, 180));
    e->color = static_cast<uint32_t>(std::clamp(TokenNumber(tokens[2]), 0, 0x00FFFFFF));
    e->xOffset = std::clamp(TokenNumber(tokens[3]), -1000, 1000);
    e->yOffset = std::clamp(TokenNumber(tokens[4]), -1000, 1000);
    e->weight = TokenNumber(tokens[5]);
    e->italic = static_cast<uint8_t>(TokenNumber(tokens[6]));
    e->charSet = static_cast<uint8_t>(TokenNumber(tokens[7]));
    CopyCut(e->faceName, tokens[8]);
    CopyCut(e->spare, L"");
    CopyCut(e->text, tokens[10]);
    // FormatWatermarkValue leaves tokens 9, 11 and 12 empty, so a value written by it reads back
    // with resolution 0.
    e->resolution = TokenNumber(tokens[12]);
    e->basePosition = static_cast<int16_t>(TokenNumber(tokens[13]));
    e->trim = static_cast<int16_t>(TokenNumber(tokens[14]));
}

bool WatermarkTextStorable(std::wstring_view text) {
    return text.find(L',') == std::wstring_view::npos;
}

std::wstring FormatWatermarkValue(const WatermarkEntry& e) {
    std::wstring_view face(e.faceName, wcsnlen(e.faceName, std::size(e.faceName)));
    std::wstring_view text(e.text, wcsnlen(e.text, std::size(e.text) - 1));
    // Empty can serve as the refusal because an accepted value always contains its commas.
    if (!WatermarkTextStorable(face) || !WatermarkTextStorable(text))
        return {};
    wchar_t numbers[128];
    std::swprintf(numbers, std::size(numbers), L"%u,%d,%lu,%d,%d,%d,%d,%d,", static_cast<unsigned>(e.size),
                  static_cast<int>(e.angle), static_cast<unsigned long>(e.color), static_cast<int>(e.xOffset),
                  static_cast<int>(e.yOffset), static_cast<int>(e.weight), static_cast<int>(e.italic),
                  static_cast<int>(e.charSet));
    wchar_t tail[32];
    // The first comma ends the text (token 10), the next two pass over tokens 11 and 12, and the
    // numbers land in 13 and 14.
    std::swprintf(tail, std::size(tail), L",,,%d,%d", static_cast<int>(e.basePosition), static_cast<int>(e.trim));
    return std::wstring(numbers) + std::wstring(face) + L",," + std::wstring(text) + tail;
}

bool ReadWatermark(const wchar_t* iniPath, const wchar_t* key, WatermarkEntry* entry) {
    if (!iniPath || !*iniPath || !key || !*key)
        return false;
    std::wstring value = ReadProfileText(iniPath, WatermarkSection().c_str(), key, kValueCap);
    if (value.empty())
        return false;
    ParseWatermarkValue(value, entry);
    // Parsing does not set the key, so it is filled in here, cut to 63 characters.
    CopyCut(entry->key, key);
    return true;
}

std::vector<WatermarkEntry> ReadWatermarkList(const wchar_t* iniPath) {
    std::vector<WatermarkEntry> list;
    std::wstring section = WatermarkSection();
    for (const std::wstring& key : ReadSectionKeys(iniPath, section.c_str())) {
        // Zeroed because parsing leaves the list links and the reserved bytes as they are.
        WatermarkEntry e = {};
        if (ReadWatermark(iniPath, key.c_str(), &e))
            list.push_back(e);
    }
    return list;
}

bool WriteWatermarkList(const wchar_t* iniPath, std::span<const WatermarkEntry> entries) {
    // Every entry is formatted before the file is touched, so a refused one returns while the
    // stored section is still whole.
    std::vector<std::pair<std::wstring, std::wstring>> lines;
    for (const WatermarkEntry& e : entries) {
        if (!e.key[0])
            continue;
        std::wstring value = FormatWatermarkValue(e);
        if (value.empty())
            return false;
        lines.emplace_back(std::wstring(e.key, wcsnlen(e.key, std::size(e.key))), std::move(value));
    }
    std::wstring section = WatermarkSection();
    EnsureUnicodeProfile(iniPath);
    DeleteProfileSection(iniPath, section.c_str());
    // The write stands before "&& ok" so that one failure does not short-circuit the remaining
    // entries.
    bool ok = true;
    for (const auto& [key, value] : lines)
        ok = WriteProfileText(iniPath, section.c_str(), key.c_str(), value.c_str()) && ok;
    return ok;
}

std::wstring NewWatermarkKey(std::wstring_view text, std::span<const WatermarkEntry> list) {
    // "AB" sums to 65 + 66 = 131, giving "W0000131". "BA" has the same sum, so with the first in
    // the list it gets "W0000132".
    uint32_t sum = 0;
    for (wchar_t c : text)
        sum += static_cast<uint16_t>(c);
    for (;;) {
        std::wstring key = KeyOf(sum);
        bool taken = std::any_of(list.begin(), list.end(), [&](const WatermarkEntry& e) { return key == e.key; });
        if (!taken)
            return key;
        ++sum;
    }
}

void InstallPredefinedWatermarks(const wchar_t* iniPath, const wchar_t* initData3Path) {
    if (!iniPath || !*iniPath || !initData3Path || !*initData3Path)
        return;
    IniFile predefined;
    if (!predefined.Load(initData3Path))
        return;
    int count = predefined.Int(L"WatermarkList", L"numDefine", 0);
    if (count <= 0)
        return;
    std::wstring_view list = predefined.Value(L"WatermarkList", L"WatermarkEntry", kEntryListCap);
    std::vector<std::wstring> installed;
    std::wstring section = WatermarkSection();
    EnsureUnicodeProfile(iniPath);
    size_t pos = 0;
    while (static_cast<int>(installed.size()) < count) {
        // An id counts only when a comma follows it: "1,2," yields 1 and 2, but "1,2" yields only
        // 1. The count is an upper limit on top of that.
        size_t comma = list.find(L',', pos);
        if (comma == std::wstring_view::npos)
            break;
        uint32_t n = static_cast<uint32_t>(TokenNumber(list.substr(pos, comma - pos)));
        pos = comma + 1;
        // The source key is unpadded and the stored one padded: id 7 is read from "WMK7" and
        // written as "W0000007".
        std::wstring value(predefined.Value(L"WatermarkList", L"WMK" + std::to_wstring(n), kValueCap));
        std::wstring key = KeyOf(n);
        // A key overwritten in place would keep its old position; deleting it first makes the
        // write add it anew. With A, W0000002, B stored and ids 1 and 2 predefined, this loop
        // leaves A, B, W0000001, W0000002, and the next one moves A and B behind.
        DeleteProfileKey(iniPath, section.c_str(), key.c_str());
        WriteProfileText(iniPath, section.c_str(), key.c_str(), value.c_str());
        installed.push_back(key);
    }
    // The user's own watermarks are written again after the predefined ones, keeping their order.
    for (const std::wstring& key : ReadSectionKeys(iniPath, section.c_str())) {
        // INI key names ignore case, so a stored "w0000007" is the predefined entry just written
        // and must not be moved behind it.
        if (std::any_of(installed.begin(), installed.end(),
                        [&](const std::wstring& k) { return _wcsicmp(k.c_str(), key.c_str()) == 0; }))
            continue;
        // The value has to be fetched before the delete, which removes its only stored copy.
        std::wstring value = ReadProfileText(iniPath, section.c_str(), key.c_str(), kValueCap);
        DeleteProfileKey(iniPath, section.c_str(), key.c_str());
        WriteProfileText(iniPath, section.c_str(), key.c_str(), value.c_str());
    }
}

}  // namespace qelt
