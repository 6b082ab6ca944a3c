// The state of one open property sheet, shared by all its pages: the settings records (default,
// saved, working), the model copy, the resource modules, the lists the dialogs edit, and what the
// host gave. Created when the host opens the sheet and released when it destroys it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "controls/font_subst_table.h"
#include "controls/record_list.h"
#include "model/model_info.h"
#include "model/setting_store.h"
#include "model/settings_record.h"
#include "model/watermark_store.h"
#include "platform/driver_interface.h"
#include "platform/unique.h"

namespace qelt {

enum SheetFlag : uint16_t {
    kSheetAccepted = 0x0001,
    kSheetPrinterDefaults = 0x8000,
};

enum CallerMode : uint16_t {
    kModeUpdate = 0x01,
    kModeCopy = 0x02,
    kModePrompt = 0x04,
    kModeModify = 0x08,
    kModeNoPermission = 0x20,
};

constexpr int kPrinterNameChars = 64;

struct SheetContext {
    SettingsRecord* currentRecord = nullptr;  // working copy while open; saved copy at start and after Cancel
    PrivateSettings* currentPrivate = nullptr;
    RecordList* watermarkList = nullptr;
    HMODULE moduleInstance = nullptr;
    HMODULE stringModule = nullptr;  // owned; null when not loaded
    HMODULE dialogModule = nullptr;  // owned unless it equals stringModule
    uint16_t sheetFlags = 0;
    ModelEntry model;  // private copy of the printer's model description
    uint32_t canEdit = 0;
    FontSubstitutions* fontSubstList = nullptr;  // with the data module's font table
    RecordList* overlayList = nullptr;
    HFONT dialogFont = nullptr;  // the frame's font (not owned)
    uint32_t measureSystem = 0;  // 0 metric, 1 U.S.
    HANDLE printer = nullptr;
    HANDLE hComPropSheet = nullptr;
    PFNCOMPROPSHEET pfnComPropSheet = nullptr;
    DEVMODEW* callerOut = nullptr;
    DWORD callerOutBytes = 0;  // what callerOut is known to hold
    uint16_t callerMode = 0;
    uint32_t contextValid = 0;
    wchar_t printerName[kPrinterNameChars] = {};
    SettingsRecord defaultRecord = {};
    SettingsRecord savedRecord = {};
    SettingsRecord workingRecord = {};
    const DEVMODEW* callerIn = nullptr;

    // "TabURL" and "TabLinkName" of the model's capability section, read once for the sheet (the
    // capability file is a file of the installed driver); empty = none.
    wchar_t linkUrl[523] = {};
    wchar_t linkName[523] = {};
    bool linkRead = false;

    // The driver setting selected last (loaded from its file or captured when saved), and the
    // number of entries of the selector ("numDefine").
    SettingBlocks loadedSetting = {};
    int settingCount = 0;

    // The list headers the pointers above address, and a printer opened by name for the sheet.
    RecordList watermarks;
    WatermarkEntry watermarkEntry = {};  // the watermark the dialogs show or edit
    RecordList overlays;
    FontSubstitutions fontSubst;
    UniquePrinter ownedPrinter;
};

// Writes the sheet's record where it belongs: with copyWorking the working record becomes the
// saved one; the caller's output receives the current record; an accepted printer sheet stores
// it as the printer's default. -1 for a missing or unfilled context (nothing written), else 1.
int CommitSheet(SheetContext* context, bool copyWorking);

// Frees the context with everything it owns (modules, lists, cached icons).
void ReleaseSheetContext(SheetContext* context);

// A new, empty context (null when memory is short).
SheetContext* NewSheetContext();

// Points currentRecord and currentPrivate at a record of the context.
void UseRecord(SheetContext* context, SettingsRecord* record);

// Loads the string module, the dialog module (the string module when none) and the help file
// for the context's driver.
void LoadSheetModules(SheetContext* context);

// Loads the watermark, overlay and (when the model has resident fonts) font substitution lists.
// False when one of them fails; what was loaded stays for ReleaseSheetContext.
bool LoadSheetLists(SheetContext* context);

// Reads the watermark list again from its store.
void ReloadWatermarkList(SheetContext* context);

// Test seam: replaces the list loading (null restores it).
using SheetListLoader = bool (*)(SheetContext* context);
void SetSheetListLoaderForTesting(SheetListLoader loader);

// Stores a record as the printer's default record with its installed options, and asks the
// spooler to update the printer's directory publication.
void StorePrinterDefault(HANDLE printer, const SettingsRecord& record);

}  // namespace qelt
