// The host's command line: help for every verb, one error line and the exit code for every kind of
// mistake, and the demo from start to end.
#include <gtest/gtest.h>

#include "tests/host/host_fixture.h"
#include "tests/support/scratch_profile.h"

namespace qelt::test {
namespace {

using HostCommandLine = HostTest;
using HostDemo = HostTest;

// Each of the nine verbs runs with both spellings of the flag, 18 runs in all. Help has to go to
// standard output with exit code 0 and leave standard error empty.
TEST_F(HostCommandLine, EveryVerbExplainsItself) {
    for (const wchar_t* verb : {L"install", L"printers", L"caps", L"settings", L"ticket", L"options", L"preview", L"gallery", L"demo"}) {
        SCOPED_TRACE(Narrow(verb));
        for (const wchar_t* help : {L"--help", L"-h"}) {
            HostResult result = RunHost({verb, help});
            EXPECT_EQ(result.exitCode, 0u) << result;
            // rfind with position 0 can match only at the very start, so this is a "begins with"
            // test that does not search the rest of the text.
            EXPECT_EQ(result.out.rfind(L"usage: qelthost " + std::wstring(verb), 0), 0u) << result;
            EXPECT_GT(Lines(result.out).size(), 2u) << result;
            EXPECT_EQ(result.err, L"") << result;
        }
    }
}

TEST_F(HostCommandLine, MistakesGiveOneErrorLineAndTheirExitCode) {
    // The printer has to exist, so that the cases naming it fail on the argument under test and
    // not on an unknown printer.
    InstallSamples();
    ScratchFolder scratch;
    // A file that exists but holds only 100 bytes, so its case differs from the one for
    // missing.rec, where there is nothing to open.
    ASSERT_TRUE(scratch.WriteAnsi(L"short.rec", std::string(100, 'x')));
    // The tag is never closed, so the file can be read but is not well-formed XML.
    ASSERT_TRUE(scratch.WriteAnsi(L"broken.xml", "<psf:PrintTicket"));
    const std::wstring printer = kMonoPrinter;
    struct Case {
        std::vector<std::wstring> args;
        DWORD exitCode;
        const wchar_t* mentions;  // a word the error line must contain
    };
    // Exit code 2 goes with a command that is itself wrong: an unknown verb, option or field, a
    // missing or surplus argument, a value out of range. Exit code 1 goes with a well-formed
    // command whose printer or file cannot be used. For example, dmCopies=40000 gives 2 because
    // the field is a signed 16-bit number ending at 32767, and a form name of 40 characters
    // exceeds the 32 that DEVMODE holds.
    const Case cases[] = {
        {{}, 2, L"no verb"},
        {{L"frobnicate"}, 2, L"frobnicate"},
        {{L"caps"}, 2, L"missing"},
        {{L"caps", printer, L"extra"}, 2, L"too many"},
        {{L"caps", printer, L"--bogus"}, 2, L"--bogus"},
        {{L"caps", L"No Such Printer"}, 1, L"No Such Printer"},
        {{L"settings", L"No Such Printer"}, 1, L"No Such Printer"},
        {{L"ticket", L"No Such Printer", L"capabilities"}, 1, L"No Such Printer"},
        {{L"options", L"No Such Printer", L"--set", L"hdd=1"}, 1, L"No Such Printer"},
        {{L"settings", printer, L"--set", L"dmCopiez=3"}, 2, L"dmCopiez"},
        {{L"settings", printer, L"--set", L"dmCopies=40000"}, 2, L"dmCopies"},
        {{L"settings", printer, L"--set", L"dmCopies"}, 2, L"FIELD=VALUE"},
        {{L"settings", printer, L"--set", L"reserved280=0"}, 2, L"reserved"},
        {{L"settings", printer, L"--set", L"dmFormName=" + std::wstring(40, L'x')}, 2, L"dmFormName"},
        {{L"settings", printer, L"--in", scratch.File(L"missing.rec")}, 1, L"missing.rec"},
        {{L"settings", printer, L"--in", scratch.File(L"short.rec")}, 1, L"short.rec"},
        {{L"settings", printer, L"--out"}, 2, L"--out"},
        {{L"settings", printer, L"--check", L"dmCopies=2"}, 2, L"dmCopies"},
        {{L"settings", printer, L"--check", L"dmDuplex"}, 2, L"FIELD=VALUE"},
        {{L"settings", printer, L"--check", L"dmDuplex=7"}, 2, L"dmDuplex"},
        {{L"settings", printer, L"--check", L"dmPaperSize=-1"}, 2, L"dmPaperSize"},
        {{L"options", printer, L"--set", L"trays=5"}, 2, L"trays"},
        {{L"options", printer, L"--set", L"colour=1"}, 2, L"colour"},
        {{L"options", printer, L"--set", L"hdd=yes"}, 2, L"hdd"},
        {{L"install", L"--trays", L"9"}, 2, L"trays"},
        {{L"ticket", printer}, 2, L"missing"},
        {{L"ticket", printer, L"frob"}, 2, L"frob"},
        {{L"ticket", printer, L"capabilities", L"x.xml"}, 2, L"capabilities"},
        {{L"ticket", printer, L"to-settings"}, 2, L"to-settings"},
        {{L"ticket", printer, L"from-settings", scratch.File(L"short.rec")}, 1, L"short.rec"},
        {{L"ticket", printer, L"to-settings", scratch.File(L"missing.xml")}, 1, L"missing.xml"},
        {{L"ticket", printer, L"to-settings", scratch.File(L"broken.xml")}, 1, L"broken.xml"},
    };
    for (const Case& c : cases) {
        // Joined only to label failures; the host gets the separate arguments, so spaces within
        // one do not split it.
        std::wstring command;
        for (const std::wstring& arg : c.args)
            command += arg + L" ";
        SCOPED_TRACE(Narrow(command));
        HostResult result = RunHost(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result;
        std::vector<std::wstring> lines = Lines(result.err);
        // An assertion that stops the test, because lines[0] is read next and would not exist if
        // standard error were empty.
        ASSERT_EQ(lines.size(), 1u) << result;
        EXPECT_EQ(lines[0].rfind(L"qelthost: ", 0), 0u) << result;
        EXPECT_NE(lines[0].find(c.mentions), std::wstring::npos) << result;
    }
}

TEST_F(HostDemo, InstallsAndToursAMonoAndAColourModel) {
    // Clears what an earlier install may have left, so that the demo starts without the sample
    // printers.
    RemoveSamplePrinters();
    HostResult result = RunHost({L"demo"});
    ASSERT_EQ(result.exitCode, 0u) << result;
    EXPECT_EQ(result.err, L"") << result;
    // The tour's monochrome model has resident fonts and an optional duplex unit.
    for (const std::wstring& tour : {std::wstring(L"Varnelco VQ-4530"), std::wstring(kColorPrinter)}) {
        SCOPED_TRACE(Narrow(tour));
        // The " (" after the name keeps a model whose name merely continues this one, say with one
        // more letter, from matching.
        size_t start = result.out.find(L"== " + tour + L" (");
        ASSERT_NE(start, std::wstring::npos) << result;
        // Searching from start + 1 and requiring a line break before the marker finds the next
        // section's heading and not this one's.
        size_t end = result.out.find(L"\n== ", start + 1);
        // The last section has no heading after it; npos as the length then takes everything to
        // the end of the output.
        std::wstring section = result.out.substr(start, end == std::wstring::npos ? end : end - start);
        // The merged change: 4-up and long-edge duplex; the print capabilities' paper feature.
        EXPECT_NE(LineStartingWith(section, L"* multipage"), L"") << Narrow(section);
        EXPECT_NE(LineStartingWith(section, L"* dwNupPages"), L"") << Narrow(section);
        // Cells splits only at two or more spaces, so the single space in "* dmDuplex" stays
        // inside the first cell. The row must have exactly these two cells; a further column would
        // fail the comparison.
        EXPECT_EQ(Cells(LineStartingWith(section, L"* dmDuplex")), (std::vector<std::wstring>{L"* dmDuplex", L"2"}))
            << Narrow(section);
        EXPECT_NE(section.find(L"psk:PageMediaSize"), std::wstring::npos) << Narrow(section);
    }
    EXPECT_NE(LineStartingWith(result.out, L"demo finished in "), L"") << result;
}

}  // namespace
}  // namespace qelt::test
