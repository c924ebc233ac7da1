#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing:
#   tools/install-deps.sh [EXTRA_PACKAGE...]   (the benchmarks name the tools they compare with)
set -euo pipefail

packages=(
  cmake make g++ python3 libgtest-dev libgmock-dev libbenchmark-dev unicode-data
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 xvfb openbox xdotool imagemagick hyperfine fonts-liberation tesseract-ocr tesseract-ocr-eng
  ntfs-3g attr
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
