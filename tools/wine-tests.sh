#!/usr/bin/env bash
# Runs the Windows tree's tests under Wine: creates the tree's prefix once, serially (parallel first
# runs race), then runs CTest, and stops this prefix's wineserver at the end, whatever the outcome.
set -u
build=$1
shift
prefix="$(cd "$build" && pwd)/wineprefix"
export WINEPREFIX="$prefix"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
(cd "$build" && "$OLDPWD/tools/wine-run.sh" cmd /c exit 0) </dev/null >/dev/null 2>&1 || true
ctest --test-dir "$build" "$@"
