/*
 * Turns text into MSXML documents and documents back into indented text. LoadXmlFile decodes a
 * file to UTF-16 and NewPrintTicket composes an empty ticket, and both finish in LoadXmlText,
 * which creates the document and words the parse error. In the other direction PrettyXml starts
 * Emit, which walks the tree recursively and hands each level the namespace declarations already
 * in force, so that repeats are left out. Strings handed out by MSXML getters pass through Take,
 * which frees them. RootFeatureNames reads a loaded document and leaves out what it cannot read.
 */
#include "host/xml_text.h"

#include <windows.h>

#include <map>

#include "host/cli.h"
#include "platform/unique.h"

namespace qelt::host {
namespace {

// 16 x 1,048,576 = 16,777,216 bytes; a file of exactly that size still passes. The limit also
// keeps the length within the DWORD and int that the read and conversion calls take.
constexpr DWORD kMostXmlBytes = 16u << 20;

UniqueBstr Bstr(const std::wstring& text) {
    return AllocBstr(text.c_str(), text.size());
}

// Takes ownership: the string is copied and then freed, so the caller must not touch the pointer
// afterwards. Null gives an empty string. The length comes from the BSTR itself, so an embedded
// null does not cut the text.
std::wstring Take(BSTR text) {
    UniqueBstr owner(text);
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

bool NewDocument(ComPtr<IXMLDOMDocument2>* out, std::wstring* error) {
    HRESULT hr = CreateInProc(CLSID_DOMDocument60, __uuidof(IXMLDOMDocument2), out);
    if (FAILED(hr) || !*out) {
        *error = L"the XML engine (DOMDocument60) is not available (" + HresultText(hr) + L")";
        return false;
    }
    (*out)->put_async(VARIANT_FALSE);
    return true;
}

// Quotes need escaping only in attribute values, which Emit puts between double quotes. Working
// character by character from the source keeps the ampersands it adds from being escaped again.
std::wstring Escape(const std::wstring& text, bool attribute) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
            case L'&':
                out += L"&amp;";
                break;
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            case L'"':
                out += attribute ? L"&quot;" : L"\"";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool IsBlank(const std::wstring& text) {
    return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// A failed call leaves NODE_INVALID, which Emit passes over.
DOMNodeType TypeOf(IXMLDOMNode* node) {
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    return type;
}

// Collects the child nodes in document order. One that cannot be fetched is skipped, so the result
// may be shorter than the count; a failed list gives an empty result.
std::vector<ComPtr<IXMLDOMNode>> Children(IXMLDOMNode* node) {
    std::vector<ComPtr<IXMLDOMNode>> children;
    ComPtr<IXMLDOMNodeList> list;
    long count = 0;
    if (FAILED(node->get_childNodes(list.put())) || !list || FAILED(list->get_length(&count)))
        return children;
    for (long i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> child;
        if (SUCCEEDED(list->get_item(i, child.put())) && child)
            children.push_back(std::move(child));
    }
    return children;
}

using Scope = std::map<std::wstring, std::wstring>;  // declared prefix ("xmlns:psf") -> URI

// Writes one node and everything below it, two spaces per depth. scope holds the declarations made
// by the ancestors and is not changed here.
void Emit(IXMLDOMNode* node, int depth, const Scope& scope, std::wstring* out) {
    BSTR raw = nullptr;
    std::wstring indent(depth * 2, L' ');
    switch (TypeOf(node)) {
        case NODE_ELEMENT: {
            node->get_nodeName(&raw);
            std::wstring name = Take(raw);
            *out += indent + L"<" + name;
            // A copy for the children, so that a declaration made on this element does not leak to
            // its siblings.
            Scope inner = scope;
            ComPtr<IXMLDOMNamedNodeMap> attributes;
            long count = 0;
            if (SUCCEEDED(node->get_attributes(attributes.put())) && attributes)
                attributes->get_length(&count);
            for (long i = 0; i < count; ++i) {
                ComPtr<IXMLDOMNode> attribute;
                if (FAILED(attributes->get_item(i, attribute.put())) || !attribute)
                    continue;
                attribute->get_nodeName(&raw);
                std::wstring attributeName = Take(raw);
                attribute->get_text(&raw);
                std::wstring value = Take(raw);
                // rfind with position 0 can match only at the start, which makes it a prefix test.
                bool declaration = attributeName == L"xmlns" || attributeName.rfind(L"xmlns:", 0) == 0;
                if (declaration) {
                    // Only the same prefix with the same URI is redundant. If the root binds
                    // xmlns:psf to A, a child repeating A loses the declaration, but a child
                    // binding it to B keeps it, and B then holds for that child's descendants.
                    auto known = scope.find(attributeName);
                    if (known != scope.end() && known->second == value)
                        continue;
                    inner[attributeName] = value;
                }
                *out += L" " + attributeName + L"=\"" + Escape(value, true) + L"\"";
            }
            std::vector<ComPtr<IXMLDOMNode>> children = Children(node);
            bool textOnly = true;
            std::wstring text;
            // Looks for elements holding nothing but text, which stay on one line, since line
            // breaks and indentation would become part of their value. When the loop breaks off,
            // the text gathered so far is not used.
            for (const auto& child : children) {
                DOMNodeType type = TypeOf(child.get());
                if (type != NODE_TEXT && type != NODE_CDATA_SECTION) {
                    textOnly = false;
                    break;
                }
                child->get_text(&raw);
                text += Take(raw);
            }
            // Has to be tested before textOnly, which is also true for an element without
            // children.
            if (children.empty()) {
                *out += L"/>\n";
            } else if (textOnly) {
                *out += L">" + Escape(text, false) + L"</" + name + L">\n";
            } else {
                *out += L">\n";
                for (const auto& child : children)
                    Emit(child.get(), depth + 1, inner, out);
                *out += indent + L"</" + name + L">\n";
            }
            return;
        }
        // Reached for text beside other nodes, since the parent writes pure text itself. CDATA
        // becomes escaped text, so a<b turns into a&lt;b.
        case NODE_TEXT:
        case NODE_CDATA_SECTION: {
            node->get_text(&raw);
            std::wstring text = Take(raw);
            // Blank text is mostly the source's own layout, which the new indentation replaces.
            if (!IsBlank(text))
                *out += indent + Escape(text, false) + L"\n";
            return;
        }
        case NODE_COMMENT: {
            // Not escaped, because entities are not recognised inside an XML comment.
            node->get_text(&raw);
            *out += indent + L"<!--" + Take(raw) + L"-->\n";
            return;
        }
        default:
            // The XML declaration is written once by the caller; other node kinds do not occur in
            // Print Schema documents.
            return;
    }
}

}  // namespace

bool LoadXmlText(const std::wstring& text, ComPtr<IXMLDOMDocument2>* out, std::wstring* error) {
    if (!NewDocument(out, error))
        return false;
    UniqueBstr xml = Bstr(text);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // loadXML answers malformed text with S_FALSE, which FAILED does not catch, so the flag has to
    // be tested as well.
    if (FAILED((*out)->loadXML(xml.get(), &loaded)) || loaded != VARIANT_TRUE) {
        std::wstring reason;
        ComPtr<IXMLDOMParseError> parseError;
        if (SUCCEEDED((*out)->get_parseError(parseError.put())) && parseError) {
            BSTR raw = nullptr;
            long line = 0;
            parseError->get_reason(&raw);
            parseError->get_line(&line);
            reason = Take(raw);
            // Trailing line breaks would split the message, which puts the reason in parentheses.
            while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
                reason.pop_back();
            if (line > 0)
                reason = L"line " + std::to_wstring(line) + L": " + reason;
        }
        *error = L"not well-formed XML" + (reason.empty() ? std::wstring() : L" (" + reason + L")");
        // The caller gets no document along with a failure.
        out->reset();
        return false;
    }
    return true;
}

bool LoadXmlFile(const std::wstring& path, ComPtr<IXMLDOMDocument2>* out, std::wstring* error) {
    // Others may read the file meanwhile, but the open fails while someone holds it open for
    // writing.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        *error = L"cannot open " + path + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMostXmlBytes) {
        *error = path + L" is too large for a print ticket";
        return false;
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips the read and is refused later by the parser. A short read counts as a
    // failure.
    if (!bytes.empty() && (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size())) {
        *error = L"cannot read " + path + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    std::wstring text;
    // A UTF-16 little-endian byte order mark: the bytes are taken over as they are, so 10 bytes
    // give (10 - 2) / 2 = 4 characters.
    if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE) {
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    } else {
        size_t skip = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
        // This first call both measures and validates: the flag makes an invalid sequence return
        // 0. The second call can do without it, as the bytes are the same.
        int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + skip,
                                        static_cast<int>(bytes.size() - skip), nullptr, 0);
        // Zero characters are an error only if there were bytes to convert; an empty file also
        // gives zero.
        if (chars <= 0 && bytes.size() > skip) {
            *error = path + L" is neither UTF-8 nor UTF-16 text";
            return false;
        }
        text.resize(chars > 0 ? chars : 0);
        if (chars > 0)
            MultiByteToWideChar(CP_UTF8, 0, bytes.data() + skip, static_cast<int>(bytes.size() - skip), text.data(),
                                chars);
    }
    std::wstring reason;
    if (!LoadXmlText(text, out, &reason)) {
        *error = path + L": " + reason;
        return false;
    }
    return true;
}

// Built by parsing text, so the root and its namespace declarations exist before a provider adds
// to the ticket.
bool NewPrintTicket(ComPtr<IXMLDOMDocument2>* out, std::wstring* error) {
    std::wstring text = std::wstring(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + L"<psf:PrintTicket xmlns:psf=\"" +
                        kPsfUri + L"\" xmlns:psk=\"" + kPskUri + L"\" xmlns:xsi=\"" + kXsiUri + L"\" xmlns:xsd=\"" +
                        kXsdUri + L"\" version=\"1\"/>";
    return LoadXmlText(text, out, error);
}

std::wstring PrettyXml(IXMLDOMDocument2* document) {
    std::wstring out = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The empty scope makes the root write its own declarations in full.
    for (const auto& child : Children(document))
        Emit(child.get(), 0, Scope(), &out);
    return out;
}

// Looks at direct children of the root only, so nested features are not listed. Names come in
// document order, with duplicates kept.
std::vector<std::wstring> RootFeatureNames(IXMLDOMDocument2* document) {
    std::vector<std::wstring> names;
    ComPtr<IXMLDOMElement> root;
    if (FAILED(document->get_documentElement(root.put())) || !root)
        return names;
    for (const auto& child : Children(root.get())) {
        if (TypeOf(child.get()) != NODE_ELEMENT)
            continue;
        BSTR raw = nullptr;
        child->get_namespaceURI(&raw);
        std::wstring uri = Take(raw);
        child->get_baseName(&raw);
        std::wstring base = Take(raw);
        ComPtr<IXMLDOMElement> element;
        // Compares the namespace URI and the local name, so the prefix a document chose does not
        // matter. The query comes last and runs only for a match.
        if (uri != kPsfUri || base != L"Feature" || FAILED(child.query(__uuidof(IXMLDOMElement), &element)))
            continue;
        VARIANT value;
        VariantInit(&value);
        UniqueBstr attribute = Bstr(L"name");
        // A missing attribute gives S_FALSE, which SUCCEEDED would let through, hence the
        // comparison with S_OK.
        if (element->getAttribute(attribute.get(), &value) == S_OK && value.vt == VT_BSTR && value.bstrVal)
            names.emplace_back(value.bstrVal, SysStringLen(value.bstrVal));
        // Frees the string, so it must follow the copy into names.
        VariantClear(&value);
    }
    return names;
}

}  // namespace qelt::host
