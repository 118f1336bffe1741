#!/usr/bin/env python3
"""Checks the one direction of the code's dependencies, as docs/architecture.md states it.

Every folder of the game has a rank; a file may include headers of its own folder and of folders of
a lower rank only. Folders of the same rank are peers and include nothing of each other. The engine
(`platform/`) is the lowest and includes no game header. tests/, bench/ and tools/ stand outside the
layers and may include anything.

    python3 tools/check_layers.py [ROOT]

Prints one line for each include that breaks the rule (file:line: what and why) and exits 1 when
there is any, 0 otherwise.
"""
import os
import re
import sys

# Lowest first. A folder's rank is its index; folders in one tuple are peers.
LAYERS = [
    ("platform",),
    ("flow",),
    ("services", "terrain", "enemy", "player"),
    ("stage",),
    ("editor",),
    ("menus",),
    ("scenes",),
    ("app",),
]
RANK = {folder: rank for rank, group in enumerate(LAYERS) for folder in group}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc")


def folder_of(path):
    """The layered folder a repository path belongs to, or None."""
    head = path.replace(os.sep, "/").split("/", 1)[0]
    return head if head in RANK else None


def check(root):
    problems = []
    for top in sorted(RANK):
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = folder_of(m.group(1))
                        if target is None or target == top:
                            continue
                        if RANK[target] < RANK[top]:
                            continue
                        why = "a peer" if RANK[target] == RANK[top] else "a higher layer"
                        problems.append(f"{rel}:{number}: includes {m.group(1)}, {why} ({top} may include only "
                                        f"{', '.join(f for f in RANK if RANK[f] < RANK[top]) or 'itself'})")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the direction in docs/architecture.md")
        return 1
    print("check_layers: every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
