#!/usr/bin/env bash
# Starts the program from a Windows build tree under Wine.
set -eu
build=$1
exe="$build/vesk.exe"
if [ ! -f "$exe" ]; then
  echo "The window program is not built yet; $build holds the core and its tests:"
  find "$build" -maxdepth 3 -name '*.exe' -printf '  %p\n' | sort
  exit 0
fi
cd "$build" && exec "$OLDPWD/tools/wine-run.sh" "$PWD/vesk.exe"
