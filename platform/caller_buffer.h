// How many bytes a caller's output record buffer is known to hold, from the document property
// header the platform passes to the driver.
#pragma once

#include <windows.h>

#include "platform/driver_interface.h"

namespace qelt {

// The capacity of header.pdmOut in bytes (0 without an output buffer). recordBytes is the size
// the driver answers for its record when asked with fMode 0.
DWORD OutputBufferCapacity(const DOCUMENTPROPERTYHEADER& header, DWORD recordBytes);

}  // namespace qelt
