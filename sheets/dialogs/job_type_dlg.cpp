#include "sheets/dialogs/job_type_dlg.h"

#include <imm.h>

#include <cwchar>
#include <iterator>
#include <memory>

#include "platform/unique.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"

namespace qelt {

namespace {

constexpr int kTabTemplate = 1100;
constexpr int kPrintTimeTemplate = 1101;

constexpr int kJobNameEdit = 1112;
constexpr int kEmptyNameCheck = 1113;
constexpr int kPinEdit = 1121;
constexpr int kStoredJobCheck = 2808;

constexpr size_t kJobNameChars = 16;
constexpr size_t kPinDigits = 4;

constexpr DWORD kEmptyNameAllowed = 0x1;
constexpr DWORD kNoPinYet = 0x2;
constexpr DWORD kStoredJob = 0x4;

constexpr UINT kNameMissingText = 7600;
constexpr UINT kPinShortText = 7601;

const ControlRow kControls[] = {
    {1111, 7901},
    {kJobNameEdit},
    {1120, 7902},
    {kPinEdit},
    {kEmptyNameCheck, 7903},
    {kStoredJobCheck, 7904},
};

// One guarded edit: what it accepts and the last text it accepted.
struct GuardedEdit {
    int control;
    bool (*accepts)(const wchar_t*);
    wchar_t accepted[8 + kJobNameChars] = {};
};

struct JobTypeState : DialogState {
    GuardedEdit edits[2] = {{kJobNameEdit, IsJobNameText}, {kPinEdit, IsPinText}};
    bool restoring = false;
    UniqueGdi<HFONT> font;
};

void CentreOnDesktopTopmost(HWND dlg) {
    RECT desk = {};
    RECT box = {};
    GetWindowRect(GetDesktopWindow(), &desk);
    GetWindowRect(dlg, &box);
    int x = desk.left + ((desk.right - desk.left) - (box.right - box.left)) / 2;
    int y = desk.top + ((desk.bottom - desk.top) - (box.bottom - box.top)) / 2;
    SetWindowPos(dlg, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

// The print-time dialog speaks in the icon-title font, like the other messages of a print job.
void UseIconTitleFont(HWND dlg, JobTypeState* state) {
    LOGFONTW font = {};
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0))
        return;
    state->font.reset(CreateFontIndirectW(&font));
    if (!state->font)
        return;
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(state->font.get()), FALSE);
}

std::unique_ptr<DialogState> NewState(Dialog&) {
    return std::make_unique<JobTypeState>();
}

void Fill(Dialog& d) {
    const PrivateSettings& priv = d.Priv();
    wchar_t name[kJobNameChars + 1] = {};
    wcsncpy(name, priv.szJobName, kJobNameChars);
    if (!IsJobNameText(name))
        name[0] = 0;
    SetDlgItemTextW(d.window, kJobNameEdit, name);
    // No PIN yet, or a stored number that no PIN can be: the edit starts empty.
    wchar_t pin[16] = {};
    if (!(priv.dwJobTypeOption & kNoPinYet) && priv.dwSecurePin <= 9999)
        swprintf(pin, std::size(pin), L"%04u", static_cast<unsigned>(priv.dwSecurePin));
    SetDlgItemTextW(d.window, kPinEdit, pin);
    SetCheck(d.window, kEmptyNameCheck, (priv.dwJobTypeOption & kEmptyNameAllowed) != 0);
    SetCheck(d.window, kStoredJobCheck, (priv.dwJobTypeOption & kStoredJob) != 0);
    for (GuardedEdit& edit : d.State<JobTypeState>().edits)
        GetDlgItemTextW(d.window, edit.control, edit.accepted, static_cast<int>(std::size(edit.accepted)));
}

void Init(Dialog& d) {
    if (d.param)
        UseIconTitleFont(d.window, &d.State<JobTypeState>());
    SendDlgItemMessageW(d.window, kJobNameEdit, EM_LIMITTEXT, kJobNameChars, 0);
    SendDlgItemMessageW(d.window, kPinEdit, EM_LIMITTEXT, kPinDigits, 0);
    // Job names and PINs are typed character by character, never composed.
    for (int id : {kJobNameEdit, kPinEdit})
        ImmAssociateContext(GetDlgItem(d.window, id), nullptr);
    // The dialog carries no help of its own.
    ShowEnable(d.window, kHelpButton, false);
    CentreOnDesktopTopmost(d.window);
}

// A keystroke or paste that makes the text unacceptable is undone: beep, the last accepted text
// back, the caret where the rejected input began.
void OnEditUpdate(HWND dlg, JobTypeState* state, GuardedEdit* edit) {
    if (state->restoring)
        return;
    wchar_t text[64] = {};
    HWND window = GetDlgItem(dlg, edit->control);
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    if (edit->accepts(text)) {
        wcscpy(edit->accepted, text);
        return;
    }
    size_t caret = 0;
    while (text[caret] && text[caret] == edit->accepted[caret])
        ++caret;
    MessageBeep(MB_OK);
    state->restoring = true;
    SetWindowTextW(window, edit->accepted);
    state->restoring = false;
    SendMessageW(window, EM_SETSEL, caret, caret);
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    if (code != EN_UPDATE)
        return false;
    JobTypeState& state = d.State<JobTypeState>();
    for (GuardedEdit& edit : state.edits)
        if (edit.control == id)
            OnEditUpdate(d.window, &state, &edit);
    return true;
}

void FocusEdit(HWND dlg, int control) {
    SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, control)), TRUE);
}

// Nothing reaches the record until both the job name and the PIN pass.
bool Accept(Dialog& d) {
    wchar_t name[kJobNameChars + 8] = {};
    wchar_t pin[kPinDigits + 8] = {};
    GetDlgItemTextW(d.window, kJobNameEdit, name, static_cast<int>(std::size(name)));
    GetDlgItemTextW(d.window, kPinEdit, pin, static_cast<int>(std::size(pin)));
    bool emptyNameAllowed = IsChecked(d.window, kEmptyNameCheck);
    if (name[0] == 0 && !emptyNameAllowed) {
        WarningBox(d.window, d.strings, kNameMissingText);
        FocusEdit(d.window, kJobNameEdit);
        return false;
    }
    if (wcslen(pin) < kPinDigits) {
        WarningBox(d.window, d.strings, kPinShortText);
        FocusEdit(d.window, kPinEdit);
        return false;
    }
    if (!IsJobNameText(name) || !IsPinText(pin)) {
        MessageBeep(MB_OK);
        return false;
    }
    PrivateSettings& priv = d.Priv();
    wmemset(priv.szJobName, 0, std::size(priv.szJobName));
    wcsncpy(priv.szJobName, name, kJobNameChars);
    priv.dwSecurePin = static_cast<uint32_t>(wcstoul(pin, nullptr, 10));
    DWORD options = priv.dwJobTypeOption & ~(kEmptyNameAllowed | kNoPinYet | kStoredJob);
    if (emptyNameAllowed)
        options |= kEmptyNameAllowed;
    if (IsChecked(d.window, kStoredJobCheck))
        options |= kStoredJob;
    priv.dwJobTypeOption = options;
    return true;
}

constexpr DialogDescription JobTypeDescription(int templateId) {
    return {
        .kind = DialogKind::kModal,
        .templateId = templateId,
        .title = 7900,
        .controls = kControls,
        .newState = NewState,
        .init = Init,
        .fill = Fill,
        .command = Command,
        .accept = Accept,
    };
}
const DialogDescription kJobTypeDialog = JobTypeDescription(kTabTemplate);
const DialogDescription kPrintTimeJobTypeDialog = JobTypeDescription(kPrintTimeTemplate);

INT_PTR CALLBACK PrintTimeJobTypeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kPrintTimeJobTypeDialog);
}

}  // namespace

INT_PTR CALLBACK JobTypeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kJobTypeDialog);
}

bool IsJobNameText(const wchar_t* text) {
    size_t n = 0;
    for (; text[n]; ++n) {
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
    static int printTimeMark = 0;  // the parameter of the print-time form: any non-null address
    DialogOpen open;
    open.record = record;
    open.strings = stringModule;
    open.dialogs = dialogModule;
    open.param = printTime ? &printTimeMark : nullptr;
    return printTime ? RunFrameDialog(owner, kPrintTimeJobTypeDialog, PrintTimeJobTypeDlgProc, open) == IDOK
                     : RunFrameDialog(owner, kJobTypeDialog, JobTypeDlgProc, open) == IDOK;
}

}  // namespace qelt
