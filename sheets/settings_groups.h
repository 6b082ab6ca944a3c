// The seven defaults groups of the settings record and their restore: each group's fields come
// back either from the user defaults of the sheet's model or from a loaded driver setting.
#pragma once

#include <cstdint>

#include "sheets/sheet_context.h"

namespace qelt {

enum class SettingsGroup : uint8_t {
    kNone,
    kSetup,
    kPaperFeed,
    kJobOptions,
    kImage,
    kAdvanced,
    kWatermark,
    kFonts,
};

enum GroupSource : int {
    kFromUserDefaults = 0,
    kFromLoadedSetting = 1,
};

// Writes one group into the context's current record. Paper-related fields come from a loaded
// setting only when it was saved with the paper group.
void RestoreGroup(SheetContext* context, SettingsGroup group, int source);

// The group's fields alone, written into record (the sheet's lists stay as they are).
void ApplyGroupTo(const SheetContext& context, SettingsRecord* record, SettingsGroup group, int source);
// The overlay mode (print the selected overlays or not), which belongs to no group.
void RestoreOverlayMode(SheetContext* context, int source);

// Every group from the user defaults, in restore order, and then the overlay mode.
void RestoreAllDefaults(SheetContext* context);

// Every group from the loaded setting, and then its overlay mode.
void ApplyLoadedSetting(SheetContext* context);

// The effective HBR mode of a record at a quality (a level or a dpi) of the sheet's model.
int16_t EffectiveHbrMode(const SheetContext& context, const PrivateSettings& settings, int quality);

// Test seam: sees every group restore before it runs (null: none).
using GroupRestoreObserver = void (*)(SettingsGroup group, int source);
void SetGroupRestoreObserverForTesting(GroupRestoreObserver observer);

}  // namespace qelt
