// qelthost.exe of the output folder run as a child process of the test, the way a user runs it:
// its exit code and what it wrote to standard output and standard error (UTF-8, read back as text).
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace qelt::test {

struct HostResult {
    DWORD exitCode = 0xDEADBEEF;
    std::wstring out;
    std::wstring err;
};

// Runs qelthost.exe with the arguments (each quoted as the C runtime reads them). A test failure
// when the program cannot be started or does not end within two minutes.
HostResult RunHost(const std::vector<std::wstring>& args);

// Text split at line ends, without the line ends; no trailing empty line.
std::vector<std::wstring> Lines(const std::wstring& text);

// The line that begins with prefix; empty when there is none.
std::wstring LineStartingWith(const std::wstring& text, const std::wstring& prefix);

// A table row split at runs of two or more spaces.
std::vector<std::wstring> Cells(const std::wstring& line);

// Text as UTF-8, for assertion messages.
std::string Narrow(const std::wstring& text);

std::ostream& operator<<(std::ostream& os, const HostResult& result);

}  // namespace qelt::test
