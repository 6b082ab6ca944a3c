#include "host/harness/dib_capture.h"

#include <gtest/gtest.h>

namespace qelt::test {
namespace {

// A shown window with a push button, a label and a check box: the picture must hold their text,
// not just an empty face where the control stands.
class ShownWindowCapture : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW cls = {};
        cls.lpfnWndProc = DefWindowProcW;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        cls.lpszClassName = L"QtCaptureParent";
        RegisterClassW(&cls);
        parent_ = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 40, 40, 240, 120, nullptr,
                                  nullptr, cls.hInstance, nullptr);
        ASSERT_TRUE(parent_);
    }
    void TearDown() override {
        if (parent_)
            DestroyWindow(parent_);
    }

    HWND Add(const wchar_t* cls, const wchar_t* text, DWORD style, RECT box) {
        HWND control = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, box.left, box.top,
                                       box.right - box.left, box.bottom - box.top, parent_, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return control;
    }

    HWND parent_ = nullptr;
};

// Pixels in the box close to the control text colour.
int TextPixels(const DibCapture& picture, const RECT& box) {
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const COLORREF c = picture.Pixel(x, y);
            if (c != CLR_INVALID && abs(GetRValue(c) - GetRValue(ink)) < 60 &&
                abs(GetGValue(c) - GetGValue(ink)) < 60 && abs(GetBValue(c) - GetBValue(ink)) < 60)
                ++count;
        }
    return count;
}

TEST_F(ShownWindowCapture, ShowsTheTextOfButtonsLabelsAndCheckBoxes) {
    struct Case {
        const wchar_t* cls;
        DWORD style;
        RECT box;
        RECT text;  // where only the caption draws in the text colour (no edges, no check mark box)
    } cases[] = {
        {L"BUTTON", BS_PUSHBUTTON, {10, 10, 110, 40}, {16, 16, 104, 34}},
        {L"STATIC", SS_LEFT, {10, 60, 110, 80}, {10, 60, 110, 80}},
        {L"BUTTON", BS_AUTOCHECKBOX, {130, 10, 230, 40}, {160, 10, 230, 40}},
        {L"BUTTON", BS_AUTORADIOBUTTON, {130, 60, 230, 90}, {160, 60, 230, 90}},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(Add(c.cls, L"Wording", c.style, c.box));
    DibCapture picture = CaptureWindow(parent_);
    ASSERT_EQ(picture.Width(), 240);
    ASSERT_EQ(picture.Height(), 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.left << "," << c.box.top);
        EXPECT_GT(TextPixels(picture, c.text), 20);
    }
    // The free face between the controls is the window's background, not left unpainted.
    EXPECT_EQ(picture.Pixel(120, 100), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(TextPixels(picture, RECT{10, 95, 110, 115}), 0);
}

}  // namespace
}  // namespace qelt::test
