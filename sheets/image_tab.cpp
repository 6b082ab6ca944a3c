// The Image tab: colour mode, colour adjustment, halftone, dithering, darkness and contrast.
#include "sheets/dialog_frame.h"
#include "sheets/tab_pages.h"

namespace qelt {
namespace {

// Texts, popup help and the controls a read-only sheet disables.
const ControlRow kControls[] = {
    {310, 5800, 5280},        {311, 5904, 5280, true},  {312, 5900, 5280, true},  {313, 5901, 5280, true},
    {314, 5902, 5280, true},  {315, 5903, 0, true},     {316, 7000, 0, true},     {320, 0, 5281, true},
    {330, 6000},              {331, 6101, 0, true},     {332, 6102, 0, true},     {333, 6100, 0, true},
    {340, 6300, 5284},        {341, 6400, 5284, true},  {342, 6401, 5284, true},  {343, 6402, 5284, true},
    {344, 6403, 5284, true},  {345, 6404, 5284, true},  {346, 0, 5284, true},     {347, 0, 5284, true},
    {350, 6200, 5286},        {352, 0, 5286, true},     {353, 0, 5286, true},     {354, 0, 5286, true},
    {355, 0, 5286, true},     {351, 6600, 5287, true},  {356, 6601, 5287, true},  {357, 0, 5287, true},
    {358, 0, 5287, true},     {359, 0, 5287, true},     {360, 0, 5287, true},     {361, 0, 5287, true},
    {362, 0, 5287, true},     {370, 8003, 5285},        {371, 8007, 5285, true},  {372, 8004, 5285, true},
    {373, 8005, 5285, true},  {374, 0, 5285, true},     {2698, 0, 5285},          {2699, 0, 5285},
    {380, 7001, 5282, true},  {1224, 7300, 5264},       {2593, 2500, 5121},       {2594, 2501, 5121, true},
    {2595, 2502, 5121, true}, {2597, 2503, 5122},       {2598, 2504, 5122, true}, {2599, 2505, 5122, true},
    {2600, 2506, 5122, true}, {2606, 7200, 5286},       {2609, 0, 5286, true},    {2610, 0, 5286, true},
    {2607, 7201, 5287, true}, {2611, 7202, 5287, true}, {2613, 0, 5287, true},    {2614, 0, 5287, true},
    {2621, 6900},             {2624, 6800},             {2625, 6801},             {2626, 6901},
    {2627, 6902},             {2628, 6903},             {2629, 0, 5125, true},    {20, 2207, 5027, true},
    {21, 2208, 0, true},      {50, 2209},               {60, 0, 5010, true},      {70, 0, 5350, true},
};

const DialogSpec kImagePage = {
    .kind = DialogKind::kPage,
    .templateId = 301,
    .topic = 5283,
    .controls = kControls,
    .group = SettingsGroup::kImage,
    .helpButton = 50,
    .flags = kDropLinkFontOnLeave,
};

}  // namespace

INT_PTR CALLBACK ImageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(page, message, wParam, lParam, kImagePage);
}

}  // namespace qelt
