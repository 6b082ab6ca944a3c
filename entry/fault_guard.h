// The structured-exception guard around the workers of three exports: a fault raised anywhere
// inside the worker, on any thread, is reported to the event log and the export returns -1.
// The guard is frame-based, so handlers of inner frames (the platform's own) still see their
// faults first.
#pragma once

#include <windows.h>

namespace qelt {

using GuardedWorker = LONG_PTR (*)(void* context);

// Event categories and report ids of the guarded exports.
struct GuardIds {
    WORD category;
    int reportId;
};
constexpr GuardIds kGuardDocumentEvent = {1006, 1};
constexpr GuardIds kGuardDocumentPropertySheets = {1002, 2};
constexpr GuardIds kGuardDeviceCapabilities = {1019, 3};

// Runs worker(context) and returns its result; after a fault, reports it and returns -1.
LONG_PTR GuardedCall(GuardIds ids, GuardedWorker worker, void* context);

// Writes the fault's event-log record. Returns the result of deregistering the event source, or
// 0 when the source cannot be registered.
BOOL ReportFault(WORD category, const EXCEPTION_RECORD& record, int reportId);

}  // namespace qelt
