#!/usr/bin/env bash
# The MFT scan against the listing scan on one NTFS volume of 1,000,000 files (built once with
# tools/make-ntfs-fixture.sh and cached in the build tree; that takes a few minutes):
#   - vesk-cli --ntfs-image on the image (from the page cache) against vesk-cli --threads 8 on the same
#     volume mounted by ntfs-3g, with hyperfine;
#   - records per second of the MFT scan on its one thread (vesk-bench-ntfs);
#   - peak resident memory of both.
# Writes the section "MFT scan of an NTFS volume" at the end of DOC (replacing an earlier one).
#
#   bench/ntfs_bench.sh BUILD_DIR DOC       BENCH_NTFS_FILES=N for another size of volume
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/ntfs_bench.sh BUILD_DIR DOC}" && pwd)
doc=${2:?usage: bench/ntfs_bench.sh BUILD_DIR DOC}
files=${BENCH_NTFS_FILES:-1000000}
image=$build/ntfs-fixtures/bench-$files.img
[ "$files" = 1000000 ] && image=$build/ntfs-fixtures/bench-1m.img
cli=$build/src/cli/vesk-cli
heading="## MFT scan of an NTFS volume"

cmake --build "$build" -j "$(nproc)" --target vesk-cli vesk-bench-ntfs
rc=0
"$repo/tools/make-ntfs-fixture.sh" large "$image" "$files" || rc=$?
if [ "$rc" -ne 0 ]; then
  echo "no NTFS benchmark: the volume could not be built (mkntfs, ntfs-3g or FUSE missing?)" >&2
  exit 0
fi

results=$(mktemp -d "${TMPDIR:-/tmp}/vesk-ntfs-bench.XXXXXX")
mnt=$results/mnt
mkdir "$mnt"
cleanup() {
  mountpoint -q "$mnt" 2>/dev/null && fusermount -u "$mnt"
  rm -rf "$results"
}
trap cleanup EXIT
"$repo/tools/make-ntfs-fixture.sh" mount "$image" "$mnt"

# Both see the same folders and files. (Their sizes differ by design: the POSIX listing counts what
# ntfs-3g reports as allocated, where NTFS keeps small files inside their record.)
"$cli" --json "$mnt" >"$results/list.json"
"$cli" --json --ntfs-image "$image" >"$results/mft.json"
same=$(python3 - "$results/list.json" "$results/mft.json" <<'PY'
import json, sys
def shape(n):
    return (n.get("name"), n["file_count"], sorted(shape(c) for c in n["children"]))
a, b = (json.load(open(f)) for f in sys.argv[1:])
print("yes" if shape(a)[1:] == shape(b)[1:] and a["files"] == b["files"] else "**no**")
PY
)

hyperfine -N --warmup 1 --runs "${BENCH_NTFS_RUNS:-3}" --export-json "$results/times.json" \
  -n "mft" "$cli --top 0 --ntfs-image $image" \
  -n "list 8" "$cli --threads 8 --top 0 $mnt"
read -r _ used _ nfiles _ nfolders _ best _ mean _ rate < <("$build/bench/vesk-bench-ntfs" "$image" 5)
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1; }
rss_mft=$(peak "$cli" --top 0 --ntfs-image "$image")
rss_list=$(peak "$cli" --threads 8 --top 0 "$mnt")

python3 - "$results/times.json" "$doc" "$heading" "$used" "$nfiles" "$nfolders" "$best" "$mean" "$rate" \
  "$rss_mft" "$rss_list" "$same" "$(date -u +%Y-%m-%d)" "$(nproc)" <<'EOF'
import json, sys
times, doc, heading, used, nfiles, nfolders, best, mean, rate, rss_mft, rss_list, same, date, cores = sys.argv[1:]
r = {x["command"]: x for x in json.load(open(times))["results"]}
mft, lst = r["mft"]["mean"], r["list 8"]["mean"]
rate, rss_mft, rss_list = float(rate), int(rss_mft), int(rss_list)
lines = [heading, "",
    f"{int(nfiles):,} files in {int(nfolders):,} folders on an NTFS image made by mkntfs and filled through "
    f"ntfs-3g (tools/make-ntfs-fixture.sh large; {int(used):,} records in use), {date}, {cores} cores. "
    "The MFT scan reads the image file from the page cache; the listing scan walks the same volume "
    "mounted read-only by ntfs-3g (FUSE). Both find the same folders with the same files in each "
    f"(compared from `--json`: {same}).", "",
    "| | MFT scan (`--ntfs-image`, 1 thread) | listing scan (8 threads, ntfs-3g mount) | goal |",
    "|---|---:|---:|---|",
    f"| wall time (hyperfine mean) | {mft * 1000:.0f} ms | {lst * 1000:.0f} ms | |",
    f"| speed-up | {lst / mft:.1f}× | 1× | ≥ 10× ({'met' if lst / mft >= 10 else '**missed**'}) |",
    f"| records per second (vesk-bench-ntfs, best of 5; mean {float(mean) * 1000:.0f} ms) | {rate / 1e6:.2f} M | | "
    f"≥ 1 M ({'met' if rate >= 1e6 else '**missed**'}) |",
    f"| peak RSS | {rss_mft / 1024:.1f} MB | {rss_list / 1024:.1f} MB | MFT ≤ listing "
    f"({'met' if rss_mft <= rss_list else '**missed**'}) |", "",
    "The MFT scan keeps only folders and each folder's file totals; a file's record is parsed in the "
    "read buffer (1 MiB reads of the used part of the table) and added to its parent's totals, so "
    "memory follows the folders, not the files. The listing through FUSE pays a round trip to the "
    "single-threaded ntfs-3g daemon per folder and per file attribute.", ""]
text = open(doc, encoding="utf-8").read()
at = text.find(heading)
if at >= 0:
    text = text[:at]
open(doc, "w", encoding="utf-8").write(text.rstrip() + "\n\n" + "\n".join(lines))
EOF
echo "wrote the MFT section of $doc"
