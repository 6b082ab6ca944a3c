/*
 * Turns the paper section of a profile file into fixed-size rows, and turns rows into sizes and
 * display text. ReadMasterPaperTable and CheckMasterPaperRows work on rows the caller supplies,
 * while the accessors expose the process's own array and a count that is set separately. That
 * count does not limit MasterPapers, whose span covers the whole array. ReloadMasterPaperNames
 * replaces names in that array under the model table lock, using the string ids stored while
 * reading.
 */
#include "model/master_paper.h"

#include <cstring>
#include <cwchar>
#include <iterator>

#include "model/data_values.h"
#include "model/ini_file.h"
#include "model/master_tables.h"
#include "platform/module_state.h"
#include "platform/unique.h"

namespace qelt {
namespace {

constexpr wchar_t kSection[] = L"AllPaper";
constexpr size_t kValueCap = 1024;

PaperRow g_papers[kMaxPapers];
int g_paperCount = 0;

int16_t Narrow(int32_t v) {
    return static_cast<int16_t>(v);
}

// "AllPaper_port<i>" / "AllPaper_land<i>": five numbers, then a quoted command copied for
// exactly n bytes (n being the fifth number, at most the size of the command field).
void ReadOrientation(std::wstring_view value, int16_t numbers[5], uint8_t command[kCommandBytes]) {
    size_t pos = 0;
    int32_t items[5] = {};
    int got = 0;
    for (; got < 5 && pos < value.size(); ++got) {
        items[got] = ParseNumber(value.substr(pos));
        pos = SkipPastComma(value, pos);
    }
    for (int i = 0; i < 5; ++i)
        numbers[i] = Narrow(items[i]);
    // The clamp comes after narrowing, so the length stored in the row, the length copied below
    // and the one CheckMasterPaperRows tests are the same number, between 0 and kCommandBytes.
    if (numbers[4] < 0)
        numbers[4] = 0;
    if (numbers[4] > kCommandBytes)
        numbers[4] = kCommandBytes;
    uint8_t decoded[kCommandBytes] = {};
    ParseQuotedBytes(value, decoded, kCommandBytes, nullptr, pos);
    std::memcpy(command, decoded, static_cast<size_t>(numbers[4]));
}

}  // namespace

// Row i (from 1): key "i" holds id, quoted name, kind flags, third number, width and length in
// 1/300 inch; "AllPaper_port<i>" and "AllPaper_land<i>" the printable areas and commands;
// "AllPaper_mmSize<i>" the exact size in 0.1 mm (0 x 0 when absent).
int ReadMasterPaperTable(const IniFile& file, std::span<PaperRow, kMaxPapers> rows) {
    std::memset(rows.data(), 0, rows.size_bytes());
    int count = 0;
    // Keys must run on without a gap: if "3" is missing, the table ends at two rows even when "4"
    // exists.
    for (; count < kMaxPapers; ++count) {
        std::wstring n = std::to_wstring(count + 1);
        std::wstring_view main = file.Value(kSection, n, kValueCap);
        if (main.empty())
            break;
        PaperRow& row = rows[count];
        int32_t id = ParseNumber(main);
        // The range is tested before narrowing, since 65545 would otherwise turn into id 9.
        // Stopping here leaves the row still zero, as CheckMasterPaperRows demands behind the last
        // paper.
        if (id <= 0 || id > 0x7FFF)
            break;
        row.id = Narrow(id);
        size_t pos = SkipPastComma(main, 0);
        // The name is quoted; an unquoted one runs to the next comma.
        std::wstring_view rest = main.substr(pos);
        size_t lead = rest.find_first_not_of(L' ');
        if (lead != std::wstring_view::npos && rest[lead] == L'"') {
            ParseQuoted(main, row.name, std::size(row.name), &pos, pos);
            pos = SkipPastComma(main, pos);
        } else {
            size_t comma = SkipPastComma(main, pos);
            std::wstring_view name = main.substr(pos, comma - pos);
            if (!name.empty() && name.back() == L',')
                name.remove_suffix(1);
            // One character is held back because copy writes no terminator; the zeroed row
            // supplies it.
            name = name.substr(0, std::size(row.name) - 1);
            name.copy(row.name, name.size());
            pos = comma;
        }
        int32_t numbers[4] = {};
        if (pos < main.size())
            ParseNumberList(main.substr(pos), numbers);
        row.kind = Narrow(numbers[0]);
        row.third = numbers[1];
        row.width300 = Narrow(numbers[2]);
        row.length300 = Narrow(numbers[3]);

        ReadOrientation(file.Value(kSection, L"AllPaper_port" + n, kValueCap), row.port, row.portCommand);
        ReadOrientation(file.Value(kSection, L"AllPaper_land" + n, kValueCap), row.land, row.landCommand);
        std::wstring_view mm = file.Value(kSection, L"AllPaper_mmSize" + n, kValueCap);
        if (!mm.empty()) {
            int32_t size[2] = {};
            ParseNumberList(mm, size);
            row.widthMm = Narrow(size[0]);
            row.lengthMm = Narrow(size[1]);
        }
        // A paper id without a row keeps nameId 0, which makes ReloadMasterPaperNames leave the
        // name from the file alone.
        if (const PaperIdRow* ids = FindPaperIdRow(row.id)) {
            row.nameId = ids->nameId;
            row.displayNameId = ids->displayNameId;
        }
    }
    return count;
}

// Counts the leading rows with a positive id, then requires id 0 in the rest. Ids 9, 0, 11 give a
// count of 1 and fail at the third row; a negative id fails too, and an empty table returns 0.
int CheckMasterPaperRows(std::span<const PaperRow, kMaxPapers> rows) {
    int count = 0;
    while (count < kMaxPapers && rows[count].id > 0)
        ++count;
    for (int i = 0; i < kMaxPapers; ++i) {
        const PaperRow& row = rows[i];
        if (i >= count) {
            if (row.id != 0)
                return -1;
            continue;
        }
        if (wmemchr(row.name, L'\0', std::size(row.name)) == nullptr)
            return -1;
        if (row.port[4] < 0 || row.port[4] > kCommandBytes || row.land[4] < 0 || row.land[4] > kCommandBytes)
            return -1;
    }
    return count;
}

PaperSize PaperDimensions(const PaperRow& row) {
    // False only when both exact sizes are 0, so one non-zero side is enough to use them.
    if (row.widthMm != 0 || row.widthMm != row.lengthMm)
        return {row.widthMm, row.lengthMm};
    // 1/300 inch is 254/300 = 127/150 of 0.1 mm, and adding 75 rounds to nearest: 2550 gives
    // 323925 / 150 = 2159, or 215.9 mm.
    return {(row.width300 * 127 + 75) / 150, (row.length300 * 127 + 75) / 150};
}

std::span<const PaperRow> MasterPapers() {
    return g_papers;
}

int MasterPaperCount() {
    return g_paperCount;
}

PaperRow* MutableMasterPapers() {
    return g_papers;
}

void SetMasterPaperCount(int count) {
    g_paperCount = count < 0 ? 0 : (count > kMaxPapers ? kMaxPapers : count);
}

void ReloadMasterPaperNames(HMODULE stringModule) {
    CriticalSectionLock lock(&Module().modelTableLock);
    for (PaperRow& row : g_papers) {
        if (row.id <= 0 || row.nameId == 0)
            continue;
        // Loading into a local buffer keeps the old name when the string is missing. Copying the
        // whole buffer also clears the tail of a longer old name.
        wchar_t name[64] = {};
        static_assert(sizeof name == sizeof row.name);
        if (LoadStringW(stringModule, static_cast<UINT>(row.nameId), name, static_cast<int>(std::size(name))) > 0)
            std::memcpy(row.name, name, sizeof name);
    }
}

std::wstring FormatLength(int tenthsMm, bool inches) {
    bool negative = tenthsMm < 0;
    // Widening before the negation lets even the smallest int be negated. With the sign held
    // apart, the digits below stay positive: -5 in millimetres becomes "-0.5".
    long long v = negative ? -static_cast<long long>(tenthsMm) : tenthsMm;
    std::wstring text = negative ? L"-" : L"";
    if (inches) {
        // An inch is 254 tenths of a millimetre, so this is v * 100 / 254 rounded to nearest: 2100
        // gives 2101270 / 2540 = 827, shown as "8.27".
        long long hundredths = (v * 1000 + 1270) / 2540;
        text += std::to_wstring(hundredths / 100) + L".";
        text += static_cast<wchar_t>(L'0' + hundredths % 100 / 10);
        text += static_cast<wchar_t>(L'0' + hundredths % 10);
    } else {
        text += std::to_wstring(v / 10) + L"." + std::to_wstring(v % 10);
    }
    return text;
}

// The unit goes behind the length ("Free Size (210.0 x 297.0mm)"): the second "%d" of a
// free-size name is the length. A name with fewer items still gets its unit at the end.
std::wstring FormatPaperName(const PaperRow& row, int width, int length, bool inches) {
    std::wstring_view name(row.name, wcsnlen(row.name, std::size(row.name)));
    if (!(row.kind & kPaperKindFreeSize))
        return std::wstring(name);
    std::wstring out;
    int item = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == L'%' && i + 1 < name.size() && name[i + 1] == L'd') {
            ++i;
            if (item == 0)
                out += FormatLength(width, inches);
            else if (item == 1)
                out += FormatLength(length, inches) + (inches ? L"in" : L"mm");
            // A third or later "%d" is counted but adds nothing to the text.
            ++item;
            continue;
        }
        out += name[i];
    }
    // Fewer than two items means the length branch never added the unit: "Roll %d" with width 2100
    // becomes "Roll 210.0mm".
    if (item < 2)
        out += inches ? L"in" : L"mm";
    return out;
}

}  // namespace qelt
