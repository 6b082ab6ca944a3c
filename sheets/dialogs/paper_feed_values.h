// The rules of the paper feed options dialog that need no window: the output papers of fit to
// paper, the size the record keeps of the output paper, whether it must be turned, and the cover
// media word.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/master_paper.h"
#include "model/model_info.h"
#include "model/settings_record.h"

namespace qelt {

// The fit-to-paper output list (613): each entry reads the document paper's name, " -> " and
// the output paper's name; item data the output paper id. Offered are the model's papers that
// are neither hidden (paper flag 0x200), nor the free size 264, nor free-size kinds; in booklet
// mode only booklet papers (flag 0x100); with a finisher only papers it can deliver.
struct OutputPaper {
    std::wstring text;
    int id;
};
struct OutputPaperList {
    std::vector<OutputPaper> entries;
    int selected;  // position of dwFitPaper, or of the default paper when that is not offered
};
OutputPaperList BuildOutputPaperList(const ModelEntry& model, const SettingsRecord& record, bool finisherInstalled,
                                     HMODULE stringModule);

// The document paper's display name (the custom size formatted, a user paper by its name).
std::wstring DocumentPaperName(const ModelEntry& model, const SettingsRecord& record, bool finisherInstalled,
                               HMODULE stringModule);

// The size of an output paper as the record keeps it: the custom size for 256, 263 and 264, the
// table size for model papers, the store's size for user papers; 0 x 0 when absent.
PaperSize OutputPaperSize(const ModelEntry& model, const SettingsRecord& record, int paperId, bool finisherInstalled);

// Whether the output paper must be turned against the document paper: one is wider than long and
// the other is not.
bool OutputPaperTurned(PaperSize document, PaperSize output);

// CoverPrintThick of a cover media id: the id in both low nibbles.
int16_t CoverMediaWord(int mediaId);

}  // namespace qelt
