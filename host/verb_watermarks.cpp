// Verb watermarks: the watermark list every user of the machine shares, listed, added to and
// removed from through the driver's watermark store in its QELT.INI.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <vector>

#include "host/installed_options.h"
#include "host/verbs.h"
#include "model/watermark_store.h"

namespace qelt::host {
namespace {

// ApplyOptions asks for these names by the same spelling, and the help text of the verb lists
// them, so a renamed option has to change in all three places.
constexpr VerbOption kWatermarkOptions[] = {{L"angle", true},    {L"size", true},  {L"colour", true}, {L"font", true},
                                            {L"position", true}, {L"frame", true}, {L"text", true}};
// Only add checks this limit; edit and remove work on whatever list was read, even a longer one.
constexpr size_t kMostUserWatermarks = 16;  // the watermark dialog's list holds no more

// A COLORREF keeps red in its lowest byte, so printing the number as it is would give the digits
// in BGR order. Taken apart by colour, 0x000000FF prints as FF0000, the form --colour takes.
std::wstring Hex6(DWORD colour) {
    return Format(L"%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void ShowList(const std::vector<WatermarkEntry>& list) {
    if (list.empty()) {
        OutLine(L"no watermarks");
        return;
    }
    // The heading is spaced by hand to the widths of the format below (9, 4, 5, 6, 8, 5 and 15
    // characters), so the two change together. The text comes last because its length varies.
    OutLine(L"KEY       SIZE ANGLE COLOUR POSITION FRAME FONT            TEXT");
    for (const WatermarkEntry& e : list)
        OutLine(Format(L"%-9ls %4u %5d %ls %8d %5d %-15ls %ls", e.key, static_cast<unsigned>(e.size),
                       static_cast<int>(e.angle), Hex6(e.color).c_str(), static_cast<int>(e.basePosition),
                       static_cast<int>(e.trim), e.faceName, e.text));
}

// Used both for the text given to add and for --text, so both meet the same limits.
bool CheckText(const std::wstring& text, std::wstring* error) {
    if (text.empty() || text.size() > 63) {
        *error = L"the text needs 1 to 63 characters";
        return false;
    }
    if (!WatermarkTextStorable(text)) {
        *error = L"a watermark text cannot hold a comma (the list file separates its values by commas)";
        return false;
    }
    return true;
}

// The options of the command line over an entry; false with a message for a value out of range
// (the entry may then be half changed).
bool ApplyOptions(const ParsedArgs& args, WatermarkEntry* e, std::wstring* error) {
    struct Number {
        const wchar_t* option;
        long min, max;
        const wchar_t* message;
    };
    static const Number kNumbers[] = {
        {L"angle", -180, 180, L"--angle takes -180 to 180"},
        {L"size", 1, 600, L"--size takes 1 to 600 points"},
        {L"position", 0, 6, L"--position takes 0 (top left) to 6 (bottom right), 3 is the centre"},
        {L"frame", 0, 3, L"--frame takes 0 none, 1 circle, 2 frame, 3 double frame"},
    };
    // Starting from the entry's own values means an option that was not given keeps its field. The
    // order has to match kNumbers, since both are read by the same index.
    long values[std::size(kNumbers)] = {e->angle, e->size, e->basePosition, e->trim};
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        const std::wstring* v = args.Value(kNumbers[i].option);
        if (v && !ParseBoundedInt(*v, kNumbers[i].min, kNumbers[i].max, &values[i])) {
            *error = kNumbers[i].message;
            return false;
        }
    }
    // The four numbers are stored only after each given one has parsed, so a bad number changes
    // nothing. The bounds above all fit in 16 bits, so the casts lose nothing.
    e->angle = static_cast<int16_t>(values[0]);
    e->size = static_cast<uint16_t>(values[1]);
    e->basePosition = static_cast<int16_t>(values[2]);
    e->trim = static_cast<int16_t>(values[3]);
    if (const std::wstring* v = args.Value(L"colour")) {
        wchar_t* end = nullptr;
        unsigned long rgb = wcstoul(v->c_str(), &end, 16);
        if (v->size() != 6 || *end) {
            *error = L"--colour takes RRGGBB in hexadecimal";
            return false;
        }
        // FF8000 parses to 0xFF8000; its bytes FF, 80 and 00 go to RGB as red, green and blue,
        // which gives the COLORREF 0x000080FF.
        e->color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    if (const std::wstring* face = args.Value(L"font")) {
        if (face->empty() || face->size() > 31 || !WatermarkTextStorable(*face)) {
            *error = L"--font takes a face name of 1 to 31 characters without a comma";
            return false;
        }
        // Cleared first, because copy writes no terminator and a shorter name would otherwise keep
        // the tail of the old one. The last element is left out of the copy and so stays zero.
        std::wmemset(e->faceName, 0, std::size(e->faceName));
        face->copy(e->faceName, std::size(e->faceName) - 1);
    }
    if (const std::wstring* text = args.Value(L"text")) {
        if (!CheckText(*text, error))
            return false;
        std::wmemset(e->text, 0, std::size(e->text));
        text->copy(e->text, std::size(e->text) - 1);
    }
    return true;
}

// A new entry of the text: 72 points at 45 degrees, grey Arial, centred, no frame, unless the
// options say otherwise; its key made from the text.
bool NewEntry(const ParsedArgs& args, const std::vector<WatermarkEntry>& list, WatermarkEntry* e,
              std::wstring* error) {
    // The caller has already made sure that there are exactly two positional arguments, so index 1
    // exists.
    const std::wstring& text = args.positional[1];
    if (!CheckText(text, error))
        return false;
    *e = {};
    e->size = 72;
    e->angle = 45;
    // All three parts are equal, so the byte order of a COLORREF makes no difference here.
    e->color = 0xC0C0C0;
    wcscpy_s(e->faceName, L"Arial");
    e->weight = FW_NORMAL;
    e->charSet = DEFAULT_CHARSET;
    e->resolution = 300;
    e->basePosition = 3;
    text.copy(e->text, std::size(e->text) - 1);
    // Runs after the defaults are in place, so that only the options actually given replace them.
    if (!ApplyOptions(args, e, error))
        return false;
    // Made from the entry's text, not from the argument, because a --text option may have replaced
    // it by now.
    const std::wstring key = NewWatermarkKey(e->text, list);
    key.copy(e->key, std::size(e->key) - 1);
    return true;
}

// Case is ignored, the first match wins, and end() means no entry has the key. The iterator holds
// only until the list changes.
std::vector<WatermarkEntry>::iterator FindKey(std::vector<WatermarkEntry>& list, const std::wstring& key) {
    return std::find_if(list.begin(), list.end(),
                        [&](const WatermarkEntry& e) { return _wcsicmp(e.key, key.c_str()) == 0; });
}

// The changing actions read the whole list, alter it in memory and write the whole list back. Each
// check of the arguments returns before the write, so a refused command leaves the file as it was.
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
    if (action == L"edit") {
        if (args.positional.size() != 2)
            return UsageError(L"edit takes the key of a watermark");
        auto it = FindKey(list, args.positional[1]);
        if (it == list.end())
            return Fail(kExitFailed, L"no watermark has the key " + args.positional[1]);
        // ApplyOptions can fail with the entry half changed, so it works on a copy that goes back
        // into the list only on success. It does not touch the key, which therefore stays the same
        // even when --text changes the text it was made from.
        WatermarkEntry e = *it;
        std::wstring error;
        if (!ApplyOptions(args, &e, &error))
            return UsageError(error);
        *it = e;
        if (!WriteWatermarkList(ini.c_str(), list))
            return Fail(kExitFailed, L"the watermark list could not be written to " + ini);
        OutLine(Format(L"changed %ls", e.key));
        return kExitOk;
    }
    if (action == L"remove") {
        if (args.positional.size() != 2)
            return UsageError(L"remove takes the key of a watermark");
        auto it = FindKey(list, args.positional[1]);
        if (it == list.end())
            return Fail(kExitFailed, L"no watermark has the key " + args.positional[1]);
        list.erase(it);
        if (!WriteWatermarkList(ini.c_str(), list))
            return Fail(kExitFailed, L"the watermark list could not be written to " + ini);
        // The entry is gone by now, so the message repeats the key as the user typed it.
        OutLine(L"removed " + args.positional[1]);
        return kExitOk;
    }
    return UsageError(L"unknown action \"" + action + L"\" (list, add, edit or remove)");
}

}  // namespace

// The 0 and 2 bound the positional arguments: none means list, while add, edit and remove take the
// action and one more. RunWatermarks still checks the exact count of each action. The defaults
// quoted in the help repeat those set in NewEntry.
const Verb kWatermarksVerb = {
    L"watermarks",
    L"[list | add TEXT [OPTIONS] | edit KEY [--text TEXT] [OPTIONS] | remove KEY]",
    L"Lists the watermarks every user of the machine shares (the driver's QELT.INI), adds one (its\n"
    L"key made from the text), changes one or removes one by its key. OPTIONS: --angle -180..180\n"
    L"(default 45), --size 1..600 points (72), --colour RRGGBB (C0C0C0), --font FACE (Arial),\n"
    L"--position 0..6 (0 top left ... 3 centre ... 6 bottom right; default 3), --frame 0 none,\n"
    L"1 circle, 2 frame, 3 double frame (0). A text or face name with a comma is refused: the list\n"
    L"file separates its values by commas.\n",
    kWatermarkOptions,
    0,
    2,
    RunWatermarks};

}  // namespace qelt::host
