"""Reader of the few tables of a TrueType font file that describe its metrics.

Reads head, hhea, maxp, hmtx, cmap (Windows subtables, format 4), OS/2, post, loca and glyf
(glyph boxes only). Every value is scaled from the font's units per em to 1000 units.
"""

import struct

from .encoding import unicode_of
from .source_face import Glyph, SourceError, SourceFace


class _Font:
    def __init__(self, path, data):
        self.path = path
        self.data = data
        if len(data) < 12:
            raise SourceError("%s: not a font file" % path)
        version, count = struct.unpack_from(">IH", data, 0)
        if version not in (0x00010000, 0x74727565):  # 1.0 or 'true'
            raise SourceError("%s: not a TrueType font (version 0x%08X)" % (path, version))
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
            if offset + length > len(data):
                raise SourceError("%s: table %r runs past the end of the file" % (path, tag))
            self.tables[tag.decode("latin-1")] = (offset, length)

    def table(self, tag, required=True):
        if tag not in self.tables:
            if required:
                raise SourceError("%s: no %s table" % (self.path, tag))
            return None
        offset, length = self.tables[tag]
        return memoryview(self.data)[offset:offset + length]


def _cmap_format4(sub):
    """Character-to-glyph map of a format 4 subtable."""
    seg_count = struct.unpack_from(">H", sub, 6)[0] // 2
    ends = struct.unpack_from(">%dH" % seg_count, sub, 14)
    starts_at = 16 + 2 * seg_count
    starts = struct.unpack_from(">%dH" % seg_count, sub, starts_at)
    deltas = struct.unpack_from(">%dh" % seg_count, sub, starts_at + 2 * seg_count)
    range_at = starts_at + 4 * seg_count
    ranges = struct.unpack_from(">%dH" % seg_count, sub, range_at)
    mapping = {}
    for i in range(seg_count):
        for ch in range(starts[i], ends[i] + 1):
            if ch == 0xFFFF:
                continue
            if ranges[i] == 0:
                gid = (ch + deltas[i]) & 0xFFFF
            else:
                at = range_at + 2 * i + ranges[i] + 2 * (ch - starts[i])
                gid = struct.unpack_from(">H", sub, at)[0]
                if gid:
                    gid = (gid + deltas[i]) & 0xFFFF
            if gid:
                mapping[ch] = gid
    return mapping


def _windows_cmap(font, encoding_id):
    cmap = font.table("cmap")
    count = struct.unpack_from(">H", cmap, 2)[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        if platform == 3 and encoding == encoding_id:
            sub = cmap[offset:]
            if struct.unpack_from(">H", sub, 0)[0] == 4:
                return _cmap_format4(sub)
    return None


def read_sfnt(path):
    """Reads a TrueType font: glyphs by Windows ANSI code (or by symbol code for a symbol font)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise SourceError("cannot read %s: %s" % (path, e.strerror))
    font = _Font(path, data)

    head = font.table("head")
    upem = struct.unpack_from(">H", head, 18)[0]
    loca_long = struct.unpack_from(">h", head, 50)[0] == 1
    num_glyphs = struct.unpack_from(">H", font.table("maxp"), 4)[0]
    num_metrics = struct.unpack_from(">H", font.table("hhea"), 34)[0]
    hmtx = font.table("hmtx")
    loca = font.table("loca")
    glyf = font.table("glyf")

    def scale(v):
        # Rounded half up, to 1000 units per em.
        return (2 * v * 1000 + upem) // (2 * upem)

    def scale_twice(v2):
        # The same for a value given as its double (a half-unit position).
        return (v2 * 1000 + upem) // (2 * upem)

    def glyph(gid):
        if gid >= num_glyphs:
            return None
        advance = struct.unpack_from(">H", hmtx, 4 * min(gid, num_metrics - 1))[0]
        if loca_long:
            start, end = struct.unpack_from(">II", loca, 4 * gid)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", loca, 2 * gid))
        bbox = None
        if end > start:
            xmin, ymin, xmax, ymax = struct.unpack_from(">4h", glyf, start + 2)
            bbox = (scale(xmin), scale(ymin), scale(xmax), scale(ymax))
        return Glyph(scale(advance), bbox)

    face = SourceFace(path=path)
    unicode_map = _windows_cmap(font, 1)
    if unicode_map is not None:
        for code in range(256):
            u = unicode_of(code)
            if u is not None and u in unicode_map:
                face.glyphs[code] = glyph(unicode_map[u])
    else:
        symbol_map = _windows_cmap(font, 0)
        if symbol_map is None:
            raise SourceError("%s: no Windows character map" % path)
        face.symbol_encoded = True
        for code in range(256):
            gid = symbol_map.get(0xF000 + code) or symbol_map.get(code)
            if gid:
                face.glyphs[code] = glyph(gid)

    post = font.table("post")
    italic_fixed, ul_pos, ul_thick, is_fixed = struct.unpack_from(">ihhI", post, 4)
    face.italic_angle = italic_fixed / 65536.0
    face.fixed_pitch = is_fixed != 0
    # post gives the top of the underline stroke; the centre line lies half a stroke lower.
    face.underline_position = scale_twice(2 * ul_pos - ul_thick)
    face.underline_thickness = scale(ul_thick)

    os2 = font.table("OS/2", required=False)
    if os2 is not None:
        version = struct.unpack_from(">H", os2, 0)[0]
        sub = struct.unpack_from(">4h", os2, 10)
        sup = struct.unpack_from(">4h", os2, 18)
        strike_size, strike_pos = struct.unpack_from(">2h", os2, 26)
        typo_asc, typo_desc, typo_gap = struct.unpack_from(">3h", os2, 68)
        face.subscript = tuple(scale(v) for v in sub)
        face.superscript = tuple(scale(v) for v in sup)
        face.strikeout = (scale(strike_size), scale(strike_pos))
        face.typo = (scale(typo_asc), scale(typo_desc), scale(typo_gap))
        if version >= 2 and len(os2) >= 90:
            x_height, cap_height = struct.unpack_from(">2h", os2, 86)
            face.x_height = scale(x_height)
            face.cap_height = scale(cap_height)
    return face
