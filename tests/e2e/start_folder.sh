#!/usr/bin/env bash
# vesk.exe started on a folder, in the real window under Wine on a private virtual display:
#   start_folder.sh VESK_EXE LAYOUT_DUMP WORKDIR
# 1. a quoted absolute path with a space and a trailing backslash opens straight into its Results;
# 2. a relative path is resolved against the current folder;
# 3. a file first and a folder second (in the \\?\ form): the folder is scanned;
# 4. a path that is no folder shows the welcome screen with the notice naming it.
# Screenshots are left in WORKDIR for a person to look at.
set -u
exe=$1 dump=$2 work=$3
tools=$(cd "$(dirname "$0")/../../tools" && pwd)

if [ -z "${VESK_START_INNER:-}" ]; then
  rm -rf "$work" && mkdir -p "$work"
  VESK_START_INNER=1 exec "$tools/with-display.sh" bash "$0" "$@"
fi

export VESK_WINEPREFIX="$work/prefix" VESK_WINE_DISPLAY=$DISPLAY WINEPREFIX="$work/prefix"
trap 'wineserver -k >/dev/null 2>&1' EXIT
fail() { echo "FAIL: $*"; exit 1; }
probe() { convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }
# The text of a layout rectangle in a screenshot, read by OCR (scaled up, black on white).
read_rect() {
  read -r l t r b <<<"$(grep "^$2 " "$work/$3" | cut -d' ' -f2-)"
  convert "$work/$1.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage -colorspace gray -scale 400% \
    -threshold 60% "$work/$1-$2.png"
  tesseract "$work/$1-$2.png" - --psm 7 2>/dev/null | tr -d '\n'
}
winpath() { echo "Z:$(tr / '\\' <<<"$1")"; }

touch "$work/CMakeCache.txt"  # marks the folder the prefix belongs to
(cd "$work" && "$tools/wine-run.sh" cmd /c exit 0) </dev/null >/dev/null 2>&1
fixture="$work/fixture"
mkdir -p "$fixture/My Folder/sub" "$fixture/Other"
head -c 1000 /dev/zero >"$fixture/My Folder/a.bin"
head -c 1000 /dev/zero >"$fixture/My Folder/b.bin"
head -c 1 /dev/zero >"$fixture/My Folder/sub/c.bin"
head -c 1 /dev/zero >"$fixture/Other/only.bin"
head -c 1 /dev/zero >"$fixture/note.txt"
(cd "$work" && "$tools/wine-run.sh" "$dump" idle 1060 720 96 drive notice) </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-idle.txt"
(cd "$work" && "$tools/wine-run.sh" "$dump" results 1060 720 96 tree) </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-results.txt"
grep -q '^welcome_notice ' "$work/layout-idle.txt" || fail "no layout"
read -r tl tt tr _ <<<"$(grep '^tree_rows ' "$work/layout-results.txt" | cut -d' ' -f2-)"
px=$(((tl + tr) / 2)) py=$((tt + 12))  # the root's tree row, highlighted once Results are shown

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
    import -window "$wid" "$work/$1.png" 2>/dev/null
    [ "$(probe "$1" $px $py)" = D6E9F8 ] && break
  done
  [ "$(probe "$1" $px $py)" = D6E9F8 ] || fail "$1: no Results view"
  sleep 0.5
  import -window "$wid" "$work/$1.png" 2>/dev/null
  status=$(read_rect "$1" status layout-results.txt)
}
close() {
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the window did not close"
  wait "$pid" || fail "exit code $?"
}
# OCR reads a zero as a capital O at times and spaces loosely.
squash() { tr 'O' '0' | tr -d ' '; }
expect_status() {
  case "$(squash <<<"$status")" in *"$(squash <<<"$2")"*) ;; *) fail "$1: status line reads '$status', expected '$2'" ;; esac
}

# 1. What Explorer passes for a dropped folder; from a batch file, which hands its line to the program
# as it stands.
printf '"%s" "%s\\"\r\n' "$(winpath "$exe")" "$(winpath "$fixture/My Folder")" >"$work/quoted.bat"
start quoted "$work" cmd /c "$(winpath "$work/quoted.bat")"
results quoted
expect_status quoted "3 files"
expect_status quoted "1 folders"
close

# 2. Relative to the current folder.
start relative "$fixture" "$exe" "My Folder"
results relative
expect_status relative "3 files"
close

# 3. The first folder of several items, one of them verbatim.
start several "$work" "$exe" "$(winpath "$fixture/note.txt")" '\\?\'"$(winpath "$fixture/Other")" "$(winpath "$fixture/My Folder")"
results several
expect_status several "1 files"
close

# 4. No folder there: the welcome screen, with the notice.
start missing "$work" "$exe" "$(winpath "$fixture/gone")"
sleep 1.5
import -window "$wid" "$work/missing.png" 2>/dev/null
[ "$(probe missing 5 5)" = F3F3F3 ] || fail "missing: not the welcome screen"
notice=$(read_rect missing welcome_notice layout-idle.txt)
# The folder's name is read loosely: OCR takes the "o" of "gone" for an "a" at times.
case "$(tr -d " " <<<"$notice")" in *"scan"*g?ne*"doesn"*) ;; *) fail "missing: the notice reads '$notice'" ;; esac
close

echo "start folder: quoted, relative and several-item starts scanned ('$status'), a missing one noticed ('$notice'); screenshots in $work"
