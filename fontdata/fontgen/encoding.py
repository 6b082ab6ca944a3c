"""Character codes of the printer's text fonts.

The text fonts carry the Windows ANSI code page (1252). Each code is named by its glyph name in
the Windows ANSI encoding of PostScript fonts, so that it can be looked up in an AFM file; the
code's Unicode value (from Python's own cp1252 codec) finds it in a TrueType cmap.
"""

# Glyph names of codes 0x20 to 0xFF, sixteen to a row; "-" marks a code without a character.
# Code 0xA0 (no-break space) and 0xAD (soft hyphen) are drawn as space and hyphen.
_WIN_ANSI_ROWS = """
space exclam quotedbl numbersign dollar percent ampersand quotesingle
 parenleft parenright asterisk plus comma hyphen period slash
zero one two three four five six seven eight nine colon semicolon less equal greater question
at A B C D E F G H I J K L M N O
P Q R S T U V W X Y Z bracketleft backslash bracketright asciicircum underscore
grave a b c d e f g h i j k l m n o
p q r s t u v w x y z braceleft bar braceright asciitilde -
Euro - quotesinglbase florin quotedblbase ellipsis dagger daggerdbl
 circumflex perthousand Scaron guilsinglleft OE - Zcaron -
- quoteleft quoteright quotedblleft quotedblright bullet endash emdash
 tilde trademark scaron guilsinglright oe - zcaron Ydieresis
space exclamdown cent sterling currency yen brokenbar section
 dieresis copyright ordfeminine guillemotleft logicalnot hyphen registered macron
degree plusminus twosuperior threesuperior acute mu paragraph periodcentered
 cedilla onesuperior ordmasculine guillemotright onequarter onehalf threequarters questiondown
Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla
 Egrave Eacute Ecircumflex Edieresis Igrave Iacute Icircumflex Idieresis
Eth Ntilde Ograve Oacute Ocircumflex Otilde Odieresis multiply
 Oslash Ugrave Uacute Ucircumflex Udieresis Yacute Thorn germandbls
agrave aacute acircumflex atilde adieresis aring ae ccedilla
 egrave eacute ecircumflex edieresis igrave iacute icircumflex idieresis
eth ntilde ograve oacute ocircumflex otilde odieresis divide
 oslash ugrave uacute ucircumflex udieresis yacute thorn ydieresis
"""

FIRST_TEXT_CODE = 0x20


def _build_names():
    names = _WIN_ANSI_ROWS.split()
    if len(names) != 256 - FIRST_TEXT_CODE:
        raise AssertionError("Windows ANSI glyph table has %d entries" % len(names))
    table = [None] * 256
    for offset, name in enumerate(names):
        table[FIRST_TEXT_CODE + offset] = None if name == "-" else name
    return table


WIN_ANSI_GLYPH_NAMES = _build_names()


def unicode_of(code):
    """Unicode value of a code of code page 1252, or None for a code without a character."""
    if WIN_ANSI_GLYPH_NAMES[code] is None:
        return None
    return ord(bytes([code]).decode("cp1252"))


def _check_against_codec():
    # The names table and the codec must agree on which codes have a character.
    for code in range(FIRST_TEXT_CODE, 256):
        try:
            bytes([code]).decode("cp1252")
            defined = code != 0x7F
        except UnicodeDecodeError:
            defined = False
        if defined != (WIN_ANSI_GLYPH_NAMES[code] is not None):
            raise AssertionError("code 0x%02X: glyph table and cp1252 codec disagree" % code)


_check_against_codec()
