#include "model/ini_file.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "platform/file_stamp.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// Data files are a few kilobytes; anything beyond this is not a profile file of ours.
constexpr DWORD kMaxFileBytes = 16u << 20;

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\r' || c == L'\n' || c == 0x1A ||
           (c > 0x7F && std::iswspace(c));
}

wchar_t Fold(wchar_t c) {
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    return static_cast<wchar_t>(std::towupper(c));
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::wstring Decode(const BYTE* data, DWORD size) {
    std::wstring text;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        int n = MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(data + 3), size - 3, nullptr, 0);
        text.resize(n > 0 ? n : 0);
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(data + 3), size - 3, text.data(), n);
    } else if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        bool bigEndian = data[0] == 0xFE;
        text.resize((size - 2) / 2);
        for (size_t i = 0; i < text.size(); ++i) {
            BYTE a = data[2 + 2 * i], b = data[3 + 2 * i];
            text[i] = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
        }
    } else if (size) {
        int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), size, nullptr, 0);
        text.resize(n > 0 ? n : 0);
        if (n > 0)
            MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), size, text.data(), n);
    }
    return text;
}

// The files read last, with what identified their content when read.
struct SharedEntry {
    FileStamp stamp;
    std::shared_ptr<const IniFile> file;
    ULONGLONG used;
};
// Room for the description files of more than a hundred models (two each) and the shared files,
// so that a process serving many printers does not read its files again call after call.
constexpr size_t kSharedFiles = 256;
SRWLOCK g_sharedLock = SRWLOCK_INIT;
// By the path in upper case: paths name the same file whatever their case.
std::unordered_map<std::wstring, SharedEntry> g_shared;
ULONGLONG g_sharedClock = 0;

std::wstring PathKey(const std::wstring& path) {
    std::wstring key = path;
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towupper(c));
    return key;
}

}  // namespace

std::shared_ptr<const IniFile> IniFile::Shared(const std::wstring& path) {
    static const std::shared_ptr<const IniFile> empty = std::make_shared<IniFile>();
    const FileStamp stamp = FileStamp::Of(path.c_str());
    if (!stamp.Exists())
        return empty;
    const std::wstring key = PathKey(path);
    AcquireSRWLockExclusive(&g_sharedLock);
    auto found = g_shared.find(key);
    if (found != g_shared.end() && found->second.stamp.StillHolds(stamp)) {
        found->second.used = ++g_sharedClock;
        std::shared_ptr<const IniFile> file = found->second.file;
        ReleaseSRWLockExclusive(&g_sharedLock);
        return file;
    }
    ReleaseSRWLockExclusive(&g_sharedLock);
    auto file = std::make_shared<IniFile>();
    if (!file->Load(path.c_str()))
        return empty;
    AcquireSRWLockExclusive(&g_sharedLock);
    if (g_shared.find(key) == g_shared.end() && g_shared.size() >= kSharedFiles) {
        auto oldest = std::min_element(g_shared.begin(), g_shared.end(),
                                       [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        g_shared.erase(oldest);
    }
    g_shared[key] = {stamp, file, ++g_sharedClock};
    ReleaseSRWLockExclusive(&g_sharedLock);
    return file;
}

bool IniFile::Load(const wchar_t* path) {
    *this = IniFile();
    if (!path || !*path)
        return false;
    UniqueFile f(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f)
        return false;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(f.get(), &size) || size.QuadPart > kMaxFileBytes)
        return false;
    std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty() && (!ReadFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)))
        return false;
    Parse(Decode(bytes.data(), got));
    return true;
}

// Lines end at CR or LF. A line "[name]" opens a section (blanks inside the brackets do not
// count); any other non-blank line is a key, with the value after the first "=" (blanks
// around the "=" removed). Keys before the first section belong to an unnamed section. Comment
// lines are kept as keys like everything else: their names start with ";" and are never asked for.
void IniFile::Parse(std::wstring text) {
    text_ = std::move(text);
    sections_.clear();
    keys_.clear();
    loaded_ = true;
    sections_.push_back(Section{});
    auto range = [&](std::wstring_view part) {
        return Range{static_cast<uint32_t>(part.data() - text_.data()), static_cast<uint32_t>(part.size())};
    };

    std::wstring_view all(text_);
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = pos;
        while (end < all.size() && all[end] != L'\n' && all[end] != L'\r')
            ++end;
        std::wstring_view line = Trim(all.substr(pos, end - pos));
        pos = end;
        while (pos < all.size() && (all[pos] == L'\n' || all[pos] == L'\r'))
            ++pos;
        if (line.empty())
            continue;

        if (line.front() == L'[') {
            size_t close = line.find(L']');
            if (close != std::wstring_view::npos) {
                Section s;
                s.name = range(Trim(line.substr(1, close - 1)));
                s.firstKey = static_cast<uint32_t>(keys_.size());
                sections_.push_back(s);
                continue;
            }
            // A header without its bracket is read as a key, as the platform does.
        }
        Key k;
        size_t eq = line.find(L'=');
        if (eq == std::wstring_view::npos) {
            k.name = range(line);
        } else {
            k.name = range(Trim(line.substr(0, eq)));
            std::wstring_view value = Trim(line.substr(eq + 1));
            k.value = value.empty() ? Range{} : range(value);
            k.hasValue = true;
        }
        keys_.push_back(k);
        sections_.back().keyCount++;
    }
}

const IniFile::Section* IniFile::FindSection(std::wstring_view name) const {
    name = Trim(name);
    for (const Section& s : sections_)
        if (EqualNoCase(View(s.name), name))
            return &s;
    return nullptr;
}

bool IniFile::HasSection(std::wstring_view section) const {
    return FindSection(section) != nullptr;
}

std::wstring_view IniFile::Value(std::wstring_view section, std::wstring_view key, size_t cap) const {
    const Section* s = FindSection(section);
    if (!s || cap == 0)
        return {};
    key = Trim(key);
    for (uint32_t i = 0; i < s->keyCount; ++i) {
        const Key& k = keys_[s->firstKey + i];
        if (!EqualNoCase(View(k.name), key))
            continue;
        if (!k.hasValue)
            return {};
        std::wstring_view v = View(k.value);
        // One pair of enclosing quotes (the same character at both ends) is removed.
        if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v.substr(0, cap - 1);
    }
    return {};
}

DWORD IniFile::Read(std::wstring_view section, std::wstring_view key, wchar_t* buf, DWORD cap) const {
    if (!buf || cap == 0)
        return 0;
    std::wstring_view v = Value(section, key, cap);
    v.copy(buf, v.size());
    buf[v.size()] = L'\0';
    return static_cast<DWORD>(v.size());
}

int32_t IniFile::Int(std::wstring_view section, std::wstring_view key, int32_t fallback) const {
    // The platform reads the text into a 30-character buffer first.
    std::wstring_view v = Value(section, key, 30);
    if (v.empty())
        return fallback;
    size_t i = 0;
    while (i < v.size() && IsBlank(v[i]))
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == L'-' || v[i] == L'+'))
        negative = v[i++] == L'-';
    uint32_t n = 0;
    for (; i < v.size() && v[i] >= L'0' && v[i] <= L'9'; ++i)
        n = n * 10u + static_cast<uint32_t>(v[i] - L'0');
    return static_cast<int32_t>(negative ? 0u - n : n);
}

}  // namespace qelt
