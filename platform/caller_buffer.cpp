#include "platform/caller_buffer.h"

#include <algorithm>

namespace qelt {
namespace {

// The bytes a record states for itself: its public and its private part.
DWORD StatedRecordBytes(const DEVMODEW& record) {
    return DWORD{record.dmSize} + record.dmDriverExtra;
}

}  // namespace

// By the DocumentProperties contract an application sizes its output buffer by the driver's
// answer to the size query (fMode 0), and Windows' spooler passes that size in cbOut. Wine's
// spooler fills cbOut with the output buffer's own dmSize instead: 220 for a buffer that holds a
// record, 0 for a zeroed one. Such a value is the platform's stand-in, not a statement of the
// buffer's size, so the contract's size holds; so does a cbOut of 0, which states nothing. A cbOut that says anything else is the caller's
// statement and is kept. When the output is the input buffer (as Wine's print dialogs pass it),
// only what the input states for itself is known to be there, whatever the header says.
DWORD OutputBufferCapacity(const DOCUMENTPROPERTYHEADER& header, DWORD recordBytes) {
    if (!header.pdmOut)
        return 0;
    const bool standIn = header.cbOut == 0 || header.cbOut == header.pdmOut->dmSize;
    DWORD capacity = standIn ? recordBytes : header.cbOut;
    if (header.pdmIn && header.pdmIn == header.pdmOut)
        capacity = std::min(capacity, StatedRecordBytes(*header.pdmIn));
    return capacity;
}

}  // namespace qelt
