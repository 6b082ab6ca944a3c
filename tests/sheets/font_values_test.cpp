/*
 * Checks the rules behind a font substitution list: which resident fonts can be chosen as targets,
 * how a choice edits the list of face entries, which warnings a pairing raises and how identical
 * names are mapped in bulk. The tests build a fresh table with Sample() and pass it straight to
 * the functions, so no window is opened. A font is addressed by its index in that table, and an
 * entry stores the same index, with -1 for no substitution. ChooseTarget and MapIdenticalNames
 * change the list, which MappingOf and Entries then read back.
 */
#include "sheets/dialogs/font_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelt {
namespace {

// Four resident fonts: two targets with default faces, one that is no target, one target
// without a default.
FontSubstitutions Sample() {
    FontSubstitutions s;
    s.haveTable = true;
    auto font = [](const wchar_t* name, uint32_t flags, const wchar_t* face, int16_t kind = 0) {
        ResidentFont f;
        f.displayName = name;
        f.flags = flags;
        f.defaultFace = face;
        f.kind = kind;
        return f;
    };
    // The order is part of the tests: they name fonts by index, 0 Helvetica, 1 LinePrinter, 2
    // Courier and 3 Mincho, so a new font belongs at the end.
    s.fonts = {
        font(L"Helvetica", kResidentFontTarget | kResidentFontProportional, L"Arial"),
        font(L"LinePrinter", 0, L""),
        font(L"Courier", kResidentFontTarget, L"Courier New"),
        font(L"Mincho", kResidentFontTarget | kResidentFontProportional, L"", kDoubleByteFontKind),
    };
    return s;
}

// Keeps the list order, so one comparison checks the faces, their fonts, the sequence and the
// number of entries.
std::vector<std::pair<std::wstring, int32_t>> Entries(const FontSubstitutions& s) {
    std::vector<std::pair<std::wstring, int32_t>> out;
    for (const FontSubstEntry& e : s.entries)
        out.emplace_back(e.faceName, e.printerFont);
    return out;
}

TEST(FontValues, TargetLinesSkipFontsThatAreNoTargets) {
    FontSubstitutions s = Sample();
    EXPECT_EQ(TargetLineOf(s.fonts, 0), 1);
    EXPECT_EQ(TargetLineOf(s.fonts, 1), 0) << "no target";
    EXPECT_EQ(TargetLineOf(s.fonts, 2), 2);
    EXPECT_EQ(TargetLineOf(s.fonts, -1), 0);
    EXPECT_EQ(TargetLineOf(s.fonts, 9), 0) << "outside the table";
    EXPECT_EQ(TargetIndexOfLine(s.fonts, 0), -1);
    EXPECT_EQ(TargetIndexOfLine(s.fonts, 2), 2);
    EXPECT_EQ(TargetIndexOfLine(s.fonts, 3), 3);
    EXPECT_EQ(TargetIndexOfLine(s.fonts, 4), -1);
}

// "No substitution" keeps a -1 entry for a face some font has as its default, and removes the
// entry of any other face.
TEST(FontValues, ChoosingATargetEditsTheList) {
    FontSubstitutions s = Sample();
    ChooseTarget(&s, L"Verdana", 0);
    ChooseTarget(&s, L"Arial", 2);
    ChooseTarget(&s, L"Arial", -1);
    ChooseTarget(&s, L"Georgia", -1);
    // Arial is Helvetica's default face, so its entry went from 2 to -1 and stayed. Georgia is no
    // font's default, so no entry was made for it.
    EXPECT_EQ(Entries(s), (std::vector<std::pair<std::wstring, int32_t>>{{L"Verdana", 0}, {L"Arial", -1}}));
    ChooseTarget(&s, L"Verdana", -1);
    EXPECT_EQ(Entries(s), (std::vector<std::pair<std::wstring, int32_t>>{{L"Arial", -1}}));
    EXPECT_EQ(MappingOf(s, L"Arial"), -1);

    // A face longer than the list stores is known by its first 31 characters.
    const std::wstring longFace(40, L'F');
    // The lookup gets all 40 characters too, so storing and finding must shorten a name alike.
    ChooseTarget(&s, longFace, 2);
    EXPECT_EQ(MappingOf(s, longFace), 2);
    EXPECT_EQ(std::wstring(s.entries.back().faceName).size(), 31u);
}

TEST(FontValues, WarningsForDoubleByteFacesAndPitch) {
    FontSubstitutions s = Sample();
    struct Case {
        const char* what;
        InstalledFace face;
        int font;
        std::vector<UINT> warnings;
    } cases[] = {
        {"proportional to proportional", {L"Arial", L"Arial", ANSI_CHARSET, false}, 0, {}},
        {"fixed to proportional", {L"Courier New", L"Courier New", ANSI_CHARSET, true}, 0, {kMsgPitchMismatch}},
        {"proportional to fixed", {L"Arial", L"Arial", ANSI_CHARSET, false}, 2, {kMsgPitchMismatch}},
        {"double-byte to single-byte", {L"MS Gothic", L"MS Gothic", SHIFTJIS_CHARSET, true}, 2,
         {kMsgDoubleByteMismatch}},
        {"double-byte to double-byte", {L"MS Mincho", L"MS Mincho", SHIFTJIS_CHARSET, false}, 3, {}},
        {"both", {L"MS Gothic", L"MS Gothic", SHIFTJIS_CHARSET, true}, 0, {kMsgDoubleByteMismatch, kMsgPitchMismatch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vectors are compared in order, so the double-byte warning has to come before the
        // pitch warning when both apply.
        EXPECT_EQ(TargetWarnings(c.face, s.fonts[c.font]), c.warnings);
    }
}

TEST(FontValues, IdenticalNamesAreMappedOnceAndListedWithinTheLimit) {
    FontSubstitutions s = Sample();
    ChooseTarget(&s, L"Courier", -1);  // no entry: Courier is nobody's default face
    const std::vector<InstalledFace> faces = {
        {L"Helvetica", L"Helvetica", ANSI_CHARSET, false},
        {L"Courier", L"Courier Regular", ANSI_CHARSET, true},  // the full name differs
        {L"LinePrinter", L"LinePrinter", ANSI_CHARSET, true},  // no target
    };
    EXPECT_EQ(MapIdenticalNames(&s, faces), (std::vector<std::wstring>{L"Helvetica"}));
    EXPECT_EQ(MappingOf(s, L"Helvetica"), 0);
    EXPECT_TRUE(MapIdenticalNames(&s, faces).empty()) << "mapped already";

    const std::vector<std::wstring> names = {L"Alpha", L"Beta", L"Gamma"};
    EXPECT_EQ(JoinNames(names, 100), L"Alpha, Beta, Gamma");
    // The shortened text is exactly 16 characters, dots included, while the full list needs 18.
    EXPECT_EQ(JoinNames(names, 16), L"Alpha, Beta, ...");
    EXPECT_EQ(JoinNames(names, 3), L"...");
}

}  // namespace
}  // namespace qelt
