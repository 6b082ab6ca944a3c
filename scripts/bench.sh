#!/usr/bin/env bash
# Prints the benchmark figures of a build under Wine. Call under xvfb-run.
# Usage: bench.sh <build-dir>     (QELT_BENCH_TRACE=<file> keeps the server request trace)
# The wineserver and every benchmark program run on one CPU: a server round trip costs a few
# microseconds when client and server share a CPU and tens when they do not, which would make
# unpinned figures flip between two modes call by call.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
export QELT_WINEPREFIX="$build/wineprefix-bench-$$"
. "$here/wine-env.sh" "$build"
trap wine_discard EXIT
cpu="${QELT_BENCH_CPU:-0}"
pin="taskset -c $cpu"
trace="$build/bench-server-trace-$$.log"

wine_start || exit 1
# The booted prefix's server, replaced by a pinned one.
restart_server() {
    wine_stop
    "$WINESERVER" -w 2>/dev/null || true
    $pin "$WINESERVER" -p
}
# A pinned server that writes every request to the trace file. A server that traces stays in the
# foreground (a detached one drops its output); the clients find it by its socket.
restart_server_tracing() {
    wine_stop
    "$WINESERVER" -w 2>/dev/null || true
    $pin "$WINESERVER" -p -f -d1 2>"$trace" &
    local socket
    socket="/tmp/.wine-$(id -u)/server-$(printf '%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")/socket"
    for _ in $(seq 100); do
        [ -S "$socket" ] && return
        sleep 0.05
    done
}
restart_server

gtest_bench() {
    "$@" --gtest_also_run_disabled_tests | grep -v '^\[\|^Running main\|^Note: Google Test filter\|^$'
}
programs=(driver_install_test:SpoolerCalls.DISABLED_Benchmark provider_test:'ProviderBenchmark.*'
    document_events_test:'DocumentEventsBenchmark.*')

echo "== settings model (model_bench, pinned to CPU $cpu)"
$pin "$WINE64" "$build/bench/model_bench.exe" "$(echo "Z:$build/out" | tr / '\\')"
echo
echo "== layout preview: one full repaint (layout_preview_bench, pinned to CPU $cpu)"
$pin "$WINE64" "$build/bench/layout_preview_bench.exe" "$(echo "Z:$build/out" | tr / '\\')"
echo
echo "== exported calls: time per call and ratio to the spooler query measured in the same run"
for program in "${programs[@]}"; do
    gtest_bench $pin "$WINE64" "$build/tests/${program%%:*}.exe" --gtest_filter="${program#*:}"
done
echo
echo "== printing preferences: DocumentPropertiesW(DM_IN_PROMPT) to the first painted page"
gtest_bench $pin "$WINE64" "$build/tests/driver_calls_test.exe" --gtest_filter=PropertySheets.DISABLED_Benchmark

# Server requests per call: the same programs again with the server tracing their requests.
# Each figure is a marked stretch of calls (a lookup of the event "qelt-bench-mark begin <n>
# <name>" before, "qelt-bench-mark end" after); the requests of the marking thread between the
# two markers, divided by n.
echo
echo "== server requests per call"
restart_server_tracing
for program in "${programs[@]}"; do
    QELT_BENCH_COUNT=1 WINEDEBUG=+server $pin "$WINE64" "$build/tests/${program%%:*}.exe" \
        --gtest_also_run_disabled_tests --gtest_filter="${program#*:}" >/dev/null 2>&1
done
QELT_BENCH_COUNT=1 WINEDEBUG=+server $pin "$WINE64" "$build/tests/driver_calls_test.exe" \
    --gtest_also_run_disabled_tests --gtest_filter=PropertySheets.DISABLED_Benchmark >/dev/null 2>&1
restart_server
wait
# A stretch tagged "[request goal R]" may make at most R times the requests of the last stretch
# tagged "[request reference]".
awk '
    /qelt-bench-mark begin / {
        match($0, /qelt-bench-mark begin [0-9]+ [^"]*/)
        split(substr($0, RSTART + 22, RLENGTH - 22), words, " ")
        n = words[1]; name = substr($0, RSTART + 23 + length(n), RLENGTH - 23 - length(n))
        thread = $1; counting = 1; requests = 0; next
    }
    counting && /qelt-bench-mark end/ && $1 == thread {
        counting = 0
        printf "%-46s %9.1f requests per call\n", name, requests / n
        if (name ~ /\[request reference\]$/) reference = requests / n
        if (match(name, /\[request goal [0-9.]+\]$/) && reference > 0) {
            goal = substr(name, RSTART + 14, RLENGTH - 15) + 0; ratio = requests / n / reference
            printf "%-46s %.2f x the reference, goal at most %.2f x: %s\n", "", ratio, goal, ratio <= goal ? "met" : "MISSED"
        }
        next
    }
    counting && $1 == thread && $2 ~ /^[a-z_]+\(/ && $0 !~ /\) = / { requests++ }
' "$trace"
[ -s "$trace" ] || echo "(no server trace was written)"
# QELT_BENCH_TRACE names a file that keeps the trace for a closer look.
if [ -n "${QELT_BENCH_TRACE:-}" ]; then mv "$trace" "$QELT_BENCH_TRACE"; else rm -f "$trace"; fi

echo
echo "== first exported call in a fresh process (DocumentPropertiesW default through the spooler)"
$pin "$WINE64" "$build/bench/first_call.exe" --install "$(echo "Z:$build/out/package" | tr / '\\')" >/dev/null
for round in 1 2 3; do
    $pin "$WINE64" "$build/bench/first_call.exe" --reference
    $pin "$WINE64" "$build/bench/first_call.exe" --load
    $pin "$WINE64" "$build/bench/first_call.exe" --peer
    $pin "$WINE64" "$build/bench/first_call.exe" --drop-cache >/dev/null
    $pin "$WINE64" "$build/bench/first_call.exe"
    $pin "$WINE64" "$build/bench/first_call.exe"
done
