// The rules of the page layout options dialog that need no window: the N-up and poster choices,
// the page order lists, the binding edge list and its change, the signature list, and when a
// printer may print booklets.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "model/settings_record.h"

namespace qelt {

// The layout modes of `dwFinishingMode`.
enum LayoutMode : int {
    kLayoutNormal = 0,
    kLayoutBooklet = 1,
    kLayoutPoster = 2,
};

// N-up list 721: items 0, 1, 2 are one, two and four pages per sheet.
struct NupShape {
    int pages;
    int across;
    int down;
};
NupShape NupOfItem(int item);

// Page order codes of `dwMultiOrder` (low nibble portrait, bits 16-19 landscape): 1 rows from the
// left, 2 columns from the top, 4 rows from the right, 8 columns from the right.
struct OrderList {
    std::vector<int> codes;
    int selected;  // position in codes
    bool enabled;
};
OrderList PortraitOrders(int pagesPerSheet, uint32_t multiOrder);
OrderList LandscapeOrders(int pagesPerSheet, uint32_t multiOrder);
uint32_t WithOrder(uint32_t multiOrder, bool landscape, int code);

// Binding edge list 730: the item data (0..5) offered and the one selected. Item i reads string
// 5100 + table[o + i], the block o chosen by how the sheet is turned.
struct BindingEdgeInput {
    bool nupTurnsSheet;  // across differs from down
    bool landscape;
    bool landNormal;     // wLandNormal 1
    bool portDirect;
    int duplex;          // dmDuplex
    bool booklet;
    uint32_t finisherOption;
    int edgeCode;        // low nibble of the binding word
    bool marginOn;       // bit 0x10 of the binding word
};
struct BindingEdgeItem {
    int data;
    UINT string;
};
struct BindingEdgeList {
    std::vector<BindingEdgeItem> items;
    int selectedData;
};
BindingEdgeList BindingEdges(const BindingEdgeInput& in);
// The binding word after choosing item data: 0 turns the margin off (the edge kept), 5 keeps the
// edge and turns it on, another item is the edge, on.
int16_t BindingWordOfItem(int16_t bandArea, int item);

// Signature list 742: five entries from string 4900 (or 4905 with two-up pages), item data 0..4;
// data 0 stands for -1 (all sheets).
int SignatureOfItem(int data);
int SignatureItemOf(int signature);

// Poster size list 761: items 0..3 are 2, 4, 9 pages and the custom grid (-1).
int PosterPagesOfItem(int item);

// Whether the printer may print a booklet: not when it prints directly or takes raw data only,
// and on systems with an East Asian code page not when it is shared from a server or on a port
// named like a network path.
bool BookletAllowed(DWORD attributes, UINT ansiCodePage, bool onServer, const wchar_t* portName);

// The two length fields: binding margin 0..300, overlap 0..200 (0.1 mm).
constexpr int kMaxBindingMargin = 300;
constexpr int kMaxOverlap = 200;

}  // namespace qelt
