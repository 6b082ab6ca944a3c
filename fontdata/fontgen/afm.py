"""Reader of Adobe Font Metrics files (AFM 4.1), the metric files of Type 1 fonts."""

from .encoding import WIN_ANSI_GLYPH_NAMES, unicode_of
from .source_face import Glyph, SourceError, SourceFace


def _parse_char_metrics(line):
    """One line of the CharMetrics section: (code, width, name, bbox or None)."""
    code = width = name = bbox = None
    for item in line.split(";"):
        parts = item.split()
        if not parts:
            continue
        key = parts[0]
        if key == "C":
            code = int(parts[1])
        elif key == "CH":
            code = int(parts[1].strip("<>"), 16)
        elif key in ("WX", "W0X"):
            width = round(float(parts[1]))
        elif key == "N":
            name = parts[1]
        elif key == "B":
            llx, lly, urx, ury = (round(float(v)) for v in parts[1:5])
            bbox = None if (llx == urx and lly == ury) else (llx, lly, urx, ury)
    if width is None or name is None:
        raise ValueError("character metrics without width or name: %r" % line)
    return code, width, name, bbox


def read_afm(path):
    """Reads an AFM file.

    A font with the FontSpecific encoding (symbols, dingbats) keeps its own codes; every other
    font is re-encoded to the Windows ANSI code page by glyph name. The name "uniXXXX" of a code's
    Unicode value wins over the traditional name, so that the no-break space and the soft hyphen
    get their own glyphs where the font has them.
    """
    try:
        with open(path, "r", encoding="latin-1") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise SourceError("cannot read %s: %s" % (path, e.strerror))

    header = {}
    by_name = {}
    by_code = {}
    in_metrics = False
    for line in lines:
        line = line.strip()
        if in_metrics:
            if line.startswith("EndCharMetrics"):
                in_metrics = False
                continue
            if not line:
                continue
            code, width, name, bbox = _parse_char_metrics(line)
            glyph = Glyph(width, bbox)
            by_name[name] = glyph
            if code is not None and 0 <= code <= 255:
                by_code[code] = glyph
        elif line.startswith("StartCharMetrics"):
            in_metrics = True
        elif line and not line.startswith("Comment"):
            key, _, value = line.partition(" ")
            header.setdefault(key, value.strip())

    if not by_name:
        raise SourceError("%s has no character metrics" % path)

    face = SourceFace(path=path)
    face.symbol_encoded = header.get("EncodingScheme") == "FontSpecific"
    face.fixed_pitch = header.get("IsFixedPitch") == "true"
    face.italic_angle = float(header.get("ItalicAngle", "0"))
    if "CapHeight" in header:
        face.cap_height = round(float(header["CapHeight"]))
    if "XHeight" in header:
        face.x_height = round(float(header["XHeight"]))
    # AFM gives the position of the underline's centre line.
    face.underline_thickness = round(float(header.get("UnderlineThickness", "50")))
    face.underline_position = round(float(header.get("UnderlinePosition", "-100")))

    if face.symbol_encoded:
        face.glyphs = by_code
    else:
        for code, name in enumerate(WIN_ANSI_GLYPH_NAMES):
            if name is None:
                continue
            glyph = by_name.get("uni%04X" % unicode_of(code)) or by_name.get(name)
            if glyph is not None:
                face.glyphs[code] = glyph
    return face
