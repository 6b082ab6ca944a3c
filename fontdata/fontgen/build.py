"""Turns the font table and the metric sources into the bytes of every resource."""

import hashlib
import math
import os

from . import faces
from .afm import read_afm
from .encoding import unicode_of
from .layout import pack_directory, pack_ifimetrics, pack_record
from .sfnt import read_sfnt
from .source_face import SourceError

# IFIMETRICS flag values (winddi.h).
FM_INFO_TECH_OUTLINE_NOT_TRUETYPE = 0x00000008
FM_INFO_1BPP = 0x00000020
FM_INFO_INTEGER_WIDTH = 0x00000800
FM_INFO_CONSTANT_WIDTH = 0x00001000
FM_INFO_NOT_CONTIGUOUS = 0x00002000
FM_INFO_RIGHT_HANDED = 0x00080000
FM_INFO_90DEGREE_ROTATIONS = 0x00200000
FM_INFO_OPTICALLY_FIXED_PITCH = 0x00400000
FM_INFO_FAMILY_EQUIV = 0x08000000
FM_SEL_ITALIC, FM_SEL_BOLD, FM_SEL_REGULAR = 0x0001, 0x0020, 0x0040
FM_NO_EMBEDDING = 0x0002
ANSI_CHARSET, SYMBOL_CHARSET = 0, 2
FIXED_PITCH, VARIABLE_PITCH = 1, 2

# Directory flags.
FLAG_PROPORTIONAL = 0x0180
FLAG_BOLD = 0x0400
FLAG_SUBSTITUTION_TARGET = 0x0800
FLAG_TRUETYPE_FAMILY = 0x4000

BULLET = 0x95
SPACE = 0x20

# PANOSE weight classes by Windows weight.
_PANOSE_WEIGHT = {300: 3, 400: 5, 500: 6, 600: 7, 700: 8, 800: 9}


def _div_round(numerator, denominator):
    """numerator / denominator rounded half up, for positive denominators."""
    return (2 * numerator + denominator) // (2 * denominator)


class Sources:
    """Reads every metric source once; remembers what it read for the sources list."""

    def __init__(self, fonts_dir):
        self.fonts_dir = fonts_dir
        self._faces = {}

    def path(self, package, name):
        _, folder, ext = package
        return os.path.join(self.fonts_dir, folder, name + ext)

    def face(self, package, name):
        path = self.path(package, name)
        if path not in self._faces:
            if not os.path.isfile(path):
                raise SourceError("metric source %s is missing: install the Debian package %s"
                                  % (path, package[0]))
            self._faces[path] = read_afm(path) if path.endswith(".afm") else read_sfnt(path)
        return self._faces[path]

    def listing(self):
        """One line per source read: SHA-256, package, path below the fonts folder."""
        lines = []
        for path in sorted(self._faces):
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            lines.append("%s  %s" % (digest, os.path.relpath(path, self.fonts_dir)))
        return "\n".join(lines) + "\n"


def _widths(family, source):
    """Advance widths of codes 0-255 and the codes that have a character."""
    if family.symbol != source.symbol_encoded:
        raise SourceError("%s: %s source for a %s face" % (
            source.path, "symbol" if source.symbol_encoded else "text", "symbol" if family.symbol else "text"))
    widths = [0] * 256
    for code in range(SPACE, 256):
        glyph = source.glyph(code)
        if glyph is not None and glyph.width > 0:
            widths[code] = glyph.width
    if family.code_range is not None:
        low, high = family.code_range
        widths = [w if low <= code <= high else 0 for code, w in enumerate(widths)]
    if family.fill_codes is not None:
        low, high = family.fill_codes
        known = [w for w in widths[low:high + 1] if w]
        mean = _div_round(sum(known), len(known))
        widths = [w or (mean if low <= code <= high else 0) for code, w in enumerate(widths)]
    if family.advance is not None:
        widths = [family.advance if w else 0 for w in widths]
    return widths


def _caret(italic_angle):
    if italic_angle == 0:
        return (0, 1)
    run = round(math.tan(math.radians(-italic_angle)) * 1000)
    divisor = math.gcd(run, 1000)
    return (run // divisor, 1000 // divisor)


def font_metrics(family, member, source):
    """The values of one font: its width table, header text metrics and metrics block fields."""
    widths = _widths(family, source)
    codes = [c for c, w in enumerate(widths) if w]
    if not codes:
        raise SourceError("%s has no characters for %s" % (source.path, member.ps_name))

    def vertical(header_value, code):
        measured = source.glyph_top(code)
        if family.symbol:
            return measured if measured is not None else (header_value or 0)
        return header_value if header_value is not None else (measured or 0)

    cap_height = vertical(source.cap_height, ord("H"))
    x_height = vertical(source.x_height, ord("x"))
    ascender = source.glyph_top(ord("d")) or 0
    descender = max(0, -(source.glyph_bottom(ord("p")) or 0))
    italic_angle = source.italic_angle if family.italic_angle is None else family.italic_angle
    slant = round(italic_angle * 10)
    underline_offset = -source.underline_position
    underline_width = source.underline_thickness

    text_metrics = {
        "capHeight": cap_height, "xHeight": x_height,
        "lowerCaseAscent": ascender, "lowerCaseDescent": descender, "slant": slant,
        "underlineOffset": underline_offset, "underlineWidth": underline_width,
        "doubleUpperUnderlineOffset": underline_offset // 2, "doubleLowerUnderlineOffset": underline_offset,
        "doubleUpperUnderlineWidth": underline_width // 2, "doubleLowerUnderlineWidth": underline_width // 2,
    }

    boxes = [source.glyph(c).bbox for c in codes if source.glyph(c) is not None and source.glyph(c).bbox]
    if boxes:
        box = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
    else:
        box = (0, 0, 0, 0)
    win_ascender, win_descender = box[3], -box[1]
    if source.typo is not None:
        typo_ascender, typo_descender, line_gap = source.typo
    else:
        typo_ascender, typo_descender = ascender, -descender
        line_gap = max(0, (win_ascender + win_descender) - (ascender + descender))
    subscript = source.subscript or (500, 500, 0, 250)
    superscript = source.superscript or (500, 500, 0, 500)
    strikeout = source.strikeout or (underline_width, (x_height + underline_width) // 2)

    if family.symbol:
        def to_unicode(code):
            return 0xF000 + code
    else:
        to_unicode = unicode_of
    first, last = codes[0], codes[-1]
    default = BULLET if (not family.symbol and widths[BULLET]) else first
    break_char = SPACE if widths[SPACE] else first

    fl_info = (FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | FM_INFO_1BPP | FM_INFO_INTEGER_WIDTH | FM_INFO_RIGHT_HANDED
               | FM_INFO_90DEGREE_ROTATIONS)
    if family.fixed_pitch:
        fl_info |= FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH
    if len(codes) != last - first + 1:
        fl_info |= FM_INFO_NOT_CONTIGUOUS
    if family.equivalents:
        fl_info |= FM_INFO_FAMILY_EQUIV
    selection = (FM_SEL_ITALIC if member.italic else 0) | (FM_SEL_BOLD if member.bold else 0)
    selection = selection or FM_SEL_REGULAR

    if family.symbol:
        panose_family = 5  # Latin pictorial
    elif family.win_family == faces.FF_SCRIPT:
        panose_family = 3  # Latin hand written
    else:
        panose_family = 2  # Latin text
    panose = bytes([panose_family, 0, _PANOSE_WEIGHT[member.weight], 9 if family.fixed_pitch else 0,
                    0, 0, 0, 0, 0, 0])

    ifi = {
        "lItalicAngle": slant,
        "jWinCharSet": SYMBOL_CHARSET if family.symbol else ANSI_CHARSET,
        "jWinPitchAndFamily": family.win_family | (FIXED_PITCH if family.fixed_pitch else VARIABLE_PITCH),
        "usWinWeight": member.weight,
        "flInfo": fl_info,
        "fsSelection": selection,
        "fsType": FM_NO_EMBEDDING,
        "fwdUnitsPerEm": 1000, "fwdLowestPPEm": 3,
        "fwdWinAscender": win_ascender, "fwdWinDescender": win_descender,
        "fwdMacAscender": typo_ascender, "fwdMacDescender": typo_descender, "fwdMacLineGap": line_gap,
        "fwdTypoAscender": typo_ascender, "fwdTypoDescender": typo_descender, "fwdTypoLineGap": line_gap,
        "fwdAveCharWidth": _div_round(sum(widths), len(codes)),
        "fwdMaxCharInc": max(widths),
        "fwdCapHeight": cap_height, "fwdXHeight": x_height,
        "fwdSubscriptXSize": subscript[0], "fwdSubscriptYSize": subscript[1],
        "fwdSubscriptXOffset": subscript[2], "fwdSubscriptYOffset": subscript[3],
        "fwdSuperscriptXSize": superscript[0], "fwdSuperscriptYSize": superscript[1],
        "fwdSuperscriptXOffset": superscript[2], "fwdSuperscriptYOffset": superscript[3],
        "fwdUnderscoreSize": underline_width, "fwdUnderscorePosition": source.underline_position,
        "fwdStrikeoutSize": strikeout[0], "fwdStrikeoutPosition": strikeout[1],
        "chFirstChar": first, "chLastChar": last, "chDefaultChar": default, "chBreakChar": break_char,
        "wcFirstChar": min(to_unicode(c) for c in codes), "wcLastChar": max(to_unicode(c) for c in codes),
        "wcDefaultChar": to_unicode(default), "wcBreakChar": to_unicode(break_char),
        "ptlBaseline": (1, 0), "ptlAspect": (1, 1), "ptlCaret": _caret(italic_angle),
        "rclFontBox": (box[0], box[3], box[2], box[1]),
        "achVendId": b"Unkn",
        "panose": panose,
    }
    return widths, text_metrics, ifi


def font_record(family, member, sources):
    source = sources.face(family.package, member.source)
    widths, text_metrics, ifi = font_metrics(family, member, source)
    names = (family.name,) + family.equivalents
    block = pack_ifimetrics(ifi, names, family.name)
    return pack_record(text_metrics, widths, member.ps_name, block)


def directory_entry(family, member):
    flags = 0
    if member.regular:
        flags |= FLAG_SUBSTITUTION_TARGET
    if member.bold:
        flags |= FLAG_BOLD
    if not family.fixed_pitch:
        flags |= FLAG_PROPORTIONAL
    if family.truetype_family:
        flags |= FLAG_TRUETYPE_FAMILY
    if family.style is not None:
        style = family.style
    elif family.condensed:
        style = faces.STYLE_CONDENSED_ITALIC if member.italic else faces.STYLE_CONDENSED
    else:
        style = faces.STYLE_ITALIC if member.italic else faces.STYLE_UPRIGHT
    return {"display_name": member.display_name, "record_id": member.resource_id, "flags": flags,
            "style": style, "typeface": family.typeface, "symbol_set": family.symbol_set}


PLACEHOLDER_ENTRY = {"display_name": "Dummy", "record_id": 255, "flags": 511, "style": 0,
                     "before_typeface": -1, "typeface": 99999, "symbol_set": "FFF"}

FONT_DIRECTORY_TYPE, FONT_DIRECTORY_ID = 272, 1
PLACEHOLDER_TYPE, PLACEHOLDER_ID = 373, 2
FONT_RECORD_TYPE = 258
FONT_DIRECTORY_SIZE = 8868
PLACEHOLDER_SIZE = 92


def record_file(resource_id):
    return "font_%03d.bin" % resource_id


def build_all(fonts_dir):
    """Every output file of the generated folder, as {file name: bytes}."""
    sources = Sources(fonts_dir)
    files = {}
    order = faces.directory_order()
    for family, member in sorted(order, key=lambda fm: fm[1].resource_id):
        files[record_file(member.resource_id)] = font_record(family, member, sources)
    directory = pack_directory([directory_entry(f, m) for f, m in order])
    placeholder = pack_directory([PLACEHOLDER_ENTRY])
    if len(directory) != FONT_DIRECTORY_SIZE or len(placeholder) != PLACEHOLDER_SIZE:
        raise AssertionError("directory sizes %d and %d" % (len(directory), len(placeholder)))
    files["font_directory.bin"] = directory
    files["placeholder_directory.bin"] = placeholder
    files["resources.rc"] = _resource_script(order).encode("utf-8")
    files["sources.txt"] = sources.listing().encode("utf-8")
    return files


def _resource_script(order):
    lines = [
        "// Resources of the resident-font module. Written by generate_fontdata.py; do not edit.",
        "// Files are named relative to the fontdata folder, which the resource compiler searches.",
        "",
        "%d %d \"generated/font_directory.bin\"" % (FONT_DIRECTORY_ID, FONT_DIRECTORY_TYPE),
        "%d %d \"generated/placeholder_directory.bin\"" % (PLACEHOLDER_ID, PLACEHOLDER_TYPE),
        "",
    ]
    for _, member in sorted(order, key=lambda fm: fm[1].resource_id):
        lines.append("%d %d \"generated/%s\"  // %s" % (
            member.resource_id, FONT_RECORD_TYPE, record_file(member.resource_id), member.ps_name))
    return "\n".join(lines) + "\n"
