/*
 * Moves XML between text and MSXML documents for the tests and reads the result node by node. Text
 * goes in as BSTRs of explicit length, becomes a document in LoadXml, and comes back as
 * std::wstring or as reference-counted nodes. Reparse sends a document through the same loader a
 * second time, so what the readers then see has survived serialising. Most failures turn into an
 * empty or null result instead of an HRESULT, and the test's own expectations have to notice them.
 * The thread needs COM initialised first, which the ComTest fixture does.
 */
#include "tests/ticket/xml_test_support.h"

#include "ticket/provider_identity.h"
#include "ticket/schema_vocabulary.h"

namespace qelt::test {
namespace {

UniqueBstr Bstr(const std::wstring& text) {
    return AllocBstr(text.c_str(), text.size());
}

}  // namespace

ComPtr<IXMLDOMDocument2> LoadXml(const std::wstring& text) {
    ComPtr<IXMLDOMDocument2> doc;
    if (FAILED(CreateInProc(CLSID_DOMDocument60, __uuidof(IXMLDOMDocument2), &doc)))
        return {};
    doc->put_async(VARIANT_FALSE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    UniqueBstr xml = Bstr(text);
    // loadXML answers malformed text with S_FALSE, which SUCCEEDED would accept, so the result is
    // compared with S_OK itself.
    if (doc->loadXML(xml.get(), &loaded) != S_OK || loaded != VARIANT_TRUE)
        return {};
    return doc;
}

// The result is a separate document: nodes obtained from the old one do not belong to it and have
// to be selected again.
ComPtr<IXMLDOMDocument2> Reparse(IXMLDOMDocument2* document) {
    UniqueBstr xml;
    if (!document || FAILED(document->get_xml(xml.put())) || !xml)
        return {};
    return LoadXml(std::wstring(xml.get(), SysStringLen(xml.get())));
}

// document must not be null. Matches that are not elements are dropped, so an expression ending in
// an attribute step gives an empty vector; use Attribute on the owning element instead.
std::vector<ComPtr<IXMLDOMElement>> Select(IXMLDOMDocument2* document, const std::wstring& xpath) {
    std::vector<ComPtr<IXMLDOMElement>> found;
    // XPath does not take prefixes from the document. They are bound here, so a query works
    // whatever prefixes the document itself uses.
    const std::wstring namespaces = std::wstring(L"xmlns:psf='") + kPsfNamespaceUri + L"' xmlns:psk='" +
                                    kPskNamespaceUri + L"' xmlns:xsi='" + kXsiNamespaceUri + L"' xmlns:xsd='" +
                                    kXsdNamespaceUri + L"' xmlns:ns0000='" + kPrivateNamespaceUri + L"'";
    UniqueBstr property = Bstr(L"SelectionNamespaces");
    UniqueBstr value = Bstr(namespaces);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // The variant only borrows the string. value still owns it, so there must be no VariantClear
    // here, which would free it twice.
    v.bstrVal = value.get();
    EXPECT_EQ(document->setProperty(property.get(), v), S_OK);
    ComPtr<IXMLDOMNodeList> list;
    UniqueBstr query = Bstr(xpath);
    if (FAILED(document->selectNodes(query.get(), list.put())) || !list)
        return found;
    LONG length = 0;
    list->get_length(&length);
    for (LONG i = 0; i < length; ++i) {
        ComPtr<IXMLDOMNode> node;
        list->get_item(i, node.put());
        ComPtr<IXMLDOMElement> element;
        if (node && SUCCEEDED(node.query(__uuidof(IXMLDOMElement), &element)))
            found.push_back(std::move(element));
    }
    return found;
}

// A null node, a failed call and an element without text all give an empty string; the caller
// cannot tell them apart.
std::wstring Text(IXMLDOMNode* node) {
    UniqueBstr text;
    if (!node || FAILED(node->get_text(text.put())) || !text)
        return {};
    return std::wstring(text.get(), SysStringLen(text.get()));
}

std::optional<std::wstring> Attribute(IXMLDOMElement* element, const std::wstring& qualifiedName) {
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (!element || FAILED(element->get_attributes(attributes.put())) || !attributes)
        return std::nullopt;
    LONG count = 0;
    attributes->get_length(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> attribute;
        UniqueBstr name;
        if (FAILED(attributes->get_item(i, attribute.put())) || !attribute ||
            FAILED(attribute->get_nodeName(name.put())) || !name)
            continue;
        // The whole name is compared, prefix included, which lets InScopeUri look up "xmlns:psk"
        // like an ordinary attribute. An attribute that is present but empty gives an empty
        // string, not nullopt.
        if (qualifiedName == name.get())
            return Text(attribute.get());
    }
    return std::nullopt;
}

// The walk goes from node towards the root, so the nearest declaration wins. It ends at the
// document node, which is not an element.
std::optional<std::wstring> InScopeUri(IXMLDOMNode* node, const std::wstring& prefix) {
    ComPtr<IXMLDOMNode> current = ComPtr<IXMLDOMNode>::Share(node);
    while (current) {
        DOMNodeType type = NODE_INVALID;
        current->get_nodeType(&type);
        if (type != NODE_ELEMENT)
            return std::nullopt;
        ComPtr<IXMLDOMElement> element;
        current.query(__uuidof(IXMLDOMElement), &element);
        if (auto uri = Attribute(element.get(), L"xmlns:" + prefix))
            return uri;
        ComPtr<IXMLDOMNode> parent;
        current->get_parentNode(parent.put());
        current = std::move(parent);
    }
    return std::nullopt;
}

std::vector<std::wstring> ChildNames(IXMLDOMNode* node) {
    std::vector<std::wstring> names;
    ComPtr<IXMLDOMNode> child;
    if (!node)
        return names;
    node->get_firstChild(child.put());
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT) {
            UniqueBstr name;
            child->get_baseName(name.put());
            // An element whose name cannot be read still adds an empty entry, so the vector's
            // length stays the number of element children.
            names.emplace_back(name ? name.get() : L"");
        }
        ComPtr<IXMLDOMNode> next;
        child->get_nextSibling(next.put());
        child = std::move(next);
    }
    return names;
}

std::wstring CapabilitiesTemplate() {
    return std::wstring(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintCapabilities xmlns:psf=\"") +
           kPsfNamespaceUri + L"\" xmlns:xsi=\"" + kXsiNamespaceUri + L"\" xmlns:xsd=\"" + kXsdNamespaceUri +
           L"\" version=\"1\" xmlns:ns0000=\"" + kPrivateNamespaceUri + L"\" xmlns:psk=\"" + kPskNamespaceUri +
           L"\"></psf:PrintCapabilities>";
}

}  // namespace qelt::test
