/*
 * Encodes a block of 32-bit pixels as a PNG through WIC. SavePng checks the arguments, enters COM
 * and calls EncodePng, which builds the chain of factory, stream, encoder and frame and leaves at
 * the first failing step. The COM pointers are locals of EncodePng, so they are released before
 * ComScope leaves COM and before a failed file is deleted.
 */
#include "platform/png_writer.h"

#include <windows.h>
#include <initguid.h>
#include <wincodec.h>

#include "platform/com_ptr.h"

namespace qelt {
namespace {

// Keeps COM initialised for the length of one call when this thread had not initialised it.
class ComScope {
public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // S_FALSE, for a thread that already had COM, is a success too and needs its own
        // CoUninitialize. A refusal because of another threading model needs none.
        if (SUCCEEDED(hr_))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT hr_;
};

HRESULT EncodePng(const wchar_t* path, const BYTE* pixels, UINT width, UINT height, UINT stride) {
    ComPtr<IWICImagingFactory> factory;
    RETURN_IF_FAILED(CreateInProc(CLSID_WICImagingFactory, IID_IWICImagingFactory, &factory));
    ComPtr<IWICStream> stream;
    RETURN_IF_FAILED(factory->CreateStream(stream.put()));
    RETURN_IF_FAILED(stream->InitializeFromFilename(path, GENERIC_WRITE));
    ComPtr<IWICBitmapEncoder> encoder;
    RETURN_IF_FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()));
    RETURN_IF_FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache));
    ComPtr<IWICBitmapFrameEncode> frame;
    RETURN_IF_FAILED(encoder->CreateNewFrame(frame.put(), nullptr));
    RETURN_IF_FAILED(frame->Initialize(nullptr));
    RETURN_IF_FAILED(frame->SetSize(width, height));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    // The call may overwrite format with the nearest layout the encoder supports, so the
    // comparison below decides whether the pixels can be written unchanged.
    RETURN_IF_FAILED(frame->SetPixelFormat(&format));
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGR)) {
        // The encoder wants another layout: let a converter produce it from our pixels.
        ComPtr<IWICBitmap> bitmap;
        RETURN_IF_FAILED(factory->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGR, stride,
                                                         stride * height, const_cast<BYTE*>(pixels), bitmap.put()));
        ComPtr<IWICFormatConverter> converter;
        RETURN_IF_FAILED(factory->CreateFormatConverter(converter.put()));
        RETURN_IF_FAILED(converter->Initialize(bitmap.get(), format, WICBitmapDitherTypeNone, nullptr, 0.0,
                                               WICBitmapPaletteTypeCustom));
        RETURN_IF_FAILED(frame->WriteSource(converter.get(), nullptr));
    } else {
        RETURN_IF_FAILED(frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(pixels)));
    }
    // The frame must be committed before the encoder, whose commit finishes the file.
    RETURN_IF_FAILED(frame->Commit());
    return encoder->Commit();
}

}  // namespace

bool SavePng(const wchar_t* path, const void* bgraPixels, int width, int height, int strideBytes) {
    // The last test keeps stride * height within 31 bits, so that product cannot wrap in
    // EncodePng: with a stride of 400 bytes, 5368709 rows pass and 5368710 do not.
    if (!path || !*path || !bgraPixels || width <= 0 || height <= 0 || strideBytes < width * 4 ||
        height > 0x7FFFFFFF / strideBytes)
        return false;
    ComScope com;
    const HRESULT hr = EncodePng(path, static_cast<const BYTE*>(bgraPixels), static_cast<UINT>(width),
                                 static_cast<UINT>(height), static_cast<UINT>(strideBytes));
    if (FAILED(hr)) {
        DeleteFileW(path);
        return false;
    }
    return true;
}

}  // namespace qelt
