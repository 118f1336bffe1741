#!/usr/bin/env python3
"""Plays every stage headless with the autoplay player over several seeds and writes the campaign's
difficulty table, docs/difficulty.md, with a plot of the curve, docs/difficulty.png.

    python3 tools/difficulty.py [--binary build/brigfort] [--seeds 16] [--stages 1-85] [--jobs N]

Each run goes the way a player goes: it opens the main menu (which sets the game's frame rate of
30 a second), presses Play and then the stage's button in the level picker, with "level picked"
and "level unlock" saved as N, so the stage's wave band and items are those of play. The autoplay
player then drives; the run ends at the stage's end or after 3 minutes of game time, when the
autoplay player logs its "Autoplay result" line.
"""
import argparse
import concurrent.futures
import json
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
RESULT = re.compile(r"Autoplay result: stage=(\d+) won=(\d) time=([\d.]+) livesLost=(\d+) kills=(\d+)")
# The menu and the level picker take a few frames; the battle three minutes at 30 frames a second.
CAP = 180.0
FRAMES = 10 + int(CAP) * 30 + 30
INPUT = "2 press PlayButton\n5 press Level {stage}\n"


def play(binary, stage, seed, stages_dir=None):
    """One run; the process is ended as soon as the result line is out."""
    with tempfile.TemporaryDirectory() as save:
        with open(os.path.join(save, "progress.json"), "w") as f:
            json.dump({"ints": {"level picked": stage, "level unlock": stage}, "strings": {}}, f)
        with open(os.path.join(save, "input.txt"), "w") as f:
            f.write(INPUT.format(stage=stage))
        cmd = [binary, "--headless", "--autoplay", "--scene", "Menu", "--input", os.path.join(save, "input.txt"),
               "--frames", str(FRAMES), "--seed", str(seed), "--save-dir", save]
        if stages_dir:
            cmd += ["--stages-dir", stages_dir]
        m = None
        with subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, errors="replace") as proc:
            for line in proc.stdout:
                m = RESULT.search(line)
                if m:
                    proc.kill()
                    break
            proc.wait()
    if not m:
        return {"won": 0, "time": CAP, "lives": None, "kills": None, "ended": False, "timed_out": True}
    won, time = int(m.group(2)), float(m.group(3))
    # The autoplay player reports a stage still going at the cap as not won, at the cap's time.
    return {"won": won, "time": time, "lives": int(m.group(4)), "kills": int(m.group(5)), "ended": True,
            "timed_out": not won and time >= CAP}


def stage_values(stages_dir, stage):
    """The stage file's enemy count, cap and lives, for the table."""
    values = {"enemies": 0, "cap": 4, "lives": 3}
    try:
        with open(os.path.join(stages_dir, f"stage-{stage:02d}.txt")) as f:
            for line in f:
                key, _, value = line.split("#")[0].partition("=")
                key, value = key.strip(), value.strip()
                if key.startswith("numOfBot_"):
                    values["enemies"] += int(value)
                elif key == "maximumOfBotInMap":
                    values["cap"] = int(value)
                elif key == "playerLive":
                    values["lives"] = int(value)
                elif key == "layout":
                    break
    except OSError:
        pass
    return values


def chapters(rows):
    """The rows cut into runs of five stages: 1 … 5, 6 … 10 and on."""
    parts = {}
    for r in rows:
        parts.setdefault((r["stage"] - 1) // 5, []).append(r)
    return [parts[k] for k in sorted(parts)]


def stage_range(text):
    a, _, b = text.partition("-")
    return range(int(a), int(b or a) + 1)


# A small plot, written as a PNG by hand so that the tool needs nothing beyond Python.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", "%": "101001010100101",
}


def write_plot(path, rows):
    w, h, left, bottom, top, right = 900, 360, 50, 40, 20, 20
    img = [[(16, 18, 26)] * w for _ in range(h)]

    def px(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            img[y][x] = c

    def line(x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            px(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def text(x, y, s, c):
        for k, ch in enumerate(s):
            g = DIGITS.get(ch)
            if not g:
                continue
            for i, bit in enumerate(g):
                if bit == "1":
                    for dx in range(2):
                        for dy in range(2):
                            px(x + k * 8 + (i % 3) * 2 + dx, y + (i // 3) * 2 + dy, c)

    pw, ph = w - left - right, h - top - bottom
    axis = (150, 150, 170)
    line(left, top, left, top + ph, axis)
    line(left, top + ph, left + pw, top + ph, axis)
    for pct in (0, 50, 100):
        y = top + ph - ph * pct // 100
        line(left - 4, y, left + pw, y, (40, 44, 60) if pct else axis)
        text(8, y - 5, f"{pct}%", axis)
    n = len(rows)
    xs = lambda i: left + (pw * i) // max(n - 1, 1)
    for i, r in enumerate(rows):
        if r["stage"] % 10 == 0 or r["stage"] == 1:
            text(xs(i) - 8, top + ph + 10, str(r["stage"]), axis)
    win = [(xs(i), top + ph - ph * r["win"] / 100) for i, r in enumerate(rows)]
    tmax = max((r["median"] for r in rows), default=1) or 1
    tim = [(xs(i), top + ph - ph * r["median"] / tmax) for i, r in enumerate(rows)]
    # The trend: the win rate averaged over nine stages around each one.
    avg = []
    for i in range(n):
        part = rows[max(0, i - 4):i + 5]
        avg.append((xs(i), top + ph - ph * sum(r["win"] for r in part) / len(part) / 100))
    for pts, c in ((tim, (90, 160, 255)), (win, (150, 120, 40)), (avg, (255, 220, 90))):
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            line(round(x0), round(y0), round(x1), round(y1), c)
            line(round(x0), round(y0) + 1, round(x1), round(y1) + 1, c)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in img)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "brigfort"))
    ap.add_argument("--seeds", type=int, default=16)
    ap.add_argument("--stages", default="1-85")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--out", default=os.path.join(ROOT, "docs"))
    ap.add_argument("--stages-dir", default=os.path.join(ROOT, "data", "stages"))
    a = ap.parse_args()
    if not os.access(a.binary, os.X_OK):
        print(f"difficulty.py: no game binary at {a.binary}; build it first (cmake --build build) or give --binary", file=sys.stderr)
        return 2
    stages = list(stage_range(a.stages))
    jobs = [(s, seed) for s in stages for seed in range(1, a.seeds + 1)]
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = {pool.submit(play, a.binary, s, seed, a.stages_dir): (s, seed) for s, seed in jobs}
        for fut in concurrent.futures.as_completed(futures):
            results[futures[fut]] = fut.result()
    rows = []
    for s in stages:
        runs = [results[(s, seed)] for seed in range(1, a.seeds + 1)]
        won = [r for r in runs if r["won"]]
        ended = [r for r in runs if r["ended"]]
        rows.append({
            **stage_values(a.stages_dir, s),
            "stage": s,
            "win": round(100 * len(won) / len(runs)),
            "won_runs": len(won),
            "runs": len(runs),
            "out_of_time": sum(1 for r in runs if r["timed_out"]),
            "lost": sum(1 for r in runs if not r["won"] and not r["timed_out"]),
            "median": statistics.median(r["time"] for r in (won or runs)),
            "lives_lost": statistics.median(r["lives"] for r in ended) if ended else 0,
            "kills": statistics.median(r["kills"] for r in ended) if ended else 0,
        })
    won_all = sum(1 for r in rows if r["win"] == 100)
    never = [r["stage"] for r in rows if r["win"] == 0]
    md = ["# Difficulty of the campaign", "",
          "Made by `python3 tools/difficulty.py` (after building `build/brigfort`): every stage played headless by the",
          f"autoplay player with seeds 1 … {a.seeds}, each run at most 3 minutes of game time, entered from the main menu",
          "and the level picker as a player enters it. The run repeats exactly: the same binary, stage files and seeds give",
          "the same table. Median time is over the won runs (all runs when none was won); lives lost and enemy tanks",
          "destroyed are medians over all runs. docs/campaign.md tells how the stages' values are chosen.", "",
          "![win rate by stage (dark yellow), its average over nine stages (bright yellow) and median time",
          "(blue, scaled to the longest)](difficulty.png)", "",
          f"Stages won in every run: {won_all}; stages never won: {', '.join(map(str, never)) if never else 'none'}.", "",
          "Chapters of five stages (the share of all their runs won):", "",
          "| Stages | Win rate | Runs lost | Runs out of time |",
          "|---|---|---|---|"]
    for part in chapters(rows):
        won_runs, runs = sum(r["won_runs"] for r in part), sum(r["runs"] for r in part)
        md.append(f"| {part[0]['stage']} … {part[-1]['stage']} | {round(100 * won_runs / runs)}% | "
                  f"{sum(r['lost'] for r in part)} | {sum(r['out_of_time'] for r in part)} |")
    md += ["", f"A run is lost when the lives or the base are gone; it is out of time when the {CAP / 60:g} minutes end with",
           "enemy tanks still to destroy.", "",
           "| Stage | Enemy tanks | In map at once | Lives | Win rate | Runs lost | Runs out of time | Median time (s) | Lives lost | Enemy tanks destroyed |",
           "|---|---|---|---|---|---|---|---|---|---|"]
    for r in rows:
        md.append(f"| {r['stage']} | {r['enemies']} | {r['cap']} | {r['lives']} | {r['win']}% | {r['lost']} | "
                  f"{r['out_of_time']} | {r['median']:.1f} | {r['lives_lost']:g} | {r['kills']:g} |")
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(a.out, "difficulty.md"), "w") as f:
        f.write("\n".join(md) + "\n")
    write_plot(os.path.join(a.out, "difficulty.png"), rows)
    print(f"{len(rows)} stages; never won by the autoplay player: {never or 'none'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
