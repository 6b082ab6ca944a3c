/*
 * Handles the spooler's printer events and driver upgrades by opening the named printer and
 * initialising it. Both handled events end in PreparePrinter, which also installs the predefined
 * papers and applies the installer's options. An upgrade first discards the model data held in
 * memory and on disk, then calls InitialisePrinter alone. Cache refresh does its work only up to
 * major version 5, under the spooler's identity.
 */
#include "entry/printer_event.h"

#include <winspool.h>
#include <winddiui.h>

#include <string>

#include "entry/installer_options.h"
#include "entry/printer_setup.h"
#include "model/model_table.h"
#include "platform/driver_interface.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// The spooler's own identity for the length of a cache refresh: reverted on construction,
// the client impersonated again on destruction.
class SpoolerIdentity {
public:
    SpoolerIdentity() : spoolss_(LoadLibraryW(L"spoolss.dll")) {
        if (!spoolss_)
            return;
        revert_ = reinterpret_cast<RevertFn>(
            reinterpret_cast<void*>(GetProcAddress(spoolss_.get(), "RevertToPrinterSelf")));
        impersonate_ = reinterpret_cast<ImpersonateFn>(
            reinterpret_cast<void*>(GetProcAddress(spoolss_.get(), "ImpersonatePrinterClient")));
        // Reverts only when both functions were found, so the thread never gives up the client's
        // identity without a way to take it back.
        if (revert_ && impersonate_)
            token_ = revert_();
    }
    ~SpoolerIdentity() {
        // A null token means there is nothing to restore. Members are destroyed after this body,
        // so spoolss_ still holds the library while impersonate_ runs.
        if (token_)
            impersonate_(token_);
    }
    // A copy would hold the same token, and both destructors would impersonate with it.
    SpoolerIdentity(const SpoolerIdentity&) = delete;
    SpoolerIdentity& operator=(const SpoolerIdentity&) = delete;

    bool available() const { return revert_ && impersonate_; }

private:
    using RevertFn = HANDLE(WINAPI*)();
    using ImpersonateFn = BOOL(WINAPI*)(HANDLE);
    UniqueModule spoolss_;
    RevertFn revert_ = nullptr;
    ImpersonateFn impersonate_ = nullptr;
    HANDLE token_ = nullptr;
};

// Everything an initialised printer needs, with the printer open.
void PreparePrinter(HANDLE printer, const wchar_t* printerName) {
    const std::wstring driverName = InitialisePrinter(printer);
    if (driverName.empty())
        return;
    InstallPredefinedUserPapers(driverName.c_str());
    UserDefaults defaults;
    uint32_t caps = 0;
    {
        // The needed values are copied out under the lock, so no pointer into the table is used
        // after its release and ApplyInstallerOptions runs without holding it. An unknown model
        // leaves early, and the lock's destructor still releases it.
        CriticalSectionLock lock(&Module().modelTableLock);
        const ModelEntry* model = FindModelEntry(driverName.c_str());
        if (!model)
            return;
        defaults = model->userDefaults;
        caps = model->info.dwCaps;
    }
    ApplyInstallerOptions(printer, printerName, caps, defaults, ReadInstallerOptions(printerName));
}

}  // namespace

BOOL PrinterEventWorker(const wchar_t* printerName, int event) {
    if (event == PRINTER_EVENT_INITIALIZE) {
        // Asks for full access, whereas the cache refresh below opens the printer with default
        // access. A printer that cannot be opened is skipped and the event still returns TRUE.
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE raw = nullptr;
        if (printerName && OpenPrinterW(const_cast<wchar_t*>(printerName), &raw, &defaults)) {
            UniquePrinter printer(raw);
            PreparePrinter(printer.get(), printerName);
        }
        return TRUE;
    }
    // Version 5.1 goes on to the refresh, while 6.0 returns TRUE without loading spoolss.dll.
    if (event != PRINTER_EVENT_CACHE_REFRESH || Module().osVersion.dwMajorVersion > 5)
        return TRUE;
    // Declared outside the block that holds the printer, so the printer's holder is destroyed
    // before the client is impersonated again.
    SpoolerIdentity identity;
    if (!identity.available())
        return FALSE;
    HANDLE raw = nullptr;
    if (printerName && OpenPrinterW(const_cast<wchar_t*>(printerName), &raw, nullptr)) {
        UniquePrinter printer(raw);
        PreparePrinter(printer.get(), printerName);
    }
    return TRUE;
}

BOOL UpgradePrinterWorker(DWORD level, const BYTE* info) {
    const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1W*>(info);
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE raw = nullptr;
    // The level is tested first because info has this layout only at level 1. The error set below
    // replaces the one from a failed OpenPrinterW.
    if (level != 1 || !upgrade || !upgrade->pPrinterName ||
        !OpenPrinterW(upgrade->pPrinterName, &raw, &defaults)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UniquePrinter printer(raw);
    // The table and the cache files must both go before InitialisePrinter, or old model data could
    // be used again. Without a driver name the files stay, but initialisation still runs.
    DiscardModelTable();
    InfoBlock block = QueryPrinter(printer.get(), 2);
    if (const auto* printerInfo = block.As<PRINTER_INFO_2W>(); printerInfo && printerInfo->pDriverName)
        DeleteModelCacheFiles(printerInfo->pDriverName);
    InitialisePrinter(printer.get());
    return TRUE;
}

}  // namespace qelt
