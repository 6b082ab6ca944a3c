#include "model/custom_colours.h"

#include <cstdio>
#include <iterator>

#include "platform/module_state.h"
#include "platform/profile.h"

namespace qelt {
namespace {

constexpr UINT kIdsCustomColoursSection = 2045;
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::wstring Section() {
    return ModuleText(kIdsCustomColoursSection, L"Custom Colors");
}

std::wstring KeyOf(size_t i) {
    return L"Color" + std::to_wstring(i);
}

// A decimal number of at most three digits.
bool SmallNumber(std::wstring_view text, unsigned* value) {
    if (text.empty() || text.size() > 3)
        return false;
    unsigned v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - L'0');
    }
    *value = v;
    return true;
}

}  // namespace

std::wstring FormatCustomColour(COLORREF colour) {
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%u,%u,%u", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

COLORREF ParseCustomColour(std::wstring_view value) {
    unsigned rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        const size_t comma = value.find(L',');
        const bool last = i == 2;
        if (last != (comma == std::wstring_view::npos))
            return kWhite;
        if (!SmallNumber(value.substr(0, comma), &rgb[i]) || rgb[i] > 255)
            return kWhite;
        value = last ? std::wstring_view() : value.substr(comma + 1);
    }
    return RGB(rgb[0], rgb[1], rgb[2]);
}

CustomColours LoadCustomColours(const wchar_t* iniPath) {
    CustomColours colours;
    const std::wstring section = Section();
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = ParseCustomColour(ReadProfileText(iniPath, section.c_str(), KeyOf(i).c_str(), 32));
    return colours;
}

void StoreCustomColours(const wchar_t* iniPath, const CustomColours& colours) {
    const std::wstring section = Section();
    EnsureUnicodeProfile(iniPath);
    for (size_t i = 0; i < colours.size(); ++i)
        WriteProfileText(iniPath, section.c_str(), KeyOf(i).c_str(), FormatCustomColour(colours[i]).c_str());
}

}  // namespace qelt
