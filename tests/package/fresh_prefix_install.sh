#!/usr/bin/env bash
# The driver package on its own: a fresh prefix gets the printers from a copy of the package
# folder alone (nothing of the build beside it), and their printing preferences open in German.
# Usage: fresh_prefix_install.sh <build-dir>   (under an X server)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d "$build/fresh-package-XXXXXX")
export QELT_WINEPREFIX="$work/prefix"
unset QELT_WINEPREFIX_POOL
. "$here/wine-env.sh" "$build"
trap 'wine_discard; rm -rf "$work"' EXIT
fail() { echo "fresh_prefix_install: $*" >&2; exit 1; }
win() { echo "Z:$1" | tr / '\\'; }

mkdir -p "$work/package" "$work/host" "$work/pages"
cp "$build/out/package/"* "$work/package/" || fail "no package folder in $build/out"
# The host alone, without the build's sample data and modules beside it.
cp "$build/out/qelthost.exe" "$work/host/"
wine_start || fail "no Wine prefix"
"$WINE64" reg add 'HKLM\SOFTWARE\Varnelco\QXLANG\0.0' /v LanguageID /t REG_DWORD /d 1031 /f \
    </dev/null >/dev/null 2>&1 || fail "cannot choose German"

out=$("$WINE64" "$work/host/qelthost.exe" install --inf "$(win "$work/package/QELT.INF")" 2>&1) ||
    fail "install failed: $out"
for model in "Varnelco VQ-2410 PCL5e" "Varnelco VQ-2620C PCL5e" "Varnelco VQ-4530 PCL5e" "Varnelco VQ-4235C PCL5e"; do
    grep -q "^$model: installed (driver $model" <<<"$out" || fail "$model not installed: $out"
done

out=$("$WINE64" "$work/host/qelthost.exe" prefs "Varnelco VQ-4235C PCL5e" --png "$(win "$work/pages")" 2>&1) ||
    fail "the printing preferences did not open: $out"
pages=$(grep -c '^page [0-9]* (.*) saved as ' <<<"$out")
[ "$pages" -ge 3 ] || fail "expected three pages: $out"
[ -s "$work/pages/page1.png" ] || fail "no picture of the first page"
# The German string module names the tabs.
for title in Setup "Job Options" Image ""; do
    grep -q "^page [0-9]* ($title) saved" <<<"$out" && fail "an English or empty tab title in the German sheet: $out"
done
grep -q "^page 1 (Einrichtung) saved" <<<"$out" || fail "the Setup tab is not titled in German: $out"
echo "fresh_prefix_install: 4 printers installed from the package alone; $pages German pages saved"
