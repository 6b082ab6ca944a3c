/*
 * Prints what an installed printer's driver answers to the questions an application would ask.
 * ReportPrinter opens the printer once and passes the handle or the name on to three reports: the
 * default settings record, the device capabilities and the print ticket provider. Each report
 * handles its own failures by printing less or a short notice, so one missing answer does not stop
 * the ones after it.
 */
#include "host/demo_report.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "platform/spooler.h"
#include "ticket/provider_identity.h"

namespace qelt {
namespace {

// A capability query the way applications make it: count first, then the data.
template <class T>
std::vector<T> Capability(const wchar_t* printer, const wchar_t* port, WORD index, size_t itemSize = sizeof(T)) {
    // A negative answer means failure or an unsupported query and 0 means no items; both give an
    // empty vector.
    int count = DeviceCapabilitiesW(printer, port, index, nullptr, nullptr);
    if (count <= 0)
        return {};
    // itemSize is the bytes the driver writes per item, T the element the caller reads. Three
    // paper names of 64 wide characters take 3 * 128 / 2 + 1 = 193 elements, and the resize below
    // trims them to 192.
    std::vector<T> items(count * itemSize / sizeof(T) + 1);
    count = DeviceCapabilitiesW(printer, port, index, reinterpret_cast<wchar_t*>(items.data()), nullptr);
    items.resize(count > 0 ? count * itemSize / sizeof(T) : 0);
    return items;
}

std::wstring Names(const std::vector<wchar_t>& block, size_t width, size_t most) {
    std::wstring text;
    // The block is a row of fixed-width fields. A name that fills its field has no terminator, so
    // wcsnlen bounds the read to the field.
    for (size_t i = 0; i < block.size() / width && i < most; ++i) {
        const wchar_t* name = block.data() + i * width;
        text += (i ? L", " : L"") + std::wstring(name, wcsnlen(name, width));
    }
    if (block.size() / width > most)
        text += L", ...";
    return text;
}

void ReportSettings(HANDLE h, const wchar_t* name) {
    // With mode 0 the call only returns the bytes needed for the public part and the driver's
    // private part together.
    LONG size = DocumentPropertiesW(nullptr, h, const_cast<wchar_t*>(name), nullptr, nullptr, 0);
    std::wprintf(L"  settings record        %ld bytes\n", size);
    // The fields printed below belong to the full public structure, so a shorter or negative
    // answer ends this report.
    if (size < static_cast<LONG>(sizeof(DEVMODEW)))
        return;
    std::vector<BYTE> buffer(size);
    auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
    if (DocumentPropertiesW(nullptr, h, const_cast<wchar_t*>(name), dm, nullptr, DM_OUT_BUFFER) != IDOK)
        return;
    std::wprintf(L"  default settings       paper %d (%d x %d), %ls, %d cop%ls, quality %d, %ls, duplex %d\n",
                 dm->dmPaperSize, dm->dmPaperWidth, dm->dmPaperLength,
                 dm->dmOrientation == DMORIENT_LANDSCAPE ? L"landscape" : L"portrait", dm->dmCopies,
                 dm->dmCopies == 1 ? L"y" : L"ies", dm->dmPrintQuality, dm->dmColor == DMCOLOR_COLOR ? L"colour" : L"mono",
                 dm->dmDuplex);
}

void ReportCapabilities(const wchar_t* name, const wchar_t* port) {
    // The width of 64 characters, or 24 for sources, has to agree in the query, in the printed
    // count and in Names, or the names are cut at the wrong places.
    auto papers = Capability<wchar_t>(name, port, DC_PAPERNAMES, 64 * sizeof(wchar_t));
    auto bins = Capability<wchar_t>(name, port, DC_BINNAMES, 24 * sizeof(wchar_t));
    auto resolutions = Capability<LONG>(name, port, DC_ENUMRESOLUTIONS, 2 * sizeof(LONG));
    std::wprintf(L"  papers (%zu)            %ls\n", papers.size() / 64, Names(papers, 64, 6).c_str());
    std::wprintf(L"  sources (%zu)           %ls\n", bins.size() / 24, Names(bins, 24, 8).c_str());
    std::wstring dpi;
    // Resolutions arrive as horizontal and vertical pairs, and the step of 2 shows the horizontal
    // one: 600, 600, 1200, 1200 prints as "600, 1200".
    for (size_t i = 0; i + 1 < resolutions.size(); i += 2)
        dpi += (i ? L", " : L"") + std::to_wstring(resolutions[i]);
    std::wprintf(L"  resolutions            %ls\n", dpi.empty() ? L"quality levels" : dpi.c_str());
    std::wprintf(L"  duplex %d, collate %d, copies up to %d\n", DeviceCapabilitiesW(name, port, DC_DUPLEX, nullptr, nullptr),
                 DeviceCapabilitiesW(name, port, DC_COLLATE, nullptr, nullptr),
                 DeviceCapabilitiesW(name, port, DC_COPIES, nullptr, nullptr));
}

// The print ticket provider as the print system reaches it: the driver's configuration file,
// DllGetClassObject, bind, print capabilities.
void ReportPrintCapabilities(HANDLE h) {
    InfoBlock driver = QueryPrinterDriver(h, 2);
    const auto* info = driver.As<DRIVER_INFO_2W>();
    // The provider's code lives in this module, so it must stay loaded until the COM pointers
    // declared below have been released.
    HMODULE module = info ? LoadLibraryW(info->pConfigFile) : nullptr;
    using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    auto getClassObject = module ? reinterpret_cast<GetClassObjectFn>(
                                       reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")))
                                 : nullptr;
    ComPtr<IClassFactory> factory;
    ComPtr<IPrintTicketProvider> provider;
    // The order matters: the factory is used only after the export was found and has succeeded.
    if (!getClassObject || FAILED(getClassObject(kProviderClassId, IID_IClassFactory, factory.putVoid())) ||
        FAILED(factory->CreateInstance(nullptr, IID_IPrintTicketProvider, provider.putVoid()))) {
        std::wprintf(L"  print ticket provider  not available\n");
        return;
    }
    SHIMOPTS options = PTSHIM_DEFAULT;
    DWORD flags = 0;
    INT count = 0;
    BSTR* namespaces = nullptr;
    HRESULT hr = provider->BindPrinter(h, 1, &options, &flags, &count, &namespaces);
    // The caller owns the returned array and its strings. The strings go first, then the array;
    // after a failure that set neither, the count of 0 and the null pointer make both steps do
    // nothing.
    for (INT i = 0; i < count; ++i)
        SysFreeString(namespaces[i]);
    CoTaskMemFree(namespaces);
    ComPtr<IXMLDOMDocument2> caps;
    // hr carries the first failure through to the printed line, so a failed bind shows its own
    // code with 0 features.
    if (SUCCEEDED(hr))
        hr = provider->GetPrintCapabilities(nullptr, caps.put());
    long features = 0;
    ComPtr<IXMLDOMNodeList> nodes;
    if (SUCCEEDED(hr) && caps) {
        VARIANT ns;
        VariantInit(&ns);
        ns.vt = VT_BSTR;
        // XPath knows the psf prefix only through this property; without it the selection below
        // fails and the count stays 0. The VARIANT owns the string, and VariantClear frees it.
        ns.bstrVal = SysAllocString(L"xmlns:psf='http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework'");
        caps->setProperty(UniqueBstr(SysAllocString(L"SelectionNamespaces")).get(), ns);
        VariantClear(&ns);
        // The double slash matches at any depth, so features nested in other features are counted
        // as well.
        if (SUCCEEDED(caps->selectNodes(UniqueBstr(SysAllocString(L"//psf:Feature")).get(), nodes.put())) && nodes)
            nodes->get_length(&features);
    }
    std::wprintf(L"  print capabilities     0x%08lX, %ld features\n", static_cast<unsigned long>(hr), features);
}

}  // namespace

bool ReportPrinter(const wchar_t* printerName) {
    UniquePrinter h = OpenPrinterByName(printerName);
    // Only a printer that cannot be opened gives false. Unreadable level 2 information merely
    // prints "?" and makes the capability queries use the port "FILE:".
    if (!h)
        return false;
    InfoBlock level2 = QueryPrinter(h.get(), 2);
    const auto* info = level2.As<PRINTER_INFO_2W>();
    std::wprintf(L"%ls (driver %ls, port %ls)\n", printerName, info ? info->pDriverName : L"?",
                 info ? info->pPortName : L"?");
    ReportSettings(h.get(), printerName);
    ReportCapabilities(printerName, info ? info->pPortName : L"FILE:");
    ReportPrintCapabilities(h.get());
    return true;
}

}  // namespace qelt
