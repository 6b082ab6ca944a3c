// The one road to a settings record. An exported call builds a PrinterContext once, from the
// caller's handle or the printer's name: the spooler's level-2 information is read once, the
// driver's model is ensured and looked up, the spooled-data rule is answered from the printer's
// attributes in that information, and the installed options are read at their first use.
// Nothing the spooler answered outlives the call, and the files are read through caches that look
// at each file's stamp on every call, so every call sees what the spooler and the files hold at
// that moment. AssembleRecord then builds the record the call needs from it.
#pragma once

#include <windows.h>

#include <optional>

#include "model/model_info.h"
#include "model/record_rules.h"
#include "model/settings_merge.h"
#include "model/settings_record.h"
#include "platform/spooler.h"
#include "platform/unique.h"

namespace qelt {

class PrinterContext {
public:
    // The caller's handle, or the printer opened by name (closed with the context) when there is
    // none. Ready() is false when neither gives the printer's information with a driver name.
    PrinterContext(HANDLE handle, const wchar_t* name);
    PrinterContext(const PrinterContext&) = delete;
    PrinterContext& operator=(const PrinterContext&) = delete;

    bool Ready() const { return info_ != nullptr; }
    HANDLE Handle() const { return printer_.get(); }
    const PRINTER_INFO_2W& Info() const { return *info_; }
    const wchar_t* DriverName() const { return info_->pDriverName; }
    // The spooler's name of the printer (never null once ready).
    const wchar_t* PrinterName() const;

    // The model of the driver, ensured when the context was built; null when it cannot be loaded.
    // The entry stays readable for the life of the process.
    const ModelEntry* Model() const { return model_; }
    // The data-version stamp in force (four versions and two zero words).
    const VersionStamp& Stamp() const { return stamp_; }

    // The printer's stored default (the information's pDevMode), when it is a whole record of this
    // driver; and whether it was written with the data versions in force.
    const SettingsRecord* StoredRecord() const { return stored_; }
    bool StoredIsCurrent() const;

    // Installed options (user INI file first, then the printer data), read at the first use; the
    // environment values too unless values says otherwise.
    const InstalledOptions& Options(OptionValues values = OptionValues::InstalledAndEnvironment) const;
    // Whether the printer takes spooled data, from the attributes of the information read.
    const SpoolAcceptance& Spool() const { return spool_; }

private:
    CallPrinter printer_;
    InfoBlock block_;
    const PRINTER_INFO_2W* info_ = nullptr;
    const ModelEntry* model_ = nullptr;
    VersionStamp stamp_ = {};
    const SettingsRecord* stored_ = nullptr;
    SpoolAcceptance spool_;
    mutable std::optional<InstalledOptions> options_;
};

// What AssembleRecord merges into the printer's default record, in this order.
enum class StoredDefault {
    Ignore,
    WhenCurrent,              // the stored default when written with the data in force
    WhenCurrentWithoutCaller  // the same, only when the caller gives no record
};
struct RecordRecipe {
    // The device name written into the record; null for the spooler's name of the printer.
    const wchar_t* deviceName = nullptr;
    StoredDefault stored = StoredDefault::Ignore;
    // After the stored default and after the caller's record: a model without Collate that
    // collates in the printer has collation off (not after a stale stored default), and paper 82
    // lies on its long side.
    bool settleDefault = false;
    // The caller's record, merged after the stored default; may be null.
    const DEVMODEW* callerRecord = nullptr;
    // Installed options of the printer put into the record at the end, with or without the
    // environment values.
    bool refreshOptions = false;
    OptionValues optionValues = OptionValues::InstalledAndEnvironment;
};

// What the assembly saw on its way, for callers that finish the record themselves.
struct AssemblyTrace {
    DWORD defaultFields = 0;  // dmFields before the caller's record was merged
    DWORD mergedFields = 0;   // dmFields right after it was merged
};

// Builds the record of a ready context whose model is loaded into out. False (out untouched)
// without a model.
bool AssembleRecord(const PrinterContext& context,
                    const RecordRecipe& recipe,
                    SettingsRecord* out,
                    AssemblyTrace* trace = nullptr);

}  // namespace qelt
