#!/usr/bin/env bash
# vesk.exe started on a folder, in the real window under Wine on a private virtual display:
#   start_folder.sh VESK_EXE LAYOUT_DUMP WORKDIR
# 1. a quoted absolute path with a space and a trailing backslash opens straight into its Results;
# 2. a relative path is resolved against the current folder;
# 3. a file first and a folder second (in the \\?\ form): the folder is scanned;
# 4. a long path that is no folder shows the welcome screen with the notice naming it: the path
#    shortened in its middle, the reason whole.
# Every path the window shows is a short fixed one on the prefix's drive C:, whatever folder this
# checkout is in, since OCR has to read what is shown. Screenshots are left in WORKDIR for a person to
# look at.
set -u
exe=$1 dump=$2 work=$3
source "$(dirname "$0")/window_test_setup.sh"

probe() { pixel "$work/$1.png" "$2" "$3"; }
# The text of a rectangle (left top right bottom) of a screenshot, read by OCR (scaled up, black on white).
read_box() {
  local l t r b
  read -r l t r b <<<"$2"
  convert "$work/$1.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage -colorspace gray -scale 400% \
    -threshold 60% "$work/$1-$3.png"
  tesseract "$work/$1-$3.png" - --psm 7 2>/dev/null | tr -d '\n'
}

# C:\start is the prefix's drive_c/start.
fixture="$work/prefix/drive_c/start"
mkdir -p "$fixture/My Folder/sub" "$fixture/Other"
head -c 1000 /dev/zero >"$fixture/My Folder/a.bin"
head -c 1000 /dev/zero >"$fixture/My Folder/b.bin"
head -c 1 /dev/zero >"$fixture/My Folder/sub/c.bin"
head -c 1 /dev/zero >"$fixture/Other/only.bin"
head -c 1 /dev/zero >"$fixture/note.txt"
wine_run "$dump" idle 1060 720 96 drive notice </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-idle.txt"
wine_run "$dump" results 1060 720 96 tree </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-results.txt"
grep -q '^welcome_notice ' "$work/layout-idle.txt" || fail "no layout"
read -r tl tt tr _ <<<"$(rect_in layout-results.txt tree_rows)"
px=$(((tl + tr) / 2)) py=$((tt + 12))  # the root's tree row, highlighted once Results are shown
# The status line's message: its left 55 %, without the folder path on the right.
read -r sl st sr sb <<<"$(rect_in layout-results.txt status)"
message_box="$sl $st $((sl + (sr - sl) * 55 / 100)) $sb"

# start NAME DIR PROGRAM ARGS...: PROGRAM (vesk.exe, or what starts it) run in DIR; waits for the window.
start() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && "$tools/wine-run.sh" "$@") </dev/null >"$work/$name.log" 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --name '^Vesk$' | head -1)
  [ -n "$wid" ] || fail "$name: no window titled Vesk"
}
# results NAME: waits until the Results view shows the root selected, then reads the status line.
results() {
  for _ in $(seq 120); do
    sleep 0.25
    shot "$1"
    [ "$(probe "$1" $px $py)" = D6E9F8 ] && break
  done
  [ "$(probe "$1" $px $py)" = D6E9F8 ] || fail "$1: no Results view"
  sleep 0.5
  shot "$1"
  status=$(read_box "$1" "$message_box" status)
}
close() {
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the window did not close"
  wait "$pid" || fail "exit code $?"
}
# expect_status NAME TEXT...: each TEXT is in the status line, and not as the start of a longer word
# ("1 file" is not found in "1 files").
expect_status() {
  local name=$1 want w
  shift
  for want in "$@"; do
    w=$(squash <<<"$want")
    case "$(squash <<<"$status")" in
      *"$w" | *"$w"[!a-z]*) ;;
      *) fail "$name: status line reads '$status', expected '$want'" ;;
    esac
  done
}

# 1. What Explorer passes for a dropped folder; from a batch file, which hands its line to the program
# as it stands.
printf '"%s" "%s"\r\n' "Z:$(tr / '\\' <<<"$exe")" 'C:\start\My Folder\' >"$work/prefix/drive_c/quoted.bat"
start quoted "$work" cmd /c 'C:\quoted.bat'
results quoted
expect_status quoted "3 files" "1 folder"
close

# 2. Relative to the current folder.
start relative "$fixture" "$exe" "My Folder"
results relative
expect_status relative "3 files"
close

# 3. The first folder of several items, one of them verbatim.
start several "$work" "$exe" 'C:\start\note.txt' '\\?\C:\start\Other' 'C:\start\My Folder'
results several
expect_status several "1 file" "0 folders"
close

# 4. No folder there: the welcome screen, with the notice. The path is too long for the box at this size.
long='C:\start\Clients\Northwind Traders\Quarterly reports\2024\Budget review\Final deliverables'
# The folders scanned above would be listed below the buttons and move the notice up.
rm -f "$profile/AppData/Local/Vesk/settings.ini"
start missing "$work" "$exe" "$long"
sleep 1.5
shot missing
[ "$(probe missing 5 5)" = F3F3F3 ] || fail "missing: not the welcome screen"
notice=$(read_box missing "$(rect_in layout-idle.txt welcome_notice)" notice)
# Read loosely: OCR takes a backslash or the colon for other letters, a quote for two, or the
# apostrophes for nothing at times.
case "$(sed -e 's/’//g; s/‘//g; s/“//g; s/”//g' <<<"$notice" | tr -d " '\"")" in
  *"Couldntscan"*C*Finaldeliverables*"Itdoesntexistoritisntafolder"*) ;;
  *) fail "missing: the notice reads '$notice'" ;;
esac
close

echo "start folder: quoted, relative and several-item starts scanned ('$status'), a missing one noticed ('$notice'); screenshots in $work"
