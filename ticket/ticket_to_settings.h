// Print ticket to settings record: the caller's record, the settings snapshot the ticket carries
// laid over it, then the ticket's features one by one.
#pragma once

#include <msxml2.h>
#include <windows.h>

#include "ticket/provider_state.h"
#include "ticket/schema_document.h"

namespace qelt {

// The converted record is allocated with GlobalAlloc (fixed, zero-filled, kRecordSize bytes) and
// belongs to the caller. Fails only when an argument is missing, memory is short or the ticket is
// no Print Schema document; *out is then null. Features that are absent or unreadable leave their
// fields as the caller's record and the snapshot made them.
HRESULT ConvertTicketToSettings(ProviderState& state,
                                IXMLDOMDocument2* ticket,
                                ULONG inSize,
                                const DEVMODEW* in,
                                ULONG* outSize,
                                DEVMODEW** out);

// The readers of the page size and the orientation, shared with the capabilities' ticket pass. Each
// returns whether the ticket has the feature; fields are written only from what it holds.
bool ReadPageMediaSize(SchemaDocument& doc, DEVMODEW* dm);
bool ReadPageOrientation(SchemaDocument& doc, DEVMODEW* dm);

}  // namespace qelt
