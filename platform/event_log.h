// The event log as the driver writes it. Production calls go to the platform; a test installs a
// sink of its own to observe the records, because not every platform keeps an event log.
#pragma once

#include <windows.h>

namespace qelt {

struct EventLogSink {
    HANDLE(WINAPI* Register)(LPCWSTR server, LPCWSTR source);
    BOOL(WINAPI* Report)(HANDLE source, WORD type, WORD category, DWORD eventId, PSID user, WORD numStrings,
                         DWORD dataSize, LPCWSTR* strings, LPVOID data);
    BOOL(WINAPI* Deregister)(HANDLE source);
};

// The sink in use: the platform's functions unless a test replaced them.
const EventLogSink& CurrentEventLogSink();

// Replaces the sink (null restores the platform's). For tests only.
void SetEventLogSinkForTest(const EventLogSink* sink);

}  // namespace qelt
