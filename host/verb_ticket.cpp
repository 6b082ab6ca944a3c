// Verb ticket: the printer's print ticket provider as the print system uses it, reached through
// the driver's configuration module and bound to the printer: print capabilities, a settings
// record converted to a print ticket, and a print ticket converted to a settings record.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "host/record_view.h"
#include "host/verbs.h"
#include "host/xml_text.h"

namespace qelt::host {
namespace {

// Both options serve to-settings alone; RunTicket refuses them with the other requests.
constexpr VerbOption kTicketOptions[] = {{L"out", true}, {L"changed", false}};

// Passes no ticket, so the capabilities are not asked for one particular configuration.
int Capabilities(const PrinterLink& printer, IPrintTicketProvider* provider) {
    ComPtr<IXMLDOMDocument2> capabilities;
    HRESULT hr = provider->GetPrintCapabilities(nullptr, capabilities.put());
    // Success without a document counts as failure too, since PrettyXml uses the pointer without a
    // test.
    if (FAILED(hr) || !capabilities)
        return Fail(kExitFailed, L"GetPrintCapabilities failed for " + printer.name + L" (" + HresultText(hr) + L")");
    Out(PrettyXml(capabilities.get()));
    return kExitOk;
}

int FromSettings(const PrinterLink& printer, IPrintTicketProvider* provider, const std::wstring& recordFile) {
    RecordBytes record;
    ComPtr<IXMLDOMDocument2> ticket;
    std::wstring error;
    // The file is read first, so a bad path ends the request before an XML document is created.
    if (!ReadRecordFile(recordFile, &record, &error) || !NewPrintTicket(&ticket, &error))
        return Fail(kExitFailed, error);
    // The provider fills the ticket it is handed and returns no new one. That is why
    // NewPrintTicket has to supply a document with a root beforehand.
    HRESULT hr = provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(record.size()),
                                                       reinterpret_cast<DEVMODEW*>(record.data()), ticket.get());
    if (FAILED(hr))
        return Fail(kExitFailed,
                    L"ConvertDevModeToPrintTicket failed for " + printer.name + L" (" + HresultText(hr) + L")");
    Out(PrettyXml(ticket.get()));
    return kExitOk;
}

// The printer's default record does two jobs here: it is the base the provider converts the ticket
// into, and the reference against which ShowSettings marks differences.
int ToSettings(const PrinterLink& printer,
               IPrintTicketProvider* provider,
               const std::wstring& ticketFile,
               const ParsedArgs& args) {
    ComPtr<IXMLDOMDocument2> ticket;
    RecordBytes defaults;
    std::wstring error;
    if (!LoadXmlFile(ticketFile, &ticket, &error) || !DefaultRecord(printer, &defaults, &error))
        return Fail(kExitFailed, error);
    // Both start empty so that a call that fails without setting them leaves a null pointer for
    // the owner and the test below.
    ULONG outSize = 0;
    DEVMODEW* out = nullptr;
    HRESULT hr = provider->ConvertPrintTicketToDevMode(ticket.get(), static_cast<ULONG>(defaults.size()),
                                                       reinterpret_cast<DEVMODEW*>(defaults.data()), &outSize, &out);
    // The provider allocates the record from the global heap; it is ours now.
    GlobalBlock owner(static_cast<HGLOBAL>(out));
    if (FAILED(hr) || !out)
        return Fail(kExitFailed,
                    L"ConvertPrintTicketToDevMode failed for " + printer.name + L" (" + HresultText(hr) + L")");
    // The length the record claims for itself, public part plus driver part: dmSize 220 and
    // dmDriverExtra 1000 state 1220 bytes.
    size_t stated = size_t(out->dmSize) + out->dmDriverExtra;
    // A record that states more than outSize is refused, because the copy below would read past
    // the block. A longer block passes and its surplus is dropped: 1300 bytes stating 1220 are
    // copied as 1220.
    if (outSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || stated > outSize)
        return Fail(kExitFailed, L"the provider returned a record of " + std::to_wstring(outSize) +
                                     L" bytes that states " + std::to_wstring(stated));
    RecordBytes record(stated);
    std::memcpy(record.data(), out, stated);
    return ShowSettings(printer, record, defaults, args.Has(L"changed"), args.Value(L"out"));
}

// Settles the whole command line before opening anything, then hands the open links to one of the
// three request routines.
int RunTicket(const ParsedArgs& args) {
    const std::wstring& what = args.positional[1];
    // The count includes the printer and the request itself, so capabilities needs 2 and a
    // conversion with its file 3. Zero marks an unknown request.
    size_t wanted = what == L"capabilities" ? 2 : (what == L"from-settings" || what == L"to-settings") ? 3 : 0;
    if (wanted == 0)
        return UsageError(L"unknown ticket request \"" + what + L"\" (capabilities, from-settings, to-settings)");
    if (args.positional.size() != wanted)
        return UsageError(wanted == 2 ? L"capabilities takes no file" : what + L" needs a file");
    if (what != L"to-settings" && (args.Has(L"out") || args.Has(L"changed")))
        return UsageError(L"--out and --changed belong to to-settings");

    // The declaration order matters: locals are destroyed in reverse, so the provider link goes
    // before the printer link it was opened on.
    PrinterLink printer;
    ProviderLink provider;
    std::wstring error;
    if (!OpenPrinterLink(args.positional[0], false, &printer, &error) || !provider.Open(printer, &error))
        return Fail(kExitFailed, error);
    // The request name was checked above, so whatever passes both tests below is to-settings, and
    // positional[2] exists for both conversions.
    if (what == L"capabilities")
        return Capabilities(printer, provider.get());
    if (what == L"from-settings")
        return FromSettings(printer, provider.get(), args.positional[2]);
    return ToSettings(printer, provider.get(), args.positional[2], args);
}

}  // namespace

// At least two positional arguments, so RunTicket can read positional[1] untested; the exact
// number depends on the request and is checked there.
const Verb kTicketVerb = {
    L"ticket",
    L"PRINTER capabilities | PRINTER from-settings FILE | PRINTER to-settings TICKET [--out FILE] [--changed]",
    L"Asks the driver's print ticket provider, bound to the printer:\n"
    L"  capabilities         the print capabilities document\n"
    L"  from-settings FILE   a record file (as `settings --out` writes it) converted into a new print ticket\n"
    L"  to-settings TICKET   a print ticket file converted into the printer's default record, shown as\n"
    L"                       `settings` shows records; --out FILE writes the record\n"
    L"Documents are written to standard output as indented XML.\n",
    kTicketOptions,
    2,
    3,
    RunTicket};

}  // namespace qelt::host
