// Entry point of the driver's user-interface module.
#include <windows.h>

#include "entry/module_attach.h"

// Sets up the per-process state at attach and releases it at process detach; thread attach and
// detach do nothing. Always TRUE.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            qelt::AttachProcess(instance);
            break;
        case DLL_PROCESS_DETACH:
            qelt::DetachProcess();
            break;
        default:
            break;
    }
    return TRUE;
}
