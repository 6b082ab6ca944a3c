/*
 * Writes and deletes the provider's registry entries beneath a root key supplied by the caller;
 * both functions start from the same class key path.
 */
#include "ticket/provider_registration.h"

#include <cwchar>
#include <string>

#include "platform/unique.h"
#include "ticket/provider_identity.h"

namespace qelt {
namespace {

std::wstring ClassKey() {
    return std::wstring(L"Software\\Classes\\CLSID\\") + kProviderClassIdText;
}

bool SetText(HKEY key, const wchar_t* name, const wchar_t* text) {
    // REG_SZ data is sized in bytes and includes the terminator: "Both" gives (4 + 1) * 2 = 10.
    const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
}

}  // namespace

bool RegisterProviderClass(HKEY root, const wchar_t* modulePath) {
    if (!root || !modulePath || !modulePath[0])
        return false;
    const std::wstring server = ClassKey() + L"\\InprocServer32";
    HKEY created = nullptr;
    if (RegCreateKeyExW(root, server.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr) != ERROR_SUCCESS)
        return false;
    UniqueHkey key(created);
    return SetText(key.get(), nullptr, modulePath) && SetText(key.get(), L"ThreadingModel", L"Both");
}

bool UnregisterProviderClass(HKEY root) {
    if (!root)
        return false;
    const LSTATUS status = RegDeleteTreeW(root, ClassKey().c_str());
    // A key that was not there counts as removed, so a second call also returns true.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace qelt
