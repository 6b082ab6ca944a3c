// Verb caps: every device capability of a printer as applications ask for it, through
// DeviceCapabilitiesW, shown readably (sizes in millimetres, lists with their ids).
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "host/driver_link.h"
#include "host/verbs.h"

namespace qelt::host {
namespace {

// The widest items read in this file are names of 64 characters, 128 bytes each, so with the spare
// item a buffer is at most 4097 * 128 = 524416 bytes.
constexpr int kMostItems = 4096;  // more than any sane driver lists; guards the buffer size

// One capability list: the driver's count (-1 = not supported) and the items it wrote.
struct CapabilityList {
    // A count of 0 means a supported but empty list, and callers word it differently from -1.
    // Items may be read only for indexes from 0 to count - 1; the accessors below do not check.
    int count = -1;
    std::vector<BYTE> items;
    size_t itemBytes = 0;

    const BYTE* Item(int i) const { return items.data() + size_t(i) * itemBytes; }
    // A name that fills its whole field has no terminator, so the search stops at the field's
    // width: 48 bytes give at most 24 characters.
    std::wstring Name(int i) const {
        const auto* text = reinterpret_cast<const wchar_t*>(Item(i));
        return std::wstring(text, wcsnlen(text, itemBytes / sizeof(wchar_t)));
    }
    template <class T>
    T Value(int i, int part = 0) const {
        // Copying the bytes avoids any demand on their alignment. The part counts in units of T:
        // in a list of 8-byte POINTs, item 2 with part 1 as LONG starts at byte 2 * 8 + 4 = 20,
        // the y value.
        T value;
        std::memcpy(&value, Item(i) + part * sizeof(T), sizeof(T));
        return value;
    }
};

// Keeps its own copies of the printer and port names but no answers, so each call asks the driver
// again.
class Capabilities {
   public:
    explicit Capabilities(const PrinterLink& printer) : name_(printer.name), port_(printer.port) {}

    // An empty port is passed as null. Without an output buffer, list capabilities answer with
    // their number of items, which is why List can use this for its first call.
    int Value(WORD index) const {
        return DeviceCapabilitiesW(name_.c_str(), port_.empty() ? nullptr : port_.c_str(), index, nullptr, nullptr);
    }

    // The count first, then the items into a buffer one item larger than announced.
    CapabilityList List(WORD index, size_t itemBytes) const {
        CapabilityList list;
        list.itemBytes = itemBytes;
        list.count = Value(index);
        // Returns before any buffer exists, with the count kept as it came, so callers can still
        // tell -1 from 0.
        if (list.count <= 0)
            return list;
        int announced = std::min(list.count, kMostItems);
        // The zero fill makes an item the driver leaves unwritten read as an empty name or as 0.
        list.items.assign((announced + 1) * itemBytes, 0);
        int written = DeviceCapabilitiesW(name_.c_str(), port_.empty() ? nullptr : port_.c_str(), index,
                                          reinterpret_cast<wchar_t*>(list.items.data()), nullptr);
        // The second answer decides, within what was announced. After 5 announced items, an answer
        // of 3 gives 3, one of 9 gives 5, and -1 gives an empty list.
        list.count = std::clamp(written, 0, announced);
        return list;
    }

   private:
    std::wstring name_;
    std::wstring port_;
};

std::wstring Millimetres(long tenths) {
    // The remainder carries the sign of the whole number, so labs keeps a second minus sign out:
    // 2159 gives 215.9 and -25 gives -2.5.
    return Format(L"%ld.%ld", tenths / 10, std::labs(tenths % 10));
}

std::wstring Packed(int value) {
    // Must come before the split, since -1 would otherwise show as 6553.5 in both directions. The
    // low word is the width and the high word the length: 0x0B9A0834 holds 2100 and 2970 and gives
    // "210.0 x 297.0 mm".
    if (value == -1)
        return L"not supported";
    return Millimetres(LOWORD(value)) + L" x " + Millimetres(HIWORD(value)) + L" mm";
}

std::wstring YesNo(int value) {
    // The test for -1 comes first because -1 is also nonzero and would read as yes.
    return value == -1 ? L"not supported" : value ? L"yes" : L"no";
}

std::wstring Number(int value) {
    return value == -1 ? L"not supported" : std::to_wstring(value);
}

struct BitName {
    DWORD bit;
    const wchar_t* name;
};

std::wstring BitNames(DWORD value, std::span<const BitName> names) {
    // The full value is always shown in hexadecimal, so bits without a table entry are not lost.
    // With kFieldBits, 3 becomes "0x00000003 (ORIENTATION PAPERSIZE)"; a value with no named bit
    // has no brackets.
    std::wstring text = Format(L"0x%08lX", static_cast<unsigned long>(value));
    std::wstring list;
    for (const BitName& entry : names) {
        if (value & entry.bit)
            list += (list.empty() ? L"" : L" ") + std::wstring(entry.name);
    }
    return list.empty() ? text : text + L" (" + list + L")";
}

// Names are printed in table order, which is not strictly by bit value: NUP (0x40) comes after
// LOGPIXELS (0x20000).
constexpr BitName kFieldBits[] = {
    {DM_ORIENTATION, L"ORIENTATION"},
    {DM_PAPERSIZE, L"PAPERSIZE"},
    {DM_PAPERLENGTH, L"PAPERLENGTH"},
    {DM_PAPERWIDTH, L"PAPERWIDTH"},
    {DM_SCALE, L"SCALE"},
    {DM_COPIES, L"COPIES"},
    {DM_DEFAULTSOURCE, L"DEFAULTSOURCE"},
    {DM_PRINTQUALITY, L"PRINTQUALITY"},
    {DM_COLOR, L"COLOR"},
    {DM_DUPLEX, L"DUPLEX"},
    {DM_YRESOLUTION, L"YRESOLUTION"},
    {DM_TTOPTION, L"TTOPTION"},
    {DM_COLLATE, L"COLLATE"},
    {DM_FORMNAME, L"FORMNAME"},
    {DM_LOGPIXELS, L"LOGPIXELS"},
    {DM_NUP, L"NUP"},
    {DM_ICMMETHOD, L"ICMMETHOD"},
    {DM_ICMINTENT, L"ICMINTENT"},
    {DM_MEDIATYPE, L"MEDIATYPE"},
    {DM_DITHERTYPE, L"DITHERTYPE"},
};

constexpr BitName kTrueTypeBits[] = {
    {DCTT_BITMAP, L"BITMAP"},
    {DCTT_DOWNLOAD, L"DOWNLOAD"},
    {DCTT_SUBDEV, L"SUBDEV"},
    {DCTT_DOWNLOAD_OUTLINE, L"DOWNLOAD_OUTLINE"},
};

void Line(const wchar_t* label, const std::wstring& value, const wchar_t* indent = L"") {
    // Labels are padded to 18 columns so the values line up; a longer label would not be cut but
    // would push its value to the right.
    OutLine(Format(L"%ls%-18ls%ls", indent, label, value.c_str()));
}

void ShowPapers(const Capabilities& caps) {
    // Three separate queries whose items belong together by index. The ids lead: they decide
    // whether papers are supported and how many rows appear.
    CapabilityList ids = caps.List(DC_PAPERS, sizeof(WORD));
    CapabilityList names = caps.List(DC_PAPERNAMES, 64 * sizeof(wchar_t));
    CapabilityList sizes = caps.List(DC_PAPERSIZE, sizeof(POINT));
    if (ids.count < 0) {
        Line(L"Papers", L"not supported");
        return;
    }
    OutLine(Format(L"Papers (%d)", ids.count));
    if (names.count != ids.count || sizes.count != ids.count)
        OutLine(Format(L"  (the driver gave %d ids, %d names and %d sizes)", ids.count, names.count, sizes.count));
    // A row is printed for each id even when the other lists are shorter; the absent name or size
    // shows as "?". Surplus names or sizes are not listed.
    for (int i = 0; i < ids.count; ++i) {
        std::wstring name = i < names.count ? names.Name(i) : L"?";
        std::wstring size = i < sizes.count ? Millimetres(sizes.Value<LONG>(i, 0)) + L" x " +
                                                  Millimetres(sizes.Value<LONG>(i, 1)) + L" mm"
                                            : L"?";
        OutLine(Format(L"  %5u  %-40ls %ls", ids.Value<WORD>(i), name.c_str(), size.c_str()));
    }
}

// A list of ids (16 or 32 bits each) with a name of nameChars characters per id.
void ShowNamedIds(const Capabilities& caps, const wchar_t* title, WORD idIndex, size_t idBytes, WORD nameIndex,
                  size_t nameChars) {
    CapabilityList ids = caps.List(idIndex, idBytes);
    CapabilityList names = caps.List(nameIndex, nameChars * sizeof(wchar_t));
    if (ids.count < 0) {
        Line(title, L"not supported");
        return;
    }
    OutLine(Format(L"%ls (%d)", title, ids.count));
    for (int i = 0; i < ids.count; ++i) {
        std::wstring name = i < names.count ? names.Name(i) : L"?";
        // The id width has to match the capability, since it sets both the distance between items
        // and the type read: DC_BINS gives 16-bit ids, DC_MEDIATYPES 32-bit ones.
        unsigned long id = idBytes == sizeof(WORD) ? ids.Value<WORD>(i) : ids.Value<DWORD>(i);
        OutLine(Format(L"  %5lu  %ls", id, name.c_str()));
    }
}

std::wstring Resolutions(const Capabilities& caps) {
    // Each item is a pair of LONGs, horizontal then vertical, so two pairs read like "600 x 600,
    // 1200 x 1200 dpi".
    CapabilityList list = caps.List(DC_ENUMRESOLUTIONS, 2 * sizeof(LONG));
    if (list.count < 0)
        return L"not supported (quality levels)";
    std::wstring text;
    for (int i = 0; i < list.count; ++i)
        text += (i ? L", " : L"") + Format(L"%ld x %ld", list.Value<LONG>(i, 0), list.Value<LONG>(i, 1));
    return list.count ? text + L" dpi" : L"none";
}

std::wstring NameList(const Capabilities& caps, WORD index) {
    // Fits only capabilities whose names take 64 characters each; bin names, with 24, would be
    // read at the wrong places.
    CapabilityList list = caps.List(index, 64 * sizeof(wchar_t));
    if (list.count < 0)
        return L"not supported";
    std::wstring text;
    for (int i = 0; i < list.count; ++i)
        text += (i ? L", " : L"") + list.Name(i);
    return list.count ? text : L"none";
}

std::wstring NupList(const Capabilities& caps) {
    CapabilityList list = caps.List(DC_NUP, sizeof(DWORD));
    if (list.count < 0)
        return L"not supported";
    std::wstring text;
    for (int i = 0; i < list.count; ++i)
        text += (i ? L", " : L"") + std::to_wstring(list.Value<DWORD>(i));
    return list.count ? text + L" pages per sheet" : L"none";
}

std::wstring Orientation(int value) {
    // Any answer other than -1 and 0 is taken as the angle in degrees, such as 90 or 270.
    if (value == -1)
        return L"not supported";
    if (value == 0)
        return L"no landscape";
    return Format(L"landscape is portrait turned %d degrees", value);
}

std::wstring PrintRate(const Capabilities& caps) {
    int rate = caps.Value(DC_PRINTRATE);
    if (rate == -1)
        return L"not supported";
    // The empty first entry lets the unit codes 1 to 4 serve directly as indexes. Another code is
    // shown as a number, and -1 as "(unit not supported)".
    static const wchar_t* const kUnits[] = {L"", L"pages per minute", L"characters per second", L"lines per minute",
                                            L"inches per minute"};
    int unit = caps.Value(DC_PRINTRATEUNIT);
    return std::to_wstring(rate) + L" " + (unit >= 1 && unit <= 4 ? kUnits[unit] : L"(unit " + Number(unit) + L")");
}

std::wstring Memory(int value) {
    return value == -1 ? L"not supported" : std::to_wstring(value) + L" KB";
}

void ShowCapabilities(const PrinterLink& printer) {
    Capabilities caps(printer);
    OutLine(printer.name + L" (driver " + printer.driverName + L", port " + printer.port + L")");
    OutLine();
    ShowPapers(caps);
    OutLine();
    ShowNamedIds(caps, L"Bins", DC_BINS, sizeof(WORD), DC_BINNAMES, 24);
    OutLine();
    ShowNamedIds(caps, L"Media types", DC_MEDIATYPES, sizeof(DWORD), DC_MEDIATYPENAMES, 64);
    OutLine();
    Line(L"Resolutions", Resolutions(caps));
    Line(L"Media ready", NameList(caps, DC_MEDIAREADY));
    Line(L"N-up", NupList(caps));
    Line(L"Duplex", YesNo(caps.Value(DC_DUPLEX)));
    Line(L"Collate", YesNo(caps.Value(DC_COLLATE)));
    Line(L"Copies", caps.Value(DC_COPIES) == -1 ? L"not supported" : L"up to " + Number(caps.Value(DC_COPIES)));
    Line(L"Staple", YesNo(caps.Value(DC_STAPLE)));
    Line(L"Colour device", YesNo(caps.Value(DC_COLORDEVICE)));
    Line(L"Orientation", Orientation(caps.Value(DC_ORIENTATION)));
    Line(L"Minimum extent", Packed(caps.Value(DC_MINEXTENT)));
    Line(L"Maximum extent", Packed(caps.Value(DC_MAXEXTENT)));
    Line(L"Print rate", PrintRate(caps));
    Line(L"Printer memory", Memory(caps.Value(DC_PRINTERMEM)));
    int trueType = caps.Value(DC_TRUETYPE);
    // As a bit mask -1 has every bit set and would list all the names, so it is caught before
    // BitNames, here and for the fields below.
    Line(L"TrueType", trueType == -1 ? L"not supported" : BitNames(trueType, kTrueTypeBits));
    int fields = caps.Value(DC_FIELDS);
    Line(L"Fields", fields == -1 ? L"not supported" : BitNames(fields, kFieldBits));
    // Both versions are shown in hexadecimal, where the major and minor bytes can be read apart:
    // 0x0401 is 4.1. The -1 case goes through Number to keep its usual wording.
    int version = caps.Value(DC_VERSION), driver = caps.Value(DC_DRIVER);
    Line(L"Record", L"dmSize " + Number(caps.Value(DC_SIZE)) + L", dmDriverExtra " + Number(caps.Value(DC_EXTRA)) +
                        L", dmSpecVersion " + (version == -1 ? Number(version) : Format(L"0x%04X", version)) +
                        L", dmDriverVersion " + (driver == -1 ? Number(driver) : Format(L"0x%04X", driver)));
}

int RunCaps(const ParsedArgs& args) {
    PrinterLink printer;
    std::wstring error;
    // The first argument is read without a test, so the verb must not run without its PRINTER
    // argument.
    if (!OpenPrinterLink(args.positional[0], false, &printer, &error))
        return Fail(kExitFailed, error);
    // A driver that cannot answer at all says 0 papers and 0 record size; that is a failure.
    if (DeviceCapabilitiesW(printer.name.c_str(), nullptr, DC_SIZE, nullptr, nullptr) <= 0)
        return Fail(kExitFailed, L"the driver of " + printer.name + L" answers no capabilities (DC_SIZE)");
    ShowCapabilities(printer);
    return kExitOk;
}

std::wstring Abbreviated(const CapabilityList& list, int most) {
    if (list.count < 0)
        return L"not supported";
    // The count is that of the whole list even when only some names follow. Nine papers with most
    // = 6 give "9:", six names and then ", ..."; an empty list gives just "0:".
    std::wstring text = std::to_wstring(list.count) + L":";
    for (int i = 0; i < list.count && i < most; ++i)
        text += (i ? L", " : L" ") + list.Name(i);
    return list.count > most ? text + L", ..." : text;
}

}  // namespace

// The short form of ShowCapabilities, used by the demo: at most six papers and eight bins, and yes
// or no for the features.
void ShowCapabilitySummary(const PrinterLink& printer) {
    Capabilities caps(printer);
    const wchar_t* indent = L"  ";
    Line(L"papers", Abbreviated(caps.List(DC_PAPERNAMES, 64 * sizeof(wchar_t)), 6), indent);
    Line(L"bins", Abbreviated(caps.List(DC_BINNAMES, 24 * sizeof(wchar_t)), 8), indent);
    Line(L"resolutions", Resolutions(caps), indent);
    int copies = caps.Value(DC_COPIES);
    Line(L"offers",
         L"duplex " + YesNo(caps.Value(DC_DUPLEX)) + L", collate " + YesNo(caps.Value(DC_COLLATE)) + L", staple " +
             YesNo(caps.Value(DC_STAPLE)) + L", colour " + YesNo(caps.Value(DC_COLORDEVICE)) + L", copies " +
             (copies == -1 ? Number(copies) : L"up to " + Number(copies)),
         indent);
}

std::wstring PaperName(const PrinterLink& printer, int paperId) {
    Capabilities caps(printer);
    CapabilityList ids = caps.List(DC_PAPERS, sizeof(WORD));
    CapabilityList names = caps.List(DC_PAPERNAMES, 64 * sizeof(wchar_t));
    // Stops at the shorter list, so an id without a name is not found, and an unsupported list
    // (-1) skips the loop. The first match wins; without one the result is empty, and callers must
    // supply their own text.
    for (int i = 0; i < ids.count && i < names.count; ++i) {
        if (ids.Value<WORD>(i) == paperId)
            return names.Name(i);
    }
    return {};
}

std::wstring BinName(const PrinterLink& printer, int binId) {
    Capabilities caps(printer);
    CapabilityList ids = caps.List(DC_BINS, sizeof(WORD));
    // Bin names take 24 characters each, not 64 as paper names do. With the wrong width the names
    // after the first would be read from the wrong offset.
    CapabilityList names = caps.List(DC_BINNAMES, 24 * sizeof(wchar_t));
    for (int i = 0; i < ids.count && i < names.count; ++i) {
        if (ids.Value<WORD>(i) == binId)
            return names.Name(i);
    }
    return {};
}

const Verb kCapsVerb = {
    L"caps",
    L"PRINTER",
    L"Shows every device capability of the printer through DeviceCapabilitiesW: papers with ids and\n"
    L"sizes, bins, media types, resolutions, N-up, duplex, collation, copies, stapling, colour,\n"
    L"orientation, extents, print rate, memory, TrueType, record fields and sizes.\n"
    L"A capability the driver answers with -1 is shown as \"not supported\".\n",
    {},
    1,
    1,
    RunCaps};

}  // namespace qelt::host
