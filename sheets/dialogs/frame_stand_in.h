// The part of the shared dialog frame the watermark dialogs use, in the frame's own shape: a
// dialog described by a control table and a few handlers, run modally over a sheet's context,
// with the record put back on Cancel and "changed" told to the owner page after OK.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string>

#include "sheets/sheet_context.h"

namespace qelt {

struct ControlRow {
    int control;
    UINT text = 0;          // label string set at the start; 0 keeps the template's text
    DWORD help = 0;         // popup help topic; 0 none
    bool editable = false;  // disabled while the sheet is read-only
};

struct DialogState {
    virtual ~DialogState() = default;
};

struct DialogSpec;

struct Dialog {
    HWND window = nullptr;
    const DialogSpec* spec = nullptr;
    SheetContext* context = nullptr;
    SettingsRecord* record = nullptr;
    HMODULE strings = nullptr;
    HMODULE dialogs = nullptr;
    void* param = nullptr;
    std::unique_ptr<DialogState> state;
    bool isPage = false;

    template <class T>
    T& State() const {
        return *static_cast<T*>(state.get());
    }
    PrivateSettings& Priv() const { return record->priv; }
};

struct DialogSpec {
    int templateId = 0;
    UINT title = 0;
    DWORD topic = 0;
    std::span<const ControlRow> controls;
    std::unique_ptr<DialogState> (*newState)(Dialog& d) = nullptr;
    void (*init)(Dialog& d) = nullptr;
    void (*fill)(Dialog& d) = nullptr;
    bool (*command)(Dialog& d, int id, int code, LPARAM lParam) = nullptr;
    bool (*accept)(Dialog& d) = nullptr;
    void (*cancel)(Dialog& d) = nullptr;
    bool (*message)(Dialog& d, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) = nullptr;
};

INT_PTR FrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const DialogSpec& spec);

struct DialogOpen {
    SheetContext* context = nullptr;
    SettingsRecord* record = nullptr;
    HMODULE strings = nullptr;
    HMODULE dialogs = nullptr;
    void* param = nullptr;
};
INT_PTR RunFrameDialog(HWND owner, const DialogSpec& spec, DLGPROC proc, const DialogOpen& open);

void Changed(Dialog& d);
void Refill(Dialog& d);

// Kit helpers.
void EnableControl(HWND dialog, int id, bool enabled);
void SetCheck(HWND dialog, int id, bool checked);
bool IsChecked(HWND dialog, int id);
std::wstring ControlText(HWND dialog, int id, int chars = 256);
std::wstring StringText(HMODULE strings, UINT id);
void SetNumberText(HWND dialog, int id, int value);
constexpr UINT kWarningCaptionString = 3801;
int WarningBox(HWND owner, HMODULE strings, UINT textId, UINT buttons = MB_OK, UINT captionId = kWarningCaptionString);

}  // namespace qelt
