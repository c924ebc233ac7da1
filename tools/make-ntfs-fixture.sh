#!/usr/bin/env bash
# Builds an NTFS image file with mkntfs and fills it through an ntfs-3g (FUSE) mount, for the MFT
# reader's tests and benchmark. The image is written next to IMAGE and renamed into place when
# complete, so a broken run never leaves a half-built fixture behind. IMAGE.version records what was
# built; an image whose record matches is kept as it is (bump the versions below when the contents change).
#
#   tools/make-ntfs-fixture.sh small IMAGE          the test volume: every feature the reader must read
#   tools/make-ntfs-fixture.sh names IMAGE          folders typed by a short name or among case twins
#   tools/make-ntfs-fixture.sh large IMAGE [FILES]  FILES empty-ish files (default 1000000) in
#                                                   folders of 1000, for the benchmark
#   tools/make-ntfs-fixture.sh mount IMAGE DIR      mounts IMAGE read-only on DIR as the tests do
#
# Exit status: 0 built (or already there), 77 when mkntfs, ntfs-3g or FUSE is not available here
# (the tests then skip, saying so), 1 on any other failure.
set -euo pipefail

mode=${1:-}
image=${2:-}
[ -n "$mode" ] && [ -n "$image" ] || { sed -n '2,14p' "$0" >&2; exit 1; }

unavailable() { echo "make-ntfs-fixture: $*" >&2; exit 77; }
for tool in mkntfs ntfs-3g setfattr fusermount; do
  command -v "$tool" >/dev/null || unavailable "$tool is not installed (tools/install-deps.sh installs it)"
done
[ -c /dev/fuse ] || unavailable "/dev/fuse is missing: FUSE mounts are not possible here"

mount_options=compression,streams_interface=xattr

if [ "$mode" = mount ]; then
  exec ntfs-3g -o "ro,$mount_options" "$image" "$3"
fi

case "$mode" in
  small) version="small 2" ;;
  names) version="names 1" ;;
  large) version="large 1 ${3:-1000000}" ;;
  *) echo "make-ntfs-fixture: unknown mode $mode" >&2; exit 1 ;;
esac
stamp=$image.version
if [ -s "$image" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then exit 0; fi
rm -f "$stamp"

mkdir -p "$(dirname "$image")"
partial="$image.partial"
mnt=$(mktemp -d "${TMPDIR:-/tmp}/vesk-ntfs.XXXXXX")
cleanup() {
  mountpoint -q "$mnt" 2>/dev/null && fusermount -u "$mnt"
  [ -n "${driver:-}" ] && wait "$driver" 2>/dev/null
  rmdir "$mnt" 2>/dev/null || true
  rm -f "$partial"
}
trap cleanup EXIT

case "$mode" in
  small) size=32M ;;
  names) size=8M ;;
  large) size=3G ;;
esac
rm -f "$partial"
truncate -s "$size" "$partial"
mkntfs -q -F -f -c 4096 -L vesk "$partial" >/dev/null 2>&1 || { echo "make-ntfs-fixture: mkntfs failed" >&2; exit 1; }
# In the foreground of a background job, so that the image is known to be complete when it ends.
ntfs-3g -o "no_detach,$mount_options" "$partial" "$mnt" >/dev/null 2>&1 &
driver=$!
for _ in $(seq 1 100); do mountpoint -q "$mnt" && break; kill -0 "$driver" 2>/dev/null || break; sleep 0.05; done
mountpoint -q "$mnt" || unavailable "ntfs-3g could not mount an image (FUSE needs root or a fuse group here)"

# NTFS file attributes through ntfs-3g's big-endian attribute word.
set_attributes() { setfattr -h -n system.ntfs_attrib_be -v "$(printf '0x%08x' "$2")" "$1"; }
# The bytes of a little-endian u16 / u32 as setfattr hex.
le16() { printf '%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '%s%s' "$(le16 $(($1 & 65535)))" "$(le16 $(($1 >> 16 & 65535)))"; }
utf16le_hex() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -d ' \n'; }
# A junction (mount-point reparse point) to TARGET on directory DIR, the way Windows writes one.
make_junction() {
  local dir=$1 target="\\??\\C:\\$2" print="C:\\$2"
  local sub print_hex sub_len print_len data_len
  sub=$(utf16le_hex "$target"); print_hex=$(utf16le_hex "$print")
  sub_len=$((${#sub} / 2)); print_len=$((${#print_hex} / 2))
  data_len=$((8 + sub_len + 2 + print_len + 2))
  setfattr -n system.ntfs_reparse_data -v "0x$(le32 0xA0000003)$(le16 $data_len)0000$(le16 0)$(le16 $sub_len)$(le16 $((sub_len + 2)))$(le16 $print_len)${sub}0000${print_hex}0000" "$dir"
}

populate_small() {
  local m=$1 i
  # Plain folders and files of several sizes (resident and not).
  mkdir -p "$m/docs/reports/2024" "$m/empty"
  printf 'x' >"$m/docs/one-byte.txt"
  head -c 4096 /dev/zero >"$m/docs/exactly-one-cluster.bin"
  head -c 4097 /dev/zero >"$m/docs/one-cluster-and-a-byte.bin"
  : >"$m/docs/empty.txt"
  for i in $(seq 1 20); do head -c $((i * 1000)) /dev/urandom >"$m/docs/reports/2024/r$i.dat"; done
  # Enough entries in one folder that its index is a B-tree of several blocks.
  mkdir "$m/many"
  for i in $(seq 1 1500); do printf '%d' "$i" >"$m/many/file-$i.txt"; done
  # Names the tree must keep exactly.
  mkdir "$m/names"
  : >"$m/names/$(printf 'L%.0s' $(seq 1 255))"
  mkdir "$m/names/emoji-😀-folder" && printf 'grin' >"$m/names/emoji-😀-folder/𝄞 clef.txt"
  : >"$m/names/trailing dot." && : >"$m/names/trailing space " && : >"$m/names/UPPER lower"
  mkdir "$m/names/Ünïcödé Ordner" && : >"$m/names/Ünïcödé Ordner/ß"
  # A deep path.
  local deep=$m/deep
  for i in $(seq 1 40); do deep=$deep/level-$i-of-a-deep-path; done
  mkdir -p "$deep" && printf 'bottom' >"$deep/bottom.txt"
  # Hard links: every name counts in full; the second file has so many names that its record needs
  # an attribute list and extension records.
  mkdir "$m/links" "$m/links/other"
  head -c 10000 /dev/urandom >"$m/links/original.bin"
  ln "$m/links/original.bin" "$m/links/second-name.bin"
  ln "$m/links/original.bin" "$m/links/other/third-name.bin"
  printf 'many names' >"$m/links/popular.txt"
  for i in $(seq 1 300); do ln "$m/links/popular.txt" "$m/links/other/popular-link-with-a-longer-name-$i.txt"; done
  # Symbolic links (ntfs-3g writes them as files) and a junction (a directory reparse point, never
  # entered or counted).
  mkdir "$m/reparse" "$m/reparse/junction"
  ln -s ../docs "$m/reparse/dir-symlink"
  ln -s ../docs/one-byte.txt "$m/reparse/file-symlink"
  make_junction "$m/reparse/junction" docs
  # Sparse files: counted at what they allocate.
  mkdir "$m/sparse"
  truncate -s 10M "$m/sparse/hole-only.bin"
  head -c 20000 /dev/urandom >"$m/sparse/data-then-hole.bin" && truncate -s 50M "$m/sparse/data-then-hole.bin"
  dd if=/dev/urandom of="$m/sparse/hole-then-data.bin" bs=4096 seek=1000 count=3 status=none
  # Compressed files, through a compressed folder (ntfs-3g does not compress a file whose own
  # attribute is set afterwards).
  mkdir "$m/compressed"
  set_attributes "$m/compressed" 0x810
  { yes 'the same line, over and over, compresses well' || true; } | head -c 300000 >"$m/compressed/repetitive.txt"
  head -c 70000 /dev/urandom >"$m/compressed/random.bin"
  # Files whose data is elsewhere: offline, recall on open, recall on data access.
  mkdir "$m/cloud"
  for kind in offline:0x1020 recall-on-open:0x40020 recall-on-access:0x400020; do
    head -c 50000 /dev/zero >"$m/cloud/${kind%%:*}.bin"
    set_attributes "$m/cloud/${kind%%:*}.bin" "${kind#*:}"
  done
  # Named streams are not counted.
  head -c 30000 /dev/zero >"$m/docs/with-streams.txt"
  setfattr -n user.small -v 'small stream' "$m/docs/with-streams.txt"
  setfattr -n user.large -v "0x$(head -c 20000 /dev/zero | od -An -tx1 -v | tr -d ' \n')" "$m/docs/with-streams.txt"
  # Folders the listing never enters, and one that only looks like them.
  mkdir -p "$m/Config.Msi/inner" "$m/docs/SYSTEM VOLUME INFORMATION" "$m/Config.Msi.old"
  head -c 9999 /dev/zero >"$m/Config.Msi/inner/hidden.bin"
  head -c 9999 /dev/zero >"$m/docs/SYSTEM VOLUME INFORMATION/hidden.bin"
  head -c 9999 /dev/zero >"$m/Config.Msi.old/counted.bin"
  # Fragment the MFT: fill the volume, free it again, then grow the table between new files' data.
  { cat /dev/zero >"$m/filler.bin" || true; } 2>/dev/null
  rm -f "$m/filler.bin"
  mkdir "$m/later"
  for i in $(seq 1 30); do
    head -c 100000 /dev/zero >"$m/later/block-$i.bin"
    for j in $(seq 1 100); do : >"$m/later/f$i-$j"; done
  done
}

# A folder with a short (8.3) name beside its long one, and case twins made one after the other, so
# that the first (by record number) is the lower-case one.
populate_names() {
  local m=$1
  mkdir "$m/Program Files" && printf 'x' >"$m/Program Files/inside.txt"
  setfattr -n system.ntfs_dos_name -v 'PROGRA~1' "$m/Program Files"
  mkdir "$m/dir" && : >"$m/dir/one"
  mkdir "$m/Dir" && : >"$m/Dir/one" && : >"$m/Dir/two"
}

populate_large() {
  local m=$1 files=$2
  python3 - "$m" "$files" <<'EOF'
import os, sys
root, files = sys.argv[1], int(sys.argv[2])
per_folder, per_group = 1000, 100
for n in range(files):
    f, k = divmod(n, per_folder)
    folder = os.path.join(root, "group-%03d" % (f // per_group), "folder-%05d" % f)
    if k == 0:
        os.makedirs(folder, exist_ok=True)
    fd = os.open(os.path.join(folder, "file-%04d.dat" % k), os.O_CREAT | os.O_WRONLY, 0o644)
    if k % 10 == 0:
        os.write(fd, b"x" * (k + 1))
    os.close(fd)
EOF
}

case "$mode" in
  small) populate_small "$mnt" ;;
  names) populate_names "$mnt" ;;
  large) populate_large "$mnt" "${3:-1000000}" ;;
esac
fusermount -u "$mnt"
wait "$driver"
mv "$partial" "$image"
echo "$version" >"$stamp"
