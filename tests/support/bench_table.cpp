/*
 * Measures calls and prints them as table rows against a reference, with an optional goal.
 * Reference or ReferenceSpan comes first, since it sets the time and name that later rows are
 * divided by and printed with. Time averages calls it clocks itself, while Median takes spans that
 * the call measured and returned. When counting is switched on, nothing is timed or printed:
 * Counted runs the calls between two markers from which their server requests can be counted.
 */
#include "tests/support/bench_table.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
    // Widens byte by byte, which is right for ASCII names.
    const std::wstring name = L"qelt-bench-mark " + std::wstring(text.begin(), text.end());
    if (HANDLE h = OpenEventW(SYNCHRONIZE, FALSE, name.c_str()))
        CloseHandle(h);
}

}  // namespace

// The variable only has to exist; its value is not looked at.
BenchTable::BenchTable(int rounds, int countRounds)
    : rounds_(rounds), countRounds_(countRounds), counting_(std::getenv("QELT_BENCH_COUNT") != nullptr) {}

// The first call runs before the clock starts, so one-time setup is not timed. rounds_ has to be
// above zero because the total is divided by it: 0.002 s over 1000 rounds gives 2 us.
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
    // The warm-up call stays outside the markers, so its requests are not counted.
    call();
    // The marker carries the number of rounds, from which a reader of the trace can work out the
    // requests per call.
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

// Drops the first result as a warm-up and sorts the rest, so a few slow outliers do not move the
// figure as they would an average. With an even number it takes the upper of the middle two: index
// 2 of 4.
double BenchTable::Median(const Span& call) {
    call();
    std::vector<double> us;
    for (int i = 0; i < rounds_; ++i)
        us.push_back(call());
    std::sort(us.begin(), us.end());
    return us.empty() ? 0 : us[us.size() / 2];
}

void BenchTable::ReferenceSpan(const char* name, const Span& call) {
    Counted(name, [&] { call(); });
    if (counting_)
        return;
    reference_ = Median(call);
    referenceName_ = name;
    std::printf("%-46s %9.1f us (median)      (reference)\n", name, reference_);
}

// Returns the time, not the ratio, so that LimitSpan can hold it against an absolute limit;
// GoalSpan works the ratio out again.
double BenchTable::PrintSpanRow(const char* name, const Span& call, bool withRatio) {
    Counted(name, [&] { call(); });
    if (counting_)
        return 0;
    const double us = Median(call);
    const double ratio = reference_ > 0 ? us / reference_ : 0.0;
    if (withRatio)
        std::printf("%-46s %9.1f us (median) %7.2f x %s\n", name, us, ratio, referenceName_.c_str());
    else
        std::printf("%-46s %9.1f us (median)\n", name, us);
    return us;
}

void BenchTable::GoalSpan(const char* name, double maxRatio, const Span& call) {
    const double us = PrintSpanRow(name, call, true);
    if (!counting_) {
        const double ratio = reference_ > 0 ? us / reference_ : 0.0;
        std::printf("%-46s goal at most %.2f x: %s\n", "", maxRatio, ratio <= maxRatio ? "met" : "MISSED");
    }
}

void BenchTable::LimitSpan(const char* name, double maxMicroseconds, const Span& call) {
    const double us = PrintSpanRow(name, call, false);
    // The limit comes in microseconds and is printed in milliseconds: 2500 shows as 2.5 ms.
    if (!counting_)
        std::printf("%-46s goal at most %.1f ms: %s\n", "", maxMicroseconds / 1e3, us <= maxMicroseconds ? "met" : "MISSED");
}

// The script pairs the goal with the reference by the tags of the marker names.
void BenchTable::RequestReference(const char* name, const std::function<void()>& call) {
    // Has an effect only while counting; a timed run skips it without a row.
    Counted((std::string(name) + " [request reference]").c_str(), call);
}

void BenchTable::RequestGoal(const char* name, double maxRatio, const std::function<void()>& call) {
    char tag[48];
    // The goal travels inside the marker name, as in " [request goal 1.50]", because the ratio is
    // not worked out here.
    std::snprintf(tag, sizeof tag, " [request goal %.2f]", maxRatio);
    Counted((std::string(name) + tag).c_str(), call);
}

}  // namespace qelt::test
