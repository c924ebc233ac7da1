#!/usr/bin/env bash
# Starts vesk.exe from a Windows build tree under Wine: on the current display when there is one;
# otherwise on a private virtual display, where it saves a screenshot of the window and closes it.
set -u
build=$(cd "$1" && pwd)
exe="$build/vesk.exe"
tools=$(cd "$(dirname "$0")" && pwd)
[ -f "$exe" ] || { echo "vesk.exe was not built in $build"; exit 1; }
export WINEPREFIX="$build/wineprefix"

if [ -z "${VESK_RUN_INNER:-}" ] && [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  # The prefix's server may still hold another display (or none): start it afresh on this one.
  wineserver -k >/dev/null 2>&1
  cd "$build" && VESK_WINE_DISPLAY=$DISPLAY exec "$tools/wine-run.sh" "$exe"
fi

if [ -z "${VESK_RUN_INNER:-}" ]; then
  echo "No display: running Vesk on a virtual display to take a screenshot."
  wineserver -k >/dev/null 2>&1
  VESK_RUN_INNER=1 exec "$tools/with-display.sh" bash "$0" "$@"
fi

cd "$build"
VESK_WINE_DISPLAY=$DISPLAY "$tools/wine-run.sh" "$exe" </dev/null >/dev/null 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Vesk$' | head -1)
status=1
if [ -n "$wid" ]; then
  sleep 1.5
  import -window "$wid" "$build/vesk-run.png" && status=0
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
fi
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
wineserver -k >/dev/null 2>&1
if [ "$status" = 0 ]; then
  echo "Vesk started and showed its window; screenshot: $build/vesk-run.png"
else
  echo "Vesk's window did not appear."
fi
exit $status
