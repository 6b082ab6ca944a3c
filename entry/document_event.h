// The document events of the driver's printer DCs, with the services of the layers above the
// job code: the job type dialog, the watermark drawing and the font substitution defaults.
#pragma once

#include <windows.h>

#include "jobs/document_events.h"

namespace qelt {

const DocumentEventServices& DriverDocumentEventServices();

}  // namespace qelt
