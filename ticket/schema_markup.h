// Print Schema markup written as text: a document the provider makes whole is written here and
// loaded into the XML engine once, instead of being built element by element. Names use the
// prefixes the provider's own documents declare on their root (psf, psk, ns0000, xsi, xsd). The
// loaded document serialises exactly as the element-by-element build on the same engine would.
#pragma once

#include <msxml2.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "ticket/schema_vocabulary.h"

namespace qelt {

class SchemaMarkup {
public:
    // Starts the document: the XML declaration and the root element (PrintCapabilities or
    // PrintTicket) with its declarations in the order psf, xsi, xsd, version, ns0000, psk.
    explicit SchemaMarkup(SchemaWord rootElement);

    // An element of the psf namespace, named "prefix:name" when nameNs and name are given;
    // elements are closed in the reverse order.
    void Open(SchemaWord element, SchemaWord nameNs = SchemaWord::Empty, SchemaWord name = SchemaWord::Empty);
    void Close();

    // A psf:Value of type xsd:type holding text.
    void Value(SchemaWord type, std::wstring_view text);
    // A Property holding a Value of type xsd:type with text; with a QName value "prefix:value".
    void Property(SchemaWord nameNs, SchemaWord name, SchemaWord type, std::wstring_view text);
    void QNameProperty(SchemaWord nameNs, SchemaWord name, SchemaWord valueNs, SchemaWord value);
    // A ScoredProperty with one integer Value, or with one ParameterRef.
    void ScoredProperty(SchemaWord nameNs, SchemaWord name, long long value);
    void ScoredPropertyRef(SchemaWord nameNs, SchemaWord name, SchemaWord parameterNs, SchemaWord parameter);
    // The psk:DisplayName property; nothing for null.
    void DisplayName(const wchar_t* text);

    // Closes what is open and loads the text into document (a document of CreateSchemaDomDocument).
    // E_FAIL when the engine does not take it.
    HRESULT LoadInto(IXMLDOMDocument2* document);

    // The text written so far.
    const std::wstring& Text() const { return text_; }

private:
    void StartTag(SchemaWord element);
    void AppendQName(SchemaWord ns, SchemaWord local);
    void AppendEscaped(std::wstring_view text);

    std::wstring text_;
    std::vector<SchemaWord> open_;
    bool declareOnEveryElement_;
};

}  // namespace qelt
