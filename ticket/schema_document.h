// The Print Schema layer: one DOM document of the XML engine (a print ticket or a capabilities
// document) with the namespace prefixes its QNames use, the builders of Print Schema elements, the
// finders that read them back, and the composite writers that the capabilities and ticket writers
// share. Every operation returns an HRESULT: S_OK, S_FALSE from a finder that found nothing, or the
// XML engine's failure unchanged.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <span>
#include <string>
#include <vector>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "ticket/schema_vocabulary.h"

namespace qelt {

// A prefix bound to a namespace URI for the QNames of one document.
struct NamespaceBinding {
    std::wstring prefix;
    std::wstring uri;
    // False once the document was found to bind the prefix to another URI on its root: the prefix
    // still resolves when reading, but names written into this document use another prefix.
    bool writable = true;
};

// One Print Schema document for the length of one provider call.
struct SchemaDocument {
    ComPtr<IXMLDOMDocument2> document;
    ComPtr<IXMLDOMElement> root;
    // psf, psk, ns0000, xsi and xsd, then the generated prefixes in the order they were made.
    std::vector<NamespaceBinding> namespaces;
    // The root's own xmlns:prefix declarations, as found when opened and as written since.
    std::vector<NamespaceBinding> rootDeclarations;
    UINT nextPrefix = 0;
};

// A new, empty DOMDocument60 set up for Print Schema documents: synchronous loading, no DTDs, no
// external resources, XPath selections.
HRESULT CreateSchemaDomDocument(ComPtr<IXMLDOMDocument2>* document);
// The same settings on a document made otherwise (a copy of another document).
HRESULT ConfigureSchemaDomDocument(IXMLDOMDocument2* document);

// Opens doc on a DOM document that has a document element and no document type declaration;
// E_INVALIDARG otherwise.
HRESULT OpenSchemaDocument(SchemaDocument& doc, IXMLDOMDocument2* document);
void CloseSchemaDocument(SchemaDocument& doc);

// --- Names ---------------------------------------------------------------------------------------

// The first prefix usable for writing names of uri. False when there is none.
bool LookupPrefix(const SchemaDocument& doc, const wchar_t* uri, std::wstring* prefix);

// Makes, declares on the root and records the next free generated prefix ("ns0001", "ns0002"...)
// for uri; a candidate is free when no binding of doc and no xmlns declaration in scope of context
// uses it. E_FAIL when the 0xFFFF candidates are used up.
HRESULT DeclareGeneratedPrefix(SchemaDocument& doc, IXMLDOMElement* context, const wchar_t* uri,
                               std::wstring* prefix);

// "prefix:local" for a name in uri, or the bare local name for the empty namespace. The prefix is
// declared on the root when the document does not declare it yet. E_INVALIDARG for a missing part
// or a local name of 10000 characters or more.
HRESULT MakeQName(SchemaDocument& doc, IXMLDOMElement* context, const wchar_t* uri, const wchar_t* local,
                  UniqueBstr* qname);

// The namespace URI of the prefix of qname (the text before the first ':', empty without one),
// resolved against doc's bindings only. S_FALSE when the prefix is not bound.
HRESULT LookupNamespace(const SchemaDocument& doc, const wchar_t* qname, std::wstring* uri);

// The text after the first ':', or the whole text.
const wchar_t* LocalNameOf(const wchar_t* qname);

// --- Builders ------------------------------------------------------------------------------------
// Elements are created in the psf namespace and appended as the parent's last child. out may be null.

HRESULT CreateSchemaElement(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* local,
                            ComPtr<IXMLDOMElement>* out = nullptr);
// Sets attribute uri:name (no namespace when uri is null or empty) to text.
HRESULT SetSchemaAttribute(SchemaDocument& doc, IXMLDOMElement* element, const wchar_t* name, const wchar_t* uri,
                           const wchar_t* text);
// An element with name="Q(nameNs, name)"; unnamed when either name part is null.
HRESULT AddNamedElement(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* elementLocal,
                        const wchar_t* nameNs, const wchar_t* name, ComPtr<IXMLDOMElement>* out = nullptr);
// psf:Value with xsi:type="xsd:type".
HRESULT AddValue(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* type,
                 ComPtr<IXMLDOMElement>* out = nullptr);
// A Value holding text, or the QName of text in valueNs when valueNs is given.
HRESULT SetValue(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* type, const wchar_t* valueNs,
                 const wchar_t* text, ComPtr<IXMLDOMElement>* out = nullptr);
HRESULT AddProperty(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* nameNs, const wchar_t* name,
                    const wchar_t* type, const wchar_t* valueNs, const wchar_t* text,
                    ComPtr<IXMLDOMElement>* out = nullptr);
// A ScoredProperty with one integer Value.
HRESULT AddScoredProperty(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* nameNs, const wchar_t* name,
                          const wchar_t* integerText, ComPtr<IXMLDOMElement>* out = nullptr);
// A ScoredProperty with one ParameterRef.
HRESULT AddScoredPropertyRef(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* nameNs,
                             const wchar_t* name, const wchar_t* parameterNs, const wchar_t* parameterName,
                             ComPtr<IXMLDOMElement>* out = nullptr);

// Root-level elements, replace-or-create: any root child of the same kind and name is removed
// first, and the new element is appended as the root's last child.
HRESULT AddParameterDef(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                        ComPtr<IXMLDOMElement>* out = nullptr);
HRESULT AddParameterInit(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                         const wchar_t* integerText, ComPtr<IXMLDOMElement>* out = nullptr);
HRESULT AddFeature(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                   ComPtr<IXMLDOMElement>* out = nullptr);
// The next three write a psk:DisplayName property when displayText is not null.
HRESULT AddDisplayedFeature(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                            const wchar_t* displayText, ComPtr<IXMLDOMElement>* out = nullptr);
// With psf:SelectionType psk:PickOne before the display name.
HRESULT AddPickOneFeature(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                          const wchar_t* displayText, ComPtr<IXMLDOMElement>* out = nullptr);
// An Option appended to the feature (never replaced); unnamed when either name part is null.
HRESULT AddOption(SchemaDocument& doc, IXMLDOMElement* feature, const wchar_t* nameNs, const wchar_t* name,
                  const wchar_t* displayText, ComPtr<IXMLDOMElement>* out = nullptr);

// --- Finders -------------------------------------------------------------------------------------
// Only elements in the psf namespace are looked at; names match on namespace URI and local name.

HRESULT FindNamedChild(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* elementLocal,
                       const wchar_t* nameNs, const wchar_t* name, ComPtr<IXMLDOMElement>* out);
HRESULT FindFirstChild(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* elementLocal,
                       ComPtr<IXMLDOMElement>* out);
// The first psf:Value child whose attribute attributeQName (e.g. "xsi:type") names Q(typeNs, type).
HRESULT FindTypedValue(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* attributeQName,
                       const wchar_t* typeNs, const wchar_t* type, ComPtr<IXMLDOMElement>* out);
// The resolved "name" attribute. S_FALSE when it is absent or its prefix is not bound.
HRESULT ReadNameAttribute(SchemaDocument& doc, IXMLDOMElement* element, std::wstring* ns, std::wstring* local);
HRESULT ReadQNameAttribute(SchemaDocument& doc, IXMLDOMElement* element, const wchar_t* attributeName,
                           std::wstring* ns, std::wstring* local);
HRESULT RemoveRootChild(SchemaDocument& doc, IXMLDOMElement* element);
// The local name of the first Option of the named root Feature; feature and option may be null.
HRESULT FindFeatureOption(SchemaDocument& doc, const wchar_t* featureNs, const wchar_t* featureName,
                          std::wstring* optionName, ComPtr<IXMLDOMElement>* feature = nullptr,
                          ComPtr<IXMLDOMElement>* option = nullptr);
// The integer text of the option's ScoredProperty psk:name: its own integer Value, else the root
// ParameterInit that its ParameterRef names.
HRESULT ReadScoredPropertyInteger(SchemaDocument& doc, IXMLDOMElement* option, const wchar_t* name,
                                  std::wstring* text);
HRESULT ReadParameterInitInteger(SchemaDocument& doc, const wchar_t* parameterNs, const wchar_t* parameterName,
                                 std::wstring* text);

// --- Composite writers ---------------------------------------------------------------------------

// Where display names come from: a string module and the lookup to use on it (the language-aware
// one of the resource layer; LoadStringW when load is null). No module: empty texts.
struct DisplayStrings {
    HMODULE module = nullptr;
    int (*load)(HMODULE module, UINT id, wchar_t* buffer, int size) = nullptr;
};
inline constexpr int kDisplayTextSize = 256;

// The display text of id (at most kDisplayTextSize - 1 characters, always terminated); "" when
// the module or the string is missing.
void LoadDisplayText(const DisplayStrings& strings, UINT id, wchar_t (&buffer)[kDisplayTextSize]);

// What a ParameterDef declares besides its name.
struct ParameterShape {
    SchemaWord dataType;  // Integer or String
    SchemaWord unit;      // e.g. Microns, Copies, Percent, Characters
    int multiple;         // integer parameters
    int maxValue;
    int minValue;
    int maxLength;  // string parameters
    const wchar_t* defaultText;
    SchemaWord mandatory;  // Unconditional, Conditional or Optional
};

HRESULT WriteParameterDef(SchemaDocument& doc, const DisplayStrings& strings, const SchemaItem& item,
                          const ParameterShape& shape);

// A PickOne feature with the first option of the table, and the second one too when
// offerSecondOption (the caller decides from the platform and the printer).
HRESULT WritePickOneFeatureFromTable(SchemaDocument& doc, const DisplayStrings& strings, const SchemaItem& feature,
                                     std::span<const SchemaOptionItem> options, bool offerSecondOption);

// A feature with one named Option and nothing else, as print tickets carry them.
HRESULT WriteSelectedOption(SchemaDocument& doc, const SchemaItem& feature, const wchar_t* optionNs,
                            const wchar_t* optionName);

}  // namespace qelt
