/*
 * Composes the section name for a model's font substitutions from its name, an optional font
 * version and a label read from the module's resources.
 */
#include "model/font_subst_section.h"

#include <windows.h>

#include <iterator>

#include "platform/module_state.h"

namespace qelt {

constexpr UINT kIdsTrueTypeSubstitutions = 2041;

std::wstring FontSubstSection(const std::wstring& modelName, int fontDllVer, const std::wstring& label) {
    std::wstring section = modelName + L",";
    // Version 0 drops its part: "M", 2 and "L" give "M,2,L", but version 0 gives "M,L".
    if (fontDllVer != 0)
        section += std::to_wstring(fontDllVer) + L",";
    return section + label;
}

std::wstring FontSubstSectionOf(const ModelInfo& info) {
    wchar_t label[64] = {};
    // A missing module or string falls back to the English label.
    if (!Module().instance ||
        LoadStringW(Module().instance, kIdsTrueTypeSubstitutions, label, static_cast<int>(std::size(label))) <= 0)
        wcscpy(label, L"TrueType Substitutions");
    // The length is bounded because the name may fill its array without a terminator.
    return FontSubstSection(std::wstring(info.szModelName, wcsnlen(info.szModelName, std::size(info.szModelName))),
                            info.FontDLLVer, label);
}

}  // namespace qelt
