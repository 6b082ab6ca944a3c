#include "sheets/dialogs/font_values.h"

#include <algorithm>
#include <cwchar>

namespace qelt {
namespace {

bool IsTarget(const ResidentFont& f) {
    return (f.flags & kResidentFontTarget) != 0;
}

template <class Entries>
auto* EntryIn(Entries& entries, std::wstring_view face) {
    const std::wstring stored = StoredFaceName(face);
    auto it = std::find_if(entries.begin(), entries.end(), [&](const FontSubstEntry& e) { return stored == e.faceName; });
    return it == entries.end() ? nullptr : &*it;
}

FontSubstEntry* EntryFor(FontSubstitutions* s, std::wstring_view face) {
    return EntryIn(s->entries, face);
}

}  // namespace

std::wstring StoredFaceName(std::wstring_view face) {
    return std::wstring(face.substr(0, 31));
}

int TargetLineOf(const ResidentFontTable& fonts, int32_t printerFont) {
    if (printerFont < 0 || printerFont >= static_cast<int32_t>(fonts.size()) || !IsTarget(fonts[printerFont]))
        return 0;
    int line = 0;
    for (int32_t i = 0; i <= printerFont; ++i)
        line += IsTarget(fonts[i]) ? 1 : 0;
    return line;
}

int32_t TargetIndexOfLine(const ResidentFontTable& fonts, int line) {
    if (line <= 0)
        return -1;
    int seen = 0;
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (IsTarget(fonts[i]) && ++seen == line)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t MappingOf(const FontSubstitutions& subst, std::wstring_view face) {
    const FontSubstEntry* e = EntryIn(subst.entries, face);
    return e ? e->printerFont : -1;
}

void ChooseTarget(FontSubstitutions* s, std::wstring_view face, int32_t printerFont) {
    const std::wstring stored = StoredFaceName(face);
    if (stored.empty())
        return;
    FontSubstEntry* e = EntryFor(s, stored);
    if (printerFont >= 0) {
        if (e) {
            e->printerFont = printerFont;
        } else {
            FontSubstEntry added = {};
            wcsncpy(added.faceName, stored.c_str(), 31);
            added.printerFont = printerFont;
            s->entries.push_back(added);
        }
        return;
    }
    if (!e)
        return;
    const bool someDefault = std::any_of(s->fonts.begin(), s->fonts.end(), [&](const ResidentFont& f) {
        return IsTarget(f) && StoredFaceName(f.defaultFace) == stored;
    });
    if (someDefault) {
        e->printerFont = -1;
        return;
    }
    std::erase_if(s->entries, [&](const FontSubstEntry& x) { return stored == x.faceName; });
}

std::vector<UINT> TargetWarnings(const InstalledFace& face, const ResidentFont& font) {
    std::vector<UINT> warnings;
    if (face.charSet >= 128 && font.kind != kDoubleByteFontKind)
        warnings.push_back(kMsgDoubleByteMismatch);
    const bool proportional = (font.flags & kResidentFontProportional) != 0;
    if (face.fixedPitch == proportional)
        warnings.push_back(kMsgPitchMismatch);
    return warnings;
}

std::vector<std::wstring> MapIdenticalNames(FontSubstitutions* s, std::span<const InstalledFace> faces) {
    std::vector<std::wstring> mapped;
    for (size_t i = 0; i < s->fonts.size(); ++i) {
        const ResidentFont& f = s->fonts[i];
        if (!IsTarget(f))
            continue;
        const bool installed = std::any_of(faces.begin(), faces.end(), [&](const InstalledFace& face) {
            return face.name == f.displayName && face.fullName == f.displayName;
        });
        if (!installed || EntryFor(s, f.displayName))
            continue;
        ChooseTarget(s, f.displayName, static_cast<int32_t>(i));
        mapped.push_back(f.displayName);
    }
    return mapped;
}

std::wstring JoinNames(std::span<const std::wstring> names, size_t limit) {
    std::wstring text;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring next = (text.empty() ? L"" : L", ") + names[i];
        // Room for the ", ..." that tells of names left out, unless this is the last one.
        const size_t reserve = i + 1 < names.size() ? 5 : 0;
        if (text.size() + next.size() + reserve > limit) {
            text += text.empty() ? L"..." : L", ...";
            break;
        }
        text += next;
    }
    return text;
}

}  // namespace qelt
