#!/usr/bin/env bash
# Runs one Windows program of the build under wine64 in the build's prefix (ctest's emulator).
# Usage: wine-launcher.sh <build-dir> <program> [arguments...]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh" "$1"
shift
"$WINE64" "$@"
rc=$?
[ $rc -eq 0 ] || echo "wine-launcher: $(basename "$1") exited with status $rc" >&2
exit $rc
