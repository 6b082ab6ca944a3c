// Figures for the benchmark run: time per call of an operation next to a reference operation
// measured in the same process, and markers around a counted stretch of calls so that the
// benchmark script can count the server requests the calls make (the markers are named-event
// lookups that show in the server's request trace).
#pragma once

#include <functional>
#include <string>

namespace qelt::test {

class BenchTable {
public:
    // rounds calls per figure; with QELT_BENCH_COUNT set, every figure makes a marked stretch
    // of countRounds calls for the request count instead of being timed.
    explicit BenchTable(int rounds, int countRounds = 10);
    // Microseconds per call of call, after one warming call.
    double Time(const std::function<void()>& call);
    // Measures a reference and prints its line; later rows are given as ratios to it.
    void Reference(const char* name, const std::function<void()>& call);
    void Row(const char* name, const std::function<void()>& call);
    // A row with a goal: its ratio to the reference must not exceed maxRatio; the verdict is printed.
    void Goal(const char* name, double maxRatio, const std::function<void()>& call);

    // Figures of a stretch inside a larger call (a sheet's first paint inside its whole open and
    // close): the call returns the microseconds of its stretch, and the figure is the median of
    // the rounds after one warming call. While counting requests, the whole call is counted.
    using Span = std::function<double()>;
    void ReferenceSpan(const char* name, const Span& call);
    void GoalSpan(const char* name, double maxRatio, const Span& call);
    // A goal in time of its own, not a ratio: at most maxMicroseconds.
    void LimitSpan(const char* name, double maxMicroseconds, const Span& call);

    // Server requests per call, compared by the benchmark script: a marked stretch that only the
    // request-counting pass runs, named as the reference of the next request goals or as a goal
    // (at most maxRatio times the reference's requests).
    void RequestReference(const char* name, const std::function<void()>& call);
    void RequestGoal(const char* name, double maxRatio, const std::function<void()>& call);

private:
    void Counted(const char* name, const std::function<void()>& call);
    double PrintRow(const char* name, const std::function<void()>& call);
    double Median(const Span& call);
    double PrintSpanRow(const char* name, const Span& call, bool withRatio);
    int rounds_;
    int countRounds_;
    bool counting_;
    std::string referenceName_;
    double reference_ = 0;
};

}  // namespace qelt::test
