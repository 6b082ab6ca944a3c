/*
 * Exercises the plain value rules behind an overlay selection, with no window open: the name, form
 * and page texts, the choice of an id for a new overlay, and the fixed row of selected ids. The
 * text checks answer 0 or a message id, and the two normalising ones also hand back the tidied
 * text through a pointer. Ids are single bits, and 0 marks a free slot. Each test builds its own
 * inputs and shares nothing with the others.
 */
#include "sheets/dialogs/overlay_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelt {
namespace {

std::string Narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}

TEST(OverlayValues, NamesFormsAndPagesAreCheckedAndNormalised) {
    EXPECT_EQ(CheckOverlayName(L""), kMsgNameEmpty);
    EXPECT_EQ(CheckOverlayName(L"Letter!head"), kMsgNameHasBang);
    EXPECT_EQ(CheckOverlayName(L"Letterhead"), 0u);

    struct Case {
        const wchar_t* text;
        UINT message;
        const wchar_t* normal;
    } forms[] = {
        {L"1 2,3", 0, L"1,2,3"},
        {L" 7 ", 0, L"7"},
        {L"0,32767", 0, L"0,32767"},
        {L"", kMsgFormsEmpty, nullptr},
        {L" , ", kMsgNoFormNumber, nullptr},
        {L"1,2,3,4", kMsgTooManyForms, nullptr},
        {L"40000", kMsgFormTooHigh, nullptr},
        {L"1;2", kMsgFormsBadCharacter, nullptr},
        {L"-1", kMsgFormsBadCharacter, nullptr},
    };
    for (const Case& c : forms) {
        SCOPED_TRACE(Narrow(c.text));
        // A refused text must leave the output alone, so the string starts with a marker that the
        // cases with a null normal expect to find again.
        std::wstring normal = L"untouched";
        EXPECT_EQ(NormalizeFormNumbers(c.text, &normal), c.message);
        EXPECT_EQ(normal, c.normal ? c.normal : L"untouched");
    }
    // 5-3 is turned round to 3-5, 9- runs on to page 999, and 1,2,3 is joined to 1-3.
    Case pages[] = {
        {L"5-3,9-", 0, L"3-5,9-999"},
        {L"1,2,3,7", 0, L"1-3,7"},
        {L"", 0, L""},
        {L"1000", kMsgPageTooHigh, nullptr},
        {L"1-3-", kMsgPagesBadCharacter, nullptr},
        {L"a", kMsgPagesBadCharacter, nullptr},
    };
    for (const Case& c : pages) {
        SCOPED_TRACE(Narrow(c.text));
        std::wstring normal = L"untouched";
        EXPECT_EQ(NormalizeCustomPages(c.text, &normal), c.message);
        EXPECT_EQ(normal, c.normal ? c.normal : L"untouched");
    }
    EXPECT_EQ(CheckPageSelection(4, L""), kMsgCustomPagesEmpty);
    EXPECT_EQ(CheckPageSelection(4, L"2"), 0u);
    EXPECT_EQ(CheckPageSelection(1, L""), 0u);
}

std::vector<OverlayDefinition> Definitions(std::initializer_list<std::pair<uint32_t, const wchar_t*>> items) {
    std::vector<OverlayDefinition> list;
    for (const auto& [id, name] : items) {
        OverlayDefinition d = {};
        d.id = id;
        wcsncpy(d.name, name, 63);
        list.push_back(d);
    }
    return list;
}

TEST(OverlayValues, NewIdsTakeTheLowestFreeBit) {
    std::vector<OverlayDefinition> all;
    for (int bit = 0; bit < 32; ++bit)
        all.push_back(Definitions({{1u << bit, L"F"}})[0]);
    EXPECT_EQ(LowestFreeOverlayId(all), 0u) << "32 defined: no id left";
    // Index 2 holds 1 << 2 = 4, so that bit becomes the lowest gap.
    all.erase(all.begin() + 2);  // the overlay with id 4
    EXPECT_EQ(LowestFreeOverlayId(all), 4u);
    EXPECT_EQ(LowestFreeOverlayId({}), 1u);
}

TEST(OverlayValues, SlotsFillFromTheFrontAndCloseUp) {
    uint32_t slots[kOverlaySlots] = {2, 8, 0, 0};
    // Two slots are free and three new ids come in: the add is refused whole instead of filling
    // what fits.
    const uint32_t three[] = {1, 4, 16};
    EXPECT_EQ(AddToSlots(slots, three), kMsgTooManySelected);
    EXPECT_EQ(slots[2], 0u) << "a refused add changes nothing";
    // 8 is already selected and takes no second slot, so just 1 is appended.
    const uint32_t again[] = {8, 1};
    EXPECT_EQ(AddToSlots(slots, again), 0u);
    EXPECT_EQ((std::vector<uint32_t>(slots, slots + 4)), (std::vector<uint32_t>{2, 8, 1, 0}));
    RemoveFromSlots(slots, 2);
    EXPECT_EQ((std::vector<uint32_t>(slots, slots + 4)), (std::vector<uint32_t>{8, 1, 0, 0}))
        << "removing the first of three moves the others up";
}

TEST(OverlayValues, CancelRestoresSlotsWhoseDefinitionStillStands) {
    std::vector<OverlayDefinition> before = Definitions({{1, L"Letterhead"}, {2, L"Invoice"}, {4, L"Draft"}});
    uint32_t slots[kOverlaySlots] = {1, 2, 4, 0};
    OverlaySlotSnapshot snapshot = SnapshotSlots(slots, 1, before);
    // In the dialog: one overlay taken out of the selection, one definition deleted, one renamed.
    RemoveFromSlots(slots, 1);
    // Id 1 keeps its definition and name, so it comes back. Id 2 is gone and id 4 has another
    // name, so neither is restored although the snapshot holds both.
    std::vector<OverlayDefinition> after = Definitions({{1, L"Letterhead"}, {4, L"Renamed"}});
    RestoreSlots(snapshot, after, slots);
    EXPECT_EQ((std::vector<uint32_t>(slots, slots + 4)), (std::vector<uint32_t>{1, 0, 0, 0}));
    EXPECT_EQ(snapshot.mode, 1);
}

}  // namespace
}  // namespace qelt
