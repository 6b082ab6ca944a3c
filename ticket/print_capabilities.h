// The print capabilities document of the bound printer: every feature, option, parameter and
// display name the provider offers, built over the Print Schema layer.
#pragma once

#include <msxml2.h>
#include <windows.h>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "ticket/provider_state.h"

namespace qelt {

// A new capabilities document: the root psf:PrintCapabilities with its namespace declarations.
HRESULT CreateCapabilitiesDocument(ComPtr<IXMLDOMDocument2>* document);

// The ticket pass: remembers the page size and orientation a ticket asks for, so that the
// capabilities describe that page. E_INVALIDARG for a document that is no Print Schema document.
HRESULT ReadTicketPage(ProviderState& state, IXMLDOMDocument2* ticket);

// Writes the capabilities into a document made by CreateCapabilitiesDocument. The result is that of
// the last step written; the first failing step ends the build.
HRESULT BuildPrintCapabilities(ProviderState& state, IXMLDOMDocument2* capabilities);

}  // namespace qelt
