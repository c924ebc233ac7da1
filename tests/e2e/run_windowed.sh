#!/usr/bin/env bash
# Runs a Windows test executable that creates windows: in a prefix of its own (WORKDIR/prefix), on a
# private virtual display, since Wine creates no window without one.
#   run_windowed.sh WORKDIR EXE [ARGS...]
set -u
work=$1
shift
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
if [ -z "${VESK_WINDOWED_INNER:-}" ]; then
  mkdir -p "$work"
  VESK_WINDOWED_INNER=1 exec "$tools/with-display.sh" bash "$0" "$work" "$@"
fi
export VESK_WINEPREFIX="$work/prefix" VESK_WINE_DISPLAY=$DISPLAY WINEPREFIX="$work/prefix"
trap 'wineserver -k >/dev/null 2>&1' EXIT
touch "$work/CMakeCache.txt"  # marks the folder the prefix belongs to
cd "$work" && "$tools/wine-run.sh" "$@"
