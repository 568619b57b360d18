#!/usr/bin/env python3
"""Makes the shipped level set from fixed seeds with `pipepuzzle-tools levels generate`, in the
data folder layout of the data set "MASTER" (packs file, package files, pack folders with one
file a level, wall-set file).

The generator fills whole rectangles with lines; the rest is made here by rule: walls stand on
edges no line crosses, blocks are the cells of one removed line, art levels paint a picture in
artColors, and the tutorial's two boards are written by hand. Levels whose line count falls
outside the pack's bounds after joining are skipped (the next seed is drawn), so every board has
enough lines to be a puzzle.

usage: devtools/levels/make_shipped_levels.py TOOLS_BIN [OUT_DIR] [--verify]   (default: assets/levels)
--verify: every level then passes levels check and levels build and is replayed through play to
a perfect clear.
"""
import json
import os
import random
import subprocess
import sys

# (width, height, min, max): the generator's settings per board size, and the line count a
# shipped board keeps after joining.
SETTINGS = {
    (5, 5): (3, 6, 4, 7), (6, 6): (4, 8, 5, 9), (7, 7): (5, 9, 6, 11), (8, 8): (6, 11, 7, 13),
    (9, 9): (7, 12, 8, 15), (7, 9): (6, 11, 7, 13), (10, 10): (8, 17, 6, 16), (11, 11): (9, 17, 6, 16),
    (12, 12): (10, 17, 6, 16),
}

BASE_SEED = 20260000

# Time-attack packs open with the hub's time-attack button: at 50 cleared levels.
TIME_ATTACK_UNLOCK = 50


def corners(cells):
    out = [cells[0]]
    for i in range(1, len(cells) - 1):
        if cells[i] - cells[i - 1] != cells[i + 1] - cells[i]:
            out.append(cells[i])
    out.append(cells[-1])
    return out


def generate(tool, w, h, count, seed):
    """`count` generated boards of w x h with enough lines, as full cell lists."""
    gmin, gmax, keep_min, keep_max = SETTINGS[(w, h)]
    boards = []
    batch = 0
    while len(boards) < count:
        run = subprocess.run([tool, "levels", "generate", "--width", str(w), "--height", str(h), "--min", str(gmin),
                              "--max", str(gmax), "--count", str(count), "--seed", str(seed * 1000 + batch),
                              "--json"], capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit("levels generate failed: " + run.stdout[-400:] + run.stderr)
        for line in run.stdout.splitlines():
            j = json.loads(line)
            flows = j.get("level", {}).get("flows")
            if flows and keep_min <= len(flows) <= keep_max and len(boards) < count:
                boards.append(flows)
        batch += 1
    return boards


def free_edges(w, h, flows):
    steps = set()
    for f in flows:
        for a, b in zip(f, f[1:]):
            steps.add((min(a, b), max(a, b)))
    edges = []
    for c in range(w * h):
        if c % w < w - 1 and (c, c + 1) not in steps:
            edges.append([c, c + 1])
        if c // w < h - 1 and (c, c + w) not in steps:
            edges.append([c, c + w])
    return edges


def level(pack, num, w, h, flows, walls=None, blocks=None, art=None):
    return {"key": "%s.%d" % (pack, num), "author": "generator", "num": num, "width": w, "height": h,
            "flows": [corners(f) for f in flows], "walls": walls, "blocks": blocks, "isArtLevel": art is not None,
            "artWalls": None, "artColors": art}


def plain_pack(tool, name, sizes, per_size, seed):
    out = []
    for s, size in enumerate(sizes):
        for flows in generate(tool, size, size, per_size, seed + s):
            out.append(level(name, len(out), size, size, flows))
    return out


def wall_pack(tool, seed):
    out = []
    rng = random.Random(seed)
    for s, size in enumerate([6, 7, 8, 9]):
        for flows in generate(tool, size, size, 15, seed + s):
            num = len(out)
            blocks = None
            if num >= 15:
                # The shortest line leaves the board: its cells become blocks.
                gone = min(range(len(flows)), key=lambda k: len(flows[k]))
                blocks = sorted(flows[gone])
                flows = flows[:gone] + flows[gone + 1:]
            edges = free_edges(size, size, flows)
            rng.shuffle(edges)
            walls = sorted(e for e in edges[:size - 2] if not blocks or (e[0] not in blocks and e[1] not in blocks))
            out.append(level("wall", num, size, size, flows, walls or None, blocks))
    return out


def art_pack(tool, seed):
    """7 x 9 boards painted with rings around the centre: art colour = ring index."""
    out = []
    for flows in generate(tool, 7, 9, 20, seed):
        num = len(out)
        rings = {}
        for c in range(63):
            x, y = c % 7, c // 7
            k = (max(abs(x - 3), abs(y - 4)) + num) % 5
            rings.setdefault(k, []).append(c)
        out.append(level("art", num, 7, 9, flows, art=[rings.get(k, []) for k in range(5)]))
    return out


def tutorial():
    # Hand-made 5 x 5 boards; level 0's line 0 runs 16, 17, 18.
    a = [[16, 17, 18], [0, 1, 2, 3, 4, 9, 14, 19, 24, 23, 22, 21, 20, 15, 10, 5], [6, 7, 8, 13, 12, 11]]
    b = [[0, 5, 10, 15, 20], [1, 2, 3, 4, 9, 8, 7, 6, 11, 12], [13, 14, 19, 18, 17, 16, 21, 22, 23, 24]]
    return [level("tutorial", 0, 5, 5, a), level("tutorial", 1, 5, 5, b)]


def entry(num, name, category, is_open, unlock, on_sale=False, color="blue"):
    return {"key": "packs.packs.%d" % num, "un": None, "num": num, "name": name,
            "title": "PACK_TITLE_" + name.upper(), "levelSceneTitle": ["PACK_PAGE_%s_1" % name.upper()],
            "description": "PACK_DESC_" + name.upper(),
            # Packs that open by cleared levels tell how many; the others open from the start or for coins.
            "unlockDescription": "PACK_UNLOCK_%d" % unlock if unlock else None, "releaseVersion": "1.0.0",
            "packCategory": category, "onSale": on_sale, "onLive": category != "BASIC" or num != 0,
            "color": color, "isOpen": is_open, "unlockLevelNumber": unlock, "prevOrder": num,
            "author": "generator", "levels": name + "_package"}


def full_path(corner_cells, w):
    path = [corner_cells[0]]
    for target in corner_cells[1:]:
        cur = path[-1]
        step = (1 if target > cur else -1) if abs(target - cur) < w and cur // w == target // w else (w if target > cur else -w)
        while cur != target:
            cur += step
            path.append(cur)
    return path


def verify(tool, out, packs):
    """Every level passes levels check and levels build, and its lines replayed through play
    clear it perfectly (one move a line)."""
    built = os.path.join(out, "..", "Data.Root.verify.bin")
    for cmd in ([tool, "levels", "build", out, built], [tool, "levels", "check", built]):
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit(" ".join(cmd) + " failed:\n" + run.stdout[-2000:] + run.stderr[-2000:])
    for p, (_, levels) in enumerate(packs):
        for i, lv in enumerate(levels):
            script = " ".join("d%d %s u w1" % (path[0], " ".join("m%d" % c for c in path[1:]))
                              for path in (full_path(f, lv["width"]) for f in lv["flows"]))
            run = subprocess.run([tool, "play", built, str(p), str(i), "--json", "--script", script],
                                 capture_output=True, text=True)
            last = json.loads(run.stdout.splitlines()[-1]) if run.returncode == 0 and run.stdout else {}
            if last != {"cleared": True, "moves": len(lv["flows"])}:
                raise SystemExit("pack %d level %d is not cleared by its lines: %s %s" % (p, i, last, run.stderr))
    os.remove(built)


def dump(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False) + "\n"


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(value))


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    tool = sys.argv[1]
    args = [a for a in sys.argv[2:] if a != "--verify"]
    out = args[0] if args else "assets/levels"
    five_to_nine = [5, 6, 7, 8, 9]
    packs = [
        (entry(0, "tutorial", "BASIC", True, 0), tutorial()),
        (entry(1, "regular", "BASIC", True, 0), plain_pack(tool, "regular", five_to_nine, 30, BASE_SEED + 100)),
        (entry(2, "art", "BASIC", False, 30, color="pink"), art_pack(tool, BASE_SEED + 200)),
        (entry(3, "regular2", "BASIC", False, 60), plain_pack(tool, "regular2", five_to_nine, 30, BASE_SEED + 300)),
        (entry(4, "wall", "BONUS", False, 20, color="brown"), wall_pack(tool, BASE_SEED + 400)),
    ]
    for i, size in enumerate(five_to_nine):
        name = "%dx%d" % (size, size)
        packs.append((entry(5 + i, name, "PREMIUM", False, 0, on_sale=True, color="purple"),
                      plain_pack(tool, name, [size], 100, BASE_SEED + 500 + 10 * i)))
    for i, size in enumerate([10, 11, 12]):
        name = "%dx%d" % (size, size)
        packs.append((entry(10 + i, name, "PREMIUM", False, 0, on_sale=True, color="red"),
                      plain_pack(tool, name, [size], 30, BASE_SEED + 600 + 10 * i)))
    packs.append((entry(13, "regular_package_time", "TIME", False, TIME_ATTACK_UNLOCK, color="yellow"),
                  plain_pack(tool, "regular_package_time", five_to_nine, 6, BASE_SEED + 700)))
    packs.append((entry(14, "5x5_package_time", "TIME", False, TIME_ATTACK_UNLOCK, color="yellow"),
                  plain_pack(tool, "5x5_package_time", [5], 30, BASE_SEED + 800)))

    master = os.path.join(out, "MASTER")
    for p, (pack, levels) in enumerate(packs):
        write(os.path.join(master, pack["levels"] + ".txt"), levels)
        folder = os.path.join(master, "000_NORMAL", "%03d_%s" % (p, pack["name"]))
        for i, lv in enumerate(levels):
            write(os.path.join(folder, "%d.txt" % (i + 1)), [lv])
    write(os.path.join(master, "packs.txt"), [pack for pack, _ in packs])
    write(os.path.join(out, "MASTERwalls.txt"), [])
    if "--verify" in sys.argv:
        verify(tool, out, packs)


if __name__ == "__main__":
    main()
