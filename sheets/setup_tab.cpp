// The Setup tab: paper, source, media, layout and two-sided printing.
#include "sheets/page_frame.h"
#include "sheets/tab_pages.h"

namespace qelt {
namespace {

const LabelEntry kLabels[] = {
    {110, 2300}, {111, 2319}, {113, 2317}, {115, 2306}, {117, 9700}, {120, 5300}, {122, 5315},
    {130, 4241}, {133, 4240}, {140, 9601}, {142, 9602}, {143, 9603}, {442, 7700}, {20, 2207},
};

const DWORD kHelpTopics[] = {
    110, 5020, 111, 5020, 112, 5020, 113, 5021, 114, 5021, 115, 5022, 116, 5022, 117, 5030,
    120, 5031, 121, 5031, 122, 5031, 130, 5025, 131, 5025, 132, 5025, 133, 5025, 140, 5026,
    141, 5026, 142, 5026, 143, 5026, 150, 5021, 30, 5028, 31, 5028, 33, 5028, 70, 5350,
    60, 5010, 442, 5311, 20, 5027, 0,
};

const int kEditable[] = {111, 112, 113, 114, 115, 116, 117, 121, 122, 131, 132, 141, 142, 143,
                         70, 150, 30, 31, 60, 20, 21};

const TabFrame kFrame = {
    kLabels, ARRAYSIZE(kLabels), kHelpTopics, 5029, 133, kEditable, ARRAYSIZE(kEditable), nullptr, nullptr, true,
};

}  // namespace

INT_PTR CALLBACK SetupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    if (PageFrameMessage(page, message, wParam, lParam, kFrame, &result))
        return result;
    return result;
}

}  // namespace qelt
