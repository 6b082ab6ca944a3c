#include "model/offered_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "model/model_table.h"
#include "model/paper_tables.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

// Rows of the sample master paper table, and a row past its end.
constexpr int kRowA4 = 0, kRowA5 = 1, kRowLetter = 5, kRowFreeSize264 = 15, kRowPastTable = 40;

// A small model: its paper list holds A4, A5, the free size 264, a row past the master table and
// Letter; its source list puts the automatic source behind tray 1 and two optional trays, and has a
// position that names no source.
std::unique_ptr<ModelEntry> FixtureModel() {
    auto m = std::make_unique<ModelEntry>();
    const int papers[] = {kRowA4, kRowA5, kRowFreeSize264, kRowPastTable, kRowLetter};
    m->info.paperCount = static_cast<int16_t>(std::size(papers));
    std::copy(std::begin(papers), std::end(papers), m->info.paperList);
    m->paperDescriptors[kRowA4] = 0x00020000;
    m->paperDescriptors[kRowLetter] = 0x00080000;
    m->paperDescriptors[kRowFreeSize264] = 0x000E0000;
    // Source rows: 0 automatic (7), 1 tray 1, 2-5 optional trays 259-262, 6 feeder 258, 7 manual (4).
    const int sources[] = {1, 2, 3, 0, 4, 5, 6, -1, 7};
    m->info.sourceCount = static_cast<int16_t>(std::size(sources));
    std::copy(std::begin(sources), std::end(sources), m->info.sourceList);
    return m;
}

class OfferedLists : public testing::Test {
   protected:
    void SetUp() override { EnsureModel(test::kColor2620); }  // loads the master paper table
    test::DataSet data;
};

TEST_F(OfferedLists, FinisherKeepsOnlyPapersItCanDeliver) {
    struct Case {
        uint32_t a5Descriptor;
        bool finisher;
        bool a5Offered;
    } cases[] = {
        // A paper without an output bin is offered only without the finisher.
        {0, false, true},
        {0, true, false},
        {0x00000100, true, false},
        {0xFFF1FFFF, true, false},  // every bit but the output bins
        {0xFFF1FFFF, false, true},
        // Any one output bin lets the finisher deliver it.
        {0x00020000, true, true},
        {0x00040000, true, true},
        {0x00080000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a5Descriptor << " finisher " << c.finisher);
        auto m = FixtureModel();
        m->paperDescriptors[kRowA5] = c.a5Descriptor;
        // The caller's word counts, not the model's finisher bit.
        m->info.wFinisherType = c.finisher ? 0 : kFinisherInstalled;
        const OfferedPapers offered = PapersOffered(*m, c.finisher);
        // Paper 264 and the position past the master table are never offered.
        std::vector<int> expected = {0};
        if (c.a5Offered)
            expected.push_back(1);
        expected.push_back(4);
        EXPECT_EQ(std::vector<int>(offered.begin(), offered.end()), expected);
    }
}

TEST_F(OfferedLists, AutomaticSourceFirstThenTheInstalledOnes) {
    struct Case {
        uint16_t sourceOption;
        std::vector<int> ids;
    } cases[] = {
        {0x0000, {7, 1, 4}},
        {0x0001, {7, 1, 259, 4}},
        {0x0002, {7, 1, 259, 260, 4}},
        {0x0003, {7, 1, 259, 260, 261, 4}},
        {0x0004, {7, 1, 259, 260, 261, 262, 4}},
        {0x00FF, {7, 1, 259, 260, 261, 262, 4}},
        {0x0100, {7, 1, 258, 4}},
        {0x0200, {7, 1, 4}},
        {0x0104, {7, 1, 259, 260, 261, 262, 258, 4}},
    };
    const auto m = FixtureModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.sourceOption);
        std::vector<int> ids;
        for (const OfferedSource& s : SourcesOffered(m->info, c.sourceOption)) {
            EXPECT_EQ(s.row, &SourceRows()[m->info.sourceList[s.position]]);
            ids.push_back(s.row->id);
        }
        EXPECT_EQ(ids, c.ids);
        for (const int id : {258, 259, 260, 261, 262})
            EXPECT_EQ(SourceInstalled(id, c.sourceOption), std::count(c.ids.begin(), c.ids.end(), id) == 1) << id;
    }
}

}  // namespace
}  // namespace qelt
