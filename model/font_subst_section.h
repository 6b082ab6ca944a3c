// The section of the user INI file that holds a model's font substitutions.
#pragma once

#include <string>

#include "model/model_info.h"

namespace qelt {

// "<model name>,[<FontDLLVer>,]<label>" where label is string 2041 ("TrueType Substitutions").
std::wstring FontSubstSection(const std::wstring& modelName, int fontDllVer, const std::wstring& label);

// The section of a model, with the label from the module's string table.
std::wstring FontSubstSectionOf(const ModelInfo& info);

}  // namespace qelt
