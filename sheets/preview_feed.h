// What the document tabs show beside their controls, kept in step with the working record: the
// layout preview (control 30) fed with the record's layout, the paper caption (control 31) and the
// settings summary (control 32).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "model/model_info.h"
#include "model/settings_record.h"

namespace qelt {

constexpr int kPreviewControlId = 30;
constexpr int kPaperCaptionId = 31;
constexpr int kSettingsSummaryId = 32;

// Groups of the settings summary.
enum : unsigned { kSummaryPaper = 0x1, kSummaryQuality = 0x2, kSummaryColour = 0x4 };

struct PreviewMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const PreviewMessage&) const = default;
};

// The message series that tells the layout preview what `record` lays out, in sending order and
// ending with the repaint request.
std::vector<PreviewMessage> LayoutPreviewFeed(const SettingsRecord& record, const ModelEntry& model, HMODULE dialogModule);

// The tile direction the preview shows (1 or 2); corrects the record's direction bit
// (dwPosterFlags 0x2) when it disagrees. The layout options dialog's direction radios follow.
int SettlePosterDirection(SettingsRecord* record, const ModelEntry& model);

// Sends the series to control 30 of page; returns the result of the final update message
// (0 also when the page has no preview control). The layout options dialog's direction radios
// (812/813), when page has them, follow the settled direction.
LRESULT FeedLayoutPreview(HWND page, SettingsRecord* record, const ModelEntry& model, HMODULE dialogModule);

// Texts of the caption and of the summary (groups: kSummary* bits) from the string module.
std::wstring PaperCaptionText(const SettingsRecord& record, const ModelEntry& model, HMODULE stringModule);
std::wstring SettingsSummaryText(const SettingsRecord& record,
                                 const ModelEntry& model,
                                 HMODULE stringModule,
                                 unsigned groups);

// Set controls 31 and 32 of page.
void SetPaperCaption(HWND page, const SettingsRecord& record, const ModelEntry& model, HMODULE stringModule);
void SetSettingsSummary(HWND page,
                        const SettingsRecord& record,
                        const ModelEntry& model,
                        HMODULE stringModule,
                        unsigned groups);

// The preview, the caption and the summary (groups: kSummary* bits) of a page at once.
void ShowPreviewAndSummary(HWND page,
                           SettingsRecord* record,
                           const ModelEntry& model,
                           HMODULE dialogModule,
                           HMODULE stringModule,
                           unsigned groups);

}  // namespace qelt
