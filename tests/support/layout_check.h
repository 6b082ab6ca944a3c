// The layout check of a live dialog or property-sheet page: clipped texts and lists, duplicate
// mnemonics, unlabelled edits, lists and sliders, tab order against reading order, tab stops that
// show no focus, controls outside the dialog or on top of each other, the screen size; and,
// against a measure taken at 96 DPI, pictures left at their 96-DPI pixel size.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qelt::test {

enum class LayoutRule {
    ClippedText,
    ClippedList,
    DuplicateMnemonic,
    MissingLabel,
    TabOrder,
    NoFocus,
    OutsideDialog,
    Overlap,
    TooLarge,
    UnscaledPicture,
};

struct LayoutFinding {
    LayoutRule rule;
    int control;         // the control the finding is about (0: the dialog)
    std::wstring what;   // the figures: "text 109 px, control 75 px"
};

struct LayoutCheckOptions {
    // The property-sheet frame of a page: its OK, Cancel, Apply and Help buttons share the page's
    // mnemonics, and its size is what must fit the screen. Null for a dialog of its own.
    HWND frame = nullptr;
};

// Every finding on the dialog's visible controls as the dialog shows them now.
std::vector<LayoutFinding> CheckLayout(HWND dialog, const LayoutCheckOptions& options = {});

const wchar_t* LayoutRuleName(LayoutRule rule);

// How much of each visible picture control (the driver's picture, preview and bitmap classes and
// bitmap statics) its picture covers, 0..1; and the findings for pictures that cover less of
// their control now than in a measure taken at 96 DPI.
struct PictureMeasure {
    int control;
    double cover;
    int pictureWidth, pictureHeight;
    int controlWidth, controlHeight;
};
std::vector<PictureMeasure> MeasurePictures(HWND dialog);
std::vector<LayoutFinding> ComparePictureScaling(const std::vector<PictureMeasure>& at96,
                                                 const std::vector<PictureMeasure>& now);

// "control 215: text clipped: text 109 px, control 75 px".
std::wstring DescribeFinding(const LayoutFinding& finding);

}  // namespace qelt::test
