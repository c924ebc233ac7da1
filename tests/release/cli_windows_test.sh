#!/usr/bin/env bash
# vesk-cli.exe's manners under Wine, on a command line as cmd hands it over:
#   cli_windows_test.sh VESK_CLI_EXE WORKDIR
# --version and --help on stdout with 0, bad arguments 2 (also options that clash), a missing folder
# 1, a quoted folder with a space and a trailing backslash ("D:\My Folder\", which the C runtime
# reads as a quote) scanned into CSV whose bytes are exactly the promised ones (CRLF, never CR CR LF),
# the report and the JSON with LF line ends, and names made on the Unix side (a backslash inside a
# name, a bidirectional control) shown escaped as UTF-16 names.
set -u
exe=$1 work=$2
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
# No window: it runs in the tree's own prefix, beside the other windowless tests (tools/wine-tests.sh
# makes the prefix first and stops its server at the end).
rm -rf "$work" && mkdir -p "$work/fixture/My Folder/sub"
winpath() { echo "Z:$(tr / '\\' <<<"$1")"; }
head -c 5000 /dev/zero >"$work/fixture/My Folder/a.bin"
head -c 1 /dev/zero >"$work/fixture/My Folder/sub/b.bin"
# Names no Windows program could make: a backslash inside one name beside the same text as a folder
# in a folder, and a right-to-left override that would show "exe.png" as "gnp.exe" reversed. (They
# hold no files: a listing of "back\slash" through its Windows path reads "back", "slash".)
mkdir -p "$work/fixture/names/back/slash" "$work/fixture/names/back\slash" "$work/fixture/names/"$'\xe2\x80\xae'"gnp.exe"
# A path as the outputs show it: every backslash doubled.
shown() { sed 's/\\/\\\\/g' <<<"$1"; }
version=$(head -n 1 "$(dirname "$0")/../../VERSION" | tr -d '[:space:]')

# run NAME LINE: the line run by cmd from a batch file; its exit code, stdout and stderr in files.
run() {
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$2" >"$work/$1.bat"
  (cd "$work" && "$tools/wine-run.sh" cmd /c "$(winpath "$work/$1.bat")") </dev/null >"$work/$1.out" 2>"$work/$1.err"
  echo $? >"$work/$1.code"
  tr -d '\r' <"$work/$1.out" >"$work/$1.txt"
}
cli=\"$(winpath "$exe")\"
expect() {  # NAME CODE
  [ "$(cat "$work/$1.code")" = "$2" ] || fail "$1 exited $(cat "$work/$1.code"), not $2: $(cat "$work/$1.err")"
}

run version "$cli --version"
expect version 0
[ "$(cat "$work/version.txt")" = "vesk-cli $version" ] || fail "--version prints '$(cat "$work/version.txt")'"
run help "$cli --help"
expect help 0
grep -q '^Usage: vesk-cli' "$work/help.txt" || fail "--help prints no usage"
grep -q 'Exit status' "$work/help.txt" || fail "--help names no exit codes"
run bogus "$cli --bogus x"
expect bogus 2
[ -s "$work/bogus.txt" ] && fail "the usage of a bad call went to stdout"
run missing "$cli \"$(winpath "$work/fixture/gone")\""
expect missing 1
run csv "$cli --csv --no-history \"$(winpath "$work/fixture/My Folder")\\\""
expect csv 0
root=$(shown "$(winpath "$work/fixture/My Folder")")
printf 'path,size,own_size,files,folders,unreadable\r\n%s,12288,8192,2,1,0\r\n%s\\\\sub,4096,4096,1,0,0\r\n' \
  "$root" "$root" >"$work/csv.want"
grep -q $'\r\r' "$work/csv.out" && fail "the CSV has CR CR LF line ends: $(od -c "$work/csv.out" | head -n 8)"
cmp -s "$work/csv.out" "$work/csv.want" || fail "the CSV's bytes are
$(od -c "$work/csv.out")
expected:
$(od -c "$work/csv.want")"

# The report and the JSON end their lines with LF, as everywhere.
run text "$cli --top 1 --no-history \"$(winpath "$work/fixture/My Folder")\""
expect text 0
grep -q $'\r' "$work/text.out" && fail "the report has CR in it: $(od -c "$work/text.out" | head -n 8)"
[ "$(head -n 1 "$work/text.out")" = "Folder      $root" ] || fail "the report begins '$(head -n 1 "$work/text.out")'"
grep -qxF "   4.10 KB   33.3%  $root\\\\sub" "$work/text.out" || fail "the report reads:
$(cat "$work/text.out")"
run json "$cli --json --no-history \"$(winpath "$work/fixture/My Folder")\""
expect json 0
grep -q $'\r' "$work/json.out" && fail "the JSON has CR in it"
[ "$(wc -l <"$work/json.out")" = 1 ] || fail "the JSON is not one line"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1], encoding="utf-8")); assert d["path"] == sys.argv[2], d["path"]' \
  "$work/json.out" "$(winpath "$work/fixture/My Folder")" || fail "the JSON does not read back: $(cat "$work/json.out")"

# The largest files and the types, from the Windows listing: on-disk sizes, the last write in UTC.
run largest "$cli --csv --largest 5 --no-history \"$(winpath "$work/fixture/My Folder")\""
expect largest 0
utc() { date -u -r "$1" +%Y-%m-%dT%H:%M:%SZ; }
printf 'path,size,modified\r\n%s\\\\a.bin,8192,%s\r\n%s\\\\sub\\\\b.bin,4096,%s\r\n' \
  "$root" "$(utc "$work/fixture/My Folder/a.bin")" "$root" "$(utc "$work/fixture/My Folder/sub/b.bin")" \
  >"$work/largest.want"
cmp -s "$work/largest.out" "$work/largest.want" || fail "the largest files read
$(cat "$work/largest.out")
expected:
$(cat "$work/largest.want")"
run types "$cli --csv --types --no-history \"$(winpath "$work/fixture/My Folder")\""
expect types 0
printf 'extension,category,size,files\r\n.bin,disk images,12288,2\r\n' >"$work/types.want"
cmp -s "$work/types.out" "$work/types.want" || fail "the types read
$(cat "$work/types.out")"

# Names as a Windows program lists them, shown apart from each other and without the raw override.
run names "$cli --top 5 --no-history \"$(winpath "$work/fixture/names")\""
expect names 0
names=$(shown "$(winpath "$work/fixture/names")")
for line in "   0 bytes    0.0%  $names\\\\back\\u005cslash" "   0 bytes    0.0%  $names\\\\back\\\\slash" \
            "   0 bytes    0.0%  $names\\\\\\u202egnp.exe"; do
  grep -qxF "$line" "$work/names.out" || fail "the report has no line '$line':
$(cat "$work/names.out")"
done
grep -q $'\xe2\x80\xae' "$work/names.out" && fail "the report holds a raw right-to-left override"

# Options that clash are refused like any bad argument: 2, the two named, the usage on stderr.
run clash "$cli --changes --json \"$(winpath "$work/fixture/My Folder")\""
expect clash 2
[ -s "$work/clash.out" ] && fail "a refused call wrote to stdout: $(cat "$work/clash.out")"
[ "$(head -n 1 "$work/clash.err")" = "vesk-cli: --changes and --json can't be used together" ] ||
  fail "the clash reads '$(head -n 1 "$work/clash.err")'"
grep -q '^Usage: vesk-cli' "$work/clash.err" || fail "a refused call gave no usage"
grep -q $'\r' "$work/clash.err" && fail "stderr has CR in it"
echo "vesk-cli.exe: --version, --help, exit codes 2 and 1, clashing options, a quoted folder with a trailing"
echo "backslash as CSV (CRLF) and as the report and JSON (LF), the largest files and the types, and odd"
echo "names shown escaped"
