// The job attributes the spooler asks for before a job is spooled.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/settings_record.h"
#include "platform/driver_interface.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"

namespace qelt::test {
namespace {

// Keeps one open handle to the colour sample printer for the queries of a test. The base set-up
// has to run first, since it confirms that the printer is installed.
class JobAttributes : public DriverCalls {
protected:
    void SetUp() override {
        DriverCalls::SetUp();
        printer_ = OpenPrinterByName(Name(kColor2620));
        ASSERT_TRUE(printer_);
    }
    // The level-3 answer for a record; the bytes past the level's record stay untouched.
    ATTRIBUTE_INFO_3 Ask(const SettingsRecord& r, DWORD level = 3) {
        // Filled with 0xDE and eight bytes longer than the largest answer. At a lower level the
        // fields that level lacks would come back as 0xDEDEDEDE instead of a plausible zero.
        std::vector<BYTE> out(sizeof(ATTRIBUTE_INFO_3) + 8, 0xDE);
        EXPECT_TRUE(DrvQueryJobAttributes(printer_.get(), const_cast<DEVMODEW*>(&r.dm), level, out.data()));
        ATTRIBUTE_INFO_3 a;
        // Copied out of the byte buffer, so the fields are read from a properly typed and aligned
        // object.
        std::memcpy(&a, out.data(), sizeof a);
        return a;
    }
    UniquePrinter printer_;
};

TEST_F(JobAttributes, NupPagesAreTheRecordsForJobAndDriver) {
    SettingsRecord r = DefaultRecordOf(kColor2620);
    // Indexed by the multipage value: 3 stands for 6 pages a side, and 6 for 16.
    const int pages[] = {1, 2, 4, 6, 8, 9, 16};
    for (int multipage = 0; multipage <= 6; ++multipage) {
        SCOPED_TRACE(multipage);
        r.priv.multipage = multipage;
        ATTRIBUTE_INFO_3 a = Ask(r);
        EXPECT_EQ(a.dwJobNumberOfPagesPerSide, static_cast<DWORD>(pages[multipage]));
        EXPECT_EQ(a.dwDrvNumberOfPagesPerSide, static_cast<DWORD>(pages[multipage]));
        EXPECT_EQ(a.dwNupBorderFlags, 0u);
        EXPECT_EQ(a.dwJobPageOrderFlags, 0u);
        EXPECT_EQ(a.dwDrvPageOrderFlags, 0u);
    }
}

// A collated job leaves the copies to the spooler unless the printer collates by itself.
TEST_F(JobAttributes, DriverCopiesFollowCollation) {
    // Each row after the first changes one thing in the collated case, and each change turns the
    // driver's copies from 1 into 999. The second row sets bit 0x0010 in the detail flags, the
    // third clears dmCollate, and the last removes DM_COLLATE.
    struct Case {
        const char* what;
        uint16_t detailFlags;
        short collate;
        bool collateField;
        DWORD driverCopies;
    } cases[] = {
        {"collated", 0x8000, DMCOLLATE_TRUE, true, 1},
        {"collated by the printer", 0x8010, DMCOLLATE_TRUE, true, 999},
        {"not collated", 0x8000, DMCOLLATE_FALSE, true, 999},
        {"no collation field", 0x8000, DMCOLLATE_TRUE, false, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRecord r = DefaultRecordOf(kColor2620);
        r.priv.wDetailFlags = c.detailFlags;
        // Held at 0 in every row, so that it cannot account for a difference between them.
        r.priv.dmMonoCollate = 0;
        r.dm.dmCollate = c.collate;
        r.dm.dmCopies = 3;
        // The last row keeps dmCollate at true but clears its field bit, which shows that the
        // value counts only when DM_COLLATE is set.
        r.dm.dmFields =
            c.collateField ? (r.dm.dmFields | DM_COLLATE | DM_COPIES) : ((r.dm.dmFields | DM_COPIES) & ~DM_COLLATE);
        ATTRIBUTE_INFO_3 a = Ask(r);
        // The job's count is the record's dmCopies in every row; only the driver's share depends
        // on collation.
        EXPECT_EQ(a.dwJobNumberOfCopies, 3u);
        EXPECT_EQ(a.dwDrvNumberOfCopies, c.driverCopies);
    }
}

TEST_F(JobAttributes, EachLevelWritesItsOwnRecord) {
    SettingsRecord r = DefaultRecordOf(kColor2620);
    // A negative quality is one of the symbolic levels rather than dots per inch, so the answer
    // must keep its sign.
    r.dm.dmPrintQuality = -4;
    r.dm.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    r.dm.dmYResolution = 600;
    for (DWORD level : {1u, 2u, 3u}) {
        SCOPED_TRACE(level);
        // Level 1 is seven DWORDs, 28 bytes. Level 2 adds one DWORD, and level 3 adds two 16-bit
        // values, for 32 and 36 bytes.
        const size_t bytes = level == 1 ? 28 : level == 2 ? 32 : 36;
        std::vector<BYTE> out(40, 0xDE);
        ASSERT_TRUE(DrvQueryJobAttributes(printer_.get(), &r.dm, level, out.data()));
        // Starts at the first byte after the level's record. For level 1 these are bytes 28 to 39,
        // so writing a larger record by mistake is noticed.
        for (size_t i = bytes; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xDE) << i;
        if (level >= 2) {
            DWORD optimization;
            // Offset 28 is the colour optimization field, which directly follows the level 1 part.
            std::memcpy(&optimization, out.data() + 28, 4);
            EXPECT_EQ(optimization, 0u);
        }
    }
    ATTRIBUTE_INFO_3 a = Ask(r);
    EXPECT_EQ(a.dmPrintQuality, -4);
    EXPECT_EQ(a.dmYResolution, 600);
}

TEST_F(JobAttributes, RefusesBadArgumentsWithoutWriting) {
    SettingsRecord r = DefaultRecordOf(kColor2620);
    std::vector<BYTE> out(40, 0xDE);
    // Each row has exactly one bad argument, so a refusal can be traced to it.
    struct Case {
        const char* what;
        HANDLE printer;
        DEVMODEW* devmode;
        DWORD level;
        BYTE* out;
    } cases[] = {
        {"level 4", printer_.get(), &r.dm, 4, out.data()}, {"level 0", printer_.get(), &r.dm, 0, out.data()},
        {"no printer", nullptr, &r.dm, 1, out.data()},     {"no record", printer_.get(), nullptr, 1, out.data()},
        {"no output", printer_.get(), &r.dm, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker value, so the error code checked below must have been set by this call and not
        // left over from an earlier one.
        SetLastError(0xDEADBEEF);
        EXPECT_FALSE(DrvQueryJobAttributes(c.printer, c.devmode, c.level, c.out));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        // All rows share one buffer, which must still hold its 40 marker bytes after each refusal.
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xDE), 40);
    }
}

}  // namespace
}  // namespace qelt::test
