#!/usr/bin/env bash
# vesk-cli.exe's manners under Wine, on a command line as cmd hands it over:
#   cli_windows_test.sh VESK_CLI_EXE WORKDIR
# --version and --help on stdout with 0, bad arguments 2, a missing folder 1, and a quoted folder
# with a space and a trailing backslash ("D:\My Folder\", which the C runtime reads as a quote) scanned
# into CSV.
set -u
exe=$1 work=$2
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
# No window: it runs in the tree's own prefix, beside the other windowless tests (tools/wine-tests.sh
# makes the prefix first and stops its server at the end).
rm -rf "$work" && mkdir -p "$work/fixture/My Folder/sub"
winpath() { echo "Z:$(tr / '\\' <<<"$1")"; }
head -c 5000 /dev/zero >"$work/fixture/My Folder/a.bin"
head -c 1 /dev/zero >"$work/fixture/My Folder/sub/b.bin"
version=$(head -n 1 "$(dirname "$0")/../../../VERSION" | tr -d '[:space:]')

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
run csv "$cli --csv \"$(winpath "$work/fixture/My Folder")\\\""
expect csv 0
root=$(winpath "$work/fixture/My Folder")
want=$(printf 'path,size,own_size,files,folders\n%s,12288,8192,2,1\n%s\\sub,4096,4096,1,0' "$root" "$root")
[ "$(cat "$work/csv.txt")" = "$want" ] || fail "the CSV reads:
$(cat "$work/csv.txt")
expected:
$want"
grep -q $'\r$' "$work/csv.out" || fail "the CSV records do not end with CRLF"
echo "vesk-cli.exe: --version, --help, exit codes 2 and 1, and a quoted folder with a trailing backslash as CSV"
