// Command-line plumbing of the host: the verb table's record, argument parsing, output in UTF-8
// and the one-line error report.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelt::host {

// Exit codes of every verb.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,  // the work could not be done (printer, driver, file)
    kExitUsage = 2,   // the command line is wrong
};

// One option a verb accepts: "--name" alone, or "--name VALUE" / "--name=VALUE".
struct VerbOption {
    const wchar_t* name;  // without the leading dashes
    bool takesValue;
};

struct ParsedArgs {
    std::vector<std::wstring> positional;
    std::vector<std::pair<std::wstring, std::wstring>> options;  // in command-line order
    bool help = false;

    bool Has(std::wstring_view name) const;
    // The last value given for the option; null when it was not given.
    const std::wstring* Value(std::wstring_view name) const;
    // Every value given for a repeatable option, in order.
    std::vector<std::wstring> Values(std::wstring_view name) const;
};

// Parses argv[first..argc) against the verb's options. "--help" and "-h" set help. False with a
// message for an unknown option or a missing value.
bool ParseArgs(int argc,
               wchar_t** argv,
               int first,
               std::span<const VerbOption> known,
               ParsedArgs* out,
               std::wstring* error);

// The verb whose name prefixes error lines ("qelthost: caps: ...").
void SetCurrentVerb(const wchar_t* verb);

// Standard output as UTF-8 text, "\n" line ends.
void Out(std::wstring_view text);
void OutLine(std::wstring_view text = {});
// printf-style formatting into a string ("%ls" for wide texts).
std::wstring Format(const wchar_t* format, ...);

// Writes one error line to standard error and returns the code, so that verbs end with
// "return Fail(kExitFailed, ...)". A usage error names the verb's help.
int Fail(int code, std::wstring_view message);
int UsageError(std::wstring_view message);

// Prepares standard output and error (binary mode, UTF-8 on a console).
void InitConsole();

// "0x80004005" style text of an HRESULT.
std::wstring HresultText(long hr);

// A "NAME=VALUE" pair; false when there is no '=' or the name is empty.
bool SplitAssignment(std::wstring_view text, std::wstring* name, std::wstring* value);

// A whole decimal number in [low, high]; false otherwise.
bool ParseBoundedInt(std::wstring_view text, long low, long high, long* value);

}  // namespace qelt::host
