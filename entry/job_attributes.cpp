/*
 * Reports how many pages per side and copies a job asks for, and how many of them the driver
 * produces. The worker checks its arguments, assembles a working record from the printer and the
 * caller's record, and fills the largest attribute structure from it. Copying the part that
 * belongs to the requested level is the last step, after everything that can fail.
 */
#include "entry/job_attributes.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "model/printer_context.h"
#include "model/working_record.h"
#include "model/default_record.h"
#include "model/model_table.h"
#include "model/settings_merge.h"
#include "platform/driver_interface.h"

namespace qelt {
namespace {

constexpr DWORD kDriverCopies = 999;

// Copies the driver makes itself. A collated job on a printer that does not collate by itself
// (wDetailFlags without 0x0010) leaves the copies to the spooler.
DWORD DriverCopies(const SettingsRecord& r) {
    // All three conditions must hold for a job to count as collated. With dmCopies 5 and 0x0010
    // clear, such a job reports 5 job copies but 1 driver copy; uncollated, it reports 999 driver
    // copies.
    const bool collated = r.priv.dmMonoCollate == 0 && (r.dm.dmFields & DM_COLLATE) && r.dm.dmCollate == DMCOLLATE_TRUE;
    if (collated)
        return (r.priv.wDetailFlags & 0x0010) ? kDriverCopies : 1;
    return kDriverCopies;
}

// The size doubles as the level check: 0 marks an unknown level, which the worker refuses as an
// invalid parameter.
size_t AttributeBytes(DWORD level) {
    switch (level) {
        case 1:
            return sizeof(ATTRIBUTE_INFO_1);
        case 2:
            return sizeof(ATTRIBUTE_INFO_2);
        case 3:
            return sizeof(ATTRIBUTE_INFO_3);
        default:
            return 0;
    }
}

}  // namespace

BOOL QueryJobAttributesWorker(HANDLE printer, const DEVMODEW* devmode, DWORD level, BYTE* attributes) {
    const size_t bytes = AttributeBytes(level);
    if (!printer || !devmode || !attributes || !bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PrinterContext context(printer, nullptr);
    if (!context.Ready())
        return FALSE;
    RecordRecipe recipe;
    recipe.callerRecord = devmode;
    auto record = std::make_unique<SettingsRecord>();
    if (!AssembleRecord(context, recipe, record.get())) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }

    // Zeroed because some members, such as dwColorOptimization, are not assigned below and go out
    // as 0.
    ATTRIBUTE_INFO_3 a = {};
    // Job and driver values are equal: with dwNupPages 4, the driver claims all 4 pages per side.
    a.dwJobNumberOfPagesPerSide = static_cast<DWORD>(record->priv.dwNupPages);
    a.dwDrvNumberOfPagesPerSide = static_cast<DWORD>(record->priv.dwNupPages);
    a.dwJobNumberOfCopies = static_cast<DWORD>(record->dm.dmCopies);
    a.dwDrvNumberOfCopies = DriverCopies(*record);
    a.dmPrintQuality = record->dm.dmPrintQuality;
    a.dmYResolution = record->dm.dmYResolution;
    // The levels are prefixes of one another.
    static_assert(offsetof(ATTRIBUTE_INFO_3, dwColorOptimization) == sizeof(ATTRIBUTE_INFO_1));
    static_assert(offsetof(ATTRIBUTE_INFO_3, dmPrintQuality) == sizeof(ATTRIBUTE_INFO_2));
    std::memcpy(attributes, &a, bytes);
    return TRUE;
}

}  // namespace qelt
