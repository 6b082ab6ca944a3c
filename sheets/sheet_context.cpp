/*
 * Carries a property sheet's shared state from creation to release. The resource modules and lists
 * are loaded into the context, UseRecord picks the record that counts as current, and CommitSheet
 * passes that record to the caller's buffer or, for an accepted printer sheet, also to the
 * spooler. LoadSheetModules takes the driver name from savedRecord, so that record must be filled
 * first. ReleaseSheetContext also drops the icons and support module that sheets share
 * process-wide.
 */
#include "sheets/sheet_context.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "model/caller_record.h"
#include "model/model_environment.h"
#include "model/settings_merge.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "resources/driver_resources.h"
#include "resources/resource_modules.h"
#include "sheets/dialogs/image_values.h"
#include "sheets/overlay_list.h"
#include "sheets/sheet_ui.h"
#include "sheets/watermark_list.h"

namespace qelt {
namespace {

SheetListLoader g_listLoader = nullptr;

// Stops at the first list that fails. The loaders signal success differently: LoadWatermarkList
// returns true, LoadOverlayDefinitions returns 0.
bool LoadListsFromStores(SheetContext* c) {
    if (!LoadWatermarkList(&c->watermarks, c->model.userDefaults, Module().userIniPath))
        return false;
    if (LoadOverlayDefinitions(c) != 0)
        return false;
    if (c->model.info.dwCaps & Cap::ResidentFont) {
        InitFontSubstitutions(&c->fontSubst, c->printer, c->model);
        LoadFontSubstitutions(&c->fontSubst);  // without a font table the list stays empty
    }
    return true;
}

bool OutputHoldsOurRecord(const SheetContext& c) {
    if (!(c.callerMode & kModeModify) || !c.callerOut || !IsDriverRecord(c.callerOut))
        return false;
    // The size check must come before the cast, because szDriverName lies in the private part of
    // the record and a shorter buffer would be read past its end.
    if (c.callerOutBytes < kRecordSize)
        return false;
    const auto* out = reinterpret_cast<const SettingsRecord*>(c.callerOut);
    return wcsncmp(out->priv.szDriverName, c.savedRecord.priv.szDriverName, ARRAYSIZE(out->priv.szDriverName)) == 0;
}

}  // namespace

SheetContext* NewSheetContext() {
    return new (std::nothrow) SheetContext;
}

void UseRecord(SheetContext* c, SettingsRecord* record) {
    c->currentRecord = record;
    c->currentPrivate = &record->priv;
}

void LoadSheetModules(SheetContext* c) {
    const std::wstring dir = DriverDirectory() + L"\\";
    const wchar_t* driver = c->savedRecord.priv.szDriverName;
    c->stringModule = LoadDriverResourceModule(dir.c_str(), driver, ResourceModuleRole::Strings);
    c->dialogModule = LoadDriverResourceModule(dir.c_str(), driver, ResourceModuleRole::Dialogs);
    // Both fields may now hold one handle; ReleaseSheetContext compares them so that the module is
    // freed once.
    if (!c->dialogModule)
        c->dialogModule = c->stringModule;
    wchar_t help[MAX_PATH] = {};
    if (FindDriverHelpFile(dir.c_str(), driver, help, ARRAYSIZE(help)))
        SetSheetHelpFile(help);
}

bool LoadSheetLists(SheetContext* c) {
    // Set before loading, so the pointers address the context's own lists even when a loader
    // fails.
    c->watermarkList = &c->watermarks;
    c->overlayList = &c->overlays;
    c->fontSubstList = &c->fontSubst;
    return (g_listLoader ? g_listLoader : LoadListsFromStores)(c);
}

void ReloadWatermarkList(SheetContext* c) {
    LoadWatermarkList(&c->watermarks, c->model.userDefaults, Module().userIniPath);
    c->watermarkList = &c->watermarks;
}

void SetSheetListLoaderForTesting(SheetListLoader loader) {
    g_listLoader = loader;
}

void StorePrinterDefault(HANDLE printer, const SettingsRecord& record) {
    InfoBlock block = QueryPrinter(printer, 2);
    if (const auto* info = block.As<PRINTER_INFO_2W>()) {
        PRINTER_INFO_2W changed = *info;
        SettingsRecord copy = record;
        // The spooler structure needs a writable record, hence the local copy, which must live
        // until SetPrinterW returns. A null security descriptor leaves the printer's permissions
        // unchanged.
        changed.pDevMode = &copy.dm;
        changed.pSecurityDescriptor = nullptr;
        SetPrinterW(printer, 2, reinterpret_cast<BYTE*>(&changed), 0);
    }
    StorePrinterOptions(printer, record);
    PRINTER_INFO_7W publish = {nullptr, DSPRINT_UPDATE};
    SetPrinterW(printer, 7, reinterpret_cast<BYTE*>(&publish), 0);
}

int CommitSheet(SheetContext* c, bool copyWorking) {
    if (!c || !c->contextValid || !c->currentRecord)
        return -1;
    if (copyWorking && c->currentRecord != &c->savedRecord)
        std::memcpy(&c->savedRecord, c->currentRecord, sizeof c->savedRecord);
    const bool accepted = (c->sheetFlags & kSheetAccepted) != 0;
    // With kModePrompt and no acceptance, the output falls back to the saved record: callerMode
    // 0x06, sheetFlags 0 and copyWorking false give the caller savedRecord, without the working
    // edits.
    if ((c->callerMode & kModePrompt) && !accepted)
        UseRecord(c, &c->savedRecord);
    if ((c->callerMode & (kModeUpdate | kModeCopy)) && c->callerOut)
        WriteCallerRecord(*c->currentRecord, c->callerOut, c->callerOutBytes, c->callerIn, OutputHoldsOurRecord(*c));
    if (!accepted)
        return 1;
    // A printer sheet ends here, so the colour tables and the set-result call below apply to
    // document sheets.
    if (c->sheetFlags & kSheetPrinterDefaults) {
        StorePrinterDefault(c->printer, *c->currentRecord);
        return 1;
    }
    CommitColourTables(c->printer, &c->currentRecord->priv);
    if (c->pfnComPropSheet)
        c->pfnComPropSheet(c->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
    return 1;
}

void ReleaseSheetContext(SheetContext* c) {
    if (!c)
        return;
    // The context is deleted when this goes out of scope, after the modules and lists inside it
    // have been released.
    std::unique_ptr<SheetContext> owned(c);
    DestroyCachedIcons();
    if (c->dialogModule && c->dialogModule != c->stringModule)
        FreeResourceModule(c->dialogModule);
    if (c->stringModule)
        FreeResourceModule(c->stringModule);
    ReleaseSupportModule();
    RecordListClear(&c->overlays);
    RecordListClear(&c->watermarks);
}

}  // namespace qelt
