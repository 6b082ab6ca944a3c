/*
 * Trims a setting name and picks the message that refuses it, the first failed test deciding.
 */
#include "sheets/dialogs/setting_name_values.h"

#include <algorithm>

namespace qelt {

std::wstring TrimSettingName(const std::wstring& name) {
    const size_t first = name.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    // For two blanks followed by "ab" and a tab, first is 2 and the last kept index 3, giving
    // length 2.
    return name.substr(first, name.find_last_not_of(L" \t") - first + 1);
}

UINT SettingNameRefusal(const std::wstring& name, const std::vector<std::wstring>& listed) {
    if (std::find(listed.begin(), listed.end(), name) != listed.end())
        return 10302;
    if (name.size() > kSettingNameLimit)
        return 10300;
    if (name.empty())
        return 10303;
    return 0;
}

}  // namespace qelt
