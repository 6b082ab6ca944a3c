// Verb watermarks: the watermark list every user of the machine shares, listed, added to and
// removed from through the driver's watermark store in its QELT.INI.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "host/installed_options.h"
#include "host/verbs.h"
#include "model/watermark_store.h"

namespace qelt::host {
namespace {

// NewEntry alone reads these, so they have an effect only with add.
constexpr VerbOption kWatermarkOptions[] = {
    {L"angle", true}, {L"size", true}, {L"colour", true}, {L"font", true}};
constexpr size_t kMostUserWatermarks = 16;  // the watermark dialog's list holds no more

// A COLORREF keeps red in its lowest byte, so printing the number directly would swap red and
// blue. 0x0000FF comes out as FF0000, the order --colour takes.
std::wstring Hex6(DWORD colour) {
    return Format(L"%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The field widths of the format mirror the heading, so change both together. A face name longer
// than 15 characters is not cut; it pushes the text to the right.
void ShowList(const std::vector<WatermarkEntry>& list) {
    if (list.empty()) {
        OutLine(L"no watermarks");
        return;
    }
    OutLine(L"KEY       SIZE ANGLE COLOUR POSITION FRAME FONT            TEXT");
    for (const WatermarkEntry& e : list)
        OutLine(Format(L"%-9ls %4u %5d %ls %8d %5d %-15ls %ls", e.key, static_cast<unsigned>(e.size),
                       static_cast<int>(e.angle), Hex6(e.color).c_str(), static_cast<int>(e.basePosition),
                       static_cast<int>(e.trim), e.faceName, e.text));
}

// A new entry from the command line; false with a message for a value out of range.
bool NewEntry(const ParsedArgs& args, const std::vector<WatermarkEntry>& list, WatermarkEntry* e,
              std::wstring* error) {
    // The caller has made sure that there are exactly two positional arguments.
    const std::wstring& text = args.positional[1];
    if (text.empty() || text.size() > 63) {
        *error = L"the text needs 1 to 63 characters";
        return false;
    }
    if (!WatermarkTextStorable(text)) {
        *error = L"a watermark text cannot hold a comma (the list file separates its values by commas)";
        return false;
    }
    *e = {};
    // These defaults stand when an option is absent. The grey has three equal bytes, so it reads
    // the same in RRGGBB and COLORREF order and needs no conversion.
    long angle = 45, size = 72, colour = 0xC0C0C0;
    if (const std::wstring* v = args.Value(L"angle"); v && !ParseBoundedInt(*v, -180, 180, &angle)) {
        *error = L"--angle takes -180 to 180";
        return false;
    }
    if (const std::wstring* v = args.Value(L"size"); v && !ParseBoundedInt(*v, 1, 600, &size)) {
        *error = L"--size takes 1 to 600 points";
        return false;
    }
    if (const std::wstring* v = args.Value(L"colour")) {
        wchar_t* end = nullptr;
        unsigned long rgb = wcstoul(v->c_str(), &end, 16);
        // Both tests are needed: FF00 parses to its end but is too short, while FF00ZZ has six
        // characters but stops at the first Z.
        if (v->size() != 6 || *end) {
            *error = L"--colour takes RRGGBB in hexadecimal";
            return false;
        }
        // Turns RRGGBB into COLORREF order: FF8000 gives red FF, green 80, blue 00 and is stored
        // as 0x0080FF.
        colour = static_cast<long>(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    // The face name goes into the same comma-separated list as the text, so it falls under the
    // same ban.
    std::wstring face = args.Value(L"font") ? *args.Value(L"font") : L"Arial";
    if (face.empty() || face.size() > 31 || !WatermarkTextStorable(face)) {
        *error = L"--font takes a face name of 1 to 31 characters without a comma";
        return false;
    }
    std::wstring key = NewWatermarkKey(text, list);
    // wstring::copy writes no terminator. The strings end properly because the entry was zeroed
    // above and each copy leaves the last element alone.
    key.copy(e->key, std::size(e->key) - 1);
    text.copy(e->text, std::size(e->text) - 1);
    face.copy(e->faceName, std::size(e->faceName) - 1);
    // The narrowing casts lose nothing, because the ranges checked above (1 to 600 and -180 to
    // 180) fit in 16 bits.
    e->size = static_cast<uint16_t>(size);
    e->angle = static_cast<int16_t>(angle);
    e->color = static_cast<uint32_t>(colour);
    // Fields not set here, such as trim, keep the zero from the reset above.
    e->weight = FW_NORMAL;
    e->charSet = DEFAULT_CHARSET;
    e->resolution = 300;
    e->basePosition = 3;
    return true;
}

// Each change is made on the list in memory and the complete list is then written back, so the
// file is read once and written at most once per run.
int RunWatermarks(const ParsedArgs& args) {
    std::wstring ini = UserIniPath();
    if (ini.empty())
        return Fail(kExitFailed, L"the common application-data folder is not available");
    std::vector<WatermarkEntry> list = ReadWatermarkList(ini.c_str());
    const std::wstring action = args.positional.empty() ? L"list" : args.positional[0];
    if (action == L"list") {
        if (args.positional.size() > 1)
            return UsageError(L"list takes no arguments");
        ShowList(list);
        return kExitOk;
    }
    if (action == L"add") {
        if (args.positional.size() != 2)
            return UsageError(L"add takes the watermark text");
        // Tested before the entry is built, so a full list is reported whatever the other
        // arguments are. With 15 entries one more is accepted; a list already above the limit is
        // refused as well.
        if (list.size() >= kMostUserWatermarks)
            return Fail(kExitFailed, Format(L"the list already holds %u watermarks", unsigned(kMostUserWatermarks)));
        WatermarkEntry e;
        std::wstring error;
        if (!NewEntry(args, list, &e, &error))
            return UsageError(error);
        list.push_back(e);
        if (!WriteWatermarkList(ini.c_str(), list))
            return Fail(kExitFailed, L"the watermark list could not be written to " + ini);
        OutLine(Format(L"added %ls", e.key));
        return kExitOk;
    }
    if (action == L"remove") {
        if (args.positional.size() != 2)
            return UsageError(L"remove takes the key of a watermark");
        // Keys match without regard to case, so abc finds ABC. Only the first match is removed.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const WatermarkEntry& e) { return _wcsicmp(e.key, args.positional[1].c_str()) == 0; });
        // Must come before the erase, which is undefined for the end iterator.
        if (it == list.end())
            return Fail(kExitFailed, L"no watermark has the key " + args.positional[1]);
        list.erase(it);
        if (!WriteWatermarkList(ini.c_str(), list))
            return Fail(kExitFailed, L"the watermark list could not be written to " + ini);
        OutLine(L"removed " + args.positional[1]);
        return kExitOk;
    }
    return UsageError(L"unknown action \"" + action + L"\" (list, add or remove)");
}

}  // namespace

// Zero arguments are allowed because a bare call means list. The bounds cover all three actions,
// and each one checks its own exact count.
const Verb kWatermarksVerb = {
    L"watermarks",
    L"[list | add TEXT [--angle A --size S --colour RRGGBB --font FACE] | remove KEY]",
    L"Lists the watermarks every user of the machine shares (the driver's QELT.INI), adds one (angle\n"
    L"-180..180, default 45; size 1..600 points, default 72; colour default C0C0C0; font default\n"
    L"Arial; centred, no frame; its key made from the text) or removes one by its key. A text or\n"
    L"face name with a comma is refused: the list file separates its values by commas.\n",
    kWatermarkOptions,
    0,
    2,
    RunWatermarks};

}  // namespace qelt::host
