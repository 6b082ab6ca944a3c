/*
 * Connects the host to one printer's driver, through the spooler for settings records and through
 * the driver's configuration module for events and print tickets. OpenPrinterLink comes first: it
 * fills the PrinterLink whose handle, name and module path the other functions use. DefaultRecord
 * and MergedRecord share RecordCall, while SendPrinterEvent and ProviderLink::Open share
 * LoadConfigModule and Export. Failures come back as false with a readable message in the error
 * string.
 */
#include "host/driver_link.h"

#include <winspool.h>

#include <cstring>

#include "host/cli.h"
#include "platform/spooler.h"
#include "ticket/provider_identity.h"

namespace qelt::host {
namespace {

std::wstring ErrorCode(DWORD error) {
    return L"error " + std::to_wstring(error);
}

UniqueModule LoadConfigModule(const PrinterLink& printer, std::wstring* error) {
    // The path is empty when the driver query in OpenPrinterLink gave nothing, so that earlier
    // failure is reported here, when the module is first needed.
    if (printer.configFile.empty()) {
        *error = L"the driver of " + printer.name + L" names no configuration module";
        return UniqueModule();
    }
    UniqueModule module(LoadLibraryW(printer.configFile.c_str()));
    if (!module)
        *error = L"cannot load " + printer.configFile + L" (" + ErrorCode(GetLastError()) + L")";
    return module;
}

template <class Fn>
Fn Export(HMODULE module, const char* name) {
    // A missing export comes back as null, and callers have to test for it before the call.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The record's own statement of its size; 0 when the block is too short to hold a sane header.
size_t StatedSize(const RecordBytes& record) {
    // dmSize and dmDriverExtra both lie before dmFields, so a block reaching that offset is long
    // enough to read them. A dmSize of 220 with 1000 extra bytes states 1220.
    if (record.size() < offsetof(DEVMODEW, dmFields))
        return 0;
    const auto* dm = reinterpret_cast<const DEVMODEW*>(record.data());
    return size_t(dm->dmSize) + dm->dmDriverExtra;
}

// The driver's record size for the printer, as applications ask for it first; 0 when the answer
// cannot be a record.
LONG RecordSize(const PrinterLink& printer, std::wstring* error) {
    LONG size = DocumentPropertiesW(nullptr, printer.handle.get(), const_cast<wchar_t*>(printer.name.c_str()), nullptr,
                                    nullptr, 0);
    // The signed cast keeps a negative error answer below the lower bound; compared as unsigned it
    // would look huge. The upper bound of 131,072 bytes limits what RecordCall allocates on the
    // driver's word.
    if (size >= static_cast<LONG>(offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) && size <= 0x20000)
        return size;
    *error = L"DocumentPropertiesW gave no record size for " + printer.name + L" (answer " + std::to_wstring(size) +
             L", " + ErrorCode(GetLastError()) + L")";
    return 0;
}

bool RecordCall(const PrinterLink& printer, const RecordBytes* in, RecordBytes* out, std::wstring* error) {
    // The size is asked for on each call, and the buffer is made from that answer, not from the
    // input record's length.
    LONG size = RecordSize(printer, error);
    if (size == 0)
        return false;
    // A driver finds the end of a record from these two size fields, so an input stating more than
    // it holds would be read past its end.
    if (in && StatedSize(*in) > in->size()) {
        *error = L"the input record is shorter than it states";
        return false;
    }
    RecordBytes buffer(size);
    // Without an input the driver returns its defaults; DM_IN_BUFFER makes it apply the input
    // record to them first.
    DWORD mode = DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
    LONG result = DocumentPropertiesW(nullptr, printer.handle.get(), const_cast<wchar_t*>(printer.name.c_str()),
                                      reinterpret_cast<DEVMODEW*>(buffer.data()),
                                      in ? reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in->data())) : nullptr, mode);
    if (result != IDOK) {
        *error = L"DocumentPropertiesW failed for " + printer.name + L" (answer " + std::to_wstring(result) + L", " +
                 ErrorCode(GetLastError()) + L")";
        return false;
    }
    // Keep what the record states of itself, never more than the driver asked us to provide.
    size_t stated = StatedSize(buffer);
    // A stated size of 0 or one beyond the buffer cannot be cut to fit, so the record is refused.
    if (stated == 0 || stated > buffer.size()) {
        *error = L"the driver returned a record that states " + std::to_wstring(stated) + L" bytes in a buffer of " +
                 std::to_wstring(buffer.size());
        return false;
    }
    // If the driver asked for 1300 bytes and the record states 1220, 1220 are kept. The caller's
    // record is replaced only at this point, after all the checks.
    buffer.resize(stated);
    *out = std::move(buffer);
    return true;
}

}  // namespace

bool OpenPrinterLink(const std::wstring& name, bool fullAccess, PrinterLink* out, std::wstring* error) {
    out->handle = OpenPrinterByName(name.c_str(), fullAccess ? PRINTER_ALL_ACCESS : 0);
    if (!out->handle) {
        // The code is saved before the message is built, because later calls may change the
        // thread's last error.
        DWORD code = GetLastError();
        *error = code == ERROR_INVALID_PRINTER_NAME || code == ERROR_INVALID_NAME || name.empty()
                     ? L"no printer named \"" + name + L"\""
                     : L"cannot open printer \"" + name + L"\" (" + ErrorCode(code) + L")";
        return false;
    }
    out->name = name;
    // From here on nothing fails the call. A query without an answer leaves its fields as they
    // were, and null names become empty strings, since a wstring cannot be assigned from null.
    InfoBlock level2 = QueryPrinter(out->handle.get(), 2);
    if (const auto* info = level2.As<PRINTER_INFO_2W>()) {
        out->driverName = info->pDriverName ? info->pDriverName : L"";
        out->port = info->pPortName ? info->pPortName : L"";
    }
    InfoBlock driver = QueryPrinterDriver(out->handle.get(), 2);
    if (const auto* info = driver.As<DRIVER_INFO_2W>())
        out->configFile = info->pConfigFile ? info->pConfigFile : L"";
    return true;
}

bool DefaultRecord(const PrinterLink& printer, RecordBytes* out, std::wstring* error) {
    return RecordCall(printer, nullptr, out, error);
}

bool MergedRecord(const PrinterLink& printer, const RecordBytes& in, RecordBytes* out, std::wstring* error) {
    // The result is built in a buffer of its own, so out may be the same record as in.
    return RecordCall(printer, &in, out, error);
}

bool SendPrinterEvent(const PrinterLink& printer, int event, std::wstring* error) {
    UniqueModule module = LoadConfigModule(printer, error);
    if (!module)
        return false;
    using PrinterEventFn = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
    auto printerEvent = Export<PrinterEventFn>(module.get(), "DrvPrinterEvent");
    // The message shows the bare file name. For a path without a backslash, npos + 1 wraps to 0
    // and the whole text is kept.
    if (!printerEvent) {
        *error = printer.configFile.substr(printer.configFile.find_last_of(L'\\') + 1) +
                 L" has no DrvPrinterEvent export: printer event " + std::to_wstring(event) + L" not sent to " +
                 printer.name;
        return false;
    }
    std::wstring name = printer.name;  // the export takes a writable string
    // An export may answer FALSE without setting an error; clearing it first makes that show as
    // error 0 and not as a leftover code.
    SetLastError(ERROR_SUCCESS);
    if (!printerEvent(name.data(), event, 0, 0)) {
        *error = L"DrvPrinterEvent(" + std::to_wstring(event) + L") answered FALSE for " + printer.name + L" (" +
                 ErrorCode(GetLastError()) + L")";
        return false;
    }
    return true;
}

bool ProviderLink::Open(const PrinterLink& printer, std::wstring* error) {
    // The module is kept in a member because provider_ runs code inside it and must not outlive
    // it.
    module_ = LoadConfigModule(printer, error);
    if (!module_)
        return false;
    using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    auto getClassObject = Export<GetClassObjectFn>(module_.get(), "DllGetClassObject");
    if (!getClassObject) {
        *error = printer.configFile + L" has no DllGetClassObject export";
        return false;
    }
    ComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(kProviderClassId, IID_IClassFactory, factory.putVoid());
    if (SUCCEEDED(hr) && factory)
        hr = factory->CreateInstance(nullptr, IID_IPrintTicketProvider, provider_.putVoid());
    // The pointer is tested as well as hr, so a success code that comes without an object still
    // counts as a failure.
    if (FAILED(hr) || !provider_) {
        *error = L"the driver's print ticket provider cannot be created (" + HresultText(hr) + L")";
        return false;
    }
    SHIMOPTS options = PTSHIM_DEFAULT;
    DWORD flags = 0;
    INT count = 0;
    BSTR* namespaces = nullptr;
    hr = provider_->BindPrinter(printer.handle.get(), 1, &options, &flags, &count, &namespaces);
    // The namespace strings and their array belong to the caller and are released before hr is
    // examined, so both outcomes free them.
    for (INT i = 0; namespaces && i < count; ++i)
        SysFreeString(namespaces[i]);
    CoTaskMemFree(namespaces);
    if (FAILED(hr)) {
        // An unbound provider is dropped, so that a failed Open leaves none behind; the module
        // stays loaded.
        provider_.reset();
        *error = L"BindPrinter failed for " + printer.name + L" (" + HresultText(hr) + L")";
        return false;
    }
    return true;
}

}  // namespace qelt::host
