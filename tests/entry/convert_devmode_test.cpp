// Record conversions as the spooler asks for them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/model_table.h"
#include "model/settings_record.h"
#include "platform/driver_interface.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/record_builders.h"

namespace qelt::test {
namespace {

using ConvertDevMode = DriverCalls;

// The error is stored together with the result, so that later calls in a test cannot overwrite it.
struct Outcome {
    BOOL result;
    DWORD error;
};

// Sets a marker as the last error first, so a test that expects a certain code cannot pass on one
// left by an earlier call. The untyped pointers let tests hand in raw byte buffers as well as
// records, and the casts satisfy an interface that takes no const pointers.
Outcome Convert(const wchar_t* printer, const void* in, void* out, LONG* needed, DWORD mode) {
    SetLastError(0xDEADBEEF);
    BOOL r = DrvConvertDevMode(const_cast<wchar_t*>(printer), static_cast<DEVMODEW*>(const_cast<void*>(in)),
                               static_cast<DEVMODEW*>(out), needed, mode);
    return {r, GetLastError()};
}

TEST_F(ConvertDevMode, DriverDefaultNeedsAWholeRecord) {
    struct Case {
        LONG offered;
        bool buffer;
    } tooSmall[] = {{2595, true}, {0, true}, {-1, true}, {2596, false}, {100000, false}};
    // The first three cases offer too little, with -1 showing that the size is compared as a
    // signed number. The last two state enough room but give no buffer, which must fail in the
    // same way.
    for (const Case& c : tooSmall) {
        SCOPED_TRACE(c.offered);
        GuardedBuffer out(2595);
        LONG needed = c.offered;
        Outcome o = Convert(Name(kMono2410), nullptr, c.buffer ? out.data() : nullptr, &needed, CDM_DRIVER_DEFAULT);
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        // The size wanted is reported even on failure: 220 public bytes plus 2376 private ones.
        EXPECT_EQ(needed, 2596);
        // The first byte still has the buffer's fill value, so the refused call did not start
        // writing the record.
        EXPECT_EQ(out.data()[0], 0xDE);
    }
}

TEST_F(ConvertDevMode, DriverDefaultIsThePrintersDefaultRecord) {
    for (const wchar_t* driver : {kMono2410, kColor4235}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(driver)));
        // The buffer has exactly the size of a record, so writing even one byte more would leave
        // it.
        GuardedBuffer out(2596);
        LONG needed = 2596;
        Outcome o = Convert(Name(driver), nullptr, out.data(), &needed, CDM_DRIVER_DEFAULT);
        ASSERT_TRUE(o.result) << o.error;
        EXPECT_EQ(needed, 2596);
        const auto* r = out.As<SettingsRecord>();
        EXPECT_TRUE(IsDriverRecord(&r->dm));
        EXPECT_STREQ(r->priv.szDriverName, driver);
        EXPECT_STREQ(r->dm.dmDeviceName, Name(driver));
        // The data versions of the model in force, then two zero words.
        const ModelEntry* model = FindModelEntry(driver);
        ASSERT_NE(model, nullptr);
        // These versions matter later: CDM_CONVERT compares them to decide between a whole copy
        // and the device name alone.
        EXPECT_EQ(r->priv.wVerInitData2, model->versions.initData2);
        EXPECT_EQ(r->priv.wVerDefaultFile, model->versions.defaultFile);
        EXPECT_EQ(r->priv.wVerCustomFile, model->versions.customFile);
        EXPECT_EQ(r->priv.wVerReserved1, 0);
        EXPECT_EQ(r->priv.wVerReserved2, 0);
    }
    GuardedBuffer out(2596);
    LONG needed = 2596;
    Outcome o = Convert(L"No Such Printer", nullptr, out.data(), &needed, CDM_DRIVER_DEFAULT);
    EXPECT_FALSE(o.result);
    EXPECT_NE(o.error, 0u);
    // A missing name has an error code of its own, while for an unknown printer any nonzero error
    // will do.
    o = Convert(nullptr, nullptr, out.data(), &needed, CDM_DRIVER_DEFAULT);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

// Records of another size or other data versions give only their device name; a record of the
// same layout and versions is copied field by field.
TEST_F(ConvertDevMode, ConvertCopiesWholeRecordsOrOnlyTheDeviceName) {
    SettingsRecord in = DriverRecord(kMono2410, L"Source Printer");
    // The target record has 0 copies, so 5 in the output proves a whole copy and 0 proves that
    // only the name was taken.
    in.dm.dmCopies = 5;
    in.priv.wVerDefaultFile = 3;
    struct Case {
        const char* what;
        WORD extra;
        int16_t defaultFileVersion;
        bool whole;
    } cases[] = {
        {"same layout and versions", 2376, 3, true},
        {"other data versions", 2376, 4, false},
        {"other private size", 2000, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRecord out = DriverRecord(kMono2410, L"Target Printer");
        out.dm.dmDriverExtra = c.extra;
        out.priv.wVerDefaultFile = c.defaultFileVersion;
        // A recognisable value, larger than any record here, so it passes the size check and shows
        // that the name-only path leaves the size untouched. The whole copy starts from the real
        // size instead.
        LONG needed = 0x7777;
        if (c.whole)
            needed = 2596;
        Outcome o = Convert(nullptr, &in, &out, &needed, CDM_CONVERT);
        EXPECT_TRUE(o.result);
        EXPECT_STREQ(out.dm.dmDeviceName, L"Source Printer");
        EXPECT_EQ(out.dm.dmCopies, c.whole ? 5 : 0);
        EXPECT_EQ(needed, c.whole ? 2596 : 0x7777);
    }

    // Records too short to hold the version words are taken as different.
    std::vector<BYTE> a(220 + 100), b(220 + 100);
    std::memcpy(a.data(), &in, a.size());
    std::memcpy(b.data(), &in, b.size());
    reinterpret_cast<DEVMODEW*>(a.data())->dmDriverExtra = 100;
    reinterpret_cast<DEVMODEW*>(b.data())->dmDriverExtra = 100;
    reinterpret_cast<DEVMODEW*>(b.data())->dmCopies = 9;
    wcscpy(reinterpret_cast<DEVMODEW*>(b.data())->dmDeviceName, L"B");
    LONG needed = 320;
    EXPECT_TRUE(Convert(nullptr, a.data(), b.data(), &needed, CDM_CONVERT).result);
    EXPECT_STREQ(reinterpret_cast<DEVMODEW*>(b.data())->dmDeviceName, L"Source Printer");
    // Input and output are alike in layout, yet the output keeps its 9 copies instead of taking
    // the input's 5: without version words to compare, only the name is copied.
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(b.data())->dmCopies, 9);
}

TEST_F(ConvertDevMode, ConvertRefusesWhatItCannotFill) {
    SettingsRecord in = DriverRecord(kMono2410);
    SettingsRecord out = DriverRecord(kMono2410);
    struct Case {
        const char* what;
        const void* in;
        void* out;
        LONG needed;
    } cases[] = {
        {"needed too small", &in, &out, 2595},
        {"no output", &in, nullptr, 2596},
        {"no input", nullptr, &out, 2596},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LONG needed = c.needed;
        Outcome o = Convert(nullptr, c.in, c.out, &needed, CDM_CONVERT);
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // An output record of unknown layout is not written.
    SettingsRecord garbage = out;
    // 40 + 2556 is again 2596, so the total alone looks like a whole record; the refusal must come
    // from the header's own size and version.
    garbage.dm.dmSize = 40;
    garbage.dm.dmSpecVersion = 0;
    garbage.dm.dmDriverExtra = 2556;
    LONG needed = 2596;
    EXPECT_FALSE(Convert(nullptr, &in, &garbage, &needed, CDM_CONVERT).result);

    // Without a place for the size nothing of the output is read or written.
    EXPECT_FALSE(Convert(nullptr, &in, &out, nullptr, CDM_CONVERT).result);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Outside callers state any output size. Every size from 0 to a whole record, with the buffer
// ending at a no-access page: the output is read only within the size stated, and the answer is
// the one the record header and that size give.
TEST_F(ConvertDevMode, ConvertReadsTheOutputOnlyWithinTheStatedSize) {
    const SettingsRecord in = DriverRecord(kMono2410, L"Source Printer");
    // Offset 72: the 64-byte device name and four words, the last two being dmSize and
    // dmDriverExtra. From this size on the output's total length can be read.
    constexpr LONG kHeader = offsetof(DEVMODEW, dmFields);
    struct Case {
        const char* what;
        WORD extra;       // the output header's dmDriverExtra (dmSize 220)
        bool otherData;   // other data versions than the input
    } cases[] = {
        {"the input's layout and versions", 2376, false},
        {"the input's layout, other versions", 2376, true},
        {"a shorter layout", 859, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRecord header = DriverRecord(kMono2410, L"Target Printer");
        header.dm.dmDriverExtra = c.extra;
        if (c.otherData)
            header.priv.wVerCustomFile = static_cast<int16_t>(in.priv.wVerCustomFile + 1);
        // 2596 for the first two cases and 1079 for the shorter layout.
        const LONG total = 220 + c.extra;
        int wrong = 0;
        // Stops after five wrong sizes, so that a general failure does not report thousands of
        // them.
        for (LONG size = 0; size <= static_cast<LONG>(kRecordSize) && wrong < 5; ++size) {
            GuardedBuffer out(static_cast<size_t>(size));
            // Only the first bytes of the header record fit, as with a caller whose buffer ends
            // early.
            std::memcpy(out.data(), &header, static_cast<size_t>(size));
            LONG needed = size;
            const Outcome o = Convert(nullptr, &in, out.data(), &needed, CDM_CONVERT);
            // A different total or (within the size) different versions: the device name alone;
            // the same layout and versions within the size: the whole record.
            bool expected = false;
            // A foreign total is settled by the header alone, so the 1079-byte layout succeeds
            // from size 72 on. A total of 2596 needs all its bytes, since the versions and the
            // fields lie further in: size 2595 still fails.
            if (size >= kHeader && total != static_cast<LONG>(kRecordSize))
                expected = true;
            else if (size >= total)
                expected = true;
            if (o.result != static_cast<BOOL>(expected) ||
                (!expected && o.error != static_cast<DWORD>(ERROR_INVALID_PARAMETER))) {
                ADD_FAILURE() << "size " << size << ": result " << o.result << ", error " << o.error;
                ++wrong;
                continue;
            }
            // The name is read only after success, when at least 72 bytes exist and the 64 bytes
            // of the name lie within the buffer.
            if (expected) {
                EXPECT_STREQ(out.As<DEVMODEW>()->dmDeviceName, L"Source Printer") << "size " << size;
            }
        }
    }
}

TEST_F(ConvertDevMode, Convert351GivesTheOldestLayout) {
    SettingsRecord in = DriverRecord(kMono2410);
    in.dm.dmCopies = 4;
    in.priv.multipage = 2;
    // The older layout takes 188 + 2376 = 2564 bytes; the 16 filled bytes behind it reveal a write
    // past the end.
    std::vector<BYTE> out(2564 + 16, 0xDE);
    LONG needed = 2563;
    Outcome o = Convert(nullptr, &in, out.data(), &needed, CDM_CONVERT351);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, 2564);
    // With no buffer and a size of 0 the call serves as a size query: it fails but reports 2564.
    needed = 0;
    EXPECT_FALSE(Convert(nullptr, &in, nullptr, &needed, CDM_CONVERT351).result);
    EXPECT_EQ(needed, 2564);

    needed = 2564;
    o = Convert(nullptr, &in, out.data(), &needed, CDM_CONVERT351);
    ASSERT_TRUE(o.result) << o.error;
    EXPECT_EQ(needed, 2564);
    const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
    EXPECT_EQ(dm->dmSpecVersion, 0x0320);
    EXPECT_EQ(dm->dmSize, 188);
    EXPECT_EQ(dm->dmDriverVersion, 0x0350);
    EXPECT_EQ(dm->dmDriverExtra, 2376);
    EXPECT_EQ(dm->dmCopies, 4);
    int32_t multipage = 0;
    // The private part follows the 188-byte public part directly, so SettingsRecord, with its 220
    // bytes, would look for the field 32 bytes too far on.
    std::memcpy(&multipage, out.data() + 188 + offsetof(PrivateSettings, multipage), 4);
    EXPECT_EQ(multipage, 2);
    EXPECT_EQ(out[2564], 0xDE);

    // An input whose layout is unknown is refused.
    SettingsRecord garbage = in;
    // A public part of 30000 bytes could not lie within the record, so the input must be refused
    // before anything is copied by that size.
    garbage.dm.dmSize = 30000;
    needed = 2564;
    o = Convert(nullptr, &garbage, out.data(), &needed, CDM_CONVERT351);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ConvertDevMode, OtherModesFailAndLeaveTheSizeAlone) {
    SettingsRecord in = DriverRecord(kMono2410);
    SettingsRecord out = DriverRecord(kMono2410);
    // The value 3 combines the bits of CDM_CONVERT and CDM_CONVERT351, so its refusal shows that
    // modes are compared as whole values and not tested bit by bit.
    for (DWORD mode : {0u, 3u, 8u, 0x100u}) {
        SCOPED_TRACE(mode);
        LONG needed = 1234;
        Outcome o = Convert(Name(kMono2410), &in, &out, &needed, mode);
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        // Unlike a buffer that is too small, an unknown mode has no size to report, so the
        // caller's value stays.
        EXPECT_EQ(needed, 1234);
    }
}

}  // namespace
}  // namespace qelt::test
