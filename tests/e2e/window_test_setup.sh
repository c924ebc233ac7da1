# Sourced by the real-window tests once they have set exe, dump and work: runs the test again on a
# private virtual display in a fresh WORKDIR, gives it a Wine prefix of its own there (profile: the
# prefix's user folder) and the helpers every such test uses.
here=$(cd "$(dirname "$0")" && pwd)
tools=$(cd "$here/../../tools" && pwd)

if [ -z "${VESK_WINDOW_TEST_INNER:-}" ]; then
  rm -rf "$work" && mkdir -p "$work"
  VESK_WINDOW_TEST_INNER=1 exec "$tools/with-display.sh" bash "$0" "$@"
fi

export VESK_WINEPREFIX="$work/prefix" VESK_WINE_DISPLAY=$DISPLAY WINEPREFIX="$work/prefix"
trap 'wineserver -k >/dev/null 2>&1' EXIT
fail() { echo "FAIL: $*"; exit 1; }
wine_run() { (cd "$work" && "$tools/wine-run.sh" "$@"); }
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }
shot() { import -window "$wid" "$work/$1.png" 2>/dev/null; }
rect() { grep "^$1 " "$work/layout.txt" | cut -d' ' -f2-; }
# rect_in FILE NAME: the same from another dump in the work folder.
rect_in() { grep "^$2 " "$work/$1" | cut -d' ' -f2-; }
# status_texts BYTES FILES FOLDERS: what the status line says of those totals, as the program itself
# writes it (the layout dump): "1.54 KB|3 files|1 folder".
status_texts() {
  wine_run "$dump" idle 1060 720 96 "size=$1" "files=$2" "folders=$3" </dev/null 2>/dev/null | tr -d '\r' |
    awk '/^(size|files|folders)_text / {sub(/^[^ ]* /, ""); printf "%s%s", sep, $0; sep = "|"} END {print ""}'
}
# A text read by OCR, made comparable with the one expected: OCR reads a zero as a capital O, a seven
# as a question mark at times, a minus sign as a dash or a tilde, and spaces loosely. No capital O and
# no question mark occur in the texts the tests expect.
squash() { tr 'O?' '07' | sed 's/\xe2\x88\x92/-/g; s/\xe2\x80\x94/-/g; s/\xe2\x80\x93/-/g; s/~/-/g' | tr -d ' '; }

# A CMake build tree marks where the prefix belongs; the prefix itself is made here, with this display.
touch "$work/CMakeCache.txt"
wine_run cmd /c exit 0 </dev/null >/dev/null 2>&1
profile="$work/prefix/drive_c/users/$(id -un)"
[ -d "$profile" ] || fail "no profile folder $profile"
