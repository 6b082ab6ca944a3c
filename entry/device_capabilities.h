// The device capability queries of applications and the print system: papers, sources,
// resolutions, record sizes and the printer's abilities, answered from a working record that is
// assembled as a document would get it.
#pragma once

#include <windows.h>

namespace qelt {

// Worker of DrvDeviceCapabilities (runs inside the fault guard). Returns the count or value of
// the capability, (DWORD)-1 for an index it does not answer, 0 when the printer cannot be queried.
DWORD DeviceCapabilitiesWorker(HANDLE printer,
                               const wchar_t* deviceName,
                               WORD index,
                               void* output,
                               const DEVMODEW* devmode);

}  // namespace qelt
