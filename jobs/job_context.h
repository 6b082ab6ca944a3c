// The job context of each printer DC: the DC's own settings record and what the document events
// remember between calls. Each context lives in a block of its own that never moves, from
// create-DC-pre until the delete-DC of the DC it was bound to; an event whose DC has no context
// works on the shared fallback context, whose record is never handed to a DC.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/settings_record.h"

namespace qelt {

struct ModelEntry;

struct JobContext {
    uint32_t serial;          // non-zero while the context is in the table
    volatile LONG useCount;   // events in progress on this context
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
    // What the job keeps of its printer from create-DC, reset-DC and start-document, so that
    // page events and escapes make no spooler request.
    const ModelEntry* model;  // the model of the printer's driver; null until read
    int32_t filePort;         // the printer's port is "FILE:"
};
constexpr uint32_t kJobStarted = 0x1;
constexpr uint32_t kDialogAtStart = 0x2;
constexpr uint32_t kDialogAtReset = 0x4;

// Finds the context of an event and counts the event in progress on it. Create-DC-pre takes a
// new context; create-DC-post binds the waiting context whose record createdRecord is to the DC;
// every other event finds the DC's newest context. Without one the fallback context comes back.
// Never null.
JobContext* AcquireJobContext(HDC dc, int event, const DEVMODEW* createdRecord);

// Ends the event: lowers the context's use count; a context given up is freed with its last event.
void ReleaseJobContext(JobContext* context);

// Gives up a context: one still waiting for its post event alone, a bound one with every other
// context of its DC (delete-DC). Each is freed once no event is in progress on it.
void GiveUpJobContext(JobContext* context);

bool IsFallbackContext(const JobContext* context);

// The settings of each DC as they stood at creation or the last reset.
void SaveDcSettings(HDC dc, const SettingsRecord& settings, bool replace);
bool LoadDcSettings(HDC dc, SettingsRecord* out);
void RemoveDcSettings(HDC dc);
void ClearSavedDcSettings();

// Counters for tests and diagnostics.
struct JobContextTableState {
    int slotsInUse;        // contexts in the table: bound to a DC or waiting for their post event
    int waitingForPost;    // taken at create-DC-pre, not yet bound to a DC
    int blocks;            // context blocks allocated, given-up ones with an event in progress included
    int eventsInProgress;
    int savedSettings;
};
JobContextTableState JobContextTable();

// Frees the table and the saved settings (process detach; tests).
void ReleaseJobContextTable();

}  // namespace qelt
