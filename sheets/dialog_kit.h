// Helpers every page and dialog of the driver uses on its controls: showing and enabling, check
// marks, drop-down lists filled from tables and read back by item data, number and length edits
// with wrapping arrows, pictures of the dialog module, and the two message boxes (the warning
// with caption 3801 and the number error with string 3804).
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "sheets/dialog_values.h"

namespace qelt {

void ShowControl(HWND dialog, int id, bool shown);
void EnableControl(HWND dialog, int id, bool enabled);
void ShowEnable(HWND dialog, int id, bool on);  // shown and enabled, or hidden and disabled
void SetCheck(HWND dialog, int id, bool checked);
bool IsChecked(HWND dialog, int id);

std::wstring ControlText(HWND dialog, int id, int chars = 256);
// A string of the module, at most 512 characters; empty when missing.
std::wstring StringText(HMODULE strings, UINT id);
// Sets a control's text from a string of the module.
void SetControlString(HWND dialog, int id, HMODULE strings, UINT stringId);
// Sets a control's text unless it shows that text already.
void ShowText(HWND dialog, int id, const std::wstring& text);

// Drop-down lists, filled from entries (ListItem) or from strings of the module.
struct StringItem {
    LPARAM data;
    UINT string;
};
// Replaces the entries and selects position selected (-1: none).
void FillList(HWND dialog, int id, std::span<const ListItem> items, int selected);
// Replaces the entries with strings of the module and selects the entry whose data is selected.
void FillStringList(HWND dialog, int id, HMODULE strings, std::span<const StringItem> items, LPARAM selected);
// Selects the entry whose item data is data; false (and no selection) when there is none.
bool SelectItemData(HWND dialog, int id, LPARAM data);
// The item data of the selected entry; false when nothing is selected.
bool SelectedItemData(HWND dialog, int id, LPARAM* data);
int SelectedPosition(HWND dialog, int id);  // -1 when none

// Number edits.
void SetNumberText(HWND dialog, int id, int value);
// Lengths (tenths of a millimetre) as shown: one decimal of millimetres, or two of inches for
// measureSystem 1.
void SetLengthText(HWND dialog, int id, int tenthsMm, uint32_t measureSystem);
// The edit's number; false when the text is not a number (ParseEditNumber / ParseLengthText).
bool ReadNumberText(HWND dialog, int id, int* value);
bool ReadLengthText(HWND dialog, int id, uint32_t measureSystem, int* tenthsMm);

// Arrow controls (up-down or scroll bar) never write their edit: PrepareArrows makes them report
// every click, and StepEditByArrows steps the edit's value by one within [minimum, maximum],
// wrapping at the ends (a length in the unit shown). An up-down control that writes its buddy
// anyway does so before it reports the click: NoteArrowClick (on UDN_DELTAPOS) keeps the text
// from before.
struct ArrowMemory {
    HWND arrows = nullptr;
    std::wstring text;
};
void PrepareArrows(HWND dialog, int arrows);
void NoteArrowClick(ArrowMemory* memory, HWND dialog, const NMHDR* nm, int edit);
void StepEditByArrows(ArrowMemory* memory, HWND dialog, HWND arrows, int edit, int minimum, int maximum, int code,
                      int position, bool length, uint32_t measureSystem);

// A picture of the dialog module in a bitmap control (latched, as the tabs show them).
void SetPicture(HWND dialog, int id, HMODULE dialogModule, int pictureId);

// The caption of the driver's warnings.
constexpr UINT kWarningCaptionString = 3801;
// The warning box: text string, the caption, warning icon. captionId 0 shows no caption.
int WarningBox(HWND owner, HMODULE strings, UINT textId, UINT buttons = MB_OK, UINT captionId = kWarningCaptionString);
// The number error of a field with its limits, then the focus on the edit.
void NumberErrorBox(HWND dialog, HMODULE strings, int edit, UINT nameString, const std::wstring& minimum,
                    const std::wstring& maximum);

}  // namespace qelt
