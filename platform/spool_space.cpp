#include "platform/spool_space.h"

#include <algorithm>

#include "platform/isolation.h"
#include "platform/unique.h"

namespace qelt {
namespace {

constexpr wchar_t kPrintersKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
constexpr DWORD kSpoolDirectoryBytes = 260;

DWORD Megabytes(ULONGLONG bytes) {
    return static_cast<DWORD>(std::min<ULONGLONG>(bytes >> 20, MAXDWORD));
}

using FreeSpaceEx = BOOL(WINAPI*)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

}  // namespace

bool ReadSpoolDirectory(HKEY root, wchar_t (&directory)[kSpoolDirectoryChars]) {
    static_assert(kSpoolDirectoryChars * sizeof(wchar_t) > kSpoolDirectoryBytes);
    directory[0] = L'\0';
    UniqueHkey key;
    if (RegOpenKeyExW(root, kPrintersKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD bytes = kSpoolDirectoryBytes;
    if (RegQueryValueExW(key.get(), L"DefaultSpoolDirectory", nullptr, &type, reinterpret_cast<BYTE*>(directory),
                         &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        directory[0] = L'\0';
        return false;
    }
    // The stored text need not carry its terminator.
    directory[std::min<DWORD>(bytes / sizeof(wchar_t), kSpoolDirectoryChars - 1)] = L'\0';
    return directory[0] != L'\0';
}

bool FreeSpoolSpaceUnder(HKEY root, DWORD* megabytes) {
    if (!megabytes)
        return false;
    UniqueModule kernel(IsolationAwareLoadLibrary(L"kernel32.dll"));
    if (!kernel)
        return false;
    auto freeSpaceEx =
        reinterpret_cast<FreeSpaceEx>(reinterpret_cast<void*>(GetProcAddress(kernel.get(), "GetDiskFreeSpaceExW")));
    Sleep(1);
    if (freeSpaceEx) {
        wchar_t directory[kSpoolDirectoryChars];
        const bool known = ReadSpoolDirectory(root, directory);
        ULARGE_INTEGER available = {}, total = {}, free = {};
        if (!freeSpaceEx(known ? directory : nullptr, &available, &total, &free))
            return false;
        Sleep(1);
        *megabytes = Megabytes(available.QuadPart);
        return true;
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceW(nullptr, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return false;
    *megabytes = Megabytes(ULONGLONG{sectorsPerCluster} * bytesPerSector * freeClusters);
    return true;
}

bool FreeSpoolSpace(DWORD* megabytes) {
    return FreeSpoolSpaceUnder(HKEY_LOCAL_MACHINE, megabytes);
}

bool FreeMemory(DWORD* physicalMegabytes, DWORD* pageFileMegabytes) {
    if (!physicalMegabytes || !pageFileMegabytes)
        return false;
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    *physicalMegabytes = Megabytes(status.dwAvailPhys);
    *pageFileMegabytes = Megabytes(status.dwAvailPageFile);
    return true;
}

}  // namespace qelt
