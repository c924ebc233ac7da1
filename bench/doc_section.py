#!/usr/bin/env python3
"""Writes one section of a Markdown report, read from stdin, into DOC: in place of the section with the
same heading (its first line), else at the end. Only that section changes; the sections around it stay.

    ... | bench/doc_section.py DOC
"""
import sys

doc = sys.argv[1]
section = sys.stdin.read().strip("\n")
heading = section.split("\n", 1)[0]
if not heading.startswith("## "):
    sys.exit(f"doc_section: no section to write into {doc} (its first line must be a '## ' heading)")
text = open(doc, encoding="utf-8").read()
at = text.find(heading + "\n")
if at >= 0:
    end = text.find("\n## ", at + len(heading))
    rest = text[end + 1:] if end >= 0 else ""
    text = text[:at].rstrip() + "\n\n" + section + "\n" + ("\n" + rest if rest else "")
else:
    text = text.rstrip() + "\n\n" + section + "\n"
open(doc, "w", encoding="utf-8").write(text)
