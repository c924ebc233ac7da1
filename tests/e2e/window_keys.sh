#!/usr/bin/env bash
# The keyboard and the treemap in the real window under Wine on a private virtual display:
#   window_keys.sh VESK_EXE LAYOUT_DUMP WORKDIR
# Home Folder scans the prefix's profile, whose largest folder is a fixture of one sub-folder and 40
# files. A double click opens the fixture; Backspace goes up to the profile with the fixture's row
# selected; Alt+Left and Alt+Right go back and forward; Enter opens it again, and a click on the
# treemap's smallest cell selects a file far down the list and scrolls the list to it; typing a name
# selects it. Tab moves the focus ring to the tree. Screenshots are left in WORKDIR.
set -u
exe=$1 dump=$2 work=$3
source "$(dirname "$0")/window_test_setup.sh"
read_text() {
  convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -colorspace gray -resize 400% -threshold 70% \
    -bordercolor white -border 30 "$work/ocr.png"
  tesseract "$work/ocr.png" - --psm 7 2>/dev/null | tr -d ' \n'
}

# Sizes on disk are whole 4096-byte clusters: Inner 400 KB, then files of 40 down to 1 clusters.
mkdir -p "$profile/Keys/Inner"
head -c 409600 /dev/zero >"$profile/Keys/Inner/big.bin"
for i in $(seq 0 39); do head -c $(((40 - i) * 4096)) /dev/zero >"$profile/Keys/f$((100 + i)).bin"; done
wine_run "$dump" results 1060 720 96 tree </dev/null 2>/dev/null | tr -d "\r" >"$work/layout.txt"
grep -q treemap_area "$work/layout.txt" || fail "no layout"

wine_run "$exe" </dev/null >/dev/null 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --name '^Vesk$' | head -1)
[ -n "$wid" ] || fail "no window titled Vesk"
sleep 1
read -r x y <<<"$(wine_run "$dump" idle 1060 720 96 drive </dev/null 2>/dev/null | tr -d '\r' |
  awk '/^welcome_5 / {print int(($2 + $4) / 2), int(($3 + $5) / 2)}')"
xdotool mousemove --window "$wid" "$x" "$y" click 1

read -r ll lt lr lb <<<"$(rect list_rows)"
read -r nl _ nr _ <<<"$(rect column_name)"
read -r tl tt tr tb <<<"$(rect treemap_area)"
row_h=28
name_left=$((nl + 26))
first_row() { read_text "$work/$1.png" "$name_left" "$lt" "$nr" $((lt + row_h)); }
# The list row whose highlight shows the selection, by its index in view; none: -1.
selected_row() {
  for i in $(seq 0 $(((lb - lt) / row_h - 1))); do
    [ "$(pixel "$work/$1.png" $((ll + 10)) $((lt + i * row_h + row_h / 2)))" = D6E9F8 ] && { echo "$i"; return; }
  done
  echo -1
}

# 1. The profile's results: Keys is the largest row.
for _ in $(seq 160); do
  sleep 0.25
  shot profile
  [ "$(first_row profile)" = Keys ] && break
done
[ "$(first_row profile)" = Keys ] || fail "the first row reads '$(first_row profile)', not Keys"

# 2. Opened by a double click: Inner leads the fixture's list, nothing selected.
xdotool mousemove --window "$wid" $((nl + 60)) $((lt + 10)) click --repeat 2 --delay 80 1
sleep 1
shot opened
[ "$(first_row opened)" = Inner ] || fail "inside Keys the first row reads '$(first_row opened)'"

# 3. Backspace goes up: the profile again, with the folder just left selected.
xdotool windowactivate --sync "$wid" key BackSpace
sleep 1
shot up
[ "$(first_row up)" = Keys ] || fail "after Backspace the first row reads '$(first_row up)'"
[ "$(selected_row up)" = 0 ] || fail "after Backspace Keys is not selected (row $(selected_row up))"

# 4. Alt+Left goes back into Keys, Alt+Right forward to the profile again.
xdotool key alt+Left
sleep 1
shot back
[ "$(first_row back)" = Inner ] || fail "Alt+Left did not go back into Keys ('$(first_row back)')"
xdotool key alt+Right
sleep 1
shot forward
[ "$(first_row forward)" = Keys ] || fail "Alt+Right did not go forward to the profile ('$(first_row forward)')"

# 5. Enter opens it again; the treemap's bottom right corner holds the smallest files' cells. A click
#    there selects one of them, far below the list's view, and the list scrolls to it.
xdotool key Return
sleep 1
shot again
[ "$(first_row again)" = Inner ] || fail "Enter did not open Keys"
[ "$(selected_row again)" = -1 ] || fail "a row is selected before the treemap click"
xdotool mousemove --window "$wid" $((tr - 4)) $((tb - 4)) click 1
sleep 1
shot treemap
[ "$(first_row treemap)" = Inner ] && fail "the list did not scroll to the row of the treemap cell"
row=$(selected_row treemap)
[ "$row" -ge 0 ] || fail "the row of the treemap cell is not selected in the list's view"
picked=$(read_text "$work/treemap.png" "$name_left" $((lt + row * row_h)) "$nr" $((lt + (row + 1) * row_h)))
case "$picked" in f13[0-9].bin | f12[0-9].bin) ;; *) fail "the treemap click selected '$picked', not a small file" ;; esac

# 6. Type-ahead: typing "f137" selects that file by its name.
xdotool type --delay 60 f137
sleep 1
shot typed
row=$(selected_row typed)
[ "$row" -ge 0 ] || fail "typing selected no row in view"
# OCR reads these names loosely; the size tells f137.bin (3 clusters) from its neighbours.
read -r sl _ sr _ <<<"$(rect column_size)"
typed=$(read_text "$work/typed.png" "$sl" $((lt + row * row_h)) "$sr" $((lt + (row + 1) * row_h)))
[ "$typed" = 12.3KB ] || fail "typing f137 selected a row of size '$typed', not 12.3 KB"

# 7. The focus ring: the list's card edge is the accent colour; after Tab the tree's is.
read -r kl kt _ kb <<<"$(rect tree_card)"
read -r cl ct _ cb <<<"$(rect list_card)"
ringed() {  # image left top bottom: the accent on the card's left edge, half way down
  local y=$((($3 + $4) / 2)) p0 p1
  p0=$(pixel "$work/$1.png" "$2" "$y") p1=$(pixel "$work/$1.png" $(($2 + 1)) "$y")
  [ "$p0" = 0F6CBD ] || [ "$p1" = 0F6CBD ]
}
ringed treemap "$cl" "$ct" "$cb" || fail "the list has the focus but its card shows no ring"
ringed treemap "$kl" "$kt" "$kb" && fail "the tree shows a focus ring it does not have"
xdotool key Tab
sleep 0.5
shot tab
ringed tab "$kl" "$kt" "$kb" || fail "after Tab the tree's card shows no ring"
ringed tab "$cl" "$ct" "$cb" && fail "after Tab the list still shows the ring"

xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the window did not close"
wait "$pid" || fail "exit code $?"
echo "window keys: Backspace went up to Keys, the treemap picked $picked; screenshots in $work"
