// DOM helpers for the ticket tests: documents are checked through the DOM and XPath after a
// serialise-and-reload, never by comparing serialised text (Wine's XML engine formats differently).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"

namespace qelt::test {

// COM for the thread of each test.
class ComTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

// A DOMDocument60 loaded from text; null when the text does not load.
ComPtr<IXMLDOMDocument2> LoadXml(const std::wstring& text);

// The document as a consumer sees it: serialised and loaded again into a new document.
ComPtr<IXMLDOMDocument2> Reparse(IXMLDOMDocument2* document);

// Nodes selected by an XPath expression with the prefixes psf, psk, xsi, xsd and ns0000 bound to
// their usual namespaces.
std::vector<ComPtr<IXMLDOMElement>> Select(IXMLDOMDocument2* document, const std::wstring& xpath);

// Text of an element, or of the named attribute (through the attribute collection); nullopt when absent.
std::wstring Text(IXMLDOMNode* node);
std::optional<std::wstring> Attribute(IXMLDOMElement* element, const std::wstring& qualifiedName);

// The namespace URI the prefix stands for at node: its own and its ancestors' xmlns declarations.
std::optional<std::wstring> InScopeUri(IXMLDOMNode* node, const std::wstring& prefix);

// Base names of the element children of node, in order.
std::vector<std::wstring> ChildNames(IXMLDOMNode* node);

// A capabilities document as the provider starts it: the root with its namespace declarations.
std::wstring CapabilitiesTemplate();

}  // namespace qelt::test
