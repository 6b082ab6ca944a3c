// The rules of the font substitution dialog without its window: the lines of the printer font
// list, what choosing a line does to the substitution list, the warnings a choice earns, and the
// mapping of identically named fonts.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/font_subst_table.h"

namespace qelt {

constexpr UINT kMsgDoubleByteMismatch = 3700;
constexpr UINT kMsgPitchMismatch = 3701;
constexpr int16_t kDoubleByteFontKind = 12;

// An installed TrueType face as the font enumeration reports it.
struct InstalledFace {
    std::wstring name;      // the family name the list shows
    std::wstring fullName;  // the full name of its regular style
    BYTE charSet = ANSI_CHARSET;
    bool fixedPitch = false;
};

// The face name as the list stores it (cut to its 31 characters).
std::wstring StoredFaceName(std::wstring_view face);

// The printer font list: line 0 is "no substitution", then the fonts that may be targets, in table
// order. The line of a table index (0 when it is no target), and the table index of a line (-1 for
// line 0 or a line past the end).
int TargetLineOf(const ResidentFontTable& fonts, int32_t printerFont);
int32_t TargetIndexOfLine(const ResidentFontTable& fonts, int line);

// The printer font a face goes to; -1 when it is downloaded.
int32_t MappingOf(const FontSubstitutions& subst, std::wstring_view face);

// A choice in the printer font list for a face: a printer font maps the face to it; "no
// substitution" (-1) keeps a -1 entry where a printer font has this face as its default (so the
// default stays overridden) and otherwise removes the face's entry.
void ChooseTarget(FontSubstitutions* subst, std::wstring_view face, int32_t printerFont);

// The warnings a mapping earns, in order: a double-byte face to a font that is not for
// double-byte text (3700), then a difference in pitch (3701). Only warnings: the choice stands.
std::vector<UINT> TargetWarnings(const InstalledFace& face, const ResidentFont& font);

// Maps every target font whose name is the name and the full name of an installed face, where the
// list has no entry for that face yet; the names it mapped, in table order.
std::vector<std::wstring> MapIdenticalNames(FontSubstitutions* subst, std::span<const InstalledFace> faces);

// The names joined by ", ", cut at a whole name so that the text keeps within limit characters
// (with "..." where names were left out).
std::wstring JoinNames(std::span<const std::wstring> names, size_t limit);

}  // namespace qelt
