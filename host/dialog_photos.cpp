#include "host/dialog_photos.h"

#include <commctrl.h>
#include <prsht.h>

#include <functional>
#include <vector>

#include "host/cli.h"
#include "host/harness/dib_capture.h"
#include "host/harness/sheet_host.h"

namespace qelt::host {
namespace {

// A door of a page and the dialog behind it, known by a control of its own.
struct Door {
    const wchar_t* name;  // of the picture file
    int page;             // of the sheet, 0-based
    int button;           // clicked on the page; 0: the paper list's custom size is chosen
    int mark;             // a control only the dialog has
    int inner = 0;        // a door of the dialog itself, photographed as name + "-inner"
    int innerMark = 0;
};
constexpr Door kDoors[] = {
    {L"dialog-layout", 0, 122, 2743},
    {L"dialog-paper-feed", 0, 117, 613, 650, 2010},
    {L"dialog-custom-size", 0, 0, 1911},
    {L"dialog-advanced", 1, 272, 1237},
};
constexpr int kPaperList = 112;


bool Save(HWND dialog, const std::wstring& folder, const std::wstring& name) {
    Sleep(200);  // let it paint
    test::DibCapture picture = test::CaptureWindow(dialog);
    const std::wstring path = folder + L"\\" + name + L".png";
    if (!picture || !picture.SavePng(path.c_str()))
        return false;
    OutLine(name + L".png saved as " + path);
    return true;
}

void CloseAndWait(HWND dialog) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i)
        Sleep(50);
}

// Opens a door: a button is clicked; the custom size is chosen in the paper list.
void OpenDoor(HWND page, int button) {
    if (button) {
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
        return;
    }
    HWND papers = GetDlgItem(page, kPaperList);
    const int count = static_cast<int>(SendMessageW(papers, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageW(papers, CB_GETITEMDATA, i, 0) == 256) {
            SendMessageW(papers, CB_SETCURSEL, i, 0);
            PostMessageW(page, WM_COMMAND, MAKEWPARAM(kPaperList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(papers));
        }
}

}  // namespace

int PhotographSubDialogs(HWND frame, DWORD sheetThread, const std::wstring& folder) {
    int saved = 0;
    for (const Door& door : kDoors) {
        SendMessageW(frame, PSM_SETCURSEL, door.page, 0);
        Sleep(200);
        HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
        if (!page)
            continue;
        OpenDoor(page, door.button);
        HWND dialog = test::WaitForDialogWith(sheetThread, door.mark);
        if (!dialog) {
            OutLine(std::wstring(L"no dialog for ") + door.name);
            continue;
        }
        saved += Save(dialog, folder, door.name);
        if (door.inner) {
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(door.inner, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, door.inner)));
            if (HWND inner = test::WaitForDialogWith(sheetThread, door.innerMark)) {
                saved += Save(inner, folder, std::wstring(door.name) + L"-inner");
                CloseAndWait(inner);
            }
        }
        CloseAndWait(dialog);
    }
    SendMessageW(frame, PSM_SETCURSEL, 0, 0);
    return saved;
}

}  // namespace qelt::host
