#!/usr/bin/env bash
# The printer description of every sample printer of the build, as the installation writes it,
# checked with the format's conformance tester (cupstestppd of CUPS).
# Usage: check-printer-descriptions.sh <build-dir>
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
. "$here/wine-env.sh" "$build"
command -v cupstestppd >/dev/null || { echo "check-printer-descriptions: cupstestppd is not installed" >&2; exit 1; }
work=$(mktemp -d "$build/ppd-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0 checked=0
while IFS= read -r printer; do
    file="$work/$(echo "$printer" | tr -c 'A-Za-z0-9\n' '_').ppd"
    if ! "$WINE64" "$build/out/qelthost.exe" ppd "$printer" --from "Z:${build//\//\\}\\out\\package" --out "Z:${file//\//\\}" >/dev/null; then
        echo "FAIL $printer: no description written"
        failed=$((failed + 1))
        continue
    fi
    if cupstestppd -W translations "$file" >"$work/result" 2>&1; then
        echo "PASS $printer"
    else
        echo "FAIL $printer:"
        cat "$work/result"
        failed=$((failed + 1))
    fi
    checked=$((checked + 1))
done < <(sed -n 's/^Printer[0-9]*=//p' "$build/out/printers.ini" | tr -d '\r')
echo "$((checked - failed)) passed, $failed failed"
[ "$checked" -gt 0 ] && [ "$failed" -eq 0 ]
