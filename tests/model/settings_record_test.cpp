/*
 * Pins the byte layout of the settings record and checks which incoming records count as the
 * driver's own. A record has 220 public and 2376 private bytes, 2596 in all. AcceptedPrivateBytes
 * says how much of an incoming private part may be used, IsDriverRecord demands exact versions and
 * sizes, and ReadPaddedRecord turns input of another length into a full record. OutsideRecord
 * builds the raw input for the acceptance and padding tests.
 */
#include "model/settings_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/record_builders.h"

namespace qelt {
namespace {

// Copies the bytes out instead of casting the pointer, so alignment and aliasing rules do not
// matter. The offset counts from the start of the whole record, and offset plus the size of T must
// stay within it.
template <class T>
T ReadAt(const SettingsRecord& r, size_t offset) {
    T v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&r) + offset, sizeof v);
    return v;
}

// Fields written through the record's names land at the offsets the rendering module reads.
TEST(SettingsRecordLayout, FieldsLandAtTheirOffsets) {
    SettingsRecord r = test::DriverRecord(L"QL Driver");
    r.dm.dmFields = 0x00001F13;
    r.dm.dmDuplex = 3;
    r.priv.dwFinishingMode = 2;
    // Four different bytes, so a read that is shifted or in another byte order cannot match by
    // chance.
    r.priv.dwNupPages = 0x11223344;
    r.priv.Darkness = -77;
    r.priv.dwRegistColor = 0x00C0C0C0;
    r.priv.wVerInitData2 = 0x1234;
    r.priv.wVerCustomFile = 0x5678;
    r.priv.dmMonoCollate = 1;
    r.priv.BlankPaper_Skip = -2;
    wcscpy(r.priv.szWatermarkKey, L"W0000001");
    strcpy(r.priv.szUAData2, "user");

    // The device name fills the first 64 bytes (32 wide characters), so the version follows at 64.
    // These four header values come from DriverRecord and are not set above.
    EXPECT_EQ(ReadAt<uint16_t>(r, 64), 0x0401);
    EXPECT_EQ(ReadAt<uint16_t>(r, 66), 0x0500);
    EXPECT_EQ(ReadAt<uint16_t>(r, 68), 220);
    EXPECT_EQ(ReadAt<uint16_t>(r, 70), 2376);
    EXPECT_EQ(ReadAt<uint32_t>(r, 72), 0x00001F13u);
    EXPECT_EQ(ReadAt<int16_t>(r, 94), 3);
    EXPECT_EQ(ReadAt<int32_t>(r, 220), 2);
    EXPECT_EQ(ReadAt<uint32_t>(r, 224), 0x11223344u);
    EXPECT_EQ(ReadAt<int16_t>(r, 422), -77);
    EXPECT_EQ(ReadAt<uint32_t>(r, 304), 0x00C0C0C0u);
    EXPECT_EQ(ReadAt<uint16_t>(r, 1072), 0x1234);
    EXPECT_EQ(ReadAt<uint16_t>(r, 1078), 0x5678);
    EXPECT_EQ(ReadAt<int16_t>(r, 2592), 1);
    // The last field: 2594 plus its two bytes is 2596, the record's size.
    EXPECT_EQ(ReadAt<int16_t>(r, 2594), -2);
    // The lengths include the terminating null: nine wide characters make 18 bytes here, and
    // "user" below makes 5 as narrow text.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&r) + 474, L"W0000001", 18), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&r) + 816, L"QL Driver", 20), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&r) + 2385, "user", 5), 0);
}

// A record from outside, built by a test: its own sizes and driver name.
std::vector<BYTE> OutsideRecord(WORD driverExtra, const wchar_t* driverName, WORD specVersion = kSpecVersion,
                                WORD dmSize = kPublicSize, WORD driverVersion = kDriverVersion) {
    // The fill makes fields left unset non-zero, and the 64 bytes behind the stated size reveal a
    // reader that goes too far.
    std::vector<BYTE> bytes(dmSize + driverExtra + 64, 0xA5);
    auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    dm->dmSpecVersion = specVersion;
    dm->dmDriverVersion = driverVersion;
    dm->dmSize = dmSize;
    dm->dmDriverExtra = driverExtra;
    // The name starts at record offset 816, private offset 596, and its 32 wide characters end at
    // 660. A shorter private part has no room for it.
    if (dmSize == kPublicSize && driverExtra >= 660) {
        auto* priv = reinterpret_cast<PrivateSettings*>(bytes.data() + kPublicSize);
        // Clearing first supplies the last null, because wcsncpy writes at most 31 characters.
        std::memset(priv->szDriverName, 0, sizeof priv->szDriverName);
        wcsncpy(priv->szDriverName, driverName, 31);
    }
    return bytes;
}

TEST(SettingsRecordIdentity, AcceptsPrivatePartsOfTheSameDriver) {
    SettingsRecord target = test::DriverRecord(L"Varnelco QL Driver");
    struct Case {
        const char* what;
        std::vector<BYTE> in;
        DWORD accepted;
    } cases[] = {
        {"own record", OutsideRecord(2376, L"Varnelco QL Driver"), 2376},
        {"name differs in case only", OutsideRecord(2376, L"VARNELCO ql driver"), 2376},
        {"shortest accepted private part", OutsideRecord(660, L"Varnelco QL Driver"), 660},
        {"private part of 1000 bytes", OutsideRecord(1000, L"Varnelco QL Driver"), 1000},
        {"longer private part is cut", OutsideRecord(3000, L"Varnelco QL Driver"), 2376},
        {"private part too short", OutsideRecord(659, L"Varnelco QL Driver"), 0},
        {"another model's driver", OutsideRecord(2376, L"Varnelco QL Driver 2"), 0},
        {"other DEVMODE version", OutsideRecord(2376, L"Varnelco QL Driver", 0x0400), 0},
        {"other driver version", OutsideRecord(2376, L"Varnelco QL Driver", kSpecVersion, kPublicSize, 0x0600), 0},
        {"older public part", OutsideRecord(2376, L"Varnelco QL Driver", kSpecVersion, 156), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AcceptedPrivateBytes(reinterpret_cast<const DEVMODEW*>(c.in.data()), target), c.accepted);
    }
    EXPECT_EQ(AcceptedPrivateBytes(nullptr, target), 0u);
}

TEST(SettingsRecordIdentity, DriverRecordNeedsBothVersionsAndSizes) {
    SettingsRecord r = test::DriverRecord(L"X");
    EXPECT_TRUE(IsDriverRecord(&r.dm));
    // Long enough for AcceptedPrivateBytes, which takes 660 and more, but not the exact size
    // demanded here.
    r.dm.dmDriverExtra = 2000;
    EXPECT_FALSE(IsDriverRecord(&r.dm));
    // Starts from a good record again, so that the driver version is the only mismatch.
    r = test::DriverRecord(L"X");
    r.dm.dmDriverVersion = 0x0501;
    EXPECT_FALSE(IsDriverRecord(&r.dm));
    EXPECT_FALSE(IsDriverRecord(nullptr));
}

TEST(SettingsRecordIdentity, ShortRecordsReadZeroPaddedAndLongOnesCut) {
    // The copied length is the smaller of what the caller has and the record size: 3220 available
    // bytes give 2596. What the header states does not raise it, as the last case shows.
    struct Case {
        const char* what;
        WORD driverExtra;
        DWORD available;  // bytes the caller really has
        DWORD expectCopied;
    } cases[] = {
        {"660-byte private part", 660, 880, 880},
        {"whole record", 2376, 2596, 2596},
        {"over-long record", 3000, 3220, 2596},
        {"caller holds less than the record states", 2376, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> in = OutsideRecord(c.driverExtra, L"D");
        SettingsRecord out;
        // ReadPaddedRecord has to write the zeros itself; a tail it leaves alone would keep 0x77.
        std::memset(&out, 0x77, sizeof out);
        ReadPaddedRecord(reinterpret_cast<const DEVMODEW*>(in.data()), c.available, &out);
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&out);
        EXPECT_EQ(std::memcmp(bytes, in.data(), c.expectCopied), 0);
        // Stops at the first wrong byte, since a missing padding would otherwise report up to 1716
        // of them (2596 less 880).
        for (DWORD i = c.expectCopied; i < kRecordSize; ++i) {
            if (bytes[i] != 0) {
                ADD_FAILURE() << "byte " << i << " is " << int(bytes[i]) << ", expected 0";
                break;
            }
        }
    }
}

}  // namespace
}  // namespace qelt
