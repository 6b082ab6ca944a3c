// A picture of the custom controls: a bitmap resource of a module made into a device-independent
// bitmap (colour table adjusted when asked), its palette, and the drawing helpers the controls share.
#pragma once

#include <windows.h>

#include "platform/unique.h"

namespace qelt {

struct ColourAdjustment;

using UniqueBitmap = Unique<NullTraits<HBITMAP, DeleteObject>>;
using UniquePalette = Unique<NullTraits<HPALETTE, DeleteObject>>;
using UniqueBrush = Unique<NullTraits<HBRUSH, DeleteObject>>;
using UniqueRegion = Unique<NullTraits<HRGN, DeleteObject>>;
using UniqueMemoryDc = Unique<NullTraits<HDC, DeleteDC>>;

struct DibPicture {
    UniqueBitmap bitmap;
    UniquePalette palette;  // for pictures with a colour table
    int width = 0;
    int height = 0;
    explicit operator bool() const { return static_cast<bool>(bitmap); }
};

// Bitmap resource id of module; with an adjustment every colour goes through AdjustColour. An
// empty picture when the resource is missing or not a bitmap this reads (1, 4, 8, 24, 32 bits,
// uncompressed).
DibPicture LoadDibPicture(HMODULE module, int id, const ColourAdjustment* adjustment);

// Draws the picture's part (sx, sy, sw, sh) stretched into dst, magenta pixels left out.
void DrawTransparent(HDC dc, const DibPicture& picture, const RECT& dst, int sx, int sy, int sw, int sh);

// A monochrome mask of the picture: 1 where it is magenta, 0 elsewhere.
UniqueBitmap MakeMask(const DibPicture& picture);

// The 8 x 8 checkerboard (rows 0xAA, 0x55) as a pattern brush.
UniqueBrush CheckerBrush();

// Paints into an off-screen bitmap of the given size and copies it to dc at (0, 0) when done.
class OffscreenPaint {
public:
    OffscreenPaint(HDC target, int width, int height);
    ~OffscreenPaint();
    OffscreenPaint(const OffscreenPaint&) = delete;
    OffscreenPaint& operator=(const OffscreenPaint&) = delete;
    HDC dc() const { return memory_.get() ? memory_.get() : target_; }

private:
    HDC target_;
    UniqueMemoryDc memory_;
    UniqueBitmap bitmap_;
    HGDIOBJ old_ = nullptr;
    int width_;
    int height_;
};

}  // namespace qelt
