// The figure of a watermark, shared by the preview control and the printed page: the text turned
// by its angle, the circle or frames around it, where it sits in its area, the face it is drawn
// in, and the one routine that draws it onto either target.
#pragma once

#include <windows.h>

namespace qelt {

// An angle and the sine and cosine (x 10000) of its reduction to 0..90 degrees.
struct WatermarkTurn {
    int angle;  // -180..180
    int s;
    int c;
    // The bounding box of a w x h rectangle turned by the angle.
    SIZE Box(int w, int h) const;
};

// Any angle in degrees: the preview's 0..359 and the page's -180..180 turn alike.
WatermarkTurn TurnOf(int degrees);

// The frames' spacing around the text: the preview's few pixels, or the page's share of the font.
enum class FrameSpacing { Preview, Page };

struct WatermarkFigure {
    WatermarkTurn turn;
    SIZE text;        // the text as measured, unturned
    SIZE textBox;     // the turned text's bounding box
    POINT reference;  // the text's reference point (its bottom-left) inside textBox
    SIZE inner;       // the frame, unturned
    SIZE outer;       // the outer rectangle of the double frame, unturned
    int diameter;     // the circle's
    int trim;         // 0 none, 1 circle, 2 frame, 3 double frame
    SIZE box;         // the box that is placed: the circle's square, a frame's turned box or textBox
};

// The figure of a text measured cx x cy at size points; fontHeight (target units) spaces the
// page's outer frame.
WatermarkFigure MeasureWatermarkFigure(int degrees, SIZE text, int trim, int size, int fontHeight,
                                       FrameSpacing spacing);

// Where a base position (0..6; others centre) puts the figure along each axis.
enum class Side { Near, Centre, Far };
Side HorizontalSide(int basePosition);
Side VerticalSide(int basePosition);

// The start of a box of `box` units in an area `area` long: inset from the near edge, centred, or
// inset from the far edge.
int PlaceOnSide(Side side, int box, int area, int inset);

struct FigurePens {
    int frame;         // circle and frame
    int doubleFrame;   // both rectangles of the double frame
    int circleMargin;  // the circle reaches this far beyond its square on every side
};

// Draws the figure with the top-left of its placed box at origin: its frame in colour (when
// frames), then the text (when text) from its reference point with the DC's font, text colour
// and bottom-left alignment, clipped to textClip when one is given.
void DrawWatermarkFigure(HDC dc, const WatermarkFigure& f, POINT origin, COLORREF colour, const FigurePens& pens,
                         const wchar_t* text, int length, const RECT* textClip, bool frames, bool drawText);

// The face a watermark is drawn in: its own when the machine has it as a TrueType face, else a
// TrueType face that exists (the watermark keeps its own name).
void WatermarkFace(HDC dc, const wchar_t* face, wchar_t (&out)[LF_FACESIZE]);

}  // namespace qelt
