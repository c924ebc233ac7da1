#!/usr/bin/env bash
# The real window under Wine on a private virtual display:
#   window_panes.sh VESK_EXE LAYOUT_DUMP WORKDIR
# 1. Home Folder scans the prefix's profile; F5 rescans it with the results left on screen and the
#    rescan's progress in the toolbar; Escape stops it and the results are exactly as they were;
# 2. dragging the folder list's scrollbar thumb scrolls the list and selects nothing.
# Screenshots are left in WORKDIR for a person to look at.
set -u
exe=$1 dump=$2 work=$3
source "$(dirname "$0")/window_test_setup.sh"

# Sixty files in the profile itself make the list longer than its card; one folder of 300,000 files
# takes seconds to list under Wine, so a rescan is still running when it is stopped.
python3 - "$profile" <<'PY'
import os, sys
root = sys.argv[1]
for i in range(10, 70):
    with open(os.path.join(root, "f%02d.bin" % i), "wb") as f:
        f.write(b"\0" * (i * 1000))
big = os.path.join(root, "Big")
os.makedirs(big, exist_ok=True)
for i in range(300000):
    open(os.path.join(big, "%06d" % i), "wb").close()
PY
wine_run "$dump" results 1060 720 96 tree </dev/null 2>/dev/null | tr -d "\r" >"$work/layout.txt"
wine_run "$dump" idle 1060 720 96 drive </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-idle.txt"
grep -q '^list_rows ' "$work/layout.txt" || fail "no layout"
read -r l t r b <<<"$(grep '^welcome_5 ' "$work/layout-idle.txt" | cut -d' ' -f2-)"
home_x=$(((l + r) / 2)) home_y=$(((t + b) / 2))
read -r tl tt tr _ <<<"$(rect tree_rows)"
px=$(((tl + tr) / 2)) py=$((tt + 12))  # the root's tree row
read -r ll lt lr lb <<<"$(rect list_rows)"
read -r _ st _ _ <<<"$(rect status)"
# Crops of what the results show: the tree and the list (without the list's scrollbar), the status line.
crop() {
  convert "$work/$1.png" -crop "$((tr - tl))x$((lb - lt))+$tl+$lt" +repage "$work/$1-tree.png"
  convert "$work/$1.png" -crop "$((lr - ll - 16))x$((lb - lt))+$ll+$lt" +repage "$work/$1-list.png"
  convert "$work/$1.png" -crop "600x28+0+$st" +repage "$work/$1-status.png"
}
same() { [ "$(compare -metric AE "$work/$1" "$work/$2" null: 2>&1)" = 0 ]; }
park() { xdotool mousemove --window "$wid" 5 $((st + 14)); sleep 0.3; }  # over nothing

wine_run "$exe" </dev/null >/dev/null 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --name '^Vesk$' | head -1)
[ -n "$wid" ] || fail "no window titled Vesk"
sleep 1
xdotool mousemove --window "$wid" "$home_x" "$home_y" click 1
for _ in $(seq 240); do
  sleep 0.25
  shot results
  [ "$(pixel "$work/results.png" $px $py)" = D6E9F8 ] && break
done
[ "$(pixel "$work/results.png" $px $py)" = D6E9F8 ] || fail "no Results view with the root selected"
sleep 1.5  # the comparison with earlier scans settles
park
shot before
crop before

# 1. F5: the results stay and the toolbar shows the rescan moving.
xdotool windowactivate --sync "$wid" key F5
sleep 0.4
shot rescanning
# Stopped at once, before the checks: a rescan that finished first would replace the results.
xdotool windowactivate --sync "$wid" key Escape
crop rescanning
same before-tree.png rescanning-tree.png || fail "the tree changed when the rescan started"
same before-list.png rescanning-list.png || fail "the list changed when the rescan started"
# The activity bar follows the views' tabs.
read -r _ _ hr _ <<<"$(rect tab_2)"
convert "$work/rescanning.png" -crop "48x10+$((hr + 16))+20" +repage -unique-colors txt: 2>/dev/null |
  grep -qi '#0F6CBD' || fail "no activity bar in the toolbar while rescanning"
sleep 1
park
shot stopped
crop stopped
same before-tree.png stopped-tree.png || fail "the tree is not as it was after Stop"
same before-list.png stopped-list.png || fail "the list is not as it was after Stop"
same before-status.png stopped-status.png || fail "the status line is not as it was after Stop"

# 2. The list's thumb, pressed near its top and dragged down, scrolls the list.
bar_x=$((lr + 1 - 7))
xdotool mousemove --window "$wid" $bar_x $((lt + 8)) mousedown 1
sleep 0.2
for step in 1 2 3 4 5; do xdotool mousemove --window "$wid" $bar_x $((lt + 8 + step * 30)); sleep 0.1; done
xdotool mouseup 1
sleep 0.3
park
shot dragged
crop dragged
same stopped-list.png dragged-list.png && fail "dragging the list's thumb did not scroll the list"
convert "$work/dragged-list.png" -unique-colors txt: 2>/dev/null | grep -qi '#D6E9F8' &&
  fail "dragging the thumb selected a row"

xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "exit code $code"
echo PASS
