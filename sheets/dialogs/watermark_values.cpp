#include "sheets/dialogs/watermark_values.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <utility>

namespace qelt {
namespace {

bool Within(int value, WatermarkRange r) {
    return value >= r.min && value <= r.max;
}

template <size_t N>
void CutText(wchar_t (&field)[N]) {
    field[N - 1] = L'\0';
}

// A number of at most nine digits after an optional sign; false for anything else.
bool ParseNumber(std::wstring_view text, bool signAllowed, long long* value, bool* negative) {
    size_t i = 0;
    *negative = false;
    if (signAllowed && !text.empty() && (text[0] == L'-' || text[0] == L'+')) {
        *negative = text[0] == L'-';
        i = 1;
    }
    if (i == text.size() || text.size() - i > 9)
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        v = v * 10 + (text[i] - L'0');
    }
    *value = *negative ? -v : v;
    return true;
}

bool SignAlone(std::wstring_view text) {
    return text == L"-" || text == L"+";
}

}  // namespace

WatermarkEntry ShownWatermark(const WatermarkEntry& entry) {
    WatermarkEntry e = entry;
    if (e.size == 0 || e.size > kWatermarkSizes.max)
        e.size = kDefaultWatermarkSize;
    if (!Within(e.angle, kWatermarkAngles))
        e.angle = kDefaultWatermarkAngle;
    if (!Within(e.xOffset, kWatermarkOffsets))
        e.xOffset = 0;
    if (!Within(e.yOffset, kWatermarkOffsets))
        e.yOffset = 0;
    if (e.basePosition < 0 || e.basePosition > 6)
        e.basePosition = 3;
    if (e.trim < 0 || e.trim > 3)
        e.trim = 0;
    e.color &= 0xFFFFFF;
    CutText(e.key);
    CutText(e.faceName);
    e.text[kWatermarkTextChars] = L'\0';
    return e;
}

WatermarkEntry ClampedWatermark(const WatermarkEntry& entry) {
    WatermarkEntry e = entry;
    e.size = static_cast<uint16_t>(std::clamp<int>(e.size, kWatermarkSizes.min, kWatermarkSizes.max));
    e.angle = static_cast<int16_t>(std::clamp<int>(e.angle, kWatermarkAngles.min, kWatermarkAngles.max));
    e.color = std::min<uint32_t>(e.color, 0xFFFFFF);
    e.xOffset = std::clamp(e.xOffset, kWatermarkOffsets.min, kWatermarkOffsets.max);
    e.yOffset = std::clamp(e.yOffset, kWatermarkOffsets.min, kWatermarkOffsets.max);
    e.text[kWatermarkTextChars] = L'\0';
    return e;
}

bool AcceptsWatermarkText(std::wstring_view text) {
    if (text.size() > kWatermarkTextChars)
        return false;
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x20 && c != L','; });
}

TypedNumber TypedSize(std::wstring_view text) {
    if (text.empty())
        return {TypedNumber::Pending, 0, false, false};
    long long v = 0;
    bool negative = false;
    if (SignAlone(text))
        return {TypedNumber::Clear, 0, false, text == L"-"};
    if (!ParseNumber(text, true, &v, &negative) || (text[0] == L'+'))
        return {TypedNumber::Refuse, 0, false, true};
    if (v <= 0)
        return {TypedNumber::Clear, 0, false, negative};
    if (v > kWatermarkSizes.max)
        return {TypedNumber::Value, kWatermarkSizes.max, true, false};
    return {TypedNumber::Value, static_cast<int>(v), false, false};
}

TypedNumber TypedSigned(std::wstring_view text, WatermarkRange range) {
    if (text.empty() || SignAlone(text))
        return {TypedNumber::Pending, 0, false, false};
    long long v = 0;
    bool negative = false;
    if (!ParseNumber(text, true, &v, &negative))
        return {TypedNumber::Refuse, 0, false, true};
    const int clamped = static_cast<int>(std::clamp<long long>(v, range.min, range.max));
    return {TypedNumber::Value, clamped, clamped != v, false};
}

int LeftFieldValue(std::wstring_view text, int emptyValue, WatermarkRange range) {
    long long v = 0;
    bool negative = false;
    if (!ParseNumber(text, true, &v, &negative))
        return emptyValue;
    return static_cast<int>(std::clamp<long long>(v, range.min, range.max));
}

int StepWrapped(int value, int delta, WatermarkRange range) {
    const int next = value + delta;
    if (next > range.max)
        return range.min;
    if (next < range.min)
        return range.max;
    return next;
}

int PreviewAngle(int angle) {
    return angle < 0 ? angle + 360 : angle;
}

bool WatermarkDiffers(const WatermarkEntry& a, const WatermarkEntry& b) {
    return a.size != b.size || a.angle != b.angle || a.color != b.color || a.xOffset != b.xOffset ||
           a.yOffset != b.yOffset || _wcsnicmp(a.faceName, b.faceName, std::size(a.faceName)) != 0 ||
           a.weight != b.weight || a.italic != b.italic || a.charSet != b.charSet ||
           a.basePosition != b.basePosition || a.trim != b.trim || _wcsnicmp(a.text, b.text, std::size(a.text)) != 0;
}

void ApplyWatermarkSelection(const WatermarkEntry& e, int line, PrivateSettings* p) {
    p->wWatermarkFlags = static_cast<int16_t>(line > 0 ? (p->wWatermarkFlags | 1) : (p->wWatermarkFlags & ~1));
    std::wmemset(p->szWatermarkKey, 0, std::size(p->szWatermarkKey));
    wcsncpy_s(p->szWatermarkKey, e.key, _TRUNCATE);
    std::wmemset(p->szWatermarkText, 0, std::size(p->szWatermarkText));
    wcsncpy_s(p->szWatermarkText, e.text, _TRUNCATE);
    std::wmemset(p->szWatermarkFace, 0, std::size(p->szWatermarkFace));
    wcsncpy_s(p->szWatermarkFace, e.faceName, _TRUNCATE);
    p->szWatermarkSpare[0] = L'\0';
    p->wWatermarkSize = static_cast<int16_t>(e.size);
    p->wWatermarkAngle = e.angle;
    p->dwWatermarkColor = e.color;
    p->wWatermarkXOffset = static_cast<int16_t>(e.xOffset);
    p->wWatermarkYOffset = static_cast<int16_t>(e.yOffset);
    p->wWatermarkItalic = e.italic;
    p->dwWatermarkWeight = e.weight;
    p->wWatermarkCharSet = e.charSet;
    p->wWatermarkBasePos = e.basePosition;
    p->wWatermarkTrim = e.trim;
}

int FontDialogSize(int pointSizeTenths) {
    return std::clamp(pointSizeTenths / 10, kWatermarkSizes.min, kWatermarkSizes.max);
}

int WatermarkFontHeight(int size, int dpiY) {
    return -MulDiv(size, dpiY, 72);
}

// Sizes of the paper table are 300-dpi dots, the record's user sizes 0.1 mm.
PreviewPage PreviewPageOf(const PaperRow* row, const SettingsRecord& r, const UserDefaults& d) {
    PreviewPage page = {};
    page.minOffsetX = d.UDWM_XOffset * 72 / 300;
    page.minOffsetY = d.UDWM_YOffset * 72 / 300;
    const bool landscape = r.dm.dmOrientation == DMORIENT_LANDSCAPE;
    const int id = r.dm.dmPaperSize;
    if (id == 256 || id == 263 || id == 264) {
        page.width = r.dm.dmPaperWidth * 72 / 254;
        page.height = r.dm.dmPaperLength * 72 / 254;
    } else if (row) {
        page.width = row->width300 * 72 / 300;
        page.height = row->length300 * 72 / 300;
    }
    if (row) {
        const int16_t* printable = landscape ? row->land : row->port;
        const int across = landscape ? row->length300 : row->width300;
        const int down = landscape ? row->width300 : row->length300;
        page.marginX = std::max(0, across - printable[0]) / 2 * 72 / 300;
        page.marginY = std::max(0, down - printable[1]) / 2 * 72 / 300;
    }
    if (landscape)
        std::swap(page.width, page.height);
    return page;
}

}  // namespace qelt
