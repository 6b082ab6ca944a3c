// caps, settings and ticket: the host shows what the driver answers, and what it writes reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "model/record_fields.h"
#include "model/settings_record.h"
#include "platform/com_decls.h"
#include "platform/com_ptr.h"
#include "tests/host/host_fixture.h"
#include "tests/support/scratch_profile.h"

namespace qelt::test {
namespace {

using HostCaps = HostTest;
using HostSettings = HostTest;
using HostTicket = HostTest;

// A capability list straight from the platform, to hold the host's output against.
std::vector<BYTE> CapabilityItems(const wchar_t* printer, WORD index, size_t itemBytes, int* count) {
    *count = DeviceCapabilitiesW(printer, nullptr, index, nullptr, nullptr);
    // There is room for one item beyond the reported count, so the buffer has memory even when the
    // count is 0 or -1. Three paper names of 128 bytes each give 512 bytes, all zero at first.
    std::vector<BYTE> items((*count > 0 ? *count : 0) * itemBytes + itemBytes);
    // The list is fetched only when there is something to fetch. The second answer replaces the
    // count, so a failure between the two calls reaches the caller as -1.
    if (*count > 0)
        *count = DeviceCapabilitiesW(printer, nullptr, index, reinterpret_cast<wchar_t*>(items.data()), nullptr);
    return items;
}

// Names lie in slots of a fixed width, and one that fills its slot has no terminator, hence the
// bounded length. The offset counts characters, not bytes: bin name 2 with 24 characters per slot
// starts at character 48.
std::wstring Name(const std::vector<BYTE>& items, int i, size_t chars) {
    const auto* text = reinterpret_cast<const wchar_t*>(items.data()) + i * chars;
    return std::wstring(text, wcsnlen(text, chars));
}

// The lines of a `settings` view whose marker column holds "*", as field names.
std::vector<std::wstring> MarkedFields(const std::wstring& out) {
    std::vector<std::wstring> names;
    for (const std::wstring& line : Lines(out)) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test. The two marker characters are cut off before the line is split, so
        // the field name is the first cell.
        if (line.rfind(L"* ", 0) == 0)
            names.push_back(Cells(line.substr(2)).at(0));
    }
    return names;
}

// The lines from the one that begins with heading to the next empty line.
std::wstring Block(const std::wstring& text, const std::wstring& heading) {
    // The newline in front ties the heading to the start of a line, so the same words inside a
    // line do not match. A heading on the very first line of the text is therefore not found.
    size_t start = text.find(L"\n" + heading);
    if (start == std::wstring::npos)
        return {};
    size_t end = text.find(L"\n\n", start + 1);
    // The block starts after the newline that was matched and keeps the newline of its last line.
    // With start 10 and end 50 it takes 40 characters, positions 11 to 50. Without an empty line
    // after it, the block runs to the end of the text.
    return text.substr(start + 1, end == std::wstring::npos ? end : end - start);
}

// The value a `settings` view shows for a field, marked or not.
std::wstring FieldShown(const std::wstring& out, const std::wstring& field) {
    for (const std::wstring& line : Lines(out)) {
        // Lines of the marker column alone have no field to show, and skipping them also keeps
        // substr within the string.
        if (line.size() <= 2)
            continue;
        std::vector<std::wstring> cells = Cells(line.substr(2));
        // A row counts only when it splits into exactly a name and a value. An absent field and a
        // row without a value both end as an empty string, so callers compare against a text that
        // is not empty.
        if (cells.size() == 2 && cells[0] == field)
            return cells[1];
    }
    return {};
}

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The record is zeroed before the copy, and the copy is limited to the smaller size, so a short
// file leaves zeros behind and a long one cannot overrun. A wrong size is reported but does not
// stop the test, since the fatal checks of gtest need a function that returns void.
SettingsRecord ReadRecord(const ScratchFolder& scratch, const std::wstring& name) {
    std::string bytes = scratch.ReadBytes(name);
    SettingsRecord r;
    std::memset(&r, 0, sizeof r);
    EXPECT_EQ(bytes.size(), kRecordSize);
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
}

TEST_F(HostCaps, ListsThePapersBinsAndResolutionsTheDriverAnswers) {
    InstallSamples();
    HostResult result = RunHost({L"caps", kMonoPrinter});
    ASSERT_EQ(result.exitCode, 0u) << result;
    EXPECT_EQ(result.err, L"") << result;

    struct ListCase {
        const wchar_t* heading;
        WORD ids;
        WORD names;
        size_t chars;
    };
    // Each list is asked for twice, as numbers and as names. The slot widths, 64 characters for
    // papers and 24 for bins, are those the platform defines for these two queries.
    for (const ListCase& list :
         {ListCase{L"Papers (", DC_PAPERS, DC_PAPERNAMES, 64}, ListCase{L"Bins (", DC_BINS, DC_BINNAMES, 24}}) {
        SCOPED_TRACE(list.ids);
        std::wstring section = Block(result.out, list.heading);
        int idCount = 0, nameCount = 0;
        std::vector<BYTE> ids = CapabilityItems(kMonoPrinter, list.ids, sizeof(WORD), &idCount);
        std::vector<BYTE> names = CapabilityItems(kMonoPrinter, list.names, list.chars * sizeof(wchar_t), &nameCount);
        ASSERT_GT(idCount, 0);
        // Number i belongs to name i, so the loop below needs lists of equal length.
        ASSERT_EQ(idCount, nameCount);
        for (int i = 0; i < idCount; ++i) {
            WORD id = reinterpret_cast<const WORD*>(ids.data())[i];
            // The host right-aligns the number in five columns after a two-space margin: id 9 is
            // looked up as six spaces, the digit and two spaces. A WORD has at most five digits,
            // so the padding length cannot go below zero.
            std::wstring line = LineStartingWith(
                section, L"  " + std::wstring(5 - std::to_wstring(id).size(), L' ') + std::to_wstring(id) + L"  ");
            EXPECT_NE(line.find(Name(names, i, list.chars)), std::wstring::npos)
                << "id " << id << " " << Narrow(Name(names, i, list.chars)) << "\n"
                << result;
        }
    }
    // Sizes in millimetres on the paper's line; the model's two resolutions.
    std::wstring a4 = LineStartingWith(result.out, L"      9  A4 ");
    EXPECT_NE(a4.find(L"210.0 x 297.0 mm"), std::wstring::npos) << result;
    EXPECT_EQ(LineStartingWith(result.out, L"Resolutions"), L"Resolutions       300 x 300, 600 x 600 dpi") << result;
    EXPECT_EQ(LineStartingWith(result.out, L"Record"),
              L"Record            dmSize 220, dmDriverExtra 2376, dmSpecVersion 0x0401, dmDriverVersion 0x0500")
        << result;
    // A capability the driver does not answer (-1).
    EXPECT_EQ(LineStartingWith(result.out, L"Media types"), L"Media types       not supported") << result;
}

TEST_F(HostSettings, ShowsEveryFieldOfTheDefaultRecordUnmarked) {
    InstallSamples();
    HostResult result = RunHost({L"settings", kColorPrinter});
    ASSERT_EQ(result.exitCode, 0u) << result;
    size_t shown = 0;
    // The expected rows come from the field table itself, so a field added there must also show up
    // in the view. The space after the name keeps a field from matching a longer name that begins
    // the same way.
    for (const FieldInfo& field : RecordFields()) {
        if (field.type == FieldType::Reserved) {
            EXPECT_EQ(LineStartingWith(result.out, L"  " + std::wstring(field.name) + L" "), L"") << result;
            continue;
        }
        ++shown;
        EXPECT_NE(LineStartingWith(result.out, L"  " + std::wstring(field.name) + L" "), L"")
            << Narrow(field.name) << "\n"
            << result;
    }
    // One row for each field that is not reserved, plus one further line. Anything extra in the
    // view breaks this count.
    EXPECT_EQ(Lines(result.out).size(), shown + 1) << result;
    EXPECT_EQ(MarkedFields(result.out), std::vector<std::wstring>()) << result;
    EXPECT_EQ(FieldShown(result.out, L"dmDeviceName"), kColorPrinter) << result;
}

TEST_F(HostSettings, MarksAChangedFieldAndRoundTripsThroughARecordFile) {
    InstallSamples();
    ScratchFolder scratch;
    const std::wstring file = scratch.File(L"copies.rec");
    HostResult changed = RunHost({L"settings", kMonoPrinter, L"--set", L"dmCopies=3", L"--out", file});
    ASSERT_EQ(changed.exitCode, 0u) << changed;
    std::vector<std::wstring> marked = MarkedFields(changed.out);
    EXPECT_TRUE(Contains(marked, L"dmCopies")) << changed;
    // Only a few unchanged fields are checked for the absence of a mark, rather than comparing the
    // whole list of marks.
    for (const wchar_t* same : {L"dmOrientation", L"dmPaperSize", L"multipage", L"dmDeviceName"})
        EXPECT_FALSE(Contains(marked, same)) << Narrow(same) << "\n" << changed;
    EXPECT_EQ(FieldShown(changed.out, L"dmCopies"), L"3") << changed;
    SettingsRecord written = ReadRecord(scratch, L"copies.rec");
    EXPECT_EQ(written.dm.dmCopies, 3);
    EXPECT_TRUE(written.dm.dmFields & DM_COPIES);

    // The second run has no --set, so the value and its mark can come only from the file.
    HostResult reread = RunHost({L"settings", kMonoPrinter, L"--in", file});
    ASSERT_EQ(reread.exitCode, 0u) << reread;
    std::vector<std::wstring> before = Lines(changed.out), after = Lines(reread.out);
    before.pop_back();  // "record written to ..."
    // The lines are compared with their marker column, so the changed field must be marked again
    // although this run set nothing itself.
    EXPECT_EQ(after, before) << reread;
}

// The PIN of a secure or stored job never appears in the view: only whether one is set.
TEST_F(HostSettings, ShowsWhetherAPinIsSetButNeverThePin) {
    InstallSamples();
    HostResult defaults = RunHost({L"settings", kMonoPrinter});
    ASSERT_EQ(defaults.exitCode, 0u) << defaults;
    EXPECT_EQ(FieldShown(defaults.out, L"dwSecurePin"), L"not set") << defaults;
    HostResult withPin = RunHost({L"settings", kMonoPrinter, L"--set", L"dwSecurePin=4321", L"--set",
                                  L"dwJobTypeOption=1", L"--set", L"wJobType=1"});
    ASSERT_EQ(withPin.exitCode, 0u) << withPin;
    EXPECT_EQ(FieldShown(withPin.out, L"dwSecurePin"), L"set") << withPin;
    // The whole output is searched, not just the row of the PIN, so the digits may not leak
    // through another field either.
    EXPECT_EQ(withPin.out.find(L"4321"), std::wstring::npos) << withPin;
}

// A public field set by name is announced in dmFields, so the driver takes it; a caller that sets
// dmFields itself is taken at its word, and the driver then ignores the unannounced field.
TEST_F(HostSettings, SetsTheDmFieldsBitOfAPublicFieldUnlessDmFieldsIsGiven) {
    InstallSamples();
    // The duplex option is set before the default record is written, so both cases below start
    // from a printer that has it.
    ASSERT_EQ(RunHost({L"options", kMonoPrinter, L"--set", L"duplex=1"}).exitCode, 0u);
    ScratchFolder scratch;
    HostResult defaults = RunHost({L"settings", kMonoPrinter, L"--out", scratch.File(L"default.rec")});
    ASSERT_EQ(defaults.exitCode, 0u) << defaults;
    // The input: the default record with duplex not announced.
    SettingsRecord base = ReadRecord(scratch, L"default.rec");
    // Clearing just this bit leaves the rest of the record as the driver gave it, so the two cases
    // differ only in what they pass with --set.
    base.dm.dmFields &= ~DWORD(DM_DUPLEX);
    ASSERT_TRUE(scratch.WriteAnsi(L"base.rec", std::string(reinterpret_cast<const char*>(&base), sizeof base)));

    struct Case {
        std::vector<std::wstring> settings;
        const wchar_t* duplex;
    };
    // The second case passes the mask with the duplex bit already cleared. It stays cleared
    // although dmDuplex=2 follows, and the driver answers 1.
    const Case cases[] = {
        {{L"dmDuplex=2"}, L"2"},
        {{L"dmFields=" + std::to_wstring(base.dm.dmFields), L"dmDuplex=2"}, L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.settings[0]));
        std::vector<std::wstring> args = {L"settings", kMonoPrinter, L"--in", scratch.File(L"base.rec")};
        // Each setting gets its own --set, in the order of the table, so dmFields is given before
        // dmDuplex in the second case.
        for (const std::wstring& s : c.settings) {
            args.push_back(L"--set");
            args.push_back(s);
        }
        HostResult result = RunHost(args);
        ASSERT_EQ(result.exitCode, 0u) << result;
        EXPECT_EQ(FieldShown(result.out, L"dmDuplex"), c.duplex) << result;
    }
}

TEST_F(HostTicket, CapabilitiesAreWellFormedAndNameThePaperFeature) {
    InstallSamples();
    HostResult result = RunHost({L"ticket", kColorPrinter, L"capabilities"});
    ASSERT_EQ(result.exitCode, 0u) << result;
    EXPECT_NE(result.out.find(L"<psf:Feature name=\"psk:PageMediaSize\">"), std::wstring::npos) << result;
    ComPtr<IXMLDOMDocument2> doc;
    ASSERT_TRUE(SUCCEEDED(CreateInProc(CLSID_DOMDocument60, __uuidof(IXMLDOMDocument2), &doc)));
    UniqueBstr text = AllocBstr(result.out.c_str(), result.out.size());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // Loading as XML is the test of well-formedness: on a parse error loadXML does not return S_OK
    // and sets the flag to false.
    EXPECT_EQ(doc->loadXML(text.get(), &loaded), S_OK);
    EXPECT_EQ(loaded, VARIANT_TRUE) << result;
}

TEST_F(HostTicket, SettingsRoundTripThroughAPrintTicket) {
    InstallSamples();
    ScratchFolder scratch;
    const std::wstring record = scratch.File(L"in.rec"), ticket = scratch.File(L"ticket.xml"),
                       back = scratch.File(L"back.rec");
    // Both changed values differ from what the later checks could find by chance in an untouched
    // record, and the three runs share nothing but the files in the scratch folder.
    ASSERT_EQ(
        RunHost({L"settings", kMonoPrinter, L"--set", L"dmCopies=7", L"--set", L"dmOrientation=2", L"--out", record})
            .exitCode,
        0u);

    HostResult toTicket = RunHost({L"ticket", kMonoPrinter, L"from-settings", record});
    ASSERT_EQ(toTicket.exitCode, 0u) << toTicket;
    EXPECT_NE(toTicket.out.find(L"<psf:Option name=\"psk:Landscape\"/>"), std::wstring::npos) << toTicket;
    // The host's output is wide text, so it is narrowed to bytes before it becomes the input file
    // of the next run.
    ASSERT_TRUE(scratch.WriteAnsi(L"ticket.xml", Narrow(toTicket.out)));

    HostResult toSettings = RunHost({L"ticket", kMonoPrinter, L"to-settings", ticket, L"--out", back});
    ASSERT_EQ(toSettings.exitCode, 0u) << toSettings;
    std::vector<std::wstring> marked = MarkedFields(toSettings.out);
    EXPECT_TRUE(Contains(marked, L"dmCopies")) << toSettings;
    EXPECT_TRUE(Contains(marked, L"dmOrientation")) << toSettings;
    EXPECT_EQ(FieldShown(toSettings.out, L"dmCopies"), L"7") << toSettings;
    // The view and the written file are checked separately, since one could be right while the
    // other is not.
    SettingsRecord converted = ReadRecord(scratch, L"back.rec");
    EXPECT_EQ(converted.dm.dmCopies, 7);
    EXPECT_EQ(converted.dm.dmOrientation, DMORIENT_LANDSCAPE);
}

}  // namespace
}  // namespace qelt::test
