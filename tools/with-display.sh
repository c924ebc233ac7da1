#!/usr/bin/env bash
# Runs a command on a private virtual display with a window manager:
#   tools/with-display.sh command args...
# Xvfb (1920 x 1080) takes a free display itself and reports its number through -displayfd once it
# accepts connections, so callers running at the same time never pick the same number. The command
# then runs with DISPLAY set, beside openbox; both are stopped by their PIDs at the end. Without a
# window manager Wine stalls on every window hide or destroy. When Xvfb does not come up, the
# command is not run and the exit status is 125.
set -u
[ $# -gt 0 ] || { echo "usage: with-display.sh command args..." >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-display.XXXXXX") || exit 125
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/number" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=
# The number is written with a newline when the server is ready; a server that exits first failed.
for _ in $(seq 300); do
  if [ "$(tail -c 1 "$work/number")" = "" ] && [ -s "$work/number" ]; then
    number=$(tr -d '\n' <"$work/number")
    break
  fi
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$number" ]; then
  if kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-display: Xvfb reported no display within 30 s" >&2
  else
    wait "$xvfb_pid"
    echo "with-display: Xvfb did not start (exit status $?)" >&2
    xvfb_pid=
  fi
  tail -n 5 "$work/xvfb.log" | sed 's/^/  Xvfb: /' >&2
  exit 125
fi
display=":$number"

DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5
DISPLAY=$display "$@"
