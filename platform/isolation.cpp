/*
 * Runs selected platform calls with the module's activation context switched on for the calling
 * thread. SetIsolationModule must come first; the first wrapper call then creates the context, and
 * an ActivationScope in each wrapper activates it before the platform call and deactivates it
 * after. Without a context the wrappers still make the plain call.
 */
#include "platform/isolation.h"

namespace qelt {
namespace {

HMODULE g_module = nullptr;
HANDLE g_actCtx = INVALID_HANDLE_VALUE;
bool g_actCtxTried = false;

// Creates the context on first use (the self-reference taken at attach is the first).
HANDLE ActivationContext() {
    // The flag makes a failed creation final until ReleaseIsolation, while a call before the
    // module is named does not use up the attempt. CreateActCtxW answers failure with
    // INVALID_HANDLE_VALUE, the same value as the unset state.
    if (!g_actCtxTried && g_module) {
        g_actCtxTried = true;
        ACTCTXW ctx = {};
        ctx.cbSize = sizeof ctx;
        ctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        ctx.hModule = g_module;
        ctx.lpResourceName = MAKEINTRESOURCEW(2);
        g_actCtx = CreateActCtxW(&ctx);
    }
    return g_actCtx;
}

// Keeps the module's context active for the life of the scope (nothing when there is none).
class ActivationScope {
public:
    ActivationScope() {
        HANDLE ctx = ActivationContext();
        active_ = ctx != INVALID_HANDLE_VALUE && ActivateActCtx(ctx, &cookie_);
    }
    ~ActivationScope() {
        if (active_)
            DeactivateActCtx(0, cookie_);
    }
    // A copy would deactivate the same cookie twice.
    ActivationScope(const ActivationScope&) = delete;
    ActivationScope& operator=(const ActivationScope&) = delete;

private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};

}  // namespace

void SetIsolationModule(HMODULE module) {
    g_module = module;
}

void ReleaseIsolation() {
    if (g_actCtx != INVALID_HANDLE_VALUE)
        ReleaseActCtx(g_actCtx);
    g_actCtx = INVALID_HANDLE_VALUE;
    g_actCtxTried = false;
}

HMODULE IsolationAwareLoadLibrary(const wchar_t* path) {
    ActivationScope scope;
    return LoadLibraryW(path);
}

HPROPSHEETPAGE IsolationAwareCreatePropertySheetPage(LPCPROPSHEETPAGEW page) {
    ActivationScope scope;
    return CreatePropertySheetPageW(page);
}

void IsolationAwareInitCommonControls() {
    ActivationScope scope;
    InitCommonControls();
}

ATOM IsolationAwareRegisterClass(const WNDCLASSEXW* wc) {
    ActivationScope scope;
    return RegisterClassExW(wc);
}

INT_PTR IsolationAwareDialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner, DLGPROC proc,
                                             LPARAM param) {
    // The dialog is modal, so the context stays active until it closes.
    ActivationScope scope;
    return DialogBoxIndirectParamW(instance, dialog, owner, proc, param);
}

}  // namespace qelt
