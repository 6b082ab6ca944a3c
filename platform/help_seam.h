// HTML Help for the sheets and dialogs. The help library is bound late, so that the module loads
// where it is missing; tests replace the call so that no help window ever opens in a run.
#pragma once

#include <windows.h>

namespace qelt {

// HTML Help's help-context command.
constexpr UINT kHelpContext = 15;
// HTML Help's command that opens a help file at its table of contents.
constexpr UINT kHelpContents = 1;

using HelpFunction = HWND (*)(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data);

// Opens help through the current function (the platform's HtmlHelpW unless replaced); null when
// there is no help library or no window opened.
HWND OpenHtmlHelp(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data);

// Replaces the help call; null restores the platform's. Returns the previous replacement.
HelpFunction SetHelpFunction(HelpFunction function);

}  // namespace qelt
