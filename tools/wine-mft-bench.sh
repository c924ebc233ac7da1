#!/usr/bin/env bash
# vesk-cli.exe --source mft against --source list on one NTFS volume under Wine:
#   tools/wine-mft-bench.sh WIN_BUILD IMAGE [RUNS]
# IMAGE (an NTFS image, e.g. tools/make-ntfs-fixture.sh large) is mounted read-only by ntfs-3g; a
# prefix of its own (WIN_BUILD/mft-bench/prefix, kept) maps drive N: to the mount and N:'s raw
# volume to the image. Both sources are timed with hyperfine (the MFT read from the page cache after
# a warm-up), their trees compared from --json, and their peak memory taken with /usr/bin/time.
# Prints the figures as a Markdown table.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/wine-mft-bench.sh WIN_BUILD IMAGE [RUNS]}" && pwd)
image=$(cd "$(dirname "${2:?usage: tools/wine-mft-bench.sh WIN_BUILD IMAGE [RUNS]}")" && pwd)/$(basename "$2")
runs=${3:-3}
cli=$build/src/cli/vesk-cli.exe
work=$build/mft-bench
mnt=$work/mnt
mkdir -p "$mnt"
touch "$work/CMakeCache.txt"  # marks the folder the prefix belongs to
export VESK_WINEPREFIX="$work/prefix" WINEPREFIX="$work/prefix"
unset VESK_WINE_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  mountpoint -q "$mnt" 2>/dev/null && fusermount -u "$mnt"
}
trap cleanup EXIT
mountpoint -q "$mnt" && fusermount -u "$mnt"
"$repo/tools/make-ntfs-fixture.sh" mount "$image" "$mnt"
run() { (cd "$work" && "$repo/tools/wine-run.sh" "$@") </dev/null; }
run cmd /c exit 0 >/dev/null 2>&1
ln -sfn "$mnt" "$work/prefix/dosdevices/n:"
ln -sfn "$image" "$work/prefix/dosdevices/n::"

run "$cli" --source mft --json 'N:\' >"$work/mft.json"
run "$cli" --source list --json 'N:\' >"$work/list.json"
same=$(python3 - "$work/mft.json" "$work/list.json" <<'PY'
import json, sys
def shape(n):
    return (n.get("name"), n["own_size"], n["file_count"], sorted(shape(c) for c in n["children"]))
a, b = (json.load(open(f, encoding="utf-8")) for f in sys.argv[1:])
print("yes" if shape(a)[1:] == shape(b)[1:] and a["files"] == b["files"] else "**no**")
print(f"{a['files']:,} files in {a['folders']:,} folders")
PY
)

hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n mft "cd '$work' && '$repo/tools/wine-run.sh' '$cli' --source mft --top 0 'N:\\' </dev/null >/dev/null" \
  -n list "cd '$work' && '$repo/tools/wine-run.sh' '$cli' --source list --top 0 'N:\\' </dev/null >/dev/null" >&2
peak() { /usr/bin/time -f %M bash -c "cd '$work' && '$repo/tools/wine-run.sh' '$cli' --source $1 --top 0 'N:\\' </dev/null >/dev/null" 2>&1 | tail -n1; }
rss_mft=$(peak mft)
rss_list=$(peak list)
python3 - "$work/times.json" "$same" "$rss_mft" "$rss_list" "$runs" <<'PY'
import json, sys
times, same, rss_mft, rss_list, runs = sys.argv[1:]
r = {x["command"]: x for x in json.load(open(times))["results"]}
mft, lst = r["mft"]["mean"], r["list"]["mean"]
verdict, counted = same.splitlines()
print(f"{counted}; the same tree from both sources: {verdict}; hyperfine, {runs} runs after a warm-up")
print()
print("| | `--source mft` | `--source list` |")
print("|---|---:|---:|")
print(f"| wall time (mean ± σ) | {mft * 1000:,.0f} ± {r['mft']['stddev'] * 1000:,.0f} ms | {lst * 1000:,.0f} ± {r['list']['stddev'] * 1000:,.0f} ms |")
print(f"| ratio | {lst / mft:.1f}× faster | 1× |")
print(f"| peak RSS | {int(rss_mft) / 1000:,.0f} MB | {int(rss_list) / 1000:,.0f} MB |")
PY
