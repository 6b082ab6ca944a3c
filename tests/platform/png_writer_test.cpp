/*
 * Checks PNG saving by a round trip and by refusal. A picture drawn with GDI is saved to a scratch
 * folder, decoded again through the Windows Imaging Component and compared at chosen pixels. The
 * decoder needs COM, so the test that uses it initializes COM first. The second test passes
 * unusable arguments straight to SavePng and expects failure with no file left behind.
 */
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <vector>

#include "platform/com_ptr.h"
#include "host/harness/dib_capture.h"
#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

// Decodes a PNG back through the imaging component into 32-bit BGR rows.
std::vector<uint32_t> DecodePng(const std::wstring& path, UINT* width, UINT* height) {
    // These pointers are local, so the imaging objects are released on return, before the calling
    // test reaches CoUninitialize.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    // Each step uses the object the step before it made, and || stops at the first failure. The
    // caller then gets an empty vector, and a size that may never have been set, which is why it
    // starts width and height at 0.
    if (FAILED(CreateInProc(CLSID_WICImagingFactory, IID_IWICImagingFactory, &factory)) ||
        FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(width, height)) ||
        FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return {};
    // The cast makes the product size_t rather than UINT. Rows are packed at width * 4 bytes, so
    // pixel (x, y) is found at y * width + x.
    std::vector<uint32_t> pixels(static_cast<size_t>(*width) * *height);
    if (FAILED(converter->CopyPixels(nullptr, *width * 4, static_cast<UINT>(pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(pixels.data()))))
        return {};
    return pixels;
}

TEST(PngWriter, WritesWhatWasDrawn) {
    // SUCCEEDED also accepts S_FALSE, returned when COM is already initialized on this thread;
    // that call too has to be balanced by CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    test::ScratchFolder dir;
    test::DibCapture picture(40, 30);
    ASSERT_TRUE(picture);
    picture.Fill(RGB(255, 255, 255));
    RECT box = {10, 5, 20, 25};
    HBRUSH red = CreateSolidBrush(RGB(200, 10, 20));
    FillRect(picture.Dc(), &box, red);
    DeleteObject(red);
    // Checked before saving, so a drawing failure is not mistaken for a fault of the PNG writer.
    ASSERT_EQ(picture.Pixel(10, 5), RGB(200, 10, 20));

    const std::wstring path = dir.File(L"shot.png");
    ASSERT_TRUE(picture.SavePng(path.c_str()));
    UINT width = 0, height = 0;
    const std::vector<uint32_t> pixels = DecodePng(path, &width, &height);
    ASSERT_EQ(width, 40u);
    ASSERT_EQ(height, 30u);
    ASSERT_EQ(pixels.size(), 40u * 30u);
    // FillRect leaves out the right and bottom edges, so red covers columns 10 to 19 and rows 5 to
    // 24: the first two checks are opposite corners, the last two lie just outside. The decoded
    // value is 0xRRGGBB, the reverse of COLORREF, so RGB(200, 10, 20) reads C8 0A 14; the mask
    // drops the unused top byte.
    EXPECT_EQ(pixels[5 * 40 + 10] & 0xFFFFFF, 0xC80A14u);
    EXPECT_EQ(pixels[24 * 40 + 19] & 0xFFFFFF, 0xC80A14u);
    EXPECT_EQ(pixels[4 * 40 + 10] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels[25 * 40 + 20] & 0xFFFFFF, 0xFFFFFFu);
    CoUninitialize();
}

TEST(PngWriter, RefusesUnusableArgumentsAndLeavesNoFile) {
    test::ScratchFolder dir;
    const std::wstring path = dir.File(L"bad.png");
    uint32_t pixels[4] = {};
    // Each row has one unusable argument. Two 32-bit pixels need 8 bytes a row, so a stride of 7
    // is too short.
    struct Case {
        const wchar_t* path;
        const void* pixels;
        int width, height, stride;
    } cases[] = {
        {nullptr, pixels, 2, 2, 8},      {L"", pixels, 2, 2, 8},
        {path.c_str(), nullptr, 2, 2, 8}, {path.c_str(), pixels, 0, 2, 8},
        {path.c_str(), pixels, 2, -1, 8}, {path.c_str(), pixels, 2, 2, 7},
        {L"Q:\\no\\such\\folder\\x.png", pixels, 2, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " stride " << c.stride);
        EXPECT_FALSE(SavePng(c.path, c.pixels, c.width, c.height, c.stride));
    }
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace qelt
