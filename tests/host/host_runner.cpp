/*
 * Starts the host program as a child process and turns what it leaves behind into text that tests
 * can compare. RunHost quotes the arguments into one command line, sends the child's output and
 * error streams to two scratch files, waits for it to end, and decodes the files only after its
 * own handles to them are closed. Lines, LineStartingWith and Cells then cut that text into lines
 * and table columns. Trouble in running the child is recorded as a test failure, and a result is
 * still returned, so callers need no error path of their own.
 */
#include "tests/host/host_runner.h"

#include <gtest/gtest.h>

#include "platform/unique.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_profile.h"

namespace qelt::test {
namespace {

constexpr DWORD kTimeoutMs = 120000;

// One argument as CommandLineToArgvW and the C runtime read it back: quotes around, backslashes
// doubled only where they precede a quote.
std::wstring Quote(const std::wstring& arg) {
    std::wstring out = L"\"";
    // Backslashes are held back until the next character shows whether they need doubling. For
    // a\"b one is pending at the quote, so 1 * 2 + 1 = 3 are written before it; in a\b the single
    // one stays single.
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

UniqueFile InheritableFile(const std::wstring& path) {
    // TRUE makes the handle inheritable, without which the child could not write to it.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::wstring FromUtf8(const std::string& bytes) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty output is answered here.
    if (bytes.empty())
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

}  // namespace

std::string Narrow(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

HostResult RunHost(const std::vector<std::wstring>& args) {
    HostResult result;
    // Declared outside the block that holds the file handles, so the folder outlives them and can
    // still be read afterwards.
    ScratchFolder scratch;
    std::wstring program = OutputFile(L"qelthost.exe");
    std::wstring commandLine = Quote(program);
    for (const std::wstring& arg : args)
        commandLine += L" " + Quote(arg);
    {
        UniqueFile out = InheritableFile(scratch.File(L"stdout.txt"));
        UniqueFile err = InheritableFile(scratch.File(L"stderr.txt"));
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        // Reading from NUL reports end of file at once, so a child that reads its input does not
        // wait for a keyboard.
        UniqueFile in(
            CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr));
        if (!out || !err) {
            ADD_FAILURE() << "cannot create the output files in " << Narrow(scratch.path());
            return result;
        }
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in ? in.get() : GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out.get();
        si.hStdError = err.get();
        PROCESS_INFORMATION pi = {};
        // Wine now and then refuses a process start under load (error 1359) and takes the next one.
        DWORD startError = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // CreateProcessW may write to the command line, hence data() on a string of our own.
            // The TRUE lets the child inherit the three stream handles.
            if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                               &pi)) {
                // Clears the error of an earlier attempt, so a start that succeeds at the second
                // try is not reported as failed.
                startError = 0;
                break;
            }
            startError = GetLastError();
            Sleep(250);
        }
        if (startError) {
            ADD_FAILURE() << "cannot start " << Narrow(program) << ", error " << startError;
            return result;
        }
        UniqueHandle process(pi.hProcess);
        UniqueHandle thread(pi.hThread);
        if (WaitForSingleObject(process.get(), kTimeoutMs) != WAIT_OBJECT_0) {
            TerminateProcess(process.get(), 99);
            // TerminateProcess returns before the process is gone; without this wait the exit code
            // read below could still be STILL_ACTIVE.
            WaitForSingleObject(process.get(), 5000);
            ADD_FAILURE() << "qelthost " << Narrow(commandLine) << " did not end within " << kTimeoutMs / 1000 << " s";
        }
        GetExitCodeProcess(process.get(), &result.exitCode);
    }
    result.out = FromUtf8(scratch.ReadBytes(L"stdout.txt"));
    result.err = FromUtf8(scratch.ReadBytes(L"stderr.txt"));
    return result;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // A final line break leaves start at the end of the text, so no empty line follows it, while
    // empty lines in between are kept: "a\r\n\nb\n" gives "a", "" and "b".
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::wstring LineStartingWith(const std::wstring& text, const std::wstring& prefix) {
    for (const std::wstring& line : Lines(text)) {
        if (line.rfind(prefix, 0) == 0)
            return line;
    }
    return {};
}

std::vector<std::wstring> Cells(const std::wstring& line) {
    std::vector<std::wstring> cells;
    size_t i = 0;
    while (i < line.size()) {
        size_t gap = line.find(L"  ", i);
        if (gap == std::wstring::npos)
            gap = line.size();
        // False only when the row begins with two spaces, which would otherwise give an empty
        // first cell: "  A b   C" gives "A b" and "C".
        if (gap > i)
            cells.push_back(line.substr(i, gap - i));
        i = line.find_first_not_of(L' ', gap);
        if (i == std::wstring::npos)
            break;
    }
    return cells;
}

std::ostream& operator<<(std::ostream& os, const HostResult& result) {
    std::string out = Narrow(result.out);
    // Only standard output is shortened, to 4000 bytes; the error text is printed whole.
    if (out.size() > 4000)
        out = out.substr(0, 4000) + "\n...";
    return os << "exit code " << result.exitCode << "\n--- stdout:\n" << out << "--- stderr:\n" << Narrow(result.err);
}

}  // namespace qelt::test
