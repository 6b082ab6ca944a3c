/*
 * Exercises a linked list whose records are global memory handles, through adding, removing and
 * iterating. The fixture initialises the list with the size of Entry before each test and clears
 * it afterwards. Add fills a record under a lock of its own, and Values walks the list to its end,
 * so neither leaves an iteration open. Tests that stop early or remove records while walking check
 * the cursor, the lock count and the order that remains.
 */
#include "controls/record_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qelt {
namespace {

struct Entry {
    // Counted in the record size given to RecordListInit, so the list's links and the value share
    // one block.
    RecordLink link;
    int32_t value;
};

class RecordListTest : public testing::Test {
protected:
    void SetUp() override { RecordListInit(&list_, sizeof(Entry)); }
    void TearDown() override { RecordListClear(&list_); }

    HGLOBAL Add(int32_t value) {
        HGLOBAL h = RecordListAdd(&list_);
        auto* e = static_cast<Entry*>(GlobalLock(h));
        e->value = value;
        GlobalUnlock(h);
        return h;
    }
    std::vector<int32_t> Values() {
        std::vector<int32_t> out;
        RecordListBegin(&list_);
        while (auto* e = static_cast<Entry*>(RecordListNext(&list_)))
            out.push_back(e->value);
        return out;
    }
    RecordList list_;
};

TEST_F(RecordListTest, KeepsOrderAndZeroFillsNewRecords) {
    HGLOBAL h = RecordListAdd(&list_);
    auto* e = static_cast<Entry*>(GlobalLock(h));
    EXPECT_EQ(e->value, 0);
    GlobalUnlock(h);
    RecordListRemove(&list_, h);
    Add(1);
    Add(2);
    Add(3);
    EXPECT_EQ(list_.count, 3);
    EXPECT_EQ(Values(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(list_.cursor, nullptr) << "reaching the end ends the iteration";
}

// Removes the middle, then the tail, then the sole record. Taking out c clears lastAdded although
// last falls back to a, so the two fields are not interchangeable.
TEST_F(RecordListTest, RemovingLinksTheNeighboursAndClearsLastAdded) {
    HGLOBAL a = Add(1), b = Add(2), c = Add(3);
    EXPECT_EQ(list_.lastAdded, c);
    EXPECT_TRUE(RecordListRemove(&list_, b));
    EXPECT_EQ(Values(), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(RecordListRemove(&list_, c));
    EXPECT_EQ(list_.lastAdded, nullptr);
    EXPECT_EQ(list_.last, a);
    EXPECT_TRUE(RecordListRemove(&list_, a));
    EXPECT_EQ(list_.first, nullptr);
    EXPECT_EQ(list_.count, 0);
}

TEST_F(RecordListTest, RefusesRecordsItDoesNotHold) {
    RecordList other;
    RecordListInit(&other, sizeof(Entry));
    HGLOBAL foreign = RecordListAdd(&other);
    Add(1);
    EXPECT_FALSE(RecordListRemove(&list_, foreign));
    EXPECT_FALSE(RecordListRemove(&list_, nullptr));
    EXPECT_EQ(list_.count, 1);
    // TearDown clears only list_, so this second list has to be cleared here.
    RecordListClear(&other);
}

TEST_F(RecordListTest, IterationsNestAndEndIsHarmlessWithoutOne) {
    RecordListEnd(&list_);
    Add(1);
    Add(2);
    std::vector<int> pairs;
    RecordListBegin(&list_);
    // The inner walk starts and finishes while outer is still in use: its end must resume the
    // outer walk at record 1, giving 11, 12 and then 21, 22.
    while (auto* outer = static_cast<Entry*>(RecordListNext(&list_))) {
        RecordListBegin(&list_);
        while (auto* inner = static_cast<Entry*>(RecordListNext(&list_)))
            pairs.push_back(outer->value * 10 + inner->value);
    }
    EXPECT_EQ(pairs, (std::vector<int>{11, 12, 21, 22}));
    RecordListBegin(&list_);
    RecordListNext(&list_);
    RecordListEnd(&list_);
    EXPECT_EQ(list_.cursor, nullptr);
    EXPECT_EQ(GlobalFlags(list_.first) & GMEM_LOCKCOUNT, 0u) << "ending early unlocks the record";
}

TEST_F(RecordListTest, RemovingTheCurrentRecordKeepsTheIterationGoing) {
    Add(1);
    Add(2);
    Add(3);
    std::vector<int32_t> seen;
    RecordListBegin(&list_);
    while (auto* e = static_cast<Entry*>(RecordListNext(&list_))) {
        seen.push_back(e->value);
        if (e->value == 2)
            RecordListRemove(&list_, GlobalHandle(e));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Values(), (std::vector<int32_t>{1, 3}));
}

}  // namespace
}  // namespace qelt
