#!/usr/bin/env python3
"""Turns the results of bench/run.sh into docs/benchmarks.md and the data of the thread plot."""
import json
import os
import re
import sys

results, docs = sys.argv[1], sys.argv[2]

TARGET_PROBE_RATIO = 1.15
TARGET_MB_PER_MILLION_FILES = 30.0
TARGET_BYTES_PER_FOLDER = 120.0  # wide1m: 1,000,000 empty folders side by side
TARGET_DEPTH_RATIO = 2.0  # chain20k's peak over wide20k's: memory linear in depth


def load(name):
    path = os.path.join(results, name)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


machine = {}
with open(os.path.join(results, "machine.env"), encoding="utf-8") as f:
    for line in f:
        k, _, v = line.rstrip("\n").partition("=")
        machine[k] = v

rss, counts = {}, {}
with open(os.path.join(results, "rss.tsv"), encoding="utf-8") as f:
    for line in f:
        shape, what, value = line.rstrip("\n").split("\t")
        if what in ("files", "folders"):
            counts.setdefault(shape, {})[what] = int(value)
        else:
            rss.setdefault(shape, {})[what] = int(value)  # KB

SHAPES = [
    ("mixed300k", "300,000 files in 20,000 folders, depth 1–12, non-ASCII names"),
    ("large1m", "1,000,000 files in 60,000 folders"),
    ("flat300k", "one folder with 300,000 files"),
    ("empty200k", "200,000 empty folders"),
    ("chain200", "a chain of 200 nested folders"),
    ("wide1m", "1,000,000 empty folders in one folder"),
    ("wide20k", "20,000 empty folders in one folder"),
    ("chain20k", "a chain of 20,000 nested folders"),
]

out = []
w = out.append
w("# Benchmarks\n")
w("How fast `vesk-cli` (the scan engine of the window program, on the POSIX file system) walks a "
  "tree compared with the limit probe and with other disk-usage tools, and how much memory it "
  "keeps. Produced by `make bench` (bench/run.sh); the numbers below are from its last run.\n")
w(f"- Date: {machine.get('date')}; {machine.get('cores')} logical cores ({machine.get('cpu')}); "
  f"kernel {machine.get('kernel')}; file system {machine.get('fs')}; {machine.get('compiler')}.")
w(f"- Tools: {machine.get('du')}; gdu {machine.get('gdu')}; {machine.get('ncdu')}; "
  f"{machine.get('duc')}; {machine.get('hyperfine')}.")
w("- Every tree is in the page cache (hyperfine warms up once), so this measures system-call and "
  "CPU cost, not the disk. The machine was shared with other work while it ran: compare ratios "
  "within one run, not absolute times between runs.")
w("- The limit probe (bench/probe.cpp) is N threads over one shared queue doing only `openat` + "
  "`readdir` + `fstatat` per entry that is not a folder, keeping three sums: the floor for any "
  "scanner that lists folder by folder. Ours also builds the tree, keeps every folder's name and "
  "path, and sorts and rolls up at the end.")
w("- Commands: `vesk-cli --threads N --top 0 DIR`, `vesk-bench-probe N DIR`, `du -s`, "
  "`gdu -n -s -p`, `ncdu -0 -o /dev/null`, `duc index -d DB`; gdu, ncdu, duc and du at their "
  "defaults (gdu uses every core).")
w(f"- Before timing, each tree's totals from `vesk-cli` and from the probe were checked against "
  f"`du -sB1` less the folders' own blocks (a folder's own blocks are not file data); all agreed.\n")

# Trees where the probe could not reach every folder (paths longer than the system takes).
probe_short = set()
if os.path.exists(os.path.join(results, "probe_short")):
    with open(os.path.join(results, "probe_short"), encoding="utf-8") as f:
        probe_short = {line.strip() for line in f if line.strip()}

threads_rows = []
summary = []
for shape, desc in SHAPES:
    data = load(f"{shape}.json")
    if not data:
        continue
    t = {r["command"]: r for r in data["results"]}
    c = counts.get(shape, {})
    w(f"## {shape}: {desc}\n")
    runs = max(len(r["times"]) for r in data["results"])
    w(f"{c.get('files', 0):,} files, {c.get('folders', 0):,} folders (root included); "
      f"{runs} timed run(s) per command.\n")
    base = t.get("vesk 8")
    w("| command | mean wall time | ± σ | user | system | vs vesk 8 |")
    w("|---|---:|---:|---:|---:|---:|")
    for name, r in t.items():
        ratio = r["mean"] / base["mean"] if base else float("nan")
        sd = r.get("stddev") or 0.0
        w(f"| {name} | {r['mean'] * 1000:.0f} ms | {sd * 1000:.0f} ms | {r['user'] * 1000:.0f} ms "
          f"| {r['system'] * 1000:.0f} ms | {ratio:.2f}× |")
    w("")
    ratios = []
    if shape in probe_short:
        w("The probe opens each folder by its whole path and stops where a path is longer than the "
          "system takes, so it reached only part of this tree and is no floor for it.\n")
        t = {k: v for k, v in t.items() if not k.startswith("probe")}
    if "vesk 8" in t and "probe 8 --mount-checks" in t:
        q = t["vesk 8"]["mean"] / t["probe 8 --mount-checks"]["mean"]
        summary.append((f"{shape}: vesk 8 ÷ probe 8 --mount-checks", q, q <= TARGET_PROBE_RATIO,
                        f"≤ {TARGET_PROBE_RATIO}"))
    for n in ("1", "2", "8"):
        if f"vesk {n}" in t and f"probe {n}" in t:
            q = t[f"vesk {n}"]["mean"] / t[f"probe {n}"]["mean"]
            ratios.append(f"{n} thread(s) {q:.2f}×")
            if n in ("2", "8"):
                summary.append((f"{shape}: vesk {n} ÷ probe {n} ({runs} run(s) of each in turn)", q,
                                q <= TARGET_PROBE_RATIO, f"≤ {TARGET_PROBE_RATIO}"))
    if ratios:
        w("Ours ÷ limit probe at the same thread count: " + ", ".join(ratios) + ".\n")
    if shape == "mixed300k" and base:
        for other in ("gdu", "du", "ncdu"):
            if other in t:
                q = base["mean"] / t[other]["mean"]
                summary.append((f"mixed300k: vesk 8 (our default here) ÷ {other}", q, q < 1.0, "< 1"))
    if shape == "mixed300k":
        for n in ("1", "2", "8"):
            if f"vesk {n}" in t and f"probe {n}" in t:
                threads_rows.append((int(n), t[f"vesk {n}"]["mean"], t[f"probe {n}"]["mean"]))

rounds = {}
ratio_file = os.path.join(results, "ratio.tsv")
if os.path.exists(ratio_file):
    with open(ratio_file, encoding="utf-8") as f:
        for line in f:
            tree, _, vesk_ms, probe_ms = line.rstrip("\n").split("\t")
            rounds.setdefault(tree, []).append(float(vesk_ms) / float(probe_ms))
if rounds:
    w("## Ours ÷ the probe at 8 threads, in alternating rounds\n")
    w("Each round times `vesk-cli --threads 8` and `vesk-bench-probe 8` back to back (hyperfine, 10 runs "
      "each, medians), so that both see the same load; a real system tree is timed beside the generated one.\n")
    w("| tree | rounds | median ratio | lowest | highest |")
    w("|---|---:|---:|---:|---:|")
    for tree, qs in rounds.items():
        qs = sorted(qs)
        median = qs[len(qs) // 2] if len(qs) % 2 else (qs[len(qs) // 2 - 1] + qs[len(qs) // 2]) / 2
        w(f"| {tree} | {len(qs)} | {median:.2f}× | {qs[0]:.2f}× | {qs[-1]:.2f}× |")
        summary.append((f"{tree}: vesk 8 ÷ probe 8, median of alternating rounds", median,
                        median <= TARGET_PROBE_RATIO, f"≤ {TARGET_PROBE_RATIO}"))
    w("")

w("## Peak memory\n")
w("Peak resident set (`/usr/bin/time -f %M`), one run each. The tree keeps folders only; the idle "
  f"process (`vesk-cli --help`) takes {rss.get('idle', {}).get('vesk --help', 0) / 1024:.1f} MB.\n")
w("| tree | command | peak RSS | per million files | per folder |")
w("|---|---|---:|---:|---:|")
for shape, _ in SHAPES:
    r = rss.get(shape)
    if not r:
        continue
    c = counts.get(shape, {})
    for what, kb in r.items():
        mb = kb / 1024
        per_m = mb / (c["files"] / 1e6) if c.get("files") else float("nan")
        per_f = kb * 1024 / c["folders"] if c.get("folders") else float("nan")
        per_m_text = f"{per_m:.1f} MB" if c.get("files", 0) >= 100_000 else "—"
        w(f"| {shape} | {what} | {mb:.1f} MB | {per_m_text} | {per_f:.0f} bytes |")
        if shape == "wide1m" and what == "vesk 8":
            summary.append(("wide1m: vesk 8 peak RSS per folder (bytes)", per_f,
                            per_f <= TARGET_BYTES_PER_FOLDER, f"≤ {TARGET_BYTES_PER_FOLDER:.0f}"))
        if shape == "chain20k" and what == "vesk 8" and "vesk 8" in rss.get("wide20k", {}):
            q = kb / rss["wide20k"]["vesk 8"]
            summary.append(("chain20k ÷ wide20k: vesk 8 peak RSS", q, q <= TARGET_DEPTH_RATIO,
                            f"≤ {TARGET_DEPTH_RATIO:.0f}"))
        if shape == "large1m" and what == "vesk 8":
            summary.append(("large1m: vesk 8 peak RSS per million files (MB)", per_m,
                            per_m <= TARGET_MB_PER_MILLION_FILES, f"≤ {TARGET_MB_PER_MILLION_FILES:.0f}"))
w("")

# The window's work on a folder of 1,000,000 files: each step within a quarter second, a mouse move's
# hit test within a millisecond.
UI_TARGETS = [
    ("BM_OpenResults", "1,000,000 rows: opening the results (ms)"),
    ("BM_SortBigFolder/0", "1,000,000 rows: first sort by name (ms)"),
    ("BM_SortBigFolder/1", "1,000,000 rows: first sort by size (ms)"),
    ("BM_SortBigFolder/2", "1,000,000 rows: first sort by % of parent (ms)"),
    ("BM_SortBigFolder/3", "1,000,000 rows: first sort by items (ms)"),
    ("BM_BackToTheRoot", "1,000,000 rows: back to the root (ms)"),
]
UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

micro_rows = []
for name in ("tree_bench.json", "squarify_bench.json", "ui_bench.json", "history_bench.json"):
    d = load(name)
    if d:
        for b in d["benchmarks"]:
            micro_rows.append((b["name"], b["real_time"], b["time_unit"]))
            ms = b["real_time"] * UNIT_MS.get(b["time_unit"], float("nan"))
            for prefix, label in UI_TARGETS:
                if b["name"].split("/iterations")[0] == prefix:
                    summary.append((label, ms, ms < 250.0, "< 250"))
            if b["name"] == "BM_MouseMoveOverTreemap":
                summary.append(("1,000,000 rows: a mouse move's hit test (µs)", ms * 1000, ms < 1.0, "< 1000"))
if micro_rows:
    w("## Micro-benchmarks (Google Benchmark)\n")
    w("| benchmark | time per iteration |")
    w("|---|---:|")
    for n, v, u in micro_rows:
        w(f"| {n} | {v:.2f} {u.replace('us', 'µs')} |")
    w("")

frame = os.path.join(results, "paint_frame.txt")
if os.path.exists(frame):
    with open(frame, encoding="utf-8") as f:
        line = f.read().strip()
    m = re.search(r"mean ([0-9.]+) ms", line)
    if m:
        w("## Frame cost (under Wine)\n")
        w(line + "\n")
        summary.append(("paint_frame of a full Results view (ms, under Wine)", float(m.group(1)),
                        float(m.group(1)) < 16.0, "< 16"))

w("## Targets\n")
w("| target | measured | goal | met |")
w("|---|---:|---:|---|")
for name, value, ok, goal in summary:
    w(f"| {name} | {value:.2f} | {goal} | {'yes' if ok else '**no**'} |")
w("")
w("![wall time against thread count](benchmark-threads.png)\n")

notes = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notes.md")
if os.path.exists(notes):
    with open(notes, encoding="utf-8") as f:
        w(f.read())

os.makedirs(docs, exist_ok=True)
with open(os.path.join(docs, "benchmarks.md"), "w", encoding="utf-8") as f:
    f.write("\n".join(out).rstrip() + "\n")

# The plot: ours and the probe against the thread count, the other tools at their defaults as
# horizontal lines.
mixed = load("mixed300k.json")
tools = [(r["command"], r["mean"] * 1000) for r in (mixed or {}).get("results", [])
         if r["command"] in ("du", "gdu", "ncdu", "duc")]
dat = os.path.join(results, "threads.dat")
with open(dat, "w", encoding="utf-8") as f:
    for n, v, p in sorted(threads_rows):
        f.write(f"{n} {v * 1000:.1f} {p * 1000:.1f}\n")
png = os.path.join(docs, "benchmark-threads.png")
plot = [
    'set terminal pngcairo size 900,560 font "Liberation Sans,11"',
    f'set output "{png}"',
    'set title "mixed300k: 300,000 files in 20,000 folders (page cache warm)"',
    'set xlabel "threads"', 'set ylabel "wall time (ms)"',
    'set logscale x 2', 'set xtics (1, 2, 4, 8)', 'set xrange [0.8:12]',
    f'set yrange [0:{1.1 * max([ms for _, ms in tools] + [v * 1000 for _, v, _ in threads_rows] + [1]):.0f}]',
    'set grid ytics', 'set key top right',
]
for i, (name, ms) in enumerate(tools):
    plot.append(f'set arrow {i + 1} from 0.8,{ms:.1f} to 12,{ms:.1f} nohead dt 3 lw 1.2 lc rgb "#777777"')
    at = 0.85 if i % 2 == 0 else 4.2  # alternate sides, so close lines keep readable labels
    plot.append(f'set label {i + 1} "{name} (defaults)" at {at},{ms:.1f} offset 0,0.6 tc rgb "#555555"')
plot.append(f'plot "{dat}" using 1:2 with linespoints lw 2 pt 7 title "vesk-cli", '
            f'"{dat}" using 1:3 with linespoints lw 2 pt 5 dt 2 title "limit probe"')
with open(os.path.join(results, "threads.plt"), "w", encoding="utf-8") as f:
    f.write("\n".join(plot) + "\n")
