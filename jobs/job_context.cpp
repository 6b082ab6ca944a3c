/*
 * Hands each document event the context slot of its DC, kept in one growable block of memory.
 * AcquireJobContext makes the block on first use, sweeps or grows it as it fills, finds the slot
 * and raises two counts: the slot's own and the events in progress. ReleaseJobContext must follow
 * each acquire to lower them, because the block is moved only while a single event is running. A
 * separate list holds copies of settings, keyed by DC.
 */
#include "jobs/job_context.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/driver_interface.h"
#include "platform/module_state.h"
#include "platform/unique.h"

namespace qelt {
namespace {

constexpr int kTableStep = 256;
constexpr int kSweepAbove = 512;

int g_capacity = 0;
int g_slotsInUse = 0;
int g_highestUse = 0;
volatile LONG g_eventsInProgress = 0;
uint32_t g_serial = 0;
JobContext g_fallback = {};

struct SavedSettings {
    HDC dc;
    std::unique_ptr<SettingsRecord> settings;
};
std::vector<SavedSettings> g_saved;

JobContext* Slots() {
    return static_cast<JobContext*>(Module().documentEventBuffer);
}

uint32_t NextSerial() {
    // Zero marks a free slot, so the counter skips it when it wraps.
    if (++g_serial == 0)
        g_serial = 1;
    return g_serial;
}

// A fixed block: its handle is its address.
JobContext* AllocateTable(int slots) {
    return static_cast<JobContext*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(JobContext) * slots));
}

// A larger table keeps the contexts of the old one: they belong to DCs that are still alive.
void GrowTable() {
    // Without memory the old table stays in use. A successful move changes the address of each
    // slot, so no context pointer may be held across it.
    JobContext* grown = AllocateTable(g_capacity + kTableStep);
    if (!grown)
        return;
    std::memcpy(grown, Slots(), sizeof(JobContext) * g_capacity);
    GlobalFree(Module().documentEventBuffer);
    Module().documentEventBuffer = grown;
    g_capacity += kTableStep;
    g_highestUse = g_slotsInUse;
}

// A slot is idle when it is taken but its use count is zero. Later events of a swept DC find no
// slot and get the fallback context.
void SweepIdleSlots() {
    JobContext* slots = Slots();
    for (int i = 0; i < g_capacity; ++i) {
        if (slots[i].serial != 0 && slots[i].useCount == 0) {
            std::memset(&slots[i], 0, sizeof slots[i]);
            --g_slotsInUse;
        }
    }
}

JobContext* FindSlot(HDC dc, int event, const DEVMODEW* createdRecord) {
    JobContext* slots = Slots();
    if (!slots)
        return nullptr;
    // A DC being created has no handle yet, so the first free slot is taken and gets its dc at the
    // post event.
    if (event == DOCUMENTEVENT_CREATEDCPRE && !dc) {
        for (int i = 0; i < g_capacity; ++i) {
            if (slots[i].serial == 0) {
                slots[i].serial = NextSerial();
                slots[i].markTarget = -1;
                ++g_slotsInUse;
                g_highestUse = std::max(g_highestUse, g_slotsInUse);
                return &slots[i];
            }
        }
        return nullptr;
    }
    for (int i = 0; i < g_capacity; ++i) {
        if (slots[i].serial == 0)
            continue;
        if (event == DOCUMENTEVENT_CREATEDCPOST) {
            // The slot is found by address: the record passed in must be this slot's own settings
            // member. That works only if the table has not moved since the pre event.
            if (createdRecord && reinterpret_cast<const DEVMODEW*>(&slots[i].settings) == createdRecord) {
                slots[i].dc = dc;
                return &slots[i];
            }
        } else if (slots[i].dc == dc) {
            return &slots[i];
        }
    }
    return nullptr;
}

}  // namespace

bool IsFallbackContext(const JobContext* context) {
    return context == &g_fallback;
}

JobContext* AcquireJobContext(HDC dc, int event, const DEVMODEW* createdRecord) {
    CriticalSectionLock lock(&Module().modelTableLock);
    if (!Slots()) {
        Module().documentEventBuffer = AllocateTable(kTableStep);
        g_capacity = Slots() ? kTableStep : 0;
        g_highestUse = g_slotsInUse = 0;
    }
    if (Slots() && g_slotsInUse > kSweepAbove)
        SweepIdleSlots();
    LONG inProgress = InterlockedIncrement(&g_eventsInProgress);
    // Only a lone event may grow the table, as others may hold pointers into it. With 256 slots,
    // growth starts at a peak use of 128.
    if (Slots() && inProgress == 1 && g_highestUse >= g_capacity / 2)
        GrowTable();

    JobContext* context = FindSlot(dc, event, createdRecord);
    // The events in progress stay raised here too, so the fallback context must also be released.
    if (!context)
        return &g_fallback;
    switch (event) {
        case DOCUMENTEVENT_CREATEDCPRE:
        case DOCUMENTEVENT_RESETDCPRE:
        case DOCUMENTEVENT_STARTDOC:
        case DOCUMENTEVENT_STARTPAGE:
            // This extra count outlives the release and keeps the sweep away. From 0, a document
            // start leaves 1 and three pages leave 4; the document end resets the count, and its
            // release brings it back to 0.
            InterlockedIncrement(&context->useCount);
            break;
        case DOCUMENTEVENT_CREATEDCPOST:
        case DOCUMENTEVENT_RESETDCPOST:
            InterlockedDecrement(&context->useCount);
            break;
        case DOCUMENTEVENT_ENDDOC:
            InterlockedExchange(&context->useCount, 0);
            break;
        default:
            break;
    }
    InterlockedIncrement(&context->useCount);
    return context;
}

void ReleaseJobContext(JobContext* context) {
    if (context && !IsFallbackContext(context))
        InterlockedDecrement(&context->useCount);
    InterlockedDecrement(&g_eventsInProgress);
}

void FreeJobContext(JobContext* context) {
    if (!context || IsFallbackContext(context))
        return;
    CriticalSectionLock lock(&Module().modelTableLock);
    // A slot already cleared is skipped, so the slots in use are not lowered twice.
    if (context->serial == 0)
        return;
    std::memset(context, 0, sizeof *context);
    --g_slotsInUse;
}

// Keeps the count above zero between a pre event and its post event, so an event arriving in
// between is not taken for a lone one and the table keeps its address.
void RaiseEventsInProgress() {
    InterlockedIncrement(&g_eventsInProgress);
}

void LowerEventsInProgress() {
    InterlockedDecrement(&g_eventsInProgress);
}

// With replace false the first record saved for a DC stays; a DC not yet listed is added either
// way.
void SaveDcSettings(HDC dc, const SettingsRecord& settings, bool replace) {
    CriticalSectionLock lock(&Module().modelTableLock);
    for (SavedSettings& s : g_saved) {
        if (s.dc == dc) {
            if (replace)
                *s.settings = settings;
            return;
        }
    }
    g_saved.push_back({dc, std::make_unique<SettingsRecord>(settings)});
}

bool LoadDcSettings(HDC dc, SettingsRecord* out) {
    CriticalSectionLock lock(&Module().modelTableLock);
    for (const SavedSettings& s : g_saved) {
        if (s.dc == dc) {
            *out = *s.settings;
            return true;
        }
    }
    return false;
}

void RemoveDcSettings(HDC dc) {
    CriticalSectionLock lock(&Module().modelTableLock);
    std::erase_if(g_saved, [dc](const SavedSettings& s) { return s.dc == dc; });
}

void ClearSavedDcSettings() {
    CriticalSectionLock lock(&Module().modelTableLock);
    g_saved.clear();
}

JobContextTableState JobContextTable() {
    CriticalSectionLock lock(&Module().modelTableLock);
    return {g_capacity, g_slotsInUse, g_highestUse, static_cast<int>(g_eventsInProgress),
            static_cast<int>(g_saved.size())};
}

// Returns to the state before first use, so a later acquire builds a new table. Context pointers
// handed out earlier are no longer valid.
void ReleaseJobContextTable() {
    CriticalSectionLock lock(&Module().modelTableLock);
    if (Module().documentEventBuffer)
        GlobalFree(Module().documentEventBuffer);
    Module().documentEventBuffer = nullptr;
    g_capacity = g_slotsInUse = g_highestUse = 0;
    g_eventsInProgress = 0;
    g_saved.clear();
    std::memset(&g_fallback, 0, sizeof g_fallback);
}

}  // namespace qelt
