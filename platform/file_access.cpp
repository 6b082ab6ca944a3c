/*
 * Opens a file to all users by rewriting its DACL: read the descriptor, unpack it, build a new
 * list with an entry for Everyone, attach it and write it back. The steps build on each other. The
 * file is touched only by the last call, so an earlier failure leaves its security as it was.
 */
#include "platform/file_access.h"

#include <windows.h>
#include <aclapi.h>

#include <vector>

#include "platform/unique.h"

namespace qelt {

// The file's present descriptor is read in self-relative form and rebuilt in absolute form, so
// that its DACL can be replaced by one with the new entry; the other parts stay as they were.
bool GrantEveryoneReadWrite(const wchar_t* path) {
    if (!path || !*path)
        return false;
    DWORD needed = 0;
    // Expected to fail: the call is made for the size it stores in needed, and zero there means
    // the descriptor could not be read.
    GetFileSecurityW(path, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0)
        return false;
    std::vector<BYTE> relative(needed);
    if (!GetFileSecurityW(path, DACL_SECURITY_INFORMATION, relative.data(), needed, &needed))
        return false;

    DWORD sdSize = 0, daclSize = 0, saclSize = 0, ownerSize = 0, groupSize = 0;
    // Without buffers this only fills in the five sizes. A part the descriptor lacks has size 0,
    // and the extra byte below keeps its vector from being empty.
    MakeAbsoluteSD(relative.data(), nullptr, &sdSize, nullptr, &daclSize, nullptr, &saclSize, nullptr, &ownerSize,
                   nullptr, &groupSize);
    std::vector<BYTE> sd(sdSize + sizeof(SECURITY_DESCRIPTOR)), dacl(daclSize + 1), sacl(saclSize + 1),
        owner(ownerSize + 1), group(groupSize + 1);
    sdSize = static_cast<DWORD>(sd.size());
    if (!MakeAbsoluteSD(relative.data(), sd.data(), &sdSize, reinterpret_cast<PACL>(dacl.data()), &daclSize,
                        reinterpret_cast<PACL>(sacl.data()), &saclSize, owner.data(), &ownerSize, group.data(),
                        &groupSize))
        return false;

    BOOL present = FALSE, defaulted = FALSE;
    PACL oldDacl = nullptr;
    if (!GetSecurityDescriptorDacl(sd.data(), &present, &oldDacl, &defaulted))
        return false;

    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyoneSid = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyoneSid))
        return false;
    Unique<NullTraits<PSID, FreeSid>> everyone(everyoneSid);

    EXPLICIT_ACCESSW access = {};
    access.grfAccessPermissions = GENERIC_READ | GENERIC_WRITE;
    // SET_ACCESS discards the rights an earlier entry gave Everyone, so repeated calls do not pile
    // up entries.
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = static_cast<LPWSTR>(everyone.get());
    PACL newDaclRaw = nullptr;
    if (SetEntriesInAclW(1, &access, present ? oldDacl : nullptr, &newDaclRaw) != ERROR_SUCCESS)
        return false;
    Unique<NullTraits<HLOCAL, LocalFree>> newDacl(newDaclRaw);

    // A self-relative descriptor would refuse the new DACL. The absolute one stores the pointer,
    // not a copy, so newDacl must live until SetFileSecurityW has run.
    return SetSecurityDescriptorDacl(sd.data(), TRUE, newDaclRaw, FALSE) &&
           SetFileSecurityW(path, DACL_SECURITY_INFORMATION, sd.data());
}

}  // namespace qelt
