#!/usr/bin/env bash
# The Files and the Types views in the real window under Wine on a private virtual display:
#   window_views.sh VESK_EXE LAYOUT_DUMP WORKDIR
# vesk.exe scans a small fixture on C:; Ctrl+2 shows the largest files (the biggest one first, its tab
# in the accent colour), Ctrl+3 the types (the treemap in the video category's colour, since the video
# file is the biggest), Ctrl+1 the folders again. Screenshots are left in WORKDIR for a person to look
# at.
set -u
exe=$1 dump=$2 work=$3
source "$(dirname "$0")/window_test_setup.sh"

fixture="$work/prefix/drive_c/views"
mkdir -p "$fixture/deep/er"
head -c 900000 /dev/zero >"$fixture/deep/er/holiday.mp4"
head -c 300000 /dev/zero >"$fixture/report.pdf"
head -c 20000 /dev/zero >"$fixture/notes.txt"
head -c 5000 /dev/zero >"$fixture/deep/README"
for v in folders files types; do
  wine_run "$dump" results 1060 720 96 tree "$v" </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-$v.txt"
done
grep -q '^view_column_3 ' "$work/layout-files.txt" || fail "no layout"
in_layout() { grep "^$2 " "$work/layout-$1.txt" | cut -d' ' -f2-; }
probe() { pixel "$work/$1.png" "$2" "$3"; }
# A spot inside a tab, clear of its label: the current tab is filled with the accent colour there.
tab_spot() { read -r l t r b <<<"$(in_layout folders "tab_$1")"; echo "$((l + 5)) $(((t + b) / 2))"; }
# Whether a colour is among the pixels of a rectangle (left top right bottom) of a screenshot.
has_colour() {
  local l t r b
  read -r l t r b <<<"$2"
  convert "$work/$1.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage -format %c histogram:info: 2>/dev/null |
    grep -qi "#$3"
}
read_box() {
  local l t r b
  read -r l t r b <<<"$2"
  convert "$work/$1.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage -colorspace gray -scale 400% \
    -threshold 60% "$work/$1-$3.png"
  tesseract "$work/$1-$3.png" - --psm 7 2>/dev/null | tr -d '\n'
}

(cd "$work" && "$tools/wine-run.sh" "$exe" 'C:\views') </dev/null >"$work/vesk.log" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --name '^Vesk$' | head -1)
[ -n "$wid" ] || fail "no window titled Vesk"
read -r tl tt tr _ <<<"$(in_layout folders tree_rows)"
for _ in $(seq 120); do
  sleep 0.25
  shot folders
  [ "$(probe folders $(((tl + tr) / 2)) $((tt + 12)))" = D6E9F8 ] && break
done
[ "$(probe folders $(((tl + tr) / 2)) $((tt + 12)))" = D6E9F8 ] || fail "no Results view"
sleep 0.5
shot folders
[ "$(probe folders $(tab_spot 0))" = 0F6CBD ] || fail "the Folders tab is not the current one"

# Files: the largest file first, wherever it sits; the tab is the current one.
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+2
sleep 1
shot files
[ "$(probe files $(tab_spot 1))" = 0F6CBD ] || fail "files: the Files tab is not the current one"
[ "$(probe files $(tab_spot 0))" != 0F6CBD ] || fail "files: the Folders tab is still the current one"
read -r rl rt _ _ <<<"$(in_layout files list_rows)"
read -r _ _ nr _ <<<"$(in_layout files view_column_0)"
first=$(read_box files "$((rl + 30)) $rt $nr $((rt + 28))" first)
case "$first" in
  *holiday*mp4*) ;;
  *) fail "files: the first row reads '$first', not holiday.mp4" ;;
esac

# Types: the treemap shows the categories in their colours, video the largest.
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+3
sleep 1
shot types
[ "$(probe types $(tab_spot 2))" = 0F6CBD ] || fail "types: the Types tab is not the current one"
has_colour types "$(in_layout types treemap_area)" C2410C || fail "types: no cell in the video colour"
has_colour types "$(in_layout types treemap_area)" 1D4ED8 || fail "types: no cell in the documents colour"

# Back to the folders.
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+1
sleep 1
shot back
[ "$(probe back $(tab_spot 0))" = 0F6CBD ] || fail "back: the Folders tab is not the current one"
has_colour back "$(in_layout folders treemap_area)" C2410C && fail "back: the folder treemap is in category colours"

xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the window did not close"
wait "$pid" || fail "exit code $?"
echo PASS
