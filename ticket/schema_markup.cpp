#include "ticket/schema_markup.h"

#include <atomic>

#include "ticket/provider_identity.h"
#include "ticket/schema_document.h"

namespace qelt {
namespace {

using W = SchemaWord;

const wchar_t* Word(SchemaWord word) {
    return VocabularyText(word);
}

// The prefix the provider's documents declare for a namespace word.
const wchar_t* PrefixOf(SchemaWord ns) {
    switch (ns) {
        case W::Psf:
            return L"psf";
        case W::Psk:
            return L"psk";
        case W::Private:
            return L"ns0000";
        case W::Xsi:
            return L"xsi";
        case W::Xsd:
            return L"xsd";
        default:
            return L"";
    }
}

UniqueBstr Bstr(std::wstring_view text) {
    return AllocBstr(text.data(), text.size());
}

// Whether an element the engine creates in the psf namespace and appends under a root that
// declares psf serialises with a psf declaration of its own. Wine's engine gives every created
// element its own declaration; a text written for it carries them too, so that the loaded
// document is the one the element-by-element build makes. Asked once per process.
bool EngineDeclaresCreatedElements() {
    static std::atomic<int> known{-1};
    int declares = known.load();
    if (declares >= 0)
        return declares != 0;
    declares = 0;
    ComPtr<IXMLDOMDocument2> probe;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const std::wstring root = std::wstring(L"<psf:PrintCapabilities xmlns:psf=\"") + kPsfNamespaceUri + L"\"/>";
    UniqueBstr rootText = Bstr(root);
    UniqueBstr qname = Bstr(L"psf:Value");
    UniqueBstr uri = Bstr(kPsfNamespaceUri);
    ComPtr<IXMLDOMElement> rootElement;
    ComPtr<IXMLDOMNode> created, appended;
    UniqueBstr xml;
    VARIANT type;
    VariantInit(&type);
    type.vt = VT_I4;
    type.lVal = NODE_ELEMENT;
    if (SUCCEEDED(CreateSchemaDomDocument(&probe)) && rootText && qname && uri &&
        SUCCEEDED(probe->loadXML(rootText.get(), &loaded)) && loaded == VARIANT_TRUE &&
        SUCCEEDED(probe->get_documentElement(rootElement.put())) && rootElement &&
        SUCCEEDED(probe->createNode(type, qname.get(), uri.get(), created.put())) && created &&
        SUCCEEDED(rootElement->appendChild(created.get(), appended.put())) && appended &&
        SUCCEEDED(appended->get_xml(xml.put())) && xml) {
        declares = std::wstring_view(xml.get(), SysStringLen(xml.get())).find(L"xmlns:psf") != std::wstring_view::npos;
    }
    known.store(declares);
    return declares != 0;
}

// Characters XML 1.0 cannot carry; a text keeps the others. Surrogates are checked in pairs.
bool IsXmlCharacter(wchar_t c) {
    return c == L'\t' || c == L'\n' || c == L'\r' || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE);
}

}  // namespace

SchemaMarkup::SchemaMarkup(SchemaWord rootElement) : declareOnEveryElement_(EngineDeclaresCreatedElements()) {
    text_.reserve(64 * 1024);
    text_ += L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:";
    text_ += Word(rootElement);
    text_ += std::wstring(L" xmlns:psf=\"") + kPsfNamespaceUri + L"\" xmlns:xsi=\"" + kXsiNamespaceUri +
             L"\" xmlns:xsd=\"" + kXsdNamespaceUri + L"\" version=\"1\" xmlns:ns0000=\"" + kPrivateNamespaceUri +
             L"\" xmlns:psk=\"" + kPskNamespaceUri + L"\">";
    open_.push_back(rootElement);
}

void SchemaMarkup::StartTag(SchemaWord element) {
    text_ += L"<psf:";
    text_ += Word(element);
    if (declareOnEveryElement_) {
        text_ += L" xmlns:psf=\"";
        text_ += kPsfNamespaceUri;
        text_ += L'"';
    }
}

void SchemaMarkup::AppendQName(SchemaWord ns, SchemaWord local) {
    text_ += PrefixOf(ns);
    text_ += L':';
    text_ += Word(local);
}

// Element text: the markup characters as entities, a carriage return as a character reference
// (a parser would turn a literal one into a line feed), characters XML cannot carry left out.
void SchemaMarkup::AppendEscaped(std::wstring_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            text_ += c;
            text_ += text[++i];
            continue;
        }
        switch (c) {
            case L'&':
                text_ += L"&amp;";
                break;
            case L'<':
                text_ += L"&lt;";
                break;
            case L'>':
                text_ += L"&gt;";
                break;
            case L'\r':
                text_ += L"&#13;";
                break;
            default:
                if (IsXmlCharacter(c))
                    text_ += c;
        }
    }
}

void SchemaMarkup::Open(SchemaWord element, SchemaWord nameNs, SchemaWord name) {
    StartTag(element);
    if (nameNs != W::Empty && name != W::Empty) {
        text_ += L" name=\"";
        AppendQName(nameNs, name);
        text_ += L'"';
    }
    text_ += L'>';
    open_.push_back(element);
}

void SchemaMarkup::Close() {
    if (open_.empty())
        return;
    text_ += L"</psf:";
    text_ += Word(open_.back());
    text_ += L'>';
    open_.pop_back();
}

void SchemaMarkup::Value(SchemaWord type, std::wstring_view text) {
    StartTag(W::Value);
    text_ += L" xsi:type=\"";
    AppendQName(W::Xsd, type);
    text_ += L"\">";
    AppendEscaped(text);
    text_ += L"</psf:Value>";
}

void SchemaMarkup::Property(SchemaWord nameNs, SchemaWord name, SchemaWord type, std::wstring_view text) {
    Open(W::Property, nameNs, name);
    Value(type, text);
    Close();
}

void SchemaMarkup::QNameProperty(SchemaWord nameNs, SchemaWord name, SchemaWord valueNs, SchemaWord value) {
    Open(W::Property, nameNs, name);
    std::wstring qname = PrefixOf(valueNs);
    qname += L':';
    qname += Word(value);
    Value(W::QName, qname);
    Close();
}

void SchemaMarkup::ScoredProperty(SchemaWord nameNs, SchemaWord name, long long value) {
    Open(W::ScoredProperty, nameNs, name);
    Value(W::Integer, std::to_wstring(value));
    Close();
}

void SchemaMarkup::ScoredPropertyRef(SchemaWord nameNs, SchemaWord name, SchemaWord parameterNs,
                                     SchemaWord parameter) {
    Open(W::ScoredProperty, nameNs, name);
    Open(W::ParameterRef, parameterNs, parameter);
    Close();
    Close();
}

void SchemaMarkup::DisplayName(const wchar_t* text) {
    if (text)
        Property(W::Psk, W::DisplayName, W::String, text);
}

// White space is kept while loading: a display text of spaces only is text of the document, as
// it is when the element-by-element build sets it.
HRESULT SchemaMarkup::LoadInto(IXMLDOMDocument2* document) {
    if (!document)
        return E_INVALIDARG;
    while (!open_.empty())
        Close();
    UniqueBstr xml = Bstr(text_);
    if (!xml)
        return E_OUTOFMEMORY;
    VARIANT_BOOL preserving = VARIANT_FALSE;
    RETURN_IF_FAILED(document->get_preserveWhiteSpace(&preserving));
    RETURN_IF_FAILED(document->put_preserveWhiteSpace(VARIANT_TRUE));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT hr = document->loadXML(xml.get(), &loaded);
    document->put_preserveWhiteSpace(preserving);
    if (FAILED(hr))
        return hr;
    return loaded == VARIANT_TRUE ? S_OK : E_FAIL;
}

}  // namespace qelt
