// Exported driver calls. Each is a thin frame around the worker of its subsystem; the guarded
// ones turn a fault inside the worker into an event-log record and the result -1.
#include "platform/driver_interface.h"

#include "entry/convert_devmode.h"
#include "entry/device_capabilities.h"
#include "entry/document_event.h"
#include "entry/document_properties.h"
#include "sheets/property_sheets.h"
#include "entry/fault_guard.h"
#include "entry/job_attributes.h"
#include "entry/printer_event.h"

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

// No fault guard: the host calls this one directly.
extern "C" LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
    return qelt::DeviceSheet(pPSUIInfo, lParam);
}

// Record conversion for the spooler (CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT). TRUE, or
// FALSE with the last error; *pcbNeeded carries the size the mode needs. The caller owns both
// records.
extern "C" BOOL WINAPI
DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded, DWORD fMode) {
    return qelt::ConvertDevModeWorker(pPrinterName, pdmIn, pdmOut, pcbNeeded, fMode);
}

// Device capability query. Returns the count or value of the capability, -1 for an index not
// answered or after a fault, 0 when the printer cannot be queried. Without a handle the printer
// is opened by pDeviceName for the call.
extern "C" DWORD WINAPI
DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput, PDEVMODEW pDevMode) {
    struct Args {
        HANDLE printer;
        PWSTR deviceName;
        WORD index;
        PVOID output;
        PDEVMODEW devmode;
    } args = {hPrinter, pDeviceName, iDevCap, pvOutput, pDevMode};
    return static_cast<DWORD>(qelt::GuardedCall(
        qelt::kGuardDeviceCapabilities,
        [](void* c) -> LONG_PTR {
            auto* a = static_cast<Args*>(c);
            return static_cast<LONG>(
                qelt::DeviceCapabilitiesWorker(a->printer, a->deviceName, a->index, a->output, a->devmode));
        },
        &args));
}

// A step of a print job on a printer DC. DOCUMENTEVENT_SUCCESS for every event (events 12 and
// from 14 on are not handled); -1 only after a fault.
extern "C" int WINAPI DrvDocumentEvent(HANDLE hPrinter,
                                       HDC hdc,
                                       int iEsc,
                                       ULONG cbIn,
                                       PVOID pvIn,
                                       ULONG cbOut,
                                       PVOID pvOut) {
    struct Args {
        HANDLE printer;
        HDC dc;
        int event;
        ULONG inBytes;
        PVOID in;
        ULONG outBytes;
        PVOID out;
    } args = {hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut};
    return static_cast<int>(qelt::GuardedCall(
        qelt::kGuardDocumentEvent,
        [](void* c) -> LONG_PTR {
            auto* a = static_cast<Args*>(c);
            return qelt::DocumentEventWorker(a->printer, a->dc, a->event, a->inBytes, a->in, a->outBytes, a->out,
                                             qelt::DriverDocumentEventServices());
        },
        &args));
}

// Job attributes for the spooler: N-up and copies the driver handles. TRUE, or FALSE with the
// last error and the output untouched.
extern "C" BOOL WINAPI DrvQueryJobAttributes(HANDLE hPrinter,
                                             PDEVMODEW pDevMode,
                                             DWORD dwLevel,
                                             LPBYTE lpAttributeInfo) {
    return qelt::QueryJobAttributesWorker(hPrinter, pDevMode, dwLevel, lpAttributeInfo);
}

// Printer events of the spooler (initialise, cache refresh); other events are acknowledged.
// TRUE, except FALSE when a cache refresh cannot take the spooler's identity.
extern "C" BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam) {
    (void)Flags;
    (void)lParam;
    return qelt::PrinterEventWorker(pPrinterName, DriverEvent);
}

// Driver upgrade (level 1, DRIVER_UPGRADE_INFO_1W): the model is read afresh and the printer
// initialised again. FALSE with ERROR_INVALID_PARAMETER for bad arguments or a printer that
// cannot be opened with full access.
extern "C" BOOL WINAPI DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo) {
    return qelt::UpgradePrinterWorker(dwLevel, pDriverUpgradeInfo);
}

// Every job may print: nothing is inspected or written.
extern "C" BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo) {
    (void)pDQPInfo;
    return TRUE;
}
