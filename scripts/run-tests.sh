#!/usr/bin/env bash
# Runs every test of a build in freshly booted Wine prefixes, one per parallel job: each test
# holds one prefix, with an X server of its own, for itself while it runs.
# Usage: run-tests.sh <build-dir> [ctest arguments...]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd); shift
jobs="${QELT_JOBS:-2}"
export QELT_BUILD_DIR="$build"
# Prefixes of this run's own, so that runs on one build tree do not disturb each other.
export QELT_WINEPREFIX_POOL="$build/wineprefix-test-$$"
# Test discovery (outside any test) uses the first prefix of the pool.
export QELT_WINEPREFIX="$QELT_WINEPREFIX_POOL-0"
start=$(date +%s)

pool_prefix() { echo "$QELT_WINEPREFIX_POOL-$1"; }
# Each prefix gets an X server of its own: two Wine desktops on one display keep ending each
# other's desktop process, and every program then waits for a new one.
start_display() {
    local file="$(pool_prefix $1).display" n
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
    xservers+=($!)
    for n in $(seq 50); do [ -s "$file" ] && return 0; sleep 0.1; done
    echo "run-tests: no X server for prefix $1" >&2
    return 1
}
boot_pool() {
    local i pids=() rc=0
    for ((i = 0; i < jobs; i++)); do
        start_display $i || return 1
        (QELT_WINEPREFIX=$(pool_prefix $i); . "$here/wine-env.sh" "$build"; wine_start && wine_keep_desktop) &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
    return $rc
}
discard_pool() {
    local i
    for ((i = 0; i < jobs; i++)); do
        (QELT_WINEPREFIX=$(pool_prefix $i); . "$here/wine-env.sh" "$build"; wine_discard)
        rm -f "$(pool_prefix $i).display"
    done
    [ ${#xservers[@]} -eq 0 ] || kill "${xservers[@]}" 2>/dev/null
    rm -f "$pool_file"
}
xservers=()

pool_file="$build/wineprefix-pool-$$.json"
{
    echo '{"version": {"major": 1, "minor": 0}, "local": [{"wineprefix": ['
    for ((i = 0; i < jobs; i++)); do
        printf '  {"id": "%d", "slots": 1}%s\n' "$i" "$([ $i -lt $((jobs - 1)) ] && echo ,)"
    done
    echo ']}]}'
} >"$pool_file"
trap discard_pool EXIT
boot_pool || exit 1
echo "qelt: booted $jobs Wine prefixes in $(( $(date +%s) - start )) s"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --resource-spec-file "$pool_file" --timeout 300 "$@"
rc=$?
echo "qelt: tests finished in $(( $(date +%s) - start )) s"
exit $rc
