// The frame the pages of the document sheet share: the context in the dialog's user data, the
// dialog font on every control, label texts and popup help from per-tab tables, Apply/Cancel,
// the help switch, the link line and the About button. A tab's page procedure hands every
// message to PageFrameMessage first.
#pragma once

#include <windows.h>

#include <cstddef>

#include "sheets/sheet_context.h"

namespace qelt {

struct LabelEntry {
    int control;
    UINT string;
};

struct TabFrame {
    const LabelEntry* labels;
    size_t labelCount;
    const DWORD* helpTopics;  // flat (control id, topic) pairs ending in 0
    DWORD pageTopic;          // topic of the tab's help
    int helpButton;           // the tab's own help button, 0 for none
    const int* editable;      // controls disabled on a read-only sheet
    size_t editableCount;
    void (*fill)(HWND page, SheetContext* context);           // refill from currentRecord; may be null
    bool (*leavePage)(HWND page, SheetContext* context);      // false keeps the page; may be null
    bool dropLinkFontOnLeave;
};

// Controls every tab carries.
enum FrameControl : int {
    kDefaultsButton = 20,
    kAllDefaultsButton = 21,
    kHelpButton = 50,
    kLogo = 60,
    kLinkLine = 70,
    kAboutButton = 442,
};
constexpr int kLogoPicture = 330;

// The page's context (stored at WM_INITDIALOG).
SheetContext* ContextOf(HWND page);

// Tells the frame that the page changed something.
void MarkChanged(HWND page);

// The frame's part of a page procedure: true when it answered the message (*result holds the
// dialog procedure's return value).
bool PageFrameMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, const TabFrame& frame, INT_PTR* result);

// The topic the table gives for a control; 0 when it has none.
DWORD HelpTopicOf(const DWORD* table, int control);

// In a modal sub-dialog of the module: with help switched off, hides the Help button (50) and
// moves Cancel into its place and OK into Cancel's (or OK into Help's without a Cancel).
void ApplyHelpSwitch(HWND dialog);

// The start of a modal dialog of a sheet: its title string (0 keeps the template's), the sheet's
// dialog font on every control, the label texts and the help switch.
void StartSheetDialog(HWND dialog, const SheetContext& context, UINT title, const LabelEntry* labels, size_t count);

// Opens the help file at a topic (nothing while help is off or without a help file).
void OpenSheetHelp(HWND owner, DWORD topic);

// Keeps the support-link module of the open sheets (freed by ReleaseSupportModule).
void KeepSupportModule(HMODULE module);
HMODULE SupportModule();

// The capability file of the printer's driver: its first dependent file named "*.CAP"; empty
// when there is none.
std::wstring CapabilityFile(HANDLE printer);

// Module-wide state of the sheets, shared by every open sheet without locking.
bool HelpEnabled();
void SetHelpEnabled(bool enabled);
void SetSheetHelpFile(const wchar_t* path);
const wchar_t* SheetHelpFile();
void DestroyCachedIcons();
HICON* IconCache();  // 24 entries
void ReleaseSupportModule();

}  // namespace qelt
