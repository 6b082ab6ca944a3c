/*
 * Builds the list of printer-resident fonts from a resource of the printer's data module and keeps
 * the mappings from TrueType faces to those fonts. InitFontSubstitutions must run first, since it
 * fills the font list, the INI path and the section that the other calls use.
 * LoadFontSubstitutions then reads the stored mappings and adds defaults, and
 * SaveFontSubstitutions writes them back. A mapping refers to its font by position in the font
 * list, so entries only make sense together with the list they were made for.
 */
#include "controls/font_subst_table.h"

#include <cstring>

#include "platform/font_module_path.h"
#include "platform/isolation.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "platform/unique.h"

namespace qelt {
namespace {

constexpr WORD kFontDirectoryType = 272;
constexpr WORD kFontDirectoryId = 1;
constexpr size_t kEntrySize = 72;
constexpr size_t kMaxStoredKeys = 93;

template <class T>
T ReadAt(const BYTE* p) {
    // Copying avoids a misaligned read, as fields and names may lie at any address in the
    // resource.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A display name at a byte offset of the block: UTF-16, NUL-terminated inside the block.
bool NameAt(const BYTE* block, size_t size, uint32_t offset, std::wstring* name) {
    if (offset >= size || offset % 2)
        return false;
    name->clear();
    // Stops before a half character at the end. With size 10 and offset 8 just one character is
    // read, and it must be the NUL or the name is rejected.
    for (size_t at = offset; at + 1 < size; at += 2) {
        wchar_t c = ReadAt<wchar_t>(block + at);
        if (!c)
            return true;
        *name += c;
    }
    return false;
}

// The first row whose printer font matches, ignoring case, wins. The result points into rows and
// lives only as long as they do.
const std::wstring* DefaultFaceFor(const std::wstring& displayName, std::span<const SubstTableRow> rows) {
    for (const SubstTableRow& row : rows) {
        if (!row.printerFont.empty() && _wcsicmp(row.printerFont.c_str(), displayName.c_str()) == 0)
            return &row.trueTypeFace;
    }
    return nullptr;
}

FontSubstEntry MakeEntry(const std::wstring& face, int32_t printerFont) {
    FontSubstEntry e = {};
    // At most 31 characters are copied into the zeroed array of 32, so the name stays terminated.
    wcsncpy(e.faceName, face.c_str(), 31);
    e.printerFont = printerFont;
    return e;
}

bool HasEntryFor(const std::vector<FontSubstEntry>& entries, const std::wstring& face) {
    for (const FontSubstEntry& e : entries) {
        if (face == e.faceName)
            return true;
    }
    return false;
}

// Adds (default face -> font) for every target font with a default face not yet listed.
void MergeDefaults(FontSubstitutions* s) {
    // Entries added here count for the following fonts too: when two fonts share a default face,
    // the one earlier in the list gets it. A listed face mapped to -1 also blocks its default.
    for (size_t i = 0; i < s->fonts.size(); ++i) {
        const ResidentFont& f = s->fonts[i];
        if ((f.flags & kResidentFontTarget) && !f.defaultFace.empty() && !HasEntryFor(s->entries, f.defaultFace))
            s->entries.push_back(MakeEntry(f.defaultFace, static_cast<int32_t>(i)));
    }
}

}  // namespace

bool ParseFontDirectory(std::span<const BYTE> resource, std::span<const SubstTableRow> rows, UINT ansiCodePage,
                        ResidentFontTable* table) {
    table->clear();
    // The 64-bit sum cannot wrap, so a huge stored byte count fails the comparison.
    if (resource.size() < 8 || resource.size() != 8ull + ReadAt<uint32_t>(resource.data() + 4))
        return false;
    const std::span<const BYTE> block = resource.subspan(8);  // name offsets count from here
    const uint32_t count = ReadAt<uint32_t>(resource.data());
    // Dividing avoids an overflowing product. A block of 200 bytes has room for 200 / 72 = 2
    // entries, so a count of 3 is refused.
    if (count > block.size() / kEntrySize)
        return false;

    for (uint32_t i = 0; i < count; ++i) {
        const BYTE* e = block.data() + i * kEntrySize;
        ResidentFont font;
        font.kind = ReadAt<int16_t>(e + 10);
        font.recordId = ReadAt<uint16_t>(e + 12);
        font.codePage = ReadAt<int16_t>(e + 14);
        font.flags = ReadAt<uint32_t>(e + 20);
        // Skipped fonts take no position, so indexes count kept fonts and not directory entries.
        if (font.codePage == 932 && ansiCodePage != 932)
            continue;
        if (!NameAt(block.data(), block.size(), ReadAt<uint32_t>(e), &font.displayName)) {
            // One bad name discards the fonts already read; callers never see a partial table.
            table->clear();
            return false;
        }
        if (const std::wstring* face = DefaultFaceFor(font.displayName, rows))
            font.defaultFace = *face;
        table->push_back(std::move(font));
    }
    return true;
}

bool LoadResidentFontTableFromModule(const wchar_t* modulePath, std::span<const SubstTableRow> rows,
                                     UINT ansiCodePage, ResidentFontTable* table) {
    table->clear();
    if (!modulePath || !*modulePath)
        return false;
    UniqueModule module(IsolationAwareLoadLibrary(modulePath));
    if (!module)
        return false;
    HRSRC res = FindResourceW(module.get(), MAKEINTRESOURCEW(kFontDirectoryId), MAKEINTRESOURCEW(kFontDirectoryType));
    HGLOBAL loaded = res ? LoadResource(module.get(), res) : nullptr;
    const auto* data = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!data)
        return false;
    // The table copies what it keeps, so the module can go when this returns.
    return ParseFontDirectory({data, SizeofResource(module.get(), res)}, rows, ansiCodePage, table);
}

bool LoadResidentFontTable(HANDLE printer, std::span<const SubstTableRow> rows, ResidentFontTable* table) {
    // An empty path makes the load below return false with an empty table.
    const std::wstring module = FontModulePath(printer);
    return LoadResidentFontTableFromModule(module.c_str(), rows, GetACP(), table);
}

std::vector<SubstTableRow> SubstTableRowsOf(const ModelEntry& model) {
    std::vector<SubstTableRow> rows;
    for (const FontSubstRow& row : model.substTable) {
        SubstTableRow r;
        // The length is bounded by the array size because a name may fill its array without a
        // terminator.
        r.trueTypeFace.assign(row.trueTypeFace, wcsnlen(row.trueTypeFace, std::size(row.trueTypeFace)));
        r.printerFont.assign(row.deviceFace, wcsnlen(row.deviceFace, std::size(row.deviceFace)));
        if (!r.trueTypeFace.empty() && !r.printerFont.empty())
            rows.push_back(std::move(r));
    }
    return rows;
}

void InitFontSubstitutions(FontSubstitutions* s, HANDLE printer, const ModelEntry& model) {
    s->haveTable = LoadResidentFontTable(printer, SubstTableRowsOf(model), &s->fonts);
    s->entries.clear();
    s->iniPath = Module().userIniPath;
    s->section = FontSubstSectionOf(model.info);
}

int LoadFontSubstitutions(FontSubstitutions* s) {
    s->entries.clear();
    if (!s->haveTable)
        return 1;
    // Every user may write the file: a stored index outside the font list means no substitution.
    const long fontCount = static_cast<long>(s->fonts.size());
    std::vector<std::wstring> keys = ReadSectionKeys(s->iniPath.c_str(), s->section.c_str());
    for (size_t i = 0; i < keys.size() && i < kMaxStoredKeys; ++i) {
        std::wstring value = ReadProfileText(s->iniPath.c_str(), s->section.c_str(), keys[i].c_str(), 32);
        long index = wcstol(value.c_str(), nullptr, 10);
        // With 10 fonts, a stored 9 is kept while 10 becomes -1.
        s->entries.push_back(MakeEntry(keys[i], index >= 0 && index < fontCount ? static_cast<int32_t>(index) : -1));
    }
    // Runs after the stored keys so that the user's choice for a face takes precedence over the
    // default.
    MergeDefaults(s);
    return 0;
}

void SaveFontSubstitutions(const FontSubstitutions& s) {
    EnsureUnicodeProfile(s.iniPath.c_str());
    // Clearing the section first removes mappings that are no longer in the list.
    DeleteProfileSection(s.iniPath.c_str(), s.section.c_str());
    for (const FontSubstEntry& e : s.entries) {
        wchar_t value[16];
        // Entries of -1 are written as well; without them the next load would merge the default
        // for that face back in.
        wsprintfW(value, L"%ld", static_cast<long>(e.printerFont));
        WriteProfileText(s.iniPath.c_str(), s.section.c_str(), e.faceName, value);
    }
}

void ResetFontSubstitutions(FontSubstitutions* s, SettingsRecord* record, bool udOutOrBit, bool udUsePrinterFont,
                            bool modelHasResidentFonts) {
    record->dm.dmTTOption = udOutOrBit ? DMTT_DOWNLOAD : DMTT_DOWNLOAD_OUTLINE;
    record->priv.UsePrinterFont = modelHasResidentFonts && udUsePrinterFont ? 1 : 0;
    // Only the list in memory changes; the INI file keeps the old mappings until
    // SaveFontSubstitutions is called.
    s->entries.clear();
    MergeDefaults(s);
}

}  // namespace qelt
