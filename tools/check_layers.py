#!/usr/bin/env python3
"""Checks the one direction of the code's dependencies, as docs/architecture.md states it.

Every folder of the game has a rank; a file may include headers of its own folder and of folders of
a lower rank only. Folders of the same rank are peers and include nothing of each other. The engine
(`platform/`) is the lowest and includes no game header. tests/, bench/ and tools/ stand outside the
layers and may include anything.

    python3 tools/check_layers.py [ROOT]

The engine also names nothing of the game: a string in platform/'s code that is the name of one of
the game's scenes (flow/progress_keys.h), of an object the game looks up or makes by name
(`FindByName`, `CreateObject`, `Instantiate`, its `make...` helpers), of a button (`...Button`) or an object tag breaks
the rule as well. The platform hands what players do to whoever registered (player_actions.h);
the game binds it to its objects.

Prints one line for each include or name that breaks the rule (file:line: what and why) and exits 1
when there is any, 0 otherwise.
"""
import os
import re
import sys

# Lowest first. A folder's rank is its index; folders in one tuple are peers.
LAYERS = [
    ("platform",),
    ("flow", "vocabulary"),
    ("sound",),
    ("services", "terrain", "enemy", "player"),
    ("stage",),
    ("editor", "autoplay"),
    ("menus",),
    ("scenes",),
    ("app",),
]
RANK = {folder: rank for rank, group in enumerate(LAYERS) for folder in group}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc")
LITERAL = r'"((?:[^"\\]|\\.)*)"'
# Where the game names its scenes, objects, buttons and tags.
LOOKUP = re.compile(r'\b(?:FindByName|CreateObject|Instantiate)\s*\(\s*' + LITERAL)
# The game's makers of UI objects take the object's name first: makeImage(parent, "Joystick", ...).
MADE = re.compile(r'\bmake[A-Z]\w*\s*\([^,;()"]*,\s*"([A-Z][A-Za-z0-9]*)"')
BUTTON = re.compile(r'"([A-Z][A-Za-z0-9]*Button)"')
TAG = re.compile(r'\btag\s*==?\s*' + LITERAL)
SCENE = re.compile(r'inline const std::string \w+ = ' + LITERAL)


def folder_of(path):
    """The layered folder a repository path belongs to, or None."""
    head = path.replace(os.sep, "/").split("/", 1)[0]
    return head if head in RANK else None


def sources(root, top):
    """(repository path, text) of every source file under the folder `top`."""
    for dirpath, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith(SOURCE):
                full = os.path.join(dirpath, name)
                with open(full, encoding="utf-8", errors="replace") as f:
                    yield os.path.relpath(full, root).replace(os.sep, "/"), f.read()


def game_names(root):
    """The names of the game's scenes, looked-up objects, buttons and tags, each with where it is."""
    names = {}
    for top in sorted(RANK):
        if top == "platform":
            continue
        for rel, text in sources(root, top):
            for pattern in (LOOKUP, MADE, BUTTON, TAG):
                for m in pattern.finditer(text):
                    names.setdefault(m.group(1), rel)
    keys = os.path.join(root, "flow", "progress_keys.h")
    if os.path.exists(keys):
        with open(keys, encoding="utf-8") as f:
            text = f.read()
        at = text.find("namespace Scenes")
        for m in SCENE.finditer(text[at:] if at >= 0 else ""):
            names.setdefault(m.group(1), "flow/progress_keys.h")
    names.pop("", None)
    return names


def check_names(root):
    """Strings in platform/'s code (comments aside) that name something of the game."""
    names = game_names(root)
    problems = []
    for rel, text in sources(root, "platform"):
        for number, line in enumerate(text.split("\n"), 1):
            code = re.sub(r"//.*$", "", line)
            for m in re.finditer(LITERAL, code):
                if m.group(1) in names:
                    problems.append(f'{rel}:{number}: names "{m.group(1)}" of the game ({names[m.group(1)]}); the engine '
                                    f"names no scene, object or button of the game")
    return problems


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
    problems = check(root) + check_names(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} include(s) or name(s) against the direction in docs/architecture.md")
        return 1
    print("check_layers: every include points down the layers, and the engine names nothing of the game")
    return 0


if __name__ == "__main__":
    sys.exit(main())
