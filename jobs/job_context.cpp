#include "jobs/job_context.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/driver_interface.h"
#include "platform/module_state.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// One context in a block of its own: the record handed to a DC stays where it is for the life of
// the context, however many contexts come and go around it.
struct ContextBlock {
    JobContext context = {};
    bool listed = false;  // in the table; a given-up block is freed with its last event
};

// All of it under the model table lock.
std::unordered_map<const JobContext*, std::unique_ptr<ContextBlock>> g_blocks;
// Contexts taken at create-DC-pre, by the record handed out, until their post event binds them.
std::unordered_map<const DEVMODEW*, ContextBlock*> g_waiting;
// Contexts bound to each DC, the newest last (a DC created again without its delete-DC keeps its
// older contexts until that delete-DC comes).
std::unordered_map<HDC, std::vector<ContextBlock*>> g_bound;
volatile LONG g_eventsInProgress = 0;
uint32_t g_serial = 0;
JobContext g_fallback = {};

struct SavedSettings {
    HDC dc;
    std::unique_ptr<SettingsRecord> settings;
};
std::vector<SavedSettings> g_saved;

uint32_t NextSerial() {
    // Zero marks a free slot, so the counter skips it when it wraps.
    if (++g_serial == 0)
        g_serial = 1;
    return g_serial;
}

const DEVMODEW* RecordOf(const ContextBlock* block) {
    return &block->context.settings.dm;
}

ContextBlock* TakeContext() {
    auto block = std::make_unique<ContextBlock>();
    ContextBlock* taken = block.get();
    taken->context.serial = NextSerial();
    taken->context.markTarget = -1;
    taken->listed = true;
    g_waiting[RecordOf(taken)] = taken;
    g_blocks[&taken->context] = std::move(block);
    return taken;
}

// The post event of a create-DC binds the waiting context whose record the caller hands back; a
// record already bound to this DC stays its own. Another DC's record or an unknown one binds
// nothing, so no two DCs ever share a context.
ContextBlock* BindContext(HDC dc, const DEVMODEW* createdRecord) {
    if (!dc || !createdRecord)
        return nullptr;
    auto waiting = g_waiting.find(createdRecord);
    if (waiting != g_waiting.end()) {
        ContextBlock* block = waiting->second;
        g_waiting.erase(waiting);
        block->context.dc = dc;
        g_bound[dc].push_back(block);
        return block;
    }
    auto bound = g_bound.find(dc);
    if (bound == g_bound.end())
        return nullptr;
    for (ContextBlock* block : bound->second)
        if (RecordOf(block) == createdRecord)
            return block;
    return nullptr;
}

ContextBlock* ContextOfDc(HDC dc) {
    if (!dc)
        return nullptr;
    auto bound = g_bound.find(dc);
    return bound == g_bound.end() || bound->second.empty() ? nullptr : bound->second.back();
}

void FreeWhenIdle(ContextBlock* block) {
    if (!block->listed && block->context.useCount == 0)
        g_blocks.erase(&block->context);
}

}  // namespace

bool IsFallbackContext(const JobContext* context) {
    return context == &g_fallback;
}

JobContext* AcquireJobContext(HDC dc, int event, const DEVMODEW* createdRecord) {
    CriticalSectionLock lock(&Module().modelTableLock);
    InterlockedIncrement(&g_eventsInProgress);
    ContextBlock* block = nullptr;
    if (event == DOCUMENTEVENT_CREATEDCPRE) {
        block = TakeContext();
    } else if (event == DOCUMENTEVENT_CREATEDCPOST) {
        block = BindContext(dc, createdRecord);
    } else {
        block = ContextOfDc(dc);
    }
    if (!block)
        return &g_fallback;
    InterlockedIncrement(&block->context.useCount);
    return &block->context;
}

void ReleaseJobContext(JobContext* context) {
    CriticalSectionLock lock(&Module().modelTableLock);
    InterlockedDecrement(&g_eventsInProgress);
    if (!context || IsFallbackContext(context))
        return;
    auto found = g_blocks.find(context);
    if (found == g_blocks.end())
        return;
    InterlockedDecrement(&context->useCount);
    FreeWhenIdle(found->second.get());
}

void GiveUpJobContext(JobContext* context) {
    if (!context || IsFallbackContext(context))
        return;
    CriticalSectionLock lock(&Module().modelTableLock);
    auto own = g_blocks.find(context);
    if (own == g_blocks.end() || !own->second->listed)
        return;
    std::vector<ContextBlock*> blocks;
    auto waiting = g_waiting.find(&context->settings.dm);
    auto bound = g_bound.find(context->dc);
    if (waiting != g_waiting.end() && &waiting->second->context == context) {
        blocks.push_back(waiting->second);
        g_waiting.erase(waiting);
    } else if (context->dc && bound != g_bound.end()) {
        blocks = std::move(bound->second);
        g_bound.erase(bound);
    }
    for (ContextBlock* block : blocks) {
        block->listed = false;
        block->context.serial = 0;
        FreeWhenIdle(block);
    }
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
    int bound = 0;
    for (const auto& [dc, blocks] : g_bound)
        bound += static_cast<int>(blocks.size());
    int waiting = static_cast<int>(g_waiting.size());
    return {bound + waiting, waiting, static_cast<int>(g_blocks.size()), static_cast<int>(g_eventsInProgress),
            static_cast<int>(g_saved.size())};
}

void ReleaseJobContextTable() {
    CriticalSectionLock lock(&Module().modelTableLock);
    g_waiting.clear();
    g_bound.clear();
    g_blocks.clear();
    g_eventsInProgress = 0;
    g_saved.clear();
    std::memset(&g_fallback, 0, sizeof g_fallback);
}

}  // namespace qelt
