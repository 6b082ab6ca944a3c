/*
 * Reads and writes Print Schema documents through the XML DOM. Opening a document fills a table of
 * prefixes and notes what the root declares; each qualified name written later goes through that
 * table and gets its prefix declared on the root at first use. The builders stack up from creating
 * one element to whole features and parameter definitions, and those that add a root child first
 * remove its namesakes. The finders compare elements by namespace and local name and answer
 * S_FALSE when nothing matches, which is not an error. A document must be opened before the calls
 * that need its root or its prefixes.
 */
#include "ticket/schema_document.h"

#include <strsafe.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "ticket/provider_identity.h"

namespace qelt {
namespace {

// The bound for measuring names: 9999 characters still pass, 10000 or more are refused, and the
// measuring never reads beyond the bound.
constexpr size_t kMaxNameLength = 10000;

const wchar_t* Word(SchemaWord word) {
    return VocabularyText(word);
}

// Null and the empty string count as the same, so a caller may pass either one to say that a name
// has no namespace.
bool IsEmpty(const wchar_t* text) {
    return !text || !*text;
}

// A VARIANT cleared when it goes.
class ScopedVariant {
public:
    // The destructor's VariantClear goes by the type tag, so the tag has to be valid even if
    // nothing is ever stored.
    ScopedVariant() { VariantInit(&v_); }
    ~ScopedVariant() { VariantClear(&v_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* get() { return &v_; }

private:
    VARIANT v_;
};

// createNode takes the node type as a VARIANT. A VT_I4 value owns no memory, so the result needs
// no clearing.
VARIANT NodeTypeVariant(DOMNodeType type) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = type;
    return v;
}

// Null text becomes an empty BSTR, so a null result can only mean that the allocation failed.
HRESULT ToBstr(const wchar_t* text, UniqueBstr* out) {
    *out = AllocBstr(text ? text : L"");
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The length comes from the view, so the text needs no terminator and may be a part of a longer
// string.
HRESULT ToBstr(std::wstring_view text, UniqueBstr* out) {
    *out = AllocBstr(text.data(), text.size());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Walks the element children of a node in document order.
class ChildElements {
public:
    // A constructor cannot return the error, so it is kept in hr_ and reported by the first call
    // of Next. A parent without children leaves next_ null, and Next then answers S_FALSE at once.
    explicit ChildElements(IXMLDOMNode* parent) { hr_ = parent->get_firstChild(next_.put()); }

    // The next element child, S_FALSE after the last one.
    HRESULT Next(ComPtr<IXMLDOMElement>* out) {
        // An error in stepping is final: each later call returns it again instead of resuming
        // somewhere in the list.
        if (FAILED(hr_))
            return hr_;
        while (next_) {
            ComPtr<IXMLDOMNode> current = std::move(next_);
            // The next sibling is fetched before the current node is handed out, so the walk keeps
            // its place even if the caller then removes the element it received.
            hr_ = current->get_nextSibling(next_.put());
            if (FAILED(hr_))
                return hr_;
            DOMNodeType type = NODE_INVALID;
            const HRESULT hr = current->get_nodeType(&type);
            if (FAILED(hr))
                return hr;
            // Text, comments and other kinds of node between the elements are passed over.
            if (type == NODE_ELEMENT)
                return current.query(__uuidof(IXMLDOMElement), out);
        }
        return S_FALSE;
    }

private:
    ComPtr<IXMLDOMNode> next_;
    HRESULT hr_ = S_OK;
};

// True when the element's base name is local and its namespace is exactly the psf namespace.
HRESULT IsPsfElement(IXMLDOMElement* element, const wchar_t* local, bool* matches) {
    *matches = false;
    // The prefix plays no part here: if a document binds "p" to the psf namespace, "p:Feature"
    // matches the local name "Feature".
    UniqueBstr baseName;
    HRESULT hr = element->get_baseName(baseName.put());
    if (FAILED(hr))
        return hr;
    // A different name is an ordinary answer, given through matches; a failure code is kept for
    // errors of the engine.
    if (!baseName || wcscmp(baseName.get(), local) != 0)
        return S_OK;
    UniqueBstr uri;
    hr = element->get_namespaceURI(uri.put());
    if (FAILED(hr))
        return hr;
    *matches = uri && wcscmp(uri.get(), kPsfNamespaceUri) == 0;
    return S_OK;
}

// Calls visit(node name, attribute) for the element's attributes in their order until it returns
// anything but S_OK. An attribute the engine cannot hand out or name is skipped: Wine's engine
// fails on a default namespace declaration (xmlns="..."), which names nothing we look for.
template <class Visit>
HRESULT ForEachAttribute(IXMLDOMElement* element, Visit visit) {
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    HRESULT hr = element->get_attributes(attributes.put());
    if (FAILED(hr) || !attributes)
        return hr;
    LONG count = 0;
    RETURN_IF_FAILED(attributes->get_length(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> attribute;
        if (FAILED(attributes->get_item(i, attribute.put())) || !attribute)
            continue;
        UniqueBstr nodeName;
        if (FAILED(attribute->get_nodeName(nodeName.put())) || !nodeName)
            continue;
        // A visitor stops the walk with S_FALSE or an error. S_FALSE is turned into S_OK below, so
        // the caller cannot tell an early stop from a complete walk and must note a find itself,
        // as ReadAttributeText does with its found flag.
        hr = visit(std::wstring_view(nodeName.get(), SysStringLen(nodeName.get())), attribute.get());
        if (hr != S_OK)
            return FAILED(hr) ? hr : S_OK;
    }
    return S_OK;
}

// The text of the element's attribute with this qualified name; S_FALSE when it has none. The
// attributes collection is searched by node name when getAttribute misses, because Wine's XML
// engine keeps the attributes it created with a prefix under their literal name, which its
// getAttribute does not find again.
HRESULT ReadAttributeText(IXMLDOMElement* element, const wchar_t* qualifiedName, std::wstring* text) {
    text->clear();
    UniqueBstr name;
    RETURN_IF_FAILED(ToBstr(qualifiedName, &name));
    ScopedVariant value;
    HRESULT hr = element->getAttribute(name.get(), value.get());
    if (FAILED(hr))
        return hr;
    // For an absent attribute getAttribute answers S_FALSE with a VT_NULL value, hence the test of
    // both the result and the type.
    if (hr == S_OK && value.get()->vt == VT_BSTR) {
        const BSTR b = value.get()->bstrVal;
        // A null BSTR is a valid empty string. The length is taken from the BSTR, so that the text
        // is not cut at an embedded NUL.
        text->assign(b ? b : L"", b ? SysStringLen(b) : 0);
        return S_OK;
    }
    bool found = false;
    // The fallback compares the literal qualified name, prefix included, and does not resolve any
    // namespace.
    hr = ForEachAttribute(element, [&](const std::wstring_view name, IXMLDOMNode* attribute) -> HRESULT {
        if (name != qualifiedName)
            return S_OK;
        UniqueBstr attributeText;
        RETURN_IF_FAILED(attribute->get_text(attributeText.put()));
        if (attributeText)
            text->assign(attributeText.get(), SysStringLen(attributeText.get()));
        found = true;
        // Ends the walk at the first match; ForEachAttribute reports this as success.
        return S_FALSE;
    });
    if (FAILED(hr))
        return hr;
    return found ? S_OK : S_FALSE;
}

// The xmlns:prefix declarations carried by one element.
HRESULT ReadNamespaceDeclarations(IXMLDOMElement* element, std::vector<NamespaceBinding>* declarations) {
    constexpr std::wstring_view kXmlns = L"xmlns:";
    return ForEachAttribute(element, [&](const std::wstring_view name, IXMLDOMNode* attribute) -> HRESULT {
        // Something must follow the colon: "xmlns:psk" has 9 characters against 6 and yields
        // "psk", while a plain "xmlns" or any other attribute is skipped.
        if (name.size() <= kXmlns.size() || name.substr(0, kXmlns.size()) != kXmlns)
            return S_OK;
        UniqueBstr uri;
        RETURN_IF_FAILED(attribute->get_text(uri.put()));
        NamespaceBinding binding;
        binding.prefix.assign(name.substr(kXmlns.size()));
        if (uri)
            binding.uri.assign(uri.get(), SysStringLen(uri.get()));
        // Entries are appended to what the vector already holds, so a caller that goes from
        // element to element has to clear it in between.
        declarations->push_back(std::move(binding));
        return S_OK;
    });
}

// Whether context or one of its ancestor elements declares the prefix.
HRESULT DeclaredInScope(IXMLDOMElement* context, const std::wstring& prefix, bool* declared) {
    *declared = false;
    // The climb starts at the context element itself and goes up parent by parent, taking a shared
    // reference so that the caller's pointer stays untouched.
    ComPtr<IXMLDOMNode> node = ComPtr<IXMLDOMNode>::Share(context);
    std::vector<NamespaceBinding> declarations;
    while (node) {
        DOMNodeType type = NODE_INVALID;
        RETURN_IF_FAILED(node->get_nodeType(&type));
        // Above the root element comes the document node, which ends the climb with the prefix
        // undeclared.
        if (type != NODE_ELEMENT)
            return S_OK;
        ComPtr<IXMLDOMElement> element;
        RETURN_IF_FAILED(node.query(__uuidof(IXMLDOMElement), &element));
        declarations.clear();
        RETURN_IF_FAILED(ReadNamespaceDeclarations(element.get(), &declarations));
        for (const NamespaceBinding& d : declarations) {
            // The namespace is not compared: a prefix that is declared at all is in use, whatever
            // it stands for.
            if (d.prefix == prefix) {
                *declared = true;
                return S_OK;
            }
        }
        ComPtr<IXMLDOMNode> parent;
        RETURN_IF_FAILED(node->get_parentNode(parent.put()));
        node = std::move(parent);
    }
    return S_OK;
}

// The pointer refers into rootDeclarations and holds only until DeclareOnRoot adds the next entry
// there.
const NamespaceBinding* FindRootDeclaration(const SchemaDocument& doc, const std::wstring& prefix) {
    for (const NamespaceBinding& d : doc.rootDeclarations) {
        if (d.prefix == prefix)
            return &d;
    }
    return nullptr;
}

// An attribute set by its name as written (no namespace of its own), with one call of the engine.
HRESULT SetAttributeText(IXMLDOMElement* element, std::wstring_view name, const wchar_t* text) {
    UniqueBstr attributeName;
    RETURN_IF_FAILED(ToBstr(name, &attributeName));
    UniqueBstr value;
    RETURN_IF_FAILED(ToBstr(text, &value));
    // A plain VARIANT and not a ScopedVariant: the string belongs to value, and clearing the
    // variant as well would free it twice.
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_BSTR;
    variant.bstrVal = value.get();  // borrowed: setAttribute copies it
    return element->setAttribute(attributeName.get(), variant);
}

HRESULT DeclareOnRoot(SchemaDocument& doc, const std::wstring& prefix, const wchar_t* uri) {
    // The attribute is written before the list is extended, so the list names only declarations
    // the root carries. The caller must have checked that the root does not declare the prefix
    // yet, because setAttribute would replace the existing declaration.
    RETURN_IF_FAILED(SetAttributeText(doc.root.get(), L"xmlns:" + prefix, uri));
    doc.rootDeclarations.push_back(NamespaceBinding{prefix, uri, true});
    return S_OK;
}

// The prefix to write names of uri with, declared on the root. A bound prefix that the root
// declares for another namespace is given up for writing; when no usable one is left, a prefix
// is generated.
HRESULT WritablePrefix(SchemaDocument& doc, IXMLDOMElement* context, const wchar_t* uri, std::wstring* prefix) {
    // Each pass either returns or takes the writable mark from at least one entry, so the loop
    // ends. If the root declares "psk" for another namespace, the first pass gives up that entry,
    // and the second finds another entry for uri or generates a prefix.
    for (;;) {
        if (!LookupPrefix(doc, uri, prefix))
            return DeclareGeneratedPrefix(doc, context, uri, prefix);
        const NamespaceBinding* declared = FindRootDeclaration(doc, *prefix);
        // The table knows the prefix but the root does not declare it yet, which is the usual case
        // at the first use of a fixed prefix.
        if (!declared)
            return DeclareOnRoot(doc, *prefix, uri);
        if (declared->uri == uri)
            return S_OK;
        for (NamespaceBinding& b : doc.namespaces) {
            // The entry stays in the table; only writing stops using it, since LookupNamespace and
            // ReadingQName do not look at the mark.
            if (b.prefix == *prefix && b.uri == uri)
                b.writable = false;
        }
    }
}

// "prefix:local" with the document's first prefix of uri, without declaring anything: for
// attribute names looked up while reading.
std::wstring ReadingQName(const SchemaDocument& doc, const wchar_t* uri, const wchar_t* local) {
    // Entries no longer writable count as well. With "xsi" bound to uri, the local name "type"
    // gives "xsi:type"; with no entry the local name is returned without a prefix.
    for (const NamespaceBinding& b : doc.namespaces) {
        if (b.uri == uri)
            return b.prefix + L":" + local;
    }
    return local;
}

HRESULT ElementText(IXMLDOMElement* element, std::wstring* text) {
    UniqueBstr value;
    RETURN_IF_FAILED(element->get_text(value.put()));
    if (value)
        text->assign(value.get(), SysStringLen(value.get()));
    else
        text->clear();
    return S_OK;
}

// Removes every root child of this kind and name, then appends a new one.
HRESULT ReplaceOrCreate(SchemaDocument& doc, const wchar_t* kind, const wchar_t* nameNs, const wchar_t* name,
                        ComPtr<IXMLDOMElement>* out) {
    // Checked before anything is removed, so a bad name does not cost the document its existing
    // element.
    if (!doc.root || IsEmpty(nameNs) || IsEmpty(name))
        return E_INVALIDARG;
    // The search starts again from the first child after each removal, so duplicates go too: two
    // namesakes take three searches, the last of which ends the loop. The new element is appended
    // at the end and does not take over the old position. If creating it fails, the old ones are
    // already gone.
    for (;;) {
        ComPtr<IXMLDOMElement> existing;
        const HRESULT hr = FindNamedChild(doc, doc.root.get(), kind, nameNs, name, &existing);
        if (FAILED(hr))
            return hr;
        if (hr == S_FALSE)
            break;
        RETURN_IF_FAILED(RemoveRootChild(doc, existing.get()));
    }
    return AddNamedElement(doc, doc.root.get(), kind, nameNs, name, out);
}

HRESULT AddDisplayName(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* displayText) {
    // Null means that no display name is wanted. An empty string is different: it still writes the
    // property, with an empty value.
    if (!displayText)
        return S_OK;
    return AddProperty(doc, parent, kPskNamespaceUri, Word(SchemaWord::DisplayName), Word(SchemaWord::String),
                       nullptr, displayText);
}

// The out pointer of a builder is optional. Without it the element simply lives on in the
// document, which holds its own reference.
void Hand(ComPtr<IXMLDOMElement>&& element, ComPtr<IXMLDOMElement>* out) {
    if (out)
        *out = std::move(element);
}

}  // namespace

// --- Document context ----------------------------------------------------------------------------

HRESULT CreateSchemaDomDocument(ComPtr<IXMLDOMDocument2>* document) {
    if (!document)
        return E_INVALIDARG;
    ComPtr<IXMLDOMDocument2> created;
    // The work is done on a local pointer, so the caller's pointer changes only when the document
    // is created and fully configured.
    RETURN_IF_FAILED(CreateInProc(CLSID_DOMDocument60, __uuidof(IXMLDOMDocument2), &created));
    RETURN_IF_FAILED(ConfigureSchemaDomDocument(created.get()));
    *document = std::move(created);
    return S_OK;
}

HRESULT ConfigureSchemaDomDocument(IXMLDOMDocument2* created) {
    if (!created)
        return E_INVALIDARG;
    // With loading synchronous, a load call returns only when the text is parsed, so its result is
    // final. These settings govern parsing and therefore have to be made before the document is
    // loaded.
    RETURN_IF_FAILED(created->put_async(VARIANT_FALSE));
    RETURN_IF_FAILED(created->put_validateOnParse(VARIANT_FALSE));
    // Parsing neither validates the text nor fetches anything the text refers to.
    RETURN_IF_FAILED(created->put_resolveExternals(VARIANT_FALSE));
    UniqueBstr name;
    RETURN_IF_FAILED(ToBstr(L"ProhibitDTD", &name));
    // With this property true, MSXML fails to load a text that contains a document type
    // declaration.
    VARIANT prohibit;
    VariantInit(&prohibit);
    prohibit.vt = VT_BOOL;
    prohibit.boolVal = VARIANT_TRUE;
    RETURN_IF_FAILED(created->setProperty(name.get(), prohibit));
    UniqueBstr language;
    RETURN_IF_FAILED(ToBstr(L"SelectionLanguage", &name));
    RETURN_IF_FAILED(ToBstr(L"XPath", &language));
    VARIANT xpath;
    VariantInit(&xpath);
    // The variant borrows the string from language, which must stay alive until setProperty
    // returns.
    xpath.vt = VT_BSTR;
    xpath.bstrVal = language.get();
    return created->setProperty(name.get(), xpath);
}

// The prefix table starts with the five fixed prefixes; the root's own declarations are noted so
// that names written later use prefixes the document really declares. A document with a document
// type declaration is refused.
HRESULT OpenSchemaDocument(SchemaDocument& doc, IXMLDOMDocument2* document) {
    // Whatever doc held is released first, even if it is the same document, so the caller must
    // hold a reference of its own to the document it passes.
    CloseSchemaDocument(doc);
    if (!document)
        return E_INVALIDARG;
    doc.document = ComPtr<IXMLDOMDocument2>::Share(document);
    // A document type declaration has no place in a Print Schema document; the XML engine of the
    // platform refuses to load one, Wine's loads it, so it is refused here.
    ComPtr<IXMLDOMDocumentType> doctype;
    // A document without a declaration gives a success code and a null pointer, so the pointer
    // decides and not the code.
    HRESULT hr = document->get_doctype(doctype.put());
    if (SUCCEEDED(hr) && doctype)
        hr = E_INVALIDARG;
    if (SUCCEEDED(hr))
        hr = document->get_documentElement(doc.root.put());
    if (SUCCEEDED(hr) && !doc.root)
        hr = E_INVALIDARG;
    if (SUCCEEDED(hr))
        hr = ReadNamespaceDeclarations(doc.root.get(), &doc.rootDeclarations);
    // A failed open leaves doc closed, never with a document but no root or prefixes.
    if (FAILED(hr)) {
        CloseSchemaDocument(doc);
        return hr;
    }
    // The table has these entries whether or not the document declares them. The mark true means
    // that a prefix may be used for writing; WritablePrefix adds the declaration at the first use.
    static constexpr std::pair<const wchar_t*, SchemaWord> kFixed[] = {
        {L"psf", SchemaWord::Psf}, {L"psk", SchemaWord::Psk}, {L"ns0000", SchemaWord::Private},
        {L"xsi", SchemaWord::Xsi}, {L"xsd", SchemaWord::Xsd},
    };
    for (const auto& [prefix, ns] : kFixed)
        doc.namespaces.push_back(NamespaceBinding{prefix, Word(ns), true});
    return S_OK;
}

void CloseSchemaDocument(SchemaDocument& doc) {
    doc.root.reset();
    doc.document.reset();
    doc.namespaces.clear();
    doc.rootDeclarations.clear();
    // Generated numbers start again with the next document; those it already uses are skipped when
    // a prefix is generated.
    doc.nextPrefix = 0;
}

// --- Names ---------------------------------------------------------------------------------------

bool LookupPrefix(const SchemaDocument& doc, const wchar_t* uri, std::wstring* prefix) {
    if (!uri || !prefix)
        return false;
    // The first writable entry wins, so a fixed prefix is preferred to one generated later for the
    // same namespace. On false the caller's prefix is left as it was.
    for (const NamespaceBinding& b : doc.namespaces) {
        if (b.writable && b.uri == uri) {
            *prefix = b.prefix;
            return true;
        }
    }
    return false;
}

HRESULT DeclareGeneratedPrefix(SchemaDocument& doc, IXMLDOMElement* context, const wchar_t* uri,
                               std::wstring* prefix) {
    if (!doc.root || IsEmpty(uri) || !prefix)
        return E_INVALIDARG;
    // Seven places and the terminator are enough because the number never needs more than four
    // hexadecimal digits.
    wchar_t candidate[8] = {};  // "ns" + four digits + NUL
    for (;;) {
        // The last number tried is 0xFFFE, as "nsFFFE"; after that the call fails rather than
        // start over.
        if (doc.nextPrefix >= 0xFFFF)
            return E_FAIL;
        RETURN_IF_FAILED(StringCchPrintfW(candidate, std::size(candidate), L"ns%.4X", doc.nextPrefix));
        // Counted on before the checks, so a candidate found in use is not tried again. In a newly
        // opened document the number 0 gives "ns0000", which the fixed table holds, so the first
        // prefix that can be free is "ns0001".
        ++doc.nextPrefix;
        bool taken = false;
        for (const NamespaceBinding& b : doc.namespaces)
            taken = taken || b.prefix == candidate;
        taken = taken || FindRootDeclaration(doc, candidate) != nullptr;
        // An element between the root and the context could declare the same prefix and would then
        // hide the root's declaration from the name being written.
        if (!taken && context)
            RETURN_IF_FAILED(DeclaredInScope(context, candidate, &taken));
        if (!taken)
            break;
    }
    // Declared first and entered in the table second, so a failed declaration leaves no entry that
    // names could be written with.
    RETURN_IF_FAILED(DeclareOnRoot(doc, candidate, uri));
    doc.namespaces.push_back(NamespaceBinding{candidate, uri, true});
    *prefix = candidate;
    return S_OK;
}

HRESULT MakeQName(SchemaDocument& doc, IXMLDOMElement* context, const wchar_t* uri, const wchar_t* local,
                  UniqueBstr* qname) {
    if (!local || !qname)
        return E_INVALIDARG;
    // Measured with a bound, so that a text without a terminator is not read without end.
    const size_t localLength = wcsnlen(local, kMaxNameLength);
    if (localLength >= kMaxNameLength)
        return E_INVALIDARG;
    if (IsEmpty(uri))
        return ToBstr(std::wstring_view(local, localLength), qname);
    std::wstring prefix;
    // This may add a declaration to the root, so asking for a name can change the document.
    RETURN_IF_FAILED(WritablePrefix(doc, context, uri, &prefix));
    if (prefix.empty())
        return ToBstr(std::wstring_view(local, localLength), qname);
    if (prefix.size() >= kMaxNameLength)
        return E_INVALIDARG;
    return ToBstr(prefix + L":" + std::wstring(local, localLength), qname);
}

HRESULT LookupNamespace(const SchemaDocument& doc, const wchar_t* qname, std::wstring* uri) {
    if (!qname || !uri)
        return E_INVALIDARG;
    uri->clear();
    const wchar_t* colon = wcschr(qname, L':');
    // For "psk:Name" the prefix is the 3 characters before the first colon. Without a colon it is
    // empty, and since the entries made here all have a prefix, such a name gives S_FALSE.
    const std::wstring_view prefix = colon ? std::wstring_view(qname, colon - qname) : std::wstring_view();
    for (const NamespaceBinding& b : doc.namespaces) {
        if (b.prefix == prefix) {
            *uri = b.uri;
            return S_OK;
        }
    }
    return S_FALSE;
}

const wchar_t* LocalNameOf(const wchar_t* qname) {
    if (!qname)
        return L"";
    // Splits at the first colon: "a:b:c" gives "b:c" and "a:" gives an empty string. The result
    // points into qname and lives only as long as it.
    const wchar_t* colon = wcschr(qname, L':');
    return colon ? colon + 1 : qname;
}

// --- Builders ------------------------------------------------------------------------------------

HRESULT CreateSchemaElement(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* local,
                            ComPtr<IXMLDOMElement>* out) {
    if (!doc.document || !parent || IsEmpty(local))
        return E_INVALIDARG;
    UniqueBstr qname;
    // The parent serves as the context because the new element does not exist yet and will see the
    // declarations that are in scope there.
    RETURN_IF_FAILED(MakeQName(doc, parent, kPsfNamespaceUri, local, &qname));
    UniqueBstr uri;
    RETURN_IF_FAILED(ToBstr(kPsfNamespaceUri, &uri));
    ComPtr<IXMLDOMNode> node;
    // The namespace is passed along with the name: it is what places the node in the psf
    // namespace, and IsPsfElement later reads it back.
    RETURN_IF_FAILED(doc.document->createNode(NodeTypeVariant(NODE_ELEMENT), qname.get(), uri.get(), node.put()));
    ComPtr<IXMLDOMNode> appended;
    RETURN_IF_FAILED(parent->appendChild(node.get(), appended.put()));
    ComPtr<IXMLDOMElement> element;
    // The element is in the tree from here on. The builders do not take it out again, so a later
    // failing step leaves it partly filled in the document.
    RETURN_IF_FAILED(appended.query(__uuidof(IXMLDOMElement), &element));
    Hand(std::move(element), out);
    return S_OK;
}

HRESULT SetSchemaAttribute(SchemaDocument& doc, IXMLDOMElement* element, const wchar_t* name, const wchar_t* uri,
                           const wchar_t* text) {
    if (!doc.document || !element || IsEmpty(name) || !text)
        return E_INVALIDARG;
    // An attribute without a namespace needs no prefix and no node of its own and is set directly
    // by name.
    if (IsEmpty(uri)) {
        const size_t nameLength = wcsnlen(name, kMaxNameLength);
        if (nameLength >= kMaxNameLength)
            return E_INVALIDARG;
        return SetAttributeText(element, std::wstring_view(name, nameLength), text);
    }
    UniqueBstr qname;
    RETURN_IF_FAILED(MakeQName(doc, element, uri, name, &qname));
    UniqueBstr uriText;
    RETURN_IF_FAILED(ToBstr(uri, &uriText));
    // setAttribute has no parameter for a namespace, so a qualified attribute is created as a
    // node, given its text and then attached.
    ComPtr<IXMLDOMNode> node;
    RETURN_IF_FAILED(
        doc.document->createNode(NodeTypeVariant(NODE_ATTRIBUTE), qname.get(), uriText.get(), node.put()));
    UniqueBstr value;
    RETURN_IF_FAILED(ToBstr(text, &value));
    RETURN_IF_FAILED(node->put_text(value.get()));
    ComPtr<IXMLDOMAttribute> attribute;
    RETURN_IF_FAILED(node.query(__uuidof(IXMLDOMAttribute), &attribute));
    // setAttributeNode hands back an attribute of the same name that it displaced; it is released
    // here, so setting an attribute twice keeps the last text.
    ComPtr<IXMLDOMAttribute> replaced;
    return element->setAttributeNode(attribute.get(), replaced.put());
}

HRESULT AddNamedElement(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* elementLocal,
                        const wchar_t* nameNs, const wchar_t* name, ComPtr<IXMLDOMElement>* out) {
    ComPtr<IXMLDOMElement> element;
    RETURN_IF_FAILED(CreateSchemaElement(doc, parent, elementLocal, &element));
    // With either part empty the element is created without a name attribute, which is no error.
    if (!IsEmpty(nameNs) && !IsEmpty(name)) {
        UniqueBstr qname;
        // The qualified name is the attribute's text, and the DOM does not declare prefixes that
        // occur only in text. MakeQName therefore has to see to the declaration.
        RETURN_IF_FAILED(MakeQName(doc, element.get(), nameNs, name, &qname));
        RETURN_IF_FAILED(SetSchemaAttribute(doc, element.get(), Word(SchemaWord::NameAttribute), nullptr,
                                            qname.get()));
    }
    Hand(std::move(element), out);
    return S_OK;
}

HRESULT AddValue(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* type, ComPtr<IXMLDOMElement>* out) {
    if (IsEmpty(type))
        return E_INVALIDARG;
    ComPtr<IXMLDOMElement> value;
    RETURN_IF_FAILED(CreateSchemaElement(doc, parent, Word(SchemaWord::Value), &value));
    UniqueBstr typeName;
    // The type is itself a qualified name kept as text, such as "xsd:integer". The element stays
    // without content; SetValue fills it in.
    RETURN_IF_FAILED(MakeQName(doc, value.get(), kXsdNamespaceUri, type, &typeName));
    RETURN_IF_FAILED(
        SetSchemaAttribute(doc, value.get(), Word(SchemaWord::TypeAttribute), kXsiNamespaceUri, typeName.get()));
    Hand(std::move(value), out);
    return S_OK;
}

HRESULT SetValue(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* type, const wchar_t* valueNs,
                 const wchar_t* text, ComPtr<IXMLDOMElement>* out) {
    if (!parent || IsEmpty(type) || !text)
        return E_INVALIDARG;
    ComPtr<IXMLDOMElement> value;
    // A new value element is added on each call and an existing one is not replaced, so a second
    // call for the same parent gives it two.
    RETURN_IF_FAILED(AddValue(doc, parent, type, &value));
    UniqueBstr content;
    // With a namespace the text is a local name and becomes a qualified one, so "PickOne" in the
    // psk namespace is written as "psk:PickOne". Without a namespace it is written as it stands.
    if (!IsEmpty(valueNs))
        RETURN_IF_FAILED(MakeQName(doc, value.get(), valueNs, text, &content));
    else
        RETURN_IF_FAILED(ToBstr(text, &content));
    RETURN_IF_FAILED(value->put_text(content.get()));
    Hand(std::move(value), out);
    return S_OK;
}

HRESULT AddProperty(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* nameNs, const wchar_t* name,
                    const wchar_t* type, const wchar_t* valueNs, const wchar_t* text, ComPtr<IXMLDOMElement>* out) {
    // All arguments are checked before the first element is created, so a bad one does not leave a
    // property without a value behind.
    if (!parent || IsEmpty(nameNs) || IsEmpty(name) || IsEmpty(type) || !text)
        return E_INVALIDARG;
    ComPtr<IXMLDOMElement> property;
    RETURN_IF_FAILED(AddNamedElement(doc, parent, Word(SchemaWord::Property), nameNs, name, &property));
    RETURN_IF_FAILED(SetValue(doc, property.get(), type, valueNs, text));
    Hand(std::move(property), out);
    return S_OK;
}

HRESULT AddScoredProperty(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* nameNs, const wchar_t* name,
                          const wchar_t* integerText, ComPtr<IXMLDOMElement>* out) {
    if (!parent || IsEmpty(nameNs) || IsEmpty(name) || !integerText)
        return E_INVALIDARG;
    ComPtr<IXMLDOMElement> property;
    RETURN_IF_FAILED(AddNamedElement(doc, parent, Word(SchemaWord::ScoredProperty), nameNs, name, &property));
    // The text is written unchanged under the integer type; whether it is a number is up to the
    // caller.
    RETURN_IF_FAILED(SetValue(doc, property.get(), Word(SchemaWord::Integer), nullptr, integerText));
    Hand(std::move(property), out);
    return S_OK;
}

HRESULT AddScoredPropertyRef(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* nameNs,
                             const wchar_t* name, const wchar_t* parameterNs, const wchar_t* parameterName,
                             ComPtr<IXMLDOMElement>* out) {
    if (!parent || IsEmpty(nameNs) || IsEmpty(name) || IsEmpty(parameterNs) || IsEmpty(parameterName))
        return E_INVALIDARG;
    ComPtr<IXMLDOMElement> property;
    RETURN_IF_FAILED(AddNamedElement(doc, parent, Word(SchemaWord::ScoredProperty), nameNs, name, &property));
    // The property carries only the parameter's name. The number is in the ParameterInit of that
    // name under the root, where ReadScoredPropertyInteger looks it up, so the caller has to write
    // that as well.
    RETURN_IF_FAILED(
        AddNamedElement(doc, property.get(), Word(SchemaWord::ParameterRef), parameterNs, parameterName));
    Hand(std::move(property), out);
    return S_OK;
}

HRESULT AddParameterDef(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                        ComPtr<IXMLDOMElement>* out) {
    // The returned definition is empty, and an earlier one of the same name is gone with all its
    // properties.
    return ReplaceOrCreate(doc, Word(SchemaWord::ParameterDef), nameNs, name, out);
}

HRESULT AddParameterInit(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                         const wchar_t* integerText, ComPtr<IXMLDOMElement>* out) {
    // Checked before ReplaceOrCreate, which would already have removed the existing value.
    if (!integerText)
        return E_INVALIDARG;
    ComPtr<IXMLDOMElement> init;
    RETURN_IF_FAILED(ReplaceOrCreate(doc, Word(SchemaWord::ParameterInit), nameNs, name, &init));
    RETURN_IF_FAILED(SetValue(doc, init.get(), Word(SchemaWord::Integer), nullptr, integerText));
    Hand(std::move(init), out);
    return S_OK;
}

HRESULT AddFeature(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name, ComPtr<IXMLDOMElement>* out) {
    // An earlier feature of this name is removed together with its options, so a feature is added
    // once and its options are then added to the element returned.
    return ReplaceOrCreate(doc, Word(SchemaWord::Feature), nameNs, name, out);
}

HRESULT AddDisplayedFeature(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                            const wchar_t* displayText, ComPtr<IXMLDOMElement>* out) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddFeature(doc, nameNs, name, &feature));
    // Unlike AddPickOneFeature this writes no selection type, only the display name if there is
    // one.
    RETURN_IF_FAILED(AddDisplayName(doc, feature.get(), displayText));
    Hand(std::move(feature), out);
    return S_OK;
}

HRESULT AddPickOneFeature(SchemaDocument& doc, const wchar_t* nameNs, const wchar_t* name,
                          const wchar_t* displayText, ComPtr<IXMLDOMElement>* out) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddFeature(doc, nameNs, name, &feature));
    // Written ahead of the display name, so it is the feature's first child; the options come
    // after both.
    RETURN_IF_FAILED(AddProperty(doc, feature.get(), kPsfNamespaceUri, Word(SchemaWord::SelectionType),
                                 Word(SchemaWord::QName), kPskNamespaceUri, Word(SchemaWord::PickOne)));
    RETURN_IF_FAILED(AddDisplayName(doc, feature.get(), displayText));
    Hand(std::move(feature), out);
    return S_OK;
}

HRESULT AddOption(SchemaDocument& doc, IXMLDOMElement* feature, const wchar_t* nameNs, const wchar_t* name,
                  const wchar_t* displayText, ComPtr<IXMLDOMElement>* out) {
    ComPtr<IXMLDOMElement> option;
    // Options are not checked for duplicates: adding the same name twice gives the feature two.
    RETURN_IF_FAILED(AddNamedElement(doc, feature, Word(SchemaWord::Option), nameNs, name, &option));
    RETURN_IF_FAILED(AddDisplayName(doc, option.get(), displayText));
    Hand(std::move(option), out);
    return S_OK;
}

// --- Finders -------------------------------------------------------------------------------------

// Children without a name attribute, or whose name has a prefix the document's table does not
// bind, are passed over.
HRESULT FindNamedChild(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* elementLocal,
                       const wchar_t* nameNs, const wchar_t* name, ComPtr<IXMLDOMElement>* out) {
    // An empty namespace or name is allowed and only null is refused, so names taken from the
    // document can be passed on without a check.
    if (!parent || IsEmpty(elementLocal) || !nameNs || !name || !out)
        return E_INVALIDARG;
    out->reset();
    ChildElements children(parent);
    for (;;) {
        ComPtr<IXMLDOMElement> child;
        HRESULT hr = children.Next(&child);
        // Passes on both an error and the S_FALSE behind the last child; out stays null in either
        // case.
        if (hr != S_OK)
            return hr;
        bool matches = false;
        RETURN_IF_FAILED(IsPsfElement(child.get(), elementLocal, &matches));
        if (!matches)
            continue;
        std::wstring childNs, childName;
        hr = ReadNameAttribute(doc, child.get(), &childNs, &childName);
        if (FAILED(hr))
            return hr;
        // S_FALSE from the name lookup is no reason to stop, and the walk goes on with the next
        // child.
        if (hr == S_OK && childNs == nameNs && childName == name) {
            *out = std::move(child);
            return S_OK;
        }
    }
}

HRESULT FindFirstChild(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* elementLocal,
                       ComPtr<IXMLDOMElement>* out) {
    if (!parent || IsEmpty(elementLocal) || !out)
        return E_INVALIDARG;
    out->reset();
    ChildElements children(parent);
    for (;;) {
        ComPtr<IXMLDOMElement> child;
        const HRESULT hr = children.Next(&child);
        if (hr != S_OK)
            return hr;
        // Only the kind of element is compared, and the name attribute is not read, so an element
        // without a name is found too.
        bool matches = false;
        RETURN_IF_FAILED(IsPsfElement(child.get(), elementLocal, &matches));
        if (matches) {
            *out = std::move(child);
            return S_OK;
        }
    }
}

HRESULT FindTypedValue(SchemaDocument& doc, IXMLDOMElement* parent, const wchar_t* attributeQName,
                       const wchar_t* typeNs, const wchar_t* type, ComPtr<IXMLDOMElement>* out) {
    if (!parent || IsEmpty(attributeQName) || !typeNs || !type || !out)
        return E_INVALIDARG;
    out->reset();
    ChildElements children(parent);
    for (;;) {
        ComPtr<IXMLDOMElement> child;
        HRESULT hr = children.Next(&child);
        if (hr != S_OK)
            return hr;
        bool matches = false;
        RETURN_IF_FAILED(IsPsfElement(child.get(), Word(SchemaWord::Value), &matches));
        if (!matches)
            continue;
        std::wstring ns, local;
        // The attribute is looked up by its qualified name as written, whereas its text is
        // resolved through the prefix table. A text "xsd:integer" is compared as the namespace
        // bound to "xsd" and the local name "integer".
        hr = ReadQNameAttribute(doc, child.get(), attributeQName, &ns, &local);
        if (FAILED(hr))
            return hr;
        if (hr == S_OK && ns == typeNs && local == type) {
            *out = std::move(child);
            return S_OK;
        }
    }
}

HRESULT ReadNameAttribute(SchemaDocument& doc, IXMLDOMElement* element, std::wstring* ns, std::wstring* local) {
    return ReadQNameAttribute(doc, element, Word(SchemaWord::NameAttribute), ns, local);
}

HRESULT ReadQNameAttribute(SchemaDocument& doc, IXMLDOMElement* element, const wchar_t* attributeName,
                           std::wstring* ns, std::wstring* local) {
    if (!element || IsEmpty(attributeName) || !ns || !local)
        return E_INVALIDARG;
    ns->clear();
    local->clear();
    std::wstring text;
    HRESULT hr = ReadAttributeText(element, attributeName, &text);
    // An absent attribute gives S_FALSE with both results empty.
    if (hr != S_OK)
        return hr;
    hr = LookupNamespace(doc, text.c_str(), ns);
    if (hr != S_OK) {
        ns->clear();
        return hr;
    }
    // Set only once the prefix is resolved, so a caller never gets a local name without knowing
    // its namespace.
    local->assign(LocalNameOf(text.c_str()));
    return S_OK;
}

HRESULT RemoveRootChild(SchemaDocument& doc, IXMLDOMElement* element) {
    if (!doc.root || !element)
        return E_INVALIDARG;
    // The removed node is handed back and released here. The element has to be a direct child of
    // the root, or the DOM refuses the call.
    ComPtr<IXMLDOMNode> removed;
    return doc.root->removeChild(element, removed.put());
}

HRESULT FindFeatureOption(SchemaDocument& doc, const wchar_t* featureNs, const wchar_t* featureName,
                          std::wstring* optionName, ComPtr<IXMLDOMElement>* feature, ComPtr<IXMLDOMElement>* option) {
    if (!doc.root || !optionName)
        return E_INVALIDARG;
    optionName->clear();
    ComPtr<IXMLDOMElement> foundFeature;
    HRESULT hr = FindNamedChild(doc, doc.root.get(), Word(SchemaWord::Feature), featureNs, featureName,
                                &foundFeature);
    if (hr != S_OK)
        return hr;
    ComPtr<IXMLDOMElement> foundOption;
    // Only the feature's first option is considered: if that one has no readable name, the answer
    // is S_FALSE even when another follows.
    hr = FindFirstChild(doc, foundFeature.get(), Word(SchemaWord::Option), &foundOption);
    if (hr != S_OK)
        return hr;
    // The option's namespace is read but not returned; a caller that must tell namespaces apart
    // can ask for the option element.
    std::wstring ns, local;
    hr = ReadNameAttribute(doc, foundOption.get(), &ns, &local);
    if (hr != S_OK)
        return hr;
    *optionName = std::move(local);
    // The two elements are handed over at the very end, so they are set only on S_OK, whereas
    // optionName is emptied at the start.
    Hand(std::move(foundFeature), feature);
    Hand(std::move(foundOption), option);
    return S_OK;
}

HRESULT ReadScoredPropertyInteger(SchemaDocument& doc, IXMLDOMElement* option, const wchar_t* name,
                                  std::wstring* text) {
    if (!option || IsEmpty(name) || !text)
        return E_INVALIDARG;
    text->clear();
    ComPtr<IXMLDOMElement> property;
    HRESULT hr =
        FindNamedChild(doc, option, Word(SchemaWord::ScoredProperty), kPskNamespaceUri, name, &property);
    if (hr != S_OK)
        return hr;
    // Two forms are understood: a value directly in the property, and a reference to a parameter
    // whose value is under the root. The direct value is tried first and wins if both are there.
    const std::wstring typeName = ReadingQName(doc, kXsiNamespaceUri, Word(SchemaWord::TypeAttribute));
    ComPtr<IXMLDOMElement> value;
    hr = FindTypedValue(doc, property.get(), typeName.c_str(), kXsdNamespaceUri, Word(SchemaWord::Integer), &value);
    if (FAILED(hr))
        return hr;
    // The text is returned as found, with no check that it is a number.
    if (hr == S_OK)
        return ElementText(value.get(), text);
    // Reached only when no integer value was found; an engine error has already returned above.
    ComPtr<IXMLDOMElement> reference;
    hr = FindFirstChild(doc, property.get(), Word(SchemaWord::ParameterRef), &reference);
    if (hr != S_OK)
        return hr;
    std::wstring parameterNs, parameterName;
    hr = ReadNameAttribute(doc, reference.get(), &parameterNs, &parameterName);
    if (hr != S_OK)
        return hr;
    // The lookup uses the reference's own namespace and name. Its S_FALSE, for a parameter the
    // document does not initialise, goes back to the caller.
    return ReadParameterInitInteger(doc, parameterNs.c_str(), parameterName.c_str(), text);
}

HRESULT ReadParameterInitInteger(SchemaDocument& doc, const wchar_t* parameterNs, const wchar_t* parameterName,
                                 std::wstring* text) {
    if (!doc.root || !parameterNs || !parameterName || !text)
        return E_INVALIDARG;
    text->clear();
    ComPtr<IXMLDOMElement> init;
    HRESULT hr = FindNamedChild(doc, doc.root.get(), Word(SchemaWord::ParameterInit), parameterNs, parameterName,
                                &init);
    if (hr != S_OK)
        return hr;
    const std::wstring typeName = ReadingQName(doc, kXsiNamespaceUri, Word(SchemaWord::TypeAttribute));
    ComPtr<IXMLDOMElement> value;
    hr = FindTypedValue(doc, init.get(), typeName.c_str(), kXsdNamespaceUri, Word(SchemaWord::Integer), &value);
    // Covers an error and a parameter without an integer value alike; text stays empty in both
    // cases.
    if (hr != S_OK)
        return hr;
    return ElementText(value.get(), text);
}

// --- Composite writers ---------------------------------------------------------------------------

void LoadDisplayText(const DisplayStrings& strings, UINT id, wchar_t (&buffer)[kDisplayTextSize]) {
    // Emptied first, so the buffer is a valid string on every path, including the early return for
    // an id of 0 or a null module.
    buffer[0] = L'\0';
    if (!strings.module || id == 0)
        return;
    // A loader given in strings takes the place of LoadStringW and gets the same arguments. Both
    // are expected to return the number of characters copied.
    const int copied = strings.load ? strings.load(strings.module, id, buffer, kDisplayTextSize)
                                    : LoadStringW(strings.module, id, buffer, kDisplayTextSize);
    // A count as large as the buffer would put the terminator one place beyond the end, so it then
    // goes into the last place and cuts the text by one character.
    if (copied <= 0)
        buffer[0] = L'\0';
    else
        buffer[copied < kDisplayTextSize ? copied : kDisplayTextSize - 1] = L'\0';
}

// The properties in the order consumers expect them: data type, unit, the limits of the type,
// default, mandatory, and the display name when the item has one. A string parameter's MinLength
// is an integer like its MaxLength.
HRESULT WriteParameterDef(SchemaDocument& doc, const DisplayStrings& strings, const SchemaItem& item,
                          const ParameterShape& shape) {
    const bool isInteger = shape.dataType == SchemaWord::Integer;
    if (!isInteger && shape.dataType != SchemaWord::String)
        return E_INVALIDARG;
    // Both checks come before AddParameterDef, which removes an existing definition of this name.
    if (!shape.defaultText)
        return E_INVALIDARG;
    ComPtr<IXMLDOMElement> def;
    RETURN_IF_FAILED(AddParameterDef(doc, Word(item.ns), Word(item.name), &def));
    IXMLDOMElement* parent = def.get();
    const wchar_t* integer = Word(SchemaWord::Integer);
    // The temporary string from to_wstring lives until AddProperty has returned, long enough for
    // its text to be copied into the document.
    auto addNumber = [&](SchemaWord property, int number) {
        return AddProperty(doc, parent, kPsfNamespaceUri, Word(property), integer, nullptr,
                           std::to_wstring(number).c_str());
    };
    RETURN_IF_FAILED(AddProperty(doc, parent, kPsfNamespaceUri, Word(SchemaWord::DataType),
                                 Word(SchemaWord::QName), kXsdNamespaceUri, Word(shape.dataType)));
    RETURN_IF_FAILED(AddProperty(doc, parent, kPsfNamespaceUri, Word(SchemaWord::UnitType),
                                 Word(SchemaWord::String), nullptr, Word(shape.unit)));
    // An integer gets its step and range and a string its length limits; the fields of shape that
    // belong to the other type are not read.
    if (isInteger) {
        RETURN_IF_FAILED(addNumber(SchemaWord::Multiple, shape.multiple));
        RETURN_IF_FAILED(addNumber(SchemaWord::MaxValue, shape.maxValue));
        RETURN_IF_FAILED(addNumber(SchemaWord::MinValue, shape.minValue));
    } else {
        RETURN_IF_FAILED(addNumber(SchemaWord::MaxLength, shape.maxLength));
        RETURN_IF_FAILED(addNumber(SchemaWord::MinLength, 0));
    }
    // The default is given as text for both types, and its value element carries the parameter's
    // data type.
    RETURN_IF_FAILED(AddProperty(doc, parent, kPsfNamespaceUri, Word(SchemaWord::DefaultValue),
                                 Word(shape.dataType), nullptr, shape.defaultText));
    RETURN_IF_FAILED(AddProperty(doc, parent, kPsfNamespaceUri, Word(SchemaWord::Mandatory),
                                 Word(SchemaWord::QName), kPskNamespaceUri, Word(shape.mandatory)));
    // An id of 0 leaves the property out. Any other id writes it, with an empty text if the string
    // cannot be loaded, because the buffer is never null.
    if (item.displayId != 0) {
        wchar_t display[kDisplayTextSize];
        LoadDisplayText(strings, item.displayId, display);
        RETURN_IF_FAILED(AddDisplayName(doc, parent, display));
    }
    return S_OK;
}

HRESULT WritePickOneFeatureFromTable(SchemaDocument& doc, const DisplayStrings& strings, const SchemaItem& feature,
                                     std::span<const SchemaOptionItem> options, bool offerSecondOption) {
    if (options.empty())
        return E_INVALIDARG;
    wchar_t display[kDisplayTextSize];
    LoadDisplayText(strings, feature.displayId, display);
    ComPtr<IXMLDOMElement> element;
    // The pointer is null for an id of 0, so that no display name is written; passing the empty
    // buffer would add one without text.
    RETURN_IF_FAILED(AddPickOneFeature(doc, Word(feature.ns), Word(feature.name),
                                       feature.displayId != 0 ? display : nullptr, &element));
    // At most two options are written: a table of three gives 2 when the second is offered and 1
    // otherwise, and a table of one gives 1 either way.
    const size_t count = offerSecondOption && options.size() > 1 ? 2 : 1;
    for (size_t i = 0; i < count; ++i) {
        const SchemaItem& option = options[i].item;
        // The buffer can be used again because the previous text is already in the document.
        LoadDisplayText(strings, option.displayId, display);
        RETURN_IF_FAILED(AddOption(doc, element.get(), Word(option.ns), Word(option.name),
                                   option.displayId != 0 ? display : nullptr));
    }
    return S_OK;
}

HRESULT WriteSelectedOption(SchemaDocument& doc, const SchemaItem& feature, const wchar_t* optionNs,
                            const wchar_t* optionName) {
    // Checked first, because AddFeature removes the present selection and AddNamedElement would
    // accept an empty name and write an option without one.
    if (IsEmpty(optionNs) || IsEmpty(optionName))
        return E_INVALIDARG;
    ComPtr<IXMLDOMElement> element;
    RETURN_IF_FAILED(AddFeature(doc, Word(feature.ns), Word(feature.name), &element));
    // The feature was just created empty, so this option is its only one and is the one
    // FindFeatureOption reads back.
    return AddNamedElement(doc, element.get(), Word(SchemaWord::Option), optionNs, optionName);
}

}  // namespace qelt
