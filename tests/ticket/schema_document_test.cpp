/*
 * Builds schema documents through the SchemaDocument functions and checks the results twice over:
 * with the library's own finders on the live DOM, and with XPath on a serialised and reparsed
 * copy. The fixture keeps one DOM and one SchemaDocument opened on it, and opening comes before
 * any add, find or prefix call because those work from the root and the namespace table held
 * there. Later tests cover replacement of root elements, generated prefixes, value lookup through
 * parameter references, table-driven writers, display texts, refused arguments, and opening and
 * closing. Return codes matter throughout: S_FALSE means nothing matched, while E_INVALIDARG means
 * the call was refused.
 */
#include "ticket/schema_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ticket/xml_test_support.h"
#include "ticket/provider_identity.h"

namespace qelt {
namespace {

using test::Attribute;
using test::ChildNames;
using test::Select;
using test::Text;

constexpr const wchar_t* kPsf = kPsfNamespaceUri;
constexpr const wchar_t* kPsk = kPskNamespaceUri;
constexpr const wchar_t* kPrivate = kPrivateNamespaceUri;

// A ticket root with the usual declarations and the given content.
std::wstring Ticket(const std::wstring& content, const std::wstring& extraDeclarations = L"") {
    // The extra declarations are pasted inside the start tag straight after the version attribute,
    // so a caller has to begin them with a space, as in " xmlns:k=...". The content goes between
    // the tags unescaped and must already be markup.
    return std::wstring(L"<psf:PrintTicket xmlns:psf=\"") + kPsf + L"\" xmlns:psk=\"" + kPsk + L"\" xmlns:xsi=\"" +
           kXsiNamespaceUri + L"\" xmlns:xsd=\"" + kXsdNamespaceUri + L"\" xmlns:ns0000=\"" + kPrivate +
           L"\" version=\"1\"" + extraDeclarations + L">" + content + L"</psf:PrintTicket>";
}

// Holds the DOM under test and the SchemaDocument opened on it. Tests change the document through
// doc_ and normally inspect it through Written(), so a prefix that was used but not declared shows
// up as a failure to reparse or to resolve.
class SchemaDocumentTest : public test::ComTest {
protected:
    // Opens doc_ on a document loaded from text.
    void Open(const std::wstring& text) {
        // May be called repeatedly in one test: the loops below reopen doc_ on a new DOM without
        // calling CloseSchemaDocument in between, so opening has to replace the earlier state.
        dom_ = test::LoadXml(text);
        // An ASSERT in a helper returns from the helper only. The calling test carries on, and the
        // failure is still recorded.
        ASSERT_TRUE(dom_) << "fixture text does not load";
        ASSERT_EQ(OpenSchemaDocument(doc_, dom_.get()), S_OK);
    }
    void OpenCapabilities() { Open(test::CapabilitiesTemplate()); }

    // The document as written so far, as a consumer loads it.
    ComPtr<IXMLDOMDocument2> Written() {
        ComPtr<IXMLDOMDocument2> reparsed = test::Reparse(dom_.get());
        // An EXPECT rather than an ASSERT, because GoogleTest's fatal assertions need a function
        // returning void. Callers therefore test the returned pointer themselves before using it.
        EXPECT_TRUE(reparsed) << "the written document is not well-formed";
        return reparsed;
    }

    // Every QName the document carries (name attributes, xsi:type values, QName-typed values)
    // must have a prefix declared in scope for a namespace.
    void ExpectEveryQNameResolves(IXMLDOMDocument2* written) {
        for (auto& element : Select(written, L"//*[@name]")) {
            // The XPath selects only elements that have a name attribute, so the optional can be
            // dereferenced without a check.
            const std::wstring name = *Attribute(element.get(), L"name");
            ExpectResolves(element.get(), name);
        }
        for (auto& value : Select(written, L"//psf:Value")) {
            const auto type = Attribute(value.get(), L"xsi:type");
            // Each psf:Value must state its type; one without xsi:type fails here even if its text
            // is right.
            ASSERT_TRUE(type.has_value());
            ExpectResolves(value.get(), *type);
            // Only QName-typed text is treated as a name. With xsd:QName the text psk:PickOne must
            // resolve, whereas an xsd:string such as Collate has no prefix and would fail the
            // colon check.
            if (*type == L"xsd:QName")
                ExpectResolves(value.get(), Text(value.get()));
        }
    }

    void ExpectResolves(IXMLDOMElement* at, const std::wstring& qname) {
        // Narrows the name one character at a time just for the trace message, which is enough for
        // the ASCII names used in these tests.
        SCOPED_TRACE(testing::PrintToString(std::string(qname.begin(), qname.end())));
        const size_t colon = qname.find(L':');
        // A name without a colon is a failure here, so documents holding bare names cannot be
        // passed through this check.
        ASSERT_NE(colon, std::wstring::npos);
        // Resolves from the element that carries the name, not from the root, so a declaration on
        // the element or on an ancestor counts, and an inner one can override an outer one.
        const auto uri = test::InScopeUri(at, qname.substr(0, colon));
        ASSERT_TRUE(uri.has_value());
        EXPECT_FALSE(uri->empty());
    }

    // Declared before doc_, so doc_ is destroyed first and lets go of its references while this
    // pointer still holds the document.
    ComPtr<IXMLDOMDocument2> dom_;
    SchemaDocument doc_;
};

// Builds a collate feature with two options and a private feature, then reads them back three
// ways: finders on the live DOM, XPath on the reparsed copy, and finders on a SchemaDocument
// opened on that copy.
TEST_F(SchemaDocumentTest, BuiltFeaturesAreFoundAgainAndReadAsConsumersSeeThem) {
    OpenCapabilities();
    ComPtr<IXMLDOMElement> feature;
    ASSERT_EQ(AddPickOneFeature(doc_, kPsk, L"JobCollateAllDocuments", L"Collate", &feature), S_OK);
    ComPtr<IXMLDOMElement> collated;
    ASSERT_EQ(AddOption(doc_, feature.get(), kPsk, L"Collated", L"Yes", &collated), S_OK);
    // Passing null as the display text leaves out the display name property altogether, which is
    // why this option is expected to have no children further down.
    ASSERT_EQ(AddOption(doc_, feature.get(), kPsk, L"Uncollated", nullptr), S_OK);
    ASSERT_EQ(AddScoredProperty(doc_, collated.get(), kPsk, L"Level", L"4"), S_OK);
    ASSERT_EQ(AddDisplayedFeature(doc_, kPrivate, L"Watermark", L"Watermark text"), S_OK);

    // Through the finders, on the document as built.
    std::wstring option;
    ComPtr<IXMLDOMElement> foundFeature, foundOption;
    // The option output is the local name without its prefix, while the name attribute on the
    // element keeps it: Collated here against psk:JobCollateAllDocuments on the next check.
    ASSERT_EQ(FindFeatureOption(doc_, kPsk, L"JobCollateAllDocuments", &option, &foundFeature, &foundOption), S_OK);
    EXPECT_EQ(option, L"Collated");
    EXPECT_EQ(test::Attribute(foundFeature.get(), L"name"), L"psk:JobCollateAllDocuments");
    std::wstring level;
    EXPECT_EQ(ReadScoredPropertyInteger(doc_, foundOption.get(), L"Level", &level), S_OK);
    EXPECT_EQ(level, L"4");
    ComPtr<IXMLDOMElement> watermark;
    EXPECT_EQ(FindNamedChild(doc_, doc_.root.get(), L"Feature", kPrivate, L"Watermark", &watermark), S_OK);
    // The same local name in another namespace is no match. The pointer filled by the previous
    // call must be empty after this one, so a caller cannot mistake the old element for a result.
    EXPECT_EQ(FindNamedChild(doc_, doc_.root.get(), L"Feature", kPsk, L"Watermark", &watermark), S_FALSE);
    EXPECT_FALSE(watermark);
    // Collated does exist, but as a child of the feature. The search looks at direct children of
    // the given parent only, so from the root it finds nothing.
    EXPECT_EQ(FindNamedChild(doc_, doc_.root.get(), L"Option", kPsk, L"Collated", &watermark), S_FALSE);

    // Through XPath, on the serialised document.
    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    auto features = Select(written.get(), L"/psf:PrintCapabilities/psf:Feature");
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(*Attribute(features[0].get(), L"name"), L"psk:JobCollateAllDocuments");
    // The order is part of the expectation: the selection type and display name properties come
    // before the two options. The XPath queries below pick each property by name, so only this
    // line checks the order.
    EXPECT_EQ(ChildNames(features[0].get()),
              (std::vector<std::wstring>{L"Property", L"Property", L"Option", L"Option"}));
    auto selection = Select(written.get(), L"/*/psf:Feature[1]/psf:Property[@name='psf:SelectionType']/psf:Value");
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(*Attribute(selection[0].get(), L"xsi:type"), L"xsd:QName");
    EXPECT_EQ(Text(selection[0].get()), L"psk:PickOne");
    auto display = Select(written.get(), L"/*/psf:Feature[1]/psf:Property[@name='psk:DisplayName']/psf:Value");
    ASSERT_EQ(display.size(), 1u);
    EXPECT_EQ(*Attribute(display[0].get(), L"xsi:type"), L"xsd:string");
    EXPECT_EQ(Text(display[0].get()), L"Collate");
    auto options = Select(written.get(), L"/*/psf:Feature[1]/psf:Option");
    ASSERT_EQ(options.size(), 2u);
    // Collated was given a display text and then a scored property, so it has both children in
    // that order; Uncollated was given neither.
    EXPECT_EQ(ChildNames(options[0].get()), (std::vector<std::wstring>{L"Property", L"ScoredProperty"}));
    EXPECT_TRUE(ChildNames(options[1].get()).empty());
    auto scored = Select(written.get(), L"//psf:Option[@name='psk:Collated']/psf:ScoredProperty/psf:Value");
    ASSERT_EQ(scored.size(), 1u);
    EXPECT_EQ(*Attribute(scored[0].get(), L"xsi:type"), L"xsd:integer");
    EXPECT_EQ(Text(scored[0].get()), L"4");
    EXPECT_EQ(Select(written.get(), L"/*/psf:Feature[@name='ns0000:Watermark']").size(), 1u);
    ExpectEveryQNameResolves(written.get());

    // The finders read the reloaded document the same way.
    SchemaDocument reread;
    // A second SchemaDocument starts with none of the state gathered while building, so this shows
    // the finders need nothing beyond what the document itself says.
    ASSERT_EQ(OpenSchemaDocument(reread, written.get()), S_OK);
    // The feature output may be null when the caller wants only the option.
    ASSERT_EQ(FindFeatureOption(reread, kPsk, L"JobCollateAllDocuments", &option, nullptr, &foundOption), S_OK);
    EXPECT_EQ(option, L"Collated");
    EXPECT_EQ(ReadScoredPropertyInteger(reread, foundOption.get(), L"Level", &level), S_OK);
    EXPECT_EQ(level, L"4");
}

// Adding a feature, ParameterInit or ParameterDef that the root already has drops the old one with
// its contents and appends a new one. Identity is element name plus namespace plus local name.
TEST_F(SchemaDocumentTest, RootElementsAreReplacedNotDuplicatedAndMoveToTheEnd) {
    OpenCapabilities();
    ComPtr<IXMLDOMElement> first;
    ASSERT_EQ(AddFeature(doc_, kPsk, L"PageMediaSize", &first), S_OK);
    ASSERT_EQ(AddOption(doc_, first.get(), kPsk, L"ISOA4", nullptr), S_OK);
    ASSERT_EQ(AddOption(doc_, first.get(), kPsk, L"ISOA3", nullptr), S_OK);
    ASSERT_EQ(AddFeature(doc_, kPsk, L"PageOrientation"), S_OK);
    ASSERT_EQ(AddParameterInit(doc_, kPsk, L"JobCopiesAllDocuments", L"1"), S_OK);
    // The ParameterInit above has the same qualified name but is a different kind of element, so
    // the two must not replace each other.
    ASSERT_EQ(AddParameterDef(doc_, kPsk, L"JobCopiesAllDocuments"), S_OK);
    ASSERT_EQ(AddFeature(doc_, kPrivate, L"PageMediaSize"), S_OK);  // same local name, other namespace

    ComPtr<IXMLDOMElement> again;
    // The two options added to the first PageMediaSize go away with it, so only ISOA5 is left
    // below.
    ASSERT_EQ(AddFeature(doc_, kPsk, L"PageMediaSize", &again), S_OK);
    ASSERT_EQ(AddOption(doc_, again.get(), kPsk, L"ISOA5", nullptr), S_OK);
    ASSERT_EQ(AddParameterInit(doc_, kPsk, L"JobCopiesAllDocuments", L"3"), S_OK);
    ASSERT_EQ(AddParameterDef(doc_, kPsk, L"JobCopiesAllDocuments"), S_OK);

    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    std::vector<std::wstring> order;
    for (auto& e : Select(written.get(), L"/*/*"))
        order.push_back(*Attribute(e.get(), L"name"));
    // After the first round the order is PageMediaSize, PageOrientation, the init, the def, then
    // the private PageMediaSize. Each of the three repeated adds moves its element to the end,
    // which leaves the two untouched features first, then the psk PageMediaSize, the init and the
    // def.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"psk:PageOrientation", L"ns0000:PageMediaSize", L"psk:PageMediaSize",
                                                L"psk:JobCopiesAllDocuments", L"psk:JobCopiesAllDocuments"}));
    auto options = Select(written.get(), L"/*/psf:Feature[@name='psk:PageMediaSize']/psf:Option");
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(*Attribute(options[0].get(), L"name"), L"psk:ISOA5");
    EXPECT_EQ(Select(written.get(), L"/*/psf:ParameterInit").size(), 1u);
    EXPECT_EQ(Select(written.get(), L"/*/psf:ParameterDef").size(), 1u);
    std::wstring copies;
    EXPECT_EQ(ReadParameterInitInteger(doc_, kPsk, L"JobCopiesAllDocuments", &copies), S_OK);
    // The second init's value wins: 1 was written first and 3 replaced it.
    EXPECT_EQ(copies, L"3");
}

TEST_F(SchemaDocumentTest, ReplacingRemovesEveryDuplicateOfAnIncomingTicket) {
    // The ticket lists PageOrientation twice with JobCopiesAllDocuments between them. Removing
    // only the first match would leave three features after the write instead of the two expected.
    Open(Ticket(L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/></psf:Feature>"
                L"<psf:Feature name=\"psk:JobCopiesAllDocuments\"/>"
                L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>"));
    ASSERT_EQ(WriteSelectedOption(doc_, SchemaItem{SchemaWord::PageOrientation, SchemaWord::Psk, 0}, kPsk,
                                  L"Landscape"),
              S_OK);
    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    auto features = Select(written.get(), L"/*/psf:Feature");
    ASSERT_EQ(features.size(), 2u);
    // JobCopiesAllDocuments moves up to first place and the rewritten PageOrientation is appended
    // after it.
    EXPECT_EQ(*Attribute(features[1].get(), L"name"), L"psk:PageOrientation");
    // A selection in a ticket is written as a bare option: no selection type or display name
    // property, unlike the features built for capabilities.
    EXPECT_EQ(ChildNames(features[1].get()), std::vector<std::wstring>{L"Option"});
    auto option = Select(written.get(), L"/*/psf:Feature[2]/psf:Option");
    ASSERT_EQ(option.size(), 1u);
    EXPECT_EQ(*Attribute(option[0].get(), L"name"), L"psk:Landscape");
    EXPECT_TRUE(ChildNames(option[0].get()).empty());
}

// One prefix is generated per namespace, not per name, and is reused for later names in the same
// namespace.
TEST_F(SchemaDocumentTest, ForeignNamespacesGetGeneratedPrefixesDeclaredOnTheRoot) {
    OpenCapabilities();
    ASSERT_EQ(AddFeature(doc_, L"urn:example:first", L"One"), S_OK);
    ASSERT_EQ(AddFeature(doc_, L"urn:example:second", L"Two"), S_OK);
    ASSERT_EQ(AddFeature(doc_, L"urn:example:first", L"Three"), S_OK);
    UniqueBstr qname;
    ASSERT_EQ(MakeQName(doc_, doc_.root.get(), L"urn:example:second", L"Four", &qname), S_OK);
    // urn:example:second already received ns0002 when Two was added, so building another name in
    // it gives the same prefix and declares nothing new.
    EXPECT_STREQ(qname.get(), L"ns0002:Four");

    std::wstring uri;
    // Only the part before the colon is looked up, so the local name need not exist in the
    // document.
    EXPECT_EQ(LookupNamespace(doc_, L"ns0001:Anything", &uri), S_OK);
    EXPECT_EQ(uri, L"urn:example:first");
    ComPtr<IXMLDOMElement> found;
    EXPECT_EQ(FindNamedChild(doc_, doc_.root.get(), L"Feature", L"urn:example:second", L"Two", &found), S_OK);

    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(written->get_documentElement(root.put()), S_OK);
    EXPECT_EQ(Attribute(root.get(), L"xmlns:ns0001"), L"urn:example:first");
    EXPECT_EQ(Attribute(root.get(), L"xmlns:ns0002"), L"urn:example:second");
    // Four names in two foreign namespaces use exactly two prefixes; a third declaration would
    // mean that one was not reused.
    EXPECT_EQ(Attribute(root.get(), L"xmlns:ns0003"), std::nullopt);
    std::vector<std::wstring> names;
    for (auto& e : Select(written.get(), L"/*/psf:Feature"))
        names.push_back(*Attribute(e.get(), L"name"));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"ns0001:One", L"ns0002:Two", L"ns0001:Three"}));
    ExpectEveryQNameResolves(written.get());
}

TEST_F(SchemaDocumentTest, GeneratedPrefixesSkipThoseTheDocumentAlreadyUses) {
    // ns0001 is taken on the root and ns0002 only on the inner feature. Asking for a prefix at
    // that feature must avoid both, since reusing either would change what names in its scope
    // mean.
    Open(Ticket(L"<psf:Feature name=\"ns0001:Kept\" xmlns:ns0002=\"urn:inner\"/>", L" xmlns:ns0001=\"urn:theirs\""));
    ComPtr<IXMLDOMElement> theirs;
    ASSERT_EQ(FindFirstChild(doc_, doc_.root.get(), L"Feature", &theirs), S_OK);
    std::wstring prefix;
    ASSERT_EQ(DeclareGeneratedPrefix(doc_, theirs.get(), L"urn:ours", &prefix), S_OK);
    EXPECT_EQ(prefix, L"ns0003");
    // Reuses the ns0003 made in the previous call, because urn:ours is now in the namespace table.
    ASSERT_EQ(AddFeature(doc_, L"urn:ours", L"Added"), S_OK);

    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    auto kept = Select(written.get(), L"/*/psf:Feature[1]");
    ASSERT_EQ(kept.size(), 1u);
    // The ticket's own ns0001 must keep its meaning, or the existing name ns0001:Kept would
    // silently move to another namespace.
    EXPECT_EQ(test::InScopeUri(kept[0].get(), L"ns0001"), L"urn:theirs");
    auto added = Select(written.get(), L"/*/psf:Feature[2]");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(*Attribute(added[0].get(), L"name"), L"ns0003:Added");
    // The prefix was requested at the first feature but resolves at its sibling too, so the
    // declaration has to sit on the root that they share.
    EXPECT_EQ(test::InScopeUri(added[0].get(), L"ns0003"), L"urn:ours");

    // Names with prefixes outside the table never resolve, even when the document declares them.
    ComPtr<IXMLDOMElement> found;
    EXPECT_EQ(FindNamedChild(doc_, doc_.root.get(), L"Feature", L"urn:theirs", L"Kept", &found), S_FALSE);
}

TEST_F(SchemaDocumentTest, PrefixCounterStopsBeforeItOverflows) {
    OpenCapabilities();
    // Sets the counter directly to the last number that can be used, which saves generating tens
    // of thousands of prefixes. The number is written as four upper-case hex digits, so 0xFFFE
    // gives nsFFFE.
    doc_.nextPrefix = 0xFFFE;
    std::wstring prefix;
    ASSERT_EQ(DeclareGeneratedPrefix(doc_, doc_.root.get(), L"urn:last", &prefix), S_OK);
    EXPECT_EQ(prefix, L"nsFFFE");
    EXPECT_EQ(DeclareGeneratedPrefix(doc_, doc_.root.get(), L"urn:beyond", &prefix), E_FAIL);
    UniqueBstr qname;
    EXPECT_EQ(MakeQName(doc_, doc_.root.get(), L"urn:beyond", L"X", &qname), E_FAIL);
    // Running out of numbers blocks only new namespaces. urn:last already has its prefix, so names
    // in it can still be made.
    EXPECT_EQ(MakeQName(doc_, doc_.root.get(), L"urn:last", L"X", &qname), S_OK);
    EXPECT_STREQ(qname.get(), L"nsFFFE:X");
}

// Names are resolved against the fixed prefixes only: a ticket that binds the keywords namespace
// to another prefix offers none of those features.
TEST_F(SchemaDocumentTest, KeywordsUnderAnotherPrefixAreNotFound) {
    const std::wstring feature =
        L"<psf:Feature name=\"%s:JobCopiesAllDocuments\"><psf:Option name=\"%s:Yes\"/></psf:Feature>";
    struct Case {
        const wchar_t* prefix;
        // The k case matters most: every ticket here binds k to the keywords namespace, yet a name
        // written with it is still not found. ns0000 is a fixed prefix but belongs to the private
        // namespace, and the empty case has no prefix at all.
        HRESULT expected;
    } const cases[] = {{L"psk", S_OK}, {L"k", S_FALSE}, {L"ns0000", S_FALSE}, {L"", S_FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.prefix, c.prefix + wcslen(c.prefix))));
        std::wstring content = feature;
        const std::wstring written = *c.prefix ? std::wstring(c.prefix) : L"";
        // Replaces the three characters of each placeholder, colon included. With an empty prefix
        // the colon goes too, so the name becomes plain JobCopiesAllDocuments and not one starting
        // with a colon.
        for (size_t at; (at = content.find(L"%s:")) != std::wstring::npos;)
            content.replace(at, 3, written.empty() ? L"" : written + L":");
        Open(Ticket(content, L" xmlns:k=\"" + std::wstring(kPsk) + L"\""));
        std::wstring option;
        EXPECT_EQ(FindFeatureOption(doc_, kPsk, L"JobCopiesAllDocuments", &option), c.expected);
        // On S_FALSE the option name must come back empty.
        EXPECT_EQ(option, c.expected == S_OK ? L"Yes" : L"");
    }
}

// The same ticket content, once parsed from text and once built with the builders (attributes the
// engine created itself take another path in Wine's engine).
TEST_F(SchemaDocumentTest, ScoredPropertyIntegerComesFromItsValueElseFromTheReferencedParameter) {
    // Each shape is one way a scored property can be filled in. An integer value wins over the
    // reference (5, not 7), a string value is passed over in favour of the reference (7, not 9),
    // and a reference with no matching init gives nothing.
    enum Shape { kValueAndRef, kRefOnly, kRefToMissingInit, kNoProperty, kStringValueAndRef };
    struct Case {
        Shape shape;
        HRESULT expected;
        const wchar_t* text;
    } const cases[] = {
        {kValueAndRef, S_OK, L"5"},   {kRefOnly, S_OK, L"7"},          {kRefToMissingInit, S_FALSE, L""},
        {kNoProperty, S_FALSE, L""}, {kStringValueAndRef, S_OK, L"7"},
    };
    const std::wstring init = L"<psf:ParameterInit name=\"psk:Copies\"><psf:Value xsi:type=\"xsd:integer\">7"
                              L"</psf:Value></psf:ParameterInit>";
    for (const Case& c : cases) {
        for (bool built : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shape " << c.shape << (built ? " built" : " parsed"));
            std::wstring content = L"<psf:Feature name=\"psk:JobCopiesAllDocuments\"><psf:Option>";
            if (c.shape == kValueAndRef)
                content += L"<psf:ScoredProperty name=\"psk:Count\"><psf:ParameterRef name=\"psk:Copies\"/>"
                           L"<psf:Value xsi:type=\"xsd:integer\">5</psf:Value></psf:ScoredProperty>";
            else if (c.shape == kRefOnly)
                content += L"<psf:ScoredProperty name=\"psk:Count\"><psf:ParameterRef name=\"psk:Copies\"/>"
                           L"</psf:ScoredProperty>";
            else if (c.shape == kRefToMissingInit)
                content += L"<psf:ScoredProperty name=\"psk:Count\"><psf:ParameterRef name=\"psk:Other\"/>"
                           L"</psf:ScoredProperty>";
            else if (c.shape == kStringValueAndRef)
                content += L"<psf:ScoredProperty name=\"psk:Count\"><psf:Value xsi:type=\"xsd:string\">9</psf:Value>"
                           L"<psf:ParameterRef name=\"psk:Copies\"/></psf:ScoredProperty>";
            content += L"</psf:Option></psf:Feature>" + init;

            if (!built) {
                Open(Ticket(content));
            } else {
                // Starts from an empty ticket, so everything the reader meets was created by the
                // builders.
                Open(Ticket(L""));
                ComPtr<IXMLDOMElement> feature, option, property;
                ASSERT_EQ(AddFeature(doc_, kPsk, L"JobCopiesAllDocuments", &feature), S_OK);
                ASSERT_EQ(AddOption(doc_, feature.get(), nullptr, nullptr, nullptr, &option), S_OK);
                // Only Copies gets a ParameterInit below, so a reference to Other leads nowhere.
                const wchar_t* ref = c.shape == kRefToMissingInit ? L"Other" : L"Copies";
                if (c.shape != kNoProperty) {
                    ASSERT_EQ(AddScoredPropertyRef(doc_, option.get(), kPsk, L"Count", kPsk, ref, &property), S_OK);
                }
                if (c.shape == kValueAndRef) {
                    ASSERT_EQ(SetValue(doc_, property.get(), L"integer", nullptr, L"5"), S_OK);
                }
                if (c.shape == kStringValueAndRef) {
                    ASSERT_EQ(SetValue(doc_, property.get(), L"string", nullptr, L"9"), S_OK);
                }
                ASSERT_EQ(AddParameterInit(doc_, kPsk, L"Copies", L"7"), S_OK);
            }
            std::wstring optionName;
            ComPtr<IXMLDOMElement> option;
            // An option without a name cannot be reported as the selected one, although its
            // feature exists. The test therefore goes to the feature by name and takes its first
            // Option child.
            ASSERT_EQ(FindFeatureOption(doc_, kPsk, L"JobCopiesAllDocuments", &optionName, nullptr, &option), S_FALSE)
                << "the option is unnamed";
            ComPtr<IXMLDOMElement> feature;
            ASSERT_EQ(FindNamedChild(doc_, doc_.root.get(), L"Feature", kPsk, L"JobCopiesAllDocuments", &feature),
                      S_OK);
            ASSERT_EQ(FindFirstChild(doc_, feature.get(), L"Option", &option), S_OK);
            // Starts with a text no case expects, so the S_FALSE cases also prove that the reader
            // clears its output and does not leave it untouched.
            std::wstring text = L"sentinel";
            EXPECT_EQ(ReadScoredPropertyInteger(doc_, option.get(), L"Count", &text), c.expected);
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST_F(SchemaDocumentTest, WritingIntoATicketDeclaresTheFixedPrefixesItUses) {
    // This ticket declares psf and nothing else, so each other fixed prefix found on the root
    // afterwards was added by the two writes below.
    Open(L"<psf:PrintTicket xmlns:psf=\"" + std::wstring(kPsf) + L"\" version=\"1\"/>");
    // This one call needs several prefixes: ns0000 for the feature's name, xsi and xsd for the
    // typed values, and psk for the PickOne value and the display name property.
    ASSERT_EQ(AddPickOneFeature(doc_, kPrivate, L"Overlay", L"Overlay"), S_OK);
    ASSERT_EQ(AddParameterInit(doc_, kPsk, L"JobCopiesAllDocuments", L"2"), S_OK);
    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(written->get_documentElement(root.put()), S_OK);
    EXPECT_EQ(Attribute(root.get(), L"xmlns:ns0000"), std::wstring(kPrivate));
    EXPECT_EQ(Attribute(root.get(), L"xmlns:psk"), std::wstring(kPsk));
    EXPECT_EQ(Attribute(root.get(), L"xmlns:xsi"), std::wstring(kXsiNamespaceUri));
    EXPECT_EQ(Attribute(root.get(), L"xmlns:xsd"), std::wstring(kXsdNamespaceUri));
    ExpectEveryQNameResolves(written.get());
}

// A ticket that binds a fixed prefix to another namespace keeps its own binding; our names in that
// namespace are written with a generated prefix instead.
TEST_F(SchemaDocumentTest, AFixedPrefixTheTicketBindsElsewhereIsNotWrittenWith) {
    Open(L"<psf:PrintTicket xmlns:psf=\"" + std::wstring(kPsf) + L"\" xmlns:psk=\"urn:not-keywords\" version=\"1\">"
         L"<psf:Feature name=\"psk:Theirs\"/></psf:PrintTicket>");
    ASSERT_EQ(AddFeature(doc_, kPsk, L"PageOrientation"), S_OK);
    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    auto features = Select(written.get(), L"/*/psf:Feature");
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(*Attribute(features[0].get(), L"name"), L"psk:Theirs");
    EXPECT_EQ(test::InScopeUri(features[0].get(), L"psk"), L"urn:not-keywords");
    // The number starts at 1 even though this ticket does not declare ns0000, because that prefix
    // is reserved for the private namespace.
    EXPECT_EQ(*Attribute(features[1].get(), L"name"), L"ns0001:PageOrientation");
    EXPECT_EQ(test::InScopeUri(features[1].get(), L"ns0001"), std::wstring(kPsk));
    ComPtr<IXMLDOMElement> found;
    // The finder accepts the generated prefix for the keywords namespace, so what was written
    // under ns0001 can be found again by the same SchemaDocument.
    EXPECT_EQ(FindNamedChild(doc_, doc_.root.get(), L"Feature", kPsk, L"PageOrientation", &found), S_OK);
}

TEST_F(SchemaDocumentTest, ParameterDefsCarryTheirPropertiesInOrder) {
    OpenCapabilities();
    DisplayStrings strings;
    strings.module = GetModuleHandleW(nullptr);
    // Stands in for the string loader and puts the id in the text, so the expected Text 42 proves
    // that the item's display id reached it. The module handle above only has to be non-null.
    strings.load = [](HMODULE, UINT id, wchar_t* buffer, int size) {
        return _snwprintf(buffer, size, L"Text %u", id);
    };
    const ParameterShape copies = {SchemaWord::Integer, SchemaWord::Copies, 1, 999, 1, 0, L"1",
                                   SchemaWord::Unconditional};
    ASSERT_EQ(WriteParameterDef(doc_, strings, SchemaItem{SchemaWord::JobCopiesAllDocuments, SchemaWord::Psk, 42},
                                copies),
              S_OK);
    // A string parameter is described by lengths, not by a range: 63 comes out as MaxLength, where
    // 999 in the integer shape comes out as MaxValue. Its display id is 0, so no display name is
    // expected.
    const ParameterShape text = {SchemaWord::String, SchemaWord::Characters, 0, 0, 0, 63, L"abc",
                                 SchemaWord::Optional};
    ASSERT_EQ(WriteParameterDef(doc_, strings, SchemaItem{SchemaWord::Scale, SchemaWord::Private, 0}, text), S_OK);
    ParameterShape wrong = copies;
    // Integer and String are accepted as data types and Decimal is refused. The count of two
    // definitions below also shows that the refused call left no element behind.
    wrong.dataType = SchemaWord::Decimal;
    EXPECT_EQ(WriteParameterDef(doc_, strings, SchemaItem{SchemaWord::Level, SchemaWord::Psk, 0}, wrong),
              E_INVALIDARG);

    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    struct Expected {
        const wchar_t* def;
        // Type and value are joined with an equals sign, so one string such as xsd:integer=999
        // checks both, and comparing whole vectors checks the order of the properties as well.
        std::vector<std::pair<std::wstring, std::wstring>> properties;  // name, type:value
    } const expected[] = {
        {L"psk:JobCopiesAllDocuments",
         {{L"psf:DataType", L"xsd:QName=xsd:integer"},
          {L"psf:UnitType", L"xsd:string=copies"},
          {L"psf:Multiple", L"xsd:integer=1"},
          {L"psf:MaxValue", L"xsd:integer=999"},
          {L"psf:MinValue", L"xsd:integer=1"},
          {L"psf:DefaultValue", L"xsd:integer=1"},
          {L"psf:Mandatory", L"xsd:QName=psk:Unconditional"},
          {L"psk:DisplayName", L"xsd:string=Text 42"}}},
        {L"ns0000:Scale",
         {{L"psf:DataType", L"xsd:QName=xsd:string"},
          {L"psf:UnitType", L"xsd:string=characters"},
          {L"psf:MaxLength", L"xsd:integer=63"},
          {L"psf:MinLength", L"xsd:integer=0"},
          {L"psf:DefaultValue", L"xsd:string=abc"},
          {L"psf:Mandatory", L"xsd:QName=psk:Optional"}}},
    };
    auto defs = Select(written.get(), L"/*/psf:ParameterDef");
    ASSERT_EQ(defs.size(), std::size(expected));
    for (size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*Attribute(defs[i].get(), L"name"), expected[i].def);
        std::vector<std::pair<std::wstring, std::wstring>> properties;
        ComPtr<IXMLDOMNode> child;
        defs[i]->get_firstChild(child.put());
        // Walks the children by sibling links to keep document order. It relies on each child
        // being a property element whose first child is its Value element, which the ChildNames
        // check states.
        while (child) {
            ComPtr<IXMLDOMElement> property;
            child.query(__uuidof(IXMLDOMElement), &property);
            auto values = ChildNames(property.get());
            EXPECT_EQ(values, std::vector<std::wstring>{L"Value"});
            ComPtr<IXMLDOMNode> value;
            property->get_firstChild(value.put());
            ComPtr<IXMLDOMElement> valueElement;
            value.query(__uuidof(IXMLDOMElement), &valueElement);
            properties.emplace_back(*Attribute(property.get(), L"name"),
                                    Attribute(valueElement.get(), L"xsi:type").value_or(L"?") + L"=" +
                                        Text(valueElement.get()));
            // The next sibling goes into a separate pointer because child is still the object
            // being called while the result is stored.
            ComPtr<IXMLDOMNode> next;
            child->get_nextSibling(next.put());
            child = std::move(next);
        }
        EXPECT_EQ(properties, expected[i].properties);
    }
    ExpectEveryQNameResolves(written.get());
}

TEST_F(SchemaDocumentTest, PickOneTablesOfferTheSecondOptionOnlyWhenAsked) {
    // The third number in each item is the display id, and the flag passed to the writer decides
    // whether the second row is offered. The third row is left out in both rounds, so a longer
    // table does not add options.
    const SchemaOptionItem options[] = {
        {{SchemaWord::Collated, SchemaWord::Psk, 11}, 1},
        {{SchemaWord::Uncollated, SchemaWord::Psk, 0}, 0},
        {{SchemaWord::None, SchemaWord::Psk, 0}, 2},
    };
    const SchemaItem feature = {SchemaWord::JobCollateAllDocuments, SchemaWord::Psk, 10};
    DisplayStrings strings;  // no module: empty texts
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        OpenCapabilities();
        ASSERT_EQ(WritePickOneFeatureFromTable(doc_, strings, feature, options, second), S_OK);
        ComPtr<IXMLDOMDocument2> written = Written();
        ASSERT_TRUE(written);
        std::vector<std::wstring> optionNames;
        for (auto& o : Select(written.get(), L"/*/psf:Feature/psf:Option"))
            optionNames.push_back(Attribute(o.get(), L"name").value_or(L""));
        const std::vector<std::wstring> expected =
            second ? std::vector<std::wstring>{L"psk:Collated", L"psk:Uncollated"}
                   : std::vector<std::wstring>{L"psk:Collated"};
        EXPECT_EQ(optionNames, expected);
        // The option with a display id has an (empty) display name, the one without has none.
        EXPECT_EQ(Select(written.get(), L"//psf:Option[@name='psk:Collated']/psf:Property").size(), 1u);
        EXPECT_EQ(Select(written.get(), L"//psf:Option[@name='psk:Uncollated']/psf:Property").size(), 0u);
    }
    // An empty table is refused even when the second option is asked for, since there is no first
    // option to write.
    EXPECT_EQ(WritePickOneFeatureFromTable(doc_, strings, feature, {}, true), E_INVALIDARG);
}

TEST_F(SchemaDocumentTest, DisplayTextsAreCutToTheBufferAndAlwaysTerminated) {
    DisplayStrings strings;
    strings.module = GetModuleHandleW(nullptr);
    strings.load = [](HMODULE, UINT, wchar_t* buffer, int size) {
        // Behaves like a loader whose text is longer than the buffer: it leaves no room for a
        // terminator and reports the full size.
        for (int i = 0; i < size; ++i)
            buffer[i] = L'x';  // fills everything, terminator included
        return size;
    };
    wchar_t buffer[kDisplayTextSize];
    LoadDisplayText(strings, 5, buffer);
    // The last element has to be overwritten with the terminator, so one character fewer than the
    // buffer size remains.
    EXPECT_EQ(wcslen(buffer), size_t{kDisplayTextSize - 1});
    strings.load = [](HMODULE, UINT, wchar_t*, int) { return 0; };
    // The buffer still holds the long text from the call above, so an empty result shows that a
    // loader returning 0 clears it rather than leaving old text.
    LoadDisplayText(strings, 5, buffer);
    EXPECT_STREQ(buffer, L"");
    strings.module = nullptr;
    LoadDisplayText(strings, 5, buffer);
    EXPECT_STREQ(buffer, L"");
}

// One valid feature is created first; the refused calls that follow must leave it as the root's
// only child, with no children of its own.
TEST_F(SchemaDocumentTest, MissingOrOversizedArgumentsAreRefusedWithoutWriting) {
    OpenCapabilities();
    ComPtr<IXMLDOMElement> feature;
    ASSERT_EQ(AddFeature(doc_, kPsk, L"PageOrientation", &feature), S_OK);
    UniqueBstr qname;
    // The two lengths sit on either side of the limit: a local name of 9999 characters is accepted
    // and one of 10000 is refused. Making a name adds no element, so the accepted calls do not
    // disturb the count at the end.
    EXPECT_EQ(MakeQName(doc_, doc_.root.get(), kPsk, std::wstring(9999, L'a').c_str(), &qname), S_OK);
    EXPECT_EQ(MakeQName(doc_, doc_.root.get(), kPsk, std::wstring(10000, L'a').c_str(), &qname), E_INVALIDARG);
    EXPECT_EQ(MakeQName(doc_, doc_.root.get(), kPsk, nullptr, &qname), E_INVALIDARG);
    // An empty namespace is allowed and gives the bare local name, while a null local name is
    // refused.
    EXPECT_EQ(MakeQName(doc_, doc_.root.get(), L"", L"bare", &qname), S_OK);
    EXPECT_STREQ(qname.get(), L"bare");

    EXPECT_EQ(AddFeature(doc_, nullptr, L"X"), E_INVALIDARG);
    EXPECT_EQ(AddFeature(doc_, kPsk, L""), E_INVALIDARG);
    EXPECT_EQ(AddOption(doc_, nullptr, kPsk, L"X", nullptr), E_INVALIDARG);
    // A type without a text and a text without a type are both refused, so a property cannot end
    // up with half a value.
    EXPECT_EQ(AddProperty(doc_, feature.get(), kPsk, L"P", L"string", nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(AddProperty(doc_, feature.get(), kPsk, L"P", nullptr, nullptr, L"t"), E_INVALIDARG);
    EXPECT_EQ(AddScoredProperty(doc_, feature.get(), kPsk, L"S", nullptr), E_INVALIDARG);
    EXPECT_EQ(AddParameterInit(doc_, kPsk, L"I", nullptr), E_INVALIDARG);
    EXPECT_EQ(WriteSelectedOption(doc_, SchemaItem{SchemaWord::PageOrientation, SchemaWord::Psk, 0}, kPsk, nullptr),
              E_INVALIDARG);
    std::wstring text;
    EXPECT_EQ(ReadScoredPropertyInteger(doc_, nullptr, L"S", &text), E_INVALIDARG);
    ComPtr<IXMLDOMElement> found;
    EXPECT_EQ(FindNamedChild(doc_, nullptr, L"Feature", kPsk, L"X", &found), E_INVALIDARG);

    ComPtr<IXMLDOMDocument2> written = Written();
    ASSERT_TRUE(written);
    // Counts the children to catch an element that was appended before its arguments were checked,
    // both under the root and inside the feature.
    EXPECT_EQ(Select(written.get(), L"/*/*").size(), 1u);
    EXPECT_TRUE(ChildNames(Select(written.get(), L"/*/*")[0].get()).empty());
}

TEST_F(SchemaDocumentTest, OpeningNeedsADocumentElementAndClosingClearsEverything) {
    ComPtr<IXMLDOMDocument2> empty;
    // A newly created document has no root element, and opening needs one. After the refusal doc_
    // must hold neither the document nor a root.
    ASSERT_EQ(CreateSchemaDomDocument(&empty), S_OK);
    EXPECT_EQ(OpenSchemaDocument(doc_, empty.get()), E_INVALIDARG);
    EXPECT_FALSE(doc_.document);
    EXPECT_FALSE(doc_.root);
    EXPECT_EQ(OpenSchemaDocument(doc_, nullptr), E_INVALIDARG);

    OpenCapabilities();
    // The five fixed namespaces are in the table as soon as a document is open; generated prefixes
    // are added to it later.
    EXPECT_EQ(doc_.namespaces.size(), 5u);
    std::wstring prefix;
    EXPECT_TRUE(LookupPrefix(doc_, kPrivate, &prefix));
    EXPECT_EQ(prefix, L"ns0000");
    EXPECT_FALSE(LookupPrefix(doc_, L"urn:unknown", &prefix));
    std::wstring uri;
    EXPECT_EQ(LookupNamespace(doc_, L"xsd:integer", &uri), S_OK);
    EXPECT_EQ(uri, kXsdNamespaceUri);
    EXPECT_EQ(LookupNamespace(doc_, L"integer", &uri), S_FALSE);
    // An empty prefix counts as no prefix at all, the same as a name without a colon.
    EXPECT_EQ(LookupNamespace(doc_, L":integer", &uri), S_FALSE);
    // The name is split at the first colon only, so a later colon stays in the local part; a name
    // without one is returned whole.
    EXPECT_STREQ(LocalNameOf(L"psk:A:B"), L"A:B");
    EXPECT_STREQ(LocalNameOf(L"plain"), L"plain");
    CloseSchemaDocument(doc_);
    EXPECT_FALSE(doc_.document);
    EXPECT_FALSE(doc_.root);
    EXPECT_TRUE(doc_.namespaces.empty());
    EXPECT_EQ(doc_.nextPrefix, 0u);
}

// The platform's engine refuses to load a document type declaration into the documents we make;
// Wine's loads it, so opening such a document is refused instead.
TEST_F(SchemaDocumentTest, DocumentsWithADocumentTypeDeclarationAreRefused) {
    const std::wstring text = L"<!DOCTYPE psf:PrintTicket [<!ENTITY e \"expanded\">]>" + Ticket(L"&e;");
    ComPtr<IXMLDOMDocument2> document;
    ASSERT_EQ(CreateSchemaDomDocument(&document), S_OK);
    UniqueBstr xml = AllocBstr(text.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // Both the return code and the flag are checked, because loadXML reports a failed parse
    // through them and not through a COM error. If the engine rejects the text there is nothing to
    // open, and the test goes on.
    if (document->loadXML(xml.get(), &loaded) == S_OK && loaded == VARIANT_TRUE) {
        EXPECT_EQ(OpenSchemaDocument(doc_, document.get()), E_INVALIDARG);
        EXPECT_FALSE(doc_.root);
    }
    // Repeats the check with a document made by the test helper instead of
    // CreateSchemaDomDocument, so the refusal does not depend on how the document was created.
    if (ComPtr<IXMLDOMDocument2> plain = test::LoadXml(text)) {
        EXPECT_EQ(OpenSchemaDocument(doc_, plain.get()), E_INVALIDARG);
    }
    UniqueBstr capabilities = AllocBstr(test::CapabilitiesTemplate().c_str());
    // Loads ordinary content into the same DOM object and opens it, which shows that the refusal
    // depends on the current content and does not stick to the object or to doc_.
    ASSERT_EQ(document->loadXML(capabilities.get(), &loaded), S_OK);
    EXPECT_EQ(OpenSchemaDocument(doc_, document.get()), S_OK);
}

}  // namespace
}  // namespace qelt
