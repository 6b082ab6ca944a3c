/*
 * Registers the window classes of the custom controls from one table, so that dialog templates can
 * create them by name. For each row the name is resolved first, then looked up, and registered
 * only when this module does not have it yet. Registration goes through a function pointer, which
 * lets a caller substitute its own call.
 */
#include "controls/control_classes.h"

#include <cwchar>

#include "controls/bitmap_control.h"
#include "controls/layout_preview.h"
#include "controls/region_select.h"
#include "controls/watermark_preview.h"
#include "platform/isolation.h"
#include "resources/resource_lookup.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace qelt {
namespace {

// A row's position is the index that ControlClassName takes, so reordering rows changes what
// callers get.
struct ControlClass {
    const wchar_t* defaultName;
    UINT nameString;
    WNDPROC proc;
    int background;  // system colour index + 1, 0 for none
};

const ControlClass kClasses[] = {
    {L"VARNELBITMAP_CTL", 5, MemBmpWndProc, 0},
    {L"VARNELPAGE_REGION_CTL", 3, RgnSelectWndProc, 0},
    {L"VARNELPAGE_WATERMARK_CTL", 2, ::WatermarkProc, COLOR_BTNFACE + 1},
    {L"VARNELLAYOUTPREVIEW_CTL", 4, LayoutPreviewProc, COLOR_BTNFACE + 1},
};
constexpr int kClassCount = ARRAYSIZE(kClasses);
constexpr int kNameChars = 129;

HINSTANCE ThisModule() {
    // The linker places this symbol at the module's load address, which is its instance handle.
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

ATOM RegisterInContext(const WNDCLASSEXW* wc) {
    return IsolationAwareRegisterClass(wc);
}

}  // namespace

void ControlClassName(HMODULE dialogModule, int index, wchar_t* name, int chars) {
    if (LoadLanguageString(dialogModule, kClasses[index].nameString, name, chars) <= 0)
        wcsncpy_s(name, chars, kClasses[index].defaultName, _TRUNCATE);
}

bool RegisterControlClassesWith(HMODULE dialogModule, ClassRegistrar registrar) {
    // All names are kept until the end because the unwinding below unregisters by name.
    wchar_t names[kClassCount][kNameChars] = {};
    for (int i = 0; i < kClassCount; ++i) {
        ControlClassName(dialogModule, i, names[i], kNameChars);
        WNDCLASSEXW existing = {sizeof existing};
        if (GetClassInfoExW(ThisModule(), names[i], &existing))
            continue;
        WNDCLASSEXW wc = {sizeof wc};
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
        wc.lpfnWndProc = kClasses[i].proc;
        // Room for one 64-bit pointer: ControlStateOf reads the state from offset 0.
        wc.cbWndExtra = 8;
        wc.hInstance = ThisModule();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = kClasses[i].background ? reinterpret_cast<HBRUSH>(INT_PTR{kClasses[i].background}) : nullptr;
        wc.lpszClassName = names[i];
        if (!registrar(&wc)) {
            for (int k = i; k >= 0; --k)
                UnregisterClassW(names[k], ThisModule());
            return false;
        }
    }
    return true;
}

bool RegisterControlClasses(HMODULE dialogModule) {
    return RegisterControlClassesWith(dialogModule, RegisterInContext);
}

}  // namespace qelt
