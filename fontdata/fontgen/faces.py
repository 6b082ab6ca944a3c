"""The printer's 85 resident fonts: names, classification and the source of their metrics.

Families are listed in the order of the font directory; inside a family the members follow their
resource ids. Every font names the Debian-packaged face whose metrics it takes (see README.md for
why each substitute was chosen) and, where the substitute cannot give them, the properties that
belong to the printer's face itself (fixed pitch, character repertoire).
"""

from dataclasses import dataclass, field
from typing import Optional, Tuple

# Where the metric sources live, by the Debian package that ships them.
URW = ("fonts-urw-base35", "type1/urw-base35", ".afm")
LIBERATION = ("fonts-liberation2", "truetype/liberation2", ".ttf")

# Windows font families (high nibble of the pitch-and-family byte).
FF_ROMAN, FF_SWISS, FF_MODERN, FF_SCRIPT, FF_DECORATIVE = 0x10, 0x20, 0x30, 0x40, 0x50

# Style values of the directory entries.
STYLE_UPRIGHT = 0
STYLE_ITALIC = 512
STYLE_CONDENSED = 16384
STYLE_CONDENSED_ITALIC = 32768
STYLE_SCRIPT = 4096
STYLE_SYMBOL = 4128
STYLE_DINGBATS = 4160
STYLE_SCRIPT_SLANTED = 4608
STYLE_SCRIPT_SLANTED_NARROW = 8704

# PCL symbol sets.
SYMSET_TEXT = "19U"       # Windows 3.1 Latin 1
SYMSET_SYMBOL = "19M"     # Symbol
SYMSET_DINGBATS = "14L"   # ITC Zapf Dingbats
SYMSET_WINGDINGS = "579L"
SYMSET_OCR_A = "0O"
SYMSET_OCR_B = "1O"


@dataclass(frozen=True)
class Member:
    resource_id: int
    ps_name: str
    display_name: str
    source: str                   # file name of the metric source, without extension
    weight: int = 400
    bold: bool = False            # the family's bold member(s)
    italic: bool = False
    regular: bool = False         # the family's substitution target


@dataclass(frozen=True)
class Family:
    name: str                     # family and face name of the metrics block
    equivalents: Tuple[str, ...]  # further names the family answers to
    typeface: int                 # PCL typeface number
    win_family: int
    members: Tuple[Member, ...]
    package: tuple = URW
    fixed_pitch: bool = False
    advance: Optional[int] = None          # every character's advance, for fixed-pitch faces
    code_range: Optional[Tuple[int, int]] = None  # the codes the face has, when fewer than 1252's
    fill_codes: Optional[Tuple[int, int]] = None  # codes the face has although its source lacks them
    symbol: bool = False          # symbol character set rather than Windows ANSI
    symbol_set: str = SYMSET_TEXT
    style: Optional[int] = None   # style value of every member, for script and special faces
    condensed: bool = False
    truetype_family: bool = False  # directory flag 0x4000
    italic_angle: Optional[float] = None  # the face's own angle where the source's leans otherwise


def _four(base_id, ps_names, display_base, sources, regular_weight=400, bold_weight=700,
          italic_word="Italic", ids=None):
    """The four members of a family in the order regular, italic, bold, bold italic."""
    ids = ids or tuple(range(base_id, base_id + 4))
    suffixes = ("", " " + italic_word, " Bold", " Bold " + italic_word)
    kinds = ((False, False), (False, True), (True, False), (True, True))
    return tuple(
        Member(rid, ps, display_base + sfx, src, bold_weight if b else regular_weight, b, i, not b and not i)
        for rid, ps, sfx, src, (b, i) in zip(ids, ps_names, suffixes, sources, kinds))


FAMILIES = (
    Family("AvantGarde", ("ITC Avant Garde Gothic", "Century Gothic", "ITC Avant Garde"), 24607, FF_SWISS, (
        Member(2, "AvantGarde-Demi", "AvantGarde Demi", "URWGothic-Demi", 600, bold=True),
        Member(3, "AvantGarde-Book", "AvantGarde", "URWGothic-Book", 400, regular=True),
        Member(8, "AvantGarde-BookOblique", "AvantGarde Italic", "URWGothic-BookOblique", 400, italic=True),
        Member(9, "AvantGarde-DemiOblique", "AvantGarde Demi Italic", "URWGothic-DemiOblique", 600,
               bold=True, italic=True),
    )),
    Family("Bookman", ("ITC Bookman", "Bookman Old Style"), 24623, FF_ROMAN, (
        Member(4, "Bookman-Light", "Bookman", "URWBookman-Light", 300, regular=True),
        Member(5, "Bookman-LightItalic", "Bookman Italic", "URWBookman-LightItalic", 300, italic=True),
        Member(6, "Bookman-Demi", "Bookman Demi", "URWBookman-Demi", 600, bold=True),
        Member(7, "Bookman-DemiItalic", "Bookman Demi Italic", "URWBookman-DemiItalic", 600, bold=True, italic=True),
    )),
    Family("Helvetica Narrow", ("Helvetica-Narrow", "Arial Narrow"), 24580, FF_SWISS, _four(
        10, ("Helvetica-Narrow", "Helvetica-Narrow-Oblique", "Helvetica-Narrow-Bold", "Helvetica-Narrow-BoldOblique"),
        "Helvetica Narrow", ("NimbusSansNarrow-Regular", "NimbusSansNarrow-Oblique", "NimbusSansNarrow-Bold",
                             "NimbusSansNarrow-BoldOblique")), condensed=True),
    Family("NewCenturySchlbk", ("New Century Schoolbook", "Century Schoolbook"), 24703, FF_ROMAN, _four(
        14, ("NewCenturySchlbk-Roman", "NewCenturySchlbk-Italic", "NewCenturySchlbk-Bold",
             "NewCenturySchlbk-BoldItalic"),
        "NewCenturySchlbk", ("C059-Roman", "C059-Italic", "C059-Bold", "C059-BdIta"))),
    Family("Palatino", ("Book Antiqua",), 24591, FF_ROMAN, _four(
        18, ("Palatino-Roman", "Palatino-Italic", "Palatino-Bold", "Palatino-BoldItalic"),
        "Palatino", ("P052-Roman", "P052-Italic", "P052-Bold", "P052-BoldItalic"))),
    Family("ZapfChancery", ("ITC Zapf Chancery",), 45099, FF_SCRIPT, (
        Member(22, "ZapfChancery-MediumItalic", "ZapfChancery", "Z003-MediumItalic", 500, italic=True, regular=True),
    ), style=STYLE_SCRIPT_SLANTED),
    Family("CourierPS", (), 24579, FF_MODERN, _four(
        23, ("Courier", "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique"),
        "CourierPS", ("NimbusMonoPS-Regular", "NimbusMonoPS-Italic", "NimbusMonoPS-Bold",
                      "NimbusMonoPS-BoldItalic")), fixed_pitch=True),
    Family("Helvetica", ("Helv", "Arial", "Swiss"), 24580, FF_SWISS, _four(
        27, ("Helvetica", "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique"),
        "Helvetica", ("NimbusSans-Regular", "NimbusSans-Italic", "NimbusSans-Bold", "NimbusSans-BoldItalic"))),
    Family("Times", ("Tms Rmn", "Times Roman", "TimesRoman", "TmsRmn", "Varitimes", "Dutch", "Times New Roman"),
           25093, FF_ROMAN, _four(
               31, ("Times-Roman", "Times-Italic", "Times-Bold", "Times-BoldItalic"),
               "Times", ("NimbusRoman-Regular", "NimbusRoman-Italic", "NimbusRoman-Bold",
                         "NimbusRoman-BoldItalic"))),
    Family("Coronet", (), 4116, FF_SCRIPT, (
        Member(35, "Coronet", "Coronet", "Z003-MediumItalic", 400, italic=True, regular=True),
    ), style=STYLE_SCRIPT_SLANTED_NARROW),
    Family("Clarendon Condensed", (), 4140, FF_ROMAN, (
        Member(36, "Clarendon-Condensed-Bold", "Clarendon Condensed", "NimbusSansNarrow-Bold", 700, bold=True,
               regular=True),
    ), condensed=True),
    Family("Antique Olive", (), 4168, FF_SWISS, (
        Member(37, "AntiqueOlive-Bold", "Antique Olive Bold", "NimbusSans-Bold", 700, bold=True),
        Member(38, "AntiqueOlive", "Antique Olive", "NimbusSans-Regular", 400, regular=True),
        Member(39, "AntiqueOlive-Italic", "Antique Olive Italic", "NimbusSans-Italic", 400, italic=True),
        # The printer's font list spells this display name so; readers match it as it stands.
        Member(74, "AntiqueOlive-BoldItalic", "Antiqe Olvive Bold Italic", "NimbusSans-BoldItalic", 700,
               bold=True, italic=True),
    )),
    Family("Garamond", (), 4197, FF_ROMAN, (
        Member(40, "Garamond-Antiqua", "Garamond Antiqua", "NimbusRoman-Regular", 400, regular=True),
        Member(41, "Garamond-Kursiv", "Garamond Kursiv", "NimbusRoman-Italic", 400, italic=True),
        Member(42, "Garamond-Halbfett", "Garamond Halbfett", "NimbusRoman-Bold", 700, bold=True),
        Member(43, "Garamond-KursivHalbfett", "Garamond Kursiv Halbfett", "NimbusRoman-BoldItalic", 700,
               bold=True, italic=True),
    )),
    Family("CG Times", (), 4101, FF_ROMAN, _four(
        44, ("CGTimes", "CGTimes-Italic", "CGTimes-Bold", "CGTimes-BoldItalic"),
        "CG Times", ("NimbusRoman-Regular", "NimbusRoman-Italic", "NimbusRoman-Bold", "NimbusRoman-BoldItalic"))),
    Family("CG Omega", (), 4113, FF_SWISS, _four(
        48, ("CGOmega", "CGOmega-Italic", "CGOmega-Bold", "CGOmega-BoldItalic"),
        "CG Omega", ("NimbusSans-Regular", "NimbusSans-Italic", "NimbusSans-Bold", "NimbusSans-BoldItalic"))),
    Family("Albertus", (), 4362, FF_ROMAN, (
        Member(52, "Albertus-Medium", "Albertus Medium", "NimbusSans-Regular", 500, regular=True),
        Member(53, "Albertus-ExtraBold", "Albertus Extra Bold", "NimbusSans-Bold", 800, bold=True),
    )),
    # 12 pitch at 12 point: an advance of half an em.
    Family("Letter Gothic", (), 4102, FF_MODERN, _four(
        54, ("LetterGothic", "LetterGothic-Italic", "LetterGothic-Bold", "LetterGothic-BoldItalic"),
        "Letter Gothic", ("LiberationMono-Regular", "LiberationMono-Italic", "LiberationMono-Bold",
                          "LiberationMono-BoldItalic"), ids=(54, 55, 56, 73)),
        package=LIBERATION, fixed_pitch=True, advance=500),
    Family("Courier", ("Courier New",), 4099, FF_MODERN, _four(
        57, ("CourierHP", "CourierHP-Italic", "CourierHP-Bold", "CourierHP-BoldItalic"),
        "Courier", ("LiberationMono-Regular", "LiberationMono-Italic", "LiberationMono-Bold",
                    "LiberationMono-BoldItalic")), package=LIBERATION, fixed_pitch=True),
    Family("Univers", (), 4148, FF_SWISS, _four(
        61, ("Univers-Medium", "Univers-MediumItalic", "Univers-Bold", "Univers-BoldItalic"),
        "Univers", ("NimbusSans-Regular", "NimbusSans-Italic", "NimbusSans-Bold", "NimbusSans-BoldItalic"),
        regular_weight=500)),
    Family("Univers Condensed", (), 4148, FF_SWISS, _four(
        65, ("Univers-Condensed", "Univers-CondensedItalic", "Univers-CondensedBold",
             "Univers-CondensedBoldItalic"),
        "Univers Condensed", ("NimbusSansNarrow-Regular", "NimbusSansNarrow-Oblique", "NimbusSansNarrow-Bold",
                              "NimbusSansNarrow-BoldOblique"), regular_weight=500), condensed=True),
    # An upright calligraphic face; its widths come from a chancery italic.
    Family("Marigold", (), 4297, FF_SCRIPT, (
        Member(69, "Marigold", "Marigold", "Z003-MediumItalic", 400, regular=True),
    ), style=STYLE_SCRIPT, italic_angle=0.0),
    # 10 pitch at 12 point; the OCR symbol sets hold the printable ASCII codes.
    Family("OCR-A", (), 8, FF_MODERN, (
        Member(70, "OCR-A", "OCR-A", "LiberationMono-Regular", 400, regular=True),
    ), package=LIBERATION, fixed_pitch=True, advance=600, code_range=(0x20, 0x7E), symbol_set=SYMSET_OCR_A),
    Family("OCR-B", (), 110, FF_MODERN, (
        Member(71, "OCR-B", "OCR-B", "LiberationMono-Regular", 400, regular=True),
    ), package=LIBERATION, fixed_pitch=True, advance=600, code_range=(0x20, 0x7E), symbol_set=SYMSET_OCR_B),
    # 16.67 pitch at 8.5 point: 72 / 16.67 / 8.5 em.
    Family("Line Printer", (), 0, FF_MODERN, (
        Member(72, "LinePrinter", "Line Printer", "LiberationMono-Regular", 400, regular=True),
    ), package=LIBERATION, fixed_pitch=True, advance=508),
    # Every code from 0x20 up has a character in this face.
    Family("Wingdings", (), 31402, FF_DECORATIVE, (
        Member(83, "Wingdings-Regular", "Wingdings", "D050000L", 400, regular=True),
    ), fill_codes=(0x20, 0xFF), symbol=True, symbol_set=SYMSET_WINGDINGS, style=STYLE_DINGBATS,
        truetype_family=True),
    Family("SymbolPS", (), 45358, FF_DECORATIVE, (
        Member(84, "Symbol", "SymbolPS", "StandardSymbolsPS", 400, regular=True),
    ), symbol=True, symbol_set=SYMSET_SYMBOL, style=STYLE_SYMBOL),
    Family("ZapfDingbats", ("ITC Zapf Dingbats",), 45101, FF_DECORATIVE, (
        Member(85, "ZapfDingbats", "ZapfDingbats", "D050000L", 400, regular=True),
    ), symbol=True, symbol_set=SYMSET_DINGBATS, style=STYLE_DINGBATS),
    Family("Symbol", (), 16686, FF_DECORATIVE, (
        Member(86, "SymbolMT", "Symbol", "StandardSymbolsPS", 400, regular=True),
    ), symbol=True, symbol_set=SYMSET_SYMBOL, style=STYLE_SYMBOL, truetype_family=True),
    Family("Times New", ("Times New Roman",), 16901, FF_ROMAN, _four(
        87, ("TimesNewRomanPSMT", "TimesNewRomanPS-ItalicMT", "TimesNewRomanPS-BoldMT",
             "TimesNewRomanPS-BoldItalicMT"),
        "Times New", ("LiberationSerif-Regular", "LiberationSerif-Italic", "LiberationSerif-Bold",
                      "LiberationSerif-BoldItalic")), package=LIBERATION, truetype_family=True),
    Family("Arial", (), 16602, FF_SWISS, _four(
        91, ("ArialMT", "Arial-ItalicMT", "Arial-BoldMT", "Arial-BoldItalicMT"),
        "Arial", ("LiberationSans-Regular", "LiberationSans-Italic", "LiberationSans-Bold",
                  "LiberationSans-BoldItalic")), package=LIBERATION, truetype_family=True),
)

RESOURCE_IDS = tuple(range(2, 75)) + tuple(range(83, 95))


def directory_order():
    """(family, member) pairs in the order of the font directory."""
    return [(family, member) for family in FAMILIES for member in family.members]


def _check():
    ids = sorted(m.resource_id for _, m in directory_order())
    if ids != sorted(RESOURCE_IDS):
        raise AssertionError("font table does not hold ids 2-74 and 83-94 exactly once")
    for family in FAMILIES:
        if sum(m.regular for m in family.members) != 1:
            raise AssertionError("family %s needs exactly one substitution target" % family.name)


_check()
