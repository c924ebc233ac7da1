#!/usr/bin/env python3
"""Packs the Windows build for users:

    tools/make-dist.py WIN_BUILD_TREE OUT_DIR

writes OUT_DIR/vesk-<version>-windows-x64.zip (vesk.exe, vesk-cli.exe, README.txt, LICENSE.txt) and
OUT_DIR/SHA256SUMS beside it. The same sources give the same bytes: the executables are stripped
with a fixed PE time stamp, the entries are stored in a fixed order with one fixed time (the last
commit's, or 1 January 2026 outside a git checkout), fixed attributes and no extra fields. The texts
get Windows line ends.
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STRIP = os.environ.get("VESK_STRIP", "x86_64-w64-mingw32-strip")
FALLBACK_TIME = 1767225600  # 2026-01-01 00:00 UTC
ZIP_EPOCH = 315532800  # 1980-01-01 00:00 UTC, the earliest time a zip entry can hold


def version():
    with open(os.path.join(ROOT, "VERSION"), encoding="ascii") as f:
        v = f.readline().strip()
    parts = v.split(".")
    if len(parts) != 3 or not all(p.isdigit() for p in parts):
        sys.exit(f"make-dist: VERSION must hold MAJOR.MINOR.PATCH, not {v!r}")
    return v


def source_time():
    """The time stamped on everything: SOURCE_DATE_EPOCH, else the last commit's time."""
    if os.environ.get("SOURCE_DATE_EPOCH", "").isdigit():
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], capture_output=True,
                             text=True, check=True).stdout.strip()
        return int(out)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return FALLBACK_TIME


def stripped(exe, stamp, scratch):
    if not os.path.isfile(exe):
        sys.exit(f"make-dist: {exe} was not built")
    out = os.path.join(scratch, os.path.basename(exe))
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(stamp))  # strip's PE time stamp
    subprocess.run([STRIP, "-o", out, exe], check=True, env=env)
    with open(out, "rb") as f:
        return f.read()


def windows_text(path, replacements=()):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for old, new in replacements:
        text = text.replace(old, new)
    lines = text.split("\n")
    # A title underlined with "=" keeps its underline as long as the title after the replacements.
    if len(lines) > 1 and lines[1] and set(lines[1]) == {"="}:
        lines[1] = "=" * len(lines[0])
    return "\r\n".join(lines).encode("utf-8")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make-dist.py WIN_BUILD_TREE OUT_DIR")
    build, out_dir = sys.argv[1], sys.argv[2]
    v = version()
    stamp = max(source_time(), ZIP_EPOCH)
    with tempfile.TemporaryDirectory() as scratch:
        entries = [
            ("vesk.exe", stripped(os.path.join(build, "vesk.exe"), stamp, scratch)),
            ("vesk-cli.exe", stripped(os.path.join(build, "src", "cli", "vesk-cli.exe"), stamp, scratch)),
            ("README.txt", windows_text(os.path.join(ROOT, "res", "README.txt"), [("@VERSION@", v)])),
            ("LICENSE.txt", windows_text(os.path.join(ROOT, "LICENSE"))),
        ]
    name = f"vesk-{v}-windows-x64.zip"
    os.makedirs(out_dir, exist_ok=True)
    zip_path = os.path.join(out_dir, name)
    partial = zip_path + ".partial"
    date_time = time.gmtime(stamp)[:6]
    with zipfile.ZipFile(partial, "w") as z:
        for entry_name, data in entries:
            info = zipfile.ZipInfo(entry_name, date_time=date_time)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS attributes, as a Windows zip holds them
            info.external_attr = 0x20  # archive
            z.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(partial, zip_path)
    with open(zip_path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(os.path.join(out_dir, "SHA256SUMS"), "w", encoding="ascii", newline="\n") as f:
        f.write(f"{digest}  {name}\n")
    print(f"{zip_path}\n{digest}  {name}")


if __name__ == "__main__":
    main()
