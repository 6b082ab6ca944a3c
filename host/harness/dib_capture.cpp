/*
 * Keeps a bitmap whose pixels can be read straight from memory and has windows drawn into it. The
 * constructor either gets both the memory DC and the bitmap or leaves the object empty, and the
 * capture functions return an empty picture when they fail, so callers test it as a bool before
 * use. Drawing goes through GDI on the DC while Pixel, Fill and SavePng touch the memory directly,
 * which is why they call GdiFlush first. CaptureWindow copies from the window's DC when the window
 * is visible and has it draw itself when it is hidden.
 */
#include "host/harness/dib_capture.h"

#include <utility>

#include "platform/png_writer.h"

namespace qelt::test {

// The members are set only after both GDI objects exist, so a failed or zero-sized picture keeps
// null handles and a size of 0 by 0.
DibCapture::DibCapture(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!bitmap || !dc) {
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        return;
    }
    dc_ = dc;
    bitmap_ = bitmap;
    oldBitmap_ = SelectObject(dc, bitmap);
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    Fill(RGB(0xDE, 0xAD, 0xBE));  // a sentinel no drawing routine uses
}

// The source is left with null handles and zero size, so its destructor frees nothing and each GDI
// object keeps one owner.
DibCapture::DibCapture(DibCapture&& other) noexcept
    : dc_(std::exchange(other.dc_, nullptr)),
      bitmap_(std::exchange(other.bitmap_, nullptr)),
      oldBitmap_(std::exchange(other.oldBitmap_, nullptr)),
      bits_(std::exchange(other.bits_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

DibCapture& DibCapture::operator=(DibCapture&& other) noexcept {
    if (this != &other) {
        Release();
        dc_ = std::exchange(other.dc_, nullptr);
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        oldBitmap_ = std::exchange(other.oldBitmap_, nullptr);
        bits_ = std::exchange(other.bits_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

DibCapture::~DibCapture() {
    Release();
}

void DibCapture::Release() {
    if (dc_) {
        // A bitmap cannot be deleted while a DC has it selected, so the DC's first bitmap goes
        // back in before both are freed.
        SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
    }
    if (bitmap_)
        DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
}

COLORREF DibCapture::Pixel(int x, int y) const {
    if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return CLR_INVALID;
    // GDI may batch drawing calls; without the flush the memory could still lack the latest ones.
    // Code reading through Bits() has to flush for itself.
    GdiFlush();
    // A pixel is stored as 0x00RRGGBB while a COLORREF has red lowest: the stored 0x00DEADBE comes
    // back as RGB(0xDE, 0xAD, 0xBE). The cast to size_t keeps the row offset from overflowing an
    // int.
    const uint32_t bgr = bits_[static_cast<size_t>(y) * width_ + x];
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

void DibCapture::Fill(COLORREF colour) {
    if (!bits_)
        return;
    GdiFlush();
    const uint32_t bgr = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i)
        bits_[i] = bgr;
}

bool DibCapture::SavePng(const wchar_t* path) const {
    GdiFlush();
    return bits_ && qelt::SavePng(path, bits_, width_, height_, width_ * 4);
}

DibCapture CaptureClient(HWND hwnd) {
    RECT client = {};
    if (!GetClientRect(hwnd, &client))
        return DibCapture();
    // A client rectangle starts at 0, 0, so right and bottom are its width and height; an empty
    // client area gives an empty picture and no message is sent.
    DibCapture picture(client.right, client.bottom);
    if (picture)
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Dc()),
                     PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    return picture;
}

namespace {

struct PrintChildren {
    HWND top;
    HDC dc;
    POINT origin;  // the top window's screen position
};

// Draws each visible child at its place; dialog controls do not all honour PRF_CHILDREN.
BOOL CALLBACK PrintChild(HWND child, LPARAM param) {
    const auto* job = reinterpret_cast<const PrintChildren*>(param);
    if (!IsWindowVisible(child))
        return TRUE;
    RECT box = {};
    GetWindowRect(child, &box);
    const int saved = SaveDC(job->dc);
    SetViewportOrgEx(job->dc, box.left - job->origin.x, box.top - job->origin.y, nullptr);
    SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(job->dc),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    RestoreDC(job->dc, saved);
    return TRUE;
}

// A window on screen has what is still unpainted painted now, then its client area is copied from
// the window's own DC: that is what a person sees, including the controls that draw nothing for
// WM_PRINT (buttons, check boxes, labels). The caption and border belong to the window manager and
// are left out.
DibCapture CopyShownWindow(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT window = {};
    RECT client = {};
    POINT corner = {0, 0};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    ClientToScreen(hwnd, &corner);
    DibCapture picture(client.right, client.bottom);
    HDC own = picture ? GetWindowDC(hwnd) : nullptr;
    if (!own)
        return DibCapture();
    // A window DC starts at the outer corner, frame included, so the source is shifted by the
    // frame: a window at 100, 100 whose client area begins at 108, 131 is read from 8, 31.
    const bool copied = BitBlt(picture.Dc(), 0, 0, client.right, client.bottom, own, corner.x - window.left,
                               corner.y - window.top, SRCCOPY);
    ReleaseDC(hwnd, own);
    return copied ? std::move(picture) : DibCapture();
}

void PrintHiddenWindow(HWND hwnd, const DibCapture& picture, const RECT& box) {
    SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(picture.Dc()),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    // EnumChildWindows visits descendants parent first, so nested children land on top.
    PrintChildren job = {hwnd, picture.Dc(), {box.left, box.top}};
    EnumChildWindows(hwnd, PrintChild, reinterpret_cast<LPARAM>(&job));
}

}  // namespace

DibCapture CaptureWindow(HWND hwnd) {
    if (IsWindowVisible(hwnd))
        return CopyShownWindow(hwnd);
    RECT box = {};
    if (!GetWindowRect(hwnd, &box))
        return DibCapture();
    DibCapture picture(box.right - box.left, box.bottom - box.top);
    if (picture)
        PrintHiddenWindow(hwnd, picture, box);
    return picture;
}

}  // namespace qelt::test
