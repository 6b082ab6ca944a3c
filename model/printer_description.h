// The printer description (PostScript Printer Description format 4.3) of a model: its papers
// with sizes and printable areas, sources, media, two-sided printing and resolutions. Wine's
// graphics path reads a printer driver's data file as such a description to learn the page of a
// printer DC.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/model_info.h"

namespace qelt {

// The display text of a string id of the language string module (empty when it has none).
using DescriptionNames = std::function<std::wstring(int stringId)>;

struct PrinterDescription {
    std::string text;                   // the file's bytes, ISO Latin-1
    std::vector<std::wstring> notes;    // one line per item left out or changed, with the reason
};

// The description of a model whose paper lists index papers (the master paper table).
PrinterDescription WritePrinterDescription(const ModelEntry& model, std::span<const PaperRow> papers,
                                           const DescriptionNames& names);

// The file name of a driver's description: the model part of its name ("Varnelco VQ-4235C
// PCL5e" gives "VQ4235C.PPD"), at most eight letters and digits.
std::wstring PrinterDescriptionFileName(const wchar_t* driverName);

}  // namespace qelt
