// The common application-data folder from the registry, as the shell names it.
#include "platform/common_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qelt {
namespace {

constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kValue[] = L"Common AppData";

// The folder, or nothing when the call fails.
std::optional<std::wstring> ShellAnswer() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::nullopt;
    return folder;
}

std::optional<std::wstring> OurAnswer() {
    wchar_t folder[MAX_PATH] = {L'?'};
    if (!CommonAppDataFolder(folder, MAX_PATH)) {
        EXPECT_EQ(folder[0], L'\0');
        return std::nullopt;
    }
    return folder;
}

// The machine's value, put back when the test ends.
class CommonFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
        wchar_t data[MAX_PATH] = {};
        DWORD bytes = sizeof data - sizeof(wchar_t);
        if (RegQueryValueExW(key_, kValue, nullptr, &type_, reinterpret_cast<BYTE*>(data), &bytes) == ERROR_SUCCESS)
            saved_ = data;
    }
    void TearDown() override {
        if (saved_)
            Set(type_, *saved_);
        else
            RegDeleteValueW(key_, kValue);
        RegCloseKey(key_);
    }
    void Set(DWORD type, const std::wstring& text) {
        ASSERT_EQ(RegSetValueExW(key_, kValue, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    HKEY key_ = nullptr;
    DWORD type_ = REG_EXPAND_SZ;
    std::optional<std::wstring> saved_;
};

TEST_F(CommonFolder, IsTheShellsFolder) {
    EXPECT_EQ(OurAnswer(), ShellAnswer());
    EXPECT_EQ(OurAnswer(), std::optional<std::wstring>(L"C:\\ProgramData"));
}

// A registered folder is taken with its variables expanded and without a trailing backslash;
// anything but an absolute path is left to the shell, and fails where the shell fails.
TEST_F(CommonFolder, FollowsTheRegisteredFolder) {
    struct Case {
        DWORD type;
        const wchar_t* value;
        const wchar_t* folder;  // null: the shell's answer
    } cases[] = {
        {REG_EXPAND_SZ, L"%SystemDrive%\\Qelt Common", L"C:\\Qelt Common"},
        {REG_SZ, L"D:\\Shared\\Data\\", L"D:\\Shared\\Data"},
        {REG_SZ, L"\\\\server\\share\\data", L"\\\\server\\share\\data"},
        {REG_EXPAND_SZ, L"%QELT_NO_SUCH_VARIABLE%\\Data", nullptr},
        {REG_SZ, L"relative\\data", nullptr},
        {REG_SZ, L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << std::string(c.value, c.value + wcslen(c.value)));
        Set(c.type, c.value);
        if (c.folder)
            EXPECT_EQ(OurAnswer(), std::optional<std::wstring>(c.folder));
        else
            EXPECT_EQ(OurAnswer(), ShellAnswer());
    }
    RegDeleteValueW(key_, kValue);
    EXPECT_EQ(OurAnswer(), ShellAnswer());
}

TEST(CommonFolderBuffer, TooSmallGivesNothing) {
    wchar_t folder[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_FALSE(CommonAppDataFolder(folder, 4));
    EXPECT_EQ(folder[0], L'\0');
}

}  // namespace
}  // namespace qelt
