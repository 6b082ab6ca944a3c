#include "sheets/dialogs/overlay_values.h"

#include <vector>

namespace qelt {

UINT CheckOverlayName(std::wstring_view name) {
    if (name.empty())
        return kMsgNameEmpty;
    return name.find(L'!') != std::wstring_view::npos ? kMsgNameHasBang : 0;
}

UINT NormalizeFormNumbers(std::wstring_view text, std::wstring* normal) {
    if (text.empty())
        return kMsgFormsEmpty;
    std::vector<long> numbers;
    long number = -1;
    auto flush = [&]() {
        if (number >= 0)
            numbers.push_back(number);
        number = -1;
    };
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            number = (number < 0 ? 0 : number) * 10 + (c - L'0');
            if (number > 32767)
                return kMsgFormTooHigh;
        } else if (c == L' ' || c == L',') {
            flush();
        } else {
            return kMsgFormsBadCharacter;
        }
    }
    flush();
    if (numbers.empty())
        return kMsgNoFormNumber;
    if (numbers.size() > 3)
        return kMsgTooManyForms;
    normal->clear();
    for (long n : numbers)
        *normal += (normal->empty() ? L"" : L",") + std::to_wstring(n);
    return 0;
}

UINT NormalizeCustomPages(std::wstring_view text, std::wstring* normal) {
    PageSet pages;
    switch (CheckPageList(text, &pages)) {
        case PageListResult::kInvalidCharacter:
            return kMsgPagesBadCharacter;
        case PageListResult::kPageTooHigh:
            return kMsgPageTooHigh;
        case PageListResult::kOk:
            break;
    }
    *normal = FormatPageList(pages);
    return 0;
}

UINT CheckPageSelection(uint32_t pages, std::wstring_view customPages) {
    return pages == kCustomPageSelection && customPages.empty() ? kMsgCustomPagesEmpty : 0;
}

uint32_t LowestFreeOverlayId(std::span<const OverlayDefinition> definitions) {
    uint32_t used = 0;
    for (const OverlayDefinition& d : definitions)
        used |= d.id;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(used & (1u << bit)))
            return 1u << bit;
    }
    return 0;
}

int UsedSlots(const uint32_t (&slots)[kOverlaySlots]) {
    int used = 0;
    while (used < kOverlaySlots && slots[used])
        ++used;
    return used;
}

UINT AddToSlots(uint32_t (&slots)[kOverlaySlots], std::span<const uint32_t> chosen) {
    if (UsedSlots(slots) + static_cast<int>(chosen.size()) > kOverlaySlots)
        return kMsgTooManySelected;
    for (uint32_t id : chosen) {
        bool present = false;
        for (uint32_t slot : slots)
            present = present || slot == id;
        int free = UsedSlots(slots);
        if (!present && id && free < kOverlaySlots)
            slots[free] = id;
    }
    return 0;
}

void RemoveFromSlots(uint32_t (&slots)[kOverlaySlots], uint32_t id) {
    int to = 0;
    for (int from = 0; from < kOverlaySlots; ++from) {
        if (slots[from] && slots[from] != id)
            slots[to++] = slots[from];
    }
    while (to < kOverlaySlots)
        slots[to++] = 0;
}

const OverlayDefinition* FindOverlay(std::span<const OverlayDefinition> definitions, uint32_t id) {
    for (const OverlayDefinition& d : definitions) {
        if (id && d.id == id)
            return &d;
    }
    return nullptr;
}

OverlaySlotSnapshot SnapshotSlots(const uint32_t (&slots)[kOverlaySlots], uint16_t mode,
                                  std::span<const OverlayDefinition> definitions) {
    OverlaySlotSnapshot snapshot;
    snapshot.mode = mode;
    for (int i = 0; i < kOverlaySlots; ++i) {
        snapshot.ids[i] = slots[i];
        if (const OverlayDefinition* d = FindOverlay(definitions, slots[i]))
            snapshot.names[i] = std::wstring(d->name, wcsnlen(d->name, std::size(d->name)));
    }
    return snapshot;
}

void RestoreSlots(const OverlaySlotSnapshot& snapshot, std::span<const OverlayDefinition> definitions,
                  uint32_t (&slots)[kOverlaySlots]) {
    int to = 0;
    for (int i = 0; i < kOverlaySlots; ++i) {
        const OverlayDefinition* d = FindOverlay(definitions, snapshot.ids[i]);
        if (d && snapshot.names[i] == std::wstring(d->name, wcsnlen(d->name, std::size(d->name))))
            slots[to++] = snapshot.ids[i];
    }
    while (to < kOverlaySlots)
        slots[to++] = 0;
}

}  // namespace qelt
