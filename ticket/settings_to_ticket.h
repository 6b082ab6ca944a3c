// Settings record to print ticket: each feature the provider writes replaces the feature of the
// same name in the caller's ticket; the ticket's other features stay.
#pragma once

#include <msxml2.h>
#include <windows.h>

#include "ticket/provider_state.h"

namespace qelt {

// Writes the record's paper, input bin, media type, duplex, resolution, collation, copies,
// orientation, scale and colour into the ticket. The record is read only within size bytes (and the
// sizes it states); its paper id 0 is replaced, in the caller's record, by the bound paper.
// E_INVALIDARG for a missing argument or a paper id the provider cannot name; document errors are
// returned as they come, with the features written so far left in the ticket.
HRESULT ConvertSettingsToTicket(ProviderState& state, ULONG size, DEVMODEW* record, IXMLDOMDocument2* ticket);

// The resolution-table row written for a print quality (a level -4..-1 or a dpi) on a model.
int ChooseResolutionRow(const ModelEntry* model, int printQuality);

}  // namespace qelt
