#include "entry/document_event.h"

#include "controls/font_subst_table.h"
#include "controls/watermark_draw.h"

namespace qelt {
namespace {

// The job type dialog is not part of this module yet: a job it would ask about prints with the
// name and PIN it has.
bool JobDialogNotAvailable(HWND, HMODULE, HMODULE, SettingsRecord*, bool) {
    return false;
}

void WriteFontSubstitutionDefaults(HANDLE printer, const ModelEntry& model) {
    FontSubstitutions subst;
    InitFontSubstitutions(&subst, printer, model);
    if (LoadFontSubstitutions(&subst) == 0)
        SaveFontSubstitutions(subst);
}

}  // namespace

const DocumentEventServices& DriverDocumentEventServices() {
    static const DocumentEventServices services = {JobDialogNotAvailable, DrawWatermarkOnPage,
                                                   WriteFontSubstitutionDefaults};
    return services;
}

}  // namespace qelt
