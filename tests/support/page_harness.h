// One page of the driver in a modeless property sheet of its own, driven by messages the way a
// user's clicks arrive, with a recorder of what the page sends its sheet (PSM_CHANGED and
// PSM_UNCHANGED). Modal dialogs the page opens are answered with a ModalScript.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qelt::test {

// What a page sent its sheet, in order.
struct SheetMessage {
    UINT message;  // PSM_CHANGED or PSM_UNCHANGED
    HWND page;
};

class PageHarness {
public:
    PageHarness() = default;
    ~PageHarness();  // closes the sheet
    PageHarness(const PageHarness&) = delete;
    PageHarness& operator=(const PageHarness&) = delete;

    // Opens the template of module with proc; pageParam reaches the page as its lParam. The page
    // is active (filled) on return; false when the sheet could not be made.
    bool Open(HMODULE module, int templateId, DLGPROC proc, LPARAM pageParam, const wchar_t* caption = L"Page");
    void Close();

    HWND sheet() const { return sheet_; }
    HWND page() const { return page_; }
    HWND Item(int id) const { return GetDlgItem(page_, id); }

    // Controls, as a user's action would notify the page.
    void Click(int id);                   // a button, check box or radio (BM_CLICK)
    void Choose(int id, LPARAM data);     // the entry of a drop-down list with this item data
    void ChoosePosition(int id, int at);  // the entry at a position
    void SetText(int id, const wchar_t* text);
    std::wstring Text(int id) const;
    bool Checked(int id) const;
    std::vector<LPARAM> Items(int id) const;   // item data of a drop-down list
    LPARAM SelectedData(int id) const;         // CB_ERR when none
    // Notifications of the sheet; their answer (DWLP_MSGRESULT).
    LONG_PTR Notify(UINT code);
    bool Leave() { return Notify(PSN_KILLACTIVE) != 0; }  // true: the page keeps the focus

    // What the page sent its sheet since the last Forget.
    const std::vector<SheetMessage>& sent() const { return sent_; }
    int ChangedCount() const;
    void Forget() { sent_.clear(); }

private:
    static LRESULT CALLBACK SheetProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    HWND sheet_ = nullptr;
    HWND page_ = nullptr;
    std::vector<SheetMessage> sent_;
};

}  // namespace qelt::test
