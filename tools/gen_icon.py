#!/usr/bin/env python3
"""Regenerates res/vesk.ico from what draw_app_icon paints.

The icon is painted by the program's own drawing code, run under Wine (vesk_icon_render.exe from a Windows
build tree), so the ICO file and the icon in the window cannot drift apart. This script packs the rendered
images into PNGs (written by hand: only zlib is needed) and those into one ICO file. The result is committed,
so a build needs no Wine; paint_test checks that the file still matches the drawing.

    tools/gen_icon.py <windows build dir> [--output res/vesk.ico] [--png-dir DIR]
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)  # the order of the images in the file
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def find_renderer(build_dir):
    for folder, _, files in os.walk(build_dir):
        if "vesk_icon_render.exe" in files:
            return os.path.join(folder, "vesk_icon_render.exe")
    sys.exit(f"gen_icon: no vesk_icon_render.exe under {build_dir}; build the Windows tree first")


def render(build_dir):
    """Runs the renderer under Wine; returns the RGBA bytes of every size, smallest first."""
    exe = find_renderer(build_dir)
    with tempfile.TemporaryDirectory(dir=build_dir) as tmp:
        out = os.path.join(tmp, "app_icon.rgba")
        wine_path = "Z:" + out.replace("/", "\\")
        # wine-run.sh finds the build tree's prefix from the working directory.
        subprocess.run([os.path.join(ROOT, "tools", "wine-run.sh"), exe, wine_path],
                       cwd=os.path.dirname(exe), check=True, stdin=subprocess.DEVNULL)
        with open(out, "rb") as f:
            data = f.read()
    expected = sum(4 * s * s for s in SIZES)
    if len(data) != expected:
        sys.exit(f"gen_icon: renderer wrote {len(data)} bytes, expected {expected}")
    images, at = [], 0
    for s in SIZES:
        images.append(data[at:at + 4 * s * s])
        at += 4 * s * s
    return images


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prev):
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        if kind == 0:
            pred = 0
        elif kind == 1:
            pred = a
        elif kind == 2:
            pred = b
        elif kind == 3:
            pred = (a + b) // 2
        else:
            pred = paeth(a, b, c)
        out[i] = (x - pred) & 0xFF
    return bytes([kind]) + bytes(out)


def png(size, rgba):
    stride = 4 * size
    rows = [rgba[y * stride:(y + 1) * stride] for y in range(size)]
    candidates = []
    # Each filter for the whole image, and the usual per-row choice; the smallest stream wins.
    for fixed in (0, 1, 2, 3, 4, None):
        prev, raw = bytes(stride), bytearray()
        for row in rows:
            if fixed is None:
                options = [filter_row(k, row, prev) for k in range(5)]
                raw += min(options, key=lambda r: sum(v if v < 128 else 256 - v for v in r[1:]))
            else:
                raw += filter_row(fixed, row, prev)
            prev = row
        candidates.append(zlib.compress(bytes(raw), 9))
    idat = min(candidates, key=len)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, not interlaced
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def ico(pngs):
    directory = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries, blobs = b"", b""
    for size, data in zip(SIZES, pngs):
        side = 0 if size == 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs += data
    return directory + entries + blobs


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir", help="a configured and built Windows build tree")
    parser.add_argument("--output", default=os.path.join(ROOT, "res", "vesk.ico"))
    parser.add_argument("--png-dir", help="also write each image as app_icon_<size>.png here")
    args = parser.parse_args()

    images = render(os.path.abspath(args.build_dir))
    pngs = [png(s, img) for s, img in zip(SIZES, images)]
    if args.png_dir:
        os.makedirs(args.png_dir, exist_ok=True)
        for s, data in zip(SIZES, pngs):
            with open(os.path.join(args.png_dir, f"app_icon_{s}.png"), "wb") as f:
                f.write(data)
    data = ico(pngs)
    with open(args.output, "wb") as f:
        f.write(data)
    print(f"{args.output}: {len(data)} bytes, images of {', '.join(map(str, SIZES))} px")


if __name__ == "__main__":
    main()
