// watermarks: the machine's list changed through the driver's store, as the dialog would see it.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "model/watermark_store.h"
#include "tests/host/host_fixture.h"

namespace qelt::test {
namespace {

// The driver's watermark section, saved before the test and put back after it.
class HostWatermarks : public testing::Test {
protected:
    void SetUp() override { saved_ = ReadWatermarkList(ini_.c_str()); }
    void TearDown() override { WriteWatermarkList(ini_.c_str(), saved_); }
    // Reads the store afresh on each call and compares keys without regard to case. The pointer
    // goes into list_, so it is valid until the next Find.
    const WatermarkEntry* Find(const wchar_t* key) {
        list_ = ReadWatermarkList(ini_.c_str());
        for (const WatermarkEntry& e : list_)
            if (_wcsicmp(e.key, key) == 0)
                return &e;
        return nullptr;
    }

    std::wstring ini_ = DriverIniPath();
    std::vector<WatermarkEntry> saved_;
    std::vector<WatermarkEntry> list_;
};

TEST_F(HostWatermarks, EditChangesOneWatermarkThroughTheStore) {
    // Starts from an empty list, so that neither the machine's own watermarks nor a key already
    // taken affect the key expected below.
    ASSERT_TRUE(WriteWatermarkList(ini_.c_str(), std::vector<WatermarkEntry>{}));
    HostResult added = RunHost({L"watermarks", L"add", L"AB", L"--size", L"40"});
    ASSERT_EQ(added.exitCode, 0u) << added;
    // The expected key matches the sum of the character codes: A and B are 65 + 66 = 131, and TOP
    // in the next test is 84 + 79 + 80 = 243.
    EXPECT_NE(added.out.find(L"W0000131"), std::wstring::npos) << added;

    // The lower-case key must find the entry stored as W0000131, and the new text must not change
    // that key.
    HostResult edited = RunHost({L"watermarks", L"edit", L"w0000131", L"--text", L"Entwurf", L"--size", L"100",
                                 L"--angle", L"-30", L"--position", L"6", L"--frame", L"3", L"--colour", L"FF0000"});
    ASSERT_EQ(edited.exitCode, 0u) << edited;
    const WatermarkEntry* e = Find(L"W0000131");
    ASSERT_NE(e, nullptr) << "the key stays";
    EXPECT_STREQ(e->text, L"Entwurf");
    EXPECT_EQ(e->size, 100);
    EXPECT_EQ(e->angle, -30);
    EXPECT_EQ(e->basePosition, 6);
    EXPECT_EQ(e->trim, 3);
    // The option takes red first, while a COLORREF holds red in the low byte, so FF0000 is stored
    // as 0x0000FF.
    EXPECT_EQ(e->color, 0x0000FFu);
    EXPECT_STREQ(e->faceName, L"Arial") << "what the options leave alone stays";

    HostResult list = RunHost({L"watermarks", L"list"});
    EXPECT_NE(LineStartingWith(list.out, L"W0000131").find(L"Entwurf"), std::wstring::npos) << list;
}

TEST_F(HostWatermarks, EditRefusesBadValuesAndUnknownKeysAndChangesNothing) {
    ASSERT_TRUE(WriteWatermarkList(ini_.c_str(), std::vector<WatermarkEntry>{}));
    ASSERT_EQ(RunHost({L"watermarks", L"add", L"TOP"}).exitCode, 0u);
    // A copy of the entry's bytes, since the pointer from Find dies with the next read; it is
    // empty if the entry is missing.
    const std::string before = [&] {
        const WatermarkEntry* e = Find(L"W0000243");
        return e ? std::string(reinterpret_cast<const char*>(e), sizeof *e) : std::string();
    }();
    struct Case {
        std::vector<std::wstring> args;
        // 2 for a bad or missing argument, 1 for a key that is not in the list.
        DWORD exitCode;
    } cases[] = {
        {{L"watermarks", L"edit", L"W0000243", L"--position", L"7"}, 2},
        {{L"watermarks", L"edit", L"W0000243", L"--frame", L"-1"}, 2},
        {{L"watermarks", L"edit", L"W0000243", L"--size", L"0"}, 2},
        {{L"watermarks", L"edit", L"W0000243", L"--text", L"A,B"}, 2},
        {{L"watermarks", L"edit", L"W0000243", L"--text", std::wstring(64, L'x')}, 2},
        {{L"watermarks", L"edit", L"W9999999", L"--size", L"10"}, 1},
        {{L"watermarks", L"edit"}, 2},
    };
    for (const Case& c : cases) {
        HostResult r = RunHost(c.args);
        SCOPED_TRACE(Narrow(c.args.back()));
        EXPECT_EQ(r.exitCode, c.exitCode) << r;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r;
    }
    const WatermarkEntry* e = Find(L"W0000243");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e), sizeof *e), before);
}

}  // namespace
}  // namespace qelt::test
