/*
 * Holds the pointer through which event log calls reach the platform or a test's sink, which must
 * outlive its use.
 */
#include "platform/event_log.h"

namespace qelt {
namespace {

const EventLogSink kPlatformSink = {RegisterEventSourceW, ReportEventW, DeregisterEventSource};
const EventLogSink* g_sink = &kPlatformSink;

}  // namespace

const EventLogSink& CurrentEventLogSink() {
    return *g_sink;
}

void SetEventLogSinkForTest(const EventLogSink* sink) {
    g_sink = sink ? sink : &kPlatformSink;
}

}  // namespace qelt
