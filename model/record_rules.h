// Rules that tie fields of a settings record to each other and that both the default builder
// and the merge apply: the dithering and auxiliary words, the N-up counts, the black-finish
// update and the collation rule.
#pragma once

#include <windows.h>

#include <optional>

#include "model/settings_record.h"
#include "model/user_defaults_block.h"

namespace qelt {

// The dithering word: a pattern (low byte) past 3 becomes 1; a level (high byte) past 5 other
// than 0xFD to 0xFF becomes 0xFD.
void NormalizeDithering(PrivateSettings* priv);

// wAux462: a low byte past 3 becomes 1 (bit 8 kept); a value outside 256..511 keeps its low byte.
void NormalizeAux462(PrivateSettings* priv);

// Pages, columns and rows of the N-up layout multipage (0 to 6).
void SetNupCounts(PrivateSettings* priv, int multipage);

// Derives wRopMultiColor, wBlackFinishMode and wBlackFinishKind from wBlackFinishFlags (with
// the automatic-colour and halftone fields).
void ApplyBlackFinishUpdate(PrivateSettings* priv);

// Whether the printer takes spooled data: its attributes have neither PRINTER_ATTRIBUTE_DIRECT
// nor PRINTER_ATTRIBUTE_RAW_ONLY. Without a handle the printer is opened by name; a printer that
// cannot be opened counts as accepting.
bool PrinterAcceptsSpooledData(HANDLE printer, const wchar_t* printerName);

// The rule of PrinterAcceptsSpooledData on the printer's attributes (as levels 2 and 5 report them).
bool AttributesAcceptSpooledData(DWORD attributes);

// PrinterAcceptsSpooledData for the printer of one call, asked of the spooler at most once, or
// answered from the attributes the call has already read. Without a handle every question goes to
// the printer of the name asked about.
class SpoolAcceptance {
public:
    explicit SpoolAcceptance(HANDLE printer) : printer_(printer) {}
    SpoolAcceptance(HANDLE printer, DWORD attributes)
        : printer_(printer), answer_(AttributesAcceptSpooledData(attributes)) {}
    HANDLE printer() const { return printer_; }
    bool Accepts(const wchar_t* printerName) const;

private:
    HANDLE printer_;
    mutable std::optional<bool> answer_;
};

// The collation rule: sets or clears DM_COLLATE and settles dmCollate and fCollate. choice is
// null or points to 0 or 1. userDefaults supplies "UDCollateStyle" (null reads as 0).
void ApplyCollationRule(SettingsRecord* record,
                        const int* choice,
                        const SpoolAcceptance& spool,
                        const UserDefaults* userDefaults);
void ApplyCollationRule(SettingsRecord* record, const int* choice, HANDLE printer, const UserDefaults* userDefaults);

}  // namespace qelt
