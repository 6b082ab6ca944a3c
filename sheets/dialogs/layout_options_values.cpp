/*
 * Translates between list items and the packed values of the settings record, using functions that
 * keep no state and depend only on their arguments. A caller builds a list and its selected entry
 * from the packed word, then passes the user's choice back to get the new word. Page orders and
 * the binding edge work in both directions, while the N-up, poster and signature functions are
 * plain lookups.
 */
#include "sheets/dialogs/layout_options_values.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace qelt {
namespace {

constexpr UINT kFirstBindingString = 5100;
constexpr int kBindingTexts[24] = {0, 1, 2, 3, 4, 5, 0, 2, 3, 4, 1, 5, 0, 4, 1, 2, 3, 5, 0, 3, 4, 1, 2, 5};
constexpr uint32_t kPunchFirstFamily = 0x01110000;
constexpr uint32_t kPunchSecondFamily = 0x02220000;
constexpr int16_t kMarginOn = 0x10;

// A nibble that is none of the four codes, such as 0, leaves the first entry selected.
OrderList FourCodes(uint32_t nibble) {
    OrderList list{{1, 2, 4, 8}, 0, true};
    for (size_t i = 0; i < list.codes.size(); ++i)
        if (static_cast<uint32_t>(list.codes[i]) == nibble)
            list.selected = static_cast<int>(i);
    return list;
}

}  // namespace

NupShape NupOfItem(int item) {
    switch (item) {
        case 1:
            return {2, 1, 2};
        case 2:
            return {4, 2, 2};
        default:
            return {1, 1, 1};
    }
}

OrderList PortraitOrders(int pagesPerSheet, uint32_t multiOrder) {
    uint32_t nibble = multiOrder & 0xF;
    // Two pages have just two portrait orders: codes 1 and 2 both select position 0, and a nibble
    // without those bits, such as 4 or 0, selects position 1.
    if (pagesPerSheet == 2)
        return {{1, 4}, (nibble & 0x3) ? 0 : 1, true};
    return FourCodes(nibble);
}

OrderList LandscapeOrders(int pagesPerSheet, uint32_t multiOrder) {
    if (pagesPerSheet == 2)
        return {{2}, 0, false};
    return FourCodes((multiOrder >> 16) & 0xF);
}

// Only the nibble of the given orientation is replaced: 0x00020001 with landscape code 8 becomes
// 0x00080001.
uint32_t WithOrder(uint32_t multiOrder, bool landscape, int code) {
    if (landscape)
        return (multiOrder & ~0xF0000u) | ((static_cast<uint32_t>(code) & 0xF) << 16);
    return (multiOrder & ~0xFu) | (static_cast<uint32_t>(code) & 0xF);
}

BindingEdgeList BindingEdges(const BindingEdgeInput& in) {
    int block = 0;
    // The two turns cancel out, so exactly one of them picks a turned block. With landNormal set,
    // item 1 then reads table[7] = 2 and shows string 5102.
    if ((in.nupTurnsSheet && !in.landscape) || (!in.nupTurnsSheet && in.landscape))
        block = in.landNormal ? 6 : 12;
    else if (in.portDirect)
        block = 18;
    bool skip[6] = {};
    if (in.duplex == 3)
        skip[1] = skip[3] = true;
    if (in.duplex == 2)
        skip[2] = skip[4] = true;
    if (in.booklet)
        skip[1] = skip[2] = skip[3] = skip[4] = true;
    else
        skip[5] = true;
    const bool first = in.finisherOption & kPunchFirstFamily;
    const bool second = in.finisherOption & kPunchSecondFamily;
    if (first || second) {
        // With either punch family at most one of the edges 1 to 4 remains: 2 for the second
        // family alone, otherwise 1.
        skip[3] = skip[4] = true;
        if (second && !first)
            skip[1] = true;
        else
            skip[2] = true;
    }
    BindingEdgeList list;
    for (int i = 0; i < 6; ++i)
        if (!skip[i])
            list.items.push_back({i, kFirstBindingString + kBindingTexts[block + i]});
    list.selectedData = !in.marginOn ? 0 : in.booklet ? 5 : in.edgeCode;
    return list;
}

// Edge 2 with the margin on is 0x12; item 0 makes it 0x02, item 5 brings back 0x12, and item 3
// gives 0x13.
int16_t BindingWordOfItem(int16_t bandArea, int item) {
    if (item == 0)
        return static_cast<int16_t>(bandArea & ~kMarginOn);
    if (item == 5)
        return static_cast<int16_t>(bandArea | kMarginOn);
    return static_cast<int16_t>((bandArea & ~0x1F) | kMarginOn | (item & 0xF));
}

int SignatureOfItem(int data) {
    return data == 0 ? -1 : data;
}

int SignatureItemOf(int signature) {
    return signature >= 1 && signature <= 4 ? signature : 0;
}

int PosterPagesOfItem(int item) {
    switch (item) {
        case 1:
            return 4;
        case 2:
            return 9;
        case 3:
            return -1;
        default:
            return 2;
    }
}

bool BookletAllowed(DWORD attributes, UINT ansiCodePage, bool onServer, const wchar_t* portName) {
    if (attributes & (PRINTER_ATTRIBUTE_DIRECT | PRINTER_ATTRIBUTE_RAW_ONLY))
        return false;
    const UINT eastAsian[] = {932, 936, 949, 950};
    if (std::find(std::begin(eastAsian), std::end(eastAsian), ansiCodePage) == std::end(eastAsian))
        return true;
    return !onServer && !(portName && std::wcsncmp(portName, L"\\\\", 2) == 0);
}

}  // namespace qelt
