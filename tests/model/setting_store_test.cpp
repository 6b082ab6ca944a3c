// The driver setting store: the index section of the user INI file ("numDefine", "Entry",
// "FILE%d") and the 4518-byte setting files, with hostile index values and files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/setting_store.h"
#include "platform/profile.h"
#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

// Googletest builds a new fixture for each test, so every test starts with its own scratch folder
// and no entries left by another one.
class SettingStoreTest : public testing::Test {
protected:
    std::wstring Value(const wchar_t* key) const {
        return ReadProfileText(index_.iniFile.c_str(), index_.section.c_str(), key, 512);
    }
    void SetValue(const wchar_t* key, const wchar_t* value) const {
        WriteProfileText(index_.iniFile.c_str(), index_.section.c_str(), key, value);
    }
    // The names come in the order of "Entry", not by slot number, and the two fixed entries in
    // slots 1 and 2 are not among them.
    std::vector<std::wstring> SavedNames() const {
        std::vector<std::wstring> names;
        for (const SettingEntry& e : SavedSettings(index_))
            names.push_back(e.name);
        return names;
    }

    // Must stay declared before index_: members are initialised in the order of declaration, and
    // the path in index_ is built from this folder.
    test::ScratchFolder folder_;
    SettingIndex index_ = SettingIndexOf(folder_.File(L"QELT.INI").c_str(), L"ABC.DEF");
};

// The part of the default file's name before the dot names both: "ABC.DEF" gives the section "ABC,
// Driver Setting File", and slot 5 gives the file ABC.B5.
TEST_F(SettingStoreTest, SectionAndFilesAreNamedAfterTheDefaultFile) {
    EXPECT_EQ(index_.section, L"ABC, Driver Setting File");
    EXPECT_EQ(SettingFilePath(L"C:\\x", index_, 5), L"C:\\x\\ABC.B5");
}

// The result tells whether the entries were created. A second call finds them, returns false and
// leaves the names as they are, even when it is given other ones.
TEST_F(SettingStoreTest, FirstUseCreatesTheFixedEntriesOnce) {
    EXPECT_TRUE(EnsureSettingIndex(index_, L"Defaults", L"Modified"));
    EXPECT_EQ(Value(L"FILE1"), L"Defaults");
    EXPECT_EQ(Value(L"FILE2"), L"Modified");
    EXPECT_EQ(Value(L"Entry"), L"1,2,");
    EXPECT_EQ(Value(L"numDefine"), L"2");
    EXPECT_FALSE(EnsureSettingIndex(index_, L"Other", L"Other"));
    EXPECT_EQ(Value(L"FILE1"), L"Defaults");
}

// Save A, save B, delete A: "Entry" holds 1,2,4, and the next save takes the free slot 3.
TEST_F(SettingStoreTest, DeletedSlotIsReusedByTheNextSave) {
    EnsureSettingIndex(index_, L"Defaults", L"Modified");
    // Slots 1 and 2 belong to the fixed entries, so the first save gets 3.
    EXPECT_EQ(RegisterSetting(index_, L"A"), 3);
    EXPECT_EQ(RegisterSetting(index_, L"B"), 4);
    EXPECT_TRUE(UnregisterSetting(index_, L"A"));
    EXPECT_EQ(Value(L"Entry"), L"1,2,4,");
    EXPECT_EQ(Value(L"numDefine"), L"3");
    EXPECT_EQ(Value(L"FILE3"), L"A") << "the name key stays for reuse";
    EXPECT_EQ(RegisterSetting(index_, L"C"), 3);
    // The reused slot goes to the end of the list. SavedNames therefore gives B (slot 4) before C
    // (slot 3), and C has replaced the name A that FILE3 still held.
    EXPECT_EQ(Value(L"Entry"), L"1,2,4,3,");
    EXPECT_EQ(SavedNames(), (std::vector<std::wstring>{L"B", L"C"}));
    EXPECT_EQ(SlotOfSetting(index_, L"C"), 3);
    EXPECT_EQ(SlotOfSetting(index_, L"c"), 0) << "names compare with case";
    EXPECT_FALSE(UnregisterSetting(index_, L"none"));
}

TEST_F(SettingStoreTest, EveryTakenSlotRefusesTheNextSave) {
    EnsureSettingIndex(index_, L"Defaults", L"Modified");
    for (int slot = 3; slot <= 16; ++slot)
        EXPECT_EQ(RegisterSetting(index_, (L"S" + std::to_wstring(slot)).c_str()), slot);
    // Slots 3 to 16 hold 14 saves. After them the result is 0, which is no slot number and so can
    // mean a refusal.
    EXPECT_EQ(RegisterSetting(index_, L"one more"), 0);
    EXPECT_EQ(SavedNames().size(), 14u);
}

// "Entry" as a hand might have edited it: only numbers 1 to 16, each once, and at most 16
// numbers are read.
TEST(SettingEntry, ReadsWithinBounds) {
    struct Case {
        const wchar_t* entry;
        std::vector<int> slots;
    } cases[] = {
        {L"1,2,5,3,", {1, 2, 5, 3}},
        {L"1,2", {1, 2}},
        {L"", {}},
        {L"0,17,-3,99999999999,", {}},
        {L"2,2,3,3,", {2, 3}},
        {L" 4 , x, ,7,", {4, 7}},
        {L"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {L"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,5,", {1}},
    };
    // In the last case the sixteen ones use up the numbers that are read, so the valid 5 behind
    // them is lost. In " 4 , x, ,7," the blanks around 4 are ignored and the parts without a
    // number are skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.entry)));
        EXPECT_EQ(ParseSettingEntry(c.entry), c.slots);
    }
    EXPECT_EQ(FormatSettingEntry({1, 2, 4}), L"1,2,4,");
}

TEST_F(SettingStoreTest, LongAndQuotedNamesStayWithinTheirBounds) {
    EnsureSettingIndex(index_, L"Defaults", L"Modified");
    // Written past RegisterSetting to get states it would not produce here: slot 4 is listed
    // without a FILE4 key, and FILE3 is longer than a name may be.
    SetValue(L"Entry", L"1,2,3,4,");
    SetValue(L"FILE3", std::wstring(300, L'x').c_str());
    // The Windows profile functions strip a pair of quotes around a value when they read it, so a
    // name that has its own quotes is the case that could come back changed.
    RegisterSetting(index_, L"\"quoted\"");  // slot 5
    SetValue(L"Entry", L"1,2,3,4,5,");
    const std::vector<std::wstring> names = SavedNames();
    ASSERT_EQ(names.size(), 2u) << "slot 4 has no name";
    EXPECT_EQ(names[0].size(), static_cast<size_t>(kSettingNameChars));
    EXPECT_EQ(names[1], L"\"quoted\"");
    EXPECT_EQ(SlotOfSetting(index_, L"\"quoted\""), 5);
}

// One known value in each of the two blocks is enough for the round trip to show that both were
// stored and read from their own place.
SettingBlocks SampleBlocks() {
    SettingBlocks b = {};
    b.model.info.dwCaps = 0x12345678;
    b.model.info.defaultPaper = 7;
    b.settings.UDCopies = 42;
    return b;
}

TEST_F(SettingStoreTest, SettingFileRoundTripsInTheFixedLayout) {
    const std::wstring path = folder_.File(L"ABC.B3");
    ASSERT_TRUE(WriteSettingFile(path.c_str(), SampleBlocks()));
    const std::string bytes = folder_.ReadBytes(L"ABC.B3");
    // The size is the sum of the parts: 6 bytes of head (chunk count, tag, length), 1992 of model
    // data, 4 of head (tag, length) from offset 1998, and 2516 of settings.
    ASSERT_EQ(bytes.size(), 4518u);
    uint16_t head[3];
    std::memcpy(head, bytes.data(), sizeof head);
    EXPECT_EQ(head[0], 2);
    EXPECT_EQ(head[1], 1);
    EXPECT_EQ(head[2], 1992);
    uint16_t second[2];
    std::memcpy(second, bytes.data() + 1998, sizeof second);
    EXPECT_EQ(second[0], 2);
    EXPECT_EQ(second[1], 2516);
    auto read = std::make_unique<SettingBlocks>();
    ASSERT_TRUE(ReadSettingFile(path.c_str(), read.get()));
    EXPECT_EQ(read->model.info.dwCaps, 0x12345678u);
    EXPECT_EQ(read->settings.UDCopies, 42);
}

// A file of the wrong size, other tags or other chunk lengths is not read: the blocks keep
// what they held.
TEST_F(SettingStoreTest, MalformedSettingFilesAreNotRead) {
    const std::wstring path = folder_.File(L"ABC.B3");
    ASSERT_TRUE(WriteSettingFile(path.c_str(), SampleBlocks()));
    const std::string good = folder_.ReadBytes(L"ABC.B3");
    // Changes two bytes in a fresh copy of the good file, so each patched case has a single fault
    // and still 4518 bytes. The size check alone cannot turn it away; the tags and lengths must be
    // compared.
    auto patched = [&](size_t at, uint16_t value) {
        std::string b = good;
        std::memcpy(b.data() + at, &value, 2);
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short", good.substr(0, 4517)},
        {"long", good + "x"},
        {"empty", ""},
        {"three chunks", patched(0, 3)},
        {"model tag 2", patched(2, 2)},
        {"model length 4000", patched(4, 4000)},
        {"settings tag 1", patched(1998, 1)},
        {"settings length 4000", patched(2000, 4000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder_.WriteAnsi(L"bad.B3", c.bytes));
        auto blocks = std::make_unique<SettingBlocks>();
        // The fill makes a partial read visible. The cast below is needed because UDCopies is
        // signed: the bytes DE DE read as -8482, while the plain literal 0xdede is 57054.
        std::memset(blocks.get(), 0xde, sizeof *blocks);
        EXPECT_FALSE(ReadSettingFile(folder_.File(L"bad.B3").c_str(), blocks.get()));
        EXPECT_EQ(blocks->settings.UDCopies, static_cast<int16_t>(0xdede)) << "untouched";
    }
    EXPECT_FALSE(ReadSettingFile(folder_.File(L"missing.B3").c_str(), std::make_unique<SettingBlocks>().get()));
}

}  // namespace
}  // namespace qelt
