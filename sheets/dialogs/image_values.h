// The values of the Image tab that are rules rather than controls: colour mode radios and the
// record fields they stand for, dithering choices, the tone sliders and their edits, the sample
// picture and its tone, the printer's colour settings, and the colour tables of the record.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/bitmap_control.h"
#include "model/settings_record.h"

namespace qelt {

class IniFile;

// --- Colour mode -----------------------------------------------------------------------------

enum ColourModeRadio : int {
    kAutoColourRadio = 311,    // wAutoColorMode 3
    kManualColourRadio = 312,  // wAutoColorMode 0
    kMonoRadio = 313,          // wColorPrint 0
    kColourMode1Radio = 314,   // wAutoColorMode 1
    kColourMode2Radio = 315,   // wAutoColorMode 2
};

// The radio the record's colour fields select.
int ColourModeRadioOf(const PrivateSettings& priv);

// Stores a colour mode radio: wColorPrint, wAutoColorMode, dmColor and the automatic and manual
// flags. Black and white keeps dmColor at 2 while fColor bit 0x1 asks for it.
void ApplyColourModeRadio(SettingsRecord* record, int radio);

// --- Dithering -------------------------------------------------------------------------------

constexpr uint8_t kPatternFine = 1;
constexpr uint8_t kPatternCoarse = 3;
constexpr uint8_t kLevelDiffusion = 0xFD;
constexpr uint8_t kLevelLines = 0xFE;
constexpr uint8_t kLevelDots = 0xFF;

// The level (high byte of Dizaling) in effect: 0xFD..0xFF as stored; any other value reads as
// error diffusion above 300 dpi and as lines at 300 dpi and below.
uint8_t EffectiveDitherLevel(uint16_t dizaling, int dpi);
// The pattern (low byte) in effect: 3 coarse, anything else fine.
uint8_t EffectiveDitherPattern(uint16_t dizaling);

// The two radio sets a template may carry for the dithering choice.
struct DitherRadioSet {
    int fine, coarse;
    int diffusion, lines, dots;
};
extern const DitherRadioSet kDitherRadioSets[2];  // 2594/2595 + 2600/2598/2599, 2624/2625 + 2626/2627/2628

// What a dithering radio stands for: a pattern or a level, nothing for another control.
struct DitherChoice {
    bool pattern;  // true: value is the low byte; false: the high byte
    uint8_t value;
};
bool DitherChoiceOf(int radio, DitherChoice* choice);

// Stores a dithering choice; false (record unchanged) when the effective choice stays the same,
// so that choosing the radio already in effect stores nothing.
bool ApplyDitherChoice(PrivateSettings* priv, const DitherChoice& choice, int dpi);

// --- Tone sliders ----------------------------------------------------------------------------

constexpr int kToneMin = -50;
constexpr int kToneMax = 50;

// The four sliders, their edits and how their record field stores the shown value.
struct ToneSlider {
    int edit;
    int slider;
    bool blackAndWhite;  // Darkness and Contrast store shown + 128 (78..178)
    bool contrast;
};
extern const ToneSlider kToneSliders[4];  // 2609/2610, 2613/2614, 352/353, 357/358
const ToneSlider* FindToneSlider(int control);  // by edit or slider id

// The shown value (-50..+50) of a slider's field; a stored value outside its range reads as the
// neutral value (and is stored so by SetToneValue at the next fill).
int ShownToneValue(const PrivateSettings& priv, const ToneSlider& slider);
void SetToneValue(PrivateSettings* priv, const ToneSlider& slider, int shown);

int ClampTone(int value);

// A slider edit's text as typed: an optional leading sign and digits. value is the number
// clamped to -50..+50; rewrite tells the edit to show `text` instead (a number beyond the limits,
// or characters that are not accepted); pending is true for a text that is not a number yet
// ("" or a lone sign), which changes nothing until the edit is left (then it reads as 0).
struct ToneEdit {
    bool pending = false;
    int value = 0;
    bool rewrite = false;
    std::wstring text;
};
ToneEdit ReadToneEdit(const wchar_t* typed, int shown);

// The value a slider's scroll message asks for: the thumb position for thumb tracking, else the
// current position, less 50; a scroll bar moves by 1 for the line codes and 5 for the page codes
// from the shown value.
int ToneValueOfScroll(int code, int thumb, int position, int shown, bool scrollBar);

// --- Sample picture --------------------------------------------------------------------------

struct SamplePicture {
    int bitmap;
    ColourAdjustment tone;
};

// The tone record of the preview: darkness darkens (brightness = -darkness on every channel),
// contrast as given, no saturation change.
ColourAdjustment ToneRecord(int darkness, int contrast);

// The black-and-white sample: bitmap 400..405 by the dithering choice, tone from Darkness and
// Contrast.
int DitherSampleBitmap(uint16_t dizaling, int dpi);
SamplePicture BlackAndWhiteSample(const PrivateSettings& priv, int dpi);

// The colour sample of the record's mode: manual colour shows bitmap 200 with the colour tone
// (darkness lowered by 5 for brightness-only adjustment), mode 1 bitmap 221, the others 200,
// neutral.
SamplePicture ColourSample(const PrivateSettings& priv);

// --- Printer colour settings -----------------------------------------------------------------

constexpr int kMaxColourSettings = 100;  // of each table in the list

// The entries of the colour settings list: colour settings first, then gamma settings; a setting
// whose name cannot be read is left out.
struct PrinterColourSettings {
    int colourCount = 0;  // "SettingNum" of "Color" and "Gamma" as the file states them
    int gammaCount = 0;
    std::vector<int> colourIds;
    std::vector<int> gammaIds;
    std::vector<std::wstring> names;  // list order
    bool offered() const { return colourCount > 0 || gammaCount > 0; }
};
PrinterColourSettings ReadPrinterColourSettings(const IniFile& file);

// The list position of the setting the record names (wColorAdjustSub1 0 colour, 1 gamma;
// wColorAdjustSub2 the id), -1 when none matches.
int ColourSettingPosition(const PrinterColourSettings& settings, const PrivateSettings& priv);

// Stores the setting at a list position in wColorAdjustSub1/Sub2; false when the position is
// outside the list.
bool ApplyColourSettingPosition(const PrinterColourSettings& settings, int position, PrivateSettings* priv);

// --- Colour tables A and B -------------------------------------------------------------------

// Each table has 256 bytes before its count: at most 255 data bytes and the check byte.
constexpr size_t kColourTableCapacity = sizeof(PrivateSettings::bColorTableA) - 1;

// 0x55 minus the sum of the bytes, modulo 256.
uint8_t ColourCheckByte(const uint8_t* data, size_t count);

// Hexadecimal digit pairs (either case) up to the first other character or an unpaired digit,
// at most capacity bytes.
std::vector<uint8_t> HexBytes(std::wstring_view text, size_t capacity);

// Table A or B of the record.
enum class ColourTable { A, B };

// Stores data (cut to the capacity) with its check byte and count.
void StoreColourTable(PrivateSettings* priv, ColourTable table, const std::vector<uint8_t>& data);
void ClearColourTableCount(PrivateSettings* priv, ColourTable table);

// A colour-balance file: its first bytes up to the capacity; false when it cannot be opened.
bool ReadColourBalanceFile(const std::wstring& path, std::vector<uint8_t>* data);

// The colour-balance tables: the first file into table A and the second into table B. When the
// first cannot be opened table A's count becomes 0 and table B is left as it was.
void CopyColourBalanceTables(PrivateSettings* priv, const std::wstring& fileA, const std::wstring& fileB);

// The swatch tables of the setting the record names: "CCMNT<id>" into table A and "CCMNV<id>"
// into table B, from section "Gamma" when wColorAdjustSub1 is 1, else "Color". An empty or
// missing first value sets table A's count to 0 and leaves table B as it was.
void CopySwatchTables(PrivateSettings* priv, const IniFile& colourSettingsFile);

// Where the colour tables of a record come from: the driver's colour-balance files of a
// colour-matching mode, and its printer colour settings file.
struct ColourTableSources {
    std::wstring balanceFileA;  // full paths; empty when the model names none
    std::wstring balanceFileB;
    const IniFile* colourSettings = nullptr;
};

// The commit rule: manual colour with colour matching copies the colour-balance tables, with the
// printer's colour settings the swatch tables; every other record has both counts 0.
void SettleColourTables(PrivateSettings* priv, const ColourTableSources& sources);

// The printer colour settings file of the printer's driver ("CCMInfoFile" of its capability
// file); empty when there is none.
std::wstring ColourSettingsFileOf(HANDLE printer, const wchar_t* driverName);

// SettleColourTables with the files of the printer's driver; the files are looked for only when
// the record keeps a table.
void CommitColourTables(HANDLE printer, PrivateSettings* priv);

// A file name of the driver's data as a path in the driver directory: only a plain name is
// taken; empty otherwise.
std::wstring DriverDirectoryFile(const std::wstring& directory, std::wstring_view name);

}  // namespace qelt
