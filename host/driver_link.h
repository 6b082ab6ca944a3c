// The installed driver as the print system and applications reach it: a printer opened by name,
// its settings records through DocumentPropertiesW, its configuration module's printer event and
// its print ticket provider through DllGetClassObject. Nothing here computes an answer itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "platform/unique.h"

namespace qelt::host {

struct PrinterLink {
    UniquePrinter handle;
    std::wstring name;
    std::wstring driverName;
    std::wstring port;
    std::wstring configFile;  // full path of the driver's configuration module
};

// Opens an installed printer (with full access when asked) and reads its level-2 and driver
// information. False with a message when there is no such printer.
bool OpenPrinterLink(const std::wstring& name, bool fullAccess, PrinterLink* out, std::wstring* error);

// A settings record as bytes: dmSize + dmDriverExtra of them.
using RecordBytes = std::vector<BYTE>;

// The printer's default record (DocumentPropertiesW with DM_OUT_BUFFER).
bool DefaultRecord(const PrinterLink& printer, RecordBytes* out, std::wstring* error);

// The input record merged by the driver (DM_IN_BUFFER | DM_OUT_BUFFER).
bool MergedRecord(const PrinterLink& printer, const RecordBytes& in, RecordBytes* out, std::wstring* error);

// Sends a printer event to the configuration module's DrvPrinterEvent, as the spooler of the
// platform does (Wine's does not). False with a message when the module or the export is missing
// or the driver answers FALSE.
bool SendPrinterEvent(const PrinterLink& printer, int event, std::wstring* error);

// The print ticket provider of the printer's driver, bound to the printer (version 1). The module
// stays loaded while the object lives.
class ProviderLink {
   public:
    bool Open(const PrinterLink& printer, std::wstring* error);
    IPrintTicketProvider* get() const { return provider_.get(); }
    IPrintTicketProvider* operator->() const { return provider_.get(); }

   private:
    UniqueModule module_;  // released last
    ComPtr<IPrintTicketProvider> provider_;
};

}  // namespace qelt::host
