// The rules of the watermark dialog and its editor that need no window: the values an entry is
// shown with, what the fields accept while typing and on leaving, the spinners' wrap, when an
// edit differs, what a selection writes into the settings, the font dialog's size and the page
// the preview shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "model/model_info.h"
#include "model/settings_record.h"
#include "model/watermark_store.h"

namespace qelt {

struct WatermarkRange {
    int min;
    int max;
};
constexpr WatermarkRange kWatermarkSizes = {1, 600};
constexpr WatermarkRange kWatermarkAngles = {-180, 180};
constexpr WatermarkRange kWatermarkOffsets = {-1000, 1000};
constexpr int kDefaultWatermarkSize = 72;
constexpr int kDefaultWatermarkAngle = 45;
constexpr size_t kWatermarkTextChars = 63;

// The entry as the editor shows it: size 0 or above 600 becomes 72, an angle outside -180..180
// 45, offsets outside -1000..1000 0, a base position outside 0..6 3, a trim outside 0..3 0, the
// colour its RGB part, texts cut to their fields.
WatermarkEntry ShownWatermark(const WatermarkEntry& entry);

// The entry as OK reads it back: every value within its range, the text at most 63 characters.
WatermarkEntry ClampedWatermark(const WatermarkEntry& entry);

// Whether the text field may hold text: characters from U+0020 up, no comma (it separates the
// stored fields), at most 63 of them.
bool AcceptsWatermarkText(std::wstring_view text);

// What a numeric field's text means while it is typed.
struct TypedNumber {
    enum Kind {
        Pending,  // empty, or a sign alone: nothing to take yet
        Value,    // take value; corrected: the field must show value instead of its text
        Clear,    // the field is emptied (size 0 or negative)
        Refuse,   // not a number: beep and restore the previous text
    } kind;
    int value;
    bool corrected;
    bool beep;
};

// The size field: digits only; 0 clears, a negative number clears with a beep, above 600 is 600.
TypedNumber TypedSize(std::wstring_view text);

// The angle and offset fields: digits with a leading sign, kept within range.
TypedNumber TypedSigned(std::wstring_view text, WatermarkRange range);

// The value a numeric field takes when it is left: its number within range, or emptyValue when
// it holds none.
int LeftFieldValue(std::wstring_view text, int emptyValue, WatermarkRange range);

// One spinner step: the next value, wrapping from the maximum to the minimum and back.
int StepWrapped(int value, int delta, WatermarkRange range);

// The angle as the preview takes it: 0..359.
int PreviewAngle(int angle);

// Whether an edit changed an entry: size, angle, colour, offsets, weight, italic, character set,
// base position, trim, and face and text compared without case.
bool WatermarkDiffers(const WatermarkEntry& a, const WatermarkEntry& b);

// The settings of a selected list line: the entry's fields, and bit 0 of the flags set for a
// watermark (line > 0), cleared for the no-watermark line. Bit 1 (first page only) stays.
void ApplyWatermarkSelection(const WatermarkEntry& entry, int line, PrivateSettings* settings);

// The point size the font dialog chose (in tenths of a point) as a watermark size: 1..600.
int FontDialogSize(int pointSizeTenths);

// The font height (device units) of a size on a display of dpiY dots per inch.
int WatermarkFontHeight(int size, int dpiY);

// The page the preview shows, in points: the paper as oriented, its unprintable margins, and the
// model's least watermark distance from the edges.
struct PreviewPage {
    int width;
    int height;
    int marginX;
    int marginY;
    int minOffsetX;
    int minOffsetY;
};
// row: the paper's table row (null: unknown, a page of 0 x 0); user sizes (papers 256, 263, 264)
// take the record's width and length in 0.1 mm.
PreviewPage PreviewPageOf(const PaperRow* row, const SettingsRecord& record, const UserDefaults& defaults);

}  // namespace qelt
