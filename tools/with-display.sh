#!/usr/bin/env bash
# Runs a command on a private virtual display with a window manager:
#   tools/with-display.sh :NN command args...
# Starts Xvfb (1920 x 1080) and openbox on display :NN, runs the command with DISPLAY set, then
# stops the two by their PIDs. Without a window manager Wine stalls on every window hide or destroy.
set -u
display=$1
shift
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5
DISPLAY=$display "$@"
