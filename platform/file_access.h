// Access rights on files the driver shares between the users of a machine.
#pragma once

namespace qelt {

// Adds an entry for the well-known group Everyone with read and write access (set, not merged;
// not inherited) to the DACL of a file. False when the file's security cannot be read or written.
bool GrantEveryoneReadWrite(const wchar_t* path);

}  // namespace qelt
