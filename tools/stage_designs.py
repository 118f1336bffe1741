"""The campaign's stage designs: the field a layout is drawn on, the sixteen set pieces (themes)
with their names, and the courts round the base. tools/make_stages.py picks one of each for a
stage and checks what it drew; docs/campaign.md tells the themes.
"""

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
