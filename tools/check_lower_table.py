#!/usr/bin/env python3
"""Checks the core's full lower-casing against Python's str.lower(), an independent implementation
of the same Unicode mapping (final sigma included), over every code point and over words that
exercise the final-sigma rule.

    tools/check_lower_table.py PATH/TO/lower_dump [UCD_DIR]

Python's own Unicode database may be older or newer than the table's. A difference is accepted only
for a code point that one of the two versions does not assign (DerivedAge.txt tells); every such
code point is listed, so the explanation is visible.
"""
import subprocess
import sys
import unicodedata

dump, ucd = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else "/usr/share/unicode")


def parse_version(v):
    return tuple(int(x) for x in v.split("."))


ages = {}
with open(f"{ucd}/DerivedAge.txt", encoding="utf-8") as f:
    for line in f:
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        cps, age = [p.strip() for p in line.split(";")]
        a, _, b = cps.partition("..")
        for cp in range(int(a, 16), int(b or a, 16) + 1):
            ages[cp] = parse_version(age + ".0") if age.count(".") == 1 else parse_version(age)

py_version = parse_version(unicodedata.unidata_version)

ours = {}
out = subprocess.run([dump], capture_output=True, text=True, check=True).stdout
for line in out.splitlines():
    cp, *lower = line.split()
    ours[int(cp, 16)] = "".join(chr(int(x, 16)) for x in lower)

failures, explained = [], []
for cp in range(0x110000):
    if 0xD800 <= cp <= 0xDFFF:
        continue
    c = chr(cp)
    expected = c.lower()
    got = ours.get(cp, c)
    if got == expected:
        continue
    age = ages.get(cp)
    if age is None or age > py_version:
        explained.append((cp, age))
    else:
        failures.append(f"U+{cp:04X}: ours {[hex(ord(x)) for x in got]}, python {[hex(ord(x)) for x in expected]}")

words = ["ΟΔΟΣ", "ΣΟ", "Σ", "ΟΣ Ο", "ΟΣΟ", "ΟΣ'", "ΟΣ'Ο", "AΣ.txt", "AΣ-txt", "ΌΣΟΣ ΚΑΙ ΣΚΟΠΟΣ",
         "1Σ", "Σ1", "ΑΣ\u0301", "ΑΣ\u0301Β", "İSTANBUL", "ǅUNJA", "ΣΑΣ.ΣΑΣ"]
got_words = subprocess.run([dump, "-"], input="\n".join(words) + "\n", capture_output=True, text=True,
                           check=True).stdout.split("\n")
for w, g in zip(words, got_words):
    if g != w.lower():
        failures.append(f"{w!r}: ours {g!r}, python {w.lower()!r}")

if explained:
    print(f"{len(explained)} code points differ only because Python's Unicode {unicodedata.unidata_version} "
          f"does not assign them:")
    for cp, age in explained:
        print(f"  U+{cp:04X} (assigned in Unicode {'.'.join(map(str, age)) if age else '?'})")
if failures:
    print(f"{len(failures)} differences:")
    print("\n".join(failures[:50]))
    sys.exit(1)
print(f"lower-casing matches Python {sys.version.split()[0]} (Unicode {unicodedata.unidata_version}) "
      f"on {0x110000 - 0x800} code points and {len(words)} words")
