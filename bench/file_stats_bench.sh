#!/usr/bin/env bash
# The cost of collecting the largest files and the space by type during a scan: today's vesk-cli
# against the same program built from the commit before the collection (BASE), and against the limit
# probe, in alternating rounds (base, ours, probe, base, ours, probe, ...) so that a machine whose
# load drifts treats each alike; the medians are printed. Then the peak memory per folder (200,000
# empty folders side by side against 20,000, so that fixed costs cancel) and per million files.
#
#   bench/file_stats_bench.sh [BUILD_DIR]   BUILD_DIR: a configured native tree (default build/native)
#   BASE=COMMIT                             the commit to compare with (default ffff7f8)
#   ROUNDS=N                                rounds per tree (default 7)
#   TREES="/usr mixed300k"                  folders, or shapes of vesk-bench-gen
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build/native}" && pwd)
base=${BASE:-ffff7f8}
rounds=${ROUNDS:-7}
trees=(${TREES:-/usr mixed300k large1m})
data=$repo/build/bench-data
base_src=$repo/build/bench-base/src
base_build=$repo/build/bench-base/build

cmake --build "$build" -j "${JOBS:-5}" --target vesk-cli vesk-bench-gen vesk-bench-probe >/dev/null
ours=$build/src/cli/vesk-cli
probe=$build/bench/vesk-bench-probe
if [ ! -x "$base_build/src/cli/vesk-cli" ] || [ "$(cat "$base_build/.commit" 2>/dev/null)" != "$base" ]; then
  rm -rf "$base_src" "$base_build"
  mkdir -p "$base_src" "$base_build"
  git -C "$repo" archive "$base" | tar -x -C "$base_src"
  cmake -S "$base_src" -B "$base_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$base_build" -j "${JOBS:-5}" --target vesk-cli >/dev/null
  echo "$base" > "$base_build/.commit"
fi
old=$base_build/src/cli/vesk-cli

mkdir -p "$data"
folder_of() {
  case "$1" in
    /*) echo "$1" ;;
    *)
      if [ "$(cat "$data/$1.done" 2>/dev/null)" != v1 ]; then
        rm -rf "${data:?}/$1"
        "$build/bench/vesk-bench-gen" "$1" "$data/$1" >/dev/null
        echo v1 > "$data/$1.done"
      fi
      echo "$data/$1" ;;
  esac
}

seconds() { # the wall time of one run, in seconds
  local t0 t1
  t0=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc
}
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

echo "## The scan with the largest files and the types (file_stats_bench.sh)"
echo
echo "Medians of $rounds alternating rounds at 8 threads; base is vesk-cli built from $base, the commit"
echo "before the collections."
echo
echo "| tree | base | ours | probe | ours ÷ base | ours ÷ probe |"
echo "|---|---|---|---|---|---|"
for t in "${trees[@]}"; do
  dir=$(folder_of "$t")
  "$ours" --no-history --top 0 --threads 8 "$dir" >/dev/null 2>&1 || true  # warm the cache
  : > /tmp/vesk-fsb-old; : > /tmp/vesk-fsb-new; : > /tmp/vesk-fsb-probe
  for _ in $(seq "$rounds"); do
    seconds "$old" --no-history --top 0 --threads 8 "$dir" >> /tmp/vesk-fsb-old
    seconds "$ours" --no-history --top 0 --threads 8 "$dir" >> /tmp/vesk-fsb-new
    seconds "$probe" 8 "$dir" >> /tmp/vesk-fsb-probe
  done
  o=$(median < /tmp/vesk-fsb-old); n=$(median < /tmp/vesk-fsb-new); p=$(median < /tmp/vesk-fsb-probe)
  printf '| %s | %.3f s | %.3f s | %.3f s | %.3f | %.3f |\n' "$t" "$o" "$n" "$p" \
    "$(echo "$n / $o" | bc -l)" "$(echo "$n / $p" | bc -l)"
done

# Memory: peak RSS of a scan of N empty folders side by side.
side_by_side() {
  local dir=$data/side$1
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    (cd "$dir" && seq -f 'f%07g' "$1" | xargs mkdir)
  fi
  echo "$dir"
}
rss_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
small=$(side_by_side 20000); large=$(side_by_side 200000)
echo
echo "| program | peak RSS 20,000 folders | 200,000 folders | per folder |"
echo "|---|---|---|---|"
for p in "$old" "$ours"; do
  a=$(rss_kb "$p" --no-history --top 0 --threads 8 "$small")
  b=$(rss_kb "$p" --no-history --top 0 --threads 8 "$large")
  printf '| %s | %s KB | %s KB | %.0f B |\n' "$([ "$p" = "$old" ] && echo base || echo ours)" "$a" "$b" \
    "$(echo "($b - $a) * 1024 / 180000" | bc -l)"
done
if [ -d "$data/large1m" ]; then
  echo
  echo "| program | peak RSS, large1m (1,000,000 files) |"
  echo "|---|---|"
  for p in "$old" "$ours"; do
    printf '| %s | %s KB |\n' "$([ "$p" = "$old" ] && echo base || echo ours)" \
      "$(rss_kb "$p" --no-history --top 0 --threads 8 "$data/large1m")"
  done
fi
