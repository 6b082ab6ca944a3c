#!/usr/bin/env python3
"""Checks the sample driver data of the Varnelco QELT family the way the
driver reads it: profile-file lookups (case-insensitive, first match wins,
surrounding quotes of a whole value dropped), the number-list syntax, yes/no
values, quoted strings with backslash-x escapes and the capability descriptor
tokens. It is independent of make_sample_data.py on purpose: it reads only the
files.

Usage: check_data.py [DATA_DIR]      exit status 1 when a check fails
"""

import os
import sys

# Compiled tables of the driver.
PAPER_IDS = {9, 11, 70, 13, 263, 1, 6, 5, 14, 7, 43, 82, 73, 74, 91, 264, 27, 28, 31, 275, 276, 277,
             20, 37, 256, 19, 30, 266, 8, 12, 267, 268, 3, 269, 270, 271, 283, 284}
SOURCE_IDS = [7, 1, 259, 260, 261, 262, 258, 4, 4]
MEDIA_ROWS = [0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15, 19, 16, 17]
RESOLUTION_DPI = [300, 600, 600, 600, 600, 1200, 600, 1200, 1200]
PAPER_TYPE_COUNT = 12
MESH_IDS = set(range(1, 6)) | set(range(7, 13)) | set(range(31, 40))
LINE_IDS = set(range(13, 18)) | set(range(19, 25)) | set(range(40, 49))
CAPABILITY_KEYS = [
    "True1200", "ResidentFont", "Japan", "A3Printer", "NoWatermark", "Duplex", "DirectRaster",
    "HeiseFont", "EnvRotate", "Collate", "FontSubstitution", "DuplexOption", "Fast600",
    "OnlyFast600", "Monochrome", "ReversePortrait", "MKK", "GL2", "MTP_ShortFeed", "Finisher",
    "WideUserDefinePaper", "MPT_Duplex", "EnvMode", "MPT", "1ST_LARGE", "Overlay",
]
ENVELOPE_CLASS = {19, 20, 27, 28, 31, 37, 43, 73, 74, 82, 91}

# User-default keys the default builder reads: section -> keys.
USER_DEFAULT_KEYS = {
    "PAPER": ["UDfitpage", "UDCoverPrint", "UDSource_Cover", "UDCoverPrintThick", "UDDriverSetting_Pinfof"],
    "ORIENTAION": ["UDOrientation", "UDPortDirect", "UDLandDirect", "UDLongEdge", "UDMPFisManual"],
    "COPIES": ["UDCopies", "UDwJobType", "UDfCollate", "UDdmCollate", "UDCollateStyle", "UDdmMonoCollate"],
    "REQUESTEVERY": ["UDdwJobTypeOption"],
    "OPTION": ["UDSouceOption", "UDautotray", "UDsizechk", "UDsizechk_MPT", "UDDuplex", "UDHdd",
               "UDCardAuth", "UDJobSpool", "UDFinisher", "UDIntraySize", "UDLcf", "UDHideDuplex",
               "UDHideHDD"],
    "LAYOUTTYPE": ["UDdwFinishingMode", "UDmultipage", "UDdwPageBorder", "UDmultiPort", "UDmultiLand",
                   "UDdwSignature", "UD2UP", "UDRightToLeft", "UDEnlarge", "UDRegistMarks",
                   "UDdwRegistColor", "UDOverlap", "UDOverlapWidth", "UDCstmX", "UDCstmY",
                   "UDDirectionPort", "UDDirectionAuto"],
    "ETC": ["UDdmScale", "UDBandArea_Nup", "UDBandArea_BookLet", "UDBandWidth_Nup",
            "UDBandWidth_BookLet", "UDTonerSave"],
    "FINISHING": ["UDOutputBin"],
    "PROCESSMODE": ["UDColorProcessMode"],
    "DUPLEX": ["UDdmDuplex", "UDsDup_Manual"],
    "COLORMODE": ["UDcolormode"],
    "COLORMODECOLOR": ["UDhalftone", "UDcoloradjust", "UDcoloradjustOpt"],
    "BLACKFINISH": ["UDBlackFinish"],
    "APCOLOR": ["UDfColor"],
    "RESOLUTION": ["UDPrintQuality", "UDUiQuality"],
    "IMAGEQUALITY": ["UDImageThinOut"],
    "DETAILSETTING": ["UDfOverPrint", "UDfDriverExpand", "UDRop_MultiColor", "UDAlMatte", "UDSpoolEMF",
                      "UDTIFF", "UDAdjLine", "UDAP_Collate", "UDMaintenanceCycle", "UDEnablePrTimeOut",
                      "UDPrTimeOut"],
    "FONT": ["UDOUTorBIT", "UDUsePrinterFont"],
    "WATERMARK": ["UDwFontSize", "UDwAngle", "UDszFont", "UDlfWeight", "UDlfItalic", "UDdwColor",
                  "UDxOffset", "UDyOffset", "UDBasePos", "UDTrim", "UDWM_XOffset", "UDWM_YOffset"],
    "PCENV": ["UDDocContents", "UDEnvWarningDlg", "UDFreeHdd_General32", "UDFreeMem_General32",
              "UDFreeGdi_General32", "UDFreeHdd_DTP32", "UDFreeMem_DTP32", "UDFreeGdi_DTP32", "UDEnableEnv"],
    "COLOREFFECT": ["UDColorDarkness", "UDColorContrast", "UDDarkness", "UDContrast"],
    "MISC": ["UDDizaling", "UDPrintMode", "UDExpand", "UDfBanding", "UDfHbrMode", "UDfPaperKind",
             "UDfUserDefPaper", "UDPrDensity", "UDScaleField", "UDBlackLetter", "UDOffsetX", "UDOffsetY",
             "UDN56DwScale", "UDN56dwScaleDisable", "UDBlankPaper_Skip"],
    "USERFREESIZE": ["UDDispType"],
    "TONERSAVE": ["UDsTonerSaveItem"],
    "VALCODE": ["UDValCode", "UDValCode_del", "UDValCode_custom1", "UDValCode_custom2",
                "UDValCode_custom3", "UDValCode_density", "UDValCode_regions", "UDValCode_off_lev",
                "UDValCode_Lite", "UDValCode_Access", "UDValCode_Type", "UDValCode_Pass"],
}
NUMBER_TEXT_KEYS = {"UDdwRegistColor", "UDBandWidth_Nup", "UDBandWidth_BookLet", "UDdwColor",
                    "UDEnablePrTimeOut"}
QUOTED_TEXT_KEYS = {"UDszFont", "UDValCode_Pass"}

failures = []


def fail(where, message):
    failures.append("%s: %s" % (where, message))


# ---------------------------------------------------------------------------
# Profile files and value syntax.
# ---------------------------------------------------------------------------

class Profile:
    def __init__(self, path):
        self.path = path
        self.name = os.path.basename(path)
        self.sections = {}
        raw = open(path, "rb").read()
        try:
            text = raw.decode("ascii")
        except UnicodeDecodeError:
            fail(self.name, "not plain ASCII")
            text = raw.decode("latin-1")
        section = None
        for number, line in enumerate(text.splitlines(), start=1):
            stripped = line.strip()
            if not stripped:
                continue
            if stripped.startswith(";"):
                if "=" in stripped:
                    fail("%s:%d" % (self.name, number), "comment line holds '=' (it would read as a key)")
                continue
            if stripped.startswith("["):
                section = stripped[1:stripped.index("]")]
                self.sections.setdefault(section.lower(), {})
                continue
            if "=" not in stripped:
                fail("%s:%d" % (self.name, number), "line is neither section, key nor comment")
                continue
            if section is None:
                fail("%s:%d" % (self.name, number), "key outside any section")
                continue
            key, value = stripped.split("=", 1)
            keys = self.sections[section.lower()]
            if key.strip().lower() in keys:
                fail("%s:%d" % (self.name, number), "key %s appears twice in [%s]" % (key, section))
                continue
            keys[key.strip().lower()] = value.strip()

    def get(self, section, key):
        """Value as GetPrivateProfileStringW returns it, or None when absent."""
        value = self.sections.get(section.lower(), {}).get(key.lower())
        if value is not None and len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
            value = value[1:-1]
        return value

    def raw(self, section, key):
        return self.sections.get(section.lower(), {}).get(key.lower())

    def has_section(self, section):
        return section.lower() in self.sections


def parse_number_list(text, signed=True):
    """Number-list syntax: items end at ',' ';' or the end; '0x' starts hex
    digits; '-' anywhere makes the item negative; other characters are
    skipped; ';' ends the list; an empty value is one item 0."""
    text = text.split(";", 1)[0]
    values = []
    for item in text.split(","):
        negative = "-" in item
        item = item.replace("-", "")
        lowered = item.strip().lower()
        value = 0
        hexadecimal = "0x" in lowered
        digits = lowered.split("0x", 1)[1] if hexadecimal else lowered
        for c in digits:
            if hexadecimal and c in "0123456789abcdef":
                value = value * 16 + int(c, 16)
            elif not hexadecimal and c.isdigit():
                value = value * 10 + int(c)
        values.append(-value if (negative and signed) else value)
    return values


def strict_numbers(where, text, count=None):
    """Numbers that must be written cleanly (no skipped characters)."""
    body = text.split(";", 1)[0]
    for item in body.split(","):
        item = item.strip()
        ok = item.lstrip("-").isdigit() or (item.lower().startswith("0x") and len(item) > 2 and
                                             all(c in "0123456789abcdefABCDEF" for c in item[2:]))
        if not ok:
            fail(where, "item %r is not a clean number" % item)
    values = parse_number_list(text)
    if count is not None and len(values) != count:
        fail(where, "%d numbers, expected %d" % (len(values), count))
    return values


def parse_bool(text):
    text = text.split(";", 1)[0]
    for i, c in enumerate(text):
        if c in "Nn":
            return False if text[i + 1:i + 2] in ("O", "o") else None
        if c in "Yy":
            return True if text[i + 1:i + 3].lower() == "es" else None
    return None


def parse_quoted(where, text):
    """The quoted strings of a value, escapes decoded; the rest as text."""
    strings = []
    rest = []
    i = 0
    while i < len(text):
        if text[i] == '"':
            j = i + 1
            out = bytearray()
            while j < len(text) and text[j] != '"':
                if text[j] == "\\" and text[j + 1:j + 2] == "x":
                    digits = text[j + 2:j + 4]
                    if len(digits) != 2 or any(c not in "0123456789abcdefABCDEF" for c in digits):
                        fail(where, "bad escape in %r" % text)
                    out.append(int(digits, 16))
                    j += 4
                else:
                    out.append(ord(text[j]))
                    j += 1
            if j >= len(text):
                fail(where, "unterminated quote in %r" % text)
            strings.append(bytes(out))
            rest.append("\0")
            i = j + 1
        else:
            rest.append(text[i])
            i += 1
    return strings, "".join(rest)


TRAY_BITS = [0x1, 0x2, 0x10, 0x20, 0x40, 0x80, 0x4, 0x8, 0x100, 0x400, 0x200]


def parse_descriptor(where, text):
    """Capability descriptor; reports malformed tokens instead of the
    fallback values the driver would substitute."""
    for stop in ",;":
        text = text.split(stop, 1)[0]
    text = text.split('"', 1)[0]
    value = 0
    upper = text.upper()
    i = 0
    seen = set()
    while i < len(upper):
        for prefix, letters, bits in (("TRAY.", "12345AMPDRF", TRAY_BITS),
                                      ("STK.", "UD", [0x10000, 0x20000]),
                                      ("FIN.", "UD", [0x40000, 0x80000]),
                                      ("EJS", "23L23PS", [0x1000000, 0x4000000, 0, 0x2000000,
                                                          0x8000000, 0x10000000, 0x40000000])):
            if upper.startswith(prefix, i):
                body = upper[i + len(prefix):i + len(prefix) + len(letters)]
                if len(body) != len(letters):
                    fail(where, "token %s is short" % prefix)
                for position, (c, letter) in enumerate(zip(body, letters)):
                    if c == letter:
                        value |= bits[position]
                    elif c != "_" or letter == "L":
                        fail(where, "token %s%s is malformed at %d" % (prefix, body, position))
                if prefix in seen:
                    fail(where, "token %s given twice" % prefix)
                seen.add(prefix)
                i += len(prefix) + len(letters)
                break
        else:
            if upper[i] not in " +":
                fail(where, "stray character %r" % upper[i])
            i += 1
    return value


def parse_finisher_type(where, text):
    value = 0
    upper = text.upper()
    if "PUNCH." in upper:
        body = upper.split("PUNCH.", 1)[1][:3]
        for c, letter, bit in zip(body, "234", (0x1, 0x2, 0x4)):
            if c == letter:
                value |= bit
            elif c != "_":
                fail(where, "PUNCH token malformed")
    if "TRAY." in upper:
        body = upper.split("TRAY.", 1)[1][:5]
        for c, letter, bit in zip(body, "12345", (0x100, 0x200, 0x400, 0x800, 0x1000)):
            if c == letter:
                value |= bit
            elif c != "_":
                fail(where, "TRAY token malformed")
    return value


def source_tray_bit(source_id):
    return {1: 0x1, 259: 0x2, 260: 0x10, 261: 0x20, 262: 0x40, 4: 0x4, 257: 0x4, 258: 0x8}.get(source_id, 0x80)


# ---------------------------------------------------------------------------
# Files.
# ---------------------------------------------------------------------------

def check_version(profile):
    ver = profile.get("VERSION", "Ver")
    if ver is None or not ver.isdigit() or not 0 < int(ver) < 32768:
        fail(profile.name, "[VERSION] Ver missing or not a positive 16-bit number")


def check_paper_table(profile):
    rows = []
    i = 1
    while profile.get("AllPaper", str(i)) is not None:
        where = "%s row %d" % (profile.name, i)
        strings, rest = parse_quoted(where, profile.raw("AllPaper", str(i)))
        parts = rest.split(",")
        if len(strings) != 1 or len(parts) != 6 or parts[1] != "\0":
            fail(where, "main key must be id, quoted name, flags, number, width, length")
            i += 1
            continue
        pid, _, flags, third, w300, l300 = [int(p) if p != "\0" else 0 for p in parts]
        name = strings[0].decode("ascii")
        if pid not in PAPER_IDS:
            fail(where, "paper id %d is not in the driver's id table" % pid)
        if len(name) > 63:
            fail(where, "name longer than 63 characters")
        if (flags & 1) != (name.count("%d") == 2):
            fail(where, "width-by-length flag and the two %d of the name disagree")
        mm = profile.get("AllPaper", "AllPaper_mmSize%d" % i)
        if mm is None:
            fail(where, "AllPaper_mmSize missing")
            mm_w, mm_l = 0, 0
        else:
            mm_w, mm_l = strict_numbers(where, mm, 2)
        for side, key in (("port", "AllPaper_port%d" % i), ("land", "AllPaper_land%d" % i)):
            value = profile.raw("AllPaper", key)
            if value is None:
                fail(where, "%s missing" % key)
                continue
            cmd_strings, cmd_rest = parse_quoted(where, value)
            numbers = cmd_rest.rstrip("\0").rstrip(",").split(",")
            if len(cmd_strings) != 1 or len(numbers) != 5:
                fail(where, "%s must be five numbers and a quoted command" % key)
                continue
            pw, pl, left, top, n = [int(x) for x in numbers]
            command = cmd_strings[0]
            if n != len(command) or n > 8:
                fail(where, "%s: length %d but command has %d bytes (at most 8)" % (key, n, len(command)))
            if not command.startswith(b"\x1b&l") or not command.endswith(b"A"):
                fail(where, "%s: not a PCL page-size command" % key)
            if command[3:-1] != str(third).encode():
                fail(where, "%s: command and the row's PCL page-size value differ" % key)
            size = (w300, l300) if side == "port" else (l300, w300)
            if pw + 2 * left != size[0] or pl + 2 * top != size[1]:
                fail(where, "%s: printable area and margins do not add up to the paper" % key)
        # Both 0.1 mm conversions the driver uses must land on the exact size.
        conv_w = (w300 * 127 + 75) // 150
        conv_l = ((l300 + (1 if pid == 9 else 0)) * 127 + 75) // 150
        if abs(conv_w - mm_w) > 1 or abs(conv_l - mm_l) > 1:
            fail(where, "1/300 inch size %dx%d does not match %dx%d (0.1 mm)" % (w300, l300, mm_w, mm_l))
        if pid == 9 and (conv_w, conv_l) != (mm_w, mm_l):
            fail(where, "A4: the default-paper conversion gives %dx%d" % (conv_w, conv_l))
        rows.append({"id": pid, "name": name, "flags": flags, "w": mm_w, "l": mm_l})
        i += 1
    if not rows or len(rows) > 64:
        fail(profile.name, "AllPaper holds %d rows (1..64 allowed)" % len(rows))
    ids = [r["id"] for r in rows]
    if len(set(ids)) != len(ids):
        fail(profile.name, "a paper id appears twice")
    return rows


def check_user_file(profile):
    count = int(profile.get("UserDefPaper", "numDefine") or 0)
    entry = profile.get("UserDefPaper", "PaperEntry") or ""
    ids = [x for x in entry.split(",")]
    if not entry.endswith(",") or len(ids) - 1 != count:
        fail(profile.name, "PaperEntry must list numDefine ids, each followed by a comma")
    for pid in ids[:-1]:
        value = profile.get("UserDefPaper", "Paper%s" % pid)
        if value is None or int(pid) < 356:
            fail(profile.name, "Paper%s missing or id below 356" % pid)
            continue
        name, width, length, free, unit = value.split(",")
        if len(name) > 12 or not (860 <= int(width) <= 2159 and 1400 <= int(length) <= 3556):
            fail(profile.name, "Paper%s: name over 12 characters or size outside the A4 free-size limits" % pid)
        if free not in ("0", "1") or unit not in ("0", "1"):
            fail(profile.name, "Paper%s: flags must be 0 or 1" % pid)
    count = int(profile.get("WatermarkList", "numDefine") or 0)
    entry = profile.get("WatermarkList", "WatermarkEntry") or ""
    keys = entry.split(",")
    if not entry.endswith(",") or len(keys) - 1 != count:
        fail(profile.name, "WatermarkEntry must list numDefine numbers, each followed by a comma")
    for key in keys[:-1]:
        value = profile.get("WatermarkList", "WMK%s" % key)
        tokens = (value or "").split(",")
        if len(tokens) != 15:
            fail(profile.name, "WMK%s must have 15 tokens" % key)
            continue
        text = tokens[10]
        if sum(ord(c) for c in text) != int(key):
            fail(profile.name, "WMK%s: key is not the character sum of %r" % (key, text))
        if not (1 <= int(tokens[0]) <= 600 and -180 <= int(tokens[1]) <= 180 and
                0 <= int(tokens[2]) <= 0xFFFFFF and 0 <= int(tokens[13]) <= 6 and 0 <= int(tokens[14]) <= 3):
            fail(profile.name, "WMK%s: value out of range" % key)


COLOR_MATCHING_MODES = ("StdMonitor", "Vivid", "HighBrightness", "DigitalCamera", "sRGB", "Auto")
PROFILE_KEYWORDS = ("DigitalCamera", "Light", "Natural", "sRGB", "Vivid")


def check_color_matching(data_dir, where, default):
    """Each colour-matching key names a profile keyword whose file lies in the data folder and
    fits a colour table of the settings record (at most 255 bytes)."""
    if not default.has_section("COLORMATCHING"):
        return
    for mode in COLOR_MATCHING_MODES:
        for table in ("_NT", "_NV"):
            keyword = default.get("COLORMATCHING", mode + table)
            if keyword is None:
                continue
            if keyword not in PROFILE_KEYWORDS:
                fail(where, "[COLORMATCHING] %s%s=%r is no profile keyword" % (mode, table, keyword))
                continue
            name = default.get("COLORMATCHING_FILE", keyword)
            path = os.path.join(data_dir, name or "")
            if not name or not os.path.isfile(path):
                fail(where, "profile %s names no file of the data folder" % keyword)
            elif os.path.getsize(path) > 255:
                fail(where, "profile file %s is larger than a colour table" % name)


def check_model(data_dir, driver, default, custom, papers):
    where = "%s/%s" % (default.name, custom.name)

    def value(section, key):
        v = custom.get(section, key)
        return v if v is not None else default.get(section, key)

    for key in ("PaperSize", "PaperSize_mm", "PaperSize_inch", "Source", "PaperType", "MediaType",
                "QualityType", "wFinisherType", "wPPM", "wModelID", "dwDefAvlMemory"):
        if default.get("PRINTERINFO", key) is None:
            fail(where, "PRINTERINFO key %s missing" % key)
    caps = {}
    for key in CAPABILITY_KEYS:
        text = default.get("PRINTERINFO", key)
        if text is None or parse_bool(text) is None:
            fail(where, "capability %s must be stated as yes or no" % key)
        v = value("PRINTERINFO", key)
        caps[key] = bool(v is not None and parse_bool(v))
    if caps["Japan"] or caps["HeiseFont"]:
        fail(where, "the sample family has no Japan models")
    if caps["FontSubstitution"] != caps["ResidentFont"]:
        fail(where, "FontSubstitution and ResidentFont should go together")

    def index_list(key, limit, maximum):
        values = strict_numbers("%s %s" % (where, key), value("PRINTERINFO", key))
        if len(values) > maximum or any(not 0 <= v < limit for v in values):
            fail(where, "%s has an index outside 0..%d" % (key, limit - 1))
        if len(set(values)) != len(values):
            fail(where, "%s lists an entry twice" % key)
        return [v for v in values if 0 <= v < limit]

    paper_lists = {}
    for key, order in (("PaperSize", "PaperOrder"), ("PaperSize_mm", "PaperOrder_mm"),
                       ("PaperSize_inch", "PaperOrder_inch")):
        values = index_list(key, len(papers), 64)
        o = strict_numbers(where, value("PRINTERINFO", order), 1)[0]
        if not 0 <= o < len(values):
            fail(where, "%s outside its list" % order)
        paper_lists[key] = (values, o)
    if set(paper_lists["PaperSize_mm"][0]) != set(paper_lists["PaperSize_inch"][0]):
        fail(where, "millimetre and inch paper lists offer different papers")
    sources = index_list("Source", len(SOURCE_IDS), 32)
    source_order = strict_numbers(where, value("PRINTERINFO", "SourceOrder"), 1)[0]
    if not 0 <= source_order < len(sources):
        fail(where, "SourceOrder outside the source list")
    index_list("PaperType", PAPER_TYPE_COUNT, 32)
    media = index_list("MediaType", len(MEDIA_ROWS), 32)
    media_order = strict_numbers(where, value("PRINTERINFO", "MediatypeOrder"), 1)[0]
    if not 0 <= media_order < len(media):
        fail(where, "MediatypeOrder outside the media list")
    quality = strict_numbers(where, value("PRINTERINFO", "QualityType"), 4)
    if any(q != -1 and not 0 <= q < len(RESOLUTION_DPI) for q in quality):
        fail(where, "QualityType names a row outside the resolution table")
    if quality[0] == -1:
        fail(where, "quality level -4 must be offered (unoffered levels fall towards -4)")
    offered = [q for q in quality if q != -1]
    if quality[:len(offered)] != offered:
        fail(where, "offered quality levels must come first (the resolution list stops at the first -1)")
    strict_numbers(where, value("PRINTERINFO", "TimeOut"), 4)
    finisher_type = parse_finisher_type(where, value("PRINTERINFO", "wFinisherType"))
    if bool(finisher_type) != caps["Finisher"]:
        fail(where, "wFinisherType and Finisher disagree")
    for key, valid in (("UDlpgrayEntryMesh", MESH_IDS), ("UDlpgrayEntryLine", LINE_IDS)):
        ids = strict_numbers(where, value("DITHER32", key))
        if len(ids) > 32 or any(i not in valid and i not in (6, 18) for i in ids):
            fail(where, "%s names ids the halftone module does not map" % key)

    # Font substitution rows.
    rows = 0
    while custom.get("SUBSTTABLE", str(rows + 1)) is not None or default.get("SUBSTTABLE", str(rows + 1)) is not None:
        text = value("SUBSTTABLE", str(rows + 1))
        strings, rest = parse_quoted(where, text)
        if len(strings) != 2 or rest.count(",") != 2 or any(len(s) > 63 for s in strings):
            fail(where, "SUBSTTABLE row %d must be two quoted names and a number" % (rows + 1))
        rows += 1
    if rows > 32:
        fail(where, "more than 32 SUBSTTABLE rows")
    if caps["ResidentFont"] and rows == 0:
        fail(where, "resident-font model without SUBSTTABLE rows")

    # Descriptors.
    paper_desc = []
    for i in range(1, len(papers) + 1):
        text = value("PaperSourceType", str(i))
        if text is None:
            fail(where, "PaperSourceType %d missing" % i)
            paper_desc.append(0)
            continue
        paper_desc.append(parse_descriptor("%s PaperSourceType %d" % (where, i), text))
    media_desc = []
    for i in range(1, len(MEDIA_ROWS) + 1):
        text = value("AllMediatype", str(i))
        if text is None:
            fail(where, "AllMediatype %d missing" % i)
            media_desc.append(0)
            continue
        media_desc.append(parse_descriptor("%s AllMediatype %d" % (where, i), text))

    source_ids = [SOURCE_IDS[s] for s in sources]
    source_bits = 0
    for s in source_ids:
        source_bits |= source_tray_bit(s)
    for key in ("PaperSize_mm", "PaperSize_inch"):
        values, order = paper_lists[key]
        default_row = values[order]
        if not paper_desc[default_row] & 0x80:
            fail(where, "default paper of %s cannot be fed by automatic selection" % key)
        if caps["Duplex"] and not paper_desc[default_row] & 0x100:
            fail(where, "default paper of %s cannot be printed two-sided" % key)
    for row in set(paper_lists["PaperSize_mm"][0]):
        d = paper_desc[row]
        if not d & source_bits & ~0x80:
            fail(where, "paper %s has no tray of the model" % papers[row]["name"])
        if d & 0x100 and not caps["Duplex"]:
            fail(where, "paper %s allows duplex on a model without Duplex" % papers[row]["name"])
        if papers[row]["id"] in ENVELOPE_CLASS and papers[row]["id"] != 43 and papers[row]["id"] != 82 \
                and d & 0x500:
            fail(where, "envelope %s allows two-sided printing" % papers[row]["name"])
        if caps["Finisher"] and not d & 0x000E0000:
            fail(where, "paper %s would vanish with the finisher installed" % papers[row]["name"])
        if d & ~source_bits & 0x7F & ~0x4:
            fail(where, "paper %s names a tray the model does not list" % papers[row]["name"])
    default_media = media_desc[media[media_order]]
    if not default_media & 0x80:
        fail(where, "default media cannot be fed by automatic selection")
    if caps["Duplex"] and not default_media & 0x100:
        fail(where, "default media cannot be printed two-sided")
    if MEDIA_ROWS[media[media_order]] != 3:
        fail(where, "default media should be plain paper")

    # Free-size limits.
    for kind in ("UDDPIChange", "UDFreeSize", "UDFinisherSize"):
        portrait = strict_numbers(where, value("USERFREESIZE", kind + "_Portrait"), 8)
        landscape = strict_numbers(where, value("USERFREESIZE", kind + "_Landscape"), 8)
        swapped = [portrait[i ^ 1] for i in range(8)]
        if landscape != swapped:
            fail(where, "%s_Landscape is not the portrait set with each pair swapped" % kind)
        for mm, dots in ((portrait[0], portrait[2]), (portrait[1], portrait[3]),
                         (portrait[4], portrait[6]), (portrait[5], portrait[7])):
            if abs(mm * 300 / 254 - dots) > 1:
                fail(where, "%s: %d (0.1 mm) and %d (1/300 inch) differ" % (kind, mm, dots))
        if portrait[0] < portrait[4] or portrait[1] < portrait[5]:
            fail(where, "%s: maximum below minimum" % kind)

    # User defaults: every key in the DefaultFile, CustomFile keys all known.
    known = {(s.lower(), k.lower()) for s, keys in USER_DEFAULT_KEYS.items() for k in keys}
    for section, keys in USER_DEFAULT_KEYS.items():
        for key in keys:
            raw = default.raw(section, key)
            if raw is None:
                fail(where, "user default [%s] %s missing from the DefaultFile" % (section, key))
                continue
            if key in QUOTED_TEXT_KEYS:
                if not (raw.startswith('"') and raw.endswith('"')):
                    fail(where, "%s should be quoted text" % key)
            elif key in NUMBER_TEXT_KEYS:
                strict_numbers(where, raw, 1)
            else:
                try:
                    int(raw)
                except ValueError:
                    fail(where, "%s=%r is not a decimal integer" % (key, raw))
    structural = {"version", "printerinfo", "dither32", "substtable", "papersourcetype", "allmediatype",
                  "userfreesize", "colormatching", "colormatching_file"}
    check_color_matching(data_dir, where, default)
    for section, keys in custom.sections.items():
        if section in structural:
            continue
        for key in keys:
            if (section, key) not in known:
                fail(where, "CustomFile key [%s] %s is not a user default" % (section, key))
    for section in default.sections:
        if section not in structural and section not in {s.lower() for s in USER_DEFAULT_KEYS}:
            fail(where, "unknown section [%s]" % section)

    def ud(section, key):
        text = value(section, key)
        return parse_number_list(text)[0] if text is not None else 0

    print_quality = ud("RESOLUTION", "UDPrintQuality")
    if print_quality in (300, 600, 1200):
        if print_quality not in [RESOLUTION_DPI[q] for q in offered]:
            fail(where, "UDPrintQuality %d dpi is not offered" % print_quality)
    elif not -4 <= print_quality <= -1 or quality[print_quality + 4] == -1:
        fail(where, "UDPrintQuality %d is not an offered level" % print_quality)
    ui_quality = ud("RESOLUTION", "UDUiQuality")
    if not -4 <= ui_quality <= -1 or quality[ui_quality + 4] == -1:
        fail(where, "UDUiQuality %d is not an offered level" % ui_quality)
    if not 0 <= ud("PAPER", "UDSource_Cover") < len(sources):
        fail(where, "UDSource_Cover is not a source index of the model")
    if caps["Monochrome"] and (ud("COLORMODE", "UDcolormode") != 2 or ud("APCOLOR", "UDfColor") & 1):
        fail(where, "monochrome model with a colour default")
    if ud("OPTION", "UDDuplex") and not caps["Duplex"]:
        fail(where, "duplex unit installed by default on a model without Duplex")
    if ud("OPTION", "UDHideDuplex") and not caps["Duplex"]:
        fail(where, "UDHideDuplex marks a duplex unit as built in on a model without Duplex")
    if ud("OPTION", "UDFinisher") and not caps["Finisher"]:
        fail(where, "finisher installed by default on a model without Finisher")
    if ud("OPTION", "UDLcf") and 258 not in source_ids:
        fail(where, "large-capacity feeder installed by default on a model without source 258")
    if not 1 <= ud("DUPLEX", "UDdmDuplex") <= 3 or (ud("DUPLEX", "UDdmDuplex") != 1 and not caps["Duplex"]):
        fail(where, "UDdmDuplex out of range for the model")
    if not (ud("MISC", "UDPrDensity") == -3 or 1 <= ud("MISC", "UDPrDensity") <= 5):
        fail(where, "UDPrDensity must be -3 or 1..5")
    if not -50 <= ud("COLOREFFECT", "UDColorContrast") <= 50 or not -50 <= ud("COLOREFFECT", "UDColorDarkness") <= 50:
        fail(where, "colour sliders outside -50..50")
    if ud("TONERSAVE", "UDsTonerSaveItem") not in (-1, 0, 1, 2, 3):
        fail(where, "UDsTonerSaveItem outside -1..3")
    if not 0 <= ud("DETAILSETTING", "UDPrTimeOut") <= 300:
        fail(where, "UDPrTimeOut outside 0..300")
    return caps


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    def load(name):
        path = os.path.join(data_dir, name)
        if not os.path.exists(path):
            fail(name, "file missing")
            return None
        return Profile(path)

    index = load("QELT.DAT")
    if index is None:
        return report()
    check_version(index)
    init = [index.get("Common", "InitDataFile%d" % i) for i in (1, 2, 3)]
    if not all(init):
        fail("QELT.DAT", "InitDataFile1..3 must all be named")
        return report()
    if not os.path.exists(os.path.join(data_dir, "halftone", init[0].rsplit(".", 1)[0] + ".rc")):
        fail("QELT.DAT", "no resource script for the halftone module %s" % init[0])
    paper_profile = load(init[1])
    user_profile = load(init[2])
    papers = []
    if paper_profile:
        check_version(paper_profile)
        papers = check_paper_table(paper_profile)
    if user_profile:
        check_version(user_profile)
        check_user_file(user_profile)

    printers = load("printers.ini")
    cap_files = set()
    caches = {init[0].split(".", 1)[0].lower()}
    if printers:
        count = int(printers.get("Printers", "Count") or 0)
        for n in range(1, count + 1):
            printer = printers.get("Printers", "Printer%d" % n)
            driver = printers.get(printer, "Driver")
            where = "printers.ini [%s]" % printer
            if not driver or len(driver) > 31 or len(printer) > 31:
                fail(where, "printer and driver names must be 1..31 characters")
                continue
            default_name = index.get(driver, "DefaultFile")
            custom_name = index.get(driver, "CustomFile")
            if not default_name or not custom_name:
                fail("QELT.DAT", "no DefaultFile/CustomFile for %s" % driver)
                continue
            cache = default_name.split(".", 1)[0].lower()
            if cache in caches:
                fail("QELT.DAT", "cache file name %s.cah is used twice" % cache)
            caches.add(cache)
            default = load(default_name)
            custom = load(custom_name)
            if not default or not custom or not papers:
                continue
            check_version(default)
            check_version(custom)
            check_model(data_dir, driver, default, custom, papers)
            # The driver package (QELT.INF, generated by the build) carries the capability and
            # version files with every model.
            cap = load("QELT.CAP")
            if cap:
                cap_files.add(cap.name)
                section = cap.get("Capability", driver)
                compression = cap.get(section or "", "Compression")
                if not section or len(section) > 127 or compression is None:
                    fail(cap.name, "no Compression for %s" % driver)
                else:
                    number = compression.split(";")[0].split(" ")[0]
                    v = strict_numbers(cap.name, number, 1)[0]
                    if not 0 <= (v >> 8) & 0xFF <= 9:
                        fail(cap.name, "%s: high byte of Compression outside 0..9" % driver)
                ccm = cap.get(section or "", "CCMInfoFile")
                if ccm:
                    if not os.path.exists(os.path.join(data_dir, ccm)):
                        fail(cap.name, "colour settings file %s is not in data/" % ccm)
                    check_ccm(load(ccm))
            ver = load(index.get(driver, "VersionINFFile") or index.get("General", "VersionINFFile") or "QELT.VER")
            if ver:
                check_version_file(ver)
    return report()


def check_ccm(profile):
    if profile is None:
        return
    for section in ("Color", "Gamma"):
        count = int(profile.get(section, "SettingNum") or 0)
        for position in range(count):
            sid = profile.get(section, "SettingID%d" % position)
            if sid is None or profile.get(section, "SettingName%s" % sid) is None:
                fail(profile.name, "[%s] setting %d incomplete" % (section, position))
                continue
            for key in ("CCMNT", "CCMNV"):
                data = profile.get(section, key + sid) or ""
                if not data or len(data) % 2 or any(c not in "0123456789abcdefABCDEF" for c in data):
                    fail(profile.name, "[%s] %s%s is not hexadecimal byte pairs" % (section, key, sid))


def check_version_file(profile):
    driver_ver = profile.get("Version", "DriverVer") or ""
    text = driver_ver[:-2] if driver_ver[-2:-1] == "." else driver_ver[:-3]
    text = text[11:]
    if not text or not all(c.isdigit() or c == "." for c in text):
        fail(profile.name, "DriverVer gives the version text %r" % text)


def report():
    for f in failures:
        print("FAIL " + f)
    if not failures:
        print("all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
