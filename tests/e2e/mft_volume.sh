#!/usr/bin/env bash
# The scan from a volume's MFT under Wine, on a real NTFS volume:
#   mft_volume.sh VESK_EXE CLI_EXE LAYOUT_DUMP FIXTURE_TOOL IMAGE WORKDIR
# An NTFS image made by mkntfs and filled through ntfs-3g (tools/make-ntfs-fixture.sh) is mounted
# read-only, and a prefix of this test's own maps drive N: to the mount and N:'s raw volume to the
# image, so that \\.\N: reads the image as Windows reads a volume.
# 1. vesk-cli.exe --source mft and --source list on N:\ give the same tree, except in the folders
#    holding files Wine's listing can't see as NTFS holds them (compressed, sparse and offline files,
#    ntfs-3g's symbolic links): there the MFT tree has the sizes a walk of the mount computes from
#    ntfs-3g's own figures. --source auto takes the MFT, a sub-folder scans alone, and --source mft on
#    a drive that is not an NTFS volume fails with exit status 1 and says why.
# 2. The window, given N:\ through its folder picker, scans it from the MFT: its status line has
#    "· MFT" after the totals of the same tree (and then the change since an earlier scan of N:\, if any).
# Exit status 77 (skipped) when mkntfs, ntfs-3g or FUSE is not available here. Screenshots are left
# in WORKDIR.
set -u
exe=$1 cli=$2 dump=$3 fixture_tool=$4 image=$5 work=$6
mnt=$work/mnt

if [ -z "${VESK_WINDOW_TEST_INNER:-}" ]; then
  # A run that was killed may have left the image mounted in the work folder, which setup empties.
  mountpoint -q "$mnt" 2>/dev/null && fusermount -u "$mnt"
  "$fixture_tool" small "$image"
  rc=$?
  if [ $rc = 77 ]; then
    echo "SKIPPED: no NTFS volume to read: mkntfs, ntfs-3g or FUSE is not available here (see above)"
    exit 77
  fi
  [ $rc = 0 ] || { echo "FAIL: the NTFS fixture could not be built"; exit 1; }
fi
source "$(dirname "$0")/window_test_setup.sh"
cleanup() {
  wineserver -k >/dev/null 2>&1
  mountpoint -q "$mnt" 2>/dev/null && fusermount -u "$mnt"
}
trap cleanup EXIT
# The first window with this title, within 60 s. xdotool gives up on a window that closes while it
# looks (BadWindow), as Wine's short-lived windows do at start-up, so it looks again.
find_window() {
  local id
  for _ in $(seq 240); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.25
  done
}

mkdir -p "$mnt"
# The fixture was just built through an ntfs-3g mount, so a mount that fails now is a fault.
"$fixture_tool" mount "$image" "$mnt" >"$work/mount.log" 2>&1 ||
  fail "ntfs-3g could not mount the fixture read-only: $(head -c 300 "$work/mount.log")"

ln -sfn "$mnt" "$work/prefix/dosdevices/n:"
ln -sfn "$(cd "$(dirname "$image")" && pwd)/$(basename "$image")" "$work/prefix/dosdevices/n::"

# 1. vesk-cli.exe with each source.
started=$(date +%s%N)
for source in mft list auto; do
  wine_run "$cli" --source "$source" --json --largest 1000 --types 'N:\' </dev/null >"$work/$source.json" 2>"$work/$source.err"
  rc=$?
  [ $rc = 0 ] || fail "--source $source on N:\\ exited with $rc: $(cat "$work/$source.err")"
done
wine_run "$cli" --source mft --json 'N:\docs' </dev/null >"$work/docs.json" 2>"$work/docs.err" ||
  fail "--source mft on N:\\docs: $(cat "$work/docs.err")"
wine_run "$cli" --source mft 'C:\' </dev/null >/dev/null 2>"$work/refused.err"
rc=$?
[ $rc = 1 ] || fail "--source mft on C:\\ exited with $rc, not 1"
# (The path as every output shows it: its backslash doubled.)
grep -q "^vesk-cli: can't scan C:\\\\\\\\: C: is not the root of its volume" "$work/refused.err" ||
  fail "--source mft on C:\\ said: $(cat "$work/refused.err")"
cli_ms=$((($(date +%s%N) - started) / 1000000))

python3 - "$mnt" "$work" <<'PY' || fail "the trees differ (above)"
import json, os, stat, sys

mnt, work = sys.argv[1], sys.argv[2]
DIRECTORY, SPARSE, REPARSE, COMPRESSED = 0x10, 0x200, 0x400, 0x800
NOT_LOCAL = 0x1000 | 0x40000 | 0x400000
SKIPPED = {"system volume information", "$winreagent", "config.msi"}

def attributes(path):
    try:
        return int.from_bytes(os.getxattr(path, "system.ntfs_attrib_be", follow_symlinks=False)[:4], "big")
    except OSError:
        return 0

walked_files = {}  # rel path -> (on-disk size, last write)

def extension(name):
    dot = name.rfind(".")
    return "" if dot <= 0 else name[dot + 1:].lower()

def walk(path, rel, facts, blind):
    """The listing's rules on the mount, with ntfs-3g's own figures for what Wine can't see."""
    here = facts.setdefault(rel, {"own_size": 0, "files": 0, "folders": set()})
    for name in os.listdir(path):
        p = os.path.join(path, name)
        st = os.lstat(p)
        a = attributes(p)
        if a & DIRECTORY:
            if not (a & REPARSE) and name.lower() not in SKIPPED:
                here["folders"].add(name)
                walk(p, rel + "/" + name, facts, blind)
            continue
        if stat.S_ISLNK(st.st_mode):  # ntfs-3g's own symbolic links: a tag and the UTF-16 target
            size = 8 + len(os.readlink(p).encode("utf-16-le"))
            blind.add(rel)
        else:
            size = st.st_size
        if a & (COMPRESSED | SPARSE | NOT_LOCAL):
            blind.add(rel)
        if a & NOT_LOCAL or size == 0:
            on_disk = 0
        elif a & (COMPRESSED | SPARSE) and not a & REPARSE:
            on_disk = st.st_blocks * 512
        else:
            on_disk = -(-size // 4096) * 4096
        here["own_size"] += on_disk
        here["files"] += 1
        walked_files[rel + "/" + name] = (on_disk, int(st.st_mtime))

def tree_facts(node, rel, facts):
    facts[rel] = {"own_size": node["own_size"], "files": node["file_count"],
                  "folders": {c["name"] for c in node["children"]}}
    for c in node["children"]:
        tree_facts(c, rel + "/" + c["name"], facts)
    return facts

def load(name):
    with open(os.path.join(work, name + ".json"), encoding="utf-8") as f:
        return json.load(f)

expected, blind = {}, set()
walk(mnt, "", expected, blind)
mft, listed, auto, docs = (load(n) for n in ("mft", "list", "auto", "docs"))
problems = []
def compare(what, a, b, keys):
    for rel in sorted(set(a) | set(b)):
        if rel not in a or rel not in b:
            problems.append(f"{what}: {rel or '/'} only in {'the first' if rel in a else 'the second'}")
            continue
        for k in keys:
            if a[rel][k] != b[rel][k]:
                problems.append(f"{what}: {rel or '/'} {k} {a[rel][k]} != {b[rel][k]}")

mft_facts = tree_facts(mft, "", {})
compare("MFT vs a walk of the mount", mft_facts, expected, ("own_size", "files", "folders"))
list_facts = tree_facts(listed, "", {})
sighted = lambda f: {r: v for r, v in f.items() if r not in blind}
compare("MFT vs listing", sighted(mft_facts), sighted(list_facts), ("own_size", "files", "folders"))
compare("MFT vs listing, folders only", mft_facts, list_facts, ("folders",))
for k in ("path", "size", "files", "folders", "unreadable"):
    if mft[k] != auto[k]:
        problems.append(f"auto: {k} {auto[k]} != {mft[k]}")
docs_facts = tree_facts(docs, "/docs", {})
compare("N:\\docs alone", docs_facts, {r: v for r, v in mft_facts.items() if r == "/docs" or r.startswith("/docs/")},
        ("own_size", "files", "folders"))
# The types and the largest files: the MFT's are the walk's, and each source's types add up to its
# root; outside the folders Wine can't see into, the listing names the same files with the same
# sizes and last writes.
import datetime
def iso(t):
    return datetime.datetime.fromtimestamp(t, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
walked_types = {}
for rel, (size, _) in walked_files.items():
    t = walked_types.setdefault(extension(rel.rsplit("/", 1)[1]), [0, 0])
    t[0] += size
    t[1] += 1
mft_types = {t["extension"]: [t["size"], t["files"]] for t in mft["types"]}
if mft_types != walked_types:
    problems.append(f"MFT types {sorted(mft_types.items())[:8]} != the walk's {sorted(walked_types.items())[:8]}")
for name, tree in (("MFT", mft), ("listing", listed)):
    if sum(t["size"] for t in tree["types"]) != tree["size"]:
        problems.append(f"{name}: the types do not add up to the root's size")
def rel_of(path):
    return "/" + path[3:].replace("\\", "/")
for f in mft["largest_files"]:
    w = walked_files.get(rel_of(f["path"]))
    if w is None or w[0] != f["size"] or iso(w[1]) != f["modified"]:
        problems.append(f"MFT largest file {f} is {w} in the walk")
listed_files = {rel_of(f["path"]): f for f in listed["largest_files"]}
for f in mft["largest_files"]:
    rel = rel_of(f["path"])
    if rel.rsplit("/", 1)[0] in blind or rel not in listed_files:
        continue
    if listed_files[rel] != f:
        problems.append(f"MFT {f} but listed {listed_files[rel]}")
if len(mft_facts) < 50 or not blind:
    problems.append(f"the fixture is too small: {len(mft_facts)} folders, {len(blind)} Wine can't see")
for p in problems[:40]:
    print("  " + p)
print(f"MFT tree: {len(mft_facts)} folders, {mft['files']} files, {mft['size']} bytes; "
      f"listed the same except in {len(blind)} folders Wine's listing can't see into")
sys.exit(1 if problems else 0)
PY

# 2. The window: Choose Folder, N:\ typed into the picker, and the Results view's status line.
wine_run "$dump" idle 1060 720 96 drive </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-idle.txt"
wine_run "$dump" results 1060 720 96 tree </dev/null 2>/dev/null | tr -d "\r" >"$work/layout-results.txt"
grep -q welcome_0 "$work/layout-idle.txt" || fail "no layout"
wine_run "$exe" </dev/null >/dev/null 2>&1 &
pid=$!
wid=$(find_window '^Vesk$')
[ -n "$wid" ] || fail "no window titled Vesk"
sleep 1
read -r l t r b <<<"$(rect_in layout-idle.txt welcome_0)"
# A click that comes while a loaded machine is still drawing the window can be lost: click again
# until the picker is up (while it is, it takes every click itself).
picker=
for _ in 1 2 3 4; do
  xdotool mousemove --window "$wid" $(((l + r) / 2)) $(((t + b) / 2)) click 1
  for _ in $(seq 40); do
    picker=$(xdotool search --name '^Choose a folder to scan$' 2>/dev/null | head -1)
    [ -n "$picker" ] && break 2
    sleep 0.25
  done
done
[ -n "$picker" ] || { import -window root "$work/no-picker.png"; fail "Choose Folder opened no picker"; }
sleep 0.5
xdotool windowactivate --sync "$picker" type --delay 30 'N:\'
xdotool windowactivate --sync "$picker" key Return
read -r _ st _ sb <<<"$(rect_in layout-results.txt status)"
# The status line read by OCR, once per way of enlarging the crop: OCR misreads digits now and then,
# differently for each, and a text that one of them reads exactly is on the screen.
read_status() {
  local how
  for how in "-resize 400% -sharpen 0x1" "-resize 300%" "-scale 400% -threshold 60%"; do
    # shellcheck disable=SC2086
    convert "$work/results.png" -crop "600x$((sb - st))+0+$st" +repage -colorspace gray $how "$work/status.png" \
      2>/dev/null && tesseract "$work/status.png" - --psm 7 2>/dev/null | tr -d '\f' | sed '/^[[:space:]]*$/d'
  done
}
readings=
for _ in $(seq 60); do
  sleep 0.25
  import -window "$wid" "$work/results.png" 2>/dev/null || continue
  readings=$(read_status)
  case "$readings" in *MFT*) break ;; esac
done
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 2>/dev/null
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the window did not close"
wait "$pid" || fail "vesk.exe exited with $?"

read -r size files folders <<<"$(python3 - "$work/mft.json" <<'PY'
import json, sys
t = json.load(open(sys.argv[1], encoding="utf-8"))
print(t["size"], t["files"], t["folders"])
PY
)"
expected=$(status_texts "$size" "$files" "$folders")
[ "$(tr -cd '|' <<<"$expected")" = "||" ] || fail "the layout dump gave no status texts: '$expected'"
IFS='|' read -ra parts <<<"$expected"
status_text=
while IFS= read -r reading; do
  # The mark follows the scan's own figures; the change since an earlier scan of N:\ may follow it.
  case "$reading" in *"s"*"MFT"*) ;; *) continue ;; esac
  all=1
  for part in "${parts[@]}"; do
    case "$(squash <<<"$reading")" in *"$(squash <<<"$part")"*) ;; *) all= ;; esac
  done
  [ -n "$all" ] && status_text=$reading && break
done <<<"$readings"
[ -n "$status_text" ] ||
  fail "the status line does not read '$expected' with the MFT mark after them; OCR read: $(tr '\n' '/' <<<"$readings")"
echo "MFT volume: vesk-cli.exe's three sources and the refusal in $cli_ms ms; the window's status line reads '$status_text'; screenshots in $work"
