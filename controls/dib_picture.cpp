/*
 * Turns a bitmap resource into a DIB section with a matching palette, and draws such pictures.
 * LoadDibPicture checks the header and sizes before it copies anything, then recolours either the
 * colour table or the pixels. Pure magenta escapes the recolouring, because DrawTransparent and
 * MakeMask both key on that exact colour. OffscreenPaint is independent of this: it lends out a
 * memory DC and copies the result to the target when it is destroyed.
 */
#include "controls/dib_picture.h"

#include <cstring>
#include <vector>

#include "controls/bitmap_control.h"

namespace qelt {
namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

bool IsNeutral(const ColourAdjustment* a) {
    if (!a)
        return true;
    for (int i = 0; i < 3; ++i)
        if (a->brightness[i] || a->contrast[i])
            return false;
    return a->saturation == 0;
}

// Handles 24 and 32 bit pixels, stored as blue, green, red; at 32 bits the fourth byte keeps its
// value. The stride steps over the padding at the end of a row.
void AdjustPixels(BYTE* bits, int bitCount, int width, int height, int stride, const ColourAdjustment& a) {
    const int bytes = bitCount / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            BYTE* p = row + x * bytes;
            RGBQUAD q = {p[0], p[1], p[2], 0};
            if (q.rgbRed == 255 && q.rgbGreen == 0 && q.rgbBlue == 255)
                continue;  // the transparent colour stays
            q = AdjustColour(q, a);
            p[0] = q.rgbBlue;
            p[1] = q.rgbGreen;
            p[2] = q.rgbRed;
        }
    }
}

}  // namespace

DibPicture LoadDibPicture(HMODULE module, int id, const ColourAdjustment* adjustment) {
    DibPicture picture;
    HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* header = loaded ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    // The resource size is tested first, so biSize is read only when a whole header is there. A
    // longer header passes too; its colour table is then looked for biSize bytes from the start.
    if (!header || size < sizeof(BITMAPINFOHEADER) || header->biSize < sizeof(BITMAPINFOHEADER))
        return picture;
    const int bitCount = header->biBitCount;
    if (header->biCompression != BI_RGB || header->biPlanes != 1 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32))
        return picture;
    const int width = header->biWidth;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return picture;
    // A zero biClrUsed means a full table, for example 16 entries at 4 bits. Deeper pictures count
    // 0 colours and so get no palette.
    DWORD colours = bitCount <= 8 ? (header->biClrUsed ? header->biClrUsed : 1u << bitCount) : 0;
    if (colours > 256)
        return picture;
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // gives 4 units, so 16 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    const size_t tableOffset = header->biSize;
    const size_t bitsOffset = tableOffset + colours * sizeof(RGBQUAD);
    if (bitsOffset + stride * height > size)
        return picture;

    // Space for 256 entries whatever the picture uses; the limit on colours above keeps the copy
    // loop inside it.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    std::memcpy(&bmi->bmiHeader, header, sizeof(BITMAPINFOHEADER));
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biClrUsed = colours;
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + tableOffset);
    for (DWORD i = 0; i < colours; ++i) {
        RGBQUAD q = table[i];
        const bool magenta = q.rgbRed == 255 && q.rgbGreen == 0 && q.rgbBlue == 255;
        bmi->bmiColors[i] = IsNeutral(adjustment) || magenta ? q : AdjustColour(q, *adjustment);
    }
    void* bits = nullptr;
    picture.bitmap.reset(CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture.bitmap || !bits)
        return DibPicture{};
    std::memcpy(bits, reinterpret_cast<const BYTE*>(header) + bitsOffset, stride * height);
    // Up to 8 bits the pixels are only indexes into the table adjusted above, so they must not be
    // touched.
    if (bitCount > 8 && !IsNeutral(adjustment))
        AdjustPixels(static_cast<BYTE*>(bits), bitCount, width, height, static_cast<int>(stride), *adjustment);
    GdiFlush();
    if (colours) {
        std::vector<BYTE> paletteBytes(sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(paletteBytes.data());
        log->palVersion = 0x300;
        log->palNumEntries = static_cast<WORD>(colours);
        for (DWORD i = 0; i < colours; ++i)
            log->palPalEntry[i] = {bmi->bmiColors[i].rgbRed, bmi->bmiColors[i].rgbGreen, bmi->bmiColors[i].rgbBlue, 0};
        picture.palette.reset(CreatePalette(log));
    }
    picture.width = width;
    picture.height = height;
    return picture;
}

void DrawTransparent(HDC dc, const DibPicture& picture, const RECT& dst, int sx, int sy, int sw, int sh) {
    if (!picture || sw <= 0 || sh <= 0 || dst.right <= dst.left || dst.bottom <= dst.top)
        return;
    UniqueMemoryDc source(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(source.get(), picture.bitmap.get());
    TransparentBlt(dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, source.get(), sx, sy, sw, sh,
                   kMagenta);
    // The bitmap has to leave this DC, since a bitmap can be selected into only one DC at a time
    // and the picture is drawn again later.
    SelectObject(source.get(), old);
}

UniqueBitmap MakeMask(const DibPicture& picture) {
    UniqueBitmap mask(CreateBitmap(picture.width, picture.height, 1, 1, nullptr));
    UniqueMemoryDc source(CreateCompatibleDC(nullptr));
    UniqueMemoryDc target(CreateCompatibleDC(nullptr));
    HGDIOBJ oldSource = SelectObject(source.get(), picture.bitmap.get());
    HGDIOBJ oldTarget = SelectObject(target.get(), mask.get());
    // When BitBlt goes from colour to monochrome, pixels equal to the source's background colour
    // become 1 and the others 0; this line is what picks out magenta.
    SetBkColor(source.get(), kMagenta);
    BitBlt(target.get(), 0, 0, picture.width, picture.height, source.get(), 0, 0, SRCCOPY);
    SelectObject(source.get(), oldSource);
    SelectObject(target.get(), oldTarget);
    return mask;
}

UniqueBrush CheckerBrush() {
    // Monochrome rows are WORD aligned, so a row takes a whole WORD although its 8 pixels fill
    // only the low byte: 0xAA is 10101010, 0x55 is 01010101.
    static const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    UniqueBitmap pattern(CreateBitmap(8, 8, 1, 1, rows));
    return UniqueBrush(CreatePatternBrush(pattern.get()));
}

// For an empty size or a failed creation memory_ stays null, and dc() then hands out the target
// itself, so the caller paints directly without noticing.
OffscreenPaint::OffscreenPaint(HDC target, int width, int height) : target_(target), width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        return;
    memory_.reset(CreateCompatibleDC(target));
    bitmap_.reset(CreateCompatibleBitmap(target, width, height));
    if (!memory_ || !bitmap_) {
        memory_.reset();
        return;
    }
    old_ = SelectObject(memory_.get(), bitmap_.get());
}

// The copy happens here, so the object must go out of scope while the target DC is still valid,
// before EndPaint. The old bitmap is selected back because bitmap_ is destroyed before memory_,
// and a bitmap still selected into a DC cannot be deleted.
OffscreenPaint::~OffscreenPaint() {
    if (!memory_)
        return;
    BitBlt(target_, 0, 0, width_, height_, memory_.get(), 0, 0, SRCCOPY);
    SelectObject(memory_.get(), old_);
}

}  // namespace qelt
