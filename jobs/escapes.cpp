/*
 * Converts driver data into the byte layouts the rendering module receives, and turns an escape
 * into one line of trace text. The builders only return strings, records or lists; sending is left
 * to the caller. DescribeEscape looks the code up in the name table, adds the sizes and lets
 * ReadableData decode the bytes, with a short hex dump for data it has no reading for. No state is
 * kept between calls, so their order does not matter.
 */
#include "jobs/escapes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "model/data_values.h"
#include "model/overlay_store.h"
#include "model/watermark_store.h"
#include "platform/profile.h"

namespace qelt {
namespace {

struct EscapeName {
    int code;
    const wchar_t* name;
};
// DescribeEscape searches this table and keeps the plain word "escape" for a code without a row,
// so an unlisted code can still be traced.
constexpr EscapeName kEscapeNames[] = {
    {GETPHYSPAGESIZE, L"physical page size"},
    {GETPRINTINGOFFSET, L"printing offset"},
    {10000, L"watermark begins"},
    {10001, L"watermark ends"},
    {kEscFontSubstitutions, L"font substitutions"},
    {kEscPlatformVersion, L"platform version"},
    {kEscJobName, L"job name"},
    {kEscOutputFile, L"output file"},
    {kEscOverlay, L"overlay"},
    {kEscColourTableNT, L"colour table (NT)"},
    {kEscColourTableNV, L"colour table (NV)"},
    {kEscJobId, L"job id"},
    {kEscJobStart, L"job start"},
    {kEscJobInfoCommands, L"job-information commands"},
    {kEscAccessControl, L"access control data"},
    {kEscPaperUnit, L"paper unit"},
    {kEscFreeSizePaper, L"free-size paper"},
    {kEscWatermark, L"page watermark"},
    {kEscDriverVersion, L"driver version"},
};

std::wstring FromAnsi(std::string_view bytes) {
    // Cut at the first zero byte, since the data may carry terminators: the driver version ends in
    // two. Without the cut they would land inside the quoted trace text.
    bytes = bytes.substr(0, bytes.find('\0'));
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(std::max(n, 0)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

std::wstring Hex(std::string_view data, size_t most) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring out;
    for (size_t i = 0; i < data.size() && i < most; ++i) {
        // Unsigned, so that a byte above 0x7F cannot give a negative index below. 0x1F becomes
        // "1F" from its high and low four bits.
        auto b = static_cast<unsigned char>(data[i]);
        if (i)
            out += L' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    if (data.size() > most)
        out += L" ...";
    return out;
}

std::wstring ReadableData(int code, std::string_view data) {
    switch (code) {
        case kEscJobName:
        case kEscDriverVersion:
            return L"\"" + FromAnsi(data) + L"\"";
        case kEscOutputFile:
            // This text is already wide: the byte count is halved to characters, and no terminator
            // is looked for.
            return L"\"" + std::wstring(reinterpret_cast<const wchar_t*>(data.data()), data.size() / 2) + L"\"";
        case kEscPlatformVersion:
            // Data of another size goes to the hex dump instead of being read as a version record.
            if (data.size() == sizeof(OSVERSIONINFOA)) {
                OSVERSIONINFOA v;
                std::memcpy(&v, data.data(), sizeof v);
                return std::to_wstring(v.dwMajorVersion) + L"." + std::to_wstring(v.dwMinorVersion) + L"." +
                       std::to_wstring(v.dwBuildNumber);
            }
            break;
        case kEscFontSubstitutions: {
            std::wstring out = std::to_wstring(data.size() / sizeof(FontSubstEscapeEntry)) + L" entries";
            // Lists at most three entries, at offsets 0, 68 and 136, though the count above covers
            // them all. A partial entry at the end is not read.
            for (size_t i = 0; i + sizeof(FontSubstEscapeEntry) <= data.size() && i < 3 * sizeof(FontSubstEscapeEntry);
                 i += sizeof(FontSubstEscapeEntry)) {
                FontSubstEscapeEntry e;
                std::memcpy(&e, data.data() + i, sizeof e);
                out += (i ? L", " : L": ") + std::wstring(e.trueTypeFace, wcsnlen(e.trueTypeFace, 32)) + L"->" +
                       std::to_wstring(e.printerFont);
            }
            return out;
        }
        case kEscOverlay:
            if (data.size() == sizeof(OverlayPrintRecord)) {
                OverlayPrintRecord r;
                std::memcpy(&r, data.data(), sizeof r);
                // Unpacks the 16-bit words into one bit per page: page 17 is bit 1 of word 1.
                PageSet pages;
                for (int n = 0; n <= kLastListPage; ++n)
                    pages.set(static_cast<size_t>(n), (r.pageSet[n / 16] >> (n % 16)) & 1);
                return L"id " + std::to_wstring(r.id) + L", forms " + std::to_wstring(r.forms[0]) + L"," +
                       std::to_wstring(r.forms[1]) + L"," + std::to_wstring(r.forms[2]) + L", pages " +
                       std::to_wstring(r.pageSelection) + L" " + FormatPageList(pages);
            }
            break;
        case kEscAccessControl:
        case kEscJobInfoCommands:
            // May carry the user's PIN or credentials.
            return data.empty() ? L"none" : L"set";
        default:
            break;
    }
    return data.empty() ? L"" : Hex(data, 16);
}

}  // namespace

OSVERSIONINFOA PlatformVersionRecord(const OSVERSIONINFOW& w) {
    OSVERSIONINFOA a = {};
    a.dwOSVersionInfoSize = sizeof a;
    a.dwMajorVersion = w.dwMajorVersion;
    a.dwMinorVersion = w.dwMinorVersion;
    a.dwBuildNumber = w.dwBuildNumber;
    a.dwPlatformId = w.dwPlatformId;
    // With an explicit length no terminator is written; the zeroed record and the byte held back
    // supply it.
    WideCharToMultiByte(CP_ACP, 0, w.szCSDVersion, static_cast<int>(wcsnlen(w.szCSDVersion, 127)), a.szCSDVersion,
                        sizeof a.szCSDVersion - 1, nullptr, nullptr);
    return a;
}
static_assert(sizeof(OSVERSIONINFOA) == 148);

std::string DriverVersionEscapeData(std::wstring_view text) {
    // "1.2" gives three characters and two zero bytes, five in all.
    std::string bytes = AnsiText(std::wstring(text).c_str(), text.size() + 1);
    bytes.push_back('\0');
    bytes.push_back('\0');
    return bytes;
}

std::string AnsiText(const wchar_t* text, size_t capacity) {
    // capacity bounds the scan, so a field filled to its last character needs no terminator.
    int chars = static_cast<int>(wcsnlen(text, capacity));
    int n = WideCharToMultiByte(CP_ACP, 0, text, chars, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, text, chars, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::vector<FontSubstEscapeEntry> FontSubstEscapeEntries(const wchar_t* iniPath, const wchar_t* section) {
    std::vector<FontSubstEscapeEntry> entries;
    for (const std::wstring& key : ReadSectionKeys(iniPath, section)) {
        if (entries.size() == kMaxFontSubstEscapeEntries)
            break;
        FontSubstEscapeEntry e = {};
        // One character less than the field, so the zeroed entry keeps a terminator; a longer face
        // name is cut.
        key.copy(e.trueTypeFace, std::size(e.trueTypeFace) - 1);
        std::wstring value = ReadProfileText(iniPath, section, key.c_str(), 64);
        size_t digits = value.find_first_not_of(L" \t");
        // A blank value yields font 0, and the entry is still added.
        e.printerFont = digits == std::wstring::npos ? 0 : ParseDecimal(std::wstring_view(value).substr(digits));
        entries.push_back(e);
    }
    return entries;
}

// Code 11023 with the bytes 01 00 00 00 gives "11023 job id (4 bytes): 01 00 00 00". The answer
// size appears only when it is above zero.
std::wstring DescribeEscape(int code, std::string_view data, int outBytes) {
    const wchar_t* name = L"escape";
    for (const EscapeName& n : kEscapeNames)
        if (n.code == code)
            name = n.name;
    std::wstring line = std::to_wstring(code) + L" " + name + L" (" + std::to_wstring(data.size()) + L" bytes";
    if (outBytes > 0)
        line += L", answer " + std::to_wstring(outBytes) + L" bytes";
    line += L")";
    std::wstring readable = ReadableData(code, data);
    if (!readable.empty())
        line += L": " + readable;
    return line;
}

}  // namespace qelt
