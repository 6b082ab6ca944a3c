// Module-wide state of the sheets, shared by every open sheet of the process without locking:
// the help switch and help file, the link font, the icon cache and the support-link module; and
// the capability file that names the model's link line and support page.
#pragma once

#include <windows.h>

#include <string>

namespace qelt {

bool HelpEnabled();
void SetHelpEnabled(bool enabled);
void SetSheetHelpFile(const wchar_t* path);
const wchar_t* SheetHelpFile();

// Opens the help file at a topic, or its popup form (">popup", owned by the desktop) for a
// control; nothing without a help file or topic.
void OpenHelpTopic(HWND owner, DWORD topic);
void OpenPopupHelpTopic(DWORD topic);

// The link font: the dialog font's size, normal weight, underlined, face "Verdana"; made on
// first use, deleted by DeleteLinkFont.
HFONT LinkFont(HFONT dialogFont);
void DeleteLinkFont();

void DestroyCachedIcons();
HICON* IconCache();  // 24 entries
void ReleaseSupportModule();
// Keeps the support-link module of the open sheets (freed by ReleaseSupportModule).
void KeepSupportModule(HMODULE module);
HMODULE SupportModule();

// The capability file of the printer's driver: its first dependent file named "*.CAP"; empty
// when there is none.
std::wstring CapabilityFile(HANDLE printer);

}  // namespace qelt
