// The driver package as its INF describes it: one driver per model of the manufacturer's models
// section for this platform, with the files its install section names. Read through the
// platform's setup library, as Windows' printer installation reads it.
#pragma once

#include <string>
#include <vector>

#include "host/package_install.h"

namespace qelt {

struct InfModel {
    std::wstring displayName;  // the driver name
    std::wstring hardwareId;
    DriverPackage package;
};

// Reads every model of the INF at infPath. False, with a message in *error, when the INF cannot
// be opened, names no model for this platform, or a model lacks its driver, configuration or
// data file.
bool ReadInfModels(const std::wstring& infPath, std::vector<InfModel>* models, std::wstring* error);

}  // namespace qelt
