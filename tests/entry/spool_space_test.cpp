// The free disk space and free memory measurements of the environment check.
#include "platform/spool_space.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/unique.h"

namespace qelt {
namespace {

// Checks the spool directory, disk space and memory readings against what Windows itself reports.
// The disk tests build a throwaway registry tree, store a directory value in it and pass its root
// to the functions under test, so the machine's own printer settings stay untouched. Figures are
// compared within a tolerance, because free space and memory move between the two readings.
constexpr wchar_t kPrintersKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

// A registry root of the test's own (under HKEY_CURRENT_USER) holding the printers key.
class ScratchRoot {
public:
    ScratchRoot() {
        static int serial = 0;
        // The process id separates test programs running in parallel, and the counter separates
        // several roots within one test.
        path_ = L"Software\\QeltTests\\SpoolSpace" + std::to_wstring(GetCurrentProcessId()) + L"." +
                std::to_wstring(++serial);
        // EXPECT is used because a fatal ASSERT returns from its function, which does not compile
        // in a constructor.
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, root_.put(),
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegCreateKeyExW(root_.get(), kPrintersKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, printers_.put(),
                                  nullptr),
                  ERROR_SUCCESS);
    }
    ~ScratchRoot() {
        // Both handles are closed first, since a deleted key lingers until its last handle is
        // closed.
        printers_.reset();
        root_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    HKEY root() const { return root_.get(); }
    void Set(DWORD type, const void* data, DWORD bytes) {
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_EQ(
            RegSetValueExW(printers_.get(), L"DefaultSpoolDirectory", 0, type, static_cast<const BYTE*>(data), bytes),
            ERROR_SUCCESS);
    }
    void SetText(const std::wstring& text, bool withNul = true) {
        // The size is in bytes: 129 characters without the terminator are stored as 258.
        Set(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + (withNul ? 1 : 0)) * sizeof(wchar_t)));
    }

private:
    std::wstring path_;
    UniqueHkey root_;
    UniqueHkey printers_;
};

TEST(SpoolSpace, SpoolDirectoryIsReadIntoItsBufferTerminated) {
    ScratchRoot r;
    wchar_t dir[kSpoolDirectoryChars];
    // No value exists yet and the buffer is uninitialised, so the empty string shows that a failed
    // read still writes a terminator.
    EXPECT_FALSE(ReadSpoolDirectory(r.root(), dir));
    EXPECT_STREQ(dir, L"");

    r.SetText(L"C:\\windows\\system32\\spool\\printers");
    ASSERT_TRUE(ReadSpoolDirectory(r.root(), dir));
    EXPECT_STREQ(dir, L"C:\\windows\\system32\\spool\\printers");

    // A value stored without its terminator comes back terminated within the buffer.
    const std::wstring longest(129, L'a');
    r.SetText(longest, false);
    ASSERT_TRUE(ReadSpoolDirectory(r.root(), dir));
    EXPECT_EQ(std::wstring(dir), longest);

    // Longer values and values of another type are not read.
    r.SetText(std::wstring(131, L'b'));
    EXPECT_FALSE(ReadSpoolDirectory(r.root(), dir));
    EXPECT_STREQ(dir, L"");
    DWORD number = 7;
    r.Set(REG_DWORD, &number, sizeof number);
    EXPECT_FALSE(ReadSpoolDirectory(r.root(), dir));
}

// The measurement agrees with the platform's own figure for the spool directory, or for the
// current drive when the directory is not known.
TEST(SpoolSpace, FreeSpaceIsThePlatformsFigureInMegabytes) {
    ScratchRoot r;
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    r.SetText(system);
    ULARGE_INTEGER available = {}, total = {}, free = {};
    ASSERT_TRUE(GetDiskFreeSpaceExW(system, &available, &total, &free));
    DWORD megabytes = 0;
    ASSERT_TRUE(FreeSpoolSpaceUnder(r.root(), &megabytes));
    const double expected = static_cast<double>(available.QuadPart >> 20);
    // The allowance is 64 MB plus one percent: at 50000 MB free, a difference of 564 passes.
    EXPECT_NEAR(megabytes, expected, 64 + expected / 100);

    r.SetText(L"Q:\\no\\such\\drive");
    // A stored directory that cannot be measured is a failure; the current drive stands in only
    // when no directory is stored, as below.
    EXPECT_FALSE(FreeSpoolSpaceUnder(r.root(), &megabytes));

    ScratchRoot empty;
    // A null path asks Windows about the current drive.
    ASSERT_TRUE(GetDiskFreeSpaceExW(nullptr, &available, &total, &free));
    ASSERT_TRUE(FreeSpoolSpaceUnder(empty.root(), &megabytes));
    EXPECT_NEAR(megabytes, static_cast<double>(available.QuadPart >> 20), 64 + (available.QuadPart >> 20) / 100.0);

    EXPECT_TRUE(FreeSpoolSpace(&megabytes));
    EXPECT_FALSE(FreeSpoolSpace(nullptr));
}

TEST(SpoolSpace, FreeMemoryIsThePlatformsFigureInMegabytes) {
    DWORD physical = 0, pageFile = 0;
    ASSERT_TRUE(FreeMemory(&physical, &pageFile));
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    EXPECT_NEAR(physical, static_cast<double>(status.dwAvailPhys >> 20), 256);
    EXPECT_NEAR(pageFile, static_cast<double>(status.dwAvailPageFile >> 20), 256);
    EXPECT_GT(physical, 0u);
    EXPECT_FALSE(FreeMemory(nullptr, &pageFile));
}

}  // namespace
}  // namespace qelt
