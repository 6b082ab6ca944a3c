// The provider's first way of building the capabilities document, kept for the tests only: every
// element made and appended through the XML engine. The provider's documents must serialise to
// exactly the same text.
#pragma once

#include <msxml2.h>
#include <windows.h>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "ticket/provider_state.h"

namespace qelt::test::reference {

// The root psf:PrintCapabilities with its namespace declarations.
HRESULT CreateDocument(ComPtr<IXMLDOMDocument2>* document);

// Writes the capabilities of the bound printer into a document made by CreateDocument.
HRESULT Build(ProviderState& state, IXMLDOMDocument2* capabilities);

}  // namespace qelt::test::reference
