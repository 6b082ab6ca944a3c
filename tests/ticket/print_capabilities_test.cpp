// The capabilities document of each sample printer, read back as a consumer reads it: through the
// DOM and XPath on the serialised document, never by comparing text.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/ticket/provider_fixture.h"

namespace qelt::test {
namespace {

using Names = std::vector<std::wstring>;

// Binds a provider to a sample printer, asks it for capabilities and parses the result again, so
// the tests query what survives serialisation. The free helpers below build XPath expressions from
// qualified names and turn missing nodes into marker text, and the tests compare names, labels and
// values in document order. Tests that change installed options, attributes or the user's default
// do so before calling Read, because each Read binds afresh and the bind is where those settings
// are picked up. Read returns an empty pointer on failure, so a test has to check the document
// before using it.
class PrintCapabilities : public ProviderTest {
protected:
    // The capabilities as a consumer loads them.
    ComPtr<IXMLDOMDocument2> Read(const wchar_t* driver, IXMLDOMDocument2* ticket = nullptr) {
        ComPtr<IPrintTicketProvider> provider = Bound(driver);
        if (!provider)
            return {};
        ComPtr<IXMLDOMDocument2> written = Capabilities(provider.get(), ticket);
        // A provider that wrote nothing leaves this empty too, so the expectation below fails for
        // a missing document as well as for one that does not parse.
        ComPtr<IXMLDOMDocument2> reparsed = written ? Reparse(written.get()) : ComPtr<IXMLDOMDocument2>();
        // EXPECT rather than ASSERT: a fatal assertion returns void, which a function with a
        // return value cannot do. Stopping the test is therefore left to the caller.
        EXPECT_TRUE(reparsed) << "the capabilities are not well-formed";
        return reparsed;
    }
};

// The path names the element that owns the property, not the property itself. A missing name comes
// back as "(none)", so a comparison fails with readable text and no empty optional is
// dereferenced.
std::wstring DisplayName(IXMLDOMDocument2* doc, const std::wstring& path) {
    return SelectText(doc, path + L"/psf:Property[@name='psk:DisplayName']/psf:Value").value_or(L"(none)");
}

// Matches the name attribute as plain text, prefix included: "ns0000:Upper" matches only if the
// document spells the prefix that way. The name is pasted between apostrophes unescaped, so it
// must not contain one.
std::wstring Feature(const std::wstring& qname) {
    return L"/*/psf:Feature[@name='" + qname + L"']";
}

std::wstring Parameter(const std::wstring& qname) {
    return L"/*/psf:ParameterDef[@name='" + qname + L"']";
}

// Adds the psf: prefix to the property itself, so callers pass "MaxValue" and not "psf:MaxValue".
// The psk:DisplayName of a parameter is out of its reach; DisplayName with a Parameter path reads
// that one.
std::wstring ParameterProperty(IXMLDOMDocument2* doc, const std::wstring& qname, const std::wstring& property) {
    return SelectText(doc, Parameter(qname) + L"/psf:Property[@name='psf:" + property + L"']/psf:Value")
        .value_or(L"(none)");
}

// The display names of a feature's options, in document order.
Names OptionLabels(IXMLDOMDocument2* doc, const std::wstring& featureQName) {
    // An option without a display name adds no entry here, so the list gets shorter and a
    // comparison with the full expected list fails.
    Names labels;
    for (auto& value :
         Select(doc, Feature(featureQName) + L"/psf:Option/psf:Property[@name='psk:DisplayName']/psf:Value"))
        labels.push_back(Text(value.get()));
    return labels;
}

// The root's children in order, each as "element name".
Names RootOutline(IXMLDOMDocument2* doc) {
    Names outline;
    // Takes element children only, whatever their names, so an unexpected element at the root
    // shows up in the outline instead of being passed over.
    for (auto& child : Select(doc, L"/*/*")) {
        UniqueBstr base;
        // The base name drops the element's prefix while the name attribute keeps its own:
        // psf:Feature with name psk:PageScaling becomes "Feature psk:PageScaling". A child without
        // a name ends in a bare space.
        child->get_baseName(base.put());
        outline.push_back(std::wstring(base.get()) + L" " + Attribute(child.get(), L"name").value_or(L""));
    }
    return outline;
}

TEST_F(PrintCapabilities, EverySampleModelDescribesItselfCompletely) {
    struct Case {
        const wchar_t* driver;
        // Listed in the order the model offers them. The vectors are compared element by element,
        // so the same resolutions in another order fail.
        Names resolutions;
        bool longEdgeFeed;
        bool color;
    } cases[] = {
        {kMono2410, {L"ns0000:X0300Y0300L2", L"ns0000:X0600Y0600L2"}, false, false},
        {kColor2620, {L"ns0000:X0600Y0600L2", L"ns0000:X0300Y0300L2"}, false, true},
        {kMono4530, {L"ns0000:X0600Y1200L2", L"ns0000:X0600Y0600L2", L"ns0000:X0300Y0300L2"}, true, false},
        {kColor4235, {L"ns0000:X0600Y2400L2", L"ns0000:X0300Y0300L2"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.driver));
        ComPtr<IXMLDOMDocument2> doc = Read(c.driver);
        // A fatal failure here leaves the whole test, not just this round of the loop, so the
        // models after it go unchecked in that run.
        ASSERT_TRUE(doc);
        // The checks below compare names such as ns0000:PageLongEdgeFeed as text and would not
        // notice an undeclared prefix, so the prefixes are checked separately here.
        ExpectEveryQNameResolves(doc.get());

        // The outline is compared as one ordered list, so a missing, extra or moved root element
        // fails. A new element in the capabilities has to be added here at its exact place.
        Names expected = {
            L"ParameterDef ns0000:PageDevmodeSnapshot",
            L"Feature psk:PageMediaSize",
            L"ParameterDef psk:PageMediaSizeMediaSizeWidth",
            L"ParameterDef psk:PageMediaSizeMediaSizeHeight",
            L"Feature psk:PageResolution",
            L"Property psk:PageImageableSize",
            L"Feature psk:JobInputBin",
        };
        // Only models with long edge feed have this parameter, and it belongs between the input
        // bins and the media types. That is why the list is built in two parts.
        if (c.longEdgeFeed)
            expected.push_back(L"ParameterDef ns0000:PageLongEdgeFeed");
        for (const wchar_t* rest : {L"Feature psk:PageMediaType", L"Feature psk:JobDuplexAllDocumentsContiguously",
                                    L"Feature psk:JobCollateAllDocuments", L"ParameterDef psk:JobCopiesAllDocuments",
                                    L"Feature psk:PageOrientation", L"Feature psk:PageScaling",
                                    L"ParameterDef psk:PageScalingScale", L"Feature psk:PageOutputColor"})
            expected.push_back(rest);
        EXPECT_EQ(RootOutline(doc.get()), expected);

        // Every feature offers options, each named, and every PickOne feature says so.
        for (auto& feature : Select(doc.get(), L"/*/psf:Feature")) {
            const std::wstring name = Attribute(feature.get(), L"name").value_or(L"");
            SCOPED_TRACE(Narrow(name));
            // OptionNames takes the qualified name without the XPath around it. It marks an option
            // lacking a name as "(unnamed)", which the loop below rules out.
            const Names options = OptionNames(doc.get(), name);
            EXPECT_FALSE(options.empty());
            for (const std::wstring& option : options)
                EXPECT_NE(option, L"(unnamed)");
        }
        // The outline has nine features; leaving out psk:PageResolution gives eight. A feature
        // added to the outline with PickOne selection raises this number too.
        EXPECT_EQ(Select(doc.get(),
                         L"/*/psf:Feature[psf:Property[@name='psf:SelectionType']/"
                         L"psf:Value='psk:PickOne']")
                      .size(),
                  8u)
            << "every feature but the resolution is PickOne";

        // Display names of the features come from the English string module.
        const std::pair<const wchar_t*, const wchar_t*> features[] = {
            {L"psk:PageMediaSize", L"Paper Size"},
            {L"psk:PageResolution", L"Print Quality"},
            {L"psk:JobInputBin", L"Paper Source"},
            {L"psk:PageMediaType", L"Media Type"},
            {L"psk:JobDuplexAllDocumentsContiguously", L"Two-Sided Printing"},
            {L"psk:JobCollateAllDocuments", L"Collate"},
            {L"psk:PageOrientation", L"Orientation"},
            {L"psk:PageScaling", L"Scaling"},
            {L"psk:PageOutputColor", L"Color Mode"},
        };
        for (const auto& [qname, text] : features)
            EXPECT_EQ(DisplayName(doc.get(), Feature(qname)), text) << Narrow(qname);
        EXPECT_EQ(DisplayName(doc.get(), Parameter(L"psk:JobCopiesAllDocuments")), L"Copies");
        EXPECT_EQ(DisplayName(doc.get(), Feature(L"psk:PageMediaSize") + L"/psf:Option[@name='psk:ISOA4']"), L"A4");
        EXPECT_EQ(
            DisplayName(doc.get(), Feature(L"psk:PageMediaSize") + L"/psf:Option[@name='psk:NorthAmericaLetter']"),
            L"Letter");
        EXPECT_EQ(DisplayName(doc.get(), Feature(L"psk:JobInputBin") + L"/psf:Option[@name='psk:AutoSelect']"),
                  L"Auto Select");
        // 300 by 300 is the one resolution that all four models in the table offer, so this label
        // can be checked for each of them.
        EXPECT_EQ(DisplayName(doc.get(), Feature(L"psk:PageResolution") + L"/psf:Option[@name='ns0000:X0300Y0300L2']"),
                  L"300 dpi");

        // A4 in microns; the model's custom size is offered, its free size is not.
        const std::wstring a4 = Feature(L"psk:PageMediaSize") + L"/psf:Option[@name='psk:ISOA4']";
        // The scored properties hold microns: 210 mm is written as 210000 and 297 mm as 297000.
        EXPECT_EQ(SelectText(doc.get(), a4 + L"/psf:ScoredProperty[@name='psk:MediaSizeWidth']/psf:Value"), L"210000");
        EXPECT_EQ(SelectText(doc.get(), a4 + L"/psf:ScoredProperty[@name='psk:MediaSizeHeight']/psf:Value"), L"297000");
        const Names papers = OptionNames(doc.get(), L"psk:PageMediaSize");
        EXPECT_NE(std::find(papers.begin(), papers.end(), L"ns0000:User0000000256"), papers.end());

        EXPECT_EQ(OptionNames(doc.get(), L"psk:PageResolution"), c.resolutions);
        // Color models offer grayscale first and color second. Monochrome models keep the feature,
        // with grayscale as its single option.
        const Names colors = c.color ? Names{L"psk:Grayscale", L"psk:Color"} : Names{L"psk:Grayscale"};
        EXPECT_EQ(OptionNames(doc.get(), L"psk:PageOutputColor"), colors);
        // The parentheses around the list are needed: the preprocessor does not treat braces as
        // grouping, so the comma between the names would otherwise split the macro's arguments.
        EXPECT_EQ(OptionNames(doc.get(), L"psk:PageScaling"), (Names{L"psk:CustomSquare", L"psk:None"}));
        EXPECT_EQ(OptionNames(doc.get(), L"psk:JobCollateAllDocuments"), (Names{L"psk:Uncollated", L"psk:Collated"}));
        EXPECT_EQ(OptionNames(doc.get(), L"psk:PageOrientation"), (Names{L"psk:Portrait", L"psk:Landscape"}));

        // The snapshot is the bound record: a complete record of this driver.
        const auto snapshot = SelectText(
            doc.get(), Parameter(L"ns0000:PageDevmodeSnapshot") + L"/psf:Property[@name='psf:DefaultValue']/psf:Value");
        // Checked before the text is dereferenced on the next line. The decoded record gets the
        // same treatment, since decoding can also come back empty.
        ASSERT_TRUE(snapshot.has_value());
        const std::optional<SettingsRecord> bound = DecodeRecord(*snapshot);
        ASSERT_TRUE(bound.has_value());
        EXPECT_TRUE(IsDriverRecord(&bound->dm));
        // Converting one side to a wstring makes this compare characters; two wide character
        // pointers would be compared by address.
        EXPECT_EQ(std::wstring(bound->priv.szDriverName), c.driver);
        EXPECT_EQ(ParameterProperty(doc.get(), L"ns0000:PageDevmodeSnapshot", L"MaxLength"), L"174760");
        EXPECT_EQ(ParameterProperty(doc.get(), L"ns0000:PageDevmodeSnapshot", L"Mandatory"), L"psk:Conditional");
        EXPECT_EQ(ParameterProperty(doc.get(), L"psk:JobCopiesAllDocuments", L"MaxValue"), L"999");
        EXPECT_EQ(ParameterProperty(doc.get(), L"psk:PageScalingScale", L"MinValue"), L"25");
        EXPECT_EQ(ParameterProperty(doc.get(), L"psk:PageScalingScale", L"MaxValue"), L"400");
    }
}

// The installed options are read at each bind: paper sources by the number of optional trays and
// the feeder bit, duplex labels by the duplex unit, the custom-size limits by the finisher.
TEST_F(PrintCapabilities, FollowTheInstalledOptionsOfThePrinter) {
    struct Case {
        // In the rows below, 0x08 in deviceOption goes with the two duplex labels that lack
        // "(Manual)", and the added 0x01 with the larger minimum size. In sourceOption the low
        // digit is the tray count: 0x0002 gives bins 259 and 260, while 0x0104 gives 259 to 262
        // plus bin 258 for the feeder.
        DWORD deviceOption, sourceOption;
        Names bins;
        Names duplexLabels;
        const wchar_t* minWidth;
        const wchar_t* minLength;
    } cases[] = {
        {0x00,
         0x0000,
         {L"psk:AutoSelect", L"ns0000:Upper", L"ns0000:User00000004"},
         {L"Off", L"Long Edge (Manual)", L"Short Edge (Manual)"},
         L"86000",
         L"140000"},
        {0x08,
         0x0002,
         {L"psk:AutoSelect", L"ns0000:Upper", L"ns0000:User0000000259", L"ns0000:User0000000260",
          L"ns0000:User00000004"},
         {L"Off", L"Long Edge", L"Short Edge", L"Long Edge (Manual)", L"Short Edge (Manual)"},
         L"86000",
         L"140000"},
        // The finisher has its own free-size limits; the feeder and four trays are all offered.
        {0x09,
         0x0104,
         {L"psk:AutoSelect", L"ns0000:Upper", L"ns0000:User0000000259", L"ns0000:User0000000260",
          L"ns0000:User0000000261", L"ns0000:User0000000262", L"ns0000:User0000000258", L"ns0000:User00000004"},
         {L"Off", L"Long Edge", L"Short Edge", L"Long Edge (Manual)", L"Short Edge (Manual)"},
         L"100000",
         L"148000"},
    };
    for (const Case& c : cases) {
        // The trace prints both values in decimal, so the last row appears as DeviceOption 9
        // SourceOption 260.
        SCOPED_TRACE(testing::Message() << "DeviceOption " << c.deviceOption << " SourceOption " << c.sourceOption);
        // Has to come before Read: the options are picked up when the provider is bound, so a
        // later change would not show in this document.
        SetInstalledOptions(kMono4530, c.deviceOption, c.sourceOption);
        ComPtr<IXMLDOMDocument2> doc = Read(kMono4530);
        ASSERT_TRUE(doc);
        EXPECT_EQ(OptionNames(doc.get(), L"psk:JobInputBin"), c.bins);
        EXPECT_EQ(OptionLabels(doc.get(), L"psk:JobDuplexAllDocumentsContiguously"), c.duplexLabels);
        EXPECT_EQ(ParameterProperty(doc.get(), L"psk:PageMediaSizeMediaSizeWidth", L"MinValue"), c.minWidth);
        EXPECT_EQ(ParameterProperty(doc.get(), L"psk:PageMediaSizeMediaSizeHeight", L"MinValue"), c.minLength);
        // The upper limits are the same in each row; only the minimum depends on the finisher.
        EXPECT_EQ(ParameterProperty(doc.get(), L"psk:PageMediaSizeMediaSizeWidth", L"MaxValue"), L"297000");
        EXPECT_EQ(ParameterProperty(doc.get(), L"psk:PageMediaSizeMediaSizeHeight", L"MaxValue"), L"431800");
    }
    // Bin names are the model's source names.
    ComPtr<IXMLDOMDocument2> doc = Read(kMono4530);
    // The document read just above still sees the options set by the last row of the table. That
    // row has to keep the feeder, or option 258 would be absent and its label "(none)".
    const std::wstring bins = Feature(L"psk:JobInputBin");
    EXPECT_EQ(DisplayName(doc.get(), bins + L"/psf:Option[@name='ns0000:Upper']"), L"Tray 1");
    EXPECT_EQ(DisplayName(doc.get(), bins + L"/psf:Option[@name='ns0000:User0000000258']"), L"Large Capacity Feeder");
}

TEST_F(PrintCapabilities, RawOnlyQueueOffersNeitherCollationNorLandscape) {
    // Raw-only and direct are tried separately because either one alone must remove the options.
    // The plain queue comes last and shows that both options return once the attribute is gone.
    for (const DWORD attributes : {DWORD{PRINTER_ATTRIBUTE_RAW_ONLY}, DWORD{PRINTER_ATTRIBUTE_DIRECT}, DWORD{0}}) {
        SCOPED_TRACE(testing::Message() << "attributes " << attributes);
        SetAttributes(kMono2410, attributes);
        ComPtr<IXMLDOMDocument2> doc = Read(kMono2410);
        ASSERT_TRUE(doc);
        const bool spooled = attributes == 0;
        // Without spooling the feature stays in the document with one option left. The expected
        // result is a shorter option list, not a missing feature.
        EXPECT_EQ(OptionNames(doc.get(), L"psk:JobCollateAllDocuments"),
                  (spooled ? Names{L"psk:Uncollated", L"psk:Collated"} : Names{L"psk:Uncollated"}));
        EXPECT_EQ(OptionNames(doc.get(), L"psk:PageOrientation"),
                  (spooled ? Names{L"psk:Portrait", L"psk:Landscape"} : Names{L"psk:Portrait"}));
    }
}

// The imageable area is the page of the ticket when the printer offers it, otherwise the bound
// paper in the bound orientation, with a margin of 4233 microns on every side.
TEST_F(PrintCapabilities, ImageableAreaDescribesTheTicketsPage) {
    // The size is given as for the upright sheet, 210000 by 297000, and the orientation comes as a
    // separate feature. The provider has to swap the two itself, which is why the first case
    // expects 297000 by 210000.
    const std::wstring a4Landscape =
        L"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
        L"<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value "
        L"xsi:type=\"xsd:integer\">210000</psf:Value>"
        L"</psf:ScoredProperty><psf:ScoredProperty "
        L"name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">"
        L"297000</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"
        L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option "
        L"name=\"psk:Landscape\"/></psf:Feature>";
    const std::wstring a3Portrait =
        L"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA3\">"
        L"<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value "
        L"xsi:type=\"xsd:integer\">297000</psf:Value>"
        L"</psf:ScoredProperty><psf:ScoredProperty "
        L"name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">"
        L"420000</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"
        L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option "
        L"name=\"psk:Portrait\"/></psf:Feature>";
    struct Case {
        const char* what;
        const wchar_t* driver;
        std::wstring ticket;
        // The extent is the page less the margin on both sides, 2 x 4233 = 8466 microns. For A4
        // landscape that is 297000 - 8466 = 288534 wide and 210000 - 8466 = 201534 high; for
        // Letter the width is 215900 - 8466 = 207434.
        const wchar_t *width, *height, *extentWidth, *extentHeight;
    } cases[] = {
        {"A4 landscape", kMono2410, a4Landscape, L"297000", L"210000", L"288534", L"201534"},
        {"A3 portrait on an A3 model", kMono4530, a3Portrait, L"297000", L"420000", L"288534", L"411534"},
        // The bound paper of the inch locale the tests run in: Letter, portrait.
        {"A3 on an A4 model", kMono2410, a3Portrait, L"215900", L"279400", L"207434", L"270934"},
        {"no ticket", kColor4235, L"", L"215900", L"279400", L"207434", L"270934"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case without ticket text hands Read a null document, the same as leaving out its
        // ticket argument.
        ComPtr<IXMLDOMDocument2> ticket = c.ticket.empty() ? ComPtr<IXMLDOMDocument2>() : Ticket(c.ticket);
        ComPtr<IXMLDOMDocument2> doc = Read(c.driver, ticket.get());
        ASSERT_TRUE(doc);
        const std::wstring size = L"/*/psf:Property[@name='psk:PageImageableSize']";
        const std::wstring area = size + L"/psf:Property[@name='psk:ImageableArea']";
        // The outer size and the area nested in it both hold psk: properties, so the path is
        // passed in. A missing property gives empty text, which fails against the expected number.
        auto value = [&](const std::wstring& path, const wchar_t* name) {
            return SelectText(doc.get(), path + L"/psf:Property[@name='psk:" + name + L"']/psf:Value").value_or(L"");
        };
        EXPECT_EQ(value(size, L"ImageableSizeWidth"), c.width);
        EXPECT_EQ(value(size, L"ImageableSizeHeight"), c.height);
        EXPECT_EQ(value(area, L"OriginWidth"), L"4233");
        EXPECT_EQ(value(area, L"OriginHeight"), L"4233");
        EXPECT_EQ(value(area, L"ExtentWidth"), c.extentWidth);
        EXPECT_EQ(value(area, L"ExtentHeight"), c.extentHeight);
    }
}

// The bound settings are the printer's default merged with the user's: what the user's record says
// shows in the snapshot and in the copies limit.
TEST_F(PrintCapabilities, BoundSettingsCarryTheUsersDefault) {
    ComPtr<IPrintTicketProvider> provider = Bound(kMono4530);
    // Starting from a record the provider itself produced keeps the driver name and the sizes
    // valid, so only the fields changed below differ from the defaults.
    SettingsRecord user = BoundRecord(provider.get());
    user.priv.multipage = 2;
    // Set on purpose together with two pages per sheet. The two do not go together, and the bind
    // is expected to resolve the conflict by clearing manual duplex.
    user.priv.sDup_Manual = 1;
    user.dm.dmDuplex = DMDUP_VERTICAL;
    user.dm.dmDefaultSource = DMBIN_UPPER;
    user.dm.dmPaperSize = DMPAPER_A4;
    SetUserDefault(kMono4530, &user, sizeof user);

    // A new provider is bound because the one above was bound before the user's record was stored.
    // The temporary lives until the end of the full expression, so it is still there while
    // BoundRecord uses it.
    const SettingsRecord bound = BoundRecord(Bound(kMono4530).get());
    EXPECT_EQ(bound.priv.multipage, 2);
    EXPECT_EQ(bound.priv.sDup_Manual, 0) << "manual duplex is off with several pages per sheet";
    EXPECT_EQ(bound.dm.dmPaperSize, DMPAPER_A4);

    // With several pages per sheet gone the conflict is gone too, so the same sDup_Manual of 1
    // must now survive the bind.
    user.priv.multipage = 0;
    SetUserDefault(kMono4530, &user, sizeof user);
    ComPtr<IXMLDOMDocument2> doc = Read(kMono4530);
    ASSERT_TRUE(doc);
    const std::optional<SettingsRecord> manual = DecodeRecord(*SelectText(
        doc.get(), Parameter(L"ns0000:PageDevmodeSnapshot") + L"/psf:Property[@name='psf:DefaultValue']/psf:Value"));
    ASSERT_TRUE(manual.has_value());
    EXPECT_EQ(manual->priv.sDup_Manual, 1);
    // Manual duplex lowers the copies limit to 1, where the default settings of this model give
    // 999.
    EXPECT_EQ(ParameterProperty(doc.get(), L"psk:JobCopiesAllDocuments", L"MaxValue"), L"1");
}

// A user's record of the public size only is read within its 220 bytes.
TEST_F(PrintCapabilities, ShortUserRecordGivesTheDefaultPrivateSettings) {
    const SettingsRecord defaults = BoundRecord(Bound(kColor4235).get());
    SettingsRecord user = defaults;
    // States that no private data follows the public part, in agreement with the shortened size
    // passed to SetUserDefault.
    user.dm.dmDriverExtra = 0;
    user.dm.dmOrientation = DMORIENT_LANDSCAPE;
    user.priv.multipage = 3;  // beyond the record: never read
    SetUserDefault(kColor4235, &user, kPublicSize);
    // The orientation lies in the public part and must come through. The private settings must
    // come from the printer's default, so multipage has to equal the default and not the 3 left in
    // the buffer.
    const SettingsRecord bound = BoundRecord(Bound(kColor4235).get());
    EXPECT_EQ(bound.dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(bound.priv.multipage, defaults.priv.multipage);
    EXPECT_TRUE(IsDriverRecord(&bound.dm));
}

// The model's custom size is offered with the printer default's custom width and length, shown in
// the default's display unit.
TEST_F(PrintCapabilities, CustomSizeCarriesThePrinterDefaultsSize) {
    const SettingsRecord bound = BoundRecord(Bound(kMono2410).get());
    struct Case {
        int16_t dispType;
        // The stored values are tenths of a millimetre: 1000 is 100.0 mm and 1480 is 148.0 mm.
        // With display type 1 they are shown in inches to two decimals: 100 / 25.4 = 3.94 and 148
        // / 25.4 = 5.83.
        const wchar_t* width;
        const wchar_t* length;
    } cases[] = {{0, L"100.0", L"148.0"}, {1, L"3.94", L"5.83"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dispType);
        // Each case starts from the bound record again, so the two stored records differ in the
        // display type alone.
        SettingsRecord stored = bound;
        stored.priv.wCustomWidth = 1000;
        stored.priv.wCustomLength = 1480;
        stored.priv.DispType = c.dispType;
        SetUserDefault(kMono2410, &stored, sizeof stored);
        ComPtr<IXMLDOMDocument2> doc = Read(kMono2410);
        ASSERT_TRUE(doc);
        const std::wstring custom = Feature(L"psk:PageMediaSize") + L"/psf:Option[@name='ns0000:User0000000256']";
        // The scored sizes are in microns whichever unit is displayed, 1000 tenths of a millimetre
        // being 100000. Only the label below depends on the display type.
        EXPECT_EQ(SelectText(doc.get(), custom + L"/psf:ScoredProperty[@name='psk:MediaSizeWidth']/psf:Value"),
                  L"100000");
        EXPECT_EQ(SelectText(doc.get(), custom + L"/psf:ScoredProperty[@name='psk:MediaSizeHeight']/psf:Value"),
                  L"148000");
        const std::wstring name = DisplayName(doc.get(), custom);
        // Position 0 means the label begins with this text; the width and length may stand
        // anywhere in it.
        EXPECT_EQ(name.find(L"Custom Size"), 0u) << Narrow(name);
        EXPECT_NE(name.find(c.width), std::wstring::npos) << Narrow(name);
        EXPECT_NE(name.find(c.length), std::wstring::npos) << Narrow(name);
    }
}

// Media types in the model's order, named by the media table and labelled by the model's string
// ids; a media type the table has no name for is not offered (it would be a second psk:None).
TEST_F(PrintCapabilities, MediaTypesAreNamedByTheTableAndLabelledByTheModel) {
    ComPtr<IXMLDOMDocument2> doc = Read(kMono2410);
    ASSERT_TRUE(doc);
    EXPECT_EQ(OptionNames(doc.get(), L"psk:PageMediaType"),
              (Names{L"ns0000:UserDefined2", L"psk:None", L"ns0000:PlainTissue", L"ns0000:PlainMediumTissue",
                     L"ns0000:PlainMedium", L"ns0000:PlainMediumHeavy", L"ns0000:PlainHeavy", L"psk:Transparency",
                     L"ns0000:PlainUltraHeavy", L"ns0000:LabelMedium"}));
    // Same order as the names above, so the lists pair up by position: ns0000:UserDefined2 is
    // "User Type 1" and psk:None is "Printer Default". A media type added to the model needs an
    // entry at the same place in both.
    EXPECT_EQ(OptionLabels(doc.get(), L"psk:PageMediaType"),
              (Names{L"User Type 1", L"Printer Default", L"Thin Paper", L"Plain Paper (Light)", L"Plain Paper",
                     L"Heavy Paper 1", L"Heavy Paper 2", L"Transparency", L"Extra Heavy Paper 1", L"Labels"}));

    // The VQ-2620C lists media type 8, which has no ticket name.
    doc = Read(kColor2620);
    ASSERT_TRUE(doc);
    const Names media = OptionNames(doc.get(), L"psk:PageMediaType");
    // One psk:None is legitimate, the printer default. A second would mean that the media type
    // without a ticket name had been offered after all.
    EXPECT_EQ(std::count(media.begin(), media.end(), L"psk:None"), 1);
    EXPECT_EQ(media.size(), 11u);
}

}  // namespace
}  // namespace qelt::test
