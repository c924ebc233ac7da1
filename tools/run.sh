#!/usr/bin/env bash
# Starts vesk.exe from a Windows build tree under Wine: on the current display when there is one;
# otherwise on a private virtual display, scanning this repository's own folder, where it saves a
# screenshot of the Results view and closes the window.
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
repo=$(cd "$tools/.." && pwd)
VESK_WINE_DISPLAY=$DISPLAY "$tools/wine-run.sh" "$exe" "Z:${repo//\//\\}" </dev/null >/dev/null 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Vesk$' | head -1)
status=1 results=no
if [ -n "$wid" ]; then
  # The Results view is up once the root's tree row shows the selection colour; where it lies comes
  # from the window's own layout, for the size the window opens with.
  dump="$build/tests/e2e/layout_dump.exe"
  read -r _ w h <<<"$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {split($2, a, "x"); print 0, a[1], a[2]}')"
  rows=$([ -f "$dump" ] && VESK_WINE_DISPLAY=$DISPLAY "$tools/wine-run.sh" "$dump" results "$w" "$h" 96 tree \
           </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^tree_rows //p')
  read -r l t r _ <<<"${rows:-16 100 260 0}"
  for _ in $(seq 120); do
    sleep 0.25
    import -window "$wid" "$build/vesk-run.png" 2>/dev/null || continue
    pixel=$(convert "$build/vesk-run.png" -format "%[hex:p{$(((l + r) / 2)),$((t + 12))}]" info: 2>/dev/null)
    [ "${pixel:0:6}" = D6E9F8 ] && results=yes && break
  done
  sleep 0.5
  import -window "$wid" "$build/vesk-run.png" && status=0
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
fi
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
wineserver -k >/dev/null 2>&1
if [ "$status" = 0 ] && [ "$results" = yes ]; then
  echo "Vesk scanned $repo; screenshot of its window: $build/vesk-run.png"
elif [ "$status" = 0 ]; then
  echo "Vesk's window showed no scan results within 30 s; screenshot: $build/vesk-run.png"
  status=1
else
  echo "Vesk's window did not appear."
fi
exit $status
