#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Orvanta developers
# SPDX-License-Identifier: MIT
"""Fails on a cycle of #include "..." among the files of src/.

A unit is a header with its source file and its header for tests (map_picture.h,
map_picture.cpp and map_picture_internal.h are one unit), so that a source file that includes
a header which includes the source file's own header back counts as a cycle too. The folders of src/ must form no cycle either: a window's folder may
use core, never the other way round.
"""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
src = top / "src"
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
by_name = {}
for path in files:
    by_name.setdefault(path.name, []).append(path)
ambiguous = {name: paths for name, paths in by_name.items() if len(paths) > 1}
if ambiguous:
    for name, paths in ambiguous.items():
        print(f"two files named {name}: " + ", ".join(str(p.relative_to(top)) for p in paths))
    sys.exit(1)


def unit(path):
    return str(path.relative_to(src).with_suffix("")).removesuffix("_internal")


def folder(path):
    return path.relative_to(src).parts[0]


units, folders = {}, {}
for path in files:
    for name in include.findall(path.read_text(encoding="utf-8")):
        target = by_name.get(pathlib.PurePath(name).name)
        if not target:
            continue  # generated (version.h) or outside src/
        target = target[0]
        if unit(target) != unit(path):
            units.setdefault(unit(path), set()).add(unit(target))
        if folder(target) != folder(path):
            folders.setdefault(folder(path), set()).add(folder(target))


def cycle(graph):
    """A cycle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


failed = False
for kind, graph in (("files", units), ("folders", folders)):
    found = cycle(graph)
    if found:
        print(f"include cycle among {kind} of src/: " + " -> ".join(found))
        failed = True
sys.exit(1 if failed else 0)
