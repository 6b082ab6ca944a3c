// The custom controls driven by message as a dialog would drive them.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "controls/bitmap_control.h"
#include "controls/control_classes.h"
#include "controls/region_select.h"
#include "tests/support/paths.h"

namespace qelt {
namespace {

// One WM_COMMAND as the parent saw it: the control id from the low word of wParam, and lParam
// unchanged. The notification code in the high word is dropped.
struct Command {
    int id;
    LPARAM lParam;
};
std::vector<Command> g_commands;

// Records commands in the global list. The tests run no message loop, so a command is seen only if
// the control sends it directly; a posted one would still be waiting in the queue when the
// expectations run.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        g_commands.push_back({LOWORD(wParam), lParam});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HMODULE FixtureModule() {
    // Loaded once for the whole run and shared by the tests. As a data file it offers its
    // resources only, and none of its code runs.
    static HMODULE module = LoadLibraryExW(
        (test::BuildDir() + L"\\tests\\resource_fixtures\\QTCTLFIX.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

class ControlTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // A null module registers the built-in class names, which the tests below use when they
        // create controls.
        ASSERT_TRUE(RegisterControlClasses(nullptr));
        WNDCLASSEXW wc = {sizeof wc};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"QtControlParent";
        // The result is not checked because this setup runs again for the RegionTest suite, where
        // the parent class already exists and the call fails harmlessly.
        RegisterClassExW(&wc);
    }
    void SetUp() override {
        // The list is global, so commands left from an earlier test would otherwise be counted
        // here.
        g_commands.clear();
        parent_ = CreateWindowExW(0, L"QtControlParent", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    // Destroying the parent destroys its child controls too, so tests do not clean up the controls
    // they create.
    void TearDown() override { DestroyWindow(parent_); }

    // The default size matters to the mouse tests: (20, 20) lies inside a 60 by 40 control and
    // (200, 150) outside it.
    HWND Child(const wchar_t* cls, DWORD style, int id, int w = 60, int h = 40) {
        return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    }
    static void Click(HWND control, int x, int y) {
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    HWND parent_ = nullptr;
};

// Brightness is added and contrast scales the distance from 128. For input 100 that distance is
// -28: contrast 64 makes it -56, giving 72, and contrast -64 makes it -14, giving 114. At 128 or
// -128 the result is 128 whatever the input. Brightness 300 counts as 255, so 1 becomes 256 and is
// cut to 255.
TEST(ColourAdjustment, FollowsTheChannelRule) {
    struct Case {
        const char* what;
        ColourAdjustment a;
        BYTE in;
        BYTE out;
    } cases[] = {
        {"neutral", {}, 100, 100},
        {"brightness adds", {{10, 10, 10}, {}, 0}, 100, 110},
        {"brightness clamped to 255 and the result to 0..255", {{300, 300, 300}, {}, 0}, 1, 255},
        {"negative brightness floors at 0", {{-255, -255, -255}, {}, 0}, 100, 0},
        {"contrast 64 doubles around 128", {{}, {64, 64, 64}, 0}, 100, 72},
        {"contrast -64 halves towards 128", {{}, {-64, -64, -64}, 0}, 100, 114},
        {"contrast 128 gives flat grey", {{}, {128, 128, 128}, 0}, 250, 128},
        {"contrast beyond 128 is clamped", {{}, {500, 500, 500}, 0}, 10, 128},
        {"contrast -128 gives flat grey", {{}, {-128, -128, -128}, 0}, 10, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RGBQUAD out = AdjustColour(RGBQUAD{c.in, c.in, c.in, 0}, c.a);
        EXPECT_EQ(out.rgbRed, c.out);
        EXPECT_EQ(out.rgbGreen, c.out);
        EXPECT_EQ(out.rgbBlue, c.out);
    }
}

TEST(ColourAdjustment, ChannelsAreAdjustedApartAndSaturationChangesFirst) {
    const RGBQUAD red = {0, 0, 200, 0};  // blue, green, red
    // The adjustment lists red first, while RGBQUAD starts with blue. Only red moves here, from
    // 200 to 250.
    ColourAdjustment onlyRed = {{50, 0, 0}, {}, 0};
    const RGBQUAD brighter = AdjustColour(red, onlyRed);
    EXPECT_EQ(brighter.rgbRed, 250);
    EXPECT_EQ(brighter.rgbGreen, 0);
    // Without saturation each channel takes the largest one, 200, and not an average of the three.
    ColourAdjustment grey = {{}, {}, -100};
    const RGBQUAD washed = AdjustColour(red, grey);
    EXPECT_EQ(washed.rgbRed, 200);
    EXPECT_EQ(washed.rgbGreen, 200) << "no saturation left: every channel at the value";
    EXPECT_EQ(washed.rgbBlue, 200);
    const RGBQUAD same = AdjustColour(RGBQUAD{30, 60, 90, 0}, ColourAdjustment{{}, {}, 0});
    EXPECT_EQ(same.rgbGreen, 60);
}

TEST_F(ControlTest, BitmapWithoutPushStyleNeverCommandsNorTakesFocus) {
    HWND bmp = Child(L"VARNELBITMAP_CTL", 0, 60);
    // Focus starts on the parent, so a control that took it on the click would be noticed.
    SetFocus(parent_);
    SendMessageW(bmp, kBmpSetPicture, reinterpret_cast<WPARAM>(FixtureModule()), 9001);
    Click(bmp, 20, 20);
    SendMessageW(bmp, WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(g_commands.empty());
    EXPECT_NE(GetFocus(), bmp);
}

TEST_F(ControlTest, PushBitmapCommandsOnReleaseInsideAndOnSpace) {
    HWND bmp = Child(L"VARNELBITMAP_CTL", kBmpPushButton, 61);
    SendMessageW(bmp, kBmpSetPicture, reinterpret_cast<WPARAM>(FixtureModule()), 9001);
    Click(bmp, 20, 20);
    EXPECT_EQ(GetFocus(), bmp);
    SendMessageW(bmp, WM_KEYUP, VK_SPACE, 0);
    // Pressed inside, released outside: nothing.
    SendMessageW(bmp, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageW(bmp, WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
    // Two commands from three gestures: the click and the space key count, the release outside
    // does not.
    ASSERT_EQ(g_commands.size(), 2u);
    for (const Command& c : g_commands) {
        EXPECT_EQ(c.id, 61);
        EXPECT_EQ(c.lParam, 2);
    }
}

TEST_F(ControlTest, DisabledBitmapIgnoresMouseAndKeys) {
    HWND bmp = Child(L"VARNELBITMAP_CTL", kBmpPushButton, 62);
    // SendMessage reaches the window procedure whatever the window's enabled state, so the control
    // itself has to refuse the input while this state is set.
    SendMessageW(bmp, kBmpSetDisabled, 1, 1);
    Click(bmp, 20, 20);
    SendMessageW(bmp, WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(g_commands.empty());
    SendMessageW(bmp, kBmpSetDisabled, 0, 1);
    Click(bmp, 20, 20);
    // Exactly one command also shows that the input refused earlier was not kept and replayed.
    EXPECT_EQ(g_commands.size(), 1u);
}

TEST_F(ControlTest, BitmapKeepsTheLatchedState) {
    HWND bmp = Child(L"VARNELBITMAP_CTL", kBmpPushButton, 63);
    EXPECT_EQ(SendMessageW(bmp, kBmpGetLatched, 0, 0), 0);
    SendMessageW(bmp, kBmpSetLatched, 1, 1);
    EXPECT_EQ(SendMessageW(bmp, kBmpGetLatched, 0, 0), 1);
    EXPECT_EQ(SendMessageW(bmp, kBmpQuery, 0, 0), 1);
}

class RegionTest : public ControlTest {
protected:
    void SetUp() override {
        // The base setup must run first, since it creates the parent that Child needs.
        ControlTest::SetUp();
        // Three 10 x 10 fields side by side over a 30 x 10 picture drawn at its own size.
        region_ = Child(L"VARNELPAGE_REGION_CTL", kRgnOwnSize, 150, 30, 10);
        SendMessageW(region_, kRgnSetPicture, reinterpret_cast<WPARAM>(FixtureModule()), 9005);
        HRGN regions[3];
        for (int i = 0; i < 3; ++i)
            regions[i] = CreateRectRgn(i * 10, 0, i * 10 + 10, 10);
        ASSERT_EQ(SendMessageW(region_, kRgnSetRegions, 3, reinterpret_cast<LPARAM>(regions)), 1);
    }
    void Key(UINT vk) { SendMessageW(region_, WM_KEYUP, vk, 0); }
    // Returns -1 when nothing was reported, which keeps that case apart from a report of index 0.
    LPARAM LastIndex() const { return g_commands.empty() ? -1 : g_commands.back().lParam; }
    HWND region_ = nullptr;
};

TEST_F(RegionTest, ArrowKeysWrapAround) {
    EXPECT_EQ(SendMessageW(region_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    SendMessageW(region_, kRgnSelect, 0, 0);
    EXPECT_TRUE(g_commands.empty()) << "a selection by message is not reported back";
    struct Step {
        UINT key;
        // Starting from 0, Up wraps back to 2 and Right wraps on to 0; Down gives 1, Left gives 0
        // and a second Left wraps to 2 again.
        LPARAM index;
    } steps[] = {{VK_UP, 2}, {VK_RIGHT, 0}, {VK_DOWN, 1}, {VK_LEFT, 0}, {VK_LEFT, 2}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(LastIndex(), s.index) << "key " << s.key;
        EXPECT_EQ(g_commands.back().id, 150);
    }
}

TEST_F(RegionTest, ClickSelectsOnlyWhenReleasedInThePressedRegion) {
    Click(region_, 15, 5);
    EXPECT_EQ(LastIndex(), 1);
    g_commands.clear();
    // Pressed at x 5 in region 0 and released at x 25 in region 2. Had the press alone selected
    // region 0, the Right key below would report 1 and not 2.
    SendMessageW(region_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(region_, WM_LBUTTONUP, 0, MAKELPARAM(25, 5));
    EXPECT_TRUE(g_commands.empty());
    Key(VK_RIGHT);
    EXPECT_EQ(LastIndex(), 2) << "the failed click left the selection on the second region";
}

TEST_F(RegionTest, OutOfRangeIndexSelectsTheFirstAndStyleNeedsWparamOne) {
    // There are only indices 0 to 2. Were 7 cut to the last one, Right would wrap to 0; the
    // expected 1 shows that the selection went to 0.
    SendMessageW(region_, kRgnSelect, 7, 0);
    Key(VK_RIGHT);
    EXPECT_EQ(LastIndex(), 1);
    EXPECT_EQ(SendMessageW(region_, kRgnSetStyle, 0, 1), 255);
    EXPECT_EQ(SendMessageW(region_, kRgnSetStyle, 1, 0), 1);
}

// Registration that fails at the third class.
int g_registered = 0;
// Counts its calls and returns 0, as a failed registration does, on the third. The first two
// classes really are registered, so there is something to unwind. The counter has to be reset
// before each use.
ATOM FailThird(const WNDCLASSEXW* wc) {
    return ++g_registered == 3 ? 0 : RegisterClassExW(wc);
}

TEST(ControlClasses, NamesComeFromTheDialogModuleAndFailureUnwinds) {
    HMODULE fixture = FixtureModule();
    ASSERT_NE(fixture, nullptr);
    wchar_t name[129];
    ControlClassName(fixture, 0, name, ARRAYSIZE(name));
    EXPECT_STREQ(name, L"QtBitmapCtl");
    // Without a module the built-in name is used, here for index 1.
    ControlClassName(nullptr, 1, name, ARRAYSIZE(name));
    EXPECT_STREQ(name, L"VARNELPAGE_REGION_CTL");

    g_registered = 0;
    EXPECT_FALSE(RegisterControlClassesWith(fixture, FailThird));
    WNDCLASSEXW wc = {sizeof wc};
    // These names differ from the built-in ones, so classes registered by the other suites cannot
    // disturb this check.
    for (const wchar_t* cls : {L"QtBitmapCtl", L"QtRegionCtl", L"QtWatermarkCtl", L"QtLayoutCtl"})
        EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), cls, &wc)) << "left registered: " << cls;

    ASSERT_TRUE(RegisterControlClasses(fixture));
    EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"QtLayoutCtl", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS));
    EXPECT_EQ(wc.cbWndExtra, 8);
    EXPECT_TRUE(RegisterControlClasses(fixture)) << "registering again leaves the classes as they are";
}

}  // namespace
}  // namespace qelt
