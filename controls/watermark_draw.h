// The watermark on a printed page: the selected watermark, read by its key from the user's list
// or else from the job's settings, drawn through GDI onto the page's device context and bracketed
// by two escapes for the rendering module.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/settings_record.h"

namespace qelt {

// Draws the watermark of flags (wWatermarkFlags; bit 1: first page only) on the page of dc. key
// names the watermark in the user's list (may be empty); settings supplies the values when the key
// is not found. dpi sizes the text and offsets, resolution the pen widths; minOffsetX/Y are the
// least distances from the page edges in 300-dpi dots. firstPageFlag says that this page is the
// one a first-page-only watermark goes on.
void DrawWatermarkOnPage(HDC dc,
                         const wchar_t* key,
                         uint16_t flags,
                         bool firstPageFlag,
                         int dpi,
                         int resolution,
                         int minOffsetX,
                         int minOffsetY,
                         const PrivateSettings& settings);

// Escapes sent around the drawing.
constexpr int kEscapeWatermarkBegin = 10000;
constexpr int kEscapeWatermarkEnd = 10001;

}  // namespace qelt
