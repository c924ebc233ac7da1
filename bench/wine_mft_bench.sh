#!/usr/bin/env bash
# vesk-cli.exe --source mft against --source list on one NTFS volume under Wine. IMAGE (an NTFS image,
# built by tools/make-ntfs-fixture.sh large, as bench/ntfs_bench.sh leaves it) is mounted read-only
# by ntfs-3g; a prefix of its own (WIN_BUILD/mft-bench/prefix, kept) maps drive N: to the mount and
# N:'s raw volume to the image. Both sources are timed with hyperfine (the MFT read from the page
# cache after a warm-up), their trees compared from --json, and their peak memory taken with
# /usr/bin/time. Writes the section "MFT scan against the listing under Wine" into DOC (in place of an
# earlier one, else at the end), or prints it without DOC.
#
#   bench/wine_mft_bench.sh WIN_BUILD IMAGE [DOC]
#   BENCH_WINE_MFT_RUNS=N     timed runs of the MFT scan (default 10)
#   BENCH_WINE_LIST_RUNS=N    timed runs of the listing, about 50 s each on 1,000,000 files (default 3)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "wine_mft_bench: $*" >&2; exit 1; }
[ $# -ge 2 ] && [ $# -le 3 ] || fail "usage: bench/wine_mft_bench.sh WIN_BUILD IMAGE [DOC]"
[ -f "$1/CMakeCache.txt" ] || fail "$1 is not a configured build tree"
[ -f "$2" ] || fail "no image $2"
[ -z "${3:-}" ] || [ -f "$3" ] || fail "no report $3 to write into"
build=$(cd "$1" && pwd)
image=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
doc=${3:-}
mft_runs=${BENCH_WINE_MFT_RUNS:-10}
list_runs=${BENCH_WINE_LIST_RUNS:-3}
cli=$build/src/cli/vesk-cli.exe
work=$build/mft-bench
mnt=$work/mnt

cmake --build "$build" -j "$(nproc)" --target vesk-cli >&2
mkdir -p "$mnt"
touch "$work/CMakeCache.txt"  # marks the folder the prefix belongs to
export VESK_WINEPREFIX="$work/prefix" WINEPREFIX="$work/prefix"
unset VESK_WINE_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  mountpoint -q "$mnt" 2>/dev/null && fusermount -u "$mnt"
}
trap cleanup EXIT
if mountpoint -q "$mnt"; then fusermount -u "$mnt"; fi
"$repo/tools/make-ntfs-fixture.sh" mount "$image" "$mnt"
run() { (cd "$work" && "$repo/tools/wine-run.sh" "$@") </dev/null; }
run cmd /c exit 0 >/dev/null 2>&1
ln -sfn "$mnt" "$work/prefix/dosdevices/n:"
ln -sfn "$image" "$work/prefix/dosdevices/n::"

# The same tree from both sources: every folder's own size, file count and sub-folders.
run "$cli" --source mft --json 'N:\' >"$work/mft.json"
run "$cli" --source list --json 'N:\' >"$work/list.json"
read -r same files folders < <(python3 - "$work/mft.json" "$work/list.json" <<'PY'
import json, sys
def shape(n):
    return (n.get("name"), n["own_size"], n["file_count"], sorted(shape(c) for c in n["children"]))
a, b = (json.load(open(f, encoding="utf-8")) for f in sys.argv[1:])
print("yes" if shape(a)[1:] == shape(b)[1:] and a["files"] == b["files"] else "**no**", a["files"], a["folders"])
PY
)

scan() { echo "cd '$work' && '$repo/tools/wine-run.sh' '$cli' $* </dev/null >/dev/null"; }
hyperfine --warmup 1 --runs "$mft_runs" --export-json "$work/mft-times.json" \
  -n start "$(scan --help)" -n mft "$(scan --source mft --top 0 "'N:\\'")" >&2
hyperfine --warmup 1 --runs "$list_runs" --export-json "$work/list-times.json" \
  -n list "$(scan --source list --top 0 "'N:\\'")" >&2
peak() { /usr/bin/time -f %M bash -c "$(scan --source "$1" --top 0 "'N:\\'")" 2>&1 | tail -n1; }
rss_mft=$(peak mft)
rss_list=$(peak list)
wine_version=$(wine --version 2>/dev/null | sed -E 's/^wine-([0-9.]+).*/\1/')

python3 - "$work" "$same" "$files" "$folders" "$rss_mft" "$rss_list" "$wine_version" \
  "$(date -u +%Y-%m-%d)" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" >"$work/section.md" <<'PY'
import json, os, sys, textwrap
work, same, files, folders, rss_mft, rss_list, wine, date, cores, load = sys.argv[1:]
times = {}
for name in ("mft-times.json", "list-times.json"):
    for x in json.load(open(os.path.join(work, name)))["results"]:
        times[x["command"]] = x
mft, lst, start = times["mft"], times["list"], times["start"]
files, folders = int(files), int(folders)
mb = lambda kb: f"{int(kb) / 1024:.1f} MB"
def wall(r):
    if r["mean"] >= 10:
        return f"{r['mean']:.1f} ± {r['stddev']:.1f} s ({len(r['times'])} runs)"
    return f"{r['mean'] * 1000:,.0f} ± {r['stddev'] * 1000:,.0f} ms ({len(r['times'])} runs)"
entries_per_second = (files + folders) / lst["mean"]
ratio = lst["mean"] / mft["mean"]
intro = (
    f"The same {files:,}-file image ({folders:,} folders) as drive N: of a Wine {wine} prefix: `dosdevices/n:` "
    "is the volume mounted read-only by ntfs-3g, `dosdevices/n::` the image file, so `\\\\.\\N:` reads the "
    f"image as a raw volume (bench/wine_mft_bench.sh, {date}, {cores} cores, load average {load}). Both runs "
    "are `vesk-cli.exe --top 0 N:\\` with the default 8 workers, started through tools/wine-run.sh (a Wine "
    f"start alone, `--help`, takes {start['mean'] * 1000:.0f} ms); hyperfine after one warm-up, the image in "
    "the page cache. The same tree from both sources (compared from `--json`: every folder's own size, "
    f"file count and sub-folders): {same}.")
table = [
    "| | `--source mft` | `--source list` |",
    "|---|---:|---:|",
    f"| wall time (mean ± σ) | {wall(mft)} | {wall(lst)} |",
    f"| ratio | **{ratio:.{0 if ratio >= 10 else 1}f}× faster** | 1× |",
    f"| peak RSS (one run) | {mb(rss_mft)} | {mb(rss_list)} |"]
notes = (
    "Under Wine the MFT is read through the volume handle on one thread, in the reader's 64 KiB pieces. On "
    "the 1,000,000-file volume (2026-12-23) its earlier 1 MiB pieces took 680 ± 32 ms, and eight threads "
    "sharing the handle 1.51 ± 0.08 s, so the Windows volume source offers no concurrent reads. The listing "
    "pays Wine's own per-entry cost on top of the FUSE round trips to ntfs-3g (about "
    f"{entries_per_second:,.0f} entries a second here), so the ratio is larger than natively. Elevation is "
    "not exercised: Wine opens the volume for any user, where Windows needs an elevated process.")
wrap = lambda text: textwrap.fill(text, width=102, break_long_words=False, break_on_hyphens=False)
print("\n\n".join(["## MFT scan against the listing under Wine", wrap(intro), "\n".join(table), wrap(notes)]))
PY
if [ -n "$doc" ]; then
  python3 "$repo/bench/doc_section.py" "$doc" <"$work/section.md"
  echo "wrote the MFT-under-Wine section of $doc"
else
  cat "$work/section.md"
fi
