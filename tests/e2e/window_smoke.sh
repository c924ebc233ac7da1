#!/usr/bin/env bash
# The real window under Wine on a private virtual display:
#   window_smoke.sh VESK_EXE LAYOUT_DUMP WORKDIR
# 1. vesk.exe opens a 1060 x 720 client area showing the welcome screen;
# 2. Home Folder scans the prefix's profile (holding a small fixture) and the Results view appears;
# 3. closing the window exits with code 0;
# 4. items Windows would read as others ("Music " beside "Music", "Keep." beside "Keep") are refused,
#    and nothing moves; where the trash fails, the shell's offer to delete for good answers No on Enter;
# 5. closing it in the middle of a long scan returns at once.
# Screenshots are left in WORKDIR for a person to look at.
set -u
exe=$1 dump=$2 work=$3
source "$(dirname "$0")/window_test_setup.sh"
center() { read -r l t r b <<<"$(rect "$1")"; echo "$(((l + r) / 2)) $(((t + b) / 2))"; }

mkdir -p "$profile/Fixture/sub"
head -c 1000 /dev/zero >"$profile/Fixture/a.bin"
head -c 5000 /dev/zero >"$profile/Fixture/b.bin"
head -c 1 /dev/zero >"$profile/Fixture/sub/c.bin"
wine_run "$dump" idle 1060 720 96 drive </dev/null 2>/dev/null | tr -d "\r" >"$work/layout.txt"
wine_run "$dump" results 1060 720 96 tree </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-results.txt"
grep -q welcome_5 "$work/layout.txt" || fail "no layout"

start_window() {
  wine_run "$exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --name '^Vesk$' | head -1)
  [ -n "$wid" ] || fail "no window titled Vesk"
  sleep 1
}
close_window() {
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
  local start=$(date +%s%N)
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the window did not close"
  wait "$pid"
  code=$?
  closed_ms=$((($(date +%s%N) - start) / 1000000))
}

# 1. Welcome screen.
start_window
read -r _ _ w h <<<"$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {split($2, a, "x"); print 0, 0, a[1], a[2]}')"
[ "$w" = 1060 ] && [ "$h" = 720 ] || fail "client area is ${w}x${h}, not 1060x720"
shot welcome
read -r l t r b <<<"$(rect welcome_0)"
[ "$(pixel "$work/welcome.png" $((l + 6)) $((b - 5)))" = 0F6CBD ] || fail "Choose Folder is not the accent colour"
[ "$(pixel "$work/welcome.png" 5 5)" = F3F3F3 ] || fail "the background is not the light palette's"

# 2. Home Folder scans the profile; the tree's root row is highlighted as the folder in view.
read -r x y <<<"$(center welcome_5)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
# The middle of the first tree row, between its name and its size.
read -r tl tt tr _ <<<"$(grep '^tree_rows ' "$work/layout-results.txt" | cut -d' ' -f2-)"
px=$(((tl + tr) / 2)) py=$((tt + 12))
for _ in $(seq 120); do
  sleep 0.25
  shot results
  [ "$(pixel "$work/results.png" $px $py)" = D6E9F8 ] && break
done
[ "$(pixel "$work/results.png" $px $py)" = D6E9F8 ] || fail "no Results view with the root selected"
sleep 0.5
shot results

# The status line shows the totals of what is on disk, counted here on our own: every file that is not a
# link, rounded up to 4096-byte clusters, and every folder below the profile that is not a link; but
# not the window's history of scans, which it writes once the scan has finished.
read -r size files folders <<<"$(python3 - "$profile" <<'PY'
import os, sys
root = sys.argv[1]
history = os.path.join(root, "AppData", "Local", "Vesk")
size = files = folders = 0
for top, dirs, names in os.walk(root):
    keep = [d for d in dirs if not os.path.islink(os.path.join(top, d)) and os.path.join(top, d) != history]
    folders += len(keep)
    dirs[:] = keep
    for n in names:
        p = os.path.join(top, n)
        if os.path.islink(p):
            continue
        files += 1
        size += -(-os.path.getsize(p) // 4096) * 4096
print(size, files, folders)
PY
)"
expected=$(status_texts "$size" "$files" "$folders")
[ "$(tr -cd '|' <<<"$expected")" = "||" ] || fail "the layout dump gave no status texts: '$expected'"
read -r _ st _ sb <<<"$(rect status)"
convert "$work/results.png" -crop "500x$((sb - st))+0+$st" +repage -colorspace gray -scale 400% -threshold 60% "$work/status.png"
status_text=$(tesseract "$work/status.png" - --psm 7 2>/dev/null)
IFS='|' read -ra parts <<<"$expected"
for part in "${parts[@]}"; do
  case "$(squash <<<"$status_text")" in *"$(squash <<<"$part")"*) ;;
    *) fail "status line reads '$status_text', expected '$part' ($expected)" ;; esac
done
# The profile is on Wine's C:, which is no NTFS volume's root: the tree was listed, and says nothing of a source.
case "$status_text" in *MFT*) fail "the status line of a listed tree reads '$status_text', with the MFT mark" ;; esac

# The folder picker opens from Scan Folder and a cancel changes nothing.
read -r l t r b <<<"$(grep '^header_0 ' "$work/layout-results.txt" | cut -d' ' -f2-)"
xdotool mousemove --window "$wid" $(((l + r) / 2)) $(((t + b) / 2)) click 1
picker=$(timeout 60 xdotool search --sync --name '^Choose a folder to scan$' | head -1)
[ -n "$picker" ] || { import -window root "$work/no-picker.png"; fail "Scan Folder opened no folder picker"; }
sleep 0.5
xdotool windowactivate --sync "$picker" key Escape
for _ in $(seq 120); do xdotool search --name '^Choose a folder to scan$' >/dev/null 2>&1 || break; sleep 0.25; done
xdotool search --name '^Choose a folder to scan$' >/dev/null 2>&1 && fail "the picker did not close on Escape"
sleep 0.3
shot after-picker
[ "$(pixel "$work/after-picker.png" $px $py)" = D6E9F8 ] || fail "cancelling the picker changed the view"

# Move to Recycle Bin: the first list row (Fixture, the largest) is selected, Delete asks, Yes moves it
# into this prefix's own trash, and the totals drop by exactly what it held.
read -r ll lt _ _ <<<"$(grep '^list_rows ' "$work/layout-results.txt" | cut -d' ' -f2-)"
xdotool mousemove --window "$wid" $((ll + 60)) $((lt + 10)) click 1
sleep 0.3
xdotool windowactivate --sync "$wid" key Delete
box=$(timeout 60 xdotool search --sync --name '^Move to Recycle Bin$' | head -1)
[ -n "$box" ] || fail "Delete asked nothing"
sleep 0.3
xdotool windowactivate --sync "$box" key y
for _ in $(seq 120); do [ -e "$profile/Fixture" ] || break; sleep 0.25; done
[ -e "$profile/Fixture" ] && fail "the confirmed folder is still on disk"
ls "$work"/prefix-xdg/Trash/files/ 2>/dev/null | grep -q '^Fixture' || fail "the folder is not in the trash"
sleep 0.5
shot recycled
convert "$work/recycled.png" -crop "500x$((sb - st))+0+$st" +repage -colorspace gray -scale 400% -threshold 60% "$work/status2.png"
after_text=$(tesseract "$work/status2.png" - --psm 7 2>/dev/null)
folders_after=$((folders - 2))
folders_noun=folders
[ "$folders_after" = 1 ] && folders_noun=folder
case "$(squash <<<"$after_text")" in *"0bytes"*"0files"*"${folders_after}${folders_noun}"*) ;;
  *) fail "after recycling the status line reads '$after_text', expected 0 bytes, 0 files, $folders_after folders" ;;
esac

# 3. Closing exits with code 0.
close_window
[ "$code" = 0 ] || fail "exit code $code"

# 4. Names Windows reads as others: "Music " (read as the profile's Music) is a protected location, and
# "Keep." (read as "Keep") can't be handed to the shell. Both are refused and nothing moves.
rm -rf "$profile/Music" && mkdir -p "$profile/Music" "$profile/Music "
head -c 1000 /dev/zero >"$profile/Music/song.bin"
head -c 90000 /dev/zero >"$profile/Music /big.bin"  # the largest item: the first list row
head -c 50000 /dev/zero >"$profile/Keep."           # the second
head -c 1 /dev/zero >"$profile/Keep"
odd_all=("$profile/Music/song.bin" "$profile/Music /big.bin" "$profile/Keep." "$profile/Keep")
start_window
read -r x y <<<"$(center welcome_5)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
for _ in $(seq 120); do
  sleep 0.25
  shot odd-results
  [ "$(pixel "$work/odd-results.png" $px $py)" = D6E9F8 ] && break
done
sleep 0.5
row_h=28  # the list's row height at 96 DPI
# Selects list row N (from 0) and presses Delete; the box with the given caption must come up.
delete_row() {
  xdotool mousemove --window "$wid" $((ll + 60)) $((lt + 10 + $1 * row_h)) click 1
  sleep 0.3
  xdotool windowactivate --sync "$wid" key Delete
  box=$(timeout 60 xdotool search --sync --name "^$2\$" | head -1)
  [ -n "$box" ] || { import -window root "$work/no-box-$1.png"; fail "$3"; }
  sleep 0.3
}
delete_row 0 'Protected location' "\"Music \" was not refused as the protected Music"
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 40); do xdotool search --name '^Protected location$' >/dev/null 2>&1 || break; sleep 0.25; done
# "Keep." is refused before any question: a Yes could not be honoured.
delete_row 1 "Couldn't move it to the Recycle Bin" "no refusal for Keep."
refusal=$box
xdotool search --name '^Move to Recycle Bin$' >/dev/null 2>&1 && fail "Delete asked about Keep. before refusing it"
import -window root "$work/odd-refused.png"
for f in "${odd_all[@]}"; do [ -e "$f" ] || fail "$f was moved"; done
# The window manager does not close a window that a box has disabled (a close posted meanwhile is
# tested on a real window in window_proc_test), so the box is answered first.
xdotool windowactivate --sync "$refusal" key Return
for _ in $(seq 40); do xdotool search --name "^Couldn't move it" >/dev/null 2>&1 || break; sleep 0.25; done
shot odd-after
close_window
[ "$code" = 0 ] || fail "exit code $code after the refusals"
rm -rf "$profile/Music " "$profile/Keep." "$profile/Keep"

# 4b. Where the trash can't take the item, Wine's shell asks whether to delete it for good; its default
# answer is No, so Enter deletes nothing, and the window says the move did not complete.
mv "$work/prefix-xdg/Trash" "$work/trash-aside"
mkdir -p "$work/prefix-xdg/Trash" && : >"$work/prefix-xdg/Trash/files"  # no folder: the trash fails
head -c 5000000 /dev/zero >"$profile/Doomed.bin"  # the largest item: the first list row
start_window
read -r x y <<<"$(center welcome_5)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
for _ in $(seq 120); do
  sleep 0.25
  shot doomed-results
  [ "$(pixel "$work/doomed-results.png" $px $py)" = D6E9F8 ] && break
done
sleep 0.5
delete_row 0 'Move to Recycle Bin' "Delete asked nothing about Doomed.bin"
xdotool windowactivate --sync "$box" key y
nuke=$(timeout 60 xdotool search --sync --name '^Confirm file deletion$' | head -1)
[ -n "$nuke" ] || { import -window root "$work/no-nuke-box.png"; fail "the shell asked nothing when the trash failed"; }
sleep 0.5
import -window root "$work/nuke-box.png"
xdotool windowactivate --sync "$nuke" key Return
refusal=$(timeout 60 xdotool search --sync --name "^Couldn't move it to the Recycle Bin$" | head -1)
[ -n "$refusal" ] || { import -window root "$work/no-cancel-box.png"; fail "no box after the shell's question was answered"; }
[ -e "$profile/Doomed.bin" ] || fail "Enter on the shell's question deleted the item for good"
sleep 0.3
import -window root "$work/nuke-answered.png"
xdotool windowactivate --sync "$refusal" key Return
for _ in $(seq 40); do xdotool search --name "^Couldn't move it" >/dev/null 2>&1 || break; sleep 0.25; done
close_window
[ "$code" = 0 ] || fail "exit code $code after the shell's question"
rm -rf "$work/prefix-xdg/Trash" "$profile/Doomed.bin"
mv "$work/trash-aside" "$work/prefix-xdg/Trash"

# 5. Closing during a long scan: one folder of 150,000 files takes seconds to list under Wine.
python3 -c "
import os, sys
d = sys.argv[1]
os.makedirs(d, exist_ok=True)
for i in range(150000):
    open(os.path.join(d, 'f%06d' % i), 'w').close()
" "$profile/Fixture/big"
start_window
read -r x y <<<"$(center welcome_5)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
sleep 0.5
shot scanning
close_window
[ "$code" = 0 ] || fail "exit code $code after closing during a scan"
[ "$closed_ms" -lt 3000 ] || fail "closing during a scan took $closed_ms ms"
echo "window smoke: welcome, results with '$status_text', exit 0, closed during a scan in $closed_ms ms; screenshots in $work"
