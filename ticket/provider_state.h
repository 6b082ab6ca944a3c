// What a print ticket provider object knows about the printer it is bound to: the printer, its
// model description, the installed options and the bound settings record, and the page the
// last capabilities request was about. The conversions read and update it.
#pragma once

#include <msxml2.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "model/model_info.h"
#include "model/settings_record.h"
#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "platform/spooler.h"
#include "resources/resource_modules.h"

namespace qelt {

// Everything a capabilities document is made of, besides the string module's texts: the bound
// state, the page the request starts from and what the printer's information says at the time.
struct CapabilitiesInputs {
    const ModelEntry* model = nullptr;
    uint16_t deviceOption = 0;
    uint16_t sourceOption = 0;
    int16_t ticketPaper = 0;
    int16_t ticketOrientation = 0;
    int16_t pageWidth = 0;
    int16_t pageHeight = 0;
    bool spooledOptions = false;
    int customWidth = 0;
    int customLength = 0;
    int customDispType = 0;
    SettingsRecord boundSettings = {};
};
bool operator==(const CapabilitiesInputs& a, const CapabilitiesInputs& b);

// The provider's last capabilities document with its inputs and the page it settled, and the
// string module the documents take their texts from (loaded at the first request after a bind).
struct CapabilitiesMemo {
    ComPtr<IXMLDOMDocument2> document;
    CapabilitiesInputs inputs;
    int16_t pageWidth = 0;
    int16_t pageHeight = 0;
    UniqueResourceModule stringModule;
    std::wstring stringModuleDriver;
    bool stringModuleLoaded = false;
};

struct ProviderState {
    HANDLE printer = nullptr;  // the caller's handle from BindPrinter; never closed here
    std::wstring printerName;
    std::wstring driverName;
    // The model table's entry for the printer's driver (readable for the life of the process);
    // null while not loaded.
    const ModelEntry* model = nullptr;
    // Installed options, masked with 0x2B; installed sources: optional trays in the low byte, 0x100
    // for the large-capacity feeder (258).
    uint16_t deviceOption = 0;
    uint16_t sourceOption = 0;
    uint16_t docContents = 0;
    uint16_t envWarning = 0;
    // The printer's default merged with the user's default, built at bind time.
    SettingsRecord boundSettings = {};
    // The page of the ticket given to the last capabilities request, and the current page size in
    // 0.1 mm as the capabilities last computed it.
    int16_t ticketPaper = 0;
    int16_t ticketOrientation = 0;
    int16_t pageWidth = 0;
    int16_t pageHeight = 0;
    CapabilitiesMemo capabilities;
};

// Binds state to a printer (forgetting what an earlier bind left, the capabilities memo too): reads the printer's information,
// loads its model and installed options and builds the bound settings. A printer whose information
// cannot be read leaves the state without model and bound settings.
void BindProviderState(ProviderState& state, HANDLE printer);

// Loads the model and the installed options of the bound printer when the bind could not. Returns
// whether a model is loaded.
bool EnsureProviderModel(ProviderState& state);

// Whether the installed options report the finisher: the paper filter and the free-size limits
// follow it.
inline bool FinisherInstalled(const ProviderState& state) {
    return (state.deviceOption & 0x01) != 0;
}

// The bytes of a settings record that lie inside the spooler's answer it came in (0 for a record
// outside it): records from the spooler are never read past their block.
DWORD RecordBytesInBlock(InfoBlock& block, const DEVMODEW* record);

// Whether the platform is newer than Windows NT 4 and the bound printer accepts spooled data: the
// condition for the second option of the collate and orientation features.
bool OffersSpooledOptions(const ProviderState& state);
// The same from the printer's attributes when the caller has read them.
bool OffersSpooledOptions(DWORD printerAttributes);

}  // namespace qelt
