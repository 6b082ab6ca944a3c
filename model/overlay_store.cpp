/*
 * Converts overlay definitions between "!"-separated INI values and fixed-size structures, and
 * page lists between text and bit sets. BuildOverlayPrintRecord and ReadOverlayDefinitions both
 * cut the stored value with SplitValue and then bound the fields for their own target. Custom page
 * lists are interpreted for printing alone, through ParsePageList; the definition reader copies
 * them as text. WriteOverlayDefinitions replaces the whole section, so its caller must pass the
 * complete set.
 */
#include "model/overlay_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "model/data_values.h"
#include "platform/module_state.h"
#include "platform/profile.h"

namespace qelt {
namespace {

constexpr UINT kIdsOverlaySection = 2044;
constexpr size_t kFieldCap = 511;
// Four fields of 511 characters, each with a separator or the terminator: 4 * 512 = 2048.
constexpr DWORD kValueCap = 4 * (kFieldCap + 1);

// The "!"-separated fields of a stored value, each at most kFieldCap characters; the later ones
// empty where the value ends early.
void SplitValue(std::wstring_view value, std::wstring_view (&fields)[4]) {
    // The resulting fields are views into the caller's text, so that string must outlive them.
    std::wstring_view rest(value);
    for (size_t i = 0; i < 4; ++i) {
        size_t bang = rest.find(L'!');
        // Without a further "!" the search gives npos, the minimum becomes kFieldCap, and substr
        // stops at the end of the text. The fourth field also ends at a "!", so anything after a
        // fourth separator is dropped.
        fields[i] = rest.substr(0, std::min(bang, kFieldCap));
        if (bang == std::wstring_view::npos)
            return;
        rest.remove_prefix(bang + 1);
    }
}

template <size_t N>
void CopyField(std::wstring_view text, wchar_t (&field)[N]) {
    // One element is kept for the terminator, so a 64-element name takes at most 63 characters.
    size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, field);
    field[n] = L'\0';
}

// A key that names one overlay: the decimal form of a single bit.
uint32_t OverlayIdOfKey(const std::wstring& key) {
    // The largest single bit, 2147483648, has ten digits; the length limit also keeps the sum
    // below well within 64 bits.
    if (key.empty() || key.size() > 10 || key.find_first_not_of(L"0123456789") != std::wstring::npos)
        return 0;
    unsigned long long id = 0;
    for (wchar_t c : key)
        id = id * 10 + static_cast<unsigned>(c - L'0');
    // Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, while 6 & 5 is
    // 4 and the key is refused.
    return id != 0 && id <= 0x80000000ull && (id & (id - 1)) == 0 ? static_cast<uint32_t>(id) : 0;
}

void MarkPages(PageSet* pages, int from, int to) {
    if (from > to)
        std::swap(from, to);
    // Page 0 is dropped and the top is held at 999, so "0-3" marks 1 to 3 and no bit outside the
    // set is touched.
    for (int n = std::max(from, 1); n <= to && n <= kLastListPage; ++n)
        pages->set(static_cast<size_t>(n));
}

}  // namespace

// The text is read as a sequence of numbers, "-" and ","; blanks only separate numbers.
PageListResult CheckPageList(std::wstring_view text, PageSet* pages) {
    // Pages marked before a refused character stay in the set, so the result must be checked
    // before the set is used.
    pages->reset();
    int pending = -1;   // a number not yet marked
    bool inRange = false;  // pending is followed by "-"
    bool afterRange = false;
    int number = -1;
    // Ends the number being read. It either closes an open range or becomes the pending number,
    // after marking an earlier pending one as a single page. In "1 3-5" the 3 marks page 1 and
    // waits, then the 5 marks 3 to 5.
    auto flushNumber = [&]() {
        if (number < 0)
            return;
        if (inRange) {
            MarkPages(pages, pending, number);
            pending = -1;
            inRange = false;
            // Remembers that the last number closed a range, so that a second "-" is refused, as
            // in "2-5-8".
            afterRange = true;
        } else {
            if (pending >= 0)
                MarkPages(pages, pending, pending);
            pending = number;
            afterRange = false;
        }
        number = -1;
    };
    // Closes a comma-separated item: "7-" marks 7 to 999, a lone number marks itself, and an empty
    // item marks nothing.
    auto endItem = [&]() {
        if (inRange)
            MarkPages(pages, pending, kLastListPage);
        else if (pending >= 0)
            MarkPages(pages, pending, pending);
        pending = -1;
        inRange = false;
        afterRange = false;
    };
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            number = (number < 0 ? 0 : number) * 10 + (c - L'0');
            // Testing after each digit also prevents overflow, since the value can reach at most
            // 999 * 10 + 9 before the return.
            if (number > kLastListPage)
                return PageListResult::kPageTooHigh;
        } else if (c == L' ') {
            flushNumber();
        } else if (c == L'-') {
            flushNumber();
            if (afterRange || inRange || pending < 0)
                return PageListResult::kInvalidCharacter;
            inRange = true;
        } else if (c == L',') {
            flushNumber();
            endItem();
        } else {
            return PageListResult::kInvalidCharacter;
        }
    }
    // The last item has no comma behind it, so it is closed here.
    flushNumber();
    endItem();
    return PageListResult::kOk;
}

bool ParsePageList(std::wstring_view text, PageSet* pages) {
    return CheckPageList(text, pages) == PageListResult::kOk;
}

std::wstring FormatPageList(const PageSet& pages) {
    std::wstring out;
    for (int n = 1; n <= kLastListPage; ++n) {
        if (!pages.test(static_cast<size_t>(n)))
            continue;
        int last = n;
        while (last < kLastListPage && pages.test(static_cast<size_t>(last + 1)))
            ++last;
        if (!out.empty())
            out += L",";
        out += std::to_wstring(n);
        if (last > n)
            out += L"-" + std::to_wstring(last);
        // Continues behind the run just written; pages 1, 2, 3 and 7 give "1-3,7".
        n = last;
    }
    return out;
}

std::wstring OverlaySection() {
    wchar_t text[64] = {};
    if (Module().instance &&
        LoadStringW(Module().instance, kIdsOverlaySection, text, static_cast<int>(std::size(text))) > 0)
        return text;
    return L"Defined Overlay";
}

// Every value taken from the shared file is bounded here: at most three form numbers, each kept
// within -1..32767, a page selection outside 0..4 read as 0, pages only below 1000.
bool BuildOverlayPrintRecord(const wchar_t* iniPath, uint32_t id, int overlayMode, OverlayPrintRecord* out) {
    std::memset(out, 0, sizeof *out);
    out->id = id;
    std::fill(std::begin(out->forms), std::end(out->forms), int16_t{-1});
    if (!iniPath || !*iniPath || id == 0)
        return false;
    std::wstring value = ReadProfileText(iniPath, OverlaySection().c_str(), std::to_wstring(id).c_str(), kValueCap);
    if (value.empty())
        return false;
    std::wstring_view fields[4];
    SplitValue(value, fields);
    std::wstring_view forms = fields[1];
    for (size_t i = 0; i < 3 && !forms.empty(); ++i) {
        size_t comma = forms.find(L',');
        std::wstring_view item = forms.substr(0, comma);
        size_t digits = item.find_first_not_of(L' ');
        // A blank item keeps its -1 but still uses up its position: "3,,5" gives 3, -1, 5.
        if (digits != std::wstring_view::npos)
            out->forms[i] = static_cast<int16_t>(std::clamp(ParseDecimal(item.substr(digits)), -1, 32767));
        forms = comma == std::wstring_view::npos ? std::wstring_view{} : forms.substr(comma + 1);
    }
    int selection = ParseDecimal(fields[2]);
    if (selection < 0 || selection > 4)
        selection = 0;
    PageSet pages;
    if (selection == 4 && ParsePageList(fields[3], &pages)) {
        // Page 35 sets bit 3 of word 2; page 999 falls in word 62, inside the 64 words.
        for (int n = 0; n <= kLastListPage; ++n)
            if (pages.test(static_cast<size_t>(n)))
                out->pageSet[n / 16] |= static_cast<uint16_t>(1u << (n % 16));
    }
    out->pageSelection = static_cast<int16_t>(overlayMode == 2 ? 1 : selection);
    return true;
}

std::vector<OverlayDefinition> ReadOverlayDefinitions(const wchar_t* iniPath) {
    std::vector<OverlayDefinition> definitions;
    if (!iniPath || !*iniPath)
        return definitions;
    std::wstring section = OverlaySection();
    // Each id is a single bit, so one word records the ids taken; the first key with an id wins.
    uint32_t seen = 0;
    for (const std::wstring& key : ReadSectionKeys(iniPath, section.c_str())) {
        if (definitions.size() == kMaxOverlayDefinitions)
            break;
        uint32_t id = OverlayIdOfKey(key);
        if (id == 0 || (seen & id))
            continue;
        // The value is fetched under the key as spelled, because "08" also yields id 8.
        std::wstring value = ReadProfileText(iniPath, section.c_str(), key.c_str(), kValueCap);
        std::wstring_view fields[4];
        SplitValue(value, fields);
        OverlayDefinition d = {};
        d.id = id;
        CopyField(fields[0], d.name);
        CopyField(fields[1], d.forms);
        int selection = ParseDecimal(fields[2]);
        d.pages = selection >= 0 && selection <= 4 ? static_cast<uint32_t>(selection) : 0;
        CopyField(fields[3], d.customPages);
        seen |= id;
        definitions.push_back(d);
    }
    return definitions;
}

bool WriteOverlayDefinitions(const wchar_t* iniPath, std::span<const OverlayDefinition> definitions) {
    if (!iniPath || !*iniPath)
        return false;
    std::wstring section = OverlaySection();
    EnsureUnicodeProfile(iniPath);
    // Removing the section first drops ids missing from the new set; an empty span therefore
    // leaves no definitions.
    DeleteProfileSection(iniPath, section.c_str());
    bool ok = true;
    for (const OverlayDefinition& d : definitions) {
        // The bounded length keeps a field that fills its array without a terminator from being
        // read past its end.
        std::wstring value = std::wstring(d.name, wcsnlen(d.name, std::size(d.name))) + L"!" +
                             std::wstring(d.forms, wcsnlen(d.forms, std::size(d.forms))) + L"!" +
                             std::to_wstring(d.pages) + L"!" +
                             std::wstring(d.customPages, wcsnlen(d.customPages, std::size(d.customPages)));
        // The write stands before "&& ok" so that one failure does not skip the remaining
        // definitions.
        ok = WriteProfileText(iniPath, section.c_str(), std::to_wstring(d.id).c_str(), value.c_str()) && ok;
    }
    return ok;
}

}  // namespace qelt
