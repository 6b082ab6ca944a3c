/*
 * Splits a command line into positional arguments and options, and sends text to the standard
 * streams as UTF-8 bytes. ParseArgs fills a ParsedArgs, which verbs then query by option name;
 * SplitAssignment and ParseBoundedInt take single texts further apart. Output and errors meet in
 * Write, so InitConsole has to run before the first of them. The verb set by SetCurrentVerb is
 * shared state that Fail and UsageError read.
 */
#include "host/cli.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace qelt::host {
namespace {

// Holds the caller's pointer, not a copy, so the text must outlive later error reports. While it
// is null, errors carry no verb prefix.
const wchar_t* g_verb = nullptr;

std::string Utf8(std::wstring_view text) {
    // WideCharToMultiByte treats a zero length as an error, so empty text is answered here. With
    // an explicit length, neither call below counts or writes a terminator.
    if (text.empty())
        return {};
    int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr,
                            nullptr);
    return out;
}

void Write(FILE* stream, std::wstring_view text) {
    std::string bytes = Utf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

const VerbOption* FindOption(std::span<const VerbOption> known, std::wstring_view name) {
    for (const VerbOption& option : known) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

}  // namespace

bool ParsedArgs::Has(std::wstring_view name) const {
    // A flag without a value is stored with an empty string, and Value still returns that string's
    // address, so the flag counts as given.
    return Value(name) != nullptr;
}

const std::wstring* ParsedArgs::Value(std::wstring_view name) const {
    // The scan runs to the end so that a later entry replaces an earlier one: "--x=1 --x=2" gives
    // "2". The pointer refers into options and is invalid once that vector changes.
    const std::wstring* found = nullptr;
    for (const auto& [key, value] : options) {
        if (key == name)
            found = &value;
    }
    return found;
}

std::vector<std::wstring> ParsedArgs::Values(std::wstring_view name) const {
    std::vector<std::wstring> values;
    for (const auto& [key, value] : options) {
        if (key == name)
            values.push_back(value);
    }
    return values;
}

// Options may come anywhere among the positional arguments; "--" ends the options, so that a
// positional argument may itself begin with dashes.
bool ParseArgs(int argc,
               wchar_t** argv,
               int first,
               std::span<const VerbOption> known,
               ParsedArgs* out,
               std::wstring* error) {
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        std::wstring_view arg = argv[i];
        // An empty argument and a lone "-" are positional. "-5" is not: it is refused below unless
        // it follows "--" or is taken as an option's value.
        if (optionsEnded || arg.size() < 2 || arg[0] != L'-') {
            out->positional.emplace_back(arg);
            continue;
        }
        if (arg == L"--") {
            optionsEnded = true;
            continue;
        }
        if (arg == L"-h" || arg == L"--help") {
            out->help = true;
            continue;
        }
        if (arg.substr(0, 2) != L"--") {
            *error = L"unknown option " + std::wstring(arg);
            return false;
        }
        std::wstring_view body = arg.substr(2);
        size_t equals = body.find(L'=');
        // Without '=' the position is npos, and substr then yields the whole body as the name.
        std::wstring_view name = body.substr(0, equals);
        const VerbOption* option = FindOption(known, name);
        if (!option) {
            *error = L"unknown option --" + std::wstring(name);
            return false;
        }
        if (!option->takesValue) {
            // "--flag=" is refused too, although nothing follows the '='.
            if (equals != std::wstring_view::npos) {
                *error = L"option --" + std::wstring(name) + L" takes no value";
                return false;
            }
            out->options.emplace_back(name, L"");
            continue;
        }
        // Only the first '=' divides: "--set=A=B" gives the value "A=B", and "--set=" an empty
        // value.
        if (equals != std::wstring_view::npos) {
            out->options.emplace_back(name, body.substr(equals + 1));
        } else if (i + 1 < argc) {
            // The next argument is taken as it stands, even when it begins with dashes, and the
            // increment keeps the loop from parsing it again.
            out->options.emplace_back(name, argv[++i]);
        } else {
            *error = L"option --" + std::wstring(name) + L" needs a value";
            return false;
        }
    }
    return true;
}

void SetCurrentVerb(const wchar_t* verb) {
    g_verb = verb;
}

void Out(std::wstring_view text) {
    Write(stdout, text);
}

void OutLine(std::wstring_view text) {
    Write(stdout, text);
    std::fputc('\n', stdout);
}

std::wstring Format(const wchar_t* format, ...) {
    wchar_t small[512];
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(small, std::size(small), format, args);
    va_end(args);
    // A result of exactly 512 characters fills the buffer without a terminator and counts as too
    // long; 511 is the longest that is returned from here.
    if (n >= 0 && static_cast<size_t>(n) < std::size(small))
        return std::wstring(small, n);
    // Longer than the small buffer: grow until it fits (the msvcrt call returns -1 when cut).
    for (size_t cap = 4096; cap <= (1u << 24); cap *= 4) {
        std::wstring text(cap, L'\0');
        // The previous call used up the argument list, so each attempt starts it anew.
        va_start(args, format);
        n = _vsnwprintf(text.data(), cap, format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < cap) {
            text.resize(n);
            return text;
        }
    }
    // Reached when the text needs 16,777,216 characters or more, or when the formatting itself
    // fails at every size.
    return {};
}

int Fail(int code, std::wstring_view message) {
    // Earlier output is pushed out first, so that it precedes the error line when both streams
    // share a destination.
    std::fflush(stdout);
    std::wstring line = L"qelthost: ";
    if (g_verb)
        line += std::wstring(g_verb) + L": ";
    // One line, whatever the message holds.
    for (wchar_t c : message)
        line += (c == L'\r' || c == L'\n') ? L' ' : c;
    line += L'\n';
    Write(stderr, line);
    std::fflush(stderr);
    return code;
}

int UsageError(std::wstring_view message) {
    // For the verb "caps" the line ends in "(see: qelthost caps --help)"; without a verb it ends
    // in "(see: qelthost --help)".
    std::wstring text(message);
    text += L" (see: qelthost ";
    text += g_verb ? g_verb : L"";
    text += g_verb ? L" --help)" : L"--help)";
    return Fail(kExitUsage, text);
}

void InitConsole() {
    // Text mode would turn each "\n" into a carriage return and a line feed.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console, so redirected output leaves the code page alone.
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        SetConsoleOutputCP(CP_UTF8);
}

std::wstring HresultText(long hr) {
    return Format(L"0x%08lX", static_cast<unsigned long>(hr));
}

bool SplitAssignment(std::wstring_view text, std::wstring* name, std::wstring* value) {
    size_t equals = text.find(L'=');
    if (equals == std::wstring_view::npos || equals == 0)
        return false;
    *name = text.substr(0, equals);
    *value = text.substr(equals + 1);
    return true;
}

bool ParseBoundedInt(std::wstring_view text, long low, long high, long* value) {
    // wcstol would skip leading blanks and accept a '+'; the first-character test refuses both.
    if (text.empty() || text.size() > 12 || !(iswdigit(text[0]) || text[0] == L'-'))
        return false;
    std::wstring copy(text);
    wchar_t* end = nullptr;
    errno = 0;
    long v = std::wcstol(copy.c_str(), &end, 10);
    // The end pointer refuses "12x" and a lone "-", and errno refuses numbers outside the range of
    // long. The caller's value stays untouched on failure.
    if (errno != 0 || end != copy.c_str() + copy.size() || v < low || v > high)
        return false;
    *value = v;
    return true;
}

}  // namespace qelt::host
