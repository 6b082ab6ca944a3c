// The document events of a printer DC: the DC's own settings, the job dialog of secure and
// stored jobs, the print-to-file name, the private escapes that pass the job's data to the
// rendering module, and the watermark at the end of each page. No event is ever failed.
#pragma once

#include <windows.h>

#include <cstdint>

#include "jobs/job_context.h"
#include "model/model_info.h"
#include "model/settings_record.h"

namespace qelt {

// The job type dialog (the dialog the Job options tab uses): edits the job name, the PIN and the
// job type option bits of record; true when the user accepted.
using JobDialogFn = bool (*)(HWND owner, HMODULE dialogModule, HMODULE stringModule, SettingsRecord* record,
                             bool printTime);
// The watermark drawing of a page.
using WatermarkDrawFn = void (*)(HDC dc, const wchar_t* key, uint16_t flags, bool firstPageFlag, int dpi,
                                 int resolution, int minOffsetX, int minOffsetY, const PrivateSettings& settings);
// Writes a model's default font substitutions into the user INI file.
using FontDefaultsFn = void (*)(HANDLE printer, const ModelEntry& model);

// What the layers above lend the document events.
struct DocumentEventServices {
    JobDialogFn jobDialog = nullptr;
    WatermarkDrawFn drawWatermark = nullptr;
    FontDefaultsFn writeFontDefaults = nullptr;
};

// One document event (DOCUMENTEVENT_ codes). Always DOCUMENTEVENT_SUCCESS.
int DocumentEventWorker(HANDLE printer,
                        HDC dc,
                        int event,
                        ULONG inBytes,
                        PVOID in,
                        ULONG outBytes,
                        PVOID out,
                        const DocumentEventServices& services);

// Whether the page ending now gets a first-page-only watermark (flags bit 1), counting the page.
// skip is set for the page of a manual duplex job that gets no watermark at all.
bool WatermarkFirstPageFlag(JobContext* context, uint16_t flags, bool manualFeedModel, bool* skip);

// The job dialog is due at document start for a secure job, or for a stored job of several
// collated copies.
bool JobDialogDueAtStart(const SettingsRecord& settings);

}  // namespace qelt
