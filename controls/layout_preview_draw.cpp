// Painting of the layout preview: one routine from the state record to a device context, shared
// by WM_PAINT and WM_PRINTCLIENT. All arithmetic is integer with truncation, in the order the
// picture rules give; every divisor is checked first, so that a state the control has not been
// fed (all zero) or a client area too small for the scale draws only the sunken frame.
#include "controls/layout_preview.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "controls/sine_table.h"
#include "controls/sunken_frame.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// Drawn with the mask-pen mix, this colour looks the same on white and on the light grey of bands:
// 0x40 & 0xC0 is 0x40 and 0x80 & 0xC0 is 0x80.
constexpr COLORREF kArrowColour = RGB(0x40, 0x80, 0x80);
constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr int kMaxGridSide = 16;  // columns or rows of a free grid beyond this are clamped
constexpr int kMaxStack = 16;     // booklet sheets drawn at most

// Staple line offsets (0.1 mm from the stapled corner; negative x from the right edge, negative
// y from the bottom edge): start x, start y, end x, end y, for corners 1-4.
constexpr int kStapleOffsets[4][4] = {
    {60, 130, 130, 60}, {-130, 60, -60, 130}, {-130, -60, -60, -130}, {60, -130, 130, -60}};

// Punch-hole offsets along the punched edge from its middle (0.1 mm), for two, three, four holes.
constexpr int kHoles2[] = {-400, 400};
// The number of entries has to match the hole count that DrawPunchHoles sets together with the
// table.
constexpr int kHoles3[] = {-1080, 0, 1080};
constexpr int kHoles4[] = {-1200, -400, 400, 1200};

// One N-up layout, looked up by page count and orientation (1 portrait, 2 landscape). When turned
// is set the sheet is drawn with its sides exchanged, as for two portrait pages standing side by
// side.
struct NupRow {
    int count;
    int orientation;
    bool turned;
    int columns;
    int rows;
};
constexpr NupRow kNupTable[12] = {
    {1, 1, false, 1, 1}, {1, 2, false, 1, 1}, {2, 1, true, 2, 1},   {2, 2, true, 1, 2},
    {4, 1, false, 2, 2}, {4, 2, false, 2, 2}, {6, 1, true, 3, 2},   {6, 2, true, 2, 3},
    {9, 1, false, 3, 3}, {9, 2, false, 3, 3}, {16, 1, false, 4, 4}, {16, 2, false, 4, 4}};

// The direction in which the tip of the arrowhead points.
enum class Head { Down, Up, Left, Right };

// The objects of one paint, created at its start and deleted at its end. Page bitmaps are loaded
// once per paint on first use; a missing bitmap stays null and its picture is left out.
struct PaintKit {
    // The device context, width and height have to stay the first three members in this order,
    // because DrawLayoutPreview fills them by position. The size is in pixels, counted from the
    // shifted origin.
    HDC dc;
    int width;
    int height;
    UniqueGdi<HPEN> black{CreatePen(PS_SOLID, 1, RGB(0, 0, 0))};
    UniqueGdi<HPEN> shadow{CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))};
    UniqueGdi<HPEN> face{CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE))};
    // Source of the page bitmaps. While it is null, Picture draws nothing and the rest of the
    // preview still appears.
    HMODULE module = nullptr;
    // Borrowed from the caller and not deleted with the kit; null keeps whatever font the DC has.
    HFONT numberFont = nullptr;
    // Entry i here names the bitmap in entry i of the next array; only the first bitmapCount pairs
    // are in use. Eight are enough, since a single paint asks for at most three different ids.
    std::array<int, 8> bitmapIds{};
    std::array<UniqueGdi<HBITMAP>, 8> bitmaps;
    int bitmapCount = 0;

    // Looks the id up among those already requested and loads it otherwise. The kit keeps
    // ownership of the handle, so callers must not delete it or use it after the paint.
    HBITMAP Bitmap(int id) {
        for (int i = 0; i < bitmapCount; ++i)
            if (bitmapIds[i] == id)
                return bitmaps[i].get();
        if (!module || bitmapCount == static_cast<int>(bitmaps.size()))
            return nullptr;
        // The id is stored and the count advanced whatever the load returns, so a bitmap that
        // fails to load is remembered as null and not tried again for every page cell.
        bitmapIds[bitmapCount] = id;
        bitmaps[bitmapCount].reset(
            static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        return bitmaps[bitmapCount++].get();
    }

    // Stretches the whole bitmap over [left, right) x [top, bottom).
    void Picture(int id, int left, int top, int right, int bottom, DWORD rop) {
        // StretchBlt mirrors the image when an extent is negative, so an inverted or empty target,
        // as in a very small client area, is left out here.
        if (right <= left || bottom <= top)
            return;
        HBITMAP bitmap = Bitmap(id);
        BITMAP info;
        if (!bitmap || !GetObjectW(bitmap, sizeof info, &info))
            return;
        UniqueDc memory(CreateCompatibleDC(dc));
        if (!memory)
            return;
        // Declared after the memory DC, so it is destroyed before that DC is.
        Selected chosen(memory.get(), bitmap);
        // This mode drops surplus rows and columns without mixing them, which keeps the bitmap's
        // plain colours when it is shrunk.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, left, top, right - left, bottom - top, memory.get(), 0, 0, info.bmWidth, info.bmHeight, rop);
    }
};

// LineTo leaves out the end pixel, which is why callers pass an end one pixel further where the
// last pixel matters.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The pixel scale: the larger reference extent over the short client side less 24 pixels; 0
// when it cannot be formed (then nothing but the frame is drawn).
int Scale(int refA, int refB, int width, int height) {
    // Leaves 12 pixels on either side of the short client side. With extents 2100 and 2970 and a
    // short side of 124, room is 100 and the scale 2970; a length of 2970 then becomes 2970 * 100
    // / 2970 = 100 pixels.
    const int room = std::min(width, height) - 24;
    const int s = room > 0 ? std::max(refA, refB) * 100 / room : 0;
    // Callers divide by the result, so they have to test it for 0 first.
    return s > 0 ? s : 0;
}

// A start mark (filled circle) and an arrowhead (filled triangle), without outline, in the
// arrow colour.
void ArrowMarks(HDC dc, POINT start, POINT end, Head head) {
    UniqueGdi<HBRUSH> brush(CreateSolidBrush(kArrowColour));
    // Without the null pen the DC's current pen would outline both shapes and make them larger.
    Selected pen(dc, GetStockObject(NULL_PEN));
    Selected fill(dc, brush.get());
    Ellipse(dc, start.x - 5, start.y - 5, start.x + 5, start.y + 5);
    const int x = end.x, y = end.y;
    // The end point is the middle of the head: the tip lies 5 pixels beyond it and the base 5
    // pixels before it, 10 pixels wide.
    POINT tri[3];
    switch (head) {
        case Head::Down:
            tri[0] = {x, y + 5}, tri[1] = {x - 5, y - 5}, tri[2] = {x + 5, y - 5};
            break;
        case Head::Up:
            tri[0] = {x, y - 5}, tri[1] = {x - 5, y + 5}, tri[2] = {x + 5, y + 5};
            break;
        case Head::Left:
            tri[0] = {x - 5, y}, tri[1] = {x + 5, y - 5}, tri[2] = {x + 5, y + 5};
            break;
        case Head::Right:
            tri[0] = {x + 5, y}, tri[1] = {x - 5, y - 5}, tri[2] = {x - 5, y + 5};
            break;
    }
    Polygon(dc, tri, 3);
}

// A 3-pixel polyline in the arrow colour, mask-pen mix, with its start mark and arrowhead.
void Arrow(HDC dc, const POINT* points, int count, Head head) {
    // The last point is read as points[count - 1], so an empty list must not get further.
    if (count < 1)
        return;
    UniqueGdi<HPEN> pen(CreatePen(PS_SOLID, 3, kArrowColour));
    // The mix combines pen and picture by AND, so black page content under the arrow stays black.
    // It is put back only after the marks, so that they blend in the same way.
    const int oldRop = SetROP2(dc, R2_MASKPEN);
    {
        // The inner block ends the pen's selection before ArrowMarks selects its own objects.
        Selected chosen(dc, pen.get());
        Polyline(dc, points, count);
    }
    ArrowMarks(dc, points[0], points[count - 1], head);
    SetROP2(dc, oldRop);
}

// ----- Sheet mode -------------------------------------------------------------------------------

struct Grid {
    // The defaults describe one unturned page, which is what GridOf returns for a count it does
    // not know.
    int columns = 1;
    int rows = 1;
    bool turned = false;
};

// The grid of an N-up code. A plain count the table does not hold draws as one page.
Grid GridOf(uint16_t code, int orientation) {
    Grid grid;
    // A nonzero high byte marks a free grid, with columns in the high byte and rows in the low
    // one. 0x0302 gives 3 columns and 2 rows, turned; a low byte of 0 is raised to one row.
    if (code >> 8) {
        grid.columns = std::clamp(code >> 8, 1, kMaxGridSide);
        grid.rows = std::clamp(code & 0xFF, 1, kMaxGridSide);
        // Compared after clamping, so 20 by 18 becomes 16 by 16 and does not count as turned.
        grid.turned = grid.columns != grid.rows;
        return grid;
    }
    // Every orientation value other than landscape is looked up as portrait.
    const int orient = orientation == DMORIENT_LANDSCAPE ? 2 : 1;
    for (const NupRow& row : kNupTable)
        if (row.count == code && row.orientation == orient)
            return {row.columns, row.rows, row.turned};
    return grid;
}

// The corner cells visited by a page order, as (row is last, column is last) pairs.
struct Corner {
    bool lastRow;
    bool lastColumn;
};
// Indexed by order - 1, so the order has to be 1 to 4. Each row lists the corners in the sequence
// in which the arrow joins them.
constexpr Corner kOrderCorners[4][4] = {
    {{false, false}, {false, true}, {true, false}, {true, true}},  // 1: TL TR BL BR
    {{false, false}, {true, false}, {false, true}, {true, true}},  // 2: TL BL TR BR
    {{false, true}, {false, false}, {true, true}, {true, false}},  // 3: TR TL BR BL
    {{false, true}, {true, true}, {false, false}, {true, false}},  // 4: TR BR TL BL
};

// The head has to follow the last stretch of the path that DrawSheetMode builds. Order 1 ends from
// bottom left to bottom right and so points right, order 3 runs the other way, and orders 2 and 4
// end going down a column.
Head OrderHead(int order, int count, bool landscape) {
    if (count == 2) {
        if (landscape)
            return order >= 3 ? Head::Up : Head::Down;
        return order >= 3 ? Head::Left : Head::Right;
    }
    if (order == 1)
        return Head::Right;
    if (order == 3)
        return Head::Left;
    return Head::Down;
}

// The dog-ear corner of a duplex sheet: 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left.
int DogEarCorner(const LayoutPreviewState& s) {
    // A binding on the right or bottom edge decides before the staple does and puts the fold on a
    // corner away from the bound edge.
    if (s.binding == 3)
        return 4;
    if (s.binding == 4)
        return 2;
    return s.staple == 3 ? 4 : 3;
}

// The sheet outline; with duplex a dog-ear at one corner. Leaves the drawing clipped to the
// sheet without the folded flap.
void DrawSheetOutline(PaintKit& kit, const LayoutPreviewState& s, int x0, int y0, int wp, int hp) {
    HDC dc = kit.dc;
    Selected brush(dc, GetStockObject(WHITE_BRUSH));
    if (!s.duplex) {
        {
            Selected pen(dc, kit.black.get());
            Rectangle(dc, x0, y0, x0 + wp, y0 + hp);
        }
        Selected pen(dc, kit.shadow.get());
        // Rectangle stops one pixel short of the right and bottom it is given, so the shadow at x0
        // + wp and y0 + hp lies just outside the outline. It has to be drawn before the clip
        // below, which would cut it off.
        Line(dc, x0 + wp, y0 + 1, x0 + wp, y0 + hp + 1);
        Line(dc, x0 + 1, y0 + hp, x0 + wp + 1, y0 + hp);
        IntersectClipRect(dc, x0, y0, x0 + wp, y0 + hp);
        return;
    }
    // Corners clockwise from the top-left; the cut one is replaced by its two cut points.
    const int r = x0 + wp - 1, b = y0 + hp - 1;
    // Side length of the folded corner in pixels, whatever the scale.
    constexpr int d = 20;
    const POINT corners[4] = {{x0, y0}, {r, y0}, {r, b}, {x0, b}};
    const int cut = DogEarCorner(s) - 1;
    // Corners 1 and 2 lie on the right and corners 2 and 3 at the bottom; there the way into the
    // sheet is negative.
    const int sx = cut == 1 || cut == 2 ? -1 : 1;  // towards the inside
    const int sy = cut >= 2 ? -1 : 1;
    const POINT c = corners[cut];
    const POINT alongX = {c.x + sx * d, c.y}, alongY = {c.x, c.y + sy * d}, inner = {c.x + sx * d, c.y + sy * d};
    // Clockwise order: for the top-left and bottom-right corners the y cut point comes first.
    const bool yFirst = cut == 0 || cut == 2;
    // Three corners remain and the cut one gives two points, hence 5; the clip shape adds the
    // inner point, hence 6. With the bottom-right corner cut, the outline runs (x0, y0), (r, y0),
    // (r, b - 20), (r - 20, b), (x0, b).
    POINT outline[5], clip[6];
    int n = 0, m = 0;
    for (int i = 0; i < 4; ++i) {
        if (i != cut) {
            outline[n++] = corners[i];
            clip[m++] = corners[i];
            continue;
        }
        outline[n++] = yFirst ? alongY : alongX;
        outline[n++] = yFirst ? alongX : alongY;
        clip[m++] = yFirst ? alongY : alongX;
        // Going through the inner point takes the flap out of the clip as well, so later page
        // pictures do not cover it.
        clip[m++] = inner;
        clip[m++] = yFirst ? alongX : alongY;
    }
    {
        Selected pen(dc, kit.black.get());
        Polygon(dc, outline, 5);
        const POINT flap[3] = {alongX, inner, alongY};
        Polygon(dc, flap, 3);
        // Hatching of the flap: vertical lines 3 pixels apart, clipped to the flap.
        SavedDc saved(dc);
        // Between BeginPath and EndPath the polygon is recorded as a path and not drawn.
        BeginPath(dc);
        Polygon(dc, flap, 3);
        EndPath(dc);
        SelectClipPath(dc, RGN_AND);
        const int left = std::min(c.x, inner.x);
        // Lines fall at left, left + 3 and so on to left + 15, six in all; the limit of 17 keeps
        // the last 3 pixels of the flap free.
        for (int x = left; x <= left + 17 && x <= std::max(c.x, inner.x); x += 3)
            Line(dc, x, std::min(c.y, inner.y), x, std::max(c.y, inner.y) + 1);
    }
    // This clip stays in force on return and ends when the caller's saved DC state is restored.
    BeginPath(dc);
    Polygon(dc, clip, 6);
    EndPath(dc);
    SelectClipPath(dc, RGN_AND);
}

void DrawStaple(PaintKit& kit, const LayoutPreviewState& s, int x0, int y0, int wp, int hp, int k, int scale) {
    // Other values mean no staple, and the test keeps the table index within 0 to 3.
    if (s.staple < 1 || s.staple > 4)
        return;
    // Tenths of a millimetre go through k to reference units and then through the scale to pixels.
    // With k = 100 and scale = 2970, an offset of 130 becomes 4 pixels and 60 becomes 2.
    auto px = [&](int tenths) { return (tenths * 100 / k) * 100 / scale; };
    auto at = [&](int ox, int oy) {
        // A negative offset counts back from the last pixel inside the sheet, hence the extra 1.
        const int x = ox < 0 ? x0 + wp - 1 - px(-ox) : x0 + px(ox);
        const int y = oy < 0 ? y0 + hp - 1 - px(-oy) : y0 + px(oy);
        return POINT{x, y};
    };
    const int* o = kStapleOffsets[s.staple - 1];
    const POINT a = at(o[0], o[1]), b = at(o[2], o[3]);
    Selected pen(kit.dc, kit.black.get());
    Line(kit.dc, a.x, a.y, b.x, b.y);
    // A second line one pixel lower makes the staple two pixels thick.
    Line(kit.dc, a.x, a.y + 1, b.x, b.y + 1);
}

void DrawPunchHoles(PaintKit& kit, const LayoutPreviewState& s, int x0, int y0, int wp, int hp, int k, int scale) {
    // Each group of four bits holds an edge number: the lowest for two holes, the next for three,
    // the third for four. The first nonzero group wins, so 0x0020 means three holes along edge 2,
    // the top.
    int edge = s.punch & 0xF;
    const int* offsets = kHoles2;
    int holes = 2;
    if (!edge) {
        edge = (s.punch >> 4) & 0xF;
        offsets = kHoles3;
        holes = 3;
    }
    if (!edge) {
        edge = (s.punch >> 8) & 0xF;
        offsets = kHoles4;
        holes = 4;
    }
    // Covers both no punching at all and an edge number that does not exist.
    if (edge < 1 || edge > 4)
        return;
    HDC dc = kit.dc;
    SavedDc saved(dc);
    // Holes whose offset lies beyond a small sheet are cut off at its edge.
    IntersectClipRect(dc, x0, y0, x0 + wp, y0 + hp);
    UniqueGdi<HBRUSH> grey(CreateSolidBrush(kLightGrey));
    Selected brush(dc, grey.get());
    Selected pen(dc, kit.shadow.get());
    // Edges 1 and 3 are left and right, where the holes run down the sheet; 2 and 4 are top and
    // bottom.
    const bool vertical = edge == 1 || edge == 3;
    for (int i = 0; i < holes; ++i) {
        const int along = (offsets[i] * 100 / k) * 100 / scale;
        int cx, cy;
        if (vertical) {
            cy = y0 + hp / 2 + along;
            // The centre lies 5 pixels inside the edge, which leaves a 2-pixel gap beside a hole
            // of radius 3.
            cx = edge == 1 ? x0 + 2 + 3 : x0 + wp - 2 - 3;
        } else {
            cx = x0 + wp / 2 + along;
            cy = edge == 2 ? y0 + 2 + 3 : y0 + hp - 2 - 3;
        }
        Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
    }
}

void DrawSheetMode(PaintKit& kit, const LayoutPreviewState& s) {
    HDC dc = kit.dc;
    const bool landscape = s.orientation == DMORIENT_LANDSCAPE;
    const int ref = landscape ? s.refWidth : s.refHeight;
    if (ref <= 0 || s.outWidth <= 0 || s.outHeight <= 0)
        return;
    int k, across, down;
    // The longer output side is fitted to the reference extent, and k is their ratio in percent.
    // An output of 2100 by 2970 with ref 2970 gives k = 100, down = 2970 and across = 2100.
    if (s.outHeight < s.outWidth) {
        k = s.outWidth * 100 / ref;
        if (k <= 0)
            return;
        across = ref;
        down = s.outHeight * 100 / k;
    } else {
        k = s.outHeight * 100 / ref;
        // An output much smaller than the reference truncates k to 0, and k is a divisor below.
        if (k <= 0)
            return;
        down = ref;
        across = s.outWidth * 100 / k;
    }
    const Grid grid = GridOf(s.nupCode, s.orientation);
    int refA = s.refWidth, refB = s.refHeight;
    // Has to follow the computation of both extents, since it exchanges their finished values to
    // lay the sheet on its side.
    if (grid.turned) {
        std::swap(across, down);
        std::swap(refA, refB);
    }
    const int scale = Scale(refA, refB, kit.width, kit.height);
    if (!scale)
        return;
    const int wp = across * 100 / scale, hp = down * 100 / scale;
    // The gutter takes the same two steps as the sheet, output to reference units by k and then to
    // pixels, so it stays in proportion.
    const int g = (s.gutter * 100 / k) * 100 / scale;
    const int x0 = (kit.width - wp) / 2, y0 = (kit.height - hp) / 2;
    const int count = grid.columns * grid.rows;
    // An order above 4 counts as 0, which means no page numbers and no arrow, and so no look-up in
    // kOrderCorners.
    const int order = s.nupOrder <= 4 ? s.nupOrder : 0;

    // Takes back the clip, font, alignment and text background set below when the function ends.
    SavedDc saved(dc);
    DrawSheetOutline(kit, s, x0, y0, wp, hp);

    // Binding band and the page area left beside it.
    int ax = x0, ay = y0, aw = wp, ah = hp;
    if (s.binding >= 1 && s.binding <= 4) {
        const int e = (count == 1 || order == 0) ? 4 : 3;
        const int right = x0 + wp, bottom = y0 + hp;
        UniqueGdi<HBRUSH> grey(CreateSolidBrush(kLightGrey));
        Selected brush(dc, grey.get());
        Selected pen(dc, kit.face.get());
        switch (s.binding) {
            case 1:
                Rectangle(dc, x0 + 2, y0 + 2, x0 + e + g, bottom - 2);
                break;
            case 2:
                Rectangle(dc, x0 + 2, y0 + 2, right - 2, y0 + e + g);
                break;
            case 3:
                Rectangle(dc, right - e - g, y0 + 2, right - 2, bottom - 2);
                break;
            case 4:
                Rectangle(dc, x0 + 2, bottom - e - g, right - 2, bottom - 2);
                break;
        }
        if (s.binding == 1 || s.binding == 3) {
            if (aw > 0) {
                // The other side shrinks by the same percentage, so the area keeps the sheet's
                // proportions. With aw = 200, g = 20 and ah = 140 the share is 90 percent, ah
                // becomes 126 and ay moves down by 7.
                const int other = ((aw - g) * 100 / aw) * ah / 100;
                ay += (ah - other) / 2;
                ah = other;
                // Only a band on the left moves the area's start; one on the right merely takes
                // away width.
                if (s.binding == 1)
                    ax += g;
                // Reduced last, because the percentage above needs the full width.
                aw -= g;
            }
        } else if (ah > 0) {
            const int other = ((ah - g) * 100 / ah) * aw / 100;
            ax += (aw - other) / 2;
            aw = other;
            if (s.binding == 2)
                ay += g;
            ah -= g;
        }
    }

    // Cells: 3 pixels apart and from the edge; leftover pixels go to the first columns and rows.
    const int cellW = std::max(1, (aw - (3 * grid.columns + 3)) / grid.columns);
    // The floor of 1 keeps both cell sizes usable as divisors in the paper fit below, even when
    // the gaps take up the whole area.
    const int cellH = std::max(1, (ah - 3 * (grid.rows + 1)) / grid.rows);
    // For aw = 100 and three columns the gaps take 12, each cell gets 88 / 3 = 29, and the 1 pixel
    // left over makes the first column 30 wide.
    const int extraW = std::max(0, aw - (3 * grid.columns + 3) - cellW * grid.columns);
    const int extraH = std::max(0, ah - 3 * (grid.rows + 1) - cellH * grid.rows);
    const bool numbered = count != 1 && order != 0;
    if (numbered) {
        // The DC is restored as a whole at the end of the sheet.
        if (kit.numberFont)
            SelectObject(dc, kit.numberFont);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        // The number's opaque box is filled with this colour, so that it stays legible on the page
        // picture.
        SetBkColor(dc, RGB(255, 255, 255));
    }

    const int family = s.imageSet ? 340 : 350;
    const int landscapeBit = landscape ? 1 : 0;
    // Centres of the corner cells (top-left, top-right, bottom-left, bottom-right) and, for two
    // pages, of page 1's cell and the other one.
    POINT cornerCentres[2][2] = {};
    // Indexed by page number - 1, so the arrow runs from page 1 to page 2 wherever the order puts
    // them.
    POINT twoUp[2] = {};
    int y = ay + 3;
    for (int r = 0; r < grid.rows; ++r) {
        const int h = cellH + (r < extraH ? 1 : 0);
        int x = ax + 3;
        for (int c = 0; c < grid.columns; ++c) {
            const int w = cellW + (c < extraW ? 1 : 0);
            int pw = w, ph = h;
            if (s.paperWidth && s.paperHeight) {
                // The larger ratio belongs to the tighter side and decides the fit. Paper of 2100
                // by 2970 in a cell of 70 by 70 gives 3000 and 4242, so the page is drawn 49 by
                // 70.
                const int m = std::max(s.paperWidth * 100 / w, s.paperHeight * 100 / h);
                if (m > 0) {
                    pw = s.paperWidth * 100 / m;
                    ph = s.paperHeight * 100 / m;
                }
            }
            const int px = x + (w - pw) / 2, py = y + (h - ph) / 2;
            // With a single page the sheet outline already serves as the frame.
            if (count != 1) {
                {
                    Selected pen(dc, s.border ? kit.shadow.get() : kit.face.get());
                    Selected brush(dc, GetStockObject(WHITE_BRUSH));
                    Rectangle(dc, px, py, px + pw, py + ph);
                }
                Selected pen(dc, kit.shadow.get());
                Line(dc, px + pw, py + 1, px + pw, py + ph + 1);
                Line(dc, px + 1, py + ph, px + pw + 1, py + ph);
            }
            const int page = LayoutPageNumber(order, r, c, grid.columns, grid.rows);
            // The id is the family, plus 20 for pages other than the first, plus 1 for landscape:
            // page 3 in landscape from family 350 is 371. The inset of one pixel keeps the frame
            // visible.
            kit.Picture(family + (page == 1 ? 0 : 20) + landscapeBit, px + 1, py + 1, px + pw - 1, py + ph - 1, SRCCOPY);
            if (numbered) {
                // The grid is limited to 16 by 16, so the largest number is 256 and fits.
                wchar_t text[8];
                const int len = std::swprintf(text, 8, L"%d", page);
                SIZE extent = {};
                GetTextExtentPoint32W(dc, text, len, &extent);
                // The box is as large as the text but ends at the page edge, so a number in a tiny
                // cell does not spill into its neighbour.
                RECT box = {px + 1, py + 1, std::min<LONG>(px + pw, px + 1 + extent.cx), std::min<LONG>(py + ph, py + 1 + extent.cy)};
                ExtTextOutW(dc, px + 1, py + 1, ETO_OPAQUE | ETO_CLIPPED, &box, text, len, nullptr);
            }
            // Taken from the cell and not from the fitted page, so the centres stay aligned along
            // rows and columns.
            const POINT centre = {x + w / 2, y + h / 2};
            if (count == 2)
                twoUp[page - 1] = centre;
            if ((r == 0 || r == grid.rows - 1) && (c == 0 || c == grid.columns - 1))
                cornerCentres[r == 0 ? 0 : 1][c == 0 ? 0 : 1] = centre;
            x += w + 3;
        }
        y += h + 3;
    }
    if (numbered) {
        POINT points[4];
        int n = 0;
        if (count == 2) {
            points[n++] = twoUp[0];
            points[n++] = twoUp[1];
        } else {
            for (const Corner& corner : kOrderCorners[order - 1]) {
                const POINT p = cornerCentres[corner.lastRow][corner.lastColumn];
                if (std::none_of(points, points + n, [&](POINT q) { return q.x == p.x && q.y == p.y; }))
                    points[n++] = p;
            }
        }
        // Drawn after all cells, since their pictures are copied over whatever lies beneath them.
        Arrow(dc, points, n, OrderHead(order, count, landscape));
    }
    DrawStaple(kit, s, x0, y0, wp, hp, k, scale);
    DrawPunchHoles(kit, s, x0, y0, wp, hp, k, scale);
}


// ----- Booklet mode -----------------------------------------------------------------------------

// Page bitmaps of the booklet, offsets from the family base in drawing order, by layout kind
// (1-4) and reading direction.
constexpr int kBookletPictures[4][2][4] = {
    {{2, 23, 0, 0}, {22, 3, 0, 0}},      // 1 portrait: near, far page
    {{4, 24, 25, 25}, {24, 4, 25, 25}},  // 2 portrait, two-up: upper s1, upper s2, lower s1, lower s2
    {{6, 27, 0, 0}, {6, 27, 0, 0}},      // 3 landscape: upper, lower page
    {{8, 28, 29, 29}, {28, 28, 9, 29}},  // 4 landscape, two-up: left s1, left s2, right s1, right s2
};

// Sine and cosine of the booklet's opening angle, each multiplied by 10000. The Half versions
// divide by 20000 and so give the value for half the length: with a sine of 5000, Sin(100) is 50
// and HalfSin(100) is 25.
struct Tilt {
    int sine;
    int cosine;
    int Sin(int x) const { return x * sine / 10000; }
    int Cos(int x) const { return x * cosine / 10000; }
    int HalfSin(int x) const { return x * sine / 20000; }
    int HalfCos(int x) const { return x * cosine / 20000; }
};

// The smallest whole degree whose sine reaches along * 720000 / (across * 141).
Tilt TiltOf(int along, int across) {
    // Stays at 90 degrees when the lengths cannot be used or no smaller angle reaches the
    // threshold.
    int theta = 90;
    if (across > 0 && along >= 0) {
        // Unsigned arithmetic holds the product for an along of up to 5965 pixels. For along = 141
        // and across = 200 the threshold is 3600, and 22 is the first degree whose sine times
        // 10000 reaches it.
        const unsigned threshold =
            static_cast<unsigned>(along) * 720000u / (static_cast<unsigned>(across) * 141u);
        for (int i = 0; i < 90; ++i)
            if (static_cast<unsigned>(kSine[i]) >= threshold) {
                theta = i;
                break;
            }
    }
    // The cosine is read as the sine of the complementary angle, so the table has to cover 0 to 90
    // inclusive.
    return {kSine[theta], kSine[90 - theta]};
}

void DrawBookletMode(PaintKit& kit, const LayoutPreviewState& s) {
    HDC dc = kit.dc;
    const bool landscape = s.orientation == DMORIENT_LANDSCAPE;
    // 1 and 2 are portrait, 3 and 4 landscape; the even kinds carry two pages on each half. Kinds
    // 2 and 3 have the fold lying horizontally, the others upright.
    const int kind = (landscape ? 3 : 1) + (s.twoUpPages ? 1 : 0);
    const bool foldHorizontal = kind == 2 || kind == 3;
    int ra = s.refWidth, rb = s.refHeight, pa = s.outWidth, pb = s.outHeight;
    if (kind == 2 || kind == 4) {
        std::swap(ra, rb);
        std::swap(pa, pb);
    }
    if (ra <= 0 || rb <= 0 || pa <= 0 || pb <= 0)
        return;
    int k, unitsW, unitsH;
    // The side that runs across the screen is taken from the output height, so the opened sheet
    // lies on its side. A kind 1 output of 2100 by 2970 with rb = 2970 gives unitsW = 2970 and
    // unitsH = 2100.
    if (foldHorizontal) {
        k = pa * 100 / ra;
        if (k <= 0)
            return;
        unitsW = pb * 100 / k;
        unitsH = ra;
    } else {
        k = pb * 100 / rb;
        if (k <= 0)
            return;
        unitsW = rb;
        unitsH = pa * 100 / k;
    }
    const int scale = Scale(ra, rb, kit.width, kit.height);
    if (!scale)
        return;
    const int ws = unitsW * 100 / scale, hs = unitsH * 100 / scale;
    // Without a binding the gutter is ignored, and only the margin u keeps the pages off the fold.
    const int g = s.binding ? (s.gutter * 100 / k) * 100 / scale : 0;
    // A margin of 50 output units taken through k and the scale in one division: with k = 100 and
    // scale = 2970 it is 1 pixel.
    const int u = 500000 / (scale * k);
    // From here on, along is the length of the fold and across the extent of both halves together,
    // which lets one set of formulas serve both fold directions.
    const int along = foldHorizontal ? ws : hs, across = foldHorizontal ? hs : ws;
    const Tilt t = TiltOf(along, across);

    // A count of -1 stands for a thick stack, drawn as 8 sheets 1 pixel apart with a depth of 7.
    // Otherwise 3 sheets at 6 pixels give a depth of 12, and a count of 0 is drawn as one sheet.
    const bool dense = s.stackCount == -1;
    const int n = dense ? 8 : std::clamp(s.stackCount, 1, kMaxStack);
    const int spacing = dense ? 1 : 6;
    const int depth = (n - 1) * spacing;
    int x, y, d;
    if (foldHorizontal) {
        // The outer edges are shifted by the sine part, to the left here and upwards in the other
        // branch. Counting that shift in the size centres the whole figure and not just the fold.
        d = 1 - t.Sin(hs / 2);
        x = (kit.width - d - depth - ws) / 2;
        y = (kit.height - depth - hs) / 2;
    } else {
        d = 1 - t.Sin(ws / 2);
        x = (kit.width - depth - ws) / 2;
        y = (kit.height - d - depth - hs) / 2;
    }
    const int xm = x + ws / 2, ym = y + hs / 2;

    // The stack, back to front.
    const int e = t.Sin(across / 2), f = t.Cos(across / 2);
    // Sheet n lies furthest to the lower right and is drawn first, so each white polygon covers
    // part of the one behind it. Sheet 1 has offset 0 and ends up in front.
    for (int j = n; j >= 1; --j) {
        const int o = (j - 1) * spacing;
        POINT p[7];
        if (foldHorizontal) {
            const int X = x + o, M = ym + o;
            // The ends of the fold keep their place, while the four outer corners move by e, which
            // makes the sheet look half opened.
            p[0] = {X - e, M - f}, p[1] = {X, M}, p[2] = {X - e, M + f - 1}, p[3] = {X + ws - 1 - e, M + f - 1},
            p[4] = {X + ws - 1, M}, p[5] = {X + ws - 1 - e, M - f};
        } else {
            const int M = xm + o, Y = y + o;
            p[0] = {M - f, Y - e}, p[1] = {M - f, Y + hs - 1 - e}, p[2] = {M, Y + hs - 1},
            p[3] = {M + f - 1, Y + hs - 1 - e}, p[4] = {M + f - 1, Y - e}, p[5] = {M, Y};
        }
        p[6] = p[0];
        const bool between = dense && j != n && j != 1;
        Selected pen(dc, between ? kit.shadow.get() : kit.black.get());
        Selected brush(dc, GetStockObject(WHITE_BRUSH));
        Polygon(dc, p, 6);
        if (j == n && n > 1) {
            // Points 2-3 are the lower outer edge, 3-4 the right one, whichever way the fold lies.
            Selected shade(dc, kit.shadow.get());
            Line(dc, p[2].x + 1, p[2].y + 1, p[3].x + 1, p[3].y + 1);
            Line(dc, p[3].x + 1, p[3].y + 1, p[4].x + 1, p[4].y + 1);
        }
    }

    // Page pictures on the front sheet.
    const int clientAlong = foldHorizontal ? kit.width : kit.height;
    const int clientAcross = foldHorizontal ? kit.height : kit.width;
    const int origin = foldHorizontal ? x : y;
    const int fold = foldHorizontal ? ym : xm;
    // Width of one half less its outer margin, measured before tilting.
    const int q = (across - 2 * u) / 2;
    // The fold's position worked out from the client centre, equal to fold except for rounding.
    // With clientAcross = 200, across = 140, u = 2 and depth = 0, q is 68 and the result 32 + 68 =
    // 100.
    const int foldDash = (clientAcross - (across - 2 * u) - depth) / 2 + q;
    int segments[2], count, length;
    if (kind == 1 || kind == 3) {
        length = along - 2 * (g + u);
        segments[0] = (clientAlong - d - length - depth) / 2;
        count = 1;
    } else {
        length = (along - 2 * (g + u)) / 2;
        // Each page is centred on its half of the fold's length and then moved by u towards the
        // middle. For along = 200, u = 2 and origin 0 the centres are 52 and 148.
        segments[0] = along / 4 + u + origin - length / 2;
        segments[1] = 3 * along / 4 + origin - length / 2 - u;
        count = 2;
    }
    // The near pages end and the far ones start at the tilted width of gutter plus margin from the
    // fold, so that strip stays free on both sides.
    const int nearStart = foldDash - t.Cos(q) + 1, nearEnd = fold - t.Cos(g + u);
    const int farStart = fold + t.Cos(g + u) + 1;
    const int farEnd = kind == 1   ? foldDash + t.Cos(q) - 3
                       : kind == 4 ? 2 * fold - foldDash + t.Cos(q) - 3
                                   : foldDash + t.Cos(q) - 1;
    const int family = s.imageSet ? 340 : 350;
    const int* pictures = kBookletPictures[kind - 1][s.rightToLeft ? 1 : 0];
    int picture = 0;
    // Side 0 is left of the fold or above it, side 1 the other. The picture index advances with
    // each page drawn, so the loops have to keep the order of the table.
    for (int side = 0; side < 2; ++side) {
        const int a0 = side == 0 ? nearStart : farStart, a1 = side == 0 ? nearEnd : farEnd;
        for (int i = 0; i < count; ++i) {
            const int l0 = segments[i] - t.Sin(q) + 1, l1 = segments[i] + length - 3;
            const int id = family + pictures[picture++];
            // The AND mix leaves the sheet's own lines visible through the white parts of the
            // bitmap.
            if (foldHorizontal)
                kit.Picture(id, l0, a0, l1, a1, SRCAND);
            else
                kit.Picture(id, a0, l0, a1, l1, SRCAND);
        }
    }

    // Marks the border between the two pages of each half, following the tilt from one outer edge
    // over the fold to the other.
    if (s.twoUpPages) {
        Selected pen(dc, kit.face.get());
        POINT p[3];
        if (kind == 2)
            p[0] = {xm - t.Sin(hs / 2), ym - t.Cos(hs / 2) + 1}, p[1] = {xm, ym},
            p[2] = {xm - t.Sin(hs / 2), ym + t.Cos(hs / 2) - 1};
        else
            p[0] = {xm - t.Cos(ws / 2) + 1, ym - t.Sin(ws / 2)}, p[1] = {xm, ym},
            p[2] = {xm + t.Cos(ws / 2) - 1, ym - t.Sin(ws / 2)};
        Polyline(dc, p, 3);
    }

    // The gutter strip on both sides of the fold, tilted like the sheet. It comes after the
    // pictures so that it covers their edges, and before the fold line, which it would otherwise
    // hide.
    if (s.binding) {
        const int b = g + u;
        POINT p[6];
        if (foldHorizontal) {
            const int l = x - t.Sin(b);
            p[0] = {l + 1, ym - t.Cos(b)}, p[1] = {x + 1, ym}, p[2] = {l + 1, ym + t.Cos(b)},
            p[3] = {l + ws - 2, ym + t.Cos(b)}, p[4] = {x + ws - 2, ym}, p[5] = {l + ws - 2, ym - t.Cos(b)};
        } else {
            const int top = y - t.Sin(b);
            p[0] = {xm - t.Cos(b), top + 1}, p[1] = {xm - t.Cos(b), top + hs - 2}, p[2] = {xm, y + hs - 2},
            p[3] = {xm + t.Cos(b), top + hs - 2}, p[4] = {xm + t.Cos(b), top + 1}, p[5] = {xm, y + 1};
        }
        UniqueGdi<HBRUSH> grey(CreateSolidBrush(kLightGrey));
        Selected pen(dc, kit.face.get());
        Selected brush(dc, grey.get());
        Polygon(dc, p, 6);
    }

    {
        Selected pen(dc, kit.black.get());
        if (foldHorizontal)
            Line(dc, x, ym, x + ws, ym);
        else
            Line(dc, xm, y, xm, y + hs - 1);
    }

    // Reading arrow.
    POINT p[4];
    Head head = Head::Down;
    const bool rtl = s.rightToLeft != 0;
    switch (kind) {
        case 1: {
            // The line runs through the middle of each half, where the shift from the tilt is half
            // that of the outer edge.
            const int ay = ym - t.HalfSin(ws / 2);
            int first = xm - t.HalfCos(ws / 2), second = xm + t.HalfCos(ws / 2);
            if (rtl)
                std::swap(first, second);
            // Arrow is given four points for every kind, so a path with only two stops repeats
            // each of them.
            p[0] = p[1] = {first, ay};
            p[2] = p[3] = {second, ay};
            head = rtl ? Head::Left : Head::Right;
            break;
        }
        case 2: {
            const int kx = t.HalfSin(hs / 2), ly = t.HalfCos(hs / 2);
            int quarter = x + ws / 4 - kx, threeQuarter = x + 3 * ws / 4 - kx;
            if (rtl)
                std::swap(quarter, threeQuarter);
            // A path in the shape of a Z: both pages above the fold, then both below it.
            // Exchanging the two positions beforehand mirrors it for right-to-left reading.
            p[0] = {quarter, ym - ly}, p[1] = {threeQuarter, ym - ly}, p[2] = {quarter, ym + ly},
            p[3] = {threeQuarter, ym + ly};
            head = rtl ? Head::Left : Head::Right;
            break;
        }
        case 3: {
            const int ax = xm - t.HalfSin(hs / 2);
            p[0] = p[1] = {ax, ym - t.HalfCos(hs / 2)};
            p[2] = p[3] = {ax, ym + t.HalfCos(hs / 2)};
            break;
        }
        default: {
            const int ky = t.HalfSin(ws / 2);
            int first = xm - t.HalfCos(ws / 2), second = xm + t.HalfCos(ws / 2);
            if (rtl)
                std::swap(first, second);
            // With an upright fold the path goes down one half and then down the other, so the
            // head points down in either reading direction.
            p[0] = {first, y + hs / 4 - ky}, p[1] = {first, y + 3 * hs / 4 - ky}, p[2] = {second, y + hs / 4 - ky},
            p[3] = {second, y + 3 * hs / 4 - ky};
            break;
        }
    }
    UniqueGdi<HBRUSH> arrowBrush(CreateSolidBrush(kArrowColour));
    Selected brush(dc, arrowBrush.get());
    Arrow(dc, p, 4, head);
}

// ----- Poster mode ------------------------------------------------------------------------------

// Positions of the inner cut lines as fractions of the poster (2, 3 or 4 parts; others none).
int CutLines(int parts, int extent, int* out) {
    if (parts < 2 || parts > 4)
        return 0;
    // An extent of 100 in 3 parts gives 33 and 66. Four parts write three values, so out needs
    // room for three.
    for (int i = 1; i < parts; ++i)
        out[i - 1] = extent * i / parts;
    return parts - 1;
}

// Start and end of the tiling arrow along one side: 1/4, 1/6, 1/8 in from each side for 2, 3, 4
// parts, else the middle.
void ArrowSpan(int parts, int extent, int* start, int* end) {
    // These are the centres of the first and last tile: 3 parts of an extent of 120 give 20 and
    // 100.
    if (parts >= 2 && parts <= 4) {
        *start = extent / (2 * parts);
        *end = extent - extent / (2 * parts);
    } else {
        *start = *end = extent / 2;
    }
}

void DrawPosterMode(PaintKit& kit, const LayoutPreviewState& s) {
    HDC dc = kit.dc;
    const bool landscape = s.orientation == DMORIENT_LANDSCAPE;
    long across, down;
    int cx, cy;  // inner cut lines, vertical and horizontal
    if (s.posterKind == -1) {
        const int columns = std::clamp<int>(s.posterColumns, 1, kMaxGridSide);
        const int rows = std::clamp<int>(s.posterRows, 1, kMaxGridSide);
        // When the tile orientation differs from the page's, the sheets lie turned and add their
        // other side to the poster.
        const bool same = s.tileOrientation == s.orientation;
        across = long(columns) * (same ? s.outWidth : s.outHeight);
        down = long(rows) * (same ? s.outHeight : s.outWidth);
        cx = columns - 1;
        cy = rows - 1;
    } else if (s.posterKind == 4 || s.posterKind == 9) {
        const int parts = s.posterKind == 4 ? 2 : 3;
        across = long(parts) * s.outWidth;
        down = long(parts) * s.outHeight;
        cx = cy = parts - 1;
    } else if (landscape) {
        // Two turned sheets side by side for landscape; the portrait case below stacks them.
        across = 2L * s.outHeight;
        down = s.outWidth;
        cx = 1;
        cy = 0;
    } else {
        across = s.outHeight;
        down = 2L * s.outWidth;
        cx = 0;
        cy = 1;
    }
    const int ref = landscape ? s.refWidth : s.refHeight;
    if (ref <= 0 || across <= 0 || down <= 0)
        return;
    long k, unitsA, unitsD;
    if (down < across) {
        k = across * 100 / ref;
        if (k <= 0)
            return;
        unitsA = ref;
        unitsD = down * 100 / k;
    } else {
        k = down * 100 / ref;
        if (k <= 0)
            return;
        unitsD = ref;
        unitsA = across * 100 / k;
    }
    // The larger reference extent sets the scale, as in the other modes, so a poster takes up the
    // same room as a single sheet.
    const int scale = Scale(s.refWidth, s.refHeight, kit.width, kit.height);
    if (!scale)
        return;
    const int wp = int(unitsA * 100 / scale), hp = int(unitsD * 100 / scale);
    const int x0 = (kit.width - wp) / 2, y0 = (kit.height - hp) / 2;
    {
        Selected pen(dc, kit.black.get());
        Selected brush(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, x0, y0, x0 + wp, y0 + hp);
        Selected shade(dc, kit.shadow.get());
        Line(dc, x0 + wp, y0 + 1, x0 + wp, y0 + hp + 1);
        Line(dc, x0 + 1, y0 + hp, x0 + wp + 1, y0 + hp);
    }
    // The visible cut lines come from these two fields for every poster kind, while cx and cy only
    // feed the page fit. For a fixed kind the state therefore has to carry matching values.
    const int columns = std::clamp<int>(s.posterColumns, 1, kMaxGridSide);
    const int rows = std::clamp<int>(s.posterRows, 1, kMaxGridSide);
    int vx[3], hy[3];
    const int nv = CutLines(columns, wp, vx), nh = CutLines(rows, hp, hy);
    // Joins both scaling steps, so length * 10000 / pixelDiv is a length in pixels: with k = 200
    // and scale = 2970 an overlap of 150 becomes 1500000 / 594000 = 2. Neither factor can be 0
    // here.
    const long pixelDiv = k * scale;
    const int ov = s.overlap ? int(s.overlapWidth * 10000L / pixelDiv) : 0;
    // The document page fitted into the poster, with room for the overlaps.
    int v = wp, h = hp;
    if (s.paperWidth && s.paperHeight) {
        // The smaller percentage fits both sides. For wp = 100, hp = 141 and paper of 2100 by 2970
        // both are 4, which gives a page of 84 by 118.
        const int ratio = std::min(wp * 100 / s.paperWidth, hp * 100 / s.paperHeight);
        v = s.paperWidth * ratio / 100;
        h = s.paperHeight * ratio / 100;
    }
    if (s.overlap && v > 0 && h > 0) {
        const int c = v - cx * ov / 2, dd = h - cy * ov / 2;
        // With more cuts across than down, the page grows by one overlap if there is room, and
        // otherwise loses height. For wp = v = 100, h = 60, one vertical cut and ov = 4, h becomes
        // 60 * 98 / 100 = 58. Equal numbers of cuts leave the page as it is.
        if (cx > cy) {
            if (wp > v + 1)
                v += ov;
            else
                h = dd * c / v;
        } else if (cy > cx) {
            if (hp > h + 1)
                h += ov;
            else
                v = dd * c / h;
        }
    }
    const int ix = x0 + (wp - v) / 2, iy = y0 + (hp - h) / 2;
    {
        SavedDc clipped(dc);
        // Keeps the picture, bands and marks inside the outline already drawn; marks on the edge
        // are cut off by it.
        IntersectClipRect(dc, x0 + 1, y0 + 1, x0 + wp - 1, y0 + hp - 1);
        kit.Picture((s.imageSet ? 340 : 350) + (landscape ? 1 : 0), ix + 2, iy + 2, ix + v - 2, iy + h - 2, SRCCOPY);

        if (s.overlap) {
            // Half the width of an overlap band. With pixelDiv = 594000 and ov = 2 it is 8 + 2 + 2
            // = 12 pixels to either side of the cut.
            const int half = int(500 * 10000L / pixelDiv) + ov + 2;
            UniqueGdi<HBRUSH> grey(CreateSolidBrush(kLightGrey));
            Selected pen(dc, kit.face.get());
            Selected brush(dc, grey.get());
            // The mix applies to the fill too, so the page picture stays visible through the grey
            // bands.
            const int oldRop = SetROP2(dc, R2_MASKPEN);
            for (int i = 0; i < nv; ++i)
                Rectangle(dc, x0 + vx[i] - half, y0, x0 + vx[i] + half, y0 + hp);
            for (int i = 0; i < nh; ++i)
                Rectangle(dc, x0, y0 + hy[i] - half, x0 + wp, y0 + hy[i] + half);
            SetROP2(dc, oldRop);
        }
        if (s.regMarks) {
            Selected pen(dc, kit.black.get());
            Selected brush(dc, GetStockObject(WHITE_BRUSH));
            auto mark = [&](int x, int y) { Rectangle(dc, x - 5, y - 5, x + 5, y + 5); };
            for (int i = 0; i < nv; ++i) {
                mark(x0 + vx[i], y0);
                mark(x0 + vx[i], y0 + hp - 1);
                // One mark at every crossing of two cuts; the others sit where a cut meets the
                // poster's edge.
                for (int j = 0; j < nh; ++j)
                    mark(x0 + vx[i], y0 + hy[j]);
            }
            for (int j = 0; j < nh; ++j) {
                mark(x0, y0 + hy[j]);
                mark(x0 + wp - 1, y0 + hy[j]);
            }
        }
    }

    // Cut lines: black bars 4 pixels wide with a light line in their middle.
    for (int pass = 0; pass < 2; ++pass) {
        UniqueGdi<HBRUSH> grey(CreateSolidBrush(kLightGrey));
        Selected pen(dc, pass ? kit.face.get() : kit.black.get());
        Selected brush(dc, pass ? grey.get() : GetStockObject(BLACK_BRUSH));
        for (int i = 0; i < nv; ++i) {
            if (pass)
                Line(dc, x0 + vx[i], y0, x0 + vx[i], y0 + hp);
            else
                Rectangle(dc, x0 + vx[i] - 2, y0, x0 + vx[i] + 2, y0 + hp);
        }
        for (int i = 0; i < nh; ++i) {
            if (pass)
                Line(dc, x0, y0 + hy[i], x0 + wp, y0 + hy[i]);
            else
                Rectangle(dc, x0, y0 + hy[i] - 2, x0 + wp, y0 + hy[i] + 2);
        }
    }
    {
        // Shows the extent of the fitted page. The empty brush leaves the inside untouched, and
        // drawing it after the cut lines keeps it visible across them.
        UniqueGdi<HPEN> red(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        Selected pen(dc, red.get());
        Selected brush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, ix + 1, iy + 1, ix + v - 1, iy + h - 1);
    }
    // A single tile has no sequence to show.
    if (columns == 1 && rows == 1)
        return;
    int sx, ex, sy, ey;
    ArrowSpan(columns, wp, &sx, &ex);
    ArrowSpan(rows, hp, &sy, &ey);
    // From the first tile along the top row, then back and along the bottom one. With one column
    // sx equals ex, so the path only runs down and the head has to point down.
    const POINT p[4] = {{x0 + sx, y0 + sy}, {x0 + ex, y0 + sy}, {x0 + sx, y0 + ey}, {x0 + ex, y0 + ey}};
    Arrow(dc, p, 4, columns == 1 ? Head::Down : Head::Right);
}

}  // namespace

// Two pages: page 1 is the first cell for orders 0-2 and the other one for orders 3 and 4.
int LayoutPageNumber(int order, int r, int c, int columns, int rows) {
    if (columns * rows == 1)
        return 1;
    if (columns * rows == 2) {
        const bool firstCell = r == 0 && c == 0;
        return (order >= 3) != firstCell ? 1 : 2;
    }
    switch (order) {
        case 2:
            // Down the columns from the left: with 3 rows, the top cell of the second column is 0
            // + 1 * 3 + 1 = 4.
            return r + c * rows + 1;
        case 3:
            // Along the rows from the right: with 3 columns, the last cell of the top row is 3 - 2
            // = 1.
            return (r + 1) * columns - c;
        case 4:
            // Down the columns from the right: with 3 columns and 2 rows, the lower cell of the
            // last column is 1 + 0 + 1 = 2.
            return r + (columns - c - 1) * rows + 1;
        // Order 1 and also 0, for which DrawSheetMode still needs to know which cell holds page 1.
        default:
            return c + r * columns + 1;
    }
}

void DrawLayoutPreview(HDC dc, const RECT& client, const LayoutPreviewState& state, HFONT numberFont) {
    SavedDc saved(dc);
    // The modes place everything from (0, 0), so the origin moves to the client corner. The shift
    // is relative and adds to any offset the DC already has.
    OffsetViewportOrgEx(dc, client.left, client.top, nullptr);
    PaintKit kit{dc, client.right - client.left, client.bottom - client.top};
    kit.module = state.resModule;
    kit.numberFont = numberFont;
    // Coordinates of the last pixel and not one past it. A clip rectangle excludes its right and
    // bottom, so the one below leaves a border of one pixel on all four sides.
    const int right = kit.width - 1, bottom = kit.height - 1;
    DrawSunkenFrame(dc, right, bottom);
    // Nothing drawn by a mode reaches over the frame, however its values place it.
    IntersectClipRect(dc, 1, 1, right, bottom);
    switch (state.mode) {
        case 0:
            DrawSheetMode(kit, state);
            break;
        case 1:
            DrawBookletMode(kit, state);
            break;
        case 2:
            DrawPosterMode(kit, state);
            break;
        // An unknown mode shows just the frame.
        default:
            break;
    }
}

}  // namespace qelt
