// The output capacity read from a document property header: Wine's stand-in values, statements
// of the caller, and one buffer for input and output.
#include <gtest/gtest.h>

#include <vector>

#include "platform/caller_buffer.h"

namespace qelt::test {
namespace {

// Equals dmSize 220 plus dmDriverExtra 2376, the input record most rows describe, so an input
// bound and the record size coincide there.
constexpr DWORD kRecord = 2596;

// With separate buffers, a cbOut of 0 or one equal to the dmSize found in the output is no
// statement of capacity and yields the record size; other values are taken as they are. With one
// buffer the result is also bounded by the input's dmSize plus dmDriverExtra: 8000 drops to 2596,
// 1000 stays, and 188 with 16 extra bytes gives 204.
TEST(OutputBufferCapacity, StandInsGiveTheRecordSizeStatementsAndTheInputBound) {
    struct Case {
        const char* what;
        WORD outSize;      // dmSize found in the output buffer
        DWORD cbOut;
        bool sameBuffer;   // the output is the input
        WORD inSize;
        WORD inExtra;
        DWORD expected;
    } cases[] = {
        {"zeroed output, cbOut 0 (Wine)", 0, 0, false, 220, 2376, kRecord},
        {"output holding a record, cbOut its dmSize (Wine)", 220, 220, false, 220, 2376, kRecord},
        {"output of an older layout, cbOut its dmSize (Wine)", 188, 188, false, 220, 2376, kRecord},
        {"cbOut 0 beside a record states nothing", 220, 0, false, 220, 2376, kRecord},
        {"the size answer stated (Windows)", 0, kRecord, false, 220, 2376, kRecord},
        {"a small buffer stated", 0, 220, false, 220, 2376, 220},
        {"a large buffer stated", 0, 8000, false, 220, 2376, 8000},
        {"one buffer holding our record (Wine)", 220, 220, true, 220, 2376, kRecord},
        {"one buffer holding a public part only (Wine)", 220, 220, true, 220, 0, 220},
        {"one buffer: a larger statement than the input", 220, 8000, true, 220, 2376, kRecord},
        {"one buffer: a smaller statement than the input", 220, 1000, true, 220, 2376, 1000},
        {"one buffer with an older layout", 188, 188, true, 188, 16, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> out(8192), in(8192);
        auto* outRecord = reinterpret_cast<DEVMODEW*>(out.data());
        auto* inRecord = c.sameBuffer ? outRecord : reinterpret_cast<DEVMODEW*>(in.data());
        outRecord->dmSize = c.outSize;
        // With one buffer this overwrites the dmSize just written for the output, so those rows
        // must give outSize and inSize the same value.
        inRecord->dmSize = c.inSize;
        inRecord->dmDriverExtra = c.inExtra;
        DOCUMENTPROPERTYHEADER h = {};
        h.cbSize = sizeof h;
        h.pdmOut = outRecord;
        h.pdmIn = inRecord;
        h.cbOut = c.cbOut;
        EXPECT_EQ(OutputBufferCapacity(h, kRecord), c.expected);
    }
}

TEST(OutputBufferCapacity, NoOutputHoldsNothing) {
    DOCUMENTPROPERTYHEADER h = {};
    // The stated size must not count when pdmOut is null: the answer is 0, not 2596.
    h.cbOut = kRecord;
    EXPECT_EQ(OutputBufferCapacity(h, kRecord), 0u);
}

}  // namespace
}  // namespace qelt::test
