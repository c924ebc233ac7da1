#!/usr/bin/env bash
# What the history of scans costs a scan at 1,000,000 folders: vesk-cli with --no-history against
# vesk-cli recording into a store that already holds eight snapshots of the root (so every run
# reads the newest, compares with it, writes its own and drops the oldest), in alternating rounds
# on two trees (one folder of 1,000,000, and 1,000,000 nested up to 12 deep): wall time and peak
# resident memory of each run, the medians and their ratio; the store's size; then the steps alone
# (bench/micro/history_bench). Writes the section "History of scans at 1,000,000 folders" into DOC,
# in place of an earlier one, else at the end.
#
#   bench/history_cost.sh BUILD_DIR DOC      BENCH_HISTORY_ROUNDS=N rounds per tree (default 10)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/history_cost.sh BUILD_DIR DOC}" && pwd)
doc=${2:?usage: bench/history_cost.sh BUILD_DIR DOC}
rounds=${BENCH_HISTORY_ROUNDS:-10}
data=$repo/build/bench-data
results=$data/results
heading="## History of scans at 1,000,000 folders"
gen_version=v1  # as bench/run.sh

cmake --build "$build" -j "$(nproc)" --target vesk-cli vesk-bench-gen history_bench
cli=$build/src/cli/vesk-cli
mkdir -p "$data" "$results"
for s in wide1m tree1m; do
  if [ "$(cat "$data/$s.done" 2>/dev/null)" != "$gen_version" ]; then
    echo "generating $s"
    rm -rf "${data:?}/$s"
    "$build/bench/vesk-bench-gen" "$s" "$data/$s"
    echo "$gen_version" > "$data/$s.done"
  fi
done

state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
runs=$results/history_cost.tsv
: > "$runs"
# One run: "<wall seconds> <peak KB>".
measure() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n1; }
for s in wide1m tree1m; do
  dir=$data/$s
  rm -rf "${state:?}"/*
  for _ in 1 2 3 4 5 6 7 8; do XDG_STATE_HOME=$state "$cli" --threads 8 --top 0 "$dir" >/dev/null; done
  for round in $(seq "$rounds"); do
    echo -e "$s\twithout\t$round\t$(measure "$cli" --no-history --threads 8 --top 0 "$dir")" >> "$runs"
    echo -e "$s\twith\t$round\t$(measure env XDG_STATE_HOME="$state" "$cli" --threads 8 --top 0 "$dir")" >> "$runs"
  done
  echo -e "$s\tstore\t$(find "$state" -name '*.vhist' | wc -l)\t$(du -sb "$state" | cut -f1)" >> "$runs"
  echo "$s: $rounds rounds timed"
done

"$build/bench/micro/history_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=false \
  --benchmark_format=json --benchmark_out="$results/history_steps.json" --benchmark_out_format=json >/dev/null

python3 - "$runs" "$results/history_steps.json" "$doc" "$heading" "$rounds" <<'PY'
import json, re, statistics, subprocess, sys, datetime
runs, steps, doc, heading, rounds = sys.argv[1:]
rows = {}
store = {}
for line in open(runs, encoding="utf-8"):
    f = line.rstrip("\n").split("\t")
    if f[1] == "store":
        store[f[0]] = (int(f[2]), int(f[3]))
        continue
    wall, kb = f[3].split()
    rows.setdefault(f[0], {}).setdefault(f[1], []).append((float(wall), int(kb)))

cpu = subprocess.run(["sh", "-c", "lscpu | sed -n 's/^Model name: *//p' | head -n1"],
                     capture_output=True, text=True).stdout.strip()
load = open("/proc/loadavg").read().split()[:3]
out = [heading, ""]
out.append(f"`bench/history_cost.sh` (run by `make bench`; native tree, RelWithDebInfo, {cpu}, "
           f"{datetime.date.today().isoformat()}, load average {' '.join(load)} from other work). "
           f"vesk-cli `--threads 8 --top 0` on two trees of 1,000,000 folders, {rounds} alternating "
           "rounds: `--no-history`, then with a store already holding eight snapshots of the root, so "
           "that each run reads the newest (streamed and matched as it is read), writes its own file "
           "and drops the oldest. Medians, and the range in brackets; goals: at most +15 % wall time "
           "and +25 % peak memory.")
out.append("")
out.append("| tree | wall without | wall with | ratio | peak without | peak with | ratio | store |")
out.append("|---|---:|---:|---:|---:|---:|---:|---:|")
names = {"wide1m": "wide1m (one folder of 1,000,000)", "tree1m": "tree1m (1,000,000 nested, depth ≤ 12)"}
verdicts = []
for s in ("wide1m", "tree1m"):
    if s not in rows:
        continue
    a, b = rows[s]["without"], rows[s]["with"]
    wa, wb = statistics.median(x for x, _ in a), statistics.median(x for x, _ in b)
    ma, mb = statistics.median(k for _, k in a) / 1000, statistics.median(k for _, k in b) / 1000
    rng = lambda v: f"{min(v):.2f}–{max(v):.2f}"
    n, size = store.get(s, (0, 0))
    out.append(f"| {names[s]} | {wa:.2f} s ({rng([x for x, _ in a])}) | {wb:.2f} s ({rng([x for x, _ in b])}) | "
               f"{wb / wa:.3f} | {ma:.1f} MB | {mb:.1f} MB | {mb / ma:.3f} | {n} files, {size / 1e6:.1f} MB |")
    verdicts.append((s, wb / wa <= 1.15, mb / ma <= 1.25))
out.append("")
out.append("Goals met: " + "; ".join(f"{s}: wall {'yes' if w else '**no**'}, memory {'yes' if m else '**no**'}"
                                     for s, w, m in verdicts) + ".")
out.append("")

d = json.load(open(steps, encoding="utf-8"))
times = {}
for b in d["benchmarks"]:
    if b.get("run_type") == "aggregate":
        continue
    times.setdefault(b["run_name"].replace("/real_time", ""), []).append((b["real_time"], b["time_unit"], b.get("store_MB"), b.get("file_MB")))
labels = [
    ("BM_SnapshotOfTree", "the window's copy of the finished tree (`snapshot_of`)", "window thread"),
    ("BM_CompareWithNewestInPlace", "read the newest snapshot and match it to the tree read in place (`HistoryStore::compare`, vesk-cli)", "vesk-cli"),
    ("BM_CompareWithNewestFromTheWindowsCopy", "the same against the window's copy", "history thread"),
    ("BM_SaveBesideSevenOlder", "save: write one file, rename, drop the oldest (`HistoryStore::record`)", "both"),
    ("BM_MatchHeldSnapshots", "match two snapshots held in memory (`match_snapshots`)", "tests, tools"),
]
out.append("The steps alone (`bench/micro/history_bench`, a random tree of 1,000,000 folders with short mixed "
           "names, as `tree_bench` makes it; three repetitions, min–max):")
out.append("")
out.append("| step | where | time |")
out.append("|---|---|---:|")
extra = ""
for name, label, where in labels:
    t = times.get(name)
    if not t:
        continue
    unit = t[0][1]
    out.append(f"| {label} | {where} | {min(x for x, *_ in t):.1f}–{max(x for x, *_ in t):.1f} {unit} |")
    if name == "BM_SaveBesideSevenOlder" and t[0][3]:
        extra = (f" One snapshot of that tree takes {t[0][3]:.1f} MB on disk, the store of its eight "
                 f"{t[0][2]:.1f} MB.")
out.append("")
out.append("A save writes the new snapshot's own file and never reads or rewrites the older ones; a "
           "comparison reads one file in 64 KiB pieces and keeps, besides the 8 bytes a folder of the "
           "result, the new tree's folders in one region per parent (4 bytes a slot, a third of them "
           "empty, 4 bytes a region and a byte a folder) and 4 bytes a previous folder." + extra + " docs/history.md has the format "
           "and the limits. The scans that the sections above time run with `--no-history`, so their "
           "figures are of scanning alone.")
out.append("")
section = "\n".join(out)

text = open(doc, encoding="utf-8").read()
found = re.search("^" + re.escape(heading) + ".*$", text, re.M)  # an older heading may say more
if not found:
    text = text.rstrip("\n") + "\n\n" + section
else:
    start = found.start()
    nxt = text.find("\n## ", found.end())
    text = text[:start] + section + ("\n" + text[nxt + 1:] if nxt >= 0 else "")
open(doc, "w", encoding="utf-8").write(text.rstrip("\n") + "\n")
print("wrote", heading, "into", doc)
PY
