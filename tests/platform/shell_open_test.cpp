// Web addresses from data files: only http and https addresses reach the shell.
#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelt {
namespace {

std::vector<std::wstring> g_opened;
// Takes the place of the real shell call, so no browser starts. It notes the address and reports
// success.
bool RecordOpen(HWND, const wchar_t* address) {
    g_opened.push_back(address);
    return true;
}

// A web scheme is not enough: an address without a host is refused, and so is one with a blank or
// a quote. Upper case in the scheme is accepted.
TEST(ShellOpen, OnlyWebAddressesAreOpened) {
    struct Case {
        const wchar_t* address;
        bool opened;
    } cases[] = {
        {L"http://www.example.com/support", true},
        {L"HTTPS://example.com", true},
        {L"https://", false},
        {L"http:///etc", false},
        {L"C:\\Windows\\notepad.exe", false},
        {L"\\\\server\\share\\setup.exe", false},
        {L"file:///C:/Windows/win.ini", false},
        {L"javascript:alert(1)", false},
        {L"mailto:help@example.com", false},
        {L"http://example.com/a b", false},
        {L"http://example.com/\"x", false},
        {L"", false},
        {nullptr, false},
    };
    SetShellOpenFunction(RecordOpen);
    for (const Case& c : cases) {
        // Cleared for each case, so the size tells whether this one address got through.
        g_opened.clear();
        EXPECT_EQ(OpenWebAddress(nullptr, c.address), c.opened) << (c.address ? c.address : L"(null)");
        EXPECT_EQ(g_opened.size(), c.opened ? 1u : 0u);
    }
    SetShellOpenFunction(nullptr);
}

}  // namespace
}  // namespace qelt
