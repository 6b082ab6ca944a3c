#!/usr/bin/env bash
# The main job: install the driver with the sample printers into a fresh Wine prefix and exercise
# it. Call under xvfb-run. Usage: demo.sh <build-dir>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
export QELT_WINEPREFIX="$build/wineprefix-demo"
. "$here/wine-env.sh" "$build"
wine_start || exit 1
trap wine_stop EXIT
echo "qelt: fresh Wine prefix $WINEPREFIX"
"$WINE64" "$build/out/qelthost.exe" demo "$(echo "Z:$build/out" | tr / '\\')"
