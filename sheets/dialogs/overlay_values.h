// The rules of the overlay dialogs without their windows: the checks and normal forms of a
// definition's name, form numbers and custom pages, new ids, and the four print-order slots of
// the settings record. A check answers 0 or the message (string id) that explains the refusal.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/overlay_store.h"

namespace qelt {

// Messages of the overlay dialogs (string ids).
constexpr UINT kMsgTooManySelected = 8713;
constexpr UINT kMsgTooManyDefined = 8714;
constexpr UINT kMsgDeleteSelected = 8715;
constexpr UINT kMsgTestPrintNeedsOne = 8716;
constexpr UINT kMsgNameEmpty = 8701;
constexpr UINT kMsgNameHasBang = 8702;
constexpr UINT kMsgFormsEmpty = 8704;
constexpr UINT kMsgFormsBadCharacter = 8705;
constexpr UINT kMsgFormTooHigh = 8706;
constexpr UINT kMsgTooManyForms = 8707;
constexpr UINT kMsgNoFormNumber = 8708;
constexpr UINT kMsgPagesBadCharacter = 8710;
constexpr UINT kMsgPageTooHigh = 8711;
constexpr UINT kMsgCustomPagesEmpty = 8712;
constexpr UINT kCaptionNameError = 8700;
constexpr UINT kCaptionFormsError = 8703;
constexpr UINT kCaptionPagesError = 8709;
constexpr int kOverlaySlots = 4;
constexpr uint32_t kCustomPageSelection = 4;

// Not empty, no "!".
UINT CheckOverlayName(std::wstring_view name);

// One to three numbers 0..32767 separated by blanks and commas; *normal gets them joined by
// commas ("1 2,3" -> "1,2,3").
UINT NormalizeFormNumbers(std::wstring_view text, std::wstring* normal);

// A custom page list in its normal form ("5-3,9-" -> "3-5,9-999"); an empty list stays empty.
UINT NormalizeCustomPages(std::wstring_view text, std::wstring* normal);

// The custom page selection needs pages.
UINT CheckPageSelection(uint32_t pages, std::wstring_view customPages);

// The lowest bit no definition uses; 0 when all 32 are taken.
uint32_t LowestFreeOverlayId(std::span<const OverlayDefinition> definitions);

// How many slots are in use (they fill from the front).
int UsedSlots(const uint32_t (&slots)[kOverlaySlots]);

// Puts the chosen ids that are in no slot yet into the first empty slots; kMsgTooManySelected
// (and nothing changed) when the slots in use and the chosen ids together exceed four.
UINT AddToSlots(uint32_t (&slots)[kOverlaySlots], std::span<const uint32_t> chosen);

// Takes an id out of the slots; the later slots move up, the last becomes 0.
void RemoveFromSlots(uint32_t (&slots)[kOverlaySlots], uint32_t id);

// What the overlay dialog keeps to undo itself on Cancel.
struct OverlaySlotSnapshot {
    uint32_t ids[kOverlaySlots] = {};
    std::wstring names[kOverlaySlots];
    uint16_t mode = 0;
};
OverlaySlotSnapshot SnapshotSlots(const uint32_t (&slots)[kOverlaySlots], uint16_t mode,
                                  std::span<const OverlayDefinition> definitions);

// The slots back as the snapshot had them, each only where a definition with that id and the same
// name still exists (the later slots move up over the others).
void RestoreSlots(const OverlaySlotSnapshot& snapshot, std::span<const OverlayDefinition> definitions,
                  uint32_t (&slots)[kOverlaySlots]);

// The definition with this id, or null.
const OverlayDefinition* FindOverlay(std::span<const OverlayDefinition> definitions, uint32_t id);

}  // namespace qelt
