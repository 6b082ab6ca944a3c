#include "sheets/dialogs/frame_stand_in.h"

#include <cstring>
#include <cwchar>
#include <iterator>

#include "platform/help_seam.h"
#include "resources/resource_lookup.h"
#include "sheets/page_frame.h"

namespace qelt {
namespace {

constexpr wchar_t kFrameProperty[] = L"QeltDialogFrame";

struct Launch {
    DialogOpen open;
    bool changed = false;
};

struct FrameWindow {
    Dialog d;
    Launch* launch = nullptr;
    std::unique_ptr<SettingsRecord> snapshot;
};

FrameWindow* FrameOf(HWND window) {
    return static_cast<FrameWindow*>(GetPropW(window, kFrameProperty));
}

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

void Start(HWND window, LPARAM lParam, const DialogSpec& spec) {
    auto fw = std::make_unique<FrameWindow>();
    Dialog& d = fw->d;
    d.window = window;
    d.spec = &spec;
    fw->launch = reinterpret_cast<Launch*>(lParam);
    if (fw->launch) {
        const DialogOpen& o = fw->launch->open;
        d.context = o.context;
        d.record = o.record ? o.record : (o.context ? o.context->currentRecord : nullptr);
        d.strings = o.strings ? o.strings : (o.context ? o.context->stringModule : nullptr);
        d.dialogs = o.dialogs ? o.dialogs : (o.context ? o.context->dialogModule : nullptr);
        d.param = o.param;
    }
    if (d.record)
        fw->snapshot = std::make_unique<SettingsRecord>(*d.record);
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(d.context));
    SetPropW(window, kFrameProperty, fw.get());
    FrameWindow* f = fw.release();
    HWND owner = GetWindow(window, GW_OWNER);
    if (HFONT font = owner ? reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0)) : nullptr) {
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        EnumChildWindows(window, SetFontOnChild, reinterpret_cast<LPARAM>(font));
    }
    if (spec.title) {
        const std::wstring title = StringText(d.strings, spec.title);
        if (!title.empty())
            SetWindowTextW(window, title.c_str());
    }
    for (const ControlRow& row : spec.controls) {
        HWND control = GetDlgItem(window, row.control);
        if (control && row.text) {
            const std::wstring text = StringText(d.strings, row.text);
            SetWindowTextW(control, text.c_str());
        }
    }
    ApplyHelpSwitch(window);
    if (spec.newState)
        d.state = spec.newState(d);
    if (spec.init)
        spec.init(d);
    if (d.context && !d.context->canEdit)
        for (const ControlRow& row : spec.controls)
            if (row.editable)
                EnableControl(window, row.control, false);
    Refill(f->d);
}

void Finish(FrameWindow* fw, bool ok) {
    Dialog& d = fw->d;
    if (ok) {
        if (d.spec->accept && !d.spec->accept(d))
            return;
    } else {
        if (fw->snapshot && d.record)
            *d.record = *fw->snapshot;
        if (d.spec->cancel)
            d.spec->cancel(d);
    }
    EndDialog(d.window, ok ? IDOK : IDCANCEL);
}

DWORD TopicOf(const DialogSpec& spec, int control) {
    for (const ControlRow& row : spec.controls)
        if (row.control == control)
            return row.help;
    return 0;
}

}  // namespace

INT_PTR FrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const DialogSpec& spec) {
    if (message == WM_INITDIALOG) {
        Start(window, lParam, spec);
        return TRUE;
    }
    FrameWindow* fw = FrameOf(window);
    if (!fw)
        return FALSE;
    Dialog& d = fw->d;
    if (message == WM_NCDESTROY) {
        std::unique_ptr<FrameWindow> owned(static_cast<FrameWindow*>(RemovePropW(window, kFrameProperty)));
        return FALSE;
    }
    INT_PTR result = FALSE;
    if (spec.message && spec.message(d, message, wParam, lParam, &result))
        return result;
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == IDOK || id == IDCANCEL) {
                Finish(fw, id == IDOK);
                return TRUE;
            }
            if (id == kHelpButton) {
                if (HelpEnabled() && SheetHelpFile()[0])
                    OpenHtmlHelp(window, SheetHelpFile(), kHelpContext, spec.topic);
                return TRUE;
            }
            return spec.command && spec.command(d, id, code, lParam);
        }
        case WM_HELP: {
            const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
            const DWORD topic = info->iContextType == HELPINFO_WINDOW ? TopicOf(spec, info->iCtrlId) : 0;
            if (HelpEnabled() && topic && SheetHelpFile()[0])
                OpenHtmlHelp(GetDesktopWindow(), (std::wstring(SheetHelpFile()) + L">popup").c_str(), kHelpContext,
                             topic);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

INT_PTR RunFrameDialog(HWND owner, const DialogSpec& spec, DLGPROC proc, const DialogOpen& open) {
    Launch launch{open};
    HMODULE dialogs = open.dialogs ? open.dialogs : (open.context ? open.context->dialogModule : nullptr);
    INT_PTR result = DialogFromModule(dialogs, spec.templateId, owner, proc, reinterpret_cast<LPARAM>(&launch));
    if (result != IDOK)
        return IDCANCEL;
    if (launch.changed && owner)
        MarkChanged(owner);
    return IDOK;
}

void Changed(Dialog& d) {
    if (FrameWindow* fw = FrameOf(d.window); fw && fw->launch)
        fw->launch->changed = true;
}

void Refill(Dialog& d) {
    if (d.spec->fill)
        d.spec->fill(d);
}

void EnableControl(HWND dialog, int id, bool enabled) {
    if (HWND control = GetDlgItem(dialog, id))
        EnableWindow(control, enabled);
}

void SetCheck(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

std::wstring ControlText(HWND dialog, int id, int chars) {
    std::wstring text(static_cast<size_t>(chars), L'\0');
    text.resize(static_cast<size_t>(GetDlgItemTextW(dialog, id, text.data(), chars)));
    return text;
}

std::wstring StringText(HMODULE strings, UINT id) {
    wchar_t text[513] = {};
    LoadLanguageString(strings, id, text, static_cast<int>(std::size(text)));
    return text;
}

void SetNumberText(HWND dialog, int id, int value) {
    SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
}

int WarningBox(HWND owner, HMODULE strings, UINT textId, UINT buttons, UINT captionId) {
    const std::wstring text = StringText(strings, textId);
    const std::wstring caption = captionId ? StringText(strings, captionId) : std::wstring();
    return MessageBoxW(owner, text.c_str(), caption.c_str(), buttons | MB_ICONWARNING);
}

}  // namespace qelt
