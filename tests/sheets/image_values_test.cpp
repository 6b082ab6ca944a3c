// The Image tab's rules without windows: colour mode, dithering, tone values and edits, the
// sample picture, the printer's colour settings and the colour tables written on commit.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "model/ini_file.h"
#include "sheets/dialogs/image_values.h"
#include "tests/model/model_fixture.h"
#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

// The empty braces give the fields a defined start, so a test sets only those it is about.
PrivateSettings Priv() {
    PrivateSettings p = {};
    return p;
}

// Parses the text in memory, so these tests need no settings file on disk.
IniFile Ini(const wchar_t* text) {
    IniFile file;
    file.Parse(text);
    return file;
}

// Monochrome clears the colour field and the mode but leaves both flags alone. Modes 1 and 2 clear
// the automatic flag and leave the manual one, while the manual and automatic radios write both
// flags as opposites.
TEST(ImageColourMode, RadiosStoreTheirFieldsAndReadBack) {
    struct Case {
        int radio;
        int16_t fColor;
        int16_t colorPrint, autoMode, autoFlag, manualFlag;
        short dmColor;
    } cases[] = {
        {kMonoRadio, 0x0, 0, 0, 7, 7, DMCOLOR_MONOCHROME},
        {kMonoRadio, 0x1, 0, 0, 7, 7, DMCOLOR_COLOR},  // fColor bit 0x1 keeps colour output
        {kManualColourRadio, 0, 1, 0, 0, 1, DMCOLOR_COLOR},
        {kColourMode1Radio, 0, 1, 1, 0, 7, DMCOLOR_COLOR},
        {kColourMode2Radio, 0, 1, 2, 0, 7, DMCOLOR_COLOR},
        {kAutoColourRadio, 0, 1, 3, 1, 0, DMCOLOR_COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        SettingsRecord r = {};
        r.priv.fColor = c.fColor;
        // 9 and 7 are values no radio stores, so a field that a radio leaves alone is told apart
        // from one it sets to 0 or 1.
        r.priv.wAutoColorMode = 9;
        r.priv.wColorAutoFlag = r.priv.wColorManualFlag = 7;
        ApplyColourModeRadio(&r, c.radio);
        EXPECT_EQ(r.priv.wColorPrint, c.colorPrint);
        EXPECT_EQ(r.priv.wAutoColorMode, c.autoMode);
        EXPECT_EQ(r.priv.wColorAutoFlag, c.autoFlag);
        EXPECT_EQ(r.priv.wColorManualFlag, c.manualFlag);
        EXPECT_EQ(r.dm.dmColor, c.dmColor);
        // Reading back sees only the private settings. The monochrome case with fColor bit 0x1
        // therefore still reads as monochrome although dmColor says colour.
        EXPECT_EQ(ColourModeRadioOf(r.priv), c.radio);
    }
}

// The high byte holds the level: 0xFD error diffusion, 0xFE lines, 0xFF dots. With another value,
// such as 0 or 5, the resolution decides: lines at 300 dpi, error diffusion at 600 and 1200.
TEST(ImageDithering, HighByteOutsideTheLevelsReadsByResolution) {
    struct Case {
        uint16_t dizaling;
        int dpi;
        uint8_t level;
        // With a low byte of 3 the pictures are 400 for dots, 401 for lines and 402 for diffusion.
        // Low bytes 1 and 7 both give the same order from 403 on.
        int bitmap;
    } cases[] = {
        {0x0001, 600, kLevelDiffusion, 405}, {0x0001, 300, kLevelLines, 404},  {0x0003, 1200, kLevelDiffusion, 402},
        {0x0503, 300, kLevelLines, 401},     {0xFF01, 300, kLevelDots, 403},   {0xFE03, 600, kLevelLines, 401},
        {0xFD01, 300, kLevelDiffusion, 405}, {0xFF03, 600, kLevelDots, 400},   {0xFF07, 600, kLevelDots, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.dizaling << " at " << std::dec << c.dpi);
        EXPECT_EQ(EffectiveDitherLevel(c.dizaling, c.dpi), c.level);
        EXPECT_EQ(DitherSampleBitmap(c.dizaling, c.dpi), c.bitmap);
    }
}

TEST(ImageDithering, TheRadioInEffectStoresNothing) {
    struct Case {
        // Two sets of ids make the same choices. 2598 and 2627 mean lines, 2599 and 2628 dots,
        // 2600 and 2626 diffusion; 2594 and 2624 put 1 in the low byte, 2595 and 2625 put 3 there.
        int radio;
        uint16_t before;
        int dpi;
        bool changed;
        uint16_t after;
    } cases[] = {
        {2600, 0x0001, 600, false, 0x0001},  // a high byte of 0 already reads as error diffusion
        {2626, 0x0001, 600, false, 0x0001},
        {2598, 0x0001, 300, false, 0x0001},  // ... and as lines at 300 dpi
        {2627, 0x0001, 300, false, 0x0001},
        {2598, 0x0001, 600, true, 0xFE01},   {2599, 0xFE03, 600, true, 0xFF03},
        {2628, 0xFD01, 600, true, 0xFF01},   {2600, 0x0003, 300, true, 0xFD03},
        {2595, 0xFE01, 600, true, 0xFE03},   {2625, 0xFE03, 600, false, 0xFE03},
        {2594, 0x0003, 600, true, 0x0001},   {2624, 0xFF01, 600, false, 0xFF01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        DitherChoice choice;
        // The assertion stops the test when an id is unknown, since choice would then have nothing
        // meaningful to apply.
        ASSERT_TRUE(DitherChoiceOf(c.radio, &choice));
        PrivateSettings p = Priv();
        p.Dizaling = c.before;
        // The comparison is with the level in effect, not with the stored byte. Diffusion on a
        // high byte of 0 therefore writes nothing at 600 dpi, but at 300 dpi, where 0 reads as
        // lines, it stores 0xFD. Only the byte the radio stands for changes.
        EXPECT_EQ(ApplyDitherChoice(&p, choice, c.dpi), c.changed);
        EXPECT_EQ(p.Dizaling, c.after);
    }
    DitherChoice none;
    EXPECT_FALSE(DitherChoiceOf(2601, &none));
}

// Sliders 0 and 1 store neutral as 128 and accept 78 to 178, so 148 is shown as 20. Sliders 2 and
// 3 store the shown value itself, from -50 to 50. A stored 0 is thus out of range on slider 0 but
// neutral on slider 2.
TEST(ImageTone, StoredValuesOutsideTheirRangeReadNeutral) {
    struct Case {
        int16_t stored;
        int slider;  // index into kToneSliders
        int shown;
        int16_t storedAfter;
    } cases[] = {
        {200, 0, 0, 128}, {77, 1, 0, 128},  {78, 0, -50, 78}, {178, 1, 50, 178}, {148, 0, 20, 148},
        {0, 0, 0, 128},   {51, 2, 0, 0},    {-51, 3, 0, 0},   {-50, 2, -50, -50}, {20, 3, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " on slider " << c.slider);
        const ToneSlider& s = kToneSliders[c.slider];
        // The slider's two flags pick the field, black and white or colour, contrast or darkness.
        // The conditional yields the field itself, so it can be assigned to.
        PrivateSettings p = Priv();
        (s.blackAndWhite ? (s.contrast ? p.Contrast : p.Darkness) : (s.contrast ? p.ColorContrast : p.ColorDarkness)) =
            c.stored;
        const int shown = ShownToneValue(p, s);
        EXPECT_EQ(shown, c.shown);
        // Writing the shown value back replaces an out-of-range number by neutral, 77 by 128, and
        // leaves a valid one as it was.
        SetToneValue(&p, s, shown);
        EXPECT_EQ(s.blackAndWhite ? (s.contrast ? p.Contrast : p.Darkness)
                                  : (s.contrast ? p.ColorContrast : p.ColorDarkness),
                  c.storedAfter);
    }
}

TEST(ImageTone, TypedTextIsClampedAtOnce) {
    struct Case {
        const wchar_t* typed;
        // True for text that is no number yet but may become one, an empty edit or a lone minus
        // sign. It must not be rewritten while the user is typing.
        bool pending;
        int value;
        const wchar_t* rewrite;  // null: the edit keeps what was typed
    } cases[] = {
        {L"75", false, 50, L"50"},   {L"-75", false, -50, L"-50"}, {L"50", false, 50, nullptr},
        {L"-7", false, -7, nullptr}, {L"+12", false, 12, nullptr}, {L"", true, 0, nullptr},
        {L"-", true, 0, nullptr},    {L"1a", false, 5, L"5"},      {L"--3", false, 5, L"5"},
        {L"0000000000000000000000009", false, 9, nullptr},         {L"99999999999999999999", false, 50, L"50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The 5 is the value to fall back on: text that cannot be a number, such as "1a", is
        // replaced by it. Length alone is no error, as the long run of zeros before 9 shows, but
        // twenty nines exceed a 64-bit integer and must still end at 50.
        ToneEdit e = ReadToneEdit(c.typed, 5);
        EXPECT_EQ(e.pending, c.pending);
        // A pending edit has no value to compare yet.
        if (!c.pending) {
            EXPECT_EQ(e.value, c.value);
        }
        EXPECT_EQ(e.rewrite, c.rewrite != nullptr);
        if (c.rewrite) {
            EXPECT_EQ(e.text, c.rewrite);
        }
    }
}

TEST(ImageTone, ScrollCodesGiveTheirValues) {
    struct Case {
        int code;
        bool scrollBar;
        int value;
    } cases[] = {
        {SB_THUMBTRACK, false, 30},  // thumb 80
        {SB_THUMBPOSITION, false, 30},
        {SB_LINERIGHT, false, -10},  // a slider moved itself to 40
        {SB_PAGELEFT, false, -10},
        {SB_LINELEFT, true, 9},      // a scroll bar steps from the shown 10
        {SB_LINERIGHT, true, 11},
        {SB_PAGELEFT, true, 5},
        {SB_PAGERIGHT, true, 15},
        {SB_ENDSCROLL, true, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The arguments are the thumb position from the message, the control's own position and
        // the value shown now. Positions lie 50 above values, so 80 gives 30 and 40 gives -10.
        // Only a scroll bar's line and page codes work from the shown value, in steps of 1 and 5.
        EXPECT_EQ(ToneValueOfScroll(c.code, 80, 40, 10, c.scrollBar), c.value);
    }
    // Results are limited to the range: 48 plus a page of 5 would be 53, and thumb 250 would be
    // 200.
    EXPECT_EQ(ToneValueOfScroll(SB_PAGERIGHT, 0, 0, 48, true), 50);
    EXPECT_EQ(ToneValueOfScroll(SB_THUMBTRACK, 250, 0, 0, false), 50);
}

TEST(ImageSample, PictureAndToneFollowTheMode) {
    PrivateSettings p = Priv();
    p.wColorPrint = 1;
    p.ColorDarkness = 20;
    p.ColorContrast = -10;
    p.Darkness = 138;
    p.Contrast = 200;  // out of range: neutral
    p.Dizaling = 0xFF03;

    // The mode is still 0 here, so the manual tone values apply, darkness with its sign turned
    // because the picture takes brightness.
    SamplePicture s = ColourSample(p);
    EXPECT_EQ(s.bitmap, 200);
    EXPECT_EQ(s.tone.brightness[0], -20);  // darker
    EXPECT_EQ(s.tone.brightness[2], -20);
    EXPECT_EQ(s.tone.contrast[1], -10);
    EXPECT_EQ(s.tone.saturation, 0);

    p.coloradjust = 2;  // brightness only: the darkness shown 5 lower
    EXPECT_EQ(ColourSample(p).tone.brightness[1], -15);

    // The darkness of 20 and contrast of -10 are still in the record, but with a mode of 1 to 3
    // the sample must ignore them.
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        p.wAutoColorMode = static_cast<int16_t>(mode);
        s = ColourSample(p);
        EXPECT_EQ(s.bitmap, mode == 1 ? 221 : 200);
        EXPECT_EQ(s.tone.brightness[0], 0);
        EXPECT_EQ(s.tone.contrast[0], 0);
    }

    // The colour fields are still set from the loop, and this sample must not depend on them.
    // Dizaling 0xFF03 gives the dots picture, and the stored darkness 138 is 10 above neutral, so
    // brightness is -10.
    s = BlackAndWhiteSample(p, 600);
    EXPECT_EQ(s.bitmap, 400);
    EXPECT_EQ(s.tone.brightness[0], -10);
    EXPECT_EQ(s.tone.contrast[0], 0);
}

// A name is looked up by the setting's id, not by its index. The entry with index 1 has id 2 and
// there is no SettingName2, so it is the unnamed one.
constexpr const wchar_t* kColourSettings =
    L"[Color]\nSettingNum=3\nSettingID0=1\nSettingID1=2\nSettingID2=3\n"
    L"SettingName1=Office\nSettingName3=Photo\n"
    L"[Gamma]\nSettingNum=2\nSettingID0=11\nSettingID1=12\nSettingName11=Gamma 1.8\nSettingName12=Gamma 2.2\n";

// Reading a colour setting remembers its id under the module's lock.
class ImageColourSettings : public testing::Test {
protected:
    void SetUp() override { test::InitModelModuleState(); }
};

TEST_F(ImageColourSettings, ListSkipsUnnamedSettingsAndFindsTheRecordsChoice) {
    IniFile file = Ini(kColourSettings);
    PrinterColourSettings s = ReadPrinterColourSettings(file);
    EXPECT_TRUE(s.offered());
    // Both sections share one list, colour settings first. A position below colourIds.size() is a
    // colour setting; from there on, the rest indexes gammaIds.
    EXPECT_EQ(s.names, (std::vector<std::wstring>{L"Office", L"Photo", L"Gamma 1.8", L"Gamma 2.2"}));
    EXPECT_EQ(s.colourIds, (std::vector<int>{1, 3}));
    EXPECT_EQ(s.gammaIds, (std::vector<int>{11, 12}));

    struct Case {
        // sub1 selects the section, 0 for colour and 1 for gamma, and sub2 is the id within it. An
        // id counts only in its own section, so 0 with 12 finds nothing although gamma has a 12.
        int16_t sub1, sub2;
        int position;
    } cases[] = {{0, 1, 0}, {0, 3, 1}, {1, 11, 2}, {1, 12, 3}, {0, 2, -1}, {1, 3, -1}, {0, 12, -1}, {2, 11, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sub1 << "/" << c.sub2);
        PrivateSettings p = Priv();
        p.wColorAdjustSub1 = c.sub1;
        p.wColorAdjustSub2 = c.sub2;
        EXPECT_EQ(ColourSettingPosition(s, p), c.position);
    }
    PrivateSettings p = Priv();
    // Position 3 minus the two colour settings is gamma index 1, which has id 12.
    ASSERT_TRUE(ApplyColourSettingPosition(s, 3, &p));
    EXPECT_EQ(p.wColorAdjustSub1, 1);
    EXPECT_EQ(p.wColorAdjustSub2, 12);
    ASSERT_TRUE(ApplyColourSettingPosition(s, 1, &p));
    EXPECT_EQ(p.wColorAdjustSub1, 0);
    EXPECT_EQ(p.wColorAdjustSub2, 3);
    // The list has four entries, so 4 is the first position past its end.
    EXPECT_FALSE(ApplyColourSettingPosition(s, 4, &p));
    EXPECT_FALSE(ApplyColourSettingPosition(s, -1, &p));
}

TEST_F(ImageColourSettings, CountsBeyondTheListAndEmptyFilesStayBounded) {
    // The file claims 5000 settings and really has 150. The size check below can only hold while
    // kMaxColourSettings is at most 150; a higher limit needs more entries here.
    std::wstring many = L"[Color]\nSettingNum=5000\n";
    for (int i = 0; i < 150; ++i)
        many += L"SettingID" + std::to_wstring(i) + L"=" + std::to_wstring(i + 1) + L"\nSettingName" +
                std::to_wstring(i + 1) + L"=S" + std::to_wstring(i + 1) + L"\n";
    IniFile file = Ini(many.c_str());
    PrinterColourSettings s = ReadPrinterColourSettings(file);
    EXPECT_EQ(s.colourIds.size(), static_cast<size_t>(kMaxColourSettings));
    EXPECT_TRUE(s.gammaIds.empty());

    // No count, a count of 0 and a negative count must all read as nothing to offer.
    for (const wchar_t* text : {L"", L"[Color]\nSettingNum=0\n[Gamma]\nSettingNum=0\n", L"[Color]\nSettingNum=-4\n"}) {
        SCOPED_TRACE(text);
        IniFile none = Ini(text);
        PrinterColourSettings empty = ReadPrinterColourSettings(none);
        EXPECT_FALSE(empty.offered());
        EXPECT_TRUE(empty.names.empty());
    }
}

// A record with both tables full of 0xEE and both counts 99, so that untouched parts show.
PrivateSettings TablesFilled() {
    PrivateSettings p = Priv();
    std::fill(std::begin(p.bColorTableA), std::end(p.bColorTableA), 0xEE);
    std::fill(std::begin(p.bColorTableB), std::end(p.bColorTableB), 0xEE);
    p.wColorTableACount = p.wColorTableBCount = 99;
    return p;
}

// Keeps the low eight bits of the sum. A table is followed by a check byte that brings this sum to
// 0x55, so tests pass the count plus one.
uint8_t ByteSum(const uint8_t* data, size_t n) {
    return static_cast<uint8_t>(std::accumulate(data, data + n, 0u));
}

TEST(ImageColourTables, HexValuesStopAtTheFirstOtherCharacter) {
    EXPECT_EQ(HexBytes(L"0aFFzz", 255), (std::vector<uint8_t>{0x0A, 0xFF}));
    // A single digit left at the end makes no byte and is dropped.
    EXPECT_EQ(HexBytes(L"0aF", 255), (std::vector<uint8_t>{0x0A}));
    EXPECT_EQ(HexBytes(L"g0", 255), std::vector<uint8_t>{});
    EXPECT_EQ(HexBytes(L"", 255), std::vector<uint8_t>{});
    EXPECT_EQ(HexBytes(L"112233", 2), (std::vector<uint8_t>{0x11, 0x22}));
    // With no bytes to add up, the check byte is the full 0x55.
    EXPECT_EQ(ColourCheckByte(nullptr, 0), 0x55);
}

// sub1 picks the section and sub2 completes the key, so 7 reads CCMNT7 for table A and CCMNV7 for
// table B. Without a usable first value, table A's count becomes 0 and table B is not touched,
// even when its own value is valid. A missing second value sets only table B's count to 0.
TEST(ImageColourTables, SwatchValuesFillTablesAAndB) {
    struct Case {
        const wchar_t* name;
        std::wstring file;
        int16_t sub1;
        int16_t countA, countB;
        std::vector<uint8_t> a;  // expected start of table A (when written)
        // The check byte is 0x55 minus the low byte of the sum. For 0x0A and 0xFF the sum is
        // 0x109, and 0x55 minus 0x09 is 0x4C.
        uint8_t checkA;
    } cases[] = {
        {L"colour setting", L"[Color]\nCCMNT7=0aFFzz\nCCMNV7=01\n[Gamma]\nCCMNT7=99\n", 0, 2, 1, {0x0A, 0xFF}, 0x4C},
        {L"gamma setting", L"[Color]\nCCMNT7=0aFF\n[Gamma]\nCCMNT7=10\nCCMNV7=2020\n", 1, 1, 2, {0x10}, 0x45},
        {L"no second value", L"[Color]\nCCMNT7=0102\n", 0, 2, 0, {0x01, 0x02}, 0x52},
        {L"no first value", L"[Color]\nCCMNV7=0102\n", 0, 0, 99, {}, 0},
        {L"first not hex", L"[Color]\nCCMNT7=x102\nCCMNV7=0102\n", 0, 0, 99, {}, 0},
        {L"no file", L"", 0, 0, 99, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile file = Ini(c.file.c_str());
        PrivateSettings p = TablesFilled();
        p.wColorAdjustSub1 = c.sub1;
        p.wColorAdjustSub2 = 7;
        CopySwatchTables(&p, file);
        EXPECT_EQ(p.wColorTableACount, c.countA);
        EXPECT_EQ(p.wColorTableBCount, c.countB);
        if (c.countA) {
            EXPECT_TRUE(std::equal(c.a.begin(), c.a.end(), p.bColorTableA));
            EXPECT_EQ(p.bColorTableA[c.a.size()], c.checkA);
            // The byte after the check byte must still hold the filler, so nothing is written
            // beyond it.
            EXPECT_EQ(p.bColorTableA[c.a.size() + 1], 0xEE);
        }
        // 99 means the table was left alone and 0 that it was announced empty; only the other
        // counts have data to add up.
        if (c.countB && c.countB != 99) {
            EXPECT_EQ(ByteSum(p.bColorTableB, c.countB + 1), 0x55);
        }
        if (c.countB == 99) {
            EXPECT_EQ(p.bColorTableB[0], 0xEE);
        }
    }
}

TEST(ImageColourTables, ValuesBeyondTheCapacityNeverReachTheCount) {
    // 600 digits (300 bytes) and the longest value read, 1024 digits: both tables take 255 bytes
    // and their check byte; the counts say 255.
    const std::wstring longA(600, L'1'), longB(1024, L'f');
    IniFile file = Ini((L"[Color]\nCCMNT3=" + longA + L"\nCCMNV3=" + longB + L"\n").c_str());
    SettingsRecord r = {};
    r.priv.wColorAdjustSub2 = 3;
    // Colour printing, a mode of 0 and an adjustment of 3 together make SettleColourTables take
    // the swatch values from the settings file.
    r.priv.wColorPrint = 1;
    r.priv.coloradjust = 3;
    const SettingsRecord before = r;
    ColourTableSources sources;
    sources.colourSettings = &file;
    SettleColourTables(&r.priv, sources);
    EXPECT_EQ(r.priv.wColorTableACount, 255);
    EXPECT_EQ(r.priv.wColorTableBCount, 255);
    // Index 254 is the last data byte; the check byte follows at 255, so the sums below cover 256
    // bytes.
    EXPECT_EQ(r.priv.bColorTableA[254], 0x11);
    EXPECT_EQ(ByteSum(r.priv.bColorTableA, 256), 0x55);
    EXPECT_EQ(ByteSum(r.priv.bColorTableB, 256), 0x55);
    // Nothing after table B changed.
    const auto* a = reinterpret_cast<const uint8_t*>(&r);
    const auto* b = reinterpret_cast<const uint8_t*>(&before);
    // The comparison starts just behind table B's two-byte count. The call writes that count, so
    // an earlier start would report a change that is wanted.
    const size_t end = offsetof(SettingsRecord, priv) + offsetof(PrivateSettings, wColorTableBCount) + 2;
    EXPECT_TRUE(std::equal(a + end, a + sizeof r, b + end));
}

TEST(ImageColourTables, ColourBalanceFilesOfAnySize) {
    test::ScratchFolder folder;
    std::string ten;
    // The last of these bytes, 10, is a line feed, so the file has to be written and read without
    // newline translation to give ten bytes.
    for (char c = 1; c <= 10; ++c)
        ten += c;
    ASSERT_TRUE(folder.WriteAnsi(L"ten.bin", ten));
    ASSERT_TRUE(folder.WriteAnsi(L"empty.bin", ""));
    // Far more than a table takes: only the first 255 bytes may arrive, and the count must say
    // 255, not the file's size.
    ASSERT_TRUE(folder.WriteAnsi(L"large.bin", std::string(100000, '\x02')));
    ASSERT_TRUE(folder.WriteAnsi(L"one.bin", "\x30"));
    const std::wstring missing = folder.File(L"missing.bin");

    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int16_t countA, countB;
        // The bytes 1 to 10 add up to 55, or 0x37, and 0x55 minus 0x37 is 0x1E. An empty file
        // still gets its check byte 0x55, while a missing one leaves the filler 0xEE.
        uint8_t checkA;
        bool bWritten;
    } cases[] = {
        {L"ten.bin", L"one.bin", 10, 1, 0x1E, true},
        {L"empty.bin", L"ten.bin", 0, 10, 0x55, true},
        {L"large.bin", L"missing.bin", 255, 0, static_cast<uint8_t>(0x55 - 255 * 2), false},
        {L"missing.bin", L"ten.bin", 0, 99, 0xEE, false},  // table B left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        PrivateSettings p = TablesFilled();
        p.wColorPrint = 1;
        // With an adjustment of 1 the tables come from the two files, so no settings file is
        // passed in the sources.
        p.coloradjust = 1;
        ColourTableSources sources{folder.File(c.a), folder.File(c.b), nullptr};
        SettleColourTables(&p, sources);
        EXPECT_EQ(p.wColorTableACount, c.countA);
        EXPECT_EQ(p.wColorTableBCount, c.countB);
        EXPECT_EQ(p.bColorTableA[c.countA], c.checkA);
        if (c.bWritten) {
            EXPECT_EQ(p.bColorTableB[c.countB], ColourCheckByte(p.bColorTableB, c.countB));
        } else {
            EXPECT_EQ(p.bColorTableB[0], 0xEE);
        }
    }
    PrivateSettings p = TablesFilled();
    p.wColorPrint = 1;
    p.coloradjust = 1;
    // An empty path for table A ends like a missing file, with a count of 0.
    SettleColourTables(&p, {L"", L"", nullptr});
    EXPECT_EQ(p.wColorTableACount, 0);
}

// Tables are filled only for colour printing with a mode of 0 and an adjustment of 1 or 3. Each
// case breaks one of these conditions, and both counts must then drop from 99 to 0.
TEST(ImageColourTables, OtherChoicesAnnounceBothTablesEmpty) {
    struct Case {
        int16_t colorPrint, autoMode, adjust;
    } cases[] = {{1, 0, 0}, {1, 0, 2}, {1, 3, 1}, {1, 1, 3}, {0, 0, 1}, {0, 0, 3}};
    // sub2 stays 0 in these records, so the keys end in 0 and would match. If a case read the file
    // after all, its counts would be 1 instead of 0.
    IniFile file = Ini(L"[Color]\nCCMNT0=01\nCCMNV0=02\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorPrint << c.autoMode << c.adjust);
        PrivateSettings p = TablesFilled();
        p.wColorPrint = c.colorPrint;
        p.wAutoColorMode = c.autoMode;
        p.coloradjust = c.adjust;
        SettleColourTables(&p, {L"", L"", &file});
        EXPECT_EQ(p.wColorTableACount, 0);
        EXPECT_EQ(p.wColorTableBCount, 0);
    }
}

// A name with a separator, a drive or only dots is refused with an empty path; it is not cut down
// to its last part.
TEST(ImageColourTables, OnlyPlainNamesOfTheDriverDirectory) {
    EXPECT_EQ(DriverDirectoryFile(L"C:\\drv", L"VIVID.NT"), L"C:\\drv\\VIVID.NT");
    for (const wchar_t* name : {L"", L"..\\x", L"C:\\x", L"a/b", L"..", L"\\\\server\\x"})
        EXPECT_EQ(DriverDirectoryFile(L"C:\\drv", name), L"") << name;
}

}  // namespace
}  // namespace qelt
