// Language-aware lookups of strings and dialog templates in a resource module.
#pragma once

#include <windows.h>

#include <string>

namespace qelt {

// Copies string id of the module, in the user's language where the module has it, into buffer
// (capacity chars, always terminated when chars > 0). Returns the characters copied; 0 when the
// module is null or has no such string.
int LoadLanguageString(HMODULE module, UINT id, wchar_t* buffer, int chars);
// The same string as text, at most chars characters; empty when the module has none.
std::wstring LoadLanguageText(HMODULE module, UINT id, int chars = 512);

// Test seam: called with every string id asked of LoadLanguageString (null: none).
using TextLoadObserver = void (*)(UINT id);
void SetTextLoadObserverForTesting(TextLoadObserver observer);

// A dialog template found in a module. language is 0 when the platform chose among the
// template's languages.
struct DialogTemplate {
    const DLGTEMPLATE* data = nullptr;
    DWORD size = 0;
    int id = 0;
    LANGID language = 0;
};

// Finds the template of dialog dialogId in the module's best language for the user.
bool FindDialogTemplate(HMODULE module, int dialogId, DialogTemplate* found);

// Runs dialog dialogId of the module modally. Returns the dialog's result, or -1 when the module
// has no such template (last error ERROR_RESOURCE_NAME_NOT_FOUND) or the dialog fails.
INT_PTR DialogFromModule(HMODULE module, int dialogId, HWND owner, DLGPROC proc, LPARAM param);

// The template id a property-sheet page of the module uses for dialogId; 0 when the module has
// no such template.
int DialogIdForPage(HMODULE module, int dialogId);

}  // namespace qelt
