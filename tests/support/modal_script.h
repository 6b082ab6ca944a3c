// The modal-dialog driver of the tests: answers modal dialogs and message boxes from inside their
// own message loops. A thread timer runs scripted steps, one per tick, against the thread's
// foremost enabled dialog window (a message box while one is up). A dialog still open when the
// steps are used up is cancelled, so a test never hangs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace qelt::test {

class ModalScript {
public:
    using Step = std::function<void(HWND dialog)>;
    explicit ModalScript(std::vector<Step> steps);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Steps that ran; a test checks that its script was used up.
    size_t stepsRun() const { return next_; }
    bool finished() const { return next_ == steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    std::vector<Step> steps_;
    size_t next_ = 0;
    int idleTicks_ = 0;
    UINT_PTR timer_ = 0;
};

// The thread's foremost visible, enabled dialog-class window; null when none.
HWND ForemostDialog();

// The texts of a dialog's static controls, joined by newlines (a message box's message).
std::wstring StaticTexts(HWND dialog);

// Types text into an edit one character at a time, as the keyboard would.
void TypeChars(HWND edit, const std::wstring& text);

// Presses a button of a dialog by id.
void Press(HWND dialog, int id);

// Selects the entry of a drop-down list with this item data and tells the dialog, as a user's
// choice would; a test failure when the list has no such entry.
void ChooseItem(HWND dialog, int id, LPARAM data);

}  // namespace qelt::test
