#!/usr/bin/env python3
"""tst_toolkit_includes.py TOOLKIT_DIR: the toolkit's files include one another one way only.

No file includes a file that includes it back, directly or through others; and the elements
and labels never reach for what assistive tools do with them: they tell their changes
(changes.h), and accessibility listens.
"""
import pathlib
import re
import sys

toolkit = pathlib.Path(sys.argv[1])
files = {f.name: f for f in toolkit.iterdir() if f.suffix in (".h", ".cpp")}
includes = {
    name: {m for m in re.findall(r'#include "([^"]+)"', f.read_text()) if m in files}
    for name, f in files.items()
}


def reached(start):
    seen, todo = set(), [start]
    while todo:
        for nxt in includes[todo.pop()]:
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


failures = []
for name in sorted(files):
    if name in reached(name):
        failures.append(f"{name} includes a file that includes it back")
for name in ("element.cpp", "element.h", "label.cpp", "label.h", "window.cpp", "keyboard.cpp"):
    if "accessibility.h" in reached(name):
        failures.append(f"{name} reaches accessibility.h: it should tell its changes (changes.h) instead")
for failure in failures:
    print("FAIL:", failure)
print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
