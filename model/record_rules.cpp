/*
 * Settles groups of settings fields that depend on each other, changing the settings it is given
 * in place. The dithering, auxiliary, N-up and black-finish rules work from the fields alone. The
 * collation rule may also need the printer's attributes, which it asks for through a
 * SpoolAcceptance that keeps the first answer for its handle.
 */
#include "model/record_rules.h"

#include "platform/module_state.h"
#include "platform/spooler.h"

namespace qelt {

void NormalizeDithering(PrivateSettings* p) {
    // The two bytes are repaired one after the other, each leaving the other as it is: 0x0704
    // becomes 0x0701 here and 0xFD01 below.
    if ((p->Dizaling & 0xFF) > 3)
        p->Dizaling = static_cast<uint16_t>((p->Dizaling & 0xFF00) | 1);
    const unsigned high = p->Dizaling >> 8;
    if (high > 5 && high != 0xFD && high != 0xFE && high != 0xFF)
        p->Dizaling = static_cast<uint16_t>(0xFD00 | (p->Dizaling & 0xFF));
}

void NormalizeAux462(PrivateSettings* p) {
    if ((p->wAux462 & 0xFF) > 3)
        p->wAux462 = static_cast<int16_t>((p->wAux462 & 0xFF01) | 1);
    if (p->wAux462 < 256 || p->wAux462 > 511)
        p->wAux462 = static_cast<int16_t>(p->wAux462 & 0xFF);
}

void SetNupCounts(PrivateSettings* p, int multipage) {
    static constexpr int32_t kPages[] = {1, 2, 4, 6, 8, 9, 16};
    static constexpr int32_t kAcross[] = {1, 1, 2, 2, 2, 3, 4};
    static constexpr int32_t kDown[] = {1, 2, 2, 3, 4, 3, 4};
    // multipage indexes the tables unchecked, so callers must bring it into 0 to 6 first; 4 gives
    // 8 pages, 2 across and 4 down.
    p->dwNupPages = kPages[multipage];
    p->dwNupAcross = kAcross[multipage];
    p->dwNupDown = kDown[multipage];
}

void ApplyBlackFinishUpdate(PrivateSettings* p) {
    // f is a working copy, so wBlackFinishFlags itself stays as it was. Flags 0x1 with
    // wAutoColorMode 0 and halftone 2 become 0x101, then 0x102, which gives wRopMultiColor 1, kind
    // 0 and mode 1.
    unsigned f = p->wBlackFinishFlags;
    if (p->wAutoColorMode == 0 && p->halftone == 2)
        f |= 0x100;
    if ((f & 0x100) && (f & 0xF) == 1)
        f = (f & ~0xFu) | 2;
    p->wRopMultiColor = (f & 0x100) ? 1 : 0;
    if (f & 0x1) {
        p->wBlackFinishMode = 1;
        p->wBlackFinishKind = 1;
    } else if (f & 0x4) {
        p->wBlackFinishMode = 0;
        p->wBlackFinishKind = 3;
    } else {
        p->wBlackFinishKind = 0;
        if (f & 0x2)
            p->wBlackFinishMode = 1;
    }
    if (f & 0x10)
        p->wBlackFinishMode = 2;
    else if (f & 0x20)
        p->wBlackFinishMode = 0;
}

bool PrinterAcceptsSpooledData(HANDLE printer, const wchar_t* printerName) {
    CallPrinter call(printer, printerName, PRINTER_ALL_ACCESS);
    if (!call.get())
        return true;
    InfoBlock info = QueryPrinter(call.get(), 5);
    const auto* p5 = info.As<PRINTER_INFO_5W>();
    if (!p5)
        return true;
    return AttributesAcceptSpooledData(p5->Attributes);
}

bool AttributesAcceptSpooledData(DWORD attributes) {
    return (attributes & (PRINTER_ATTRIBUTE_DIRECT | PRINTER_ATTRIBUTE_RAW_ONLY)) == 0;
}

bool SpoolAcceptance::Accepts(const wchar_t* printerName) const {
    if (!printer_)
        return PrinterAcceptsSpooledData(nullptr, printerName);
    // With a handle the first answer serves later calls too, whatever name they pass.
    if (!answer_)
        answer_ = PrinterAcceptsSpooledData(printer_, printerName);
    return *answer_;
}

void ApplyCollationRule(SettingsRecord* r, const int* choice, HANDLE printer, const UserDefaults* ud) {
    ApplyCollationRule(r, choice, SpoolAcceptance(printer), ud);
}

void ApplyCollationRule(SettingsRecord* r, const int* choice, const SpoolAcceptance& spool, const UserDefaults* ud) {
    PrivateSettings& p = r->priv;
    if (p.dmMonoCollate != 0) {
        if (ud && ud->UDCollateStyle != 0 && p.fCollate == 0 && (p.wDetailFlags & 0x0010)) {
            r->dm.dmFields &= ~DM_COLLATE;
            r->dm.dmCollate = 0;
        } else {
            r->dm.dmFields |= DM_COLLATE;
        }
        return;
    }
    // dmDeviceName may fill its array without a terminator; the extra zeroed element ends the
    // copy.
    wchar_t deviceName[CCHDEVICENAME + 1] = {};
    wcsncpy(deviceName, r->dm.dmDeviceName, CCHDEVICENAME);
    bool spooled = Module().osVersion.dwMajorVersion > 4 && (p.wDetailFlags & 0x8000) &&
                   spool.Accepts(deviceName);
    if (spooled)
        r->dm.dmFields |= DM_COLLATE;
    else
        r->dm.dmFields &= ~DM_COLLATE;

    // Without a choice, flag 0x0010 makes fCollate follow dmCollate; otherwise either field being
    // nonzero sets both to 1.
    if (!choice) {
        if (p.wDetailFlags & 0x0010) {
            p.fCollate = r->dm.dmCollate;
            return;
        }
        if (r->dm.dmCollate || p.fCollate) {
            r->dm.dmCollate = 1;
            p.fCollate = 1;
            return;
        }
    } else if (*choice == 1) {
        r->dm.dmCollate = 1;
        return;
    }
    p.fCollate = 0;
    r->dm.dmCollate = 0;
}

}  // namespace qelt
