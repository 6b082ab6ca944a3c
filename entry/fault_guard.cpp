#include "entry/fault_guard.h"

#include <psapi.h>

#include <algorithm>
#include <cstring>

#include "platform/module_state.h"
#include "platform/event_log.h"

extern "C" LONG_PTR QeltGuardedInvoke(qelt::GuardedWorker worker, void* context, EXCEPTION_RECORD* fault);

// Exception filter of the guard's scope, called by the platform's scope-table handler with the
// guard's establisher frame. Copies the record into the guard's frame and selects the handler.
extern "C" LONG QeltGuardFilter(EXCEPTION_POINTERS* pointers, ULONG64 establisherFrame) {
    auto* fault = *reinterpret_cast<EXCEPTION_RECORD**>(establisherFrame - 8);
    if (fault && pointers && pointers->ExceptionRecord)
        std::memcpy(fault, pointers->ExceptionRecord, sizeof *fault);
    return EXCEPTION_EXECUTE_HANDLER;
}

namespace qelt {

static_assert(sizeof(EXCEPTION_RECORD) == 152);

LONG_PTR GuardedCall(GuardIds ids, GuardedWorker worker, void* context) {
    EXCEPTION_RECORD fault = {};
    LONG_PTR result = -1;
    // The record is filled only by the filter, so a worker that returns normally leaves it empty.
    fault.ExceptionCode = 0;
    result = QeltGuardedInvoke(worker, context, &fault);
    if (fault.ExceptionCode == 0)
        return result;
    ReportFault(ids.category, fault, ids.reportId);
    return -1;
}

namespace {

// The module holding addr: its path and base; this module's own when no module holds it.
void FaultingModule(const void* addr, wchar_t* path, ULONG64* base) {
    HMODULE self = Module().instance;
    path[0] = L'\0';
    GetModuleFileNameW(self, path, MAX_PATH);
    *base = reinterpret_cast<ULONG64>(self);

    HMODULE modules[1024];
    DWORD needed = 0;
    if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &needed))
        return;
    DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), ARRAYSIZE(modules));
    const auto at = reinterpret_cast<ULONG_PTR>(addr);
    for (DWORD i = 0; i < count; ++i) {
        MODULEINFO info = {};
        if (!GetModuleInformation(GetCurrentProcess(), modules[i], &info, sizeof info))
            continue;
        const auto start = reinterpret_cast<ULONG_PTR>(info.lpBaseOfDll);
        if (at >= start && at - start < info.SizeOfImage) {
            path[0] = L'\0';
            GetModuleFileNameW(modules[i], path, MAX_PATH);
            *base = start;
            return;
        }
    }
}

}  // namespace

BOOL ReportFault(WORD category, const EXCEPTION_RECORD& record, int reportId) {
    const EventLogSink& log = CurrentEventLogSink();
    HANDLE source = log.Register(nullptr, L"QELT_UI");
    if (!source)
        return FALSE;

    wchar_t path[MAX_PATH];
    ULONG64 base = 0;
    FaultingModule(record.ExceptionAddress, path, &base);

    wchar_t text[387];
    wsprintfW(text, L"CODE 0x%08X / DLL %s / BASEADDR 0x%016I64X / EXCEPTIONADDR 0x%016I64X / ID %d",
              record.ExceptionCode, path, base, reinterpret_cast<ULONG64>(record.ExceptionAddress), reportId);
    LPCWSTR strings[] = {text};
    log.Report(source, EVENTLOG_ERROR_TYPE, category, record.ExceptionCode, nullptr, 1, 0, strings, nullptr);
    return log.Deregister(source);
}

}  // namespace qelt
