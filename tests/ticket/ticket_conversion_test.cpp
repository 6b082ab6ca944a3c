// Print tickets to settings records and back, through the provider as the print system calls it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/record_builders.h"
#include "tests/ticket/provider_fixture.h"

namespace qelt::test {
namespace {

using Fields = std::vector<std::pair<const wchar_t*, std::wstring>>;
using Names = std::vector<std::wstring>;

// Ticket sizes are in micrometres and the record's are in tenths of a millimetre, so the cases
// differ by a factor of 100: a width of 100000 here is a dmPaperWidth of 1000.
std::wstring PaperText(const std::wstring& option, const std::wstring& width, const std::wstring& height) {
    return FeatureText(L"psk:PageMediaSize", option,
                       ScoredText(L"psk:MediaSizeWidth", width) + ScoredText(L"psk:MediaSizeHeight", height));
}

// Checks the listed fields and no others; a test that must notice further changes needs a
// comparison of its own.
void ExpectFields(const SettingsRecord& record, const Fields& fields) {
    for (const auto& [name, value] : fields)
        EXPECT_EQ(FieldText(record, name), value) << Narrow(name);
}

class TicketToSettings : public ProviderTest {};

TEST_F(TicketToSettings, ReadsEachFeatureOfTheTicket) {
    // The fields of a case serve twice: as the values expected in the output, and as the changes
    // laid over the base record to form the complete expected record. A field the ticket changes
    // must therefore be listed. A paper named without a size lists dmPaperSize alone, because
    // width and length stay the base record's. The 123456 of the parameter reference becomes 1234,
    // so the division by 100 drops the remainder.
    struct Case {
        const char* what;
        std::wstring ticket;
        Fields fields;
    } cases[] = {
        {"custom size",
         PaperText(L"ns0000:User0000000256", L"100000", L"148000"),
         {{L"dmPaperSize", L"256"}, {L"dmPaperWidth", L"1000"}, {L"dmPaperLength", L"1480"}}},
        {"paper the table does not name",
         PaperText(L"psk:ISOB9", L"31000", L"44000"),
         {{L"dmPaperSize", L"9"}, {L"dmPaperWidth", L"310"}, {L"dmPaperLength", L"440"}}},
        {"second name of paper 269",
         FeatureText(L"psk:PageMediaSize", L"psk:NorthAmericaTabloidExtra"),
         {{L"dmPaperSize", L"269"}}},
        {"paper of the user-paper store",
         PaperText(L"ns0000:User0000000357", L"100000", L"150000"),
         {{L"dmPaperSize", L"357"}, {L"dmPaperWidth", L"1000"}, {L"dmPaperLength", L"1500"}}},
        {"user-paper name of no stored paper",
         FeatureText(L"psk:PageMediaSize", L"ns0000:User0000009999"),
         {{L"dmPaperSize", L"9"}}},
        {"width through a parameter reference",
         FeatureText(L"psk:PageMediaSize", L"psk:ISOA5",
                     L"<psf:ScoredProperty name=\"psk:MediaSizeWidth\">"
                     L"<psf:ParameterRef "
                     L"name=\"psk:PageMediaSizeMediaSizeWidth\"/></psf:ScoredProperty>") +
             InitText(L"psk:PageMediaSizeMediaSizeWidth", L"123456"),
         {{L"dmPaperSize", L"11"}, {L"dmPaperWidth", L"1234"}}},
        {"bin by its local name only", FeatureText(L"psk:JobInputBin", L"psk:Upper"), {{L"dmDefaultSource", L"1"}}},
        {"optional tray", FeatureText(L"psk:JobInputBin", L"ns0000:User0000000259"), {{L"dmDefaultSource", L"259"}}},
        {"unknown bin", FeatureText(L"psk:JobInputBin", L"ns0000:Envelope"), {{L"dmDefaultSource", L"7"}}},
        {"media type", FeatureText(L"psk:PageMediaType", L"ns0000:PlainHeavy"), {{L"wMediaType", L"5"}}},
        {"unknown media type", FeatureText(L"psk:PageMediaType", L"psk:Stationery"), {{L"wMediaType", L"0"}}},
        {"duplex",
         FeatureText(L"psk:JobDuplexAllDocumentsContiguously", L"psk:TwoSidedShortEdge"),
         {{L"dmDuplex", L"3"}}},
        {"manual duplex",
         FeatureText(L"psk:JobDuplexAllDocumentsContiguously", L"ns0000:TwoSidedLongEdgeManual"),
         {{L"dmDuplex", L"2"}}},
        {"document duplex is not read",
         FeatureText(L"psk:DocumentDuplex", L"psk:TwoSidedShortEdge"),
         {{L"dmDuplex", L"1"}}},
        // The VQ-2410 offers row 0 at level -4 and row 1 at level -3.
        {"resolution of level -4",
         FeatureText(L"psk:PageResolution", L"ns0000:X0300Y0300L2"),
         {{L"dmPrintQuality", L"-4"}}},
        {"resolution of level -3",
         FeatureText(L"psk:PageResolution", L"ns0000:X0600Y0600L2"),
         {{L"dmPrintQuality", L"-3"}}},
        {"resolution the model lacks",
         FeatureText(L"psk:PageResolution", L"ns0000:X1200Y2400L2"),
         {{L"dmPrintQuality", L"-3"}}},
        {"resolution without name", FeatureText(L"psk:PageResolution", L"ns0000:"), {{L"dmPrintQuality", L"-3"}}},
        {"collated", FeatureText(L"psk:JobCollateAllDocuments", L"psk:Collated"), {{L"fCollate", L"1"}}},
        {"collation names compare exactly",
         FeatureText(L"psk:JobCollateAllDocuments", L"psk:collated"),
         {{L"fCollate", L"0"}}},
        {"copies", InitText(L"psk:JobCopiesAllDocuments", L"  +12abc"), {{L"dmCopies", L"12"}}},
        {"copies beyond the field",
         InitText(L"psk:JobCopiesAllDocuments", L"99999999999999"),
         {{L"dmCopies", L"32767"}}},
        {"negative copies", InitText(L"psk:JobCopiesAllDocuments", L"-5"), {{L"dmCopies", L"-5"}}},
        {"copies without a number", InitText(L"psk:JobCopiesAllDocuments", L"many"), {{L"dmCopies", L"0"}}},
        {"landscape", FeatureText(L"psk:PageOrientation", L"psk:Landscape"), {{L"dmOrientation", L"2"}}},
        {"unknown orientation",
         FeatureText(L"psk:PageOrientation", L"psk:ReverseLandscape"),
         {{L"dmOrientation", L"1"}}},
        {"scale", InitText(L"psk:PageScalingScale", L"150"), {{L"dmScale", L"150"}}},
        {"grayscale", FeatureText(L"psk:PageOutputColor", L"psk:Grayscale"), {{L"dmColor", L"1"}}},
        {"any other colour", FeatureText(L"psk:PageOutputColor", L"psk:Monochrome"), {{L"dmColor", L"2"}}},
        // Prefixes resolve through the fixed table only, whatever the document declares.
        {"keywords under another prefix",
         L"<psf:Feature name=\"k:PageOrientation\" "
         L"xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/"
         L"printschemakeywords\"><psf:Option "
         L"name=\"k:Landscape\"/></psf:Feature>",
         {{L"dmOrientation", L"1"}}},
        {"feature in the private namespace",
         FeatureText(L"ns0000:PageOrientation", L"psk:Landscape"),
         {{L"dmOrientation", L"1"}}},
    };
    ComPtr<IPrintTicketProvider> provider = Bound(kMono2410);
    ASSERT_TRUE(provider);
    SettingsRecord base = BoundRecord(provider.get());
    // The base values make fallbacks visible. With paper 1 in the base, the 9 expected for an
    // unknown user paper cannot be a leftover; the same goes for level -3 against the base's -4
    // and for colour 2 against the base's 1.
    SetFields(&base, {{L"dmPaperSize", L"1"},
                      {L"dmPaperWidth", L"2159"},
                      {L"dmPaperLength", L"2794"},
                      {L"dmDuplex", L"1"},
                      {L"dmOrientation", L"1"},
                      {L"dmPrintQuality", L"-4"},
                      {L"dmColor", L"1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IXMLDOMDocument2> ticket = Ticket(c.ticket);
        ASSERT_TRUE(ticket);
        const SettingsRecord out = ToRecord(provider.get(), ticket.get(), base);
        // Runs before the byte comparison because it names the field that differs, which memcmp
        // cannot.
        ExpectFields(out, c.fields);
        // Everything else is the base record's.
        SettingsRecord expected = base;
        for (const auto& [name, value] : c.fields)
            SetFields(&expected, {{name, value}});
        // Comparing the whole record catches a conversion that also touches a field the case does
        // not list.
        EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0);
    }
}

// The snapshot is merged first, with the provider's installed options; the ticket's features are
// laid over it.
TEST_F(TicketToSettings, MergesTheSnapshotThenAppliesTheFeatures) {
    // Set before the bind, so that the provider is bound to a printer reporting device option 8
    // and source option 2 when the snapshot arrives.
    SetInstalledOptions(kMono4530, 0x08, 0x0002);
    ComPtr<IPrintTicketProvider> provider = Bound(kMono4530);
    ASSERT_TRUE(provider);
    const SettingsRecord base = BoundRecord(provider.get());
    SettingsRecord snapshot = base;
    // The snapshot's options, 43 and 260, differ from the printer's 8 and 2, so the output shows
    // whose values were kept. The other three fields are expected to come through from the
    // snapshot.
    SetFields(&snapshot, {{L"multipage", L"2"},
                          {L"dmOrientation", L"2"},
                          {L"DeviceOption", L"43"},
                          {L"SourceOption", L"260"},
                          {L"TonerSave", L"1"}});
    const std::wstring text = SnapshotText(EncodeRecord(snapshot));

    // The temporary ticket lives until the end of the full expression, so the raw pointer stays
    // valid for the whole call.
    SettingsRecord out = ToRecord(provider.get(), Ticket(text).get(), base);
    ExpectFields(out, {{L"multipage", L"2"},
                       {L"dmOrientation", L"2"},
                       {L"TonerSave", L"1"},
                       {L"DeviceOption", L"8"},
                       {L"SourceOption", L"2"}});

    // Snapshot and feature disagree about the orientation here. The result of 1 shows that the
    // feature is applied last, while multipage still comes from the snapshot.
    out = ToRecord(provider.get(), Ticket(text + FeatureText(L"psk:PageOrientation", L"psk:Portrait")).get(), base);
    ExpectFields(out, {{L"multipage", L"2"}, {L"dmOrientation", L"1"}});

    // Line breaks inside the snapshot text are allowed.
    std::wstring broken = EncodeRecord(snapshot);
    // Breaks the text into lines of 76 characters. Each insertion adds two characters, so the next
    // break belongs 78 further on: 76, then 154, and so on.
    for (size_t at = 76; at < broken.size(); at += 78)
        broken.insert(at, L"\r\n");
    out = ToRecord(provider.get(), Ticket(SnapshotText(broken)).get(), base);
    ExpectFields(out, {{L"multipage", L"2"}});
}

TEST_F(TicketToSettings, UnusableSnapshotsAreReadWithinTheirBytesOrIgnored) {
    ComPtr<IPrintTicketProvider> provider = Bound(kColor2620);
    ASSERT_TRUE(provider);
    const SettingsRecord base = BoundRecord(provider.get());
    SettingsRecord changed = base;
    // multipage is the marker for a merge: it lies in the private part, so the value 2 reaches the
    // output only when the snapshot's private settings were taken over.
    changed.priv.multipage = 2;
    changed.dm.dmOrientation = DMORIENT_LANDSCAPE;
    const std::wstring full = EncodeRecord(changed);
    std::wstring longer = full;
    // 2596 bytes are 865 groups of three and one byte more, so the text has 3464 characters and
    // ends in "==". Without those two it has 3462; 26 more make 3488, which is 872 full groups or
    // 2616 bytes. Padding left in the middle would make the text invalid base64 and not merely too
    // long.
    longer.pop_back();
    longer.pop_back();                 // "==" of the last group
    longer += std::wstring(26, L'A');  // a record with 20 bytes beyond its 2596
    // 174764 characters are 43691 groups and decode to 131073 bytes, one more than 128 KB.
    std::wstring huge(174764, L'A');

    // The cut positions decide what each case tests. 101 characters are 25 groups and a single
    // character that cannot form a byte. 296 characters are 74 complete groups, or 222 bytes:
    // valid base64 that covers the public part but hardly any of the private one. Only the
    // overlong record is merged, its extra bytes being ignored.
    struct Case {
        const char* what;
        std::wstring snapshot;
        bool merged;
    } cases[] = {
        {"not base64", L"!!!!####", false},
        {"broken group", full.substr(0, 101), false},
        {"one group", L"AAAA", false},
        {"public part only", full.substr(0, 296), false},
        {"more than a record", longer, true},
        {"longer than the declared maximum", huge, false},
        {"empty", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ToRecord expects S_OK, so a snapshot that cannot be used is not an error: the conversion
        // goes on from the base record.
        const SettingsRecord out = ToRecord(provider.get(), Ticket(SnapshotText(c.snapshot)).get(), base);
        EXPECT_EQ(out.priv.multipage, c.merged ? 2 : base.priv.multipage);
        EXPECT_TRUE(IsDriverRecord(&out.dm));
    }
}

// A record of the public size only is copied as far as it goes: the output's private part is zero
// before the ticket is applied, and nothing is read past the caller's 220 bytes.
TEST_F(TicketToSettings, PublicRecordGivesZeroPrivateSettings) {
    ComPtr<IPrintTicketProvider> provider = Bound(kColor4235);
    ASSERT_TRUE(provider);
    const SettingsRecord bound = BoundRecord(provider.get());
    // The buffer is exactly as long as the public part, so there are no private settings behind
    // the record for the conversion to find.
    GuardedBuffer in(kPublicSize);
    std::memcpy(in.data(), &bound, kPublicSize);
    // The copied header still announces the private part of the bound record. It has to agree with
    // the shortened buffer, so that the record is a consistent one without private data.
    in.As<DEVMODEW>()->dmDriverExtra = 0;

    ComPtr<IXMLDOMDocument2> ticket = Ticket(FeatureText(L"psk:PageOrientation", L"psk:Landscape"));
    ULONG size = 0;
    DEVMODEW* out = nullptr;
    // Called directly and not through ToRecord, which takes a complete settings record as its
    // base; here the input size and the raw output block are what is tested.
    ASSERT_EQ(provider->ConvertPrintTicketToDevMode(ticket.get(), kPublicSize, in.As<DEVMODEW>(), &size, &out), S_OK);
    ASSERT_NE(out, nullptr);
    // The output has the full record size even though only the public part went in.
    EXPECT_EQ(size, kRecordSize);
    // GlobalHandle finds the block from its pointer, and GlobalSize may report more than was
    // requested, hence the comparison with "at least".
    EXPECT_GE(GlobalSize(GlobalHandle(out)), SIZE_T{kRecordSize}) << "a global block the caller frees";
    const SettingsRecord* record = reinterpret_cast<const SettingsRecord*>(out);
    EXPECT_EQ(record->dm.dmOrientation, DMORIENT_LANDSCAPE);
    // Stops at dmOrientation, the field the ticket changes. The range in front of it holds the
    // device name, the versions, dmSize, dmDriverExtra and dmFields, so the output is expected to
    // keep the caller's dmDriverExtra of 0 although its block has room for the private part.
    EXPECT_EQ(std::memcmp(&record->dm, in.data(), offsetof(DEVMODEW, dmOrientation)), 0);
    const PrivateSettings zero = {};
    EXPECT_EQ(std::memcmp(&record->priv, &zero, sizeof zero), 0);
    GlobalFree(out);
}

// Each case spoils one argument and leaves the others usable, so the error can be put down to that
// argument alone.
TEST_F(TicketToSettings, RequiresItsArgumentsAndAPrintSchemaDocument) {
    ComPtr<IPrintTicketProvider> provider = Bound(kMono2410);
    ASSERT_TRUE(provider);
    SettingsRecord base = BoundRecord(provider.get());
    ComPtr<IXMLDOMDocument2> ticket = Ticket(L"");
    // Created but never loaded, so it is a valid document object without a root element.
    ComPtr<IXMLDOMDocument2> empty;
    ASSERT_EQ(CreateInProc(CLSID_DOMDocument60, __uuidof(IXMLDOMDocument2), &empty), S_OK);
    ULONG size = 0;
    DEVMODEW* out = nullptr;
    struct Case {
        const char* what;
        IXMLDOMDocument2* ticket;
        ULONG inSize;
        DEVMODEW* in;
        ULONG* outSize;
        DEVMODEW** out;
        HRESULT result;
    } cases[] = {
        {"no ticket", nullptr, sizeof base, &base.dm, &size, &out, E_INVALIDARG},
        {"no size", ticket.get(), 0, &base.dm, &size, &out, E_INVALIDARG},
        {"no record", ticket.get(), sizeof base, nullptr, &size, &out, E_INVALIDARG},
        {"no out size", ticket.get(), sizeof base, &base.dm, nullptr, &out, E_INVALIDARG},
        {"no out record", ticket.get(), sizeof base, &base.dm, &size, nullptr, E_INVALIDARG},
        {"document without root", empty.get(), sizeof base, &base.dm, &size, &out, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both outputs get a value no conversion would return before each call. Otherwise the null
        // expected in out could be left over from the case before.
        size = 0xDEDE;
        out = reinterpret_cast<DEVMODEW*>(0xDEDE);
        EXPECT_EQ(provider->ConvertPrintTicketToDevMode(c.ticket, c.inSize, c.in, c.outSize, c.out), c.result);
        // A failed call must still set the output pointer to null, so that a caller who frees it
        // regardless does no harm. The case that passes no output pointer has nothing to look at.
        if (c.out) {
            EXPECT_EQ(out, nullptr);
        }
    }
}

class SettingsToTicket : public ProviderTest {
protected:
    // The ticket written for the record, as a consumer loads it; hr is the conversion's result.
    ComPtr<IXMLDOMDocument2> Write(IPrintTicketProvider* provider,
                                   const SettingsRecord& record,
                                   HRESULT expected = S_OK,
                                   const std::wstring& content = L"") {
        ComPtr<IXMLDOMDocument2> ticket = Ticket(content);
        // The conversion can write to the record it is given, as it does for paper id 0, so it
        // works on a copy and the caller's record stays as it was. A test of that write has to
        // call the provider directly.
        SettingsRecord copy = record;
        EXPECT_EQ(provider->ConvertDevModeToPrintTicket(sizeof copy, &copy.dm, ticket.get()), expected);
        // Done after a failed conversion too, so that a test expecting an error can look at what
        // was written up to that point.
        ComPtr<IXMLDOMDocument2> reparsed = Reparse(ticket.get());
        EXPECT_TRUE(reparsed) << "the ticket is not well-formed";
        return reparsed;
    }
};

// Looks only at features directly below the root. A value that is absent comes back as "(none)",
// which keeps it apart from one that is present but empty and makes the failure message readable.
std::wstring Scored(IXMLDOMDocument2* doc, const std::wstring& feature, const std::wstring& property) {
    return SelectText(doc, L"/*/psf:Feature[@name='" + feature + L"']/psf:Option/psf:ScoredProperty[@name='" +
                               property + L"']/psf:Value")
        .value_or(L"(none)");
}

// Reads a parameter initialiser directly below the root, with "(none)" again standing for an
// absent one.
std::wstring Init(IXMLDOMDocument2* doc, const std::wstring& parameter) {
    return SelectText(doc, L"/*/psf:ParameterInit[@name='" + parameter + L"']/psf:Value").value_or(L"(none)");
}

TEST_F(SettingsToTicket, WritesEachFeatureOfTheRecord) {
    // The driver is part of the case because the result depends on the model: dmDuplex 2 gives
    // OneSided on the VQ-2410, which has no duplex unit, and TwoSidedLongEdge on the VQ-2620C.
    // options is the complete list of the feature's options, so a second option fails the case.
    // scored names just the properties to check; an empty list does not claim that the option has
    // none.
    struct Case {
        const char* what;
        const wchar_t* driver;
        Fields fields;
        const wchar_t* feature;
        Names options;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> scored;
    } cases[] = {
        {"A4",
         kMono2410,
         {{L"dmPaperSize", L"9"}, {L"dmPaperWidth", L"2100"}, {L"dmPaperLength", L"2970"}},
         L"psk:PageMediaSize",
         {L"psk:ISOA4"},
         {{L"psk:MediaSizeWidth", L"210000"}, {L"psk:MediaSizeHeight", L"297000"}}},
        {"paper 269 by its private name",
         kMono4530,
         {{L"dmPaperSize", L"269"}},
         L"psk:PageMediaSize",
         {L"ns0000:User0000000269"},
         {}},
        {"custom size",
         kMono2410,
         {{L"dmPaperSize", L"256"}, {L"dmPaperWidth", L"1000"}, {L"dmPaperLength", L"1480"}},
         L"psk:PageMediaSize",
         {L"ns0000:User0000000256"},
         {{L"psk:MediaSizeWidth", L"100000"}, {L"psk:MediaSizeHeight", L"148000"}}},
        {"paper of the user-paper store",
         kMono2410,
         {{L"dmPaperSize", L"358"}},
         L"psk:PageMediaSize",
         {L"ns0000:User0000000358"},
         {}},
        {"record without a paper size",
         kMono2410,
         {{L"dmPaperSize", L"11"}, {L"dmPaperWidth", L"0"}, {L"dmPaperLength", L"0"}},
         L"psk:PageMediaSize",
         {L"psk:ISOA5"},
         {{L"psk:MediaSizeWidth", L"148000"}, {L"psk:MediaSizeHeight", L"210000"}}},
        {"tray", kMono2410, {{L"dmDefaultSource", L"259"}}, L"psk:JobInputBin", {L"ns0000:User0000000259"}, {}},
        {"unknown source", kMono2410, {{L"dmDefaultSource", L"515"}}, L"psk:JobInputBin", {L"psk:AutoSelect"}, {}},
        {"media type", kMono2410, {{L"wMediaType", L"6"}}, L"psk:PageMediaType", {L"psk:Transparency"}, {}},
        {"media type without name", kMono2410, {{L"wMediaType", L"8"}}, L"psk:PageMediaType", {L"psk:None"}, {}},
        {"no duplex unit",
         kMono2410,
         {{L"dmDuplex", L"2"}},
         L"psk:JobDuplexAllDocumentsContiguously",
         {L"psk:OneSided"},
         {}},
        {"duplex unit",
         kColor2620,
         {{L"dmDuplex", L"2"}},
         L"psk:JobDuplexAllDocumentsContiguously",
         {L"psk:TwoSidedLongEdge"},
         {}},
        {"booklet",
         kColor2620,
         {{L"dmDuplex", L"1"}, {L"dwFinishingMode", L"1"}},
         L"psk:JobDuplexAllDocumentsContiguously",
         {L"psk:TwoSidedShortEdge"},
         {}},
        {"duplex value 0",
         kColor2620,
         {{L"dmDuplex", L"0"}},
         L"psk:JobDuplexAllDocumentsContiguously",
         {L"psk:OneSided"},
         {}},
        {"duplex value past the table",
         kColor2620,
         {{L"dmDuplex", L"9"}},
         L"psk:JobDuplexAllDocumentsContiguously",
         {L"psk:OneSided"},
         {}},
        {"quality level",
         kMono2410,
         {{L"dmPrintQuality", L"-4"}},
         L"psk:PageResolution",
         {L"ns0000:X0300Y0300L2"},
         {{L"ns0000:ResolutionX", L"300"}, {L"ns0000:ResolutionY", L"300"}, {L"ns0000:Level", L"2"}}},
        {"dpi", kMono2410, {{L"dmPrintQuality", L"300"}}, L"psk:PageResolution", {L"ns0000:X0300Y0300L2"}, {}},
        {"dpi of a 1200 dpi model",
         kMono4530,
         {{L"dmPrintQuality", L"1200"}},
         L"psk:PageResolution",
         {L"ns0000:X0600Y1200L2"},
         {{L"ns0000:ResolutionY", L"1200"}}},
        {"quality below the levels",
         kMono4530,
         {{L"dmPrintQuality", L"-7"}},
         L"psk:PageResolution",
         {L"ns0000:X0300Y0300L2"},
         {}},
        {"no quality: the model default",
         kMono2410,
         {{L"dmPrintQuality", L"0"}},
         L"psk:PageResolution",
         {L"ns0000:X0600Y0600L2"},
         {}},
        // Level -3 of the VQ-2620C is a 600 dpi row tickets have no name for.
        {"level without ticket name",
         kColor2620,
         {{L"dmPrintQuality", L"-3"}},
         L"psk:PageResolution",
         {L"ns0000:X0600Y0600L2"},
         {}},
        {"collated", kMono2410, {{L"fCollate", L"1"}}, L"psk:JobCollateAllDocuments", {L"psk:Collated"}, {}},
        {"collation other than 1",
         kMono2410,
         {{L"fCollate", L"2"}},
         L"psk:JobCollateAllDocuments",
         {L"psk:Uncollated"},
         {}},
        {"landscape", kMono2410, {{L"dmOrientation", L"2"}}, L"psk:PageOrientation", {L"psk:Landscape"}, {}},
        {"orientation other than 2",
         kMono2410,
         {{L"dmOrientation", L"3"}},
         L"psk:PageOrientation",
         {L"psk:Portrait"},
         {}},
        {"grayscale",
         kColor4235,
         {{L"dmColor", L"1"}},
         L"psk:PageOutputColor",
         {L"psk:Grayscale"},
         {{L"psk:DeviceBitsPerPixel", L"8"}, {L"psk:DriverBitsPerPixel", L"8"}}},
        {"colour",
         kColor4235,
         {{L"dmColor", L"2"}},
         L"psk:PageOutputColor",
         {L"psk:Color"},
         {{L"psk:DeviceBitsPerPixel", L"24"}, {L"psk:DriverBitsPerPixel", L"24"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IPrintTicketProvider> provider = Bound(c.driver);
        ASSERT_TRUE(provider);
        // Fields a case does not set keep the printer's own values, so a case lists everything its
        // result depends on, as the booklet does with dmDuplex 1 and dwFinishingMode 1.
        SettingsRecord record = BoundRecord(provider.get());
        for (const auto& [name, value] : c.fields)
            SetFields(&record, {{name, value}});
        ComPtr<IXMLDOMDocument2> ticket = Write(provider.get(), record);
        ASSERT_TRUE(ticket);
        // Private option names such as ns0000:User0000000256 mean something to a consumer only if
        // their prefix is declared in the ticket.
        ExpectEveryQNameResolves(ticket.get());
        EXPECT_EQ(OptionNames(ticket.get(), c.feature), c.options);
        for (const auto& [property, value] : c.scored)
            EXPECT_EQ(Scored(ticket.get(), c.feature, property), value) << Narrow(property);
    }
}

TEST_F(SettingsToTicket, WritesCopiesAndScaleWithinTheirRanges) {
    ComPtr<IPrintTicketProvider> provider = Bound(kMono2410);
    ASSERT_TRUE(provider);
    const SettingsRecord bound = BoundRecord(provider.get());
    // Copies from 1 to 999 are written as they are. A value outside becomes 1 and is not moved to
    // the nearest limit: 1000 gives 1, not 999.
    const std::pair<short, const wchar_t*> copies[] = {{0, L"1"}, {-3, L"1"}, {1, L"1"}, {999, L"999"}, {1000, L"1"}};
    for (const auto& [value, text] : copies) {
        SettingsRecord record = bound;
        record.dm.dmCopies = value;
        EXPECT_EQ(Init(Write(provider.get(), record).get(), L"psk:JobCopiesAllDocuments"), text) << value;
    }
    // The scale behaves the same way between 25 and 400, with 100 as the replacement: 401 gives
    // 100, not 400.
    const std::pair<short, const wchar_t*> scales[] = {{24, L"100"}, {25, L"25"}, {400, L"400"}, {401, L"100"}};
    for (const auto& [value, text] : scales) {
        SettingsRecord record = bound;
        record.dm.dmScale = value;
        ComPtr<IXMLDOMDocument2> ticket = Write(provider.get(), record);
        EXPECT_EQ(Init(ticket.get(), L"psk:PageScalingScale"), text) << value;
        // The scale travels in the parameter initialiser alone; no PageScaling feature is written
        // along with it.
        EXPECT_TRUE(Select(ticket.get(), L"/*/psf:Feature[@name='psk:PageScaling']").empty());
    }
}

// Each feature written replaces the one of the same name; other features stay. No snapshot.
TEST_F(SettingsToTicket, ReplacesTheFeaturesItWritesAndKeepsTheOthers) {
    ComPtr<IPrintTicketProvider> provider = Bound(kMono2410);
    ASSERT_TRUE(provider);
    const SettingsRecord record = BoundRecord(provider.get());
    // One feature the conversion does not write, one feature it does, and one parameter it writes,
    // the last two with values that differ from those expected afterwards.
    const std::wstring content = FeatureText(L"psk:JobStapleAllDocuments", L"psk:StapleTopLeft") +
                                 FeatureText(L"psk:PageOrientation", L"psk:Landscape") +
                                 InitText(L"psk:JobCopiesAllDocuments", L"7");
    ComPtr<IXMLDOMDocument2> ticket = Write(provider.get(), record, S_OK, content);
    ASSERT_TRUE(ticket);
    Names outline;
    // Takes every element child of the root in document order. An element without a name would
    // show up as an empty string and not slip through.
    for (auto& child : Select(ticket.get(), L"/*/*"))
        outline.push_back(Attribute(child.get(), L"name").value_or(L""));
    // The order shows how replacing works: the old element is removed and the new one appended.
    // PageOrientation stood second in the original ticket and now follows the copies, while the
    // staple feature has kept its place at the front. The exact list also rules out duplicates and
    // a snapshot parameter.
    EXPECT_EQ(outline, (Names{L"psk:JobStapleAllDocuments", L"psk:PageMediaSize", L"psk:JobInputBin",
                              L"psk:PageMediaType", L"psk:JobDuplexAllDocumentsContiguously", L"psk:PageResolution",
                              L"psk:JobCollateAllDocuments", L"psk:JobCopiesAllDocuments", L"psk:PageOrientation",
                              L"psk:PageScalingScale", L"psk:PageOutputColor"}));
    EXPECT_EQ(OptionNames(ticket.get(), L"psk:PageOrientation"), (Names{L"psk:Portrait"}));
    EXPECT_EQ(Init(ticket.get(), L"psk:JobCopiesAllDocuments"), L"1");
}

// The paper id 0 is replaced by the bound paper, in the caller's record too; a paper the provider
// cannot name ends the conversion with the paper feature left without option.
TEST_F(SettingsToTicket, PaperIdsOutsideTheTables) {
    ComPtr<IPrintTicketProvider> provider = Bound(kMono2410);
    ASSERT_TRUE(provider);
    const SettingsRecord bound = BoundRecord(provider.get());
    SettingsRecord record = bound;
    record.dm.dmPaperSize = 0;
    ComPtr<IXMLDOMDocument2> ticket = Ticket(L"");
    // Calls the provider directly because Write converts a copy, and the paper id put into the
    // caller's record would be lost with it.
    ASSERT_EQ(provider->ConvertDevModeToPrintTicket(sizeof record, &record.dm, ticket.get()), S_OK);
    EXPECT_EQ(record.dm.dmPaperSize, bound.dm.dmPaperSize);
    EXPECT_EQ(OptionNames(ticket.get(), L"psk:PageMediaSize"), (Names{L"psk:NorthAmericaLetter"}));

    // The ticket-reading tests give an unknown paper name a fallback. In this direction an id
    // without a name is an error, even when it lies close to known ones such as 269 or 358.
    for (const short id : {short{263}, short{264}, short{355}, short{9999}}) {
        SCOPED_TRACE(id);
        record.dm.dmPaperSize = id;
        ticket = Write(provider.get(), record, E_INVALIDARG);
        ASSERT_TRUE(ticket);
        // The paper feature is created before its option is looked up, so the failure leaves it
        // behind, once and empty.
        EXPECT_EQ(Select(ticket.get(), L"/*/psf:Feature[@name='psk:PageMediaSize']").size(), 1u);
        EXPECT_TRUE(OptionNames(ticket.get(), L"psk:PageMediaSize").empty());
        // The input bin is the next feature after the paper in a complete ticket, so its absence
        // shows that the conversion stopped at the paper.
        EXPECT_TRUE(Select(ticket.get(), L"/*/psf:Feature[@name='psk:JobInputBin']").empty());
    }
}

// Records shorter than a settings record are read within their size and their stated sizes.
TEST_F(SettingsToTicket, ShortRecordsAreReadWithinTheirBytes) {
    ComPtr<IPrintTicketProvider> provider = Bound(kMono4530);
    ASSERT_TRUE(provider);
    SettingsRecord bound = BoundRecord(provider.get());
    // fCollate belongs to the private part. With 1 stored there, a ticket that says Uncollated
    // proves that the field was not read from beyond the bytes passed.
    bound.priv.fCollate = 1;
    bound.dm.dmOrientation = DMORIENT_LANDSCAPE;
    // The third length ends right after dmPaperSize, since dmPaperLength is the next member of
    // DEVMODEW. The last one ends inside the device name, before dmSize and dmDriverExtra, so the
    // record cannot even state its own sizes; it is still accepted.
    struct Case {
        const char* what;
        size_t bytes;
        HRESULT result;
    } cases[] = {
        {"public part", kPublicSize, S_OK},
        {"a part of the private part", kPublicSize + 100, S_OK},
        {"up to the paper id", offsetof(DEVMODEW, dmPaperLength), S_OK},
        {"no header", 10, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedBuffer buffer(c.bytes);
        // The header is copied unchanged, so where it is included it still announces the full
        // sizes of the bound record. The size passed to the call therefore has to limit the
        // reading as well.
        std::memcpy(buffer.data(), &bound, c.bytes);
        ComPtr<IXMLDOMDocument2> ticket = Ticket(L"");
        EXPECT_EQ(
            provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(c.bytes), buffer.As<DEVMODEW>(), ticket.get()),
            c.result);
        EXPECT_EQ(OptionNames(ticket.get(), L"psk:JobCollateAllDocuments"), (Names{L"psk:Uncollated"}))
            << "fCollate lies beyond the bytes";
    }
    // A length of 10 bytes is accepted above, but a length of 0, a missing record or a missing
    // ticket is refused.
    ComPtr<IXMLDOMDocument2> ticket = Ticket(L"");
    EXPECT_EQ(provider->ConvertDevModeToPrintTicket(0, &bound.dm, ticket.get()), E_INVALIDARG);
    EXPECT_EQ(provider->ConvertDevModeToPrintTicket(sizeof bound, nullptr, ticket.get()), E_INVALIDARG);
    EXPECT_EQ(provider->ConvertDevModeToPrintTicket(sizeof bound, &bound.dm, nullptr), E_INVALIDARG);
}

class RoundTrip : public ProviderTest {};

// Record -> ticket -> record keeps every field the ticket carries, on every sample printer.
TEST_F(RoundTrip, RecordThroughTicketKeepsTheSettings) {
    struct Settings {
        const char* what;
        Fields fields;
    } settings[] = {
        {"A4 portrait",
         {{L"dmPaperSize", L"9"}, {L"dmPaperWidth", L"2100"}, {L"dmPaperLength", L"2970"}, {L"dmOrientation", L"1"}}},
        {"custom size landscape",
         {{L"dmPaperSize", L"256"}, {L"dmPaperWidth", L"1000"}, {L"dmPaperLength", L"1480"}, {L"dmOrientation", L"2"}}},
        {"user paper", {{L"dmPaperSize", L"357"}, {L"dmPaperWidth", L"1000"}, {L"dmPaperLength", L"1500"}}},
        {"tray and media", {{L"dmDefaultSource", L"259"}, {L"wMediaType", L"3"}}},
        {"manual feed, labels", {{L"dmDefaultSource", L"4"}, {L"wMediaType", L"9"}}},
        {"automatic source", {{L"dmDefaultSource", L"7"}, {L"wMediaType", L"0"}}},
        {"copies, collation, scale", {{L"dmCopies", L"37"}, {L"fCollate", L"1"}, {L"dmScale", L"250"}}},
        {"one copy, uncollated", {{L"dmCopies", L"1"}, {L"fCollate", L"0"}, {L"dmScale", L"25"}}},
        {"grayscale", {{L"dmColor", L"1"}}},
    };
    // Per model: its duplex and colour settings, and the quality levels whose resolutions tickets
    // name (the first is the base of the other settings).
    struct Model {
        // extra holds settings that do not survive on every model. The VQ-2410 has none, because
        // without a duplex unit a two-sided setting would be written as OneSided. Level -3 of the
        // VQ-2620C is absent from its qualities, since its row has no ticket name and could not be
        // found again.
        const wchar_t* driver;
        Fields extra;
        std::vector<const wchar_t*> qualities;
    } models[] = {
        {kMono2410, {}, {L"-4", L"-3"}},
        {kColor2620, {{L"dmDuplex", L"3"}, {L"dmColor", L"2"}}, {L"-2", L"-1"}},
        {kMono4530, {{L"dmDefaultSource", L"258"}}, {L"-4", L"-2", L"-1"}},
        {kColor4235, {{L"dmDuplex", L"2"}, {L"dmColor", L"2"}}, {L"-4", L"-1"}},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(Narrow(m.driver));
        ComPtr<IPrintTicketProvider> provider = Bound(m.driver);
        ASSERT_TRUE(provider);
        SettingsRecord base = BoundRecord(provider.get());
        // The bound record's own level may be one that tickets cannot name, and then
        // dmPrintQuality would differ in every case below.
        SetFields(&base, {{L"dmPrintQuality", m.qualities[0]}});
        std::vector<Fields> all;
        for (const Settings& s : settings)
            all.push_back(s.fields);
        // For the VQ-2410 this adds an empty list, which sends the base record through the ticket
        // unchanged.
        all.push_back(m.extra);
        for (const wchar_t* quality : m.qualities)
            all.push_back({{L"dmPrintQuality", quality}});
        for (const Fields& fields : all) {
            SettingsRecord record = base;
            for (const auto& [name, value] : fields)
                SetFields(&record, {{name, value}});
            // The ticket is applied to base and not to record. With record as the base, a setting
            // the ticket failed to carry would still be there in the result and the test would not
            // notice.
            const SettingsRecord back = ToRecord(provider.get(), ToTicket(provider.get(), record).get(), base);
            for (const auto& [name, value] : fields)
                EXPECT_EQ(FieldText(back, name), value) << Narrow(name);
            // The loop above checks the fields a case sets; this one also covers those it does not
            // set, so a conversion that spoils the scale while carrying the paper is caught. A new
            // field carried by tickets belongs in this list.
            for (const wchar_t* name :
                 {L"dmPaperSize", L"dmPaperWidth", L"dmPaperLength", L"dmOrientation", L"dmDefaultSource",
                  L"wMediaType", L"dmCopies", L"fCollate", L"dmScale", L"dmColor", L"dmDuplex", L"dmPrintQuality"})
                EXPECT_EQ(FieldText(back, name), FieldText(record, name)) << Narrow(name);
        }
    }
}

// The settings snapshot of the capabilities, carried in a ticket, gives back the bound record byte
// for byte.
TEST_F(RoundTrip, SnapshotGivesBackTheRecordByteForByte) {
    for (const wchar_t* driver : kSampleDrivers) {
        SCOPED_TRACE(Narrow(driver));
        ComPtr<IPrintTicketProvider> provider = Bound(driver);
        ASSERT_TRUE(provider);
        const SettingsRecord bound = BoundRecord(provider.get());
        // The ticket holds the snapshot and nothing else, so no feature changes the record after
        // the merge.
        ComPtr<IXMLDOMDocument2> ticket = Ticket(SnapshotText(EncodeRecord(bound)));
        const SettingsRecord back = ToRecord(provider.get(), ticket.get(), bound);
        EXPECT_EQ(std::memcmp(&back, &bound, sizeof back), 0);

        // And a changed record, once merged, is kept as it is from then on.
        SettingsRecord changed = bound;
        // At least multipage is private and dmCopies is public, so the snapshot has to carry both
        // parts of the record.
        SetFields(&changed, {{L"multipage", L"3"}, {L"dmCopies", L"5"}, {L"dwPageBorder", L"2"}});
        const SettingsRecord merged =
            ToRecord(provider.get(), Ticket(SnapshotText(EncodeRecord(changed))).get(), bound);
        // Compares the second merge with the first and not with changed, because a merge may
        // adjust a record, for instance by putting in the printer's installed options. What must
        // hold is that merging its own result changes nothing more.
        const SettingsRecord again = ToRecord(provider.get(), Ticket(SnapshotText(EncodeRecord(merged))).get(), bound);
        EXPECT_EQ(std::memcmp(&again, &merged, sizeof again), 0);
        // Needed beside the byte comparison: if the snapshots were ignored, merged and again would
        // both be the bound record and would still be equal.
        ExpectFields(merged, {{L"multipage", L"3"}, {L"dmCopies", L"5"}, {L"dwPageBorder", L"2"}});
    }
}

}  // namespace
}  // namespace qelt::test
