#!/usr/bin/env bash
# Runs one Windows program of the build under wine64 in the build's prefix (ctest's emulator).
# Usage: wine-launcher.sh <build-dir> <program> [arguments...]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh" "$1"
shift
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    "$WINE64" "$@" >"$out" 2>"$err"
    rc=$?
    # Every test program writes before it ends: one that failed without a word never ran (Wine
    # could not start it), and is started once more.
    if [ $rc -ne 0 ] && [ $attempt -eq 1 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
        echo "wine-launcher: $(basename "$1") did not start (status $rc); starting it again" >&2
        continue
    fi
    break
done
cat "$out"
cat "$err" >&2
[ $rc -eq 0 ] || echo "wine-launcher: $(basename "$1") exited with status $rc" >&2
exit $rc
