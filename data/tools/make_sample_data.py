#!/usr/bin/env python3
"""Writes the sample driver data of the Varnelco QELT printer family.

The INI-form files in data/ are generated from the tables below so that the
index lists (papers, sources, media), the per-paper and per-media descriptors
and the master paper table always agree with each other. Edit this script and
run it again; do not edit the generated files by hand.

Usage:
    make_sample_data.py [--out DIR]    write the files (default: data/)
    make_sample_data.py --check [DIR]  compare DIR with fresh output; exit 1
                                       on any difference
"""

import argparse
import os
import sys

VERSION = 1          # [VERSION] Ver of every generated file
HALFTONE_MODULE = "QELTHT.DLL"
PAPER_FILE = "QELTPAP.DAT"
USER_FILE = "QELTUSR.DAT"
CAP_FILE = "QELT.CAP"
VER_FILE = "QELT.VER"
CCM_FILE = "QELTCCM.DAT"
INDEX_FILE = "QELT.DAT"
FONT_MODULE = "QELT_F01.DLL"
UI_MODULE = "QELT_UI.DLL"

# ---------------------------------------------------------------------------
# Master paper table (section "AllPaper").
#
# Columns: paper id, display name, kind flags (0x1 width-by-length name,
# 0x2 envelope group of the landscape direction), PCL page-size value (kept in
# the third number of the row), width and length, unit ("mm" or "in").
# Dimensions in 1/300 inch are the true size rounded down, as PCL tables do;
# the exact size in 0.1 mm is always given in AllPaper_mmSize.
# ---------------------------------------------------------------------------

ENVELOPE = 0x2
FREE = 0x1

PAPERS = [
    # id,  name,                          kind,     pcl, width,  length, unit
    (9,   "A4",                            0,        26,  210,    297,    "mm"),
    (11,  "A5",                            0,        25,  148,    210,    "mm"),
    (70,  "A6",                            0,        24,  105,    148,    "mm"),
    (13,  "B5 (JIS)",                      0,        45,  182,    257,    "mm"),
    (263, "User Size (%d x %d)",           FREE,     101, 210,    297,    "mm"),
    (1,   "Letter",                        0,        2,   8.5,    11,     "in"),
    (6,   "Statement",                     0,        101, 5.5,    8.5,    "in"),
    (5,   "Legal",                         0,        3,   8.5,    14,     "in"),
    (14,  "Folio",                         0,        101, 8.5,    13,     "in"),
    (7,   "Executive",                     0,        1,   7.25,   10.5,   "in"),
    (43,  "Postcard",                      0,        71,  100,    148,    "mm"),
    (82,  "Double Postcard",               0,        72,  148,    200,    "mm"),
    (73,  "Envelope Chou 3",               ENVELOPE, 101, 120,    235,    "mm"),
    (74,  "Envelope Chou 4",               ENVELOPE, 101, 90,     205,    "mm"),
    (91,  "Envelope You 4",                ENVELOPE, 101, 105,    235,    "mm"),
    (264, "Free Size (%d x %d)",           FREE,     101, 210,    297,    "mm"),
    (27,  "Envelope DL",                   ENVELOPE, 90,  110,    220,    "mm"),
    (28,  "Envelope C5",                   ENVELOPE, 91,  162,    229,    "mm"),
    (31,  "Envelope C6",                   ENVELOPE, 92,  114,    162,    "mm"),
    (20,  "Envelope #10",                  ENVELOPE, 81,  4.125,  9.5,    "in"),
    (37,  "Envelope Monarch",              ENVELOPE, 80,  3.875,  7.5,    "in"),
    (256, "Custom Size (%d x %d)",         FREE,     101, 210,    297,    "mm"),
    (19,  "Envelope #9",                   ENVELOPE, 89,  3.875,  8.875,  "in"),
    (30,  "Envelope C4",                   ENVELOPE, 101, 229,    324,    "mm"),
    (8,   "A3",                            0,        27,  297,    420,    "mm"),
    (12,  "B4 (JIS)",                      0,        46,  257,    364,    "mm"),
    (3,   "Tabloid",                       0,        6,   11,     17,     "in"),
]

# Unprintable margin on every edge, 1/300 inch (1/6 inch).
MARGIN = 50


def paper_geometry(width, length, unit):
    """(w300, l300, w01mm, l01mm) of a paper."""
    if unit == "in":
        w300, l300 = int(width * 300), int(length * 300)
        w01, l01 = int(width * 254 + 0.5), int(length * 254 + 0.5)
    else:
        w300, l300 = int(width * 300 / 25.4), int(length * 300 / 25.4)
        w01, l01 = width * 10, length * 10
    return w300, l300, w01, l01


PAPER_INDEX = {p[0]: i for i, p in enumerate(PAPERS)}
PAPER_BY_ID = {p[0]: p for p in PAPERS}

# Master media table (compiled into the driver): media id per row, in row order.
MEDIA_ROWS = [0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15, 19, 16, 17]
MEDIA_INDEX = {m: i for i, m in enumerate(MEDIA_ROWS)}

# Master source table (compiled into the driver): index -> source id.
SOURCE_AUTO, SOURCE_TRAY1, SOURCE_OPT1, SOURCE_OPT2, SOURCE_OPT3, SOURCE_OPT4 = 0, 1, 2, 3, 4, 5
SOURCE_LCF, SOURCE_MANUAL, SOURCE_MPT = 6, 7, 8

# ---------------------------------------------------------------------------
# Descriptor tokens.
# ---------------------------------------------------------------------------

TRAY_POSITIONS = "12345AMPDRF"


def tray_token(features):
    return "TRAY." + "".join(c if c in features else "_" for c in TRAY_POSITIONS)


# Finishing token: punch 2/3 holes on one edge, L (fixed letter), punch 2/3
# holes on the other edge, P, staple S.
EJS_ALL = "EJS23L23PS"
EJS_NONE = "EJS__L____"
EJS_STAPLE_ONLY = "EJS__L___S"


def make_descriptor(trays, stacker, finisher, finishing):
    """Descriptor text: tray token, stacker token and, on models with a
    finisher, the finisher tray token and the finishing token."""
    parts = [tray_token(trays), "STK." + "".join(c if c in stacker else "_" for c in "UD")]
    if finisher is not None:
        parts.append("FIN." + "".join(c if c in finisher else "_" for c in "UD"))
        parts.append(finishing)
    return " + ".join(parts)


# ---------------------------------------------------------------------------
# The models.
# ---------------------------------------------------------------------------

CAPABILITY_KEYS = [
    "True1200", "ResidentFont", "Japan", "A3Printer", "NoWatermark", "Duplex", "DirectRaster",
    "HeiseFont", "EnvRotate", "Collate", "FontSubstitution", "DuplexOption", "Fast600",
    "OnlyFast600", "Monochrome", "ReversePortrait", "MKK", "GL2", "MTP_ShortFeed", "Finisher",
    "WideUserDefinePaper", "MPT_Duplex", "EnvMode", "MPT", "1ST_LARGE", "Overlay",
]

A4_PAPERS_MM = [9, 11, 70, 13, 1, 5, 14, 7, 6, 43, 82, 27, 28, 31, 20, 37, 19, 256, 264]
A4_PAPERS_IN = [1, 5, 7, 6, 14, 9, 11, 70, 13, 20, 37, 19, 27, 28, 31, 43, 82, 256, 264]
A3_PAPERS_MM = [9, 8, 11, 70, 12, 13, 1, 5, 3, 14, 7, 6, 43, 82, 27, 30, 28, 31, 20, 37, 19, 256, 264]
A3_PAPERS_IN = [1, 5, 3, 7, 6, 14, 9, 8, 11, 70, 12, 13, 20, 37, 19, 27, 30, 28, 31, 43, 82, 256, 264]

# Font substitution defaults of the resident-font models: TrueType face ->
# display name of the resident font in the font module's directory.
SUBSTITUTIONS = [
    ("Arial", "Arial"),
    ("Times New Roman", "Times New"),
    ("Courier New", "Courier"),
    ("Symbol", "Symbol"),
    ("Wingdings", "Wingdings"),
    ("Century Gothic", "AvantGarde"),
    ("Bookman Old Style", "Bookman"),
    ("Book Antiqua", "Palatino"),
    ("Century Schoolbook", "NewCenturySchlbk"),
    ("Monotype Corsiva", "ZapfChancery"),
    ("Arial Narrow", "Helvetica Narrow"),
    ("Garamond", "Garamond Antiqua"),
]

MODELS = [
    {
        "key": "VQ2410",
        "printer": "Varnelco VQ-2410",
        "driver": "Varnelco VQ-2410 PCL5e",
        "default_file": "VQ2410D.DAT",
        "custom_file": "VQ2410C.DAT",
        "summary": "A4 monochrome, 24 ppm, no resident fonts, manual feed slot, up to two optional trays",
        "caps": {"Monochrome", "Collate", "GL2", "DirectRaster"},
        "a3": False, "duplex": False, "finisher": False, "lcf": False, "mpt": False,
        "optional_trays": 2,
        "ppm": 24, "model_id": 0, "memory": 3696, "logo": 1, "font_dll_ver": 0,
        "quality": "0,1,-1,-1",
        "sources": [SOURCE_AUTO, SOURCE_TRAY1, SOURCE_OPT1, SOURCE_OPT2, SOURCE_MANUAL],
        "paper_types": [0, 1, 2, 3, 4, 5],
        "media": [13, 0, 1, 2, 3, 4, 5, 6, 7, 9],
        "finisher_type": "PUNCH.___ + TRAY._____",
        "mesh": [1, 2, 3, 4, 5, 6, 7, 8, 9],
        "line": [13, 14, 15, 16, 17, 18, 19, 20, 21],
        "compression": "0x0602",
        "ud": {
            ("RESOLUTION", "UDPrintQuality"): "600",
            ("RESOLUTION", "UDUiQuality"): "-3",
            ("OPTION", "UDHideHDD"): "1",
            ("COLORMODE", "UDcolormode"): "2",
            ("APCOLOR", "UDfColor"): "0",
            ("FONT", "UDUsePrinterFont"): "0",
        },
        "custom": [
            ("WATERMARK", "UDwFontSize", "60"),
        ],
    },
    {
        "key": "VQ2620C",
        "printer": "Varnelco VQ-2620C",
        "driver": "Varnelco VQ-2620C PCL5e",
        "default_file": "VQ2620CD.DAT",
        "custom_file": "VQ2620CC.DAT",
        "summary": "A4 colour, 26 ppm, built-in duplex unit, multi-purpose tray, up to three optional trays, overlays",
        "caps": {"Duplex", "Collate", "GL2", "DirectRaster", "MPT_Duplex", "MPT", "Overlay"},
        "a3": False, "duplex": True, "finisher": False, "lcf": False, "mpt": True,
        "optional_trays": 3,
        "ppm": 26, "model_id": 2, "memory": 7792, "logo": 1, "font_dll_ver": 0,
        "quality": "3,2,1,0",
        "sources": [SOURCE_AUTO, SOURCE_TRAY1, SOURCE_OPT1, SOURCE_OPT2, SOURCE_OPT3, SOURCE_MPT],
        "paper_types": [0, 1, 2, 3, 4, 5, 6, 7],
        "media": [13, 0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 19],
        "finisher_type": "PUNCH.___ + TRAY._____",
        "mesh": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 31, 32, 33, 34, 35, 36, 37, 38, 39],
        "line": [13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 40, 41, 42, 43, 44, 45, 46, 47, 48],
        "compression": "1539",
        "ccm": True,
        "ud": {
            ("RESOLUTION", "UDPrintQuality"): "-3",
            ("RESOLUTION", "UDUiQuality"): "-3",
            ("OPTION", "UDDuplex"): "1",
            ("OPTION", "UDHideDuplex"): "1",
            ("COLORMODE", "UDcolormode"): "0",
            ("APCOLOR", "UDfColor"): "1",
            ("FONT", "UDUsePrinterFont"): "0",
        },
        "custom": [
            ("DUPLEX", "UDdmDuplex", "2"),
            ("LAYOUTTYPE", "UDdwPageBorder", "0"),
        ],
    },
    {
        "key": "VQ4530",
        "printer": "Varnelco VQ-4530",
        "driver": "Varnelco VQ-4530 PCL5e",
        "default_file": "VQ4530D.DAT",
        "custom_file": "VQ4530C.DAT",
        "summary": ("A3 monochrome, 45 ppm, 1200 dpi, resident fonts, optional duplex unit, finisher "
                    "(2/3-hole punch, stapling, two trays), large-capacity feeder, up to four optional trays"),
        "caps": {"True1200", "ResidentFont", "A3Printer", "Duplex", "Collate", "FontSubstitution",
                 "DuplexOption", "Monochrome", "ReversePortrait", "GL2", "Finisher",
                 "WideUserDefinePaper", "MPT_Duplex", "MPT", "1ST_LARGE", "Overlay"},
        "a3": True, "duplex": True, "finisher": True, "lcf": True, "mpt": True,
        "optional_trays": 4,
        "ppm": 45, "model_id": 61, "memory": 7792, "logo": 1, "font_dll_ver": 0,
        "quality": "5,3,1,0",
        "sources": [SOURCE_AUTO, SOURCE_TRAY1, SOURCE_OPT1, SOURCE_OPT2, SOURCE_OPT3, SOURCE_OPT4,
                    SOURCE_LCF, SOURCE_MPT],
        "paper_types": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9],
        "media": [13, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 14, 15],
        "finisher_type": "PUNCH.23_ + TRAY.12___",
        "mesh": [1, 2, 3, 4, 5, 6, 7, 8, 9],
        "line": [13, 14, 15, 16, 17, 18, 19, 20, 21],
        "compression": "0x0503",
        # The support link page: the address its button opens and the module with its page.
        "support": ("https://support.varnelco.example/vq4530", "QELTLINK.DLL"),
        "substitutions": True,
        "ud": {
            ("RESOLUTION", "UDPrintQuality"): "-3",
            ("RESOLUTION", "UDUiQuality"): "-3",
            ("COLORMODE", "UDcolormode"): "2",
            ("APCOLOR", "UDfColor"): "0",
            ("FONT", "UDUsePrinterFont"): "1",
            # The printing-environment check: minimum free spool space and memory in MB.
            ("PCENV", "UDEnableEnv"): "1",
            ("PCENV", "UDFreeHdd_General32"): "200",
            ("PCENV", "UDFreeMem_General32"): "128",
            ("PCENV", "UDFreeHdd_DTP32"): "1000",
            ("PCENV", "UDFreeMem_DTP32"): "512",
        },
        "custom": [
            ("DETAILSETTING", "UDEnablePrTimeOut", "0x0101"),
            ("DETAILSETTING", "UDPrTimeOut", "120"),
            ("LAYOUTTYPE", "UDRegistMarks", "0"),
        ],
    },
    {
        "key": "VQ4235C",
        "printer": "Varnelco VQ-4235C",
        "driver": "Varnelco VQ-4235C PCL5e",
        "default_file": "VQ4235CD.DAT",
        "custom_file": "VQ4235CC.DAT",
        "summary": ("A3 colour, 35 ppm, four quality levels up to 1200 dpi, resident fonts with font "
                    "substitution, built-in duplex unit, multi-purpose tray, up to three optional trays"),
        "caps": {"True1200", "ResidentFont", "A3Printer", "Duplex", "Collate", "FontSubstitution",
                 "ReversePortrait", "GL2", "WideUserDefinePaper", "MPT_Duplex", "MPT", "1ST_LARGE",
                 "Overlay"},
        "a3": True, "duplex": True, "finisher": False, "lcf": False, "mpt": True,
        "optional_trays": 3,
        "ppm": 35, "model_id": 3, "memory": 16000, "logo": 1, "font_dll_ver": 1,
        "quality": "7,3,2,0",
        "sources": [SOURCE_AUTO, SOURCE_TRAY1, SOURCE_OPT1, SOURCE_OPT2, SOURCE_OPT3, SOURCE_MPT],
        "paper_types": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11],
        "media": [13, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 14, 15, 19],
        "finisher_type": "PUNCH.___ + TRAY._____",
        "mesh": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 31, 32, 33, 34, 35, 36, 37, 38, 39],
        "line": [13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 40, 41, 42, 43, 44, 45, 46, 47, 48],
        "compression": "0x0703",
        "ccm": True,
        # A version file of its own that names the option pack installed with the driver.
        "version_file": ("VQ4235C.VER", "QELT Option Pack 2.1"),
        "substitutions": True,
        "ud": {
            ("RESOLUTION", "UDPrintQuality"): "-3",
            ("RESOLUTION", "UDUiQuality"): "-3",
            ("OPTION", "UDDuplex"): "1",
            ("OPTION", "UDHideDuplex"): "1",
            ("COLORMODE", "UDcolormode"): "0",
            ("APCOLOR", "UDfColor"): "1",
            ("FONT", "UDUsePrinterFont"): "1",
        },
        "custom": [
            ("RESOLUTION", "UDUiQuality", "-4"),
            ("COLOREFFECT", "UDColorContrast", "5"),
            ("MISC", "UDPrDensity", "3"),
        ],
    },
]

# ---------------------------------------------------------------------------
# Where papers and media can go, per model.
# ---------------------------------------------------------------------------

SMALL_PAPERS = {70, 43, 82}                  # A6 and postcards
DUPLEX_A4 = {9, 13, 1, 5, 14, 7}             # sizes the duplex unit takes
DUPLEX_A3 = DUPLEX_A4 | {8, 12, 3}
FINISHING_PAPERS = {9, 13, 1, 5, 14, 7, 8, 12, 3}
LCF_PAPERS = {9, 1}
A3_ONLY = {8, 12, 3, 30}
FREE_IDS = {256, 263, 264}


def trays_of_model(model):
    return "1" + "2345"[:model["optional_trays"]]


def paper_descriptor(model, paper_id):
    """Descriptor of one master paper row for one model."""
    kind = PAPER_BY_ID[paper_id][2]
    envelope = bool(kind & ENVELOPE)
    model_trays = trays_of_model(model)
    # Automatic selection (and paper types) and the manual source take every paper.
    features = "AM"
    if paper_id in A3_ONLY and not model["a3"]:
        features = "M"                               # never listed on A4 models
    elif envelope:
        features += "F"                              # no fit-to-paper target
    elif paper_id in FREE_IDS:
        if paper_id == 256:
            features += model_trays
        features += "R"
        if paper_id == 256 and model["duplex"]:
            features += "D"
    else:
        small = paper_id in SMALL_PAPERS
        if small:
            if "1ST_LARGE" not in model["caps"]:
                features += "1"                      # cassette 1 takes A6 and postcards
        elif paper_id == 6:
            if "1ST_LARGE" not in model["caps"]:
                features += "1"                      # statement: A4 cassette 1 only
        else:
            features += model_trays
        if model["lcf"] and paper_id in LCF_PAPERS:
            features += "P"
        if model["duplex"] and paper_id in (DUPLEX_A3 if model["a3"] else DUPLEX_A4):
            features += "D"
        features += "R"
    if not model["finisher"]:
        return make_descriptor(features, "UD", None, None)
    if envelope or paper_id in SMALL_PAPERS or paper_id in (263, 264):
        return make_descriptor(features, "UD", "", EJS_NONE)
    if paper_id in FINISHING_PAPERS:
        return make_descriptor(features, "UD", "UD", EJS_ALL)
    return make_descriptor(features, "UD", "U", EJS_NONE)     # A5, statement, custom


# Media kinds, by media id, as this family uses them (the display names come
# from the string module): see data/README.md.
PLAIN_MEDIA = {13, 0, 1, 2, 3, 9, 10, 11, 14, 15}
# The media every model starts with: plain paper.
PLAIN_PAPER = 3
THICK_MEDIA = {4, 8}
MANUAL_ONLY_MEDIA = {5, 6, 7, 12, 16, 17}


def media_descriptor(model, media_id):
    model_trays = trays_of_model(model)
    if media_id in PLAIN_MEDIA:
        features = "A" + "M" + model_trays + ("P" if model["lcf"] else "") + "R"
        if model["duplex"]:
            features += "D"
        finishing = EJS_STAPLE_ONLY if media_id == 14 else EJS_ALL
        fin = "UD"
    elif media_id in THICK_MEDIA:
        features = "AM1R"
        finishing, fin = EJS_NONE, "U"
    elif media_id == 19:
        features = "AMR" + ("" if "1ST_LARGE" in model["caps"] else "1")
        finishing, fin = EJS_NONE, ""
    else:
        features = "AM" + ("R" if media_id in (16, 17) else "")
        finishing, fin = EJS_NONE, ""
    if not model["finisher"]:
        return make_descriptor(features, "UD", None, None)
    return make_descriptor(features, "UD", fin, finishing)


# ---------------------------------------------------------------------------
# User-default keys (sections and keys as the driver reads them), with the
# family's defaults. Model entries in MODELS override single keys.
# ---------------------------------------------------------------------------

USER_DEFAULTS = [
    ("PAPER", [
        ("UDfitpage", "0"), ("UDCoverPrint", "0"), ("UDSource_Cover", None),
        ("UDCoverPrintThick", "0"), ("UDDriverSetting_Pinfof", "1"),
    ]),
    ("ORIENTAION", [
        ("UDOrientation", "1"), ("UDPortDirect", "0"), ("UDLandDirect", "0"),
        ("UDLongEdge", "1"), ("UDMPFisManual", "0"),
    ]),
    ("COPIES", [
        ("UDCopies", "1"), ("UDwJobType", "0"), ("UDfCollate", "0"), ("UDdmCollate", "0"),
        ("UDCollateStyle", "0"), ("UDdmMonoCollate", "0"),
    ]),
    ("REQUESTEVERY", [("UDdwJobTypeOption", "1")]),
    ("OPTION", [
        ("UDSouceOption", "0"), ("UDautotray", "1"), ("UDsizechk", "1"), ("UDsizechk_MPT", "0"),
        ("UDDuplex", "0"), ("UDHdd", "0"), ("UDCardAuth", "0"), ("UDJobSpool", "0"),
        ("UDFinisher", "0"), ("UDIntraySize", "0"), ("UDLcf", "0"), ("UDHideDuplex", "0"),
        ("UDHideHDD", "0"),
    ]),
    ("LAYOUTTYPE", [
        ("UDdwFinishingMode", "0"), ("UDmultipage", "0"), ("UDdwPageBorder", "1"),
        ("UDmultiPort", "0"), ("UDmultiLand", "0"), ("UDdwSignature", "-1"), ("UD2UP", "0"),
        ("UDRightToLeft", "0"), ("UDEnlarge", "0"), ("UDRegistMarks", "1"),
        ("UDdwRegistColor", "0x00C0C0C0"), ("UDOverlap", "1"), ("UDOverlapWidth", "100"),
        ("UDCstmX", "2"), ("UDCstmY", "2"), ("UDDirectionPort", "1"), ("UDDirectionAuto", "1"),
    ]),
    ("ETC", [
        ("UDdmScale", "100"), ("UDBandArea_Nup", "0"), ("UDBandArea_BookLet", "0"),
        ("UDBandWidth_Nup", "0"), ("UDBandWidth_BookLet", "0"), ("UDTonerSave", "0"),
    ]),
    ("FINISHING", [("UDOutputBin", "0")]),
    ("PROCESSMODE", [("UDColorProcessMode", "0")]),
    ("DUPLEX", [("UDdmDuplex", "1"), ("UDsDup_Manual", "0")]),
    ("COLORMODE", [("UDcolormode", "0")]),
    ("COLORMODECOLOR", [("UDhalftone", "0"), ("UDcoloradjust", "0"), ("UDcoloradjustOpt", "0")]),
    ("BLACKFINISH", [("UDBlackFinish", "1")]),
    ("APCOLOR", [("UDfColor", "1")]),
    ("RESOLUTION", [("UDPrintQuality", "-3"), ("UDUiQuality", "-3")]),
    ("IMAGEQUALITY", [("UDImageThinOut", "100")]),
    ("DETAILSETTING", [
        ("UDfOverPrint", "0"), ("UDfDriverExpand", "0"), ("UDRop_MultiColor", "0"),
        ("UDAlMatte", "0"), ("UDSpoolEMF", "0"), ("UDTIFF", "0"), ("UDAdjLine", "0"),
        ("UDAP_Collate", "1"), ("UDMaintenanceCycle", "0"), ("UDEnablePrTimeOut", "0x0000"),
        ("UDPrTimeOut", "300"),
    ]),
    ("FONT", [("UDOUTorBIT", "1"), ("UDUsePrinterFont", "1")]),
    ("WATERMARK", [
        ("UDwFontSize", "72"), ("UDwAngle", "45"), ("UDszFont", '"Arial"'), ("UDlfWeight", "400"),
        ("UDlfItalic", "0"), ("UDdwColor", "0x00C0C0C0"), ("UDxOffset", "0"), ("UDyOffset", "0"),
        ("UDBasePos", "3"), ("UDTrim", "0"), ("UDWM_XOffset", "118"), ("UDWM_YOffset", "118"),
    ]),
    ("PCENV", [
        ("UDDocContents", "0"), ("UDEnvWarningDlg", "0"), ("UDFreeHdd_General32", "0"),
        ("UDFreeMem_General32", "0"), ("UDFreeGdi_General32", "0"), ("UDFreeHdd_DTP32", "0"),
        ("UDFreeMem_DTP32", "0"), ("UDFreeGdi_DTP32", "0"), ("UDEnableEnv", "0"),
    ]),
    ("COLOREFFECT", [
        ("UDColorDarkness", "0"), ("UDColorContrast", "0"), ("UDDarkness", "0"), ("UDContrast", "0"),
    ]),
    ("MISC", [
        ("UDDizaling", "1"), ("UDPrintMode", "0"), ("UDExpand", "0"), ("UDfBanding", "1"),
        ("UDfHbrMode", "1"), ("UDfPaperKind", "0"), ("UDfUserDefPaper", "0"), ("UDPrDensity", "-3"),
        ("UDScaleField", "1"), ("UDBlackLetter", "0"), ("UDOffsetX", "0"), ("UDOffsetY", "0"),
        ("UDN56DwScale", "100"), ("UDN56dwScaleDisable", "1"), ("UDBlankPaper_Skip", "0"),
    ]),
    ("TONERSAVE", [("UDsTonerSaveItem", "-1")]),
    ("VALCODE", [
        ("UDValCode", "0"), ("UDValCode_del", "0"), ("UDValCode_custom1", "0"),
        ("UDValCode_custom2", "0"), ("UDValCode_custom3", "0"), ("UDValCode_density", "0"),
        ("UDValCode_regions", "0"), ("UDValCode_off_lev", "0"), ("UDValCode_Lite", "0"),
        ("UDValCode_Access", "0"), ("UDValCode_Type", "0"), ("UDValCode_Pass", '""'),
    ]),
]

# Free-size limits: max width, max length (0.1 mm), the same in 1/300 inch,
# min width, min length (0.1 mm), the same in 1/300 inch.
LIMITS_A4 = (2159, 3556, 2550, 4200, 860, 1400, 1015, 1653)
LIMITS_A3 = (2970, 4318, 3507, 5100, 860, 1400, 1015, 1653)
LIMITS_FINISHER = (2970, 4318, 3507, 5100, 1000, 1480, 1181, 1748)


def landscape(limits):
    out = []
    for i in range(0, 8, 2):
        out += [limits[i + 1], limits[i]]
    return tuple(out)


def join(values):
    return ",".join(str(v) for v in values)


# ---------------------------------------------------------------------------
# File writers. Every writer returns the text with CRLF line ends.
# ---------------------------------------------------------------------------

def lines_to_text(lines):
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def header(title, more=()):
    lines = ["; " + title, "; Varnelco QELT printer family - sample driver data."]
    lines += ["; " + m for m in more]
    lines += ["; Generated by data/tools/make_sample_data.py; edit the generator, not this file.", ""]
    return lines


def version_section():
    return ["[VERSION]", "Ver=%d" % VERSION, ""]


def index_file():
    lines = header("QELT.DAT: index of the driver data files.")
    lines += version_section()
    lines += ["[Common]",
              "InitDataFile1=%s" % HALFTONE_MODULE,
              "InitDataFile2=%s" % PAPER_FILE,
              "InitDataFile3=%s" % USER_FILE,
              ""]
    lines += ["; Keys looked up by number. Files of other components are named here even",
              "; when the family does not ship them; every one of them has a built-in fallback.",
              "[General]",
              "VersionINFFile=%s" % VER_FILE,
              "CommonVerInfDLL=QELTCVER.DLL",
              "StringResDLL=QELTS%s.DLL",
              "DialogResDLL=QELTR%s.DLL",
              "Help File=QELT%s.CHM",
              "SVSPOOL.DLL=QELTSPL.DLL",
              "SVPRINT.INI=QELTPRN.INI",
              "UserDefineInfo=QELT.INI",
              "UserDefPaperInfo=%s" % USER_FILE,
              "WatermarkInfo=%s" % USER_FILE,
              "WatermarkDir=Varnelco\\Drv\\QELT",
              "MediatypeInfo=QELT.INI",
              "CustomPrinterInfo=QELT.INI",
              "UsermodeDriverName=%s" % UI_MODULE,
              "OptionInf_Tray=Tray",
              "OptionInf_Duplex=Duplex",
              "OptionInf_HD=HardDisk",
              "OptionInf_Finisher=Finisher",
              "OptionInf_RAM=Memory",
              "OptionInf_Flash=Flash",
              ""]
    for model in MODELS:
        lines += ["; %s" % model["summary"],
                  "[%s]" % model["driver"],
                  "DefaultFile=%s" % model["default_file"],
                  "CustomFile=%s" % model["custom_file"]]
        if model.get("version_file"):
            # The model's own version file, in place of the family's (the driver package's).
            lines.append("VersionINFFile=%s" % model["version_file"][0])
        lines.append("")
    return lines_to_text(lines)


def paper_file():
    lines = header("%s: master paper table." % PAPER_FILE, [
        "Row i: paper id, name, kind flags, PCL page-size value, width and length in 1/300 inch.",
        "AllPaper_port/_land: printable width and length, left and top margin (1/300 inch),",
        "command length, page-size command. AllPaper_mmSize: exact size in 0.1 mm.",
    ])
    lines += version_section()
    lines += ["[AllPaper]"]
    for i, (pid, name, kind, pcl, width, length, unit) in enumerate(PAPERS, start=1):
        w300, l300, w01, l01 = paper_geometry(width, length, unit)
        command = "\\x1B&l%dA" % pcl
        n = len("\x1b&l%dA" % pcl)
        lines.append('%d=%d,"%s",%d,%d,%d,%d' % (i, pid, name, kind, pcl, w300, l300))
        lines.append('AllPaper_port%d=%d,%d,%d,%d,%d,"%s"' % (
            i, w300 - 2 * MARGIN, l300 - 2 * MARGIN, MARGIN, MARGIN, n, command))
        lines.append('AllPaper_land%d=%d,%d,%d,%d,%d,"%s"' % (
            i, l300 - 2 * MARGIN, w300 - 2 * MARGIN, MARGIN, MARGIN, n, command))
        lines.append("AllPaper_mmSize%d=%d,%d" % (i, w01, l01))
    lines.append("")
    return lines_to_text(lines)


def text_sum(text):
    return sum(ord(c) for c in text)


# Predefined user papers: name, width, length (0.1 mm), free-size flag, unit flag.
USER_PAPERS = [
    (356, "Index 5x8", 1270, 2032, 0, 1),
    (357, "Photo 10x15", 1000, 1500, 0, 0),
    (358, "Report Long", 2100, 3500, 1, 0),
]

# Predefined watermarks: size, angle, colour, x, y, weight, italic, charset, face, text, base, trim.
WATERMARKS = [
    (72, 45, 0x00C0C0C0, 0, 0, 700, 0, 0, "Arial", "CONFIDENTIAL", 3, 0),
    (96, 45, 0x00A0A0A0, 0, 0, 700, 0, 0, "Arial", "DRAFT", 3, 2),
    (48, 0, 0x00808080, 0, 0, 400, 1, 0, "Times New Roman", "COPY", 1, 0),
]


def user_file():
    lines = header("%s: predefined user papers and watermarks." % USER_FILE, [
        "Merged into the shared QELT.INI of the machine when the driver's tables are rebuilt.",
    ])
    lines += version_section()
    lines += ["[UserDefPaper]",
              "numDefine=%d" % len(USER_PAPERS),
              "PaperEntry=" + "".join("%d," % p[0] for p in USER_PAPERS)]
    for pid, name, width, length, free, unit in USER_PAPERS:
        lines.append("Paper%d=%s,%d,%d,%d,%d" % (pid, name, width, length, free, unit))
    lines.append("")
    keys = [text_sum(w[9]) for w in WATERMARKS]
    assert len(set(keys)) == len(keys)
    lines += ["[WatermarkList]",
              "numDefine=%d" % len(WATERMARKS),
              "WatermarkEntry=" + "".join("%d," % k for k in keys)]
    for key, w in zip(keys, WATERMARKS):
        size, angle, colour, x, y, weight, italic, charset, face, text, base, trim = w
        lines.append("WMK%d=%u,%d,%u,%d,%d,%d,%d,%d,%s,,%s,,,%d,%d" % (
            key, size, angle, colour, x, y, weight, italic, charset, face, text, base, trim))
    lines.append("")
    return lines_to_text(lines)


def yes_no(flag):
    return "yes" if flag else "no"


def model_default_file(model):
    caps = model["caps"]
    assert caps <= set(CAPABILITY_KEYS), caps - set(CAPABILITY_KEYS)
    lines = header("%s: model description of the %s." % (model["default_file"], model["printer"]),
                   [model["summary"] + "."])
    lines += version_section()
    mm = [PAPER_INDEX[p] for p in (A3_PAPERS_MM if model["a3"] else A4_PAPERS_MM)]
    inch = [PAPER_INDEX[p] for p in (A3_PAPERS_IN if model["a3"] else A4_PAPERS_IN)]
    media = [MEDIA_INDEX[m] for m in model["media"]]
    lines += ["[PRINTERINFO]", "InfoType=0", "iLogoBmpID=%d" % model["logo"]]
    lines += ["%s=%s" % (key, yes_no(key in caps)) for key in CAPABILITY_KEYS]
    lines += [
        "PaperSize=%s" % join(mm),
        "PaperOrder=0",
        "PaperSize_mm=%s" % join(mm),
        "PaperOrder_mm=0",
        "PaperSize_inch=%s" % join(inch),
        "PaperOrder_inch=0",
        "Source=%s" % join(model["sources"]),
        "SourceOrder=0",
        "PaperType=%s" % join(model["paper_types"]),
        "PaperTypeOrder=0",
        "MediaType=%s" % join(media),
        "MediatypeOrder=%d" % model["media"].index(PLAIN_PAPER),
        "dwDefAvlMemory=%d" % model["memory"],
        "wPPM=%d" % model["ppm"],
        "wModelID=%d" % model["model_id"],
        "wFinisherType=%s" % model["finisher_type"],
        "QualityType=%s" % model["quality"],
        "Measure=0",
        "FontDLLVer=%d" % model["font_dll_ver"],
        "TimeOut=-1,-1,-1,-1",
        "InternalFreeMemory=0",
        "",
        "[DITHER32]",
        "UDlpgrayEntryMesh=%s" % join(model["mesh"]),
        "UDlpgrayEntryLine=%s" % join(model["line"]),
        "",
    ]
    if "Monochrome" not in caps:
        lines += color_matching_sections()
    if model.get("substitutions"):
        lines += ["; TrueType face, resident font (its display name in the font module), reserved 0.",
                  "[SUBSTTABLE]"]
        for i, (face, font) in enumerate(SUBSTITUTIONS, start=1):
            lines.append('%d="%s","%s",0' % (i, face, font))
        lines.append("")
    lines += ["; Per master paper row: trays, stacker, finisher and finishing options.",
              "[PaperSourceType]"]
    for i, paper in enumerate(PAPERS, start=1):
        lines.append("%d=%s" % (i, paper_descriptor(model, paper[0])))
    lines += ["", "; Per master media row.", "[AllMediatype]"]
    for i, media_id in enumerate(MEDIA_ROWS, start=1):
        lines.append("%d=%s" % (i, media_descriptor(model, media_id)))
    limits = LIMITS_A3 if model["a3"] else LIMITS_A4
    finisher_limits = LIMITS_FINISHER if model["finisher"] else limits
    lines += ["",
              "[USERFREESIZE]",
              "UDDPIChange_Portrait=%s" % join(limits),
              "UDDPIChange_Landscape=%s" % join(landscape(limits)),
              "UDFreeSize_Portrait=%s" % join(limits),
              "UDFreeSize_Landscape=%s" % join(landscape(limits)),
              "UDFinisherSize_Portrait=%s" % join(finisher_limits),
              "UDFinisherSize_Landscape=%s" % join(landscape(finisher_limits)),
              "UDDispType=0",
              ""]
    cover_source = model["sources"].index(SOURCE_MPT if model["mpt"] else SOURCE_MANUAL)
    seen = {("USERFREESIZE", "UDDispType")}
    for section, keys in USER_DEFAULTS:
        lines.append("[%s]" % section)
        for key, value in keys:
            if key == "UDSource_Cover":
                value = str(cover_source)
            if key == "UDdmMonoCollate":
                # The copies group shows its collate box on the models that collate.
                value = "1" if "Collate" in model["caps"] else "0"
            value = model["ud"].get((section, key), value)
            lines.append("%s=%s" % (key, value))
            seen.add((section, key))
        lines.append("")
    unknown = set(model["ud"]) - seen
    assert not unknown, unknown
    return lines_to_text(lines)


def model_custom_file(model):
    lines = header("%s: site customisation of the %s." % (model["custom_file"], model["printer"]), [
        "Every key here overrides the same key of %s." % model["default_file"],
    ])
    lines += version_section()
    known = {(s, k) for s, keys in USER_DEFAULTS for k, _ in keys}
    sections = {}
    for section, key, value in model["custom"]:
        assert (section, key) in known, (section, key)
        sections.setdefault(section, []).append("%s=%s" % (key, value))
    for section, entries in sections.items():
        lines += ["[%s]" % section] + entries + [""]
    return lines_to_text(lines)


def cap_file():
    lines = header("%s: capability file of the family (a dependent file of every driver)." % CAP_FILE, [
        "Section Capability maps each driver name to the section describing it.",
        "Compression: the low byte is the raster compression method, the high byte an",
        "effort level 0..9; both belong to the rendering module.",
    ])
    lines += version_section()
    lines += ["[Capability]"]
    lines += ["%s=%s" % (m["driver"], m["key"]) for m in MODELS]
    lines.append("")
    for model in MODELS:
        lines += ["[%s]" % model["key"], "Compression=%s" % model["compression"]]
        if model.get("ccm"):
            lines.append("CCMInfoFile=%s" % CCM_FILE)
        if model.get("support"):
            lines.append("AskVarnelURL=%s" % model["support"][0])
            lines.append("AskVarnelRES=%s" % model["support"][1])
        lines.append("")
    return lines_to_text(lines)


def version_file(name=VER_FILE, option_version=None):
    lines = header("%s: driver version text (a dependent file of %s)." %
                   (name, "the drivers without one of their own" if name == VER_FILE else "its driver"))
    lines += ["[Version]",
              "Ver=%d" % VERSION]
    if option_version:
        lines.append("OptionVer=%s" % option_version)
    lines += ["DriverVer=04/15/2024,1.0.3.0",
              'InternalVer=QELT-2024-" build 0412"',
              ""]
    return lines_to_text(lines)


# Printer colour settings of the colour models: (id, name, CCMNT bytes, CCMNV bytes).
COLOR_SETTINGS = [
    (1, "Office document", 0x11),
    (2, "Presentation", 0x22),
    (3, "Photograph", 0x33),
]
GAMMA_SETTINGS = [
    (11, "Gamma 1.8", 0x44),
    (12, "Gamma 2.2", 0x55),
]


def swatch_bytes(seed, length=24):
    return "".join("%02X" % ((seed * 7 + i * 29) & 0xFF) for i in range(length))


def ccm_file():
    lines = header("%s: printer colour settings of the colour models." % CCM_FILE, [
        "SettingID<position> names a setting; SettingName<id> is its display text;",
        "CCMNT<id>/CCMNV<id> are the renderer's tables as hexadecimal byte pairs.",
    ])
    lines += version_section()
    lines += ["[Config]", "Update=0", ""]
    for section, settings in (("Color", COLOR_SETTINGS), ("Gamma", GAMMA_SETTINGS)):
        lines += ["[%s]" % section, "SettingNum=%d" % len(settings)]
        for position, (sid, name, seed) in enumerate(settings):
            lines.append("SettingID%d=%d" % (position, sid))
        for sid, name, seed in settings:
            lines.append("SettingName%d=%s" % (sid, name))
            lines.append("CCMNT%d=%s" % (sid, swatch_bytes(seed)))
            lines.append("CCMNV%d=%s" % (sid, swatch_bytes(seed + 1)))
        lines.append("")
    return lines_to_text(lines)


# Colour matching of the colour models: the two profile keywords of each colour-matching mode
# (the "_NT" and the "_NV" table) and the file of each keyword, in the driver directory. The files
# are the renderer's colour-balance tables; the Image tab copies them into the settings record.
COLOR_MATCHING = [
    ("StdMonitor", "Natural", "Light"),
    ("Vivid", "Vivid", "Light"),
    ("HighBrightness", "Light", "Natural"),
    ("DigitalCamera", "DigitalCamera", "Natural"),
    ("sRGB", "sRGB", "Natural"),
    ("Auto", "Natural", "Light"),
]
COLOR_MATCHING_FILES = {
    "DigitalCamera": "QELTCMDC.BIN",
    "Light": "QELTCMLT.BIN",
    "Natural": "QELTCMNA.BIN",
    "sRGB": "QELTCMSR.BIN",
    "Vivid": "QELTCMVI.BIN",
}


def color_matching_sections():
    lines = ["; Colour-matching modes: profile keywords of the two tables of each mode.", "[COLORMATCHING]"]
    for mode, nt, nv in COLOR_MATCHING:
        lines += ["%s_NT=%s" % (mode, nt), "%s_NV=%s" % (mode, nv)]
    lines += ["", "[COLORMATCHING_FILE]"]
    lines += ["%s=%s" % (keyword, name) for keyword, name in sorted(COLOR_MATCHING_FILES.items())]
    lines.append("")
    return lines


def color_balance_table(keyword):
    """A tone curve of 16 points for each of red, green and blue, shaped per keyword."""
    gamma = {"DigitalCamera": 0.9, "Light": 0.8, "Natural": 1.0, "sRGB": 1.1, "Vivid": 1.25}[keyword]
    return bytes(int(round((i / 15) ** gamma * 255)) for _ in range(3) for i in range(16))


def printers_file():
    lines = ["; printers.ini: the names of the sample printers of the Varnelco QELT family, for",
             "; the host's install verb, the installer fixture and the demo. The driver package",
             "; itself (its models and the files of each) is QELT.INF, which the build generates",
             "; from QELT.DAT and the driver data into the output folder's package folder; a model",
             "; of the package without a printer here is installed under its own name.",
             "; Generated by data/tools/make_sample_data.py; edit the generator, not this file.",
             "",
             "[Printers]",
             "Count=%d" % len(MODELS)]
    lines += ["Printer%d=%s" % (i, m["printer"]) for i, m in enumerate(MODELS, start=1)]
    lines.append("")
    for model in MODELS:
        assert len(model["driver"]) <= 31 and len(model["printer"]) <= 31
        lines += ["[%s]" % model["printer"],
                  "Driver=%s" % model["driver"],
                  ""]
    return lines_to_text(lines)


def expected_files():
    files = {
        INDEX_FILE: index_file(),
        PAPER_FILE: paper_file(),
        USER_FILE: user_file(),
        CAP_FILE: cap_file(),
        VER_FILE: version_file(),
        CCM_FILE: ccm_file(),
        "printers.ini": printers_file(),
    }
    for keyword, name in COLOR_MATCHING_FILES.items():
        files[name] = color_balance_table(keyword)
    for model in MODELS:
        if model.get("version_file"):
            files[model["version_file"][0]] = version_file(*model["version_file"])
        files[model["default_file"]] = model_default_file(model)
        files[model["custom_file"]] = model_custom_file(model)
    return files


def main():
    data_dir = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=data_dir)
    parser.add_argument("--check", nargs="?", const=data_dir, default=None)
    args = parser.parse_args()
    files = expected_files()
    if args.check is not None:
        bad = 0
        for name, data in files.items():
            path = os.path.join(args.check, name)
            try:
                with open(path, "rb") as f:
                    present = f.read()
            except OSError:
                present = None
            # Line ends may have been normalised by the checkout.
            if present is None or present.replace(b"\r\n", b"\n") != data.replace(b"\r\n", b"\n"):
                print("differs: %s" % path)
                bad += 1
        return 1 if bad else 0
    for name, data in files.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
