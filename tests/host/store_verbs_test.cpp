// overlays and fonts: the shared overlay definitions and a printer's font substitutions, changed
// from the command line through the driver's stores and read back as the dialogs would.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "tests/host/host_fixture.h"

namespace qelt::test {
namespace {

using HostStores = HostTest;

TEST_F(HostStores, OverlaysAreDefinedListedAndRemoved) {
    const std::wstring ini = DriverIniPath();
    // A null key deletes the whole section, so numbering starts at 1 here and the last line leaves
    // nothing behind.
    WritePrivateProfileStringW(L"Defined Overlay", nullptr, nullptr, ini.c_str());
    HostResult added = RunHost({L"overlays", L"add", L"Letterhead", L"--forms", L"1 2,3", L"--pages", L"5-3,9-"});
    ASSERT_EQ(added.exitCode, 0u) << added;
    EXPECT_EQ(added.out, L"added overlay 1\n") << added;
    // The store keeps name, forms, page selection and page list between exclamation marks. The
    // blank in 1 2,3 becomes a comma, the reversed range 5-3 becomes 3-5, and the open range 9-
    // ends at 999.
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"Defined Overlay", L"1"), L"Letterhead!1,2,3!4!3-5,9-999");
    ASSERT_EQ(RunHost({L"overlays", L"add", L"Invoice", L"--forms", L"9", L"--pages", L"first"}).exitCode, 0u);
    EXPECT_EQ(ReadProfileText(ini.c_str(), L"Defined Overlay", L"2"), L"Invoice!9!1!");

    // Each case must end with exit code 2 and name its reason: the store's own separator in a
    // name, a fourth form, a page above 999.
    struct Refused {
        std::vector<std::wstring> args;
        const wchar_t* said;
    } refused[] = {
        {{L"overlays", L"add", L"A!B", L"--forms", L"1"}, L"\"!\""},
        {{L"overlays", L"add", L"Form", L"--forms", L"1,2,3,4"}, L"three forms"},
        {{L"overlays", L"add", L"Form", L"--forms", L"1", L"--pages", L"1000"}, L"999"},
    };
    for (const Refused& r : refused) {
        HostResult result = RunHost(r.args);
        EXPECT_EQ(result.exitCode, 2u) << result;
        EXPECT_NE(result.err.find(r.said), std::wstring::npos) << result;
    }
    HostResult removed = RunHost({L"overlays", L"remove", L"1"});
    ASSERT_EQ(removed.exitCode, 0u) << removed;
    HostResult listed = RunHost({L"overlays", L"list"});
    EXPECT_EQ(Lines(listed.out).size(), 2u) << listed;
    EXPECT_NE(listed.out.find(L"Invoice"), std::wstring::npos) << listed;
    EXPECT_EQ(listed.out.find(L"Letterhead"), std::wstring::npos) << listed;
    // Exit code 1 means that a well-formed request found nothing, unlike the 2 for refused
    // arguments.
    EXPECT_EQ(RunHost({L"overlays", L"remove", L"1"}).exitCode, 1u) << "no overlay 1 any more";
    WritePrivateProfileStringW(L"Defined Overlay", nullptr, nullptr, ini.c_str());
}

TEST_F(HostStores, FontsMapsAFaceAndDownloadsItAgain) {
    InstallSamples();
    HostResult mapped = RunHost({L"fonts", kColorPrinter, L"--map", L"QELT Test Face=Courier"});
    ASSERT_EQ(mapped.exitCode, 0u) << mapped;
    // LineStartingWith gives an empty string when no line matches, so this tells a missing face
    // from a wrong target in the next check.
    EXPECT_NE(LineStartingWith(mapped.out, L"QELT Test Face"), L"") << mapped;
    EXPECT_NE(LineStartingWith(mapped.out, L"QELT Test Face").find(L"-> Courier"), std::wstring::npos) << mapped;
    HostResult shown = RunHost({L"fonts", kColorPrinter});
    EXPECT_EQ(LineStartingWith(shown.out, L"QELT Test Face"), LineStartingWith(mapped.out, L"QELT Test Face"))
        << "stored in the table";
    // A hyphen as the target removes the mapping, so the face has no line any more.
    HostResult again = RunHost({L"fonts", kColorPrinter, L"--map", L"QELT Test Face=-"});
    EXPECT_EQ(LineStartingWith(again.out, L"QELT Test Face"), L"") << again;

    // An unknown target font is a bad argument, hence 2, while a printer with no resident fonts at
    // all ends with 1 below.
    HostResult unknown = RunHost({L"fonts", kColorPrinter, L"--map", L"Arial=No Such Font"});
    EXPECT_EQ(unknown.exitCode, 2u) << unknown;
    HostResult none = RunHost({L"fonts", kMonoPrinter});
    EXPECT_EQ(none.exitCode, 1u) << none;
    EXPECT_NE(none.err.find(L"no resident fonts"), std::wstring::npos) << none;
}

}  // namespace
}  // namespace qelt::test
