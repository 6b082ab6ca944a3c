// Pictures of windows and drawing routines for pixel checks: a 32-bit top-down DIB section in a
// memory DC, filled by WM_PRINTCLIENT / WM_PRINT, from a shown window's own DC, or by any routine
// that draws on a DC.
#pragma once

#include <windows.h>

#include <cstdint>

namespace qelt::test {

class DibCapture {
public:
    DibCapture() = default;
    DibCapture(int width, int height);
    DibCapture(DibCapture&& other) noexcept;
    DibCapture& operator=(DibCapture&& other) noexcept;
    DibCapture(const DibCapture&) = delete;
    DibCapture& operator=(const DibCapture&) = delete;
    ~DibCapture();

    explicit operator bool() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint32_t* Bits() const { return bits_; }
    // The pixel as RGB(); CLR_INVALID outside the picture.
    COLORREF Pixel(int x, int y) const;
    void Fill(COLORREF colour);
    bool SavePng(const wchar_t* path) const;

private:
    void Release();

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The client area of hwnd as the window draws it for WM_PRINTCLIENT (children included).
DibCapture CaptureClient(HWND hwnd);
// A window on screen: its client area as painted (children included), read from its own DC.
// A hidden window: the whole window, frame and children, each drawn through WM_PRINT at its place
// (push buttons, check boxes and labels draw nothing for WM_PRINT there).
DibCapture CaptureWindow(HWND hwnd);

}  // namespace qelt::test
