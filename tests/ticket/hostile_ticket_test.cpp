// Tickets from outside are untrusted: every conversion and the capabilities' ticket pass answer a
// hostile document with an error or by ignoring what they cannot use, never with a fault.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/record_builders.h"
#include "tests/ticket/provider_fixture.h"
#include "ticket/provider_identity.h"
#include "ticket/schema_vocabulary.h"

namespace qelt::test {
namespace {

using Names = std::vector<std::wstring>;

// Binds one provider per test and wraps its three ticket calls. Each wrapper checks what must hold
// whatever the outcome, such as outputs matching the result code, frees what the call returned and
// passes the result on, so a test only has to state which outcome it expects.
class HostileTickets : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so it has to be
        // tested here before the provider is used.
        if (HasFatalFailure())
            return;
        provider_ = Bound(kMono4530);
        ASSERT_TRUE(provider_);
        base_ = BoundRecord(provider_.get());
    }

    // Ticket to record: S_OK with a whole record, or a failure with none.
    HRESULT ToRecordChecked(IXMLDOMDocument2* ticket, SettingsRecord* out = nullptr) {
        // The call takes a writable record, so each conversion gets a copy and base_ stays the
        // same for the next one.
        SettingsRecord copy = base_;
        ULONG size = 0xDEDE;
        // A junk pointer shows whether the call sets its output: after a failure it must be null,
        // not merely untouched.
        DEVMODEW* record = reinterpret_cast<DEVMODEW*>(0xDEDE);
        const HRESULT hr = provider_->ConvertPrintTicketToDevMode(ticket, sizeof copy, &copy.dm, &size, &record);
        // S_OK is the one success code accepted; any other one falls to the else branch and fails
        // the test.
        if (hr == S_OK) {
            EXPECT_EQ(size, sizeof(SettingsRecord));
            EXPECT_NE(record, nullptr);
            // Copied before the block is freed, so callers keep a record of their own and never
            // the returned pointer.
            if (record && out)
                std::memcpy(out, record, sizeof *out);
            if (record)
                GlobalFree(record);
        } else {
            EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
            EXPECT_EQ(record, nullptr);
        }
        return hr;
    }

    // Record into the ticket: on success the ticket stays a well-formed document.
    HRESULT IntoTicketChecked(IXMLDOMDocument2* ticket) {
        SettingsRecord copy = base_;
        const HRESULT hr = provider_->ConvertDevModeToPrintTicket(sizeof copy, &copy.dm, ticket);
        EXPECT_TRUE(hr == S_OK || FAILED(hr)) << std::hex << hr;
        if (hr == S_OK) {
            // Reading the ticket back catches a document that is fine in memory but whose text no
            // longer parses, for example through an undeclared prefix.
            EXPECT_TRUE(Reparse(ticket)) << "the ticket written into is not well-formed";
        }
        return hr;
    }

    // Capabilities for the ticket: S_OK with a document, or a failure without one.
    HRESULT CapabilitiesChecked(IXMLDOMDocument2* ticket) {
        IXMLDOMDocument2* capabilities = reinterpret_cast<IXMLDOMDocument2*>(0xDEDE);
        const HRESULT hr = provider_->GetPrintCapabilities(ticket, &capabilities);
        if (SUCCEEDED(hr)) {
            EXPECT_NE(capabilities, nullptr);
            // The returned document carries a reference for the caller, which is dropped here as
            // only its presence matters.
            if (capabilities)
                capabilities->Release();
        } else {
            EXPECT_EQ(capabilities, nullptr);
        }
        return hr;
    }

    // The text of the ticket of record, with extra elements before its end; empty when it cannot
    // be made.
    std::wstring TicketTextOf(const SettingsRecord& record, const std::wstring& extra = L"") {
        ComPtr<IXMLDOMDocument2> ticket = ToTicket(provider_.get(), record);
        UniqueBstr xml;
        if (!ticket || ticket->get_xml(xml.put()) != S_OK)
            return {};
        // Built with the BSTR's stored length rather than up to the first NUL.
        std::wstring text(xml.get(), SysStringLen(xml.get()));
        // The last closing tag is the root's, so the extra elements become its last children. This
        // relies on the provider writing the root with the psf prefix.
        const size_t end = text.rfind(L"</psf:PrintTicket>");
        if (end == std::wstring::npos)
            return {};
        text.insert(end, extra);
        return text;
    }

    ComPtr<IPrintTicketProvider> provider_;
    // The bound record before any ticket is applied; fields a ticket leaves alone are expected to
    // keep these values.
    SettingsRecord base_ = {};
};

std::wstring Repeat(const std::wstring& text, int times) {
    std::wstring out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Each case is a loadable ticket with content that is wrong or odd in one way. Conversion must
// succeed, take what is usable and leave the other fields at their base values.
TEST_F(HostileTickets, AreIgnoredFeatureByFeature) {
    // As deep as the XML engine loads (Wine's stops at 256 levels).
    const std::wstring nested = Repeat(L"<psf:Property name=\"psk:Deep\">", 240) + Repeat(L"</psf:Property>", 240);
    // 1,048,576 digits, far more than any integer type holds; the value must end at the field's
    // limit like other huge numbers.
    const std::wstring bigText(1 << 20, L'7');
    struct Case {
        const char* what;
        std::wstring content;
        // Numbers beyond 16 bits stop at 32767 or -32768. 4294967296 is 2 to the 32nd and would
        // become 0 if it were cut to 32 bits, so the expected 32767 shows that it is limited
        // instead. Text is read up to the first character that is no digit: "0x10" gives 0 and
        // "1e3" gives 1. Media sizes are divided by 100, so 148000 becomes 1480. An empty list
        // asks only that the calls succeed.
        std::vector<std::pair<const wchar_t*, std::wstring>> fields;  // expected in the record
    } cases[] = {
        {"huge numbers",
         InitText(L"psk:JobCopiesAllDocuments", L"184467440737095516160000") +
             InitText(L"psk:PageScalingScale", L"-99999999999999999999") +
             FeatureText(
                 L"psk:PageMediaSize", L"psk:ISOA4",
                 ScoredText(L"psk:MediaSizeWidth", L"4294967296") + ScoredText(L"psk:MediaSizeHeight", L"-4294967296")),
         {{L"dmCopies", L"32767"},
          {L"dmScale", L"-32768"},
          {L"dmPaperWidth", L"32767"},
          {L"dmPaperLength", L"-32768"}}},
        {"numbers that are no numbers",
         InitText(L"psk:JobCopiesAllDocuments", L"0x10") + InitText(L"psk:PageScalingScale", L"1e3"),
         {{L"dmCopies", L"0"}, {L"dmScale", L"1"}}},
        {"a very long value", InitText(L"psk:JobCopiesAllDocuments", bigText), {{L"dmCopies", L"32767"}}},
        {"values that are elements",
         L"<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value "
         L"xsi:type=\"xsd:integer\">"
         L"<psf:Value "
         L"xsi:type=\"xsd:integer\">5</psf:Value></psf:Value></"
         L"psf:ParameterInit>",
         {{L"dmCopies", L"5"}}},
        {"value of another type",
         L"<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value "
         L"xsi:type=\"xsd:string\">5"
         L"</psf:Value></psf:ParameterInit>",
         {{L"dmCopies", L"1"}}},
        {"value type with an unknown prefix",
         L"<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value "
         L"xsi:type=\"q:integer\">5"
         L"</psf:Value></psf:ParameterInit>",
         {{L"dmCopies", L"1"}}},
        {"unknown features and options",
         FeatureText(L"psk:JobStapleAllDocuments", L"psk:StapleTopLeft") +
             FeatureText(L"ns0000:Watermark", L"ns0000:Confidential") +
             FeatureText(L"psk:PageMediaSize", L"psk:NoSuchPaper") + FeatureText(L"psk:JobInputBin", L"psk:"),
         {{L"dmPaperSize", L"9"}, {L"dmDefaultSource", L"7"}}},
        {"names without prefix, with empty parts and several colons",
         FeatureText(L"PageOrientation", L"Landscape") + FeatureText(L":", L":") +
             FeatureText(L"psk:PageOutputColor", L"psk:Grayscale:Color") + FeatureText(L"", L""),
         {{L"dmOrientation", L"1"}, {L"dmColor", L"2"}}},
        {"features without options or names",
         L"<psf:Feature name=\"psk:PageOrientation\"/><psf:Feature><psf:Option "
         L"name=\"psk:Landscape\"/>"
         L"</psf:Feature><psf:Feature "
         L"name=\"psk:JobCollateAllDocuments\"><psf:Option/></psf:Feature>",
         {{L"dmOrientation", L"1"}}},
        {"elements of another namespace",
         L"<x:Feature xmlns:x=\"urn:other\" "
         L"name=\"psk:PageOrientation\"><x:Option name=\"psk:Landscape\"/>"
         L"</x:Feature>",
         {{L"dmOrientation", L"1"}}},
        {"deep nesting",
         FeatureText(L"psk:PageMediaSize", L"psk:ISOA5", nested + ScoredText(L"psk:MediaSizeWidth", L"148000")),
         {{L"dmPaperSize", L"11"}, {L"dmPaperWidth", L"1480"}}},
        {"thousands of features, the first counts",
         FeatureText(L"psk:PageOrientation", L"psk:Landscape") +
             Repeat(FeatureText(L"psk:PageOrientation", L"psk:Portrait"), 3000),
         {{L"dmOrientation", L"2"}}},
        {"parameter references to nothing",
         FeatureText(L"psk:PageMediaSize", L"psk:ISOA5",
                     L"<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef "
                     L"name=\"psk:Nothing\"/>"
                     L"</psf:ScoredProperty><psf:ScoredProperty "
                     L"name=\"psk:MediaSizeHeight\"><psf:ParameterRef/>"
                     L"</psf:ScoredProperty>"),
         {{L"dmPaperSize", L"11"}}},
        {"snapshot with child elements",
         L"<psf:ParameterInit name=\"ns0000:PageDevmodeSnapshot\"><psf:Value "
         L"xsi:type=\"xsd:string\">"
         L"<a>AAAA</a><b>AAAA</b></psf:Value></psf:ParameterInit>",
         {}},
        {"snapshot of a record stating huge sizes",
         SnapshotText(L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                      L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAEEAAXcAP//AAAAAAAAAAA="),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IXMLDOMDocument2> ticket = Ticket(c.content);
        ASSERT_TRUE(ticket);
        SettingsRecord out = {};
        // Fatal on failure, as the field checks below would otherwise compare against a zeroed
        // record.
        ASSERT_EQ(ToRecordChecked(ticket.get(), &out), S_OK);
        for (const auto& [name, value] : c.fields)
            EXPECT_EQ(FieldText(out, name), value) << Narrow(name);
        // Whatever the ticket said, the result must still be recognised as a record of this
        // driver.
        EXPECT_TRUE(IsDriverRecord(&out.dm));
        EXPECT_EQ(CapabilitiesChecked(ticket.get()), S_OK);
        // Comes last because it writes into the ticket; the two calls before it must see the
        // content as loaded.
        EXPECT_EQ(IntoTicketChecked(ticket.get()), S_OK);
    }
}

// Documents that are no Print Schema documents are refused with E_INVALIDARG by every call.
TEST_F(HostileTickets, DocumentsWithADoctypeOrWithoutRootAreRefused) {
    // The entity would expand to "Landscape" and give a valid option name, so the refusal has to
    // come from the declaration itself and not from an unknown option.
    const std::wstring doctype = L"<!DOCTYPE psf:PrintTicket [<!ENTITY l \"Landscape\">]>" +
                                 TicketText(FeatureText(L"psk:PageOrientation", L"psk:&l;"));
    ComPtr<IXMLDOMDocument2> withDoctype = LoadXml(doctype);
    ComPtr<IXMLDOMDocument2> empty;
    // A document that is created but not loaded has no root element.
    ASSERT_EQ(CreateInProc(CLSID_DOMDocument60, __uuidof(IXMLDOMDocument2), &empty), S_OK);
    // Plain pointers borrowed from the two owners above, which outlive the list.
    std::vector<std::pair<const char*, IXMLDOMDocument2*>> documents = {{"no root", empty.get()}};
    // The platform's engine refuses a document type declaration when loading; Wine's loads it.
    if (withDoctype)
        documents.push_back({"document type declaration", withDoctype.get()});
    for (const auto& [what, document] : documents) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ToRecordChecked(document), E_INVALIDARG);
        EXPECT_EQ(CapabilitiesChecked(document), E_INVALIDARG);
        EXPECT_EQ(IntoTicketChecked(document), E_INVALIDARG);
    }
}

// A ticket that binds the fixed prefixes to other namespaces: its own names do not count as
// keywords, and names written into it get prefixes of their own.
TEST_F(HostileTickets, TicketRebindingTheFixedPrefixes) {
    // Here psk and ns0000 stand for foreign namespaces and ns0001 is already in use. A writer that
    // assumed the usual prefixes would put its names into the wrong namespace, and one that
    // generated ns0001 would clash with the declaration on the root.
    const std::wstring text = L"<psf:PrintTicket xmlns:psf=\"" + std::wstring(kPsfNamespaceUri) +
                              L"\" xmlns:psk=\"urn:not-the-keywords\" xmlns:ns0000=\"urn:not-private\" "
                              L"xmlns:ns0001=\"urn:taken\" "
                              L"xmlns:xsi=\"" +
                              kXsiNamespaceUri + L"\" xmlns:xsd=\"" + kXsdNamespaceUri + L"\" version=\"1\">" +
                              FeatureText(L"psk:JobStapleAllDocuments", L"psk:StapleTopLeft") + L"</psf:PrintTicket>";
    ComPtr<IXMLDOMDocument2> ticket = LoadXml(text);
    ASSERT_TRUE(ticket);
    ASSERT_EQ(IntoTicketChecked(ticket.get()), S_OK);
    ComPtr<IXMLDOMDocument2> written = Reparse(ticket.get());
    ASSERT_TRUE(written);
    // Every feature written resolves to the keywords namespace through the document's own
    // declarations, under a generated prefix.
    int keywordFeatures = 0;
    for (auto& feature : Select(written.get(), L"/*/psf:Feature")) {
        const std::wstring name = Attribute(feature.get(), L"name").value_or(L"");
        // A name without a colon is taken whole as its prefix, for which no declaration is
        // expected, so the assertion below would report it.
        const std::wstring prefix = name.substr(0, name.find(L':'));
        const auto uri = InScopeUri(feature.get(), prefix);
        ASSERT_TRUE(uri.has_value()) << Narrow(name);
        // The ticket's own staple feature resolves to "urn:not-the-keywords" and is therefore not
        // counted.
        if (*uri == kPskNamespaceUri) {
            ++keywordFeatures;
            EXPECT_NE(prefix, L"psk");
            EXPECT_NE(prefix, L"ns0001");
        }
    }
    // An exact count, so that a feature left out or written twice fails as well as one under a
    // wrong namespace.
    EXPECT_EQ(keywordFeatures, 8);
    ExpectEveryQNameResolves(written.get());
}

// A deterministic generator of variations of a complete ticket.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : state_(seed) {}

    // A linear congruential step modulo 2 to the 32nd. The low bits of such a sequence repeat
    // after short periods, so the lowest 8 are dropped and 24-bit numbers remain.
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Gives 0 to n - 1, and 0 for an empty range, which avoids a division by zero.
    size_t Below(size_t n) { return n ? Next() % n : 0; }

    // Works on its own copy and applies one to four random changes, so damage can pile up. Nothing
    // keeps the result well-formed; the caller loads it and skips what the engine refuses.
    std::wstring Mutate(std::wstring text) {
        const int steps = 1 + static_cast<int>(Below(4));
        // Stops once the text is empty, because the position drawn next would then point at no
        // character.
        for (int i = 0; i < steps && !text.empty(); ++i) {
            const size_t at = Below(text.size());
            switch (Below(9)) {
                case 0: {  // one character changed
                    static const wchar_t kChars[] = L"<>\"=:/ 0123456789-+&;xAZaz\r\n";
                    // The size counts the literal's terminator, so one is taken off to keep a NUL
                    // from being chosen.
                    text[at] = kChars[Below(std::size(kChars) - 1)];
                    break;
                }
                case 1:  // a stretch removed
                    text.erase(at, 1 + Below(40));
                    break;
                case 2: {  // a stretch repeated
                    // Copied out first and then inserted in front of itself: "abcd" with "bc"
                    // chosen becomes "abcbcd".
                    const std::wstring stretch = text.substr(at, 1 + Below(200));
                    text.insert(at, stretch);
                    break;
                }
                case 3:  // a number made huge, negative or no number
                    ReplaceAfter(&text, L">", at,
                                 Pick({L"99999999999999999999", L"-2147483649", L"", L" 12 ", L"+", L"0x7F", L"3.5"}));
                    break;
                case 4:  // a prefix exchanged
                    ReplaceWord(&text, at, Pick({L"psk:", L"psf:", L"ns0000:", L"xsd:", L"xsi:"}),
                                Pick({L"psk:", L"ns0000:", L"q:", L"", L"psf:"}));
                    break;
                case 5: {  // a name replaced by another word of the vocabulary
                    // Known words in the wrong place get further into the conversion than random
                    // letters, which would just be ignored as unknown names.
                    const size_t word = Below(kSchemaVocabularySize);
                    ReplaceAfter(
                        &text, L"name=\"", at,
                        std::wstring(Pick({L"psk:", L"ns0000:"})) + VocabularyText(static_cast<SchemaWord>(word)));
                    break;
                }
                case 6:  // the snapshot damaged
                    ReplaceAfter(&text, L"xsd:string\">", at, Pick({L"!!!!", L"AAAA", L"////", L"A", L""}));
                    break;
                case 7:  // elements nested deeply
                    // Inserted right after the next '>' so that the elements land between tags and
                    // have a chance to load; if no '>' follows, they go in at the drawn position.
                    text.insert(text.find(L'>', at) == std::wstring::npos ? at : text.find(L'>', at) + 1,
                                Repeat(L"<psf:Property>", 200) + Repeat(L"</psf:Property>", 200));
                    break;
                default:  // an element's end cut
                    text.erase(at, std::min<size_t>(text.size() - at, 1 + Below(8)));
                    break;
            }
        }
        return text;
    }

private:
    const wchar_t* Pick(std::initializer_list<const wchar_t*> options) {
        // The list holds pointers to string literals, so the one returned stays valid after the
        // list is gone.
        return options.begin()[Below(options.size())];
    }

    // Replaces the text from after the next marker at or after `at` up to the next '<' or '"'.
    static void ReplaceAfter(std::wstring* text, const std::wstring& marker, size_t at, const std::wstring& with) {
        // Searches from the random position and, if nothing follows, again from the start, so a
        // marker present anywhere is found. Without one the text stays as it is.
        size_t start = text->find(marker, at);
        if (start == std::wstring::npos)
            start = text->find(marker);
        if (start == std::wstring::npos)
            return;
        start += marker.size();
        // The value ends at the next tag or quote: with the marker ">" and the new text "+",
        // ">3</psf:Value>" becomes ">+</psf:Value>". If neither follows, the rest of the text is
        // replaced.
        const size_t end = text->find_first_of(L"<\"", start);
        text->replace(start, (end == std::wstring::npos ? text->size() : end) - start, with);
    }

    static void ReplaceWord(std::wstring* text, size_t at, const std::wstring& word, const std::wstring& with) {
        size_t found = text->find(word, at);
        if (found == std::wstring::npos)
            found = text->find(word);
        // One occurrence is changed, not all, so a name can lose its declared prefix while its
        // neighbours keep theirs.
        if (found != std::wstring::npos)
            text->replace(found, word.size(), with);
    }

    uint32_t state_;
};

// A default namespace declared on the root (legal XML) changes nothing: the ticket converts like
// the same ticket with prefixes only, and records and capabilities go into it as well.
TEST_F(HostileTickets, ADefaultNamespaceOnTheRootIsTolerated) {
    SettingsRecord record = base_;
    record.dm.dmCopies = 3;
    record.dm.dmOrientation = DMORIENT_LANDSCAPE;
    // The flags mark the two members as set; the copies check further down shows that the value
    // went through the ticket.
    record.dm.dmFields |= DM_COPIES | DM_ORIENTATION;
    const std::wstring text = TicketTextOf(record);
    ASSERT_FALSE(text.empty());
    ComPtr<IXMLDOMDocument2> plain = LoadXml(text);
    ASSERT_TRUE(plain);
    SettingsRecord expected = {};
    ASSERT_EQ(ToRecordChecked(plain.get(), &expected), S_OK);
    // Makes sure the reference result really carries the ticket's settings; two conversions that
    // both ignored the ticket would also compare equal.
    EXPECT_EQ(expected.dm.dmCopies, 3);

    const std::wstring root = L"<psf:PrintTicket";
    const size_t at = text.find(root);
    ASSERT_NE(at, std::wstring::npos);
    for (const wchar_t* uri : {L"urn:example:other", L""}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(uri)));
        std::wstring variant = text;
        // Goes in directly after the root's name, giving <psf:PrintTicket
        // xmlns="urn:example:other" followed by the attributes already there.
        variant.insert(at + root.size(), std::wstring(L" xmlns=\"") + uri + L"\"");
        ComPtr<IXMLDOMDocument2> ticket = LoadXml(variant);
        ASSERT_TRUE(ticket);
        SettingsRecord converted = {};
        ASSERT_EQ(ToRecordChecked(ticket.get(), &converted), S_OK);
        // A comparison of all bytes, which also covers the driver's private part and fields not
        // listed in this test.
        EXPECT_EQ(std::memcmp(&converted, &expected, sizeof converted), 0);
        EXPECT_EQ(CapabilitiesChecked(ticket.get()), S_OK);
        EXPECT_EQ(IntoTicketChecked(ticket.get()), S_OK);
    }
}

// A record handed out never states more than it holds, whatever header the caller's record or
// the ticket's snapshot carries: a header that claims more gives the record's own layout.
TEST_F(HostileTickets, TheRecordHandedOutStatesItsOwnLayout) {
    // Pairs of public and private size. {220, 3000} overstates the private part and {300, 2376}
    // the public one; {188, 2376} and {220, 0} state less than the first pair; the last has the
    // largest values a WORD can hold.
    const struct {
        WORD size;
        WORD extra;
    } headers[] = {{220, 2376}, {220, 3000}, {300, 2376}, {188, 2376}, {220, 0}, {0xFFFF, 0xFFFF}};
    for (const auto& h : headers) {
        SCOPED_TRACE(testing::Message() << h.size << " + " << h.extra);
        SettingsRecord snapshot = base_;
        // Just the two size members change; the buffer behind them keeps its real length, which is
        // what a reader relying on the header would overrun.
        snapshot.dm.dmSize = h.size;
        snapshot.dm.dmDriverExtra = h.extra;
        const std::wstring text = TicketTextOf(base_, SnapshotText(EncodeRecord(snapshot)));
        ASSERT_FALSE(text.empty());
        ComPtr<IXMLDOMDocument2> ticket = LoadXml(text);
        ASSERT_TRUE(ticket);
        // The misstated header reaches the provider in two ways: through the ticket's snapshot
        // alone, and then in the caller's record as well.
        for (const SettingsRecord& in : {base_, snapshot}) {
            SettingsRecord copy = in;
            ULONG size = 0;
            DEVMODEW* out = nullptr;
            // The size passed is that of the real buffer, so it can disagree with what the header
            // states.
            ASSERT_EQ(provider_->ConvertPrintTicketToDevMode(ticket.get(), sizeof copy, &copy.dm, &size, &out), S_OK);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(size, kRecordSize);
            // Added as 32-bit values, since 0xFFFF + 0xFFFF is 131070 and would not fit a WORD. A
            // public part that is too long counts by itself, even if the total would fit.
            const bool claimsMore = in.dm.dmSize > kPublicSize || DWORD{in.dm.dmSize} + in.dm.dmDriverExtra > kRecordSize;
            // Exact sizes are demanded only when the caller's record overstates; a header that
            // states less may be kept, within the limits checked below.
            if (claimsMore) {
                EXPECT_EQ(out->dmSize, kPublicSize);
                EXPECT_EQ(out->dmDriverExtra, kPrivateSize);
            }
            EXPECT_LE(DWORD{out->dmSize} + out->dmDriverExtra, kRecordSize);
            EXPECT_LE(out->dmSize, kPublicSize);
            GlobalFree(out);
        }
    }
}

// At least 2,000 well-formed variations of a complete ticket go through every call.
TEST_F(HostileTickets, GeneratedVariationsOfACompleteTicket) {
    SettingsRecord record = base_;
    // 256 is the user-defined paper size, so the ticket has to carry the width and length, here
    // 100 by 148 mm in tenths of a millimetre.
    record.dm.dmPaperSize = 256;
    record.dm.dmPaperWidth = 1000;
    record.dm.dmPaperLength = 1480;
    ComPtr<IXMLDOMDocument2> complete = ToTicket(provider_.get(), record);
    ASSERT_TRUE(complete);
    UniqueBstr xml;
    ASSERT_EQ(complete->get_xml(xml.put()), S_OK);
    // The complete ticket also carries a snapshot and a parameter reference.
    std::wstring text(xml.get(), SysStringLen(xml.get()));
    const size_t end = text.rfind(L"</psf:PrintTicket>");
    ASSERT_NE(end, std::wstring::npos);
    // The snapshot comes from base_, not from the changed record, so the ticket's features and its
    // snapshot disagree about the paper.
    text.insert(end, SnapshotText(EncodeRecord(base_)) + InitText(L"psk:PageMediaSizeMediaSizeWidth", L"182000"));

    // A fixed seed keeps the sequence of random numbers the same from run to run.
    Mutator mutator(20240415);
    int loaded = 0, attempts = 0, accepted = 0;
    // Counts tickets that load, not attempts. The second limit ends the loop if too few variations
    // are well-formed, and the check after the loop then fails.
    while (loaded < 2000 && attempts < 40000) {
        ++attempts;
        const std::wstring variant = mutator.Mutate(text);
        ComPtr<IXMLDOMDocument2> ticket = LoadXml(variant);
        // A variation the engine refuses never reaches the provider, so it does not count towards
        // the 2,000.
        if (!ticket)
            continue;
        ++loaded;
        SCOPED_TRACE(testing::Message() << "variation " << attempts);
        if (ToRecordChecked(ticket.get()) == S_OK)
            ++accepted;
        // Capabilities are asked for each tenth loaded ticket, 200 times in a full run; the two
        // conversions run for each one.
        if (loaded % 10 == 0)
            CapabilitiesChecked(ticket.get());
        // Last again, because it changes the ticket that the other calls read.
        IntoTicketChecked(ticket.get());
        // Stops at the first bad variation, whose attempt number is in the trace, instead of
        // repeating similar failures.
        if (HasFailure())
            break;
    }
    EXPECT_GE(loaded, 2000) << attempts << " attempts";
    // With 2,000 loaded, at least 1,001 must convert; otherwise the run would mostly exercise
    // early refusals and not the reading of damaged content.
    EXPECT_GT(accepted, loaded / 2);
    std::printf("%d variations loaded of %d made, %d converted\n", loaded, attempts, accepted);
}

}  // namespace
}  // namespace qelt::test
