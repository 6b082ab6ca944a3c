"""Byte layouts of the resources: font metric record, metrics block, font directory.

All little-endian and packed. The metrics block is the 64-bit Windows IFIMETRICS structure
(winddi.h), laid out field by field below with its natural alignment written out as padding.
"""

import struct

# --- Metrics block ----------------------------------------------------------------------------

# (field, struct code); "x" entries are the alignment gaps of the 64-bit structure.
IFIMETRICS_FIELDS = (
    ("cjThis", "I"), ("cjIfiExtra", "I"),
    ("dpwszFamilyName", "q"), ("dpwszStyleName", "q"), ("dpwszFaceName", "q"), ("dpwszUniqueName", "q"),
    ("dpFontSim", "q"),
    ("lEmbedId", "i"), ("lItalicAngle", "i"), ("lCharBias", "i"), (None, "4x"),
    ("dpCharSets", "q"),
    ("jWinCharSet", "B"), ("jWinPitchAndFamily", "B"), ("usWinWeight", "H"),
    ("flInfo", "I"),
    ("fsSelection", "H"), ("fsType", "H"),
    ("fwdUnitsPerEm", "h"), ("fwdLowestPPEm", "h"),
    ("fwdWinAscender", "h"), ("fwdWinDescender", "h"),
    ("fwdMacAscender", "h"), ("fwdMacDescender", "h"), ("fwdMacLineGap", "h"),
    ("fwdTypoAscender", "h"), ("fwdTypoDescender", "h"), ("fwdTypoLineGap", "h"),
    ("fwdAveCharWidth", "h"), ("fwdMaxCharInc", "h"), ("fwdCapHeight", "h"), ("fwdXHeight", "h"),
    ("fwdSubscriptXSize", "h"), ("fwdSubscriptYSize", "h"), ("fwdSubscriptXOffset", "h"), ("fwdSubscriptYOffset", "h"),
    ("fwdSuperscriptXSize", "h"), ("fwdSuperscriptYSize", "h"),
    ("fwdSuperscriptXOffset", "h"), ("fwdSuperscriptYOffset", "h"),
    ("fwdUnderscoreSize", "h"), ("fwdUnderscorePosition", "h"),
    ("fwdStrikeoutSize", "h"), ("fwdStrikeoutPosition", "h"),
    ("chFirstChar", "B"), ("chLastChar", "B"), ("chDefaultChar", "B"), ("chBreakChar", "B"),
    ("wcFirstChar", "H"), ("wcLastChar", "H"), ("wcDefaultChar", "H"), ("wcBreakChar", "H"),
    ("ptlBaseline", "2i"), ("ptlAspect", "2i"), ("ptlCaret", "2i"),
    ("rclFontBox", "4i"),
    ("achVendId", "4s"),
    ("cKerningPairs", "I"), ("ulPanoseCulture", "I"),
    ("panose", "10s"), (None, "6x"),
    ("Align", "Q"),
)
IFIMETRICS_FORMAT = "<" + "".join(code for _, code in IFIMETRICS_FIELDS)
IFIMETRICS_SIZE = struct.calcsize(IFIMETRICS_FORMAT)
assert IFIMETRICS_SIZE == 224


def ifimetrics_offset(name):
    offset = 0
    for field, code in IFIMETRICS_FIELDS:
        if field == name:
            return offset
        offset += struct.calcsize("<" + code)
    raise KeyError(name)


assert ifimetrics_offset("dpCharSets") == 64
assert ifimetrics_offset("jWinCharSet") == 72
assert ifimetrics_offset("fwdUnitsPerEm") == 84
assert ifimetrics_offset("chFirstChar") == 136
assert ifimetrics_offset("ptlBaseline") == 148
assert ifimetrics_offset("rclFontBox") == 172
assert ifimetrics_offset("panose") == 200
assert ifimetrics_offset("Align") == 216


def _wide(text):
    return text.encode("utf-16-le") + b"\0\0"


def pack_ifimetrics(values, family_names, face_name):
    """The metrics block: the structure, then its strings, padded to a multiple of 4.

    values maps field names to values (points and rectangles as tuples); the size and the string
    offsets are filled in here. The family-name field points to the family name followed by its
    equivalent names, a list that ends with an empty string when it has more than one entry.
    """
    family = b"".join(_wide(n) for n in family_names)
    if len(family_names) > 1:
        family += _wide("")
    strings = [("dpwszFamilyName", family), ("dpwszStyleName", _wide("")),
               ("dpwszFaceName", _wide(face_name)), ("dpwszUniqueName", _wide(""))]
    values = dict(values)
    offset = IFIMETRICS_SIZE
    tail = b""
    for field, data in strings:
        values[field] = offset
        offset += len(data)
        tail += data
    tail += b"\0" * (-offset % 4)
    values["cjThis"] = IFIMETRICS_SIZE + len(tail)
    args = []
    for field, code in IFIMETRICS_FIELDS:
        if field is None:
            continue
        value = values.get(field, 0)
        if code[0].isdigit() and code[-1] != "s":
            args.extend(value)
        else:
            args.append(value)
    return struct.pack(IFIMETRICS_FORMAT, *args) + tail


# --- Font metric record -----------------------------------------------------------------------

RECORD_VERSION = 0x00010000
RECORD_HEADER_SIZE = 80
WIDTH_TABLE_OFFSET = 80
FONT_NAME_OFFSET = WIDTH_TABLE_OFFSET + 2 * 256
assert FONT_NAME_OFFSET == 592

# The text-metric part of the header (offsets 16 to 79): 32 16-bit values. Seven zero words, the
# last in the place of a size field, then the 25 values of the extended text metrics of Windows
# font files (EXTTEXTMETRIC, etm...) in their order, for a 12-point master of 1000 units.
# Values that do not depend on the font are the defaults below.
_TEXT_METRIC_FIELDS = (
    "zero0", "zero1", "zero2", "zero3", "zero4", "zero5", "zero6",
    "pointSize", "orientation", "masterHeight", "minScale", "maxScale", "masterUnits",
    "capHeight", "xHeight", "lowerCaseAscent", "lowerCaseDescent", "slant",
    "superScript", "subScript", "superScriptSize", "subScriptSize",
    "underlineOffset", "underlineWidth",
    "doubleUpperUnderlineOffset", "doubleLowerUnderlineOffset",
    "doubleUpperUnderlineWidth", "doubleLowerUnderlineWidth",
    "strikeOutOffset", "strikeOutWidth", "kernPairs", "kernTracks",
)
_TEXT_METRIC_DEFAULTS = {
    "pointSize": 240, "orientation": 0, "masterHeight": 1000, "minScale": 3, "maxScale": 1000,
    "masterUnits": 1000, "superScript": -500, "subScript": 250, "superScriptSize": 500,
    "subScriptSize": 500, "strikeOutOffset": 500, "strikeOutWidth": 100,
}
assert 16 + 2 * len(_TEXT_METRIC_FIELDS) == RECORD_HEADER_SIZE


def text_metric_offset(name):
    return 16 + 2 * _TEXT_METRIC_FIELDS.index(name)


assert text_metric_offset("pointSize") == 30
assert text_metric_offset("capHeight") == 42
assert text_metric_offset("slant") == 50
assert text_metric_offset("underlineOffset") == 60
assert text_metric_offset("strikeOutOffset") == 72


def pack_record(text_metrics, widths, ps_name, metrics_block):
    """A font metric record: header, 256 advance widths, PostScript name, metrics block."""
    if len(widths) != 256:
        raise ValueError("width table needs 256 entries")
    name = ps_name.encode("ascii") + b"\0"
    metrics_offset = FONT_NAME_OFFSET + len(name)
    metrics_offset += -metrics_offset % 4
    size = metrics_offset + len(metrics_block)
    values = dict(_TEXT_METRIC_DEFAULTS)
    values.update(text_metrics)
    words = [values.get(f, 0) for f in _TEXT_METRIC_FIELDS]
    header = struct.pack("<4I%dh" % len(words), RECORD_VERSION, size, FONT_NAME_OFFSET, metrics_offset, *words)
    body = struct.pack("<256H", *widths) + name
    record = header + body + b"\0" * (metrics_offset - FONT_NAME_OFFSET - len(name)) + metrics_block
    assert len(record) == size
    return record


# --- Font directory ---------------------------------------------------------------------------

DIRECTORY_ENTRY_SIZE = 72
_ENTRY_FORMAT = "<IIHhHHII7IIIi4sI"
assert struct.calcsize(_ENTRY_FORMAT) == DIRECTORY_ENTRY_SIZE


def pack_directory(entries):
    """A font directory: count, size of the rest, the entries, then their display names.

    entries are dicts with display_name, record_id, flags, style, before_typeface, typeface and
    symbol_set; a name offset counts from the first entry (byte 8 of the resource).
    """
    names = b""
    packed = b""
    names_start = DIRECTORY_ENTRY_SIZE * len(entries)
    for e in entries:
        name_offset = names_start + len(names)
        names += _wide(e["display_name"])
        symbol_set = e["symbol_set"].encode("ascii")
        if len(symbol_set) > 4:
            raise ValueError("symbol set %r is longer than 4 bytes" % e["symbol_set"])
        packed += struct.pack(
            _ENTRY_FORMAT,
            name_offset, 0,               # name offset; zero word
            0, 0,                         # zero; kind (12 marks a double-byte font)
            e["record_id"], 0,            # metric record id; code page (932 marks a Japanese-only font)
            0, e["flags"], *([0] * 7),
            e["style"], e.get("before_typeface", 0) & 0xFFFFFFFF, e["typeface"],
            symbol_set, 0)
    rest = packed + names
    return struct.pack("<II", len(entries), len(rest)) + rest
