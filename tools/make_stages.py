#!/usr/bin/env python3
"""Writes the campaign's stage files, data/stages/stage-NN.txt, for stages 6 … 85.

Every stage is one of the designs below: a named set piece (a keep, a river with its bridges, a
maze, a forest, rock pockets, a castle wall, islands, city blocks, a spiral, trenches, a moat …)
drawn on the whole field, mostly mirrored left to right, with its own court around the base. A
seeded random generator varies the details, so that a design met twice is two different maps. The
values that set a stage's difficulty (enemy counts and types, the cap of tanks in the map, the
player's lives, the special-tank rate) come from the campaign's schedule, `difficulty(n)`, and
rise in steps; docs/campaign.md tells the curve and the themes.

Each layout is checked here the way the stage checker does (every enemy spawn reaches the base
and the player's spawn); a design that fails is redrawn with the next seed. After generating,
each stage is looked at (brigfort --stage-picture N FILE) and tuned: a stage whose file was
reworked by hand goes into HAND_TUNED, and the tool leaves it alone from then on.

    python3 tools/make_stages.py [--only N] [--force] [--out DIR]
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

# ------------------------------------------------------------------------------------------------
# The campaign's schedule.

# Chapters: (first stage, name). A chapter opens with a step up that a player feels; within it the
# values creep up, and its last stage is its hardest.
CHAPTERS = [(1, "Training Grounds"), (11, "The Border"), (20, "The Long Front"), (30, "Deep Country"),
            (40, "The Iron Belt"), (51, "No Quarter"), (61, "The Heights"), (71, "The Capital"), (81, "Last Stand")]


def chapter_of(n):
    index = max(i for i, (first, _) in enumerate(CHAPTERS) if n >= first)
    first = CHAPTERS[index][0]
    last = CHAPTERS[index + 1][0] - 1 if index + 1 < len(CHAPTERS) else 85
    return index, first, last


# Tuning after the difficulty runs (docs/difficulty.md): stages the autoplay player could not win
# once get more lives, fewer tanks in the map at once and the rock redoubt round the base (most
# such stages were lost by the base, not by the lives). Each entry is (extra lives, cap change)
# and, for a stage that ran out of time, (…, tanks fewer).
TUNING = {15: (2, 0, 5), 17: (2, -2), 27: (1, -1), 39: (1, -1), 47: (1, 0, 5), 50: (1, -1), 53: (1, -1), 55: (1, -1), 60: (2, -2), 61: (2, -2), 63: (2, -2), 66: (1, -1), 67: (2, -2), 69: (2, -2), 71: (2, -2), 73: (3, -1), 74: (2, -2), 75: (2, -2), 76: (2, -2), 77: (2, -2), 78: (2, -2), 79: (2, -2), 81: (2, -2), 82: (3, -1, 4), 84: (2, -2)}


def difficulty(n):
    """Enemy counts per type, randomBot, the cap of tanks in the map, lives and the special rate."""
    chapter, first, last = chapter_of(n)
    p = (n - first) / max(last - first, 1)  # 0 at a chapter's opening, 1 at its last stage
    # Tanks to destroy: 16 on the first generated stages, 30 at the end.
    total = [12, 14, 16, 17, 18, 19, 20, 21, 22][chapter] + round(2 * p)
    # Shares of plain, fast, quick-firing and heavy tanks: the last three take over, chapter by chapter.
    shares = [
        [0.75, 0.25, 0.00, 0.00],
        [0.55, 0.25, 0.15, 0.05],
        [0.45, 0.25, 0.20, 0.10],
        [0.40, 0.25, 0.20, 0.15],
        [0.35, 0.25, 0.22, 0.18],
        [0.30, 0.25, 0.25, 0.20],
        [0.25, 0.27, 0.25, 0.23],
        [0.20, 0.28, 0.27, 0.25],
        [0.15, 0.28, 0.29, 0.28],
    ][chapter]
    if n < 8:
        shares = [0.8, 0.2, 0.0, 0.0]
    counts = [int(total * s) for s in shares]
    counts[0] += total - sum(counts)
    if p >= 0.99 and chapter >= 1:  # a chapter's last stage: two plain tanks become heavies
        moved = min(2, counts[0])
        counts[0] -= moved
        counts[3] += moved
    types = [t + 1 for t in range(4) if counts[t] > 0]
    cap = [3, 3, 4, 4, 5, 5, 5, 6, 6][chapter] + (1 if p >= 0.99 and chapter >= 2 else 0)
    lives = [6, 5, 5, 4, 4, 4, 4, 3, 3][chapter]
    rate = [30, 28, 25, 25, 25, 30, 30, 30, 30][chapter]
    extra_lives, cap_change, fewer = (TUNING.get(n, (0, 0)) + (0,))[:3]
    for _ in range(fewer):  # the weakest kinds go first
        t = next(t for t in range(4) if counts[t] > 1)
        counts[t] -= 1
    return counts, types, max(1, cap + cap_change), lives + extra_lives, rate


# ------------------------------------------------------------------------------------------------
# Drawing.

class Field:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.t = [["." for _ in range(w)] for _ in range(h)]

    def get(self, c, r):
        return self.t[r][c] if 0 <= c < self.w and 0 <= r < self.h else "#"

    def put(self, c, r, k, mirror=True):
        for cc in ((c, self.w - 1 - c) if mirror else (c,)):
            if 0 <= cc < self.w and 0 <= r < self.h:
                self.t[r][cc] = k

    def rect(self, c0, r0, c1, r1, k, mirror=True):
        """Fills the tiles from (c0, r0) to (c1, r1), both included."""
        for r in range(min(r0, r1), max(r0, r1) + 1):
            for c in range(min(c0, c1), max(c0, c1) + 1):
                self.put(c, r, k, mirror)

    def frame(self, c0, r0, c1, r1, k, mirror=True, gaps=()):
        """The outline of a rectangle, one tile thick; `gaps` are tiles left open."""
        for c in range(c0, c1 + 1):
            for r in (r0, r1):
                if (c, r) not in gaps:
                    self.put(c, r, k, mirror)
        for r in range(r0, r1 + 1):
            for c in (c0, c1):
                if (c, r) not in gaps:
                    self.put(c, r, k, mirror)

    def block(self, bc, br, k, mirror=True):
        """The 2 x 2 tiles of block (bc, br) of the tank-sized grid."""
        self.rect(bc * 2, br * 2, bc * 2 + 1, br * 2 + 1, k, mirror)


def theme_colonnade(f, rnd):
    """Rows of pillars with lanes between them: an open field to duel in."""
    step = rnd.choice([2, 3])
    kinds = "BBBBR" if rnd.random() < 0.5 else "BBBBB"
    for br in range(1, f.h // 2 - 2, step):
        for bc in range(1, f.w // 4 + 1, 2):
            f.block(bc, br, rnd.choice(kinds))
    for bc in range(1, f.w // 4 + 1, 2):
        f.rect(bc * 2, f.h - 9, bc * 2 + 1, f.h - 7, "B")
    f.rect(f.w // 2 - 1, 8, f.w // 2, 11, "F")


def theme_maze(f, rnd):
    """A maze of one-tile brick walls and two-tile lanes: every wall opens with one shot."""
    cols, rows = (f.w - 2) // 3, (f.h - 8) // 3
    seen = {(0, 0)}
    walls = set()
    for c in range(cols):
        for r in range(rows):
            for d in ((1, 0), (0, 1)):
                walls.add(((c, r), (c + d[0], r + d[1])))
    stack = [(0, 0)]
    while stack:
        c, r = stack[-1]
        options = [(c + dc, r + dr) for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= c + dc < cols and 0 <= r + dr < rows and (c + dc, r + dr) not in seen]
        if not options:
            stack.pop()
            continue
        nxt = rnd.choice(options)
        walls.discard(((c, r), nxt))
        walls.discard((nxt, (c, r)))
        seen.add(nxt)
        stack.append(nxt)
    # A few more openings, so that the maze has loops and no lane is a dead end for long.
    for w in list(walls):
        if rnd.random() < 0.25:
            walls.discard(w)
    x0, y0 = 1, 2
    for (a, b) in walls:
        (c0, r0), (c1, r1) = a, b
        if c1 != c0:  # a wall between two cells side by side: a column of tiles
            c = x0 + 3 * c1 - 1
            f.rect(c, y0 + 3 * r0 - 1, c, y0 + 3 * r0 + 1, "R" if rnd.random() < 0.06 else "B", mirror=False)
        else:
            r = y0 + 3 * r1 - 1
            f.rect(x0 + 3 * c0 - 1, r, x0 + 3 * c0 + 1, r, "B", mirror=False)
    for c in range(cols + 1):
        for r in range(rows + 1):
            f.put(x0 + 3 * c - 1, y0 + 3 * r - 1, "B", mirror=False)


def theme_keep(f, rnd):
    """Concentric rings round a rock core, their gates turned from ring to ring."""
    cx, cy = f.w // 2, f.h // 2 - 2
    core = rnd.choice("RRF")
    f.rect(cx - 2, cy - 2, cx - 1, cy + 1, core)
    for i, radius in enumerate((4, 7, 10)):
        if cy - radius < 2:
            break
        k = "R" if (i == 0 and rnd.random() < 0.5) else "B"
        gate_side = (i + rnd.randint(0, 1)) % 2
        gaps = set()
        for d in range(-1, 1):
            if gate_side == 0:
                gaps |= {(cx + d, cy - radius), (cx + d, cy + radius - 1)}
            else:
                for r in (cy + d, cy + d + 1):
                    gaps |= {(cx - radius, r), (cx + radius - 1, r)}
        f.frame(cx - radius, cy - radius, cx + radius - 1, cy + radius - 1, k, mirror=False, gaps=gaps)


def theme_river(f, rnd):
    """Water across the field, crossed at a few bridges; forest on the banks."""
    r0 = rnd.randint(f.h // 2 - 5, f.h // 2 - 2)
    f.rect(0, r0, f.w - 1, r0 + 1, "W")
    bridges = rnd.sample(range(1, f.w // 4), 2)
    for bc in bridges:
        f.rect(bc * 2, r0, bc * 2 + 1, r0 + 1, ".")
    if rnd.random() < 0.5:
        f.rect(f.w // 2 - 1, r0, f.w // 2, r0 + 1, ".")
    for bc in range(0, f.w // 4 + 1):
        if rnd.random() < 0.5:
            f.block(bc, r0 // 2 - 1, "F")
        if rnd.random() < 0.45:
            f.block(bc, r0 // 2 + 2, "B")
    if rnd.random() < 0.6:  # a second, narrower stream nearer the base, with a ford in the middle
        r1 = r0 + 6
        if r1 + 1 < f.h - 7:
            f.rect(2, r1, f.w // 2 - 4, r1, "W")
    for bc in range(1, f.w // 4, 2):
        f.block(bc, 2, "B")


def theme_forest(f, rnd):
    """Woods to hide in: enemy tanks under the trees cannot be seen until they come out."""
    for _ in range(f.w * f.h // 55):
        bc, br = rnd.randint(0, f.w // 4), rnd.randint(1, f.h // 2 - 3)
        for dbc in range(rnd.randint(1, 3)):
            for dbr in range(rnd.randint(1, 2)):
                f.block(bc + dbc, br + dbr, "F")
    for _ in range(f.w * f.h // 140):
        f.block(rnd.randint(0, f.w // 4), rnd.randint(1, f.h // 2 - 2), "B")
    # Hedgerows: brick lines through the wood.
    for r in range(5, f.h - 8, 6):
        gap = rnd.randint(2, f.w // 2 - 4)
        for c in range(0, f.w // 2):
            if abs(c - gap) > 1 and rnd.random() < 0.8:
                f.put(c, r, "B")


def theme_pockets(f, rnd):
    """Rock vaults: closed to a plain tank, they open to a tank at level 4 and then give cover."""
    for bc in range(1, f.w // 4, 3):
        for br in range(2, f.h // 2 - 3, 3):
            c, r = bc * 2, br * 2
            f.frame(c - 1, r - 1, c + 2, r + 2, "R")
            inside = rnd.choice("BFB.")
            f.rect(c, r, c + 1, r + 1, inside)
    f.rect(f.w // 2 - 2, f.h // 2 - 1, f.w // 2 + 1, f.h // 2, "B", mirror=False)


def theme_checker(f, rnd):
    """A checkerboard of brick blocks: every lane is crossed by another."""
    rock_rate = rnd.choice([0.0, 0.08, 0.15])
    parity = rnd.randint(0, 1)
    plaza = (rnd.randint(1, f.w // 4 - 1), rnd.randint(2, f.h // 2 - 4))  # an open square somewhere
    for br in range(1, f.h // 2 - 1):
        for bc in range(0, f.w // 4 + 1):
            if abs(bc - plaza[0]) <= 1 and abs(br - plaza[1]) <= 1:
                continue
            if (br + bc) % 2 == parity:
                f.block(bc, br, "R" if rnd.random() < rock_rate else "B")


def theme_bunkers(f, rnd):
    """Brick blockhouses with rock roofs scattered over the field."""
    for _ in range(7):
        bc, br = rnd.randint(0, f.w // 4 - 1), rnd.randint(1, f.h // 2 - 4)
        f.rect(bc * 2, br * 2, bc * 2 + 5, br * 2 + 3, "B")
        f.rect(bc * 2 + 2, br * 2 + 1, bc * 2 + 3, br * 2 + 1, "R")
        f.rect(bc * 2 + 2, br * 2 + 2, bc * 2 + 3, br * 2 + 3, "F")


def theme_zigzag(f, rnd):
    """Diagonal staircases of brick: two chevrons pointing at the base, forest in their lee."""
    for top in (2 + rnd.randint(0, 1), 10 + rnd.randint(0, 1)):
        for i in range(0, f.w // 2):
            c, r = 1 + i, top + i // 2
            if c >= f.w // 2 - 2 or r >= f.h - 8:
                break
            f.put(c, r, "B")
            f.put(c, r + 1, "R" if i % 7 == 6 else "B")
        for i in range(2, f.w // 2 - 4, 3):
            r = top + 3 + i // 2
            if r < f.h - 8:
                f.put(i, r, "F")
                f.put(i + 1, r, "F")


def theme_castle(f, rnd):
    """A castle wall across the field with towers and two gates; the enemy comes from outside."""
    wall = rnd.randint(f.h // 2 - 4, f.h // 2 - 1)
    cx = f.w // 2
    f.rect(0, wall, cx - 1, wall + 1, "B")
    gate = rnd.randint(3, cx - 5)
    f.rect(gate, wall, gate + 1, wall + 1, ".")
    for tower in (1, cx - 3):
        f.rect(tower, wall - 1, tower + 2, wall + 2, "R")
        f.rect(tower + 1, wall, tower + 1, wall + 1, "B")
    f.rect(cx - 1, wall, cx - 1, wall + 1, "B")
    # The keep's bailey: bricks and forest inside the wall, pillars outside.
    for bc in range(1, f.w // 4, 2):
        f.block(bc, 2 + rnd.randint(0, 2), "B")
    for c in range(3, cx - 2, 4):
        f.rect(c, wall + 4, c + 1, wall + 5, rnd.choice("BF"))


def theme_islands(f, rnd):
    """Lakes with wooded islands; the lanes run between the shores."""
    for _ in range(4):
        c = rnd.randint(1, f.w // 2 - 6)
        r = rnd.randint(2, f.h - 14)
        w, h = rnd.randint(4, 6), rnd.randint(3, 5)
        f.rect(c, r, c + w - 1, r + h - 1, "W")
        if w >= 5 and h >= 4:
            f.rect(c + 1, r + 1, c + w - 2, r + h - 2, "F")
    for _ in range(5):
        f.block(rnd.randint(0, f.w // 4), rnd.randint(1, f.h // 2 - 3), "B")


def theme_city(f, rnd):
    """City blocks between avenues: brick houses, a rock tower at a few corners, parks of forest."""
    size = rnd.choice([4, 5])
    for r in range(2, f.h - 8, size + 2):
        for c in range(2, f.w // 2 - 1, size + 2):
            k = rnd.choice("BBBF")
            f.rect(c, r, min(c + size - 1, f.w // 2 - 2), min(r + size - 1, f.h - 9), k)
            if rnd.random() < 0.3:
                f.put(c, r, "R")
    f.rect(0, f.h // 2 - 1, f.w // 2 - 1, f.h // 2, ".")  # the main avenue


def theme_spiral(f, rnd):
    """A brick spiral round the middle: the short way in is through its walls."""
    cx, cy = f.w // 2, f.h // 2 - 2
    shrink = rnd.randint(0, 2)
    c0, r0, c1, r1 = cx - 10 + shrink, cy - 9 + shrink, cx + 9 - shrink, cy + 8 - shrink
    turn = rnd.randint(0, 3)
    while c1 - c0 > 3 and r1 - r0 > 3:
        side = turn % 4
        if side == 0:
            f.rect(c0, r0, c1, r0, "B", mirror=False)
            r0 += 3
        elif side == 1:
            f.rect(c1, r0 - 3, c1, r1, "B", mirror=False)
            c1 -= 3
        elif side == 2:
            f.rect(c0, r1, c1 + 3, r1, "B", mirror=False)
            r1 -= 3
        else:
            f.rect(c0, r0, c0, r1 + 3, "B", mirror=False)
            c0 += 3
        turn += 1
    f.rect(cx - 1, cy - 1, cx, cy, rnd.choice("RF"))


def theme_trenches(f, rnd):
    """Lines of trenches across the field, their gaps staggered: advance line by line."""
    for i, r in enumerate(range(3, f.h - 8, 4)):
        k = "R" if i % 3 == 2 and rnd.random() < 0.6 else "B"
        offset = 2 + (i % 2) * 4 + rnd.randint(0, 1)
        for c in range(0, f.w // 2):
            if (c - offset) % 8 not in (0, 1):
                f.put(c, r, k)


def theme_moat(f, rnd):
    """The base behind a moat with two drawbridges; towers of rock in the field."""
    r = f.h - 9
    f.rect(0, r, f.w // 2 - 1, r + 1, "W")
    bridge = rnd.randint(2, f.w // 2 - 6)
    f.rect(bridge, r, bridge + 1, r + 1, ".")
    for bc in range(1, f.w // 4, 2):
        br = rnd.randint(2, f.h // 2 - 6)
        f.block(bc, br, "R" if rnd.random() < 0.4 else "B")
        f.block(bc, br + 1, "B")
    f.rect(f.w // 2 - 3, 6, f.w // 2 - 1, 7, "F")


def theme_cross(f, rnd):
    """A great cross of brick in the middle, its arms broken by gates; corner redoubts."""
    cx, cy = f.w // 2, f.h // 2 - 2
    arm = min(cy - 2, rnd.randint(8, 10))
    f.rect(cx - 1, cy - arm, cx, cy + arm - 3, "B", mirror=False)
    f.rect(cx - arm - 1, cy - 1, cx + arm, cy, "B", mirror=False)
    for g in (cy - arm + 2 + rnd.randint(0, 2), cy + 2 + rnd.randint(0, 2)):
        f.rect(cx - 1, g, cx, g + 1, ".", mirror=False)
    for g in (cx - arm + 2, cx + arm - 3):
        f.rect(g, cy - 1, g + 1, cy, ".", mirror=False)
    f.rect(cx - 1, cy - 1, cx, cy, "R", mirror=False)
    for c, r in ((3, 3), (3, cy + 3)):
        f.rect(c, r, c + 5, r, "B")
        f.rect(c, r, c, r + 4, "B")
        f.rect(c + 2, r + 2, c + 4, r + 3, rnd.choice("FFB"))


THEMES = ["colonnade", "maze", "keep", "river", "forest", "pockets", "checker", "bunkers", "zigzag", "castle",
          "islands", "city", "spiral", "trenches", "moat", "cross"]
NAMES = {
    "colonnade": ["Colonnade", "Stone Grove", "Pillar Hall", "Long Gallery", "Iron Posts", "Temple Steps"],
    "maze": ["Labyrinth", "Backstreets", "Warren", "Switchback", "Knot Garden", "Rat Run"],
    "keep": ["Ring Fort", "The Keep", "Concentric", "Inner Ward", "Bailey", "Onion Fort"],
    "river": ["Ford", "Two Bridges", "Delta", "Canal Line", "Floodplain", "Weir"],
    "forest": ["Thicket", "Ambush Wood", "Deep Pines", "Hedgerows", "Wild Wood", "Copse"],
    "pockets": ["Steel Pockets", "Vaults", "Lockers", "Strongrooms", "Armoury", "Safe Deposit"],
    "checker": ["Checkerboard", "Parade Ground", "Chessfield", "Tiles", "Quilt", "Draughts"],
    "bunkers": ["Bunkers", "Blockhouses", "Pillboxes", "Redoubts", "Casemates", "Dugouts"],
    "zigzag": ["Staircase", "Zigzag", "Terraces", "Escarpment", "Sawtooth", "Chevron"],
    "castle": ["Castle Wall", "Citadel", "Bastion", "Stronghold", "Curtain Wall", "Barbican"],
    "islands": ["Lake Isles", "Archipelago", "Marsh", "Atolls", "Lagoon", "Fens"],
    "city": ["City Blocks", "Old Town", "Market Square", "Suburbs", "Boulevard", "Downtown"],
    "spiral": ["Spiral", "Whirlpool", "Snail Shell", "Vortex", "Coil", "Nautilus"],
    "trenches": ["Trenches", "No Man's Land", "Front Lines", "Earthworks", "Saps", "The Salient"],
    "moat": ["Moat", "Drawbridge", "Water Gate", "Sluice", "Moat House", "Dike"],
    "cross": ["Crossroads", "Four Winds", "Compass", "Crusader", "Junction", "Quarters"],
}

# Courts: the ground round the base, its first line of defence. The base's own wall is brick and
# falls to a few shells; the court decides from where an enemy can reach it. Rock stops shells for
# good, so a court of rock leaves the enemy a few gates to come through, and the player holds them.
def court_open(f, cx, rnd):
    """Nothing but the base's own wall."""


def court_bastions(f, cx, rnd):
    """Brick bastions on both flanks, shielding the bottom rows."""
    f.rect(cx - 8, f.h - 6, cx - 7, f.h - 1, "B", mirror=False)
    f.rect(cx + 6, f.h - 6, cx + 7, f.h - 1, "B", mirror=False)


def court_rock_flanks(f, cx, rnd):
    """Rock on both flanks of the bottom rows, a brick roof over the base."""
    f.rect(cx - 7, f.h - 4, cx - 6, f.h - 1, "R", mirror=False)
    f.rect(cx + 5, f.h - 4, cx + 6, f.h - 1, "R", mirror=False)
    f.rect(cx - 2, f.h - 7, cx + 1, f.h - 7, "B", mirror=False)


def court_forest(f, cx, rnd):
    """Forest on the flanks to hide in, brick behind it."""
    f.rect(cx - 9, f.h - 4, cx - 7, f.h - 1, "F", mirror=False)
    f.rect(cx + 6, f.h - 4, cx + 8, f.h - 1, "F", mirror=False)
    f.rect(cx - 10, f.h - 5, cx - 10, f.h - 1, "B", mirror=False)
    f.rect(cx + 9, f.h - 5, cx + 9, f.h - 1, "B", mirror=False)


def court_breakwater(f, cx, rnd):
    """A brick breakwater across the court with a gate over the base, rock at its ends."""
    f.rect(cx - 6, f.h - 7, cx + 5, f.h - 7, "B", mirror=False)
    f.rect(cx - 1, f.h - 7, cx, f.h - 7, ".", mirror=False)
    f.rect(cx - 7, f.h - 7, cx - 7, f.h - 5, "R", mirror=False)
    f.rect(cx + 6, f.h - 7, cx + 6, f.h - 5, "R", mirror=False)


def court_redoubt(f, cx, rnd):
    """A ring of rock round the court with a gate on each side and a brick lintel above the base."""
    top = f.h - 8
    f.rect(cx - 8, top, cx + 7, top, "R", mirror=False)
    f.rect(cx - 8, top, cx - 8, f.h - 1, "R", mirror=False)
    f.rect(cx + 7, top, cx + 7, f.h - 1, "R", mirror=False)
    for c in (cx - 5, cx - 4, cx + 3, cx + 4):  # two gates in the top side
        f.put(c, top, ".", mirror=False)
    for r in (f.h - 4, f.h - 3):  # a gate in each flank
        f.put(cx - 8, r, ".", mirror=False)
        f.put(cx + 7, r, ".", mirror=False)
    f.rect(cx - 2, top, cx + 1, top, "B", mirror=False)


# The first chapters guard the base with rock, to learn the game behind; later courts leave it
# more open, and the open ones come more often as the campaign goes on.
EARLY_COURTS = [court_redoubt, court_rock_flanks, court_redoubt, court_breakwater]
LATE_COURTS = [court_redoubt, court_rock_flanks, court_breakwater, court_bastions, court_forest, court_rock_flanks]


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


def size_of(n):
    """Most stages fill the screen; some later ones are larger and the camera follows the tank."""
    if n >= 42 and n % 7 == 0:
        return (34, 30)
    if n >= 60 and n % 10 == 5:
        return (38, 32)
    return (26, 26)


def theme_of(n):
    """Stages 6 … 85 go through the sixteen themes five times, each round in its own order, so
    that the same design never comes twice in a row."""
    order, last = [], None
    for k in range(5):
        round_ = THEMES[:]
        random.Random(500 + k).shuffle(round_)
        if round_[0] == last:
            round_[0], round_[1] = round_[1], round_[0]
        order += round_
        last = round_[-1]
    return order[n - 6]


def make(n):
    w, h = size_of(n)
    large = (w, h) != (26, 26)
    theme = theme_of(n)
    for attempt in range(80):
        rnd = random.Random(7000 + n * 101 + attempt)
        f = Field(w, h)
        globals()["theme_" + theme](f, rnd)
        cx = w // 2
        courts = EARLY_COURTS if n < 20 else LATE_COURTS
        court = court_redoubt if TUNING.get(n, (0, 0))[1] < 0 else rnd.choice(courts)
        court(f, cx, rnd)
        # Keep the ground round the spawns, the base's ring and the player's spawn open.
        side_row = max(10, round(h * 0.4))
        spawns = [(0, 0), (cx - 1, 0), (w - 2, 0), (0, side_row), (w - 2, side_row)]
        for (c, r) in spawns:
            clear(f, c - 1, r - 1, c + 2, r + 2)
        base = (cx - 1, h - 3)  # top-left tile of the base's centre
        clear(f, cx - 4, h - 5, cx + 3, h - 1)
        player = (cx - 5, h - 2)
        clear(f, player[0] - 1, player[1] - 1, player[0] + 2, player[1] + 2)
        corners = [(c + 1, r + 1) for (c, r) in spawns]
        pc = (player[0] + 1, player[1] + 1)
        goals = {(cx - 4 + dc, h - 6 + dr) for dc in range(0, 8) for dr in range(0, 2)}
        if all(reaches(f, s, goals) and reaches(f, s, {pc}) for s in corners):
            break
    else:
        raise SystemExit(f"stage {n}: no layout of theme {theme} lets every spawn reach the base")
    grid = [row[:] for row in f.t]
    for i, (c, r) in enumerate(spawns):
        grid[r][c] = str(i + 1)
    grid[base[1]][base[0]] = "H"
    grid[player[1]][player[0]] = "P"
    counts, types, cap, lives, rate = difficulty(n)
    title = NAMES[theme][(n - 6) // len(THEMES) % len(NAMES[theme])]
    chapter = CHAPTERS[chapter_of(n)[0]][1]
    note = ", larger than the screen: the camera follows the tank" if large else ""
    lines = [
        f"# Stage {n}: {title}",
        f"# Chapter: {chapter}. Theme: {theme}{note}.",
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
    for n in range(6, 86):
        if a.only and n != a.only:
            continue
        if n in HAND_TUNED and not a.force:
            continue
        with open(os.path.join(a.out, f"stage-{n:02d}.txt"), "w") as fh:
            fh.write(make(n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
