// A driver setting captured from the current record: the model block (the model's description
// with the record's paper, source, media and printer-font choice as its defaults) and the
// settings block (the user defaults with every field the record decides taken from it).
#pragma once

#include "model/setting_store.h"
#include "sheets/sheet_context.h"

namespace qelt {

void CaptureSetting(const SheetContext& context, SettingBlocks* blocks);

}  // namespace qelt
