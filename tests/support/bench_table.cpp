#include "tests/support/bench_table.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace qelt::test {
namespace {

double Seconds() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A lookup of an event that does not exist: one server request that names the marker.
void Mark(const std::string& text) {
    const std::wstring name = L"qelt-bench-mark " + std::wstring(text.begin(), text.end());
    if (HANDLE h = OpenEventW(SYNCHRONIZE, FALSE, name.c_str()))
        CloseHandle(h);
}

}  // namespace

BenchTable::BenchTable(int rounds, int countRounds)
    : rounds_(rounds), countRounds_(countRounds), counting_(std::getenv("QELT_BENCH_COUNT") != nullptr) {}

double BenchTable::Time(const std::function<void()>& call) {
    call();
    const double start = Seconds();
    for (int i = 0; i < rounds_; ++i)
        call();
    return (Seconds() - start) * 1e6 / rounds_;
}

void BenchTable::Counted(const char* name, const std::function<void()>& call) {
    if (!counting_)
        return;
    call();
    Mark(std::string("begin ") + std::to_string(countRounds_) + " " + name);
    for (int i = 0; i < countRounds_; ++i)
        call();
    Mark("end");
}

void BenchTable::Reference(const char* name, const std::function<void()>& call) {
    Counted(name, call);
    if (counting_)
        return;
    reference_ = Time(call);
    referenceName_ = name;
    std::printf("%-46s %9.1f us per call   (reference)\n", name, reference_);
}

// Prints the row and returns its ratio to the reference (0 while counting requests).
double BenchTable::PrintRow(const char* name, const std::function<void()>& call) {
    Counted(name, call);
    if (counting_)
        return 0;
    const double us = Time(call);
    const double ratio = reference_ > 0 ? us / reference_ : 0.0;
    std::printf("%-46s %9.1f us per call %7.2f x %s\n", name, us, ratio, referenceName_.c_str());
    return ratio;
}

void BenchTable::Row(const char* name, const std::function<void()>& call) {
    PrintRow(name, call);
}

void BenchTable::Goal(const char* name, double maxRatio, const std::function<void()>& call) {
    const double ratio = PrintRow(name, call);
    if (!counting_)
        std::printf("%-46s goal at most %.2f x: %s\n", "", maxRatio, ratio <= maxRatio ? "met" : "MISSED");
}

}  // namespace qelt::test
