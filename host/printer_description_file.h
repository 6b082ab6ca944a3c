// The printer description of an installed or installing driver, written from the model
// description files in the driver's folder: Wine's graphics path reads it as the driver's data
// file to learn the page of a printer DC.
#pragma once

#include <string>
#include <vector>

#include "model/printer_description.h"

namespace qelt {

// The description of driverName's model from the data files in dir, with the display names of
// the English string module there. False (with the reason in *error) when dir has no model of
// that name.
bool DescribeDriverModel(const std::wstring& dir, const std::wstring& driverName, PrinterDescription* out,
                         std::wstring* error);

// Writes the description of the model in modelDir into outDir under its file name and returns
// the file's full path; empty (with the reason in *error) when it cannot be written. Items left
// out are added to *notes.
std::wstring WritePrinterDescriptionFile(const std::wstring& modelDir, const std::wstring& outDir,
                                         const std::wstring& driverName, std::vector<std::wstring>* notes,
                                         std::wstring* error);

// Writes text to a file; false when it cannot.
bool WriteTextFile(const std::wstring& path, const std::string& text);

}  // namespace qelt
