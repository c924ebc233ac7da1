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

# A CMake build tree marks where the prefix belongs; the prefix itself is made here, with this display.
touch "$work/CMakeCache.txt"
wine_run cmd /c exit 0 </dev/null >/dev/null 2>&1
profile="$work/prefix/drive_c/users/$(id -un)"
[ -d "$profile" ] || fail "no profile folder $profile"
