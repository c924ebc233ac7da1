#!/usr/bin/env bash
# make bench: generates the benchmark trees (once), checks our totals against du, times every scanner
# with hyperfine, records peak memory, runs the micro-benchmarks, and with a Windows tree the frame cost
# and the MFT scan under Wine, and writes docs/benchmarks.md and docs/benchmark-threads.png.
#
#   bench/run.sh [BUILD_DIR]        BUILD_DIR: a configured native tree (default build/native)
#   BENCH_RUNS=N                    timed runs per command on the smaller trees (default 3)
#   BENCH_SHAPES="mixed300k ..."    a subset of the trees
#   VESK_WIN_BUILD=DIR              the Windows tree for the benchmarks under Wine (default build/win)
#   BENCH_NTFS_FILES=N              files on the NTFS volume of the MFT benchmarks (default 1000000)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build/native}" && pwd)
data=$repo/build/bench-data
results=$data/results
runs=${BENCH_RUNS:-3}
shapes=(${BENCH_SHAPES:-mixed300k large1m flat300k empty200k chain200 wide1m wide20k chain20k})
gen_version=v1  # bump when the generator's output changes

# The scanners we compare with and the plotting tool; only what is missing is installed.
"$repo/tools/install-deps.sh" gdu ncdu duc hyperfine gnuplot-nox time

cmake --build "$build" -j "$(nproc)" --target vesk-cli vesk-bench-gen vesk-bench-probe tree_bench squarify_bench history_bench
cli=$build/src/cli/vesk-cli
gen=$build/bench/vesk-bench-gen
probe=$build/bench/vesk-bench-probe

mkdir -p "$data" "$results"
rm -f "$results/probe_short"
for s in "${shapes[@]}"; do
  if [ "$(cat "$data/$s.done" 2>/dev/null)" != "$gen_version" ]; then
    echo "generating $s"
    rm -rf "${data:?}/$s"
    "$gen" "$s" "$data/$s"
    echo "$gen_version" > "$data/$s.done"
  fi
done

# 1. Our totals against du: du also counts the folders' own blocks, which a scan that keeps files
#    only does not, so those are taken off first. The probe must agree too.
for s in "${shapes[@]}"; do
  dir=$data/$s
  "$cli" --no-history --json --threads 8 "$dir" > "$results/$s.tree.json"
  head=$(head -c 400 "$results/$s.tree.json")
  ours_size=$(sed -E 's/^\{"path":"[^"]*","size":([0-9]+),"files":([0-9]+),.*/\1/' <<<"$head")
  ours_files=$(sed -E 's/^\{"path":"[^"]*","size":([0-9]+),"files":([0-9]+),.*/\2/' <<<"$head")
  du_total=$(du -sB1 "$dir" | cut -f1)
  dir_bytes=$(find "$dir" -type d -printf '%b\n' | awk '{s += $1} END {printf "%.0f", s * 512}')
  files=$(find "$dir" ! -type d | wc -l)
  expected=$((du_total - dir_bytes))
  folders=$(($(find "$dir" -type d | wc -l) - 1))
  read -r probe_files probe_bytes probe_folders < <("$probe" 8 "$dir" 2>/dev/null)
  if [ "$ours_size" != "$expected" ] || [ "$ours_files" != "$files" ]; then
    echo "totals differ on $s: du $expected bytes in $files files; vesk $ours_size in $ours_files" >&2
    exit 1
  fi
  # The probe opens every folder by its whole path, so it cannot reach one whose path is longer than
  # the system takes (chain20k): there it is no floor, and the report leaves its ratio out.
  if [ "$probe_folders" != "$folders" ]; then
    echo "$s: the probe reached $probe_folders of $folders folders; no floor for this tree"
    echo "$s" >> "$results/probe_short"
  elif [ "$probe_bytes" != "$expected" ] || [ "$probe_files" != "$files" ]; then
    echo "totals differ on $s: du $expected bytes in $files files; probe $probe_bytes in $probe_files" >&2
    exit 1
  fi
  echo "$s: totals agree with du ($expected bytes, $files files)"
done

# 2. Wall time, in one hyperfine run per tree. The largest tree is timed once, after a warm-up.
duc_db=$results/duc.db
time_tree() {  # shape runs command-set
  local s=$1 n=$2 set=$3 dir=$data/$1
  local args=(-N --warmup 1 --runs "$n" --prepare "rm -f $duc_db" --export-json "$results/$s.json")
  for t in 1 2 8; do
    [ "$set" = small ] && [ "$t" != 8 ] && continue
    args+=(-n "vesk $t" "$cli --no-history --threads $t --top 0 $dir")
  done
  for t in 1 2 8; do
    [ "$set" = small ] && [ "$t" != 8 ] && continue
    args+=(-n "probe $t" "$probe $t $dir")
  done
  # The probe with the two calls per folder that the POSIX listing makes to tell mount points.
  [ "$set" = full ] && args+=(-n "probe 8 --mount-checks" "$probe --mount-checks 8 $dir")
  args+=(-n "du" "du -s $dir" -n "gdu" "gdu -n -s -p $dir")
  if [ "$set" = full ]; then
    args+=(-n "ncdu" "ncdu -0 -o /dev/null $dir" -n "duc" "duc index -d $duc_db $dir")
  fi
  hyperfine "${args[@]}"
}
for s in "${shapes[@]}"; do
  case $s in
    mixed300k) time_tree "$s" "$runs" full ;;
    large1m) time_tree "$s" 1 full ;;
    *) time_tree "$s" "$runs" small ;;
  esac
done

# 2b. Ours against the probe at 8 threads, in alternating rounds: on a shared machine one long run
#     of each drifts apart, so each round times both back to back and the report takes the median of
#     the rounds' ratios. Also on a real system tree, which the generator's shapes only imitate.
system_tree=${BENCH_SYSTEM_TREE:-/usr}
ratio_rounds=${BENCH_RATIO_ROUNDS:-10}
ratios=$results/ratio.tsv
: > "$ratios"
for tree in "$data/mixed300k" "$system_tree"; do
  [ -d "$tree" ] || continue
  label=$tree
  [ "$tree" = "$data/mixed300k" ] && label=mixed300k
  for round in $(seq "$ratio_rounds"); do
    hyperfine -N --warmup 2 --runs 10 --export-json "$results/round.json" \
      -n vesk "$cli --no-history --threads 8 --top 0 $tree" -n probe "$probe 8 $tree" >/dev/null
    python3 - "$results/round.json" "$label" "$round" >> "$ratios" <<'PY'
import json, statistics, sys
r = {x["command"]: statistics.median(x["times"]) for x in json.load(open(sys.argv[1]))["results"]}
print(f"{sys.argv[2]}\t{sys.argv[3]}\t{r['vesk'] * 1000:.2f}\t{r['probe'] * 1000:.2f}")
PY
  done
  echo "$label: $ratio_rounds alternating rounds timed"
done
rm -f "$results/round.json"

# 3. Peak resident memory, one run each.
rss=$results/rss.tsv
: > "$rss"
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1; }
echo -e "idle\tvesk --help\t$(peak "$cli" --help)" >> "$rss"
for s in "${shapes[@]}"; do
  dir=$data/$s
  for t in 1 8; do echo -e "$s\tvesk $t\t$(peak "$cli" --no-history --threads "$t" --top 0 "$dir")" >> "$rss"; done
  echo -e "$s\tprobe 8\t$(peak "$probe" 8 "$dir")" >> "$rss"
  if [ "$s" = mixed300k ] || [ "$s" = large1m ]; then
    echo -e "$s\tdu\t$(peak du -s "$dir")" >> "$rss"
    echo -e "$s\tgdu\t$(peak gdu -n -s -p "$dir")" >> "$rss"
    echo -e "$s\tncdu\t$(peak ncdu -0 -o /dev/null "$dir")" >> "$rss"
    rm -f "$duc_db"
    echo -e "$s\tduc\t$(peak duc index -d "$duc_db" "$dir")" >> "$rss"
  fi
  find "$dir" -type d | wc -l | sed "s/^/$s\tfolders\t/" >> "$rss"
  find "$dir" ! -type d | wc -l | sed "s/^/$s\tfiles\t/" >> "$rss"
done

# 4. Micro-benchmarks of the window's hot paths.
for b in tree_bench squarify_bench history_bench; do
  "$build/bench/micro/$b" --benchmark_format=json --benchmark_out="$results/$b.json" \
    --benchmark_out_format=json >/dev/null
done
# The window logic's benchmark exists once that layer does.
if cmake --build "$build" -j "$(nproc)" --target ui_bench >/dev/null 2>&1; then
  "$build/bench/micro/ui_bench" --benchmark_out="$results/ui_bench.json" --benchmark_out_format=json >/dev/null
else
  echo "ui_bench not built (no vesk_ui in this tree?); skipping it"
fi

# The cost of a full frame of the window, under Wine, when the Windows tree is there to build it.
win_build=${VESK_WIN_BUILD:-$repo/build/win}
if [ -f "$win_build/CMakeCache.txt" ] &&
   cmake --build "$win_build" -j "$(nproc)" --target vesk_paint_frame_bench >/dev/null 2>&1; then
  (cd "$win_build" && "$repo/tools/wine-run.sh" tests/platform_win/paint/vesk_paint_frame_bench.exe 300 </dev/null \
     2>/dev/null | tr -d '\r' > "$results/paint_frame.txt")
  WINEPREFIX="$win_build/wineprefix" wineserver -k >/dev/null 2>&1
else
  echo "no Windows tree in $win_build; skipping the frame benchmark"
fi

# 5. The machine, the tools, the report and the plot.
{
  echo "date=$(date -u +%Y-%m-%d)"
  echo "cores=$(nproc)"
  echo "cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -n1)"
  echo "kernel=$(uname -r)"
  echo "fs=$(stat -f -c %T "$data")"
  echo "compiler=$(c++ --version | head -n1)"
  echo "du=$(du --version | head -n1)"
  echo "gdu=$(gdu --version 2>&1 | sed -n 's/^Version: *//p' | head -n1)"
  echo "ncdu=$(ncdu -v 2>&1 | head -n1)"
  echo "duc=$(duc --version 2>&1 | head -n1)"
  echo "hyperfine=$(hyperfine --version)"
  echo "runs=$runs"
} > "$results/machine.env"
python3 "$repo/bench/report.py" "$results" "$repo/docs"
gnuplot "$results/threads.plt"

# 6. The cost of the history at 1,000,000 folders, in place of its section in the notes.
"$repo/bench/history_cost.sh" "$build" "$repo/docs/benchmarks.md"

# 7. The MFT scan against the listing on one NTFS volume, natively and then under Wine when the
#    Windows tree is there; their sections go last, in that order. The volume is built once and kept.
ntfs_files=${BENCH_NTFS_FILES:-1000000}
ntfs_image=$build/ntfs-fixtures/bench-$ntfs_files.img
[ "$ntfs_files" = 1000000 ] && ntfs_image=$build/ntfs-fixtures/bench-1m.img
"$repo/bench/ntfs_bench.sh" "$build" "$repo/docs/benchmarks.md" "$ntfs_image"
if [ ! -f "$ntfs_image" ]; then
  echo "no NTFS volume; skipping the MFT scan under Wine"
elif [ -f "$win_build/CMakeCache.txt" ]; then
  "$repo/bench/wine_mft_bench.sh" "$win_build" "$ntfs_image" "$repo/docs/benchmarks.md"
else
  echo "no Windows tree in $win_build; skipping the MFT scan under Wine"
fi
# 8. The collections of largest files and types: the scan with and without them, and their memory.
"$repo/bench/file_stats_bench.sh" "$build" | "$repo/bench/doc_section.py" "$repo/docs/benchmarks.md"
echo "wrote docs/benchmarks.md and docs/benchmark-threads.png"
