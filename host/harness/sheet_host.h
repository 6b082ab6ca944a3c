// A property-sheet host for tests: calls a sheet export with every reason in the order Windows
// uses (init, get info header, pages in a real PropertySheetW, set result, destroy), answers the
// host services (add page, set result) and records what the sheet asked for.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/driver_interface.h"

namespace qelt::test {

using SheetExport = LONG(WINAPI*)(PPROPSHEETUI_INFO, LPARAM);

struct ServiceCall {
    WORD function;  // CPSFUNC_...
    LPARAM lParam1;
    LPARAM lParam2;
};

class SheetHost {
public:
    explicit SheetHost(SheetExport sheetExport);
    ~SheetHost();  // closes a sheet left open and destroys the pages never shown
    SheetHost(const SheetHost&) = delete;
    SheetHost& operator=(const SheetHost&) = delete;

    // Reason init with the document or device property header.
    LONG Init(const void* header);
    LONG GetInfoHeader(PROPSHEETUI_INFO_HEADER* header);
    // Shows the added pages in a modeless property sheet and lets them paint; the frame, or null.
    HWND Show(const wchar_t* caption = L"Sheet");
    // Selects a page (0-based) and lets it paint.
    void SelectPage(int index);
    // Presses a button of the frame (PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW) and pumps messages
    // until the sheet has handled it; OK and Cancel close the frame.
    void Press(int button);
    LONG SetResult(LRESULT result);
    // Closes the frame and releases the pages first, as the platform's host does.
    LONG Destroy();

    // What the host has seen.
    const std::vector<DWORD>& reasons() const { return reasons_; }
    const std::vector<ServiceCall>& services() const { return services_; }
    const std::vector<HPROPSHEETPAGE>& pages() const { return pages_; }
    HWND frame() const { return frame_; }
    HWND Page(int index) const;
    const PROPSHEETUI_INFO& info() const { return info_; }

private:
    static LONG_PTR CALLBACK Service(HANDLE host, UINT function, LPARAM lParam1, LPARAM lParam2);
    LONG Call(DWORD reason, LPARAM lParam);
    void CloseFrame();
    void ReleasePages();

    SheetExport export_;
    PROPSHEETUI_INFO info_ = {};
    std::vector<DWORD> reasons_;
    std::vector<ServiceCall> services_;
    std::vector<HPROPSHEETPAGE> pages_;
    bool pagesOwnedBySheet_ = false;
    bool destroyed_ = false;
    HWND frame_ = nullptr;
};

// The property-sheet frame (a window with a tab control) among the visible top-level windows of a
// thread; null when there is none.
HWND FindSheetFrame(DWORD threadId);

// A visible window of a thread that has a control of this id (a dialog known by a control of its
// own), waited for up to 5 s; null when none shows.
HWND WaitForDialogWith(DWORD threadId, int control);

// The title of a tab of a property-sheet frame.
std::wstring TabTitle(HWND frame, int index);

// Lets pending messages of this thread run (repeatedly, for about `ms` milliseconds at most).
void PumpMessages(DWORD ms = 50);

// Control drivers: the control's notification reaches its parent as a user's action would send it.
void ClickButton(HWND dialog, int id);
void SelectComboItem(HWND dialog, int id, int index);
bool IsShown(HWND dialog, int id);
bool IsEnabledControl(HWND dialog, int id);
std::wstring ControlText(HWND dialog, int id);

}  // namespace qelt::test
