#!/usr/bin/env bash
# The driver's module is loaded into the spooler and into every application that prints: it may
# import only libraries every system has. Fails naming any other import.
set -u
out="$1"
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|winspool|msvcrt|version|psapi|shlwapi|imm32|compstui|ntdll|uxtheme|msimg32)\.(dll|drv)$'
rc=0
for dll in "$out"/QELT_UI.DLL "$out"/QELT_F01.DLL; do
    [ -f "$dll" ] || continue
    while read -r name; do
        if ! echo "$name" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
            echo "$(basename "$dll") imports $name"
            rc=1
        fi
    done < <(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^\s*DLL Name: //p')
done
[ -f "$out/QELT_UI.DLL" ] || { echo "QELT_UI.DLL not built"; rc=1; }
exit $rc
