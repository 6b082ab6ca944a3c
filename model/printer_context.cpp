/*
 * Collects the facts about one printer when constructed and builds settings records from them in
 * layers. AssembleRecord starts from the model's default, then merges the stored default and the
 * caller's record as the recipe asks, and finally refreshes the installed options. The options are
 * read on first request and cached in the context.
 */
#include "model/printer_context.h"

#include "model/default_record.h"
#include "model/model_table.h"
#include "model/working_record.h"

namespace qelt {

PrinterContext::PrinterContext(HANDLE handle, const wchar_t* name)
    : printer_(handle, name), block_(QueryPrinter(printer_.get(), 2)), spool_(printer_.get()) {
    // Without printer information or a driver name the remaining members keep their initial state,
    // so users must check readiness first, as AssembleRecord does.
    const auto* info = block_.As<PRINTER_INFO_2W>();
    if (!info || !info->pDriverName)
        return;
    info_ = info;
    // The attributes come with the information: no second query for the spooled-data rule.
    spool_ = SpoolAcceptance(printer_.get(), info_->Attributes);
    // Must precede StoredIsCurrent, which compares the stored record's versions with stamp_.
    EnsureModel(info_->pDriverName, &stamp_);
    model_ = FindModelEntry(info_->pDriverName);
    stored_ = UsableStoredRecord(block_, info_->pDevMode);
}

const wchar_t* PrinterContext::PrinterName() const {
    return info_->pPrinterName ? info_->pPrinterName : L"";
}

bool PrinterContext::StoredIsCurrent() const {
    return stored_ && SameDataVersions(StampOf(*stored_), stamp_);
}

const InstalledOptions& PrinterContext::Options(OptionValues values) const {
    // A set cached for Installed is read again when another kind is asked for; any other cached
    // set also answers an Installed request. A new read replaces the object behind references
    // returned earlier.
    if (!options_ || (options_->values == OptionValues::Installed && values != OptionValues::Installed))
        options_ = ReadInstalledOptions(Handle(), info_->pPrinterName, values);
    return *options_;
}

namespace {

// A model without Collate whose printer collates by itself leaves collation to the printer.
void SettleCollation(const ModelEntry& model, SettingsRecord* r) {
    if (!(model.info.dwCaps & Cap::Collate) && (r->priv.wDetailFlags & 0x0010)) {
        r->dm.dmCollate = 0;
        r->priv.fCollate = 0;
    }
}

bool MergesStored(const PrinterContext& context, const RecordRecipe& recipe) {
    switch (recipe.stored) {
        case StoredDefault::WhenCurrent:
            return context.StoredIsCurrent();
        case StoredDefault::WhenCurrentWithoutCaller:
            // A caller's record keeps the stored default out of the result altogether.
            return !recipe.callerRecord && context.StoredIsCurrent();
        case StoredDefault::Ignore:
            break;
    }
    return false;
}

}  // namespace

bool AssembleRecord(const PrinterContext& context,
                    const RecordRecipe& recipe,
                    SettingsRecord* out,
                    AssemblyTrace* trace) {
    const ModelEntry* model = context.Ready() ? context.Model() : nullptr;
    // Fails before anything is written, so out and trace are left as they were.
    if (!model)
        return false;
    BuildDefaultRecordFromModel(*model, context.DriverName(),
                                recipe.deviceName ? recipe.deviceName : context.PrinterName(), context.Spool(), out);
    WriteStamp(out, context.Stamp());

    if (MergesStored(context, recipe))
        MergeSettings(out, &context.StoredRecord()->dm, *model, context.Spool());
    // A stored default of other data versions leaves the default as built.
    if (recipe.settleDefault && (!context.Info().pDevMode || context.StoredIsCurrent())) {
        SettleCollation(*model, out);
        UprightPaper82(out);
    }
    AssemblyTrace seen;
    // Taken before the caller's record is merged, so the trace can show the fields on both sides
    // of that step.
    seen.defaultFields = out->dm.dmFields;

    if (recipe.callerRecord) {
        MergeSettings(out, recipe.callerRecord, *model, context.Spool());
        seen.mergedFields = out->dm.dmFields;
        // Repeated because the merge may have changed the paper or orientation; SettleCollation is
        // not repeated, so the collation stays as merged.
        if (recipe.settleDefault)
            UprightPaper82(out);
    }
    // Comes after the merges so that the refresh works on the finished record.
    if (recipe.refreshOptions)
        RefreshPrinterOptions(context.Handle(), context.Info().pPrinterName, context.Options(recipe.optionValues), out);
    if (trace)
        *trace = seen;
    return true;
}

}  // namespace qelt
