/*
 * Checks the wrappers around Windows profile files: reading strings and numbers, listing the keys
 * of a section, and writing and deleting. Each test gets its own scratch folder and works on one
 * test.ini in it, so nothing carries over between tests.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

class Profile : public testing::Test {
protected:
    test::ScratchFolder dir;
    // Must stay below dir, since members are initialised in the order of their declaration and
    // this one uses the folder.
    std::wstring file = dir.File(L"test.ini");
};

TEST_F(Profile, ReadsCutsAndReportsAbsentKeys) {
    ASSERT_TRUE(dir.WriteAnsi(L"test.ini", "[Model]\nName=Varnelco QL\nCount=  42  \nNeg=-1\n"));
    wchar_t buf[64];
    EXPECT_EQ(ReadProfileString(file.c_str(), L"MODEL", L"name", buf, 64), 11u);
    EXPECT_STREQ(buf, L"Varnelco QL");
    // Capacity 6 holds five characters and the NUL.
    EXPECT_EQ(ReadProfileString(file.c_str(), L"Model", L"Name", buf, 6), 5u);
    EXPECT_STREQ(buf, L"Varne");
    // The buffer still holds the cut name from the read before, so this shows that an absent key
    // empties it.
    EXPECT_EQ(ReadProfileString(file.c_str(), L"Model", L"Missing", buf, 64), 0u);
    EXPECT_STREQ(buf, L"");
    EXPECT_EQ(ReadProfileString(L"", L"Model", L"Name", buf, 64), 0u);
    EXPECT_EQ(ReadProfileInt(file.c_str(), L"Model", L"Count", -1), 42);
    // The default differs from the stored number, so the -1 can only come from the file; the next
    // line gets its -1 from the default.
    EXPECT_EQ(ReadProfileInt(file.c_str(), L"Model", L"Neg", 0), -1);
    EXPECT_EQ(ReadProfileInt(file.c_str(), L"Model", L"Missing", -1), -1);
    EXPECT_EQ(ReadProfileText(file.c_str(), L"Model", L"Name"), L"Varnelco QL");
}

TEST_F(Profile, ListsEveryKeyOfALargeSectionInOrder) {
    std::string text = "[Big]\n";
    // With their NULs the 600 names take 14890 characters, so a list cut off by a small buffer
    // would fail the count or the last name.
    for (int i = 0; i < 600; ++i)
        text += "Key_" + std::to_string(i) + "_with_a_long_name=1\n";
    // A second section shows that the listing ends where the first one does.
    text += "[Other]\nX=1\n";
    ASSERT_TRUE(dir.WriteAnsi(L"test.ini", text));
    auto keys = ReadSectionKeys(file.c_str(), L"big");
    ASSERT_EQ(keys.size(), 600u);
    EXPECT_EQ(keys.front(), L"Key_0_with_a_long_name");
    EXPECT_EQ(keys.back(), L"Key_599_with_a_long_name");
    EXPECT_TRUE(ReadSectionKeys(file.c_str(), L"Missing").empty());
}

TEST_F(Profile, WritesDeletesAndKeepsUnicodeText) {
    // The file has to exist with its byte-order mark before the first write, or Windows would
    // store the text in the ANSI code page and could lose characters.
    ASSERT_TRUE(EnsureUnicodeProfile(file.c_str()));
    ASSERT_TRUE(EnsureUnicodeProfile(file.c_str()));  // an existing file is left as it is
    const wchar_t* text = L"\u6a5f\u5bc6\u6587\u66f8 \u00e9t\u00e9";
    ASSERT_TRUE(WriteProfileText(file.c_str(), L"WaterMark", L"W0000001", text));
    ASSERT_TRUE(WriteProfileText(file.c_str(), L"WaterMark", L"W0000002", L"second"));
    // Flushing makes the read that follows depend on what reached the file.
    FlushProfileCache(file.c_str());
    EXPECT_EQ(ReadProfileText(file.c_str(), L"WaterMark", L"W0000001"), text);

    // Deleting one key must leave its neighbour in place; deleting the section then removes the
    // rest.
    ASSERT_TRUE(DeleteProfileKey(file.c_str(), L"WaterMark", L"W0000001"));
    EXPECT_EQ(ReadSectionKeys(file.c_str(), L"WaterMark"), std::vector<std::wstring>{L"W0000002"});
    ASSERT_TRUE(DeleteProfileSection(file.c_str(), L"WaterMark"));
    EXPECT_TRUE(ReadSectionKeys(file.c_str(), L"WaterMark").empty());
    // The file kept its byte-order mark through the writes.
    EXPECT_EQ(dir.ReadBytes(L"test.ini").substr(0, 2), "\xFF\xFE");
}

}  // namespace
}  // namespace qelt
