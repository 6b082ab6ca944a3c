#!/usr/bin/env bash
# Runs every test of a build in a freshly booted Wine prefix. Call under xvfb-run.
# Usage: run-tests.sh <build-dir> [ctest arguments...]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd); shift
export QELT_BUILD_DIR="$build"
# A prefix of this run's own, so that runs on one build tree do not disturb each other.
export QELT_WINEPREFIX="$build/wineprefix-test-$$"
. "$here/wine-env.sh" "$build"
start=$(date +%s)
trap wine_discard EXIT
wine_start || exit 1
ctest --test-dir "$build" --output-on-failure -j "${QELT_JOBS:-2}" --timeout 300 "$@"
rc=$?
echo "qelt: tests finished in $(( $(date +%s) - start )) s"
exit $rc
