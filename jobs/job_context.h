// The job context of each printer DC: the DC's own settings record and what the document events
// remember between calls. Contexts live in one table (under the model table lock) from create-DC
// to delete-DC; an event whose DC has no context works on the shared fallback context.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/settings_record.h"

namespace qelt {

struct JobContext {
    uint32_t serial;          // non-zero while the slot is in use
    volatile LONG useCount;   // events in progress and open create/reset pairs
    HDC dc;                   // recorded at create-DC-post
    SettingsRecord settings;  // the record the DC prints with
    int32_t pageCounter;      // pages ended since the document started
    int32_t firstPageDone;
    int32_t toFileDone;       // a print-to-file name went to the renderer
    int32_t fontsSent;
    int32_t markTarget;       // -1 until the booklet watermark page was computed
    int32_t markPage;         // page that gets a first-page-only watermark
    int32_t jobNameSet;
    int32_t jobDialogShown;
    uint32_t jobFlags;        // kJobStarted, kDialogAtStart, kDialogAtReset
    int32_t dialogAtReset;
    int32_t appNameSet;
};
constexpr uint32_t kJobStarted = 0x1;
constexpr uint32_t kDialogAtStart = 0x2;
constexpr uint32_t kDialogAtReset = 0x4;

// Finds (or, for create-DC-pre, takes) the context of an event and counts the event in progress.
// createdRecord is the record of a create-DC-post event (the context whose settings it is).
// Never null: without a slot the fallback context comes back.
JobContext* AcquireJobContext(HDC dc, int event, const DEVMODEW* createdRecord);

// Ends the event: lowers the context's use count (not the fallback's) and the events in progress.
void ReleaseJobContext(JobContext* context);

// Zeroes the DC's slot (delete-DC).
void FreeJobContext(JobContext* context);

bool IsFallbackContext(const JobContext* context);

// A create/reset pre event is open until its post event.
void RaiseEventsInProgress();
void LowerEventsInProgress();

// The settings of each DC as they stood at creation or the last reset.
void SaveDcSettings(HDC dc, const SettingsRecord& settings, bool replace);
bool LoadDcSettings(HDC dc, SettingsRecord* out);
void RemoveDcSettings(HDC dc);
void ClearSavedDcSettings();

// Counters for tests and diagnostics.
struct JobContextTableState {
    int capacity;
    int slotsInUse;
    int highestUse;
    int eventsInProgress;
    int savedSettings;
};
JobContextTableState JobContextTable();

// Frees the table and the saved settings (process detach; tests).
void ReleaseJobContextTable();

}  // namespace qelt
