// The watermark dialog (template 901): the list of watermarks with the no-watermark line first,
// the preview, New / Edit / Remove, first page only; and its editor (template 1000) for the text,
// font, size, angle, colour, position, offsets and frame of one watermark.
#pragma once

#include <windows.h>

#include "model/watermark_store.h"
#include "sheets/sheet_context.h"

namespace qelt {

enum WatermarkControl : int {
    kWatermarkList = 911,
    kWatermarkPreviewControl = 912,
    kWatermarkNew = 913,
    kWatermarkDelete = 914,
    kWatermarkEdit = 915,
    kWatermarkFirstPage = 916,
    kWatermarkPending = 2715,
    kWatermarkText = 1011,
    kWatermarkSize = 1013,
    kWatermarkSizeSlider = 1014,
    kWatermarkAngle = 1016,
    kWatermarkAngleSlider = 1017,
    kWatermarkFont = 1018,
    kWatermarkColour = 1019,
    kWatermarkTrimFirst = 1021,  // 1021..1024: none, circle, frame, double frame
    kWatermarkBase = 1031,
    kWatermarkX = 1034,
    kWatermarkXArrows = 1035,
    kWatermarkY = 1037,
    kWatermarkYArrows = 1038,
    kWatermarkSizeArrows = 2717,
    kWatermarkAngleArrows = 2718,
    kWatermarkNoOffset = 2719,
    kWatermarkOffset = 2720,
    kWatermarkXSlider = 2721,
    kWatermarkYSlider = 2722,
};

// The owner's question whether to save a pending edit.
constexpr UINT kWatermarkSavePrompt = WM_USER;

// Runs the watermark dialog over the context's working record and list; true on OK (the list is
// stored, the record holds the selection).
bool OpenWatermarkDialog(HWND owner, SheetContext* context);

// Runs the editor on the context's working entry; true on OK, with the entry read back.
bool RunWatermarkEditor(HWND owner, SheetContext* context, bool* pendingEdit);

// Sends the preview an entry in the dialogs' order: offsets, size, text, colour, base position,
// trim, angle and font without repaint, then page size, margins and least distances with it.
void FeedWatermarkPreview(HWND preview, const WatermarkEntry& entry, const SheetContext& context);

}  // namespace qelt

extern "C" INT_PTR CALLBACK WatermarkDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK WatermarkEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
