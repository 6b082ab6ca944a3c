// The rules of the driver setting's name: trimmed of blanks, refused when empty, too long or
// already listed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qelt {

constexpr size_t kSettingNameLimit = 31;  // characters a saved setting's name may have

// The name without leading and trailing spaces and tabs.
std::wstring TrimSettingName(const std::wstring& name);

// The string of the refusal of a trimmed name, or 0 when it may be saved: one of the listed
// names (compared with case) 10302, 32 characters or more 10300, empty 10303.
UINT SettingNameRefusal(const std::wstring& name, const std::vector<std::wstring>& listed);

}  // namespace qelt
