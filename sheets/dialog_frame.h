// The one frame of every property-sheet page and modal dialog of the driver. A dialog is data: a
// DialogDescription with its template, title, help topic, one table of controls (label text, popup
// help, editable on a read-only sheet, optional binding to a record field), the settings group
// of its Defaults button and a few small handlers. Its procedure hands every message to
// FrameMessage, which serves the start (context slot, fonts, texts, help switch, read-only
// controls, bound controls), popup help, the page notifications or OK/Cancel (with the record
// put back on Cancel), the Defaults (20), Restore all (21) and Help (50) buttons, the driver
// setting selector (141-143) and the one way of saying "changed".
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

#include "model/settings_record.h"
#include "sheets/settings_groups.h"
#include "sheets/sheet_context.h"

namespace qelt {

// A field of the settings record: its byte offset, size and signedness.
struct FieldRef {
    uint16_t offset = 0;
    uint8_t size = 0;  // 1, 2 or 4
    bool isSigned = false;
};
#define QELT_FIELD(member)                                                              \
    ::qelt::FieldRef {                                                                  \
        static_cast<uint16_t>(offsetof(::qelt::SettingsRecord, member)),                \
            static_cast<uint8_t>(sizeof(static_cast<::qelt::SettingsRecord*>(nullptr)->member)), \
            std::is_signed_v<std::remove_cvref_t<decltype(static_cast<::qelt::SettingsRecord*>(nullptr)->member)>> \
    }
int32_t ReadField(const SettingsRecord& record, FieldRef field);
void WriteField(SettingsRecord* record, FieldRef field, int32_t value);

enum class Bind : uint8_t {
    kNone,
    kBit,          // check box: checked while the field has the mask's bits
    kInvertedBit,  // check box: checked while the field lacks them
    kRadio,        // radio button: checked while the field equals value; a click stores value
    kNumber,       // edit: a number within [minimum, maximum], stored on leaving or OK
    kLength,       // edit: tenths of a millimetre shown in mm (one decimal) or inches (two)
    kItemData,     // drop-down list: the entry whose item data equals the field
};

enum BindFlag : uint8_t {
    kBindPaper = 0x01,  // a paper-related field: the driver setting stays when its paper group is not saved
};

struct Binding {
    Bind kind = Bind::kNone;
    FieldRef field;
    int32_t value = 0;  // kBit/kInvertedBit: the mask; kRadio: the value of the radio
    int32_t minimum = 0;
    int32_t maximum = 0;
    UINT nameString = 0;  // kNumber/kLength: the field's name in the range error
    int arrows = 0;       // kNumber/kLength: the arrow control stepping the edit (wrapping), 0 none
    uint8_t flags = 0;
};
constexpr Binding BitOf(FieldRef f, int32_t mask, uint8_t flags = 0) {
    return {Bind::kBit, f, mask, 0, 0, 0, 0, flags};
}
constexpr Binding InvertedBitOf(FieldRef f, int32_t mask, uint8_t flags = 0) {
    return {Bind::kInvertedBit, f, mask, 0, 0, 0, 0, flags};
}
constexpr Binding RadioOf(FieldRef f, int32_t value, uint8_t flags = 0) {
    return {Bind::kRadio, f, value, 0, 0, 0, 0, flags};
}
constexpr Binding NumberOf(FieldRef f, int32_t minimum, int32_t maximum, UINT nameString, int arrows = 0) {
    return {Bind::kNumber, f, 0, minimum, maximum, nameString, arrows, 0};
}
constexpr Binding LengthOf(FieldRef f, int32_t minimum, int32_t maximum, UINT nameString, int arrows = 0) {
    return {Bind::kLength, f, 0, minimum, maximum, nameString, arrows, 0};
}
constexpr Binding ItemDataOf(FieldRef f, uint8_t flags = 0) {
    return {Bind::kItemData, f, 0, 0, 0, 0, 0, flags};
}

// One control of a dialog.
struct ControlRow {
    int control;
    UINT text = 0;          // label string set at the start; 0 keeps the template's text
    DWORD help = 0;         // popup help topic; 0 none
    bool editable = false;  // disabled while the sheet is read-only
    Binding bind = {};
};

// What a dialog keeps between messages: one object per open dialog, made by DialogDescription::newState
// and freed with the window.
struct DialogState {
    virtual ~DialogState() = default;
};

struct DialogDescription;

// What every handler works on.
struct Dialog {
    HWND window = nullptr;
    const DialogDescription* description = nullptr;
    SheetContext* context = nullptr;   // null for a dialog opened without a sheet
    SettingsRecord* record = nullptr;  // the record the bound controls edit; may be null
    HMODULE strings = nullptr;
    HMODULE dialogs = nullptr;
    void* param = nullptr;  // what the opener of a modal dialog passed
    std::unique_ptr<DialogState> state;
    bool isPage = false;

    template <class T>
    T& State() const {
        return *static_cast<T*>(state.get());
    }
    PrivateSettings& Priv() const { return record->priv; }
};

enum class DialogKind : uint8_t { kPage, kModal };

enum DialogFlag : uint32_t {
    kDropLinkFontOnLeave = 0x1,  // pages: the link font goes when the page is left
    kModalNoSnapshot = 0x2,      // modal: Cancel leaves the record as the dialog left it
    kVerifySetting = 0x4,        // pages: the driver setting selector checks the record against its entry
};

// The driver setting selector (list 141, Save 142, Delete 143) a page shows: the frame fills it
// on every activation, hands it the three controls' commands and asks it to show "modified"
// after a change. The tabs use kDriverSettingSelector (sheets/setting_selector.h).
struct SettingSelectorHooks {
    void (*fill)(HWND page, SheetContext* context, bool verify);
    bool (*select)(HWND page, SheetContext* context);  // true: the page shows the record again
    void (*save)(HWND page, SheetContext* context);
    void (*remove)(HWND page, SheetContext* context);
    void (*markModified)(HWND page, SheetContext* context);
};

struct DialogDescription {
    DialogKind kind = DialogKind::kPage;
    int templateId = 0;
    UINT title = 0;      // modal: the window title string; 0 keeps the template's
    DWORD topic = 0;     // help topic of the page or dialog (page help, button 50)
    std::span<const ControlRow> controls;
    SettingsGroup group = SettingsGroup::kNone;  // restored by button 20
    int helpButton = 0;  // hidden while help is off (pages); modal dialogs use 50
    uint32_t flags = 0;
    const SettingSelectorHooks* selector = nullptr;  // pages with the driver setting selector

    std::unique_ptr<DialogState> (*newState)(Dialog& d) = nullptr;
    void (*init)(Dialog& d) = nullptr;  // once, after texts and before the first fill
    void (*fill)(Dialog& d) = nullptr;  // shows the record; bound controls follow it
    // A command the frame did not take, or one of a bound control after the frame stored it.
    bool (*command)(Dialog& d, int id, int code, LPARAM lParam) = nullptr;
    // Leaving the page, or OK, after the bound numbers were stored; false keeps it open.
    bool (*accept)(Dialog& d) = nullptr;
    void (*cancel)(Dialog& d) = nullptr;  // modal: Cancel, after the record was put back
    // Before buttons 20 (all = false) and 21: false refuses the restore.
    bool (*mayRestore)(Dialog& d, bool all) = nullptr;
    // Any other message; true when handled (*result is the procedure's answer).
    bool (*message)(Dialog& d, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) = nullptr;
};

// The frame's part of a dialog procedure; returns the procedure's answer.
//   INT_PTR CALLBACK WatermarkDlg(HWND w, UINT m, WPARAM wp, LPARAM lp) {
//       return FrameMessage(w, m, wp, lp, kWatermarkDialog);
//   }
INT_PTR FrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const DialogDescription& description);

// How a modal dialog is opened: over the context's records and modules unless stated.
struct DialogOpen {
    SheetContext* context = nullptr;
    SettingsRecord* record = nullptr;  // null: context->currentRecord
    HMODULE strings = nullptr;         // null: context->stringModule
    HMODULE dialogs = nullptr;         // null: context->dialogModule
    void* param = nullptr;
};
// Runs a modal dialog of the dialog module (Part of the frame: template lookup by language).
// IDOK or IDCANCEL; IDCANCEL as well when the template is missing. A dialog that reported a change
// and closed with OK tells its owner page.
INT_PTR RunFrameDialog(HWND owner, const DialogDescription& description, DLGPROC proc, const DialogOpen& open);

// The dialog of a frame window; null for other windows.
Dialog* DialogOf(HWND window);

// The page's (or dialog's) context, from its user-data slot.
SheetContext* ContextOf(HWND window);

// How a change affects the driver setting selector.
enum class SettingChange : uint8_t {
    kSetting,  // the setting no longer matches: the selector shows "modified"
    kPaper,    // a paper-related field: a setting saved without its paper group stays selected
    kRestore,  // a restore of defaults: "modified" unless the user defaults are selected
};
// The one way of saying "changed": a page tells its sheet (PSM_CHANGED) and marks the driver
// setting modified; a modal dialog remembers it and tells its owner page when it closes with OK.
void Changed(Dialog& d, SettingChange kind = SettingChange::kSetting);
void Changed(HWND window, SettingChange kind = SettingChange::kSetting);  // for the frame's dialog of a window

// Refills the dialog from its record (the fill handler, then the bound controls).
void Refill(Dialog& d);
// How many times the frame has filled a dialog of the frame (0 for other windows): a page is
// filled once when it is made and again only when it is activated with a record it does not show.
uint32_t FillCount(HWND window);

// Reads and stores the bound numbers; on the first out of range shows the number error, focuses
// the edit and returns false.
bool StoreBoundNumbers(Dialog& d);

// The sheet's "changed" notification for a page, without touching the driver setting.
void MarkChanged(HWND page);

// Frame controls.
enum FrameControl : int {
    kDefaultsButton = 20,
    kAllDefaultsButton = 21,
    kHelpButton = 50,
    kLogo = 60,
    kLinkLine = 70,
    kSettingList = 141,
    kSettingSave = 142,
    kSettingDelete = 143,
    kAboutButton = 442,
};

}  // namespace qelt
