/*
 * Hosts one property page in a modeless sheet and drives it by messages. Open creates the sheet,
 * subclasses it and fetches the page window; the control and notification methods then work on
 * that page, so they need a successful Open first. SheetProc appends the page's change messages to
 * sent_, which ChangedCount and the accessors read. Close undoes all but the record, and Open
 * calls it first, so a harness can be reopened.
 */
#include "tests/support/page_harness.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>

namespace qelt::test {

PageHarness::~PageHarness() {
    Close();
}

void PageHarness::Close() {
    if (sheet_) {
        // The subclass goes first, so nothing sent during destruction is recorded.
        RemoveWindowSubclass(sheet_, SheetProc, reinterpret_cast<UINT_PTR>(this));
        DestroyWindow(sheet_);
    }
    sheet_ = nullptr;
    page_ = nullptr;
}

LRESULT CALLBACK PageHarness::SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR) {
    // The subclass id carries the harness pointer. The message is recorded and still passed on, so
    // the sheet reacts as usual.
    if (message == PSM_CHANGED || message == PSM_UNCHANGED)
        reinterpret_cast<PageHarness*>(id)->sent_.push_back({message, reinterpret_cast<HWND>(wParam)});
    return DefSubclassProc(window, message, wParam, lParam);
}

bool PageHarness::Open(HMODULE module, int templateId, DLGPROC proc, LPARAM pageParam, const wchar_t* caption) {
    Close();
    InitCommonControls();
    PROPSHEETPAGEW p = {};
    p.dwSize = sizeof p;
    p.hInstance = module;
    p.pszTemplate = MAKEINTRESOURCEW(templateId);
    p.pfnDlgProc = proc;
    p.lParam = pageParam;
    HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
    if (!page)
        return false;
    PROPSHEETHEADERW h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_MODELESS;
    h.pszCaption = caption;
    h.nPages = 1;
    h.phpage = &page;
    sheet_ = reinterpret_cast<HWND>(PropertySheetW(&h));
    if (!sheet_)
        return false;
    SetWindowSubclass(sheet_, SheetProc, reinterpret_cast<UINT_PTR>(this), 0);
    page_ = reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0));
    // Drops whatever an earlier sheet or the fetching of the page left behind, so a test counts
    // from a filled page.
    sent_.clear();
    return page_ != nullptr;
}

void PageHarness::Click(int id) {
    // BM_CLICK makes the button notify its parent itself, so no WM_COMMAND is added here.
    SendMessageW(Item(id), BM_CLICK, 0, 0);
}

void PageHarness::ChoosePosition(int id, int at) {
    SendMessageW(Item(id), CB_SETCURSEL, at, 0);
    SendMessageW(page_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
}

void PageHarness::Choose(int id, LPARAM data) {
    std::vector<LPARAM> items = Items(id);
    auto at = std::find(items.begin(), items.end(), data);
    // Without a matching entry nothing is selected or sent, and unlike ChooseItem no test failure
    // is recorded.
    if (at != items.end())
        ChoosePosition(id, static_cast<int>(at - items.begin()));
}

void PageHarness::SetText(int id, const wchar_t* text) {
    SetDlgItemTextW(page_, id, text);
}

std::wstring PageHarness::Text(int id) const {
    wchar_t text[512] = {};
    GetDlgItemTextW(page_, id, text, 512);
    return text;
}

bool PageHarness::Checked(int id) const {
    return IsDlgButtonChecked(page_, id) == BST_CHECKED;
}

std::vector<LPARAM> PageHarness::Items(int id) const {
    std::vector<LPARAM> items;
    int count = static_cast<int>(SendMessageW(Item(id), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        items.push_back(SendMessageW(Item(id), CB_GETITEMDATA, i, 0));
    return items;
}

LPARAM PageHarness::SelectedData(int id) const {
    LRESULT at = SendMessageW(Item(id), CB_GETCURSEL, 0, 0);
    return at < 0 ? CB_ERR : SendMessageW(Item(id), CB_GETITEMDATA, at, 0);
}

LONG_PTR PageHarness::Notify(UINT code) {
    NMHDR nm = {sheet_, 0, code};
    SendMessageW(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    // A dialog procedure leaves its real answer in DWLP_MSGRESULT; the result of SendMessageW only
    // tells whether it handled the message.
    return GetWindowLongPtrW(page_, DWLP_MSGRESULT);
}

int PageHarness::ChangedCount() const {
    return static_cast<int>(std::count_if(sent_.begin(), sent_.end(),
                                          [](const SheetMessage& m) { return m.message == PSM_CHANGED; }));
}

}  // namespace qelt::test
