#!/usr/bin/env bash
# What changed since the last scan, in the real window under Wine on a private virtual display:
#   window_history.sh VESK_EXE LAYOUT_DUMP WORKDIR
# Home Folder scans the prefix's profile (a small fixture in it) once, so the history holds a scan,
# and F5 scans it again: the Change column appears. The fixture is changed (a folder grows, one
# shrinks, one goes, one is new) and F5 scans again: the status line and the Change column show
# exactly those changes, and a click on the Change header orders the folders by them. Screenshots
# are left in WORKDIR.
set -u
exe=$1 dump=$2 work=$3
source "$(dirname "$0")/window_test_setup.sh"
# The text OCR reads in a rectangle of a screenshot: image left top right bottom.
read_text() {
  convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -colorspace gray -resize 400% -threshold 70% \
    -bordercolor white -border 30 "$work/ocr.png"
  tesseract "$work/ocr.png" - --psm 7 2>/dev/null
}

# Sizes on disk are whole 4096-byte clusters here.
mkdir -p "$profile/Fixture/grows" "$profile/Fixture/shrinks" "$profile/Fixture/gone"
head -c 4096 /dev/zero >"$profile/Fixture/grows/a.bin"
head -c 503808 /dev/zero >"$profile/Fixture/shrinks/b.bin"
head -c 8192 /dev/zero >"$profile/Fixture/gone/c.bin"
wine_run "$dump" results 1060 720 96 tree changes </dev/null 2>/dev/null | tr -d "\r" >"$work/layout.txt"
grep -q column_change "$work/layout.txt" || fail "no layout"

wine_run "$exe" </dev/null >/dev/null 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --name '^Vesk$' | head -1)
[ -n "$wid" ] || fail "no window titled Vesk"
sleep 1
read -r x y <<<"$(wine_run "$dump" idle 1060 720 96 drive </dev/null 2>/dev/null | tr -d '\r' |
  awk '/^welcome_5 / {print int(($2 + $4) / 2), int(($3 + $5) / 2)}')"
xdotool mousemove --window "$wid" "$x" "$y" click 1

read -r _ st _ sb <<<"$(rect status)"
read -r _ ht _ hb <<<"$(rect list_header)"
read -r cl _ cr _ <<<"$(rect column_change)"
read -r nl _ nr _ <<<"$(rect column_name)"
name_left=$((nl + 26))  # past the row's icon
read -r _ lt _ _ <<<"$(rect list_rows)"
row_h=28
status_reads() { read_text "$work/$1.png" 0 "$st" 700 "$sb"; }
# Waits until the status line holds the text; the screenshot is left as NAME.png.
wait_status() {
  for _ in $(seq 160); do
    sleep 0.25
    shot "$1"
    case "$(status_reads "$1" | squash)" in *"$2"*) return 0 ;; esac
  done
  fail "the status line reads '$(status_reads "$1")', not '$2' ($3)"
}

# 1. The first scan of the profile: no history yet, so no Change column and no "since".
wait_status first "folder" "after the first scan"
sleep 0.5
shot first
case "$(status_reads first)" in *since*) fail "the first scan already compares with something" ;; esac
case "$(read_text "$work/first.png" "$cl" "$ht" "$cr" "$hb")" in *Change*) fail "a Change column without a previous scan" ;; esac

# 2. Scanned again: the window compares with the first scan (its history folder under AppData is
#    new since then), and the column is there.
sleep 1
xdotool windowactivate --sync "$wid" key F5
wait_status second "since" "after the second scan"
sleep 0.5
shot second
case "$(read_text "$work/second.png" "$cl" "$ht" "$cr" "$hb")" in *Change*) ;; *) fail "no Change column header" ;; esac

# 3. The fixture changes: grows +401,408, shrinks −303,104, gone −8,192, new +20,480: +110,592 in all,
#    and the history folder holds one more snapshot file (one cluster): +114,688.
head -c 405504 /dev/zero >"$profile/Fixture/grows/a.bin"
head -c 200704 /dev/zero >"$profile/Fixture/shrinks/b.bin"
rm -rf "$profile/Fixture/gone"
mkdir -p "$profile/Fixture/new" && head -c 20480 /dev/zero >"$profile/Fixture/new/d.bin"
sleep 1
xdotool windowactivate --sync "$wid" key F5
wait_status third "+115KBsince" "after the fixture changed"
sleep 0.5
shot third
status_text=$(status_reads third)
# Fixture is the largest row of the profile; its change is the fixture's alone (AppData grew by the file).
fixture_change=$(read_text "$work/third.png" "$cl" "$lt" "$cr" $((lt + row_h)))
[ "$(squash <<<"$fixture_change")" = "+111KB" ] || fail "Fixture's change reads '$fixture_change', not +111 KB"

# 4. Inside Fixture: each folder's own change; then sorted by change, largest growth first.
xdotool mousemove --window "$wid" $((nl + 60)) $((lt + 10)) click --repeat 2 --delay 80 1
sleep 1
shot fixture
cells=()
for i in 0 1 2; do
  top=$((lt + i * row_h))
  cells+=("$(read_text "$work/fixture.png" "$name_left" "$top" "$nr" $((top + row_h)) | squash)=$(read_text "$work/fixture.png" "$cl" "$top" "$cr" $((top + row_h)) | squash)")
done
# By size: grows (405,504), shrinks (200,704), new (20,480).
[ "${cells[*]}" = "grows=+401KB shrinks=-303KB new=new" ] || fail "Fixture's rows read '${cells[*]}'"
xdotool mousemove --window "$wid" $(((cl + cr) / 2)) $(((ht + hb) / 2)) click 1
sleep 0.5
shot by-change
order=()
for i in 0 1 2; do
  top=$((lt + i * row_h))
  order+=("$(read_text "$work/by-change.png" "$name_left" "$top" "$nr" $((top + row_h)) | squash)")
done
[ "${order[*]}" = "grows new shrinks" ] || fail "sorted by change the rows read '${order[*]}'"

xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the window did not close"
wait "$pid" || fail "exit code $?"
echo "window history: '$status_text'; Fixture's rows ${cells[*]}; screenshots in $work"
