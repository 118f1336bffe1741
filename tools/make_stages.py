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

    python3 tools/make_stages.py [--only N] [--force] [--out DIR] [--check]
"""
import argparse
import os
import random
import sys
from collections import deque

import stage_designs
from stage_designs import EARLY_COURTS, LATE_COURTS, NAMES, THEMES, Field, clear, court_redoubt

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


# Tuning after the difficulty runs (docs/difficulty.md): each stage's values are moved off the
# schedule until the autoplay player's win rate, over seeds 1 … 48, falls steadily over the
# campaign. Each entry is (extra lives, change of the cap of tanks in the map[, tanks fewer[,
# change of the special-tank rate]]); negative lives or cap make a stage harder. Most stages are lost by the base, so the cap
# and the count of tanks weigh far more than the lives; a larger map that runs out of time gets a
# higher cap, so that its tanks come out to be fought.
TUNING = {10: (0, -1, 6), 11: (0, -1), 13: (0, -1, 6, 20), 15: (0, 2, 9, 20), 16: (0, 2, 6), 18: (0, 2, 6),
          21: (0, 0, 3), 22: (0, -1, 6), 24: (0, 1), 25: (-1, 0), 28: (0, 1, 6), 29: (-1, 0),
          30: (0, 0, 3, 20), 32: (0, 0, 3, 40), 37: (-2, 2), 39: (-1, 0), 40: (0, -2, 3, 20), 41: (0, 1),
          42: (0, 0, 0, 20), 44: (0, 0, 3, 40), 45: (0, 0, 0, 20), 46: (0, -2, 3, 20), 47: (1, 2),
          49: (0, -2), 51: (-1, 1), 52: (-2, 0), 53: (-1, 0), 54: (-1, 1), 55: (-1, 0), 56: (-1, 0),
          57: (-2, 0), 58: (-1, 0), 59: (0, -2, 6, 20), 60: (2, 0), 62: (-2, 0), 64: (1, 2), 65: (0, -2),
          67: (-2, 0), 68: (-2, 0), 69: (1, -1), 70: (-2, 0), 71: (0, 0, 0, 20), 72: (-1, 1),
          73: (2, 1, 0, 40), 75: (-1, 0), 76: (-1, 1), 77: (0, 1), 78: (-1, -1), 79: (-1, 0),
          81: (0, -1, 0, 40), 82: (2, -1), 83: (-1, 1), 85: (0, 1)}


# Stages whose base is held by the rock redoubt whatever the draw: those the autoplay player could
# not win once with the court they first had (most such stages were lost by the base, not by the
# lives). The court is part of the map, so it no longer follows the values in TUNING.
REDOUBT_COURTS = {17, 27, 39, 50, 53, 55, 60, 61, 63, 66, 67, 69, 71, 73, 74, 75, 76, 77, 78, 79, 81, 82, 84}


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
    extra_lives, cap_change, fewer, rate_change = (TUNING.get(n, (0, 0)) + (0, 0))[:4]
    for _ in range(fewer):  # the weakest kinds go first
        t = next(t for t in range(4) if counts[t] > 1)
        counts[t] -= 1
    return counts, types, max(1, cap + cap_change), max(1, lives + extra_lives), rate + rate_change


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
        getattr(stage_designs, "theme_" + theme)(f, rnd)
        cx = w // 2
        courts = EARLY_COURTS if n < 20 else LATE_COURTS
        court = court_redoubt if n in REDOUBT_COURTS else rnd.choice(courts)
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
    ap.add_argument("--check", action="store_true",
                    help="write nothing; report each stage whose file in the folder is not what the tool makes")
    a = ap.parse_args()
    if not a.check:
        os.makedirs(a.out, exist_ok=True)
    stale = 0
    for n in range(6, 86):
        if a.only and n != a.only:
            continue
        if n in HAND_TUNED and not a.force:
            continue
        path = os.path.join(a.out, f"stage-{n:02d}.txt")
        text = make(n)
        if a.check:
            problem = differs(path, text)
            if problem:
                print(f"{path}: {problem}; remake it with tools/make_stages.py", file=sys.stderr)
                stale += 1
            continue
        with open(path, "w") as fh:
            fh.write(text)
    return 1 if stale else 0


def differs(path, text):
    """What sets the file at path apart from text, or None when they are the same."""
    try:
        with open(path) as fh:
            have = fh.read()
    except OSError as e:
        return f"cannot be read ({e.strerror})"
    if have == text:
        return None
    head, _, rows = have.partition("\nlayout\n")
    want_head, _, want_rows = text.partition("\nlayout\n")
    if rows != want_rows:
        return "its map differs from the tool's"
    line = next(k + 1 for k, (x, y) in enumerate(zip(head.split("\n") + [""], want_head.split("\n") + [""])) if x != y)
    return f"line {line} of its header differs from the tool's"


if __name__ == "__main__":
    sys.exit(main())
