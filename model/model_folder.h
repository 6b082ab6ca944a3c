// A model read straight from the description files in a folder, beside the process's model
// table: for installing a driver, before the spooler knows it.
#pragma once

#include <string>
#include <vector>

#include "model/model_info.h"
#include "model/model_reader.h"

namespace qelt {

// Fills an entry from the model's two description files (ModelInfo, user defaults, font
// substitution, free-size limits, paper and media descriptors), the entry zeroed first.
void ReadModelEntry(const ModelSources& src, const wchar_t* driverName, int masterPaperCount, ModelEntry* entry);

struct FolderModel {
    ModelEntry entry;
    std::vector<PaperRow> papers;  // the master paper table the entry's paper lists index
};

// Reads a driver's model from the index "QELT.DAT" in dir and the files it names. False when the
// index does not describe the driver.
bool ReadModelFromFolder(const std::wstring& dir, const wchar_t* driverName, FolderModel* model);

}  // namespace qelt
