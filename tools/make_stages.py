#!/usr/bin/env python3
"""Writes the campaign's stage files, data/stages/stage-NN.txt.

Layouts come from a family of themes (pillar fields, mazes, fortress rings, rivers with crossings,
forests, rock pockets, checkerboards, bunkers, stairs, castles), drawn on the 2 x 2-tile block grid
with a seeded random generator, mostly mirrored left to right. The values that set a stage's
difficulty (enemy counts and types, the cap of tanks in the map, the player's lives, the special-tank
rate) rise over the campaign in steps. Every file is plain data: after generating, each stage is
looked at (brigfort --stage-picture N FILE) and tuned by hand where it needs it; stages listed in
HAND_TUNED are never overwritten.

    python3 tools/make_stages.py [--only N] [--force]
"""
import argparse
import os
import random
import sys
from collections import deque

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "stages")

# Stages whose files were written or reworked by hand; the tool leaves them alone.
HAND_TUNED = {1, 2, 3, 4, 5}

THEMES = ["pillars", "maze", "rings", "river", "forest", "pockets", "checker", "bunkers", "stairs", "castle"]
NAMES = {
    "pillars": ["Colonnade", "Stone Grove", "Pillar Hall", "Long Gallery", "Iron Posts"],
    "maze": ["Labyrinth", "Backstreets", "Warren", "Switchback", "Knot Garden"],
    "rings": ["Ring Fort", "Keep", "Concentric", "Inner Ward", "Bailey"],
    "river": ["Ford", "Two Bridges", "Delta", "Canal Line", "Floodplain"],
    "forest": ["Greenwood", "Thicket", "Ambush Wood", "Deep Pines", "Hedgerows"],
    "pockets": ["Steel Pockets", "Vaults", "Lockers", "Strongrooms", "Armoury"],
    "checker": ["Checkerboard", "Parade Ground", "Chessfield", "Tiles", "Quilt"],
    "bunkers": ["Bunkers", "Blockhouses", "Pillboxes", "Redoubts", "Casemates"],
    "stairs": ["Staircase", "Zigzag", "Terraces", "Escarpment", "Sawtooth"],
    "castle": ["Castle", "Citadel", "Bastion", "Stronghold", "Last Stand"],
}


def difficulty(n):
    """Enemy counts per type, randomBot, the cap of tanks in the map, lives and special rate."""
    total = min(10 + n // 2, 20) if n < 40 else min(20 + (n - 40) // 9, 25)
    if n <= 4:
        share = [0.8, 0.2, 0.0, 0.0]
    elif n <= 12:
        share = [0.55, 0.3, 0.15, 0.0]
    elif n <= 25:
        share = [0.4, 0.25, 0.2, 0.15]
    elif n <= 50:
        share = [0.3, 0.25, 0.25, 0.2]
    else:
        share = [0.2, 0.25, 0.25, 0.3]
    counts = [int(total * s) for s in share]
    counts[0] += total - sum(counts)
    types = [t + 1 for t in range(4) if counts[t] > 0]
    if n < 10:
        cap = 3
    elif n < 20:
        cap = 4
    elif n < 40:
        cap = 5
    elif n < 60:
        cap = 6
    else:
        cap = 7
    lives = 4 if n <= 10 else 3
    rate = 25 if n <= 30 else (20 if n <= 60 else 15)
    return counts, types, cap, lives, rate


class Field:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.t = [["." for _ in range(w)] for _ in range(h)]

    def put(self, c, r, k):
        if 0 <= c < self.w and 0 <= r < self.h:
            self.t[r][c] = k

    def block(self, bc, br, k, mirror=True):
        """Fills the 2 x 2 tiles of block (bc, br), and its mirror image on the other side."""
        for dc in (0, 1):
            for dr in (0, 1):
                self.put(bc * 2 + dc, br * 2 + dr, k)
                if mirror:
                    self.put(self.w - 1 - (bc * 2 + dc), br * 2 + dr, k)

    def half_block(self, bc, br, k, top=True, mirror=True):
        for dc in (0, 1):
            r = br * 2 + (0 if top else 1)
            self.put(bc * 2 + dc, r, k)
            if mirror:
                self.put(self.w - 1 - (bc * 2 + dc), r, k)


def theme_pillars(f, rnd):
    step = rnd.choice([2, 3])
    kinds = ["B"] * 5 + ["R"]
    for bc in range(1, f.w // 4 + 1, step):
        k = rnd.choice(kinds)
        top, bottom = rnd.randint(1, 3), f.h // 2 - rnd.randint(1, 3)
        for br in range(top, bottom):
            f.block(bc, br, k)
        for br in range(f.h // 2 + 1, f.h // 2 + 1 + rnd.randint(2, 4)):
            f.block(bc, br, "B")


def theme_maze(f, rnd):
    bw, bh = f.w // 2, f.h // 2
    for br in range(1, bh - 1):
        for bc in range(0, (bw + 1) // 2):
            if br % 2 == 1 and bc % 2 == 1:
                f.block(bc, br, "B")
            elif (br % 2 == 1 or bc % 2 == 1) and rnd.random() < 0.45:
                f.block(bc, br, "R" if rnd.random() < 0.12 else "B")


def theme_rings(f, rnd):
    cx, cy = f.w // 2, f.h // 2 - 2
    for radius in (3, 6, 9):
        gap = rnd.randint(-1, 1)  # where the ring's gates stand
        k = "R" if radius == 3 and rnd.random() < 0.5 else "B"
        x0, x1, y0, y1 = cx - radius, cx + radius - 1, cy - radius, cy + radius - 1
        for c in range(x0, x1 + 1):
            if abs(c - cx - gap) > 1:
                f.put(c, y0, k)
                f.put(c, y1, k)
        for r in range(y0, y1 + 1):
            if abs(r - cy) > 1:
                f.put(x0, r, k)
                f.put(x1, r, k)


def theme_river(f, rnd):
    r0 = rnd.randint(f.h // 2 - 4, f.h // 2 - 2)
    crossings = rnd.sample(range(1, f.w // 4), 2)
    for c in range(f.w):
        for r in (r0, r0 + 1):
            f.put(c, r, "W")
    for bc in crossings:
        for dc in range(2):
            for r in (r0, r0 + 1):
                f.put(bc * 2 + dc, r, ".")
                f.put(f.w - 1 - (bc * 2 + dc), r, ".")
    for bc in range(0, f.w // 4 + 1):
        if rnd.random() < 0.5:
            f.block(bc, r0 // 2 - 1, "F")
        if rnd.random() < 0.4:
            f.block(bc, r0 // 2 + 2, "B")
    for bc in range(1, f.w // 4, 2):
        f.block(bc, 2, "B")


def theme_forest(f, rnd):
    for _ in range(f.w * f.h // 60):
        bc, br = rnd.randint(0, f.w // 4), rnd.randint(1, f.h // 2 - 3)
        for dbc in range(rnd.randint(1, 3)):
            for dbr in range(rnd.randint(1, 2)):
                f.block(bc + dbc, br + dbr, "F")
    for _ in range(f.w * f.h // 120):
        f.block(rnd.randint(0, f.w // 4), rnd.randint(1, f.h // 2 - 2), "B")


def theme_pockets(f, rnd):
    for bc in range(1, f.w // 4, 3):
        for br in range(2, f.h // 2 - 3, 4):
            for c in range(bc * 2 - 1, bc * 2 + 3):
                f.put(c, br * 2 - 1, "R")
                f.put(f.w - 1 - c, br * 2 - 1, "R")
            for dc in (0, 1):
                for dr in (0, 1):
                    f.put(bc * 2 + dc, br * 2 + dr, "B")
                    f.put(f.w - 1 - (bc * 2 + dc), br * 2 + dr, "B")


def theme_checker(f, rnd):
    rock_rate = rnd.choice([0.0, 0.1, 0.2])
    for br in range(1, f.h // 2 - 1):
        for bc in range(0, f.w // 4 + 1):
            if (br + bc) % 2 == 0:
                f.block(bc, br, "R" if rnd.random() < rock_rate else "B")


def theme_bunkers(f, rnd):
    for _ in range(6):
        bc, br = rnd.randint(0, f.w // 4 - 1), rnd.randint(1, f.h // 2 - 4)
        for dbc in range(3):
            for dbr in range(2):
                f.block(bc + dbc, br + dbr, "B")
        f.half_block(bc + 1, br, "R", top=False)


def theme_stairs(f, rnd):
    for i in range(0, f.h // 2 - 3):
        bc = (i + rnd.randint(0, 1)) % (f.w // 4 + 1)
        f.block(bc, i + 1, "B" if i % 4 else "R")
        f.block(bc + 1, i + 1, "B")


def theme_castle(f, rnd):
    cx = f.w // 2
    top = f.h - 12
    for c in range(cx - 8, cx + 8):
        if abs(c - cx + 0.5) > 2:
            f.put(c, top, "B")
            f.put(c, top + 1, "R" if abs(c - cx + 0.5) > 6 else "B")
    for r in range(top, f.h - 1):
        if r not in (top + 4, top + 5):
            for c in (cx - 9, cx + 8):
                f.put(c, r, "B")
    theme_pillars(f, rnd) if rnd.random() < 0.5 else theme_checker_top(f, rnd)


def theme_checker_top(f, rnd):
    for br in range(1, f.h // 2 - 3):
        for bc in range(0, f.w // 4):
            if (br + bc) % 2 == 0 and rnd.random() < 0.7:
                f.block(bc, br, "B")


def clear(f, c0, r0, c1, r1):
    for r in range(max(0, r0), min(f.h, r1 + 1)):
        for c in range(max(0, c0), min(f.w, c1 + 1)):
            f.t[r][c] = "."


def reaches(f, start, goals):
    """Breadth-first search of a 2 x 2 tank over tile corners: '.' and 'F' and 'B' pass."""
    def ok(c, r):
        for dc in (-1, 0):
            for dr in (-1, 0):
                cc, rr = c + dc, r + dr
                if not (0 <= cc < f.w and 0 <= rr < f.h) or f.t[rr][cc] in "RW":
                    return False
        return True
    seen = {start}
    q = deque([start])
    while q:
        c, r = q.popleft()
        if (c, r) in goals:
            return True
        for nc, nr in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
            if (nc, nr) not in seen and ok(nc, nr):
                seen.add((nc, nr))
                q.append((nc, nr))
    return False


def make(n):
    rnd = random.Random(7000 + n)
    large = n >= 42 and n % 7 == 0
    w, h = (34, 30) if large else (26, 26)
    theme = THEMES[(n - 1) % len(THEMES)] if n > 5 else THEMES[n - 1]
    for attempt in range(60):
        f = Field(w, h)
        globals()["theme_" + theme](f, rnd)
        # Keep the edges of the spawns, the base's ring and the player's spawn open.
        cx = w // 2
        spawns = [(0, 0), (cx - 1, 0), (w - 2, 0), (0, 10), (w - 2, 10)]
        for (c, r) in spawns:
            clear(f, c - 1, r - 1, c + 2, r + 2)
        base = (cx - 1, h - 3)  # top-left tile of the base's centre
        clear(f, cx - 4, h - 6, cx + 3, h - 1)
        player = (cx - 5, h - 2)
        clear(f, player[0] - 1, player[1] - 1, player[0] + 1, player[1] + 1)
        corners = [(c + 1, r + 1) for (c, r) in spawns]
        pc = (player[0] + 1, player[1] + 1)
        goals = {(cx - 4 + dc, h - 6 + dr) for dc in range(0, 8) for dr in range(0, 2)} | {pc}
        if all(reaches(f, s, goals) for s in corners):
            break
        if attempt == 59:
            for row in f.t:
                for i, k in enumerate(row):
                    if k == "R":
                        row[i] = "B"
    grid = [row[:] for row in f.t]
    for i, (c, r) in enumerate(spawns):
        grid[r][c] = str(i + 1)
    grid[base[1]][base[0]] = "H"
    grid[player[1]][player[0]] = "P"
    counts, types, cap, lives, rate = difficulty(n)
    title = NAMES[theme][(n - 1) // len(THEMES) % len(NAMES[theme])]
    lines = [
        f"# Stage {n}: {title}",
        f"# Theme: {theme}{', larger than the screen: the camera follows the tank' if large else ''}.",
        f"title = {title}",
    ]
    for t in range(4):
        lines.append(f"numOfBot_{t + 1} = {counts[t]}")
    lines += [
        "randomBot = " + ", ".join(str(t) for t in types),
        "rand_type = 0",
        f"maximumOfBotInMap = {cap}",
        f"playerLive = {lives}",
        f"rateOfItimeInPercent = {rate}",
        "timeLiveRockWall = 15",
        "camera = auto",
        "",
        "# Tiles: . ground  B brick  R rock  F forest  W water",
        "# Marks: P player spawn, 1-5 enemy spawns (top-left tile of the tank), H base (top-left of its centre)",
        "layout",
    ]
    lines += ["".join(row) for row in grid]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", type=int)
    ap.add_argument("--force", action="store_true", help="also rewrite the hand-tuned stages")
    ap.add_argument("--out", default=OUT, help="folder to write to")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for n in range(1, 86):
        if a.only and n != a.only:
            continue
        if n in HAND_TUNED and not a.force:
            continue
        with open(os.path.join(a.out, f"stage-{n:02d}.txt"), "w") as fh:
            fh.write(make(n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
