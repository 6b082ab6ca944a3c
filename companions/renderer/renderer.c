/* Stand-in for the rendering module: the spooler needs a driver file to install a printer
 * driver. It exports nothing; printer device contexts under the test platform are served by
 * the platform's own PostScript driver. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
