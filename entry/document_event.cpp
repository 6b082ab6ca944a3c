/*
 * Returns one shared table holding the job type dialog, the watermark drawing and a local helper
 * that stores initial font substitutions.
 */
#include "entry/document_event.h"

#include "controls/font_subst_table.h"
#include "sheets/dialogs/job_type_dlg.h"
#include "controls/watermark_draw.h"

namespace qelt {
namespace {

void WriteFontSubstitutionDefaults(HANDLE printer, const ModelEntry& model) {
    FontSubstitutions subst;
    InitFontSubstitutions(&subst, printer, model);
    // Only a load result of 0 leads to a save, so substitutions already loaded are not
    // overwritten.
    if (LoadFontSubstitutions(&subst) == 0)
        SaveFontSubstitutions(subst);
}

}  // namespace

const DocumentEventServices& DriverDocumentEventServices() {
    static const DocumentEventServices services = {RunJobTypeDialog, DrawWatermarkOnPage,
                                                   WriteFontSubstitutionDefaults};
    return services;
}

}  // namespace qelt
