/*
 * Compares two ways of producing the same Print Schema document: element by element through the
 * DOM, and as text through SchemaMarkup that is loaded once. BuiltByElements and Written produce
 * the same feature and option from one display text, and the first test requires their serialised
 * XML to be equal. The second test uses only the text route and reads the display text back out of
 * the loaded document. A change to the content of one builder has to be made in the other too.
 */
#include "ticket/schema_markup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ticket/xml_test_support.h"
#include "ticket/schema_document.h"

namespace qelt {
namespace {

using W = SchemaWord;

std::wstring Xml(IXMLDOMDocument2* document) {
    UniqueBstr xml;
    EXPECT_EQ(document->get_xml(xml.put()), S_OK);
    return xml ? std::wstring(xml.get(), SysStringLen(xml.get())) : std::wstring();
}

class SchemaMarkupTest : public test::ComTest {
protected:
    // A feature with one option, its display text, a scored property and a parameter reference,
    // built element by element through the Print Schema layer.
    std::wstring BuiltByElements(const std::wstring& display) {
        ComPtr<IXMLDOMDocument2> dom;
        EXPECT_EQ(CreateSchemaDomDocument(&dom), S_OK);
        UniqueBstr text = AllocBstr(test::CapabilitiesTemplate().c_str());
        VARIANT_BOOL loaded = VARIANT_FALSE;
        EXPECT_EQ(dom->loadXML(text.get(), &loaded), S_OK);
        SchemaDocument doc;
        EXPECT_EQ(OpenSchemaDocument(doc, dom.get()), S_OK);
        const wchar_t* psk = VocabularyText(W::Psk);
        ComPtr<IXMLDOMElement> feature, option;
        EXPECT_EQ(AddPickOneFeature(doc, psk, VocabularyText(W::PageScaling), L"Scaling", &feature), S_OK);
        EXPECT_EQ(AddOption(doc, feature.get(), psk, VocabularyText(W::CustomSquare), display.c_str(), &option),
                  S_OK);
        EXPECT_EQ(AddScoredProperty(doc, option.get(), psk, VocabularyText(W::MediaSizeWidth), L"-12"), S_OK);
        EXPECT_EQ(AddScoredPropertyRef(doc, option.get(), psk, VocabularyText(W::Scale), psk,
                                       VocabularyText(W::PageScalingScale)),
                  S_OK);
        CloseSchemaDocument(doc);
        return Xml(dom.get());
    }

    // The same written as text and loaded once.
    std::wstring Written(const std::wstring& display, ComPtr<IXMLDOMDocument2>* out = nullptr) {
        // Nothing here closes the option or the feature. LoadInto gets the markup with both still
        // open, and the result matches the other build only if they end up closed.
        SchemaMarkup m(W::PrintCapabilities);
        m.Open(W::Feature, W::Psk, W::PageScaling);
        m.QNameProperty(W::Psf, W::SelectionType, W::Psk, W::PickOne);
        m.DisplayName(L"Scaling");
        m.Open(W::Option, W::Psk, W::CustomSquare);
        m.DisplayName(display.c_str());
        m.ScoredProperty(W::Psk, W::MediaSizeWidth, -12);
        m.ScoredPropertyRef(W::Psk, W::Scale, W::Psk, W::PageScalingScale);
        ComPtr<IXMLDOMDocument2> dom;
        EXPECT_EQ(CreateSchemaDomDocument(&dom), S_OK);
        EXPECT_EQ(m.LoadInto(dom.get()), S_OK);
        // Starts as VARIANT_TRUE so that the check below cannot pass on the initial value.
        VARIANT_BOOL preserving = VARIANT_TRUE;
        EXPECT_EQ(dom->get_preserveWhiteSpace(&preserving), S_OK);
        EXPECT_EQ(preserving, VARIANT_FALSE) << "the document keeps its own white space setting";
        const std::wstring xml = Xml(dom.get());
        if (out)
            *out = std::move(dom);
        return xml;
    }
};

// Display texts that need escaping or carry white space serialise exactly as the element-by-element
// build serialises them.
TEST_F(SchemaMarkupTest, SerialisesAsTheElementByElementBuild) {
    // An XML parser turns a literal CR LF or lone CR into LF, so a text with line breaks is a case
    // where writing text and setting a node can differ.
    const std::wstring texts[] = {
        L"Letter",           L"",           L" ",          L"  two  spaces ", L"a&b<c>d\"e'f]]>",
        L"line\r\nbreak\r", L"tab\tend\n", L"Gr\u00f6\u00dfe", L"\U0001F5A8 wide",
    };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(testing::Message() << "text of " << text.size() << " characters");
        EXPECT_EQ(Written(text), BuiltByElements(text));
    }
}

// Characters XML cannot carry are left out, so that the document still loads.
TEST_F(SchemaMarkupTest, LeavesOutCharactersXmlCannotCarry) {
    ComPtr<IXMLDOMDocument2> dom;
    // Eight UTF-16 units go in and five come out: U+0001, U+FFFF and the high surrogate without
    // its partner are dropped.
    Written(std::wstring(L"be\x01ll\xFFFF") + L"\xD800" + L"!", &dom);
    ASSERT_TRUE(dom);
    const auto values = test::Select(dom.get(), L"//psf:Option/psf:Property/psf:Value");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(test::Text(values[0].get()), L"bell!");
}

}  // namespace
}  // namespace qelt
