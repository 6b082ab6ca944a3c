#!/usr/bin/env bash
# Prints the benchmark figures of a build under Wine. Call under xvfb-run.
# Usage: bench.sh <build-dir>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
export QELT_WINEPREFIX="$build/wineprefix-bench-$$"
. "$here/wine-env.sh" "$build"
trap wine_discard EXIT
wine_start || exit 1
"$WINE64" "$build/bench/model_bench.exe" "$(echo "Z:$build/out" | tr / '\\')"
"$WINE64" "$build/bench/layout_preview_bench.exe" "$(echo "Z:$build/out" | tr / '\\')"
# Per-call figures of the driver through the platform's calls and through the ticket provider.
for program in driver_install_test:SpoolerCalls.DISABLED_Benchmark provider_test:'ProviderBenchmark.*'; do
    "$WINE64" "$build/tests/${program%%:*}.exe" --gtest_also_run_disabled_tests --gtest_filter="${program#*:}" |
        grep -v '^\[\|^Running main\|^Note: Google Test filter\|^$'
done
