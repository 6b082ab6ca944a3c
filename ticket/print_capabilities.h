// The print capabilities document of the bound printer: every feature, option, parameter and
// display name the provider offers.
#pragma once

#include <msxml2.h>
#include <windows.h>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "ticket/provider_state.h"

namespace qelt {

// The ticket pass: remembers the page size and orientation a ticket asks for, so that the
// capabilities describe that page. E_INVALIDARG for a document that is no Print Schema document.
HRESULT ReadTicketPage(ProviderState& state, IXMLDOMDocument2* ticket);

// A new document with the capabilities of the bound printer, written as text and loaded once. The
// first failing step ends the build with its error, and then there is no document.
HRESULT BuildPrintCapabilities(ProviderState& state, ComPtr<IXMLDOMDocument2>* capabilities);

}  // namespace qelt
