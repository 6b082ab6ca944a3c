/*
 * Converts page-list text to page sets and back, and turns a stored overlay definition into the
 * fixed-size record of a print job. BuildOverlayPrintRecord finds the definition by section and
 * id, splits it at the exclamation marks and bounds each number it takes over. It calls
 * ParsePageList only when the definition selects custom pages.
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
// Room for four full fields, each with its separator or closing null: 4 * 512 = 2048 characters.
constexpr DWORD kValueCap = 4 * (kFieldCap + 1);

// Accepts the bounds in either order and cuts them to 1..999: 9 and 5 mark pages 5 to 9, 0 and 3
// mark pages 1 to 3.
void MarkPages(PageSet* pages, int from, int to) {
    if (from > to)
        std::swap(from, to);
    for (int n = std::max(from, 1); n <= to && n <= kLastListPage; ++n)
        pages->set(static_cast<size_t>(n));
}

}  // namespace

// The text is read as a sequence of numbers, "-" and ","; blanks only separate numbers.
bool ParsePageList(std::wstring_view text, PageSet* pages) {
    // For "1-3,7 9-" the comma closes the range 1 to 3, the blank makes 7 pending, the second "-"
    // marks 7 and opens a range at 9, and the end of the text runs it to 999. Empty text is valid
    // and gives no pages. On failure the set may already hold earlier items.
    pages->reset();
    int pending = -1;   // a number not yet marked
    bool inRange = false;  // pending is followed by "-"
    bool afterRange = false;
    int number = -1;
    auto flushNumber = [&]() {
        if (number < 0)
            return;
        if (inRange) {
            MarkPages(pages, pending, number);
            pending = -1;
            inRange = false;
            // A "-" directly after a closed range is refused, so "1-2-3" fails, while a new number
            // or a comma clears the flag.
            afterRange = true;
        } else {
            if (pending >= 0)
                MarkPages(pages, pending, pending);
            pending = number;
            afterRange = false;
        }
        number = -1;
    };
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
            // Testing after each digit keeps the number at 9999 or less, so a long run of digits
            // cannot overflow.
            if (number > kLastListPage)
                return false;
        } else if (c == L' ') {
            flushNumber();
        } else if (c == L'-') {
            flushNumber();
            if (afterRange || inRange || pending < 0)
                return false;
            inRange = true;
        } else if (c == L',') {
            flushNumber();
            endItem();
        } else {
            return false;
        }
    }
    flushNumber();
    endItem();
    return true;
}

std::wstring FormatPageList(const PageSet& pages) {
    std::wstring out;
    for (int n = 1; n <= kLastListPage; ++n) {
        if (!pages.test(static_cast<size_t>(n)))
            continue;
        int last = n;
        // The bound is tested first because bitset::test throws for position 1000.
        while (last < kLastListPage && pages.test(static_cast<size_t>(last + 1)))
            ++last;
        if (!out.empty())
            out += L",";
        out += std::to_wstring(n);
        if (last > n)
            out += L"-" + std::to_wstring(last);
        // Skips the run just written; pages 1, 2, 3 and 7 give "1-3,7".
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
    std::wstring_view rest(value);
    for (size_t i = 0; i < 4; ++i) {
        size_t bang = rest.find(L'!');
        // An overlong field is cut, but the rest starts after its real separator, so the following
        // fields keep their places. Fields missing at the end stay empty.
        fields[i] = rest.substr(0, std::min(bang, kFieldCap));
        if (bang == std::wstring_view::npos) {
            rest = {};
            break;
        }
        rest.remove_prefix(bang + 1);
    }
    std::wstring_view forms = fields[1];
    // An empty item keeps its place: "12,,5" gives the forms 12, -1 and 5.
    for (size_t i = 0; i < 3 && !forms.empty(); ++i) {
        size_t comma = forms.find(L',');
        std::wstring_view item = forms.substr(0, comma);
        size_t digits = item.find_first_not_of(L' ');
        if (digits != std::wstring_view::npos)
            out->forms[i] = static_cast<int16_t>(std::clamp(ParseDecimal(item.substr(digits)), -1, 32767));
        forms = comma == std::wstring_view::npos ? std::wstring_view{} : forms.substr(comma + 1);
    }
    int selection = ParseDecimal(fields[2]);
    if (selection < 0 || selection > 4)
        selection = 0;
    PageSet pages;
    // A list that fails to parse leaves the page set empty, while the selection stays 4.
    if (selection == 4 && ParsePageList(fields[3], &pages)) {
        // Page 999 lands in bit 7 of word 62, so the 64 words are enough.
        for (int n = 0; n <= kLastListPage; ++n)
            if (pages.test(static_cast<size_t>(n)))
                out->pageSet[n / 16] |= static_cast<uint16_t>(1u << (n % 16));
    }
    // Mode 2 replaces only the selection; a page set filled above stays in the record.
    out->pageSelection = static_cast<int16_t>(overlayMode == 2 ? 1 : selection);
    return true;
}

}  // namespace qelt
