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
