#!/usr/bin/env bash
# What make dist ships, checked on the zip itself:
#   dist_test.sh WIN_BUILD_TREE WORKDIR
# 1. packing the same executables twice gives the same bytes, and SHA256SUMS holds the zip's sum;
# 2. the zip holds vesk.exe, vesk-cli.exe, README.txt and LICENSE.txt, in that order, the texts
#    with Windows line ends;
# 3. both executables import only DLLs that every Windows 10 has: no MinGW runtime DLL.
set -u
build=$1 work=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work"

version=$(head -n 1 "$root/VERSION" | tr -d '[:space:]')
zip=vesk-$version-windows-x64.zip
for n in 1 2; do
  python3 "$root/tools/make-dist.py" "$build" "$work/dist$n" >"$work/pack$n.log" 2>&1 ||
    { cat "$work/pack$n.log"; fail "make-dist failed"; }
done
[ -f "$work/dist1/$zip" ] || fail "no $zip"
cmp "$work/dist1/$zip" "$work/dist2/$zip" || fail "two packings of the same executables differ"
cmp "$work/dist1/SHA256SUMS" "$work/dist2/SHA256SUMS" || fail "the two SHA256SUMS differ"
(cd "$work/dist1" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not match the zip"

listing=$(python3 -c '
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(i.filename, i.date_time[0], i.external_attr, i.extra == b"")
' "$work/dist1/$zip")
names=$(cut -d' ' -f1 <<<"$listing" | tr '\n' ' ')
[ "$names" = "vesk.exe vesk-cli.exe README.txt LICENSE.txt " ] || fail "the zip holds: $names"
grep -qv ' True$' <<<"$listing" && fail "an entry carries extra fields: $listing"

python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$work/dist1/$zip" "$work/unzipped" || fail "the zip does not unpack"
for t in README.txt LICENSE.txt; do
  grep -q $'\r$' "$work/unzipped/$t" || fail "$t has no Windows line ends"
  [ "$(grep -c $'[^\r]$' "$work/unzipped/$t")" = 0 ] || fail "$t mixes line ends"
done
head -n 1 "$work/unzipped/README.txt" | grep -q "^Vesk $version for Windows" || fail "README.txt names no version"
grep -q "Run as administrator" "$work/unzipped/README.txt" || fail "README.txt says nothing of Run as administrator"
grep -q "^Copyright (c) 2026 The Vesk developers" "$work/unzipped/LICENSE.txt" || fail "LICENSE.txt is not the licence"

# The DLLs of a plain Windows 10 installation that these programs may use.
allowed=" advapi32.dll bcrypt.dll combase.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll
  imm32.dll kernel32.dll msimg32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll propsys.dll shcore.dll
  shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll "
allowed=$(tr '\n' ' ' <<<"$allowed" | tr -s ' ')
for exe in vesk.exe vesk-cli.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$work/unzipped/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$dlls" ] || fail "$exe lists no imported DLL"
  grep -q '^kernel32.dll$' <<<"$dlls" || fail "$exe does not import kernel32.dll"
  for dll in $dlls; do
    case "$allowed" in *" $dll "*) ;; *) fail "$exe imports $dll, which Windows does not ship" ;; esac
  done
  echo "$exe imports: $(tr '\n' ' ' <<<"$dlls")"
done
echo "dist: $zip packs the same bytes twice ($(stat -c %s "$work/dist1/$zip") bytes)"
