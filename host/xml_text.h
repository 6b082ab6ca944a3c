// Print Schema documents on the command line: new and loaded documents of the platform's XML
// engine (DOMDocument60), and an indented text form that reads the same under every engine.
#pragma once

#include <string>
#include <vector>

#include "platform/com_decls.h"
#include "platform/com_ptr.h"

namespace qelt::host {

inline constexpr wchar_t kPsfUri[] = L"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr wchar_t kPskUri[] = L"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr wchar_t kXsiUri[] = L"http://www.w3.org/2001/XMLSchema-instance";
inline constexpr wchar_t kXsdUri[] = L"http://www.w3.org/2001/XMLSchema";

// A document loaded from text; false with the parser's reason.
bool LoadXmlText(const std::wstring& text, ComPtr<IXMLDOMDocument2>* out, std::wstring* error);

// A document loaded from a file in UTF-8 (with or without byte-order mark) or UTF-16LE with mark.
bool LoadXmlFile(const std::wstring& path, ComPtr<IXMLDOMDocument2>* out, std::wstring* error);

// An empty print ticket: the root with the framework, keyword and schema namespaces, version 1.
bool NewPrintTicket(ComPtr<IXMLDOMDocument2>* out, std::wstring* error);

// The document as indented text: two spaces a level, elements with only text on one line,
// namespace declarations an ancestor already made left out.
std::wstring PrettyXml(IXMLDOMDocument2* document);

// The name attributes of the root's psf:Feature children, in document order.
std::vector<std::wstring> RootFeatureNames(IXMLDOMDocument2* document);

}  // namespace qelt::host
