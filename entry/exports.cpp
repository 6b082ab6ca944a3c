// Exported driver calls. Each is a thin frame around the worker of its subsystem; the guarded
// ones turn a fault inside the worker into an event-log record and the result -1.
#include "platform/driver_interface.h"

#include "entry/document_properties.h"
#include "entry/fault_guard.h"

// Document settings: the sheet (info given) or a record request (header in lParam).
// Returns -1 on failure with the last error of the failing step.
extern "C" LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
    struct Args {
        PPROPSHEETUI_INFO info;
        LPARAM lParam;
    } args = {pPSUIInfo, lParam};
    return static_cast<LONG>(qelt::GuardedCall(
        qelt::kGuardDocumentPropertySheets,
        [](void* c) -> LONG_PTR {
            auto* a = static_cast<Args*>(c);
            return qelt::DocumentPropertySheetsWorker(a->info, a->lParam);
        },
        &args));
}
