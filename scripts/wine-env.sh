# Sourced by the Wine scripts: a throwaway prefix inside the build tree, headless and quiet.
# Usage: . wine-env.sh <build-dir>   (QELT_WINEPREFIX, when set, names the prefix folder)
# Under ctest, a test that holds a prefix of the run's pool (QELT_WINEPREFIX_POOL, resource
# "wineprefix") runs in that prefix. A prefix with a display of its own (<prefix>.display holds
# its number) is always used on that display.
export WINEPREFIX="${QELT_WINEPREFIX:-$1/wineprefix}"
if [ -n "${QELT_WINEPREFIX_POOL:-}" ] && [ -n "${CTEST_RESOURCE_GROUP_0_WINEPREFIX:-}" ]; then
    pool_id=${CTEST_RESOURCE_GROUP_0_WINEPREFIX#id:}
    export WINEPREFIX="$QELT_WINEPREFIX_POOL-${pool_id%%,*}"
fi
[ -f "$WINEPREFIX.display" ] && export DISPLAY=":$(cat "$WINEPREFIX.display")"
export WINEDEBUG="${QELT_WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)

# Boots a fresh prefix and keeps its server running until wine_stop.
wine_start() {
    if [ -z "${DISPLAY:-}" ]; then
        echo "wine-env: DISPLAY is not set; run under xvfb-run" >&2
        return 1
    fi
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$WINESERVER" -p
    "$WINE64" wineboot --init </dev/null >/dev/null 2>&1
    "$WINE64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1
    # The services started by the first boot stay up with the persistent server; later
    # processes find them running instead of paying their start-up each time.
    "$WINE64" wineboot </dev/null >/dev/null 2>&1
}

# Keeps the prefix's desktop process for as long as the server runs. Wine ends the desktop a
# moment after the last program that used it, and the next program then starts a new one that
# inherits its output handles: a test runner reading that program's output waits for the
# desktop to end (10-20 s). An idle window keeps one desktop, started here without our output.
wine_keep_desktop() {
    "$WINE64" notepad.exe </dev/null >/dev/null 2>&1 &
    # Returns once the desktop is up.
    "$WINE64" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
}

wine_stop() {
    "$WINESERVER" -k 2>/dev/null || true
}

# Stops the server and removes the prefix.
wine_discard() {
    wine_stop
    "$WINESERVER" -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
