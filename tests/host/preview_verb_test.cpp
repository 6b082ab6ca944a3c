// preview: the layout preview of a record written as a PNG file of the size asked for, and the
// command-line mistakes of the verb.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/host_fixture.h"
#include "tests/support/scratch_profile.h"

namespace qelt::test {
namespace {

using HostPreview = HostTest;

// Width and height from the PNG header; 0 x 0 when the file is not a PNG.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes) {
    // The length test comes first, so the later reads stay inside the string: 24 bytes cover the
    // signature at 0 to 7, the chunk length at 8, the IHDR tag at 12, the width at 16 and the
    // height at 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    // PNG stores numbers with the high byte first. The bytes 00 00 01 04 build up as 0, 0, 1 and
    // then 1 * 256 + 4 = 260.
    auto be32 = [&](size_t at) {
        unsigned v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST_F(HostPreview, WritesThePictureOfTheMergedRecord) {
    InstallSamples();
    ScratchFolder scratch;
    HostResult plain = RunHost({L"preview", kColorPrinter, L"--png", scratch.File(L"plain.png"), L"--size", L"200x260"});
    ASSERT_EQ(plain.exitCode, 0u) << plain;
    EXPECT_NE(plain.out.find(scratch.File(L"plain.png")), std::wstring::npos) << plain;
    EXPECT_EQ(PngSize(scratch.ReadBytes(L"plain.png")), std::make_pair(200u, 260u));

    HostResult fourUp = RunHost({L"preview", kColorPrinter, L"--set", L"multipage=2", L"--set", L"dmDuplex=2", L"--png",
                                 scratch.File(L"four.png"), L"--size", L"200x260"});
    ASSERT_EQ(fourUp.exitCode, 0u) << fourUp;
    EXPECT_EQ(PngSize(scratch.ReadBytes(L"four.png")), std::make_pair(200u, 260u));
    // Both pictures have the same size, so a difference in the bytes has to come from the drawn
    // layout.
    EXPECT_NE(scratch.ReadBytes(L"four.png"), scratch.ReadBytes(L"plain.png")) << "the layout shows in the picture";
}

TEST_F(HostPreview, MistakesGiveOneErrorLineAndNoPicture) {
    ScratchFolder scratch;
    const std::wstring png = scratch.File(L"x.png");
    // Exit code 2 marks a mistake in the arguments, 1 a printer that cannot be found. The mentions
    // text must turn up in the error line, so the user learns which argument was wrong.
    struct Case {
        std::vector<std::wstring> args;
        DWORD exitCode;
        const wchar_t* mentions;
    } cases[] = {
        {{L"preview", kColorPrinter}, 2, L"--png"},
        {{L"preview", kColorPrinter, L"--png", png, L"--size", L"20x400"}, 2, L"--size"},
        {{L"preview", kColorPrinter, L"--png", png, L"--size", L"300"}, 2, L"--size"},
        {{L"preview", kColorPrinter, L"--png", png, L"--set", L"noSuchField=1"}, 2, L"noSuchField"},
        {{L"preview", L"No Such Printer", L"--png", png}, 1, L"No Such Printer"},
    };
    for (const Case& c : cases) {
        HostResult result = RunHost(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result;
        EXPECT_NE(result.err.find(c.mentions), std::wstring::npos) << result;
        // The cases share one path, so a picture left behind by an earlier case would also fail
        // here.
        EXPECT_EQ(scratch.ReadBytes(L"x.png"), "") << result;
    }
}

}  // namespace
}  // namespace qelt::test
