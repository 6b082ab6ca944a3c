// The job type dialog from the English companion modules, driven through its controls inside its
// own modal loop.
#include "sheets/dialogs/job_type_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/resource_modules.h"
#include "tests/support/modal_script.h"
#include "tests/support/paths.h"
#include "tests/support/record_builders.h"

namespace qelt {
namespace {

using test::ForemostDialog;
using test::ModalScript;
using test::Press;
using test::StaticTexts;
using test::TypeChars;

// These ids must match the controls in the dialog templates. kNameEdit also serves ExpectWarning,
// which looks for it to tell the job type dialog from a message box.
constexpr int kNameEdit = 1112;
constexpr int kEmptyNameCheck = 1113;
constexpr int kPinEdit = 1121;
constexpr int kStoredCheck = 2808;

// Reads at most 63 characters plus the terminator, ample for a 16-character name or a 4-digit PIN.
// The buffer starts zeroed, so an id with no control gives an empty string.
std::wstring Text(HWND dialog, int id) {
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

// Replaces the whole text in one call without keystrokes, which puts the dialog's check of
// complete text to work instead of its filter for typed characters.
void SetText(HWND dialog, int id, const wchar_t* text) {
    SetDlgItemTextW(dialog, id, text);
}

// Holds what every dialog test needs: the two resource modules and a record that the dialog edits
// in place through a pointer. googletest builds a new fixture for each test, so changes to record_
// never carry over.
class JobTypeDialog : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no dialog is started
        // without its templates or strings.
        ASSERT_TRUE(dialogs_) << "QELTRENU.DLL";
        ASSERT_TRUE(strings_) << "QELTSENU.DLL";
        // With this bit set the PIN box opens empty, and an OK that stores a PIN has to clear it
        // again.
        record_.priv.dwJobTypeOption = 0x2;
    }
    // The script must exist before RunJobTypeDialog is called, because that call does not return
    // until the dialog closes. The result is true after an accepted OK and false after Cancel; a
    // script with steps left over fails the test even if the result is right.
    bool Run(std::vector<ModalScript::Step> steps, bool printTime = false) {
        ModalScript script(std::move(steps));
        bool ok = RunJobTypeDialog(nullptr, dialogs_.get(), strings_.get(), &record_, printTime);
        EXPECT_TRUE(script.finished()) << "steps run: " << script.stepsRun();
        return ok;
    }
    // A step that expects a warning box whose message is string `id` and closes it.
    ModalScript::Step ExpectWarning(UINT id) {
        wchar_t expected[256] = {};
        LoadStringW(strings_.get(), id, expected, 256);
        std::wstring text = expected;
        // The text is captured by value because the step runs later, when the local buffer is
        // gone.
        return [text](HWND box) {
            // A message box has no control with this id. Finding one means the dialog accepted the
            // OK and no warning came up.
            EXPECT_EQ(GetDlgItem(box, kNameEdit), nullptr) << "no message box";
            EXPECT_NE(StaticTexts(box).find(text), std::wstring::npos);
            Press(box, IDOK);
        };
    }

    UniqueResourceModule dialogs_{LoadResourceModule(test::OutputFile(L"QELTRENU.DLL").c_str())};
    UniqueResourceModule strings_{LoadResourceModule(test::OutputFile(L"QELTSENU.DLL").c_str())};
    SettingsRecord record_ = test::DriverRecord(L"Test Driver");
};

TEST_F(JobTypeDialog, ShortPinIsRefusedAndFourDigitsAreStoredAsNumber) {
    bool ok = Run({
        [](HWND d) {
            EXPECT_EQ(Text(d, kPinEdit), L"");  // no PIN yet
            TypeChars(GetDlgItem(d, kNameEdit), L"Report");
            TypeChars(GetDlgItem(d, kPinEdit), L"12");
            Press(d, IDOK);
        },
        ExpectWarning(7601),
        [](HWND d) {
            // After the warning closes, the focus has to be in the field that was refused.
            EXPECT_EQ(GetFocus(), GetDlgItem(d, kPinEdit));
            // Typing continues from the text already there, so the refused 12 is cleared first.
            SetText(d, kPinEdit, L"");
            TypeChars(GetDlgItem(d, kPinEdit), L"0042");
            Press(d, IDOK);
        },
    });
    EXPECT_TRUE(ok);
    // The digits are read as decimal despite the leading zeros: 0042 gives 42, where an octal
    // reading would give 34.
    EXPECT_EQ(record_.priv.dwSecurePin, 42u);
    EXPECT_EQ(record_.priv.dwJobTypeOption & 0x2, 0u);
    EXPECT_STREQ(record_.priv.szJobName, L"Report");
}

TEST_F(JobTypeDialog, EditsRejectKeystrokesOutsideTheirAlphabetAndLength) {
    Run({[](HWND d) {
        HWND name = GetDlgItem(d, kNameEdit);
        HWND pin = GetDlgItem(d, kPinEdit);
        TypeChars(name, L"ab\"c");
        EXPECT_EQ(Text(d, kNameEdit), L"abc");
        DWORD caret = 0;
        TypeChars(name, L"\"");
        // EM_GETSEL writes the start of the selection through wParam. A rejected quote must leave
        // the caret behind the three accepted characters.
        SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        EXPECT_EQ(caret, 3u);
        // Three characters are present, so 13 more fit: 0 to 9 and A to C go in, D to G are
        // dropped.
        TypeChars(name, L"0123456789ABCDEFG");  // 16 characters at most
        EXPECT_EQ(Text(d, kNameEdit), L"abc0123456789ABC");
        // Pasted text is checked as a whole.
        SetText(d, kNameEdit, L"tab\there");
        EXPECT_EQ(Text(d, kNameEdit), L"abc0123456789ABC");
        // The x, the hyphen and the space are dropped one by one, and the 5 is refused because
        // 1234 already fills the four places.
        TypeChars(pin, L"1x2-3 45");
        EXPECT_EQ(Text(d, kPinEdit), L"1234");
        Press(d, IDCANCEL);
    }});
}

TEST_F(JobTypeDialog, PinEditIsMaskedAndShowsAStoredPinWithLeadingZeros) {
    // Replaces the 0x2 from SetUp, so the stored PIN is shown and the box for 0x4 is checked.
    record_.priv.dwJobTypeOption = 0x4;
    record_.priv.dwSecurePin = 7;
    wcscpy(record_.priv.szJobName, L"Payroll");
    Run({[](HWND d) {
        HWND pin = GetDlgItem(d, kPinEdit);
        EXPECT_TRUE(GetWindowLongW(pin, GWL_STYLE) & ES_PASSWORD);
        EXPECT_NE(SendMessageW(pin, EM_GETPASSWORDCHAR, 0, 0), 0);
        // Reading from within the same process returns the real text, not the mask characters. The
        // number 7 is padded to four digits.
        EXPECT_EQ(Text(d, kPinEdit), L"0007");
        EXPECT_EQ(Text(d, kNameEdit), L"Payroll");
        EXPECT_EQ(IsDlgButtonChecked(d, kStoredCheck), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, kEmptyNameCheck), BST_UNCHECKED);
        wchar_t title[64] = {};
        GetWindowTextW(d, title, 64);
        EXPECT_STREQ(title, L"Job Type Settings");
        EXPECT_TRUE(GetWindowLongW(d, GWL_EXSTYLE) & WS_EX_TOPMOST);
        Press(d, IDCANCEL);
    }});
}

TEST_F(JobTypeDialog, EmptyJobNameNeedsItsCheckBox) {
    bool ok = Run({
        [](HWND d) {
            // The PIN is valid here, so the refusal can only come from the missing name.
            TypeChars(GetDlgItem(d, kPinEdit), L"1234");
            Press(d, IDOK);
        },
        ExpectWarning(7600),
        [](HWND d) {
            EXPECT_EQ(GetFocus(), GetDlgItem(d, kNameEdit));
            CheckDlgButton(d, kEmptyNameCheck, BST_CHECKED);
            CheckDlgButton(d, kStoredCheck, BST_CHECKED);
            Press(d, IDOK);
        },
    });
    EXPECT_TRUE(ok);
    EXPECT_STREQ(record_.priv.szJobName, L"");
    // Each checked box sets its own bit, 0x1 for the empty name and 0x4 for kStoredCheck. The 0x2
    // from SetUp is gone because a PIN was stored.
    EXPECT_EQ(record_.priv.dwJobTypeOption, 0x1u | 0x4u);
    EXPECT_EQ(record_.priv.dwSecurePin, 1234u);
}

// A refused OK stores nothing: the job name typed before the PIN was refused does not reach the
// record when the dialog is then cancelled.
TEST_F(JobTypeDialog, CancelAfterARefusedOkLeavesTheRecordAlone) {
    wcscpy(record_.priv.szJobName, L"Old");
    record_.priv.dwSecurePin = 1111;
    // A full copy allows a byte comparison at the end, which catches a change in any field and not
    // just in those the dialog shows.
    SettingsRecord before = record_;
    bool ok = Run({
        [](HWND d) {
            SetText(d, kNameEdit, L"New");
            TypeChars(GetDlgItem(d, kPinEdit), L"9");
            CheckDlgButton(d, kStoredCheck, BST_CHECKED);
            Press(d, IDOK);
        },
        ExpectWarning(7601),
        [](HWND d) { Press(d, IDCANCEL); },
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(memcmp(&before, &record_, sizeof before), 0);
}

TEST_F(JobTypeDialog, PrintTimeTemplateRunsTheSameDialog) {
    // The last argument selects the print-time variant. It has to use the same control ids, since
    // the steps address them unchanged.
    bool ok = Run(
        {[](HWND d) {
            SetText(d, kNameEdit, L"Night run");
            SetText(d, kPinEdit, L"9876");
            Press(d, IDOK);
        }},
        true);
    EXPECT_TRUE(ok);
    EXPECT_STREQ(record_.priv.szJobName, L"Night run");
    EXPECT_EQ(record_.priv.dwSecurePin, 9876u);
}

// Names take up to 16 characters and refuse the quote, the tab and accented letters; PINs take up
// to four digits. The empty text passes both checks because a field must be clearable while
// editing; whether it may be stored is decided on OK.
TEST(JobTypeText, AlphabetsOfTheEdits) {
    struct Case {
        const wchar_t* text;
        bool name;
        bool pin;
    } cases[] = {
        {L"", true, true},
        {L"0042", true, true},
        {L"12345", true, false},
        {L"Job ~}!", true, false},
        {L"a\"b", false, false},
        {L"0123456789abcdef", true, false},
        {L"0123456789abcdefg", false, false},
        {L"tab\t", false, false},
        {L"\u00e9t\u00e9", false, false},
        {L"-1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(IsJobNameText(c.text), c.name);
        EXPECT_EQ(IsPinText(c.text), c.pin);
    }
}

}  // namespace
}  // namespace qelt
