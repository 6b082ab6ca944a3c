#!/usr/bin/env bash
# The main job: install the driver with the sample printers into a fresh Wine prefix and tour two
# models through the command-line host (qelthost demo). Call under xvfb-run. Usage: demo.sh <build-dir>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
export QELT_WINEPREFIX="$build/wineprefix-demo"
. "$here/wine-env.sh" "$build"
SECONDS=0
wine_start && wine_keep_desktop || exit 1
trap wine_stop EXIT
echo "qelt: fresh Wine prefix $WINEPREFIX (booted in ${SECONDS} s)"
"$WINE64" "$build/out/qelthost.exe" demo "$(echo "Z:$build/out" | tr / '\\')"
rc=$?
# The printing preferences as an application opens them, each page saved as a picture.
pages="$build/demo-pages"
"$WINE64" "$build/out/qelthost.exe" prefs "Varnelco VQ-4530" --png "$(echo "Z:$pages" | tr / '\\')" >/dev/null &&
    echo "qelt: the Setup page of the printing preferences: $pages/page1.png"
# Every page and dialog in English and German, with an index.
gallery="$build/gallery"
"$WINE64" "$build/out/qelthost.exe" gallery "$(echo "Z:$gallery" | tr / '\\')" >/dev/null &&
    echo "qelt: the gallery of every page and dialog: $gallery/index.html"
echo "qelt: demo done in ${SECONDS} s, prefix boot included (exit status $rc)"
exit $rc
