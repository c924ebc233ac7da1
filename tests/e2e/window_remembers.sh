#!/usr/bin/env bash
# What the window keeps between runs and what the welcome screen lists, in the real window under Wine
# on a private virtual display:
#   window_remembers.sh VESK_EXE LAYOUT_DUMP CLIPBOARD_READER WORKDIR
# The welcome screen lists the prefix's drives C: and Z: with their sizes. A small fixture in the
# profile is scanned; the folder list's context menu copies its first row's path, which the
# clipboard then holds. The window is resized and closed; started again it comes back at that size and
# lists the scanned folder first among the recent ones. Screenshots are left in WORKDIR.
set -u
exe=$1 dump=$2 clip=$3 work=$4
source "$(dirname "$0")/window_test_setup.sh"
read_text() {
  convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -colorspace gray -resize 400% -threshold 60% \
    -bordercolor white -border 30 "$work/ocr.png"
  tesseract "$work/ocr.png" - --psm 7 2>/dev/null
}
settings="$profile/AppData/Local/Vesk/settings.ini"
[ -d "$profile/AppData/Local" ] || settings="$profile/Local Settings/Application Data/Vesk/settings.ini"
mkdir -p "$profile/Fixture/inside"
head -c 40960 /dev/zero >"$profile/Fixture/inside/a.bin"

entry() { # entry INDEX W H DRIVES RECENT: the rectangle of a welcome row
  wine_run "$dump" idle "$2" "$3" 96 drive "drives=$4" "recent=$5" </dev/null 2>/dev/null | tr -d '\r' |
    awk -v n="welcome_entry_$1" '$1 == n {print $2, $3, $4, $5}'
}
start() {
  wine_run "$exe" "$@" </dev/null >/dev/null 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --name '^Vesk$' | head -1)
  [ -n "$wid" ] || fail "no window titled Vesk"
  sleep 2
}
close() {
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.2; done
  fail "the window did not close"
}

# 1. The drives, each with its size.
start --reset-settings
shot welcome
# The title and the space are read apart, without the bar between them.
for i in 1 2; do
  read -r l t r b <<<"$(entry "$i" 1060 720 2 0)"
  title=$(read_text "$work/welcome.png" $((l + 40)) "$t" $((l + 200)) "$b")
  space=$(read_text "$work/welcome.png" $((r - 170)) "$t" "$r" "$b")
  echo "drive row $i: $title | $space"
  letter=$([ "$i" = 1 ] && echo C || echo Z)
  # OCR reads this font's Z as a 2 at times.
  case "$letter:$title" in C:*"(C:)"* | Z:*"(Z:)"* | Z:*"(2:)"*) ;; *) fail "drive row $i is titled '$title'" ;; esac
  case "$space" in *[0-9]" "?*" free of "[0-9]*) ;; *) fail "drive row $i says '$space'" ;; esac
done
close

# 2. A scan of the fixture is remembered as soon as it has finished.
user=$(id -un)
start "C:\\users\\$user\\Fixture"
for _ in $(seq 120); do grep -q 'Fixture' "$settings" 2>/dev/null && break; sleep 0.25; done
grep -qiF " C:\\\\users\\\\$user\\\\Fixture" "$settings" ||
  fail "no recent folder in $settings: $(cat "$settings" 2>&1)"
sleep 1
shot results

# 3. Copy path from the context menu of the first list row puts its path on the clipboard.
wine_run "$dump" results 1060 720 96 tree drive </dev/null 2>/dev/null | tr -d '\r' >"$work/layout.txt"
read -r l t r _ <<<"$(rect list_rows)"
xdotool mousemove --window "$wid" $((l + 80)) $((t + 14)) click 3
sleep 1
shot menu
xdotool key --clearmodifiers Down Down Down Return  # Open, Reveal in Explorer, Copy path
sleep 1
copied=$(wine_run "$clip" </dev/null 2>/dev/null | tr -d '\r')
[ "$copied" = "C:\\users\\$user\\Fixture\\inside" ] || fail "the clipboard holds '$copied'"

# 4. Resized and closed, the window comes back at that size with the folder first among the recent.
xdotool windowsize --sync "$wid" 940 690
sleep 1
close
grep -q '^\[window\]' "$settings" || fail "no placement in $settings"
start
read -r w h <<<"$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')"
[ "$w" = 940 ] && [ "$h" = 690 ] || fail "the window came back at ${w}x${h}, not 940x690"
shot again
read -r l t r b <<<"$(entry 4 940 690 2 1)"
text=$(read_text "$work/again.png" "$l" "$t" "$r" "$b")
echo "recent row: $text"
case "$text" in *Fixture*) ;; *) fail "the recent row reads '$text'" ;; esac
close
echo "PASS"
