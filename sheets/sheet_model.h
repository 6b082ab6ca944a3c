// The finisher state of a sheet's model copy. A sheet keeps its own copy of the printer's model
// for its whole life, and that copy carries the printer's finisher state (set when the sheet
// opens) in its finisher descriptor.
#pragma once

#include "model/model_info.h"

namespace qelt {

inline bool FinisherInstalled(const ModelEntry& sheetModel) {
    return (sheetModel.info.wFinisherType & kFinisherInstalled) != 0;
}

inline void SetFinisherInstalled(ModelEntry* sheetModel, bool installed) {
    if (installed)
        sheetModel->info.wFinisherType |= kFinisherInstalled;
    else
        sheetModel->info.wFinisherType &= ~kFinisherInstalled;
}

}  // namespace qelt
