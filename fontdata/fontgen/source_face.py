"""The metrics that the generator takes from one metric source, in units of 1/1000 em."""

from dataclasses import dataclass, field
from typing import Optional, Tuple

BBox = Tuple[int, int, int, int]  # xMin, yMin, xMax, yMax; y grows upwards


@dataclass(frozen=True)
class Glyph:
    width: int
    bbox: Optional[BBox]  # None for a glyph that draws nothing (space)


@dataclass
class SourceFace:
    path: str
    # Glyphs by Windows ANSI code (text sources) or by the face's own code (symbol sources).
    glyphs: dict = field(default_factory=dict)
    symbol_encoded: bool = False
    fixed_pitch: bool = False
    italic_angle: float = 0.0  # degrees, counter-clockwise from vertical (negative leans right)
    cap_height: Optional[int] = None
    x_height: Optional[int] = None
    # Underline stroke: signed distance of its centre line from the baseline (negative below).
    underline_position: int = -100
    underline_thickness: int = 50
    # Values that only outline sources carry; None where the source has none.
    strikeout: Optional[Tuple[int, int]] = None  # size, top of stroke above the baseline
    subscript: Optional[Tuple[int, int, int, int]] = None  # x size, y size, x offset, y offset
    superscript: Optional[Tuple[int, int, int, int]] = None
    typo: Optional[Tuple[int, int, int]] = None  # ascender, descender (negative), line gap

    def glyph(self, code):
        return self.glyphs.get(code)

    def glyph_top(self, code):
        g = self.glyphs.get(code)
        return g.bbox[3] if g is not None and g.bbox is not None else None

    def glyph_bottom(self, code):
        g = self.glyphs.get(code)
        return g.bbox[1] if g is not None and g.bbox is not None else None


class SourceError(Exception):
    """A metric source is missing or cannot be read."""
