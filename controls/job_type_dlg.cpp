/*
 * Runs a dialog in which the user edits the job name, the four-digit PIN and two check boxes held
 * in a settings record. RunJobTypeDialog keeps a DialogState on its stack and hands it over as the
 * dialog parameter; OnInitDialog stores it in DWLP_USER, where State finds it for later messages.
 * Fill loads the controls from the record, OnEditUpdate rolls back input an edit refuses, and OnOk
 * writes the record once its checks pass. The restoring flag must be set while the code itself
 * changes an edit's text, because EN_UPDATE arrives inside that call.
 */
#include "controls/job_type_dlg.h"

#include <imm.h>

#include <cwchar>
#include <iterator>

#include "platform/unique.h"
#include "resources/resource_lookup.h"

namespace qelt {

namespace {

constexpr int kTabTemplate = 1100;
constexpr int kPrintTimeTemplate = 1101;

constexpr int kJobNameEdit = 1112;
constexpr int kEmptyNameCheck = 1113;
constexpr int kPinEdit = 1121;
constexpr int kStoredJobCheck = 2808;
constexpr int kHelpButton = 50;

constexpr size_t kJobNameChars = 16;
constexpr size_t kPinDigits = 4;

constexpr DWORD kEmptyNameAllowed = 0x1;
constexpr DWORD kNoPinYet = 0x2;
constexpr DWORD kStoredJob = 0x4;

constexpr UINT kTitleString = 7900;
constexpr UINT kWarningCaption = 3801;
constexpr UINT kNameMissingText = 7600;
constexpr UINT kPinShortText = 7601;

struct ControlText {
    int control;
    UINT string;
};
constexpr ControlText kControlTexts[] = {
    {1111, 7901}, {1120, 7902}, {kEmptyNameCheck, 7903}, {kStoredJobCheck, 7904},
};

// One guarded edit: what it accepts and the last text it accepted.
struct GuardedEdit {
    int control;
    bool (*accepts)(const wchar_t*);
    // Room for 24 characters: the accepts functions refuse more than 16, so the unchecked copy in
    // OnEditUpdate fits with its terminator.
    wchar_t accepted[8 + kJobNameChars] = {};
};

struct DialogState {
    SettingsRecord* record;
    HMODULE stringModule;
    bool printTime;
    GuardedEdit edits[2] = {{kJobNameEdit, IsJobNameText}, {kPinEdit, IsPinText}};
    bool restoring = false;
    // The controls draw with this font without owning it, so it must live until the dialog has
    // closed.
    UniqueGdi<HFONT> font;
};

// Null until WM_INITDIALOG has stored the pointer; OnCommand relies on this to ignore
// notifications that come earlier.
DialogState* State(HWND dlg) {
    return reinterpret_cast<DialogState*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

void SetTextFromString(HWND window, HMODULE strings, UINT id) {
    wchar_t text[256];
    // If nothing is loaded, the window keeps the text its template gave it.
    if (LoadLanguageString(strings, id, text, static_cast<int>(std::size(text))) > 0)
        SetWindowTextW(window, text);
}

void Warn(HWND dlg, HMODULE strings, UINT textId) {
    wchar_t caption[128] = {};
    wchar_t text[512] = {};
    LoadLanguageString(strings, kWarningCaption, caption, static_cast<int>(std::size(caption)));
    LoadLanguageString(strings, textId, text, static_cast<int>(std::size(text)));
    MessageBoxW(dlg, text, caption, MB_OK | MB_ICONWARNING);
}

void CentreOnDesktopTopmost(HWND dlg) {
    RECT desk = {};
    RECT box = {};
    GetWindowRect(GetDesktopWindow(), &desk);
    GetWindowRect(dlg, &box);
    // Half of the space left over goes before the dialog: a 400-pixel box on a 1920-pixel desktop
    // starts at 760.
    int x = desk.left + ((desk.right - desk.left) - (box.right - box.left)) / 2;
    int y = desk.top + ((desk.bottom - desk.top) - (box.bottom - box.top)) / 2;
    SetWindowPos(dlg, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

// The print-time dialog speaks in the icon-title font, like the other messages of a print job.
void UseIconTitleFont(HWND dlg, DialogState* state) {
    LOGFONTW font = {};
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0))
        return;
    state->font.reset(CreateFontIndirectW(&font));
    if (!state->font)
        return;
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(state->font.get()), FALSE);
}

void Fill(HWND dlg, const DialogState& state) {
    const PrivateSettings& priv = state.record->priv;
    wchar_t name[kJobNameChars + 1] = {};
    // wcsncpy writes no terminator when the source fills all 16 characters; the zeroed seventeenth
    // element supplies it.
    wcsncpy(name, priv.szJobName, kJobNameChars);
    if (!IsJobNameText(name))
        name[0] = 0;
    SetDlgItemTextW(dlg, kJobNameEdit, name);
    // No PIN yet, or a stored number that no PIN can be: the edit starts empty.
    wchar_t pin[16] = {};
    // The record holds the PIN as a number, so leading zeros come back through the padding: 42
    // shows as "0042".
    if (!(priv.dwJobTypeOption & kNoPinYet) && priv.dwSecurePin <= 9999)
        swprintf(pin, std::size(pin), L"%04u", static_cast<unsigned>(priv.dwSecurePin));
    SetDlgItemTextW(dlg, kPinEdit, pin);
    CheckDlgButton(dlg, kEmptyNameCheck, (priv.dwJobTypeOption & kEmptyNameAllowed) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kStoredJobCheck, (priv.dwJobTypeOption & kStoredJob) ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR OnInitDialog(HWND dlg, DialogState* state) {
    SetWindowLongPtrW(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    SetTextFromString(dlg, state->stringModule, kTitleString);
    for (const ControlText& t : kControlTexts)
        SetTextFromString(GetDlgItem(dlg, t.control), state->stringModule, t.string);
    if (state->printTime)
        UseIconTitleFont(dlg, state);
    // These limits hold for typing and pasting only, not for text set by the program, so Fill cuts
    // the name itself.
    SendDlgItemMessageW(dlg, kJobNameEdit, EM_LIMITTEXT, kJobNameChars, 0);
    SendDlgItemMessageW(dlg, kPinEdit, EM_LIMITTEXT, kPinDigits, 0);
    state->restoring = true;
    Fill(dlg, *state);
    state->restoring = false;
    for (GuardedEdit& edit : state->edits) {
        // Read back after Fill, so that the first refused keystroke restores the text the dialog
        // opened with.
        GetDlgItemTextW(dlg, edit.control, edit.accepted, static_cast<int>(std::size(edit.accepted)));
        // Job names and PINs are typed character by character, never composed.
        ImmAssociateContext(GetDlgItem(dlg, edit.control), nullptr);
    }
    // The dialog carries no help of its own.
    ShowWindow(GetDlgItem(dlg, kHelpButton), SW_HIDE);
    EnableWindow(GetDlgItem(dlg, kHelpButton), FALSE);
    CentreOnDesktopTopmost(dlg);
    return TRUE;
}

// A keystroke or paste that makes the text unacceptable is undone: beep, the last accepted text
// back, the caret where the rejected input began.
void OnEditUpdate(HWND dlg, DialogState* state, GuardedEdit* edit) {
    if (state->restoring)
        return;
    wchar_t text[64] = {};
    HWND window = GetDlgItem(dlg, edit->control);
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    if (edit->accepts(text)) {
        wcscpy(edit->accepted, text);
        return;
    }
    // Finds the first character that differs from the accepted text. With "12" accepted and "1x2"
    // in the edit, the caret ends at 1. The accepted text's terminator stops the loop at the
    // latest.
    size_t caret = 0;
    while (text[caret] && text[caret] == edit->accepted[caret])
        ++caret;
    MessageBeep(MB_OK);
    state->restoring = true;
    SetWindowTextW(window, edit->accepted);
    state->restoring = false;
    SendMessageW(window, EM_SETSEL, caret, caret);
}

void FocusEdit(HWND dlg, int control) {
    // WM_NEXTDLGCTL, unlike a bare SetFocus, also keeps the dialog's default button state right;
    // TRUE says that wParam is a window handle.
    SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, control)), TRUE);
}

// Nothing reaches the record until both the job name and the PIN pass.
void OnOk(HWND dlg, DialogState* state) {
    wchar_t name[kJobNameChars + 8] = {};
    wchar_t pin[kPinDigits + 8] = {};
    GetDlgItemTextW(dlg, kJobNameEdit, name, static_cast<int>(std::size(name)));
    GetDlgItemTextW(dlg, kPinEdit, pin, static_cast<int>(std::size(pin)));
    bool emptyNameAllowed = IsDlgButtonChecked(dlg, kEmptyNameCheck) == BST_CHECKED;
    // The edits accept empty text while the user types, so a missing name and a short PIN have to
    // be caught here.
    if (name[0] == 0 && !emptyNameAllowed) {
        Warn(dlg, state->stringModule, kNameMissingText);
        FocusEdit(dlg, kJobNameEdit);
        return;
    }
    if (wcslen(pin) < kPinDigits) {
        Warn(dlg, state->stringModule, kPinShortText);
        FocusEdit(dlg, kPinEdit);
        return;
    }
    if (!IsJobNameText(name) || !IsPinText(pin)) {
        MessageBeep(MB_OK);
        return;
    }
    PrivateSettings& priv = state->record->priv;
    // Clears the whole field first, so that no tail of a longer old name stays behind a shorter
    // new one.
    wmemset(priv.szJobName, 0, std::size(priv.szJobName));
    wcsncpy(priv.szJobName, name, kJobNameChars);
    priv.dwSecurePin = static_cast<uint32_t>(wcstoul(pin, nullptr, 10));
    // Replaces only this dialog's three bits and keeps the others. The no-PIN bit is never set
    // again, since a full PIN is now stored: 0x2 with both boxes ticked becomes 0x5.
    DWORD options = priv.dwJobTypeOption & ~(kEmptyNameAllowed | kNoPinYet | kStoredJob);
    if (emptyNameAllowed)
        options |= kEmptyNameAllowed;
    if (IsDlgButtonChecked(dlg, kStoredJobCheck) == BST_CHECKED)
        options |= kStoredJob;
    priv.dwJobTypeOption = options;
    EndDialog(dlg, IDOK);
}

INT_PTR OnCommand(HWND dlg, WPARAM wParam) {
    DialogState* state = State(dlg);
    if (!state)
        return FALSE;
    int control = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case EN_UPDATE:
        for (GuardedEdit& edit : state->edits) {
            if (edit.control == control)
                OnEditUpdate(dlg, state, &edit);
        }
        return TRUE;
    case BN_CLICKED:
        if (control == IDOK) {
            OnOk(dlg, state);
            return TRUE;
        }
        if (control == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK JobTypeDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dlg, reinterpret_cast<DialogState*>(lParam));
    case WM_COMMAND:
        return OnCommand(dlg, wParam);
    default:
        return FALSE;
    }
}

}  // namespace

bool IsJobNameText(const wchar_t* text) {
    size_t n = 0;
    for (; text[n]; ++n) {
        // The length test fails at the seventeenth character, so exactly 16 pass. Empty text
        // passes too.
        if (n >= kJobNameChars || text[n] < 32 || text[n] > 126 || text[n] == L'"')
            return false;
    }
    return true;
}

bool IsPinText(const wchar_t* text) {
    size_t n = 0;
    for (; text[n]; ++n) {
        if (n >= kPinDigits || text[n] < L'0' || text[n] > L'9')
            return false;
    }
    return true;
}

bool RunJobTypeDialog(HWND owner, HMODULE dialogModule, HMODULE stringModule, SettingsRecord* record,
                      bool printTime) {
    if (!record)
        return false;
    // Lives on this stack frame, so the pointer given to the dialog is good only until
    // DialogFromModule returns.
    DialogState state{record, stringModule, printTime};
    INT_PTR result = DialogFromModule(dialogModule, printTime ? kPrintTimeTemplate : kTabTemplate, owner,
                                      JobTypeDlgProc, reinterpret_cast<LPARAM>(&state));
    return result == IDOK;
}

}  // namespace qelt
