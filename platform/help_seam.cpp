/*
 * Routes help requests to a replacement function if one is set, otherwise to the HTML Help
 * library, loaded on the first such request.
 */
#include "platform/help_seam.h"

namespace qelt {
namespace {

HelpFunction g_replacement = nullptr;

HWND PlatformHelp(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data) {
    using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    // Both statics are set once, on the first call, so a missing library or function is not looked
    // for again and later calls return null.
    static HMODULE library = LoadLibraryW(L"hhctrl.ocx");  // kept for the life of the process
    static auto fn = library ? reinterpret_cast<HtmlHelpFn>(
                                   reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpW")))
                             : nullptr;
    return fn ? fn(owner, file, command, data) : nullptr;
}

}  // namespace

HWND OpenHtmlHelp(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data) {
    return (g_replacement ? g_replacement : PlatformHelp)(owner, file, command, data);
}

HelpFunction SetHelpFunction(HelpFunction function) {
    HelpFunction previous = g_replacement;
    g_replacement = function;
    return previous;
}

}  // namespace qelt
