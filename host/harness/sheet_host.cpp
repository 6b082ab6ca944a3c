/*
 * Plays the print system's part towards a sheet export and offers helpers for finding and
 * operating the windows that result. One info_ block is passed with every reason, so what the
 * export stores in it at init is there again at later calls; the pages it adds through Service
 * collect in pages_ until Show turns them into a real sheet. Init therefore comes before Show, and
 * the frame and pages go before the destroy reason is sent. The free functions work by window
 * handle or thread id and need no SheetHost.
 */
#include "host/harness/sheet_host.h"

#include <commctrl.h>
#include <prsht.h>

#include <string>

namespace qelt::test {

SheetHost::SheetHost(SheetExport sheetExport) : export_(sheetExport) {
    info_.cbSize = sizeof info_;
    info_.Version = PROPSHEETUI_INFO_VERSION;
    // The export hands this handle back to Service, which is static and finds its object by it.
    info_.hComPropSheet = reinterpret_cast<HANDLE>(this);
    info_.pfnComPropSheet = Service;
}

SheetHost::~SheetHost() {
    CloseFrame();
    ReleasePages();
    if (!destroyed_ && info_.UserData)
        Destroy();
}

// Pages never shown are destroyed as a host does before it destroys the sheet: their release
// callbacks still find the sheet's context.
void SheetHost::ReleasePages() {
    // Once PropertySheetW has taken the pages, the sheet frees them itself. Setting the flag
    // afterwards keeps a second call, as from the destructor after Destroy, from freeing them
    // again.
    if (!pagesOwnedBySheet_)
        for (HPROPSHEETPAGE page : pages_)
            DestroyPropertySheetPage(page);
    pagesOwnedBySheet_ = true;
}

LONG_PTR CALLBACK SheetHost::Service(HANDLE host, UINT function, LPARAM lParam1, LPARAM lParam2) {
    auto* self = reinterpret_cast<SheetHost*>(host);
    self->services_.push_back({static_cast<WORD>(function), lParam1, lParam2});
    switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
        if (!lParam1)
            return 0;
        self->pages_.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
        return lParam1;
    case CPSFUNC_SET_RESULT:
        return 1;
    default:
        return 0;
    }
}

LONG SheetHost::Call(DWORD reason, LPARAM lParam) {
    reasons_.push_back(reason);
    info_.Reason = static_cast<WORD>(reason);
    return export_(&info_, lParam);
}

LONG SheetHost::Init(const void* header) {
    info_.lParamInit = reinterpret_cast<LPARAM>(header);
    return Call(PROPSHEETUI_REASON_INIT, info_.lParamInit);
}

LONG SheetHost::GetInfoHeader(PROPSHEETUI_INFO_HEADER* header) {
    header->cbSize = sizeof *header;
    return Call(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(header));
}

HWND SheetHost::Show(const wchar_t* caption) {
    if (pages_.empty())
        return nullptr;
    PROPSHEETHEADERW h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_MODELESS;
    h.pszCaption = caption;
    h.nPages = static_cast<UINT>(pages_.size());
    h.phpage = pages_.data();
    frame_ = reinterpret_cast<HWND>(PropertySheetW(&h));
    pagesOwnedBySheet_ = frame_ != nullptr;
    PumpMessages();
    return frame_;
}

HWND SheetHost::Page(int index) const {
    if (!frame_)
        return nullptr;
    return reinterpret_cast<HWND>(SendMessageW(frame_, PSM_INDEXTOHWND, index, 0));
}

void SheetHost::SelectPage(int index) {
    if (!frame_)
        return;
    SendMessageW(frame_, PSM_SETCURSEL, index, 0);
    PumpMessages();
}

void SheetHost::Press(int button) {
    if (!frame_)
        return;
    SendMessageW(frame_, PSM_PRESSBUTTON, button, 0);
    PumpMessages();
    if (button != PSBTN_APPLYNOW)
        CloseFrame();
}

void SheetHost::CloseFrame() {
    if (!frame_)
        return;
    // A modeless sheet that has finished has no current page; its owner destroys it.
    for (int i = 0; i < 40 && SendMessageW(frame_, PSM_GETCURRENTPAGEHWND, 0, 0); ++i)
        PumpMessages(5);
    // Reached after 40 rounds of about 5 ms at the latest, so a sheet that has not finished by
    // then is destroyed as well.
    DestroyWindow(frame_);
    frame_ = nullptr;
    PumpMessages();
}

LONG SheetHost::SetResult(LRESULT result) {
    SETRESULT_INFO r = {};
    r.cbSize = sizeof r;
    r.hSetResult = info_.hComPropSheet;
    r.Result = result;
    return Call(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r));
}

LONG SheetHost::Destroy() {
    CloseFrame();
    ReleasePages();
    destroyed_ = true;
    return Call(PROPSHEETUI_REASON_DESTROY, 1);
}

std::wstring TabTitle(HWND frame, int index) {
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETTABCONTROL, 0, 0));
    wchar_t text[128] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = ARRAYSIZE(text);
    SendMessageW(tabs, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    return text;
}

HWND FindSheetFrame(DWORD threadId) {
    HWND frame = nullptr;
    EnumThreadWindows(
        threadId,
        [](HWND w, LPARAM found) -> BOOL {
            // The sheet's own thread answers PSM_GETTABCONTROL; a caller on another thread waits
            // here until that thread handles messages.
            if (IsWindowVisible(w) && SendMessageW(w, PSM_GETTABCONTROL, 0, 0)) {
                *reinterpret_cast<HWND*>(found) = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&frame));
    return frame;
}

HWND WaitForDialogWith(DWORD threadId, int control) {
    struct Search {
        int control;
        HWND found;
    } search = {control, nullptr};
    // 100 rounds of 50 ms make the 5 s limit. The wait pumps no messages, so call it from a thread
    // other than the one that runs the dialog.
    for (int tries = 0; tries < 100 && !search.found; ++tries) {
        Sleep(50);
        EnumThreadWindows(
            threadId,
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                if (IsWindowVisible(w) && GetDlgItem(w, s->control))
                    s->found = w;
                return s->found == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
    }
    return search.found;
}

void PumpMessages(DWORD ms) {
    const DWORD start = GetTickCount();
    MSG msg;
    // Runs at least one round, even for 0 ms. The unsigned subtraction also holds when the tick
    // count wraps: from 0xFFFFFFF0 to 0x10 gives 32.
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    } while (GetTickCount() - start < ms);
}

void ClickButton(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // Only the parent is told; the button itself is not clicked, so a check box keeps its state.
    // The call returns when the handler does: if that opens a modal dialog, another thread has to
    // close it.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void SelectComboItem(HWND dialog, int id, int index) {
    HWND control = GetDlgItem(dialog, id);
    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE follows by hand once the new selection
    // is in place for the handler to read.
    SendMessageW(control, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
}

bool IsShown(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // Reads the control's own style bit; IsWindowVisible would also be false when a parent window
    // is hidden.
    return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE);
}

bool IsEnabledControl(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowEnabled(control);
}

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, ARRAYSIZE(text));
    return text;
}

}  // namespace qelt::test
