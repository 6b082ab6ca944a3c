/*
 * Translates capability descriptors into bit masks, and maps source and output bin ids to the same
 * bits so that a caller can test one against the other. Both parsers cut the text at its end mark,
 * then walk it looking for known prefixes and read the fixed-width field behind each. Bits from
 * several tokens are combined, and a malformed field gets a preset value instead of stopping the
 * scan.
 */
#include "model/descriptors.h"

#include <cstddef>

namespace qelt {
namespace {

// Folds only the letters a to z, so the result does not depend on the locale.
wchar_t Upper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// The descriptor proper: up to the first ",", ";" or double quote.
std::wstring_view Body(std::wstring_view text) {
    size_t end = text.find_first_of(L",;\"");
    return end == std::wstring_view::npos ? text : text.substr(0, end);
}

// Only the text is folded, so the prefix must be given in capitals.
bool StartsWithNoCase(std::wstring_view text, size_t pos, std::wstring_view prefix) {
    if (pos + prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Upper(text[pos + i]) != prefix[i])
            return false;
    return true;
}

// One fixed-position feature field: every character is its feature letter or "_". Returns
// false for a malformed field (a wrong character or a field cut short by the end).
bool ReadField(std::wstring_view text, size_t pos, std::wstring_view letters, const uint32_t* bits, uint32_t* value) {
    // Letters and bits run in parallel and need the same length. The bits collect in a local
    // first, so a malformed field leaves *value untouched. With the letters "234" and bits 1, 2
    // and 4, the field "2_4" adds 5.
    if (pos + letters.size() > text.size())
        return false;
    uint32_t v = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        wchar_t c = Upper(text[pos + i]);
        if (c == letters[i])
            v |= bits[i];
        else if (c != L'_')
            return false;
    }
    *value |= v;
    return true;
}

// The prefix and letters are in capitals, and bits holds one entry for each letter.
struct Token {
    std::wstring_view prefix;
    std::wstring_view letters;
    const uint32_t* bits;
};

// The order follows the letters "12345AMPDRF", not the numeric order of the bits.
constexpr uint32_t kTrayBits[] = {Tray::T1,  Tray::T2, Tray::T3,     Tray::T4,           Tray::T5, Tray::A,
                                  Tray::Mpt, Tray::P,  Tray::Duplex, Tray::ManualDuplex, Tray::F};
constexpr uint32_t kStackerBits[] = {kStackerUp, kStackerDown};
constexpr uint32_t kFinisherBits[] = {kFinisherUp, kFinisherDown};
// EJS: first 2, first 3, the fixed letter L, second 2, second 3, P, final S.
constexpr uint32_t kEjsBits[] = {0x1000000, 0x4000000, 0, 0x2000000, 0x8000000, 0x10000000, 0x40000000};
constexpr uint32_t kPunchBits[] = {0x1, 0x2, 0x4};
constexpr uint32_t kFinisherTrayBits[] = {0x100, 0x200, 0x400, 0x800, 0x1000};

}  // namespace

// Scans the descriptor token by token. A well-formed token is stepped over whole; after a
// malformed one the scan goes on behind its prefix, so a token cut short cannot hide the next.
uint32_t ParseDescriptor(std::wstring_view text) {
    static const Token kTokens[] = {
        {L"TRAY.", L"12345AMPDRF", kTrayBits},
        {L"STK.", L"UD", kStackerBits},
        {L"FIN.", L"UD", kFinisherBits},
        {L"EJS", L"23L23PS", kEjsBits},
    };
    std::wstring_view body = Body(text);
    uint32_t value = 0;
    size_t pos = 0;
    while (pos < body.size()) {
        const Token* token = nullptr;
        for (const Token& t : kTokens)
            if (StartsWithNoCase(body, pos, t.prefix))
                token = &t;
        if (!token) {
            // Blanks, "+" and unknown text are passed one character at a time.
            ++pos;
            continue;
        }
        size_t field = pos + token->prefix.size();
        if (ReadField(body, field, token->letters, token->bits, &value)) {
            pos = field + token->letters.size();
            continue;
        }
        // The table's address identifies the token kind. A cut field such as "TRAY.12" adds 0xFF,
        // which is all trays but neither duplex bit nor F; a malformed stacker or finisher field
        // adds both of its bins.
        if (token->bits == kTrayBits)
            value |= 0xFF;
        else if (token->bits == kStackerBits)
            value |= 0x30000;
        else if (token->bits == kFinisherBits)
            value |= 0xC0000;
        else
            value = 0x5F000000;
        pos = field;
    }
    return value;
}

// Punch bits fill the low byte and tray bits start at 0x100: "PUNCH.23_ + TRAY.12___" gives 0x3 |
// 0x300 = 0x303. The highest bit is 0x1000, so the result fits 16 bits.
uint16_t ParseFinisherDescriptor(std::wstring_view text) {
    std::wstring_view body = Body(text);
    uint32_t value = 0;
    size_t pos = 0;
    while (pos < body.size()) {
        if (StartsWithNoCase(body, pos, L"PUNCH.")) {
            size_t field = pos + 6;
            if (ReadField(body, field, L"234", kPunchBits, &value)) {
                pos = field + 3;
            } else {
                value = 1;
                pos = field;
            }
        } else if (StartsWithNoCase(body, pos, L"TRAY.")) {
            size_t field = pos + 5;
            if (ReadField(body, field, L"12345", kFinisherTrayBits, &value)) {
                pos = field + 5;
            } else {
                value |= 0x1A00;
                pos = field;
            }
        } else {
            ++pos;
        }
    }
    return static_cast<uint16_t>(value);
}

// Sources 4 and 257 share one bit, and an id without a case of its own counts as Tray::A.
uint32_t TrayBitOfSource(int sourceId) {
    switch (sourceId) {
        case 1:
            return Tray::T1;
        case 259:
            return Tray::T2;
        case 260:
            return Tray::T3;
        case 261:
            return Tray::T4;
        case 262:
            return Tray::T5;
        case 4:
        case 257:
            return Tray::Mpt;
        default:
            return Tray::A;
    }
}

// The pairs run in opposite order: 0 is down and 1 is up, but 17 is up and 18 is down.
uint32_t BinBitOfOutputBin(int outputBin) {
    switch (outputBin) {
        case 0:
            return kStackerDown;
        case 1:
            return kStackerUp;
        case 17:
            return kFinisherUp;
        case 18:
            return kFinisherDown;
        default:
            return 0;
    }
}

}  // namespace qelt
