// PNG files from 32-bit pixel blocks, written by the platform's imaging component.
#pragma once

namespace qelt {

// Writes width x height pixels of 32-bit top-down BGRA (alpha ignored), rows strideBytes apart,
// as a PNG file at path. COM is initialised for the call when the thread has not done it.
// False when the arguments are unusable or any step of the encoder fails; a partly written file
// is removed.
bool SavePng(const wchar_t* path, const void* bgraPixels, int width, int height, int strideBytes);

}  // namespace qelt
