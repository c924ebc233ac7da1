#!/usr/bin/env bash
# Runs a Windows executable under Wine in the prefix of the build tree it belongs to
# (<build>/wineprefix), creating that prefix on first use. CTest uses it as the emulator.
set -eu

dir=$PWD
while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
if [ ! -f "$dir/CMakeCache.txt" ]; then
  echo "wine-run: no build tree above $PWD" >&2
  exit 2
fi

# VESK_WINEPREFIX gives a test its own prefix (window tests must not share one with windowless tests).
if [ -n "${VESK_WINEPREFIX:-}" ]; then
  export WINEPREFIX="$VESK_WINEPREFIX" XDG_DATA_HOME="$VESK_WINEPREFIX-xdg"
else
  export WINEPREFIX="$dir/wineprefix" XDG_DATA_HOME="$dir/xdg"
fi
export WINEDEBUG=-all
# No crash debugger: a crashed test must fail at once, not wait for a debugger that nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
# Windowless tests run without a display. A prefix whose first process ran without one cannot open
# windows until its wineserver ends, so window tests bring a prefix and a display of their own.
[ -n "${VESK_WINE_DISPLAY:-}" ] && export DISPLAY="$VESK_WINE_DISPLAY" || unset DISPLAY

# Parallel first runs in one prefix race, so one process creates it while the others wait.
if [ ! -f "$WINEPREFIX/.vesk-ready" ]; then
  mkdir -p "$XDG_DATA_HOME"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.vesk-ready" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    wine winecfg -v win10 </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.vesk-ready"
  fi
  flock -u 9
  exec 9>&-
fi

# wineserver and the services Wine starts with it inherit the standard streams of the process
# that starts them, and a reader of our output would then wait for them to exit. So a fresh server
# is started here and warmed up by a throw-away process, both detached from our streams.
exec 9>"$WINEPREFIX.lock"
flock 9
if wineserver -p 20 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
fi
flock -u 9
exec 9>&-
exec wine "$@"
