#!/usr/bin/env python3
"""Writes the starter level sources of assets/levels/ (deterministic: same output every run).

Each level is a full board: a random Hamiltonian path over the grid (backbite moves from a
serpentine, seeded per level) cut into flows of three or more cells, so every cell lies on
exactly one flow and every flow steps between neighbouring cells. Flows are written as corner
cells (ends and bends). Levels of the second pack also get walls on edges no flow crosses.

usage: devtools/levels/generate_starter_levels.py [OUT_DIR]   (default: assets/levels)
"""
import json
import os
import random
import sys

SIZES = [5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8]


def neighbours(c, w, h):
    x, y = c % w, c // w
    if x > 0:
        yield c - 1
    if x < w - 1:
        yield c + 1
    if y > 0:
        yield c - w
    if y < h - 1:
        yield c + w


def hamiltonian_path(w, h, rng):
    path = []
    for y in range(h):
        row = [x + y * w for x in range(w)]
        path += row if y % 2 == 0 else row[::-1]
    for _ in range(w * h * 40):
        if rng.random() < 0.5:
            path.reverse()
        end = path[-1]
        n = rng.choice(list(neighbours(end, w, h)))
        i = path.index(n)
        if i == len(path) - 2:
            continue
        path[i + 1:] = path[i + 1:][::-1]
    return path


def cut(path, flows, rng):
    """Cuts the path into `flows` runs of at least three cells."""
    n = len(path)
    spare = n - 3 * flows
    weights = [rng.random() for _ in range(flows)]
    total = sum(weights)
    lengths = [3 + int(spare * wt / total) for wt in weights]
    lengths[-1] += n - sum(lengths)
    out, at = [], 0
    for ln in lengths:
        out.append(path[at:at + ln])
        at += ln
    return out


def corners(cells):
    out = [cells[0]]
    for i in range(1, len(cells) - 1):
        if cells[i] - cells[i - 1] != cells[i + 1] - cells[i]:
            out.append(cells[i])
    out.append(cells[-1])
    return out


def walls_for(w, h, flows, count, rng):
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
    rng.shuffle(edges)
    return sorted(edges[:count])


def level(pack_name, num, size, seed, with_walls):
    rng = random.Random(seed)
    w = h = size
    flow_count = size - 1 + rng.randint(0, 1)
    paths = cut(hamiltonian_path(w, h, rng), flow_count, rng)
    walls = walls_for(w, h, paths, rng.randint(2, size - 2), rng) if with_walls else None
    return {
        "key": "%s.%d" % (pack_name, num),
        "author": "starter",
        "num": num,
        "width": w,
        "height": h,
        "flows": [corners(p) for p in paths],
        "walls": walls,
        "blocks": None,
        "isArtLevel": False,
        "artWalls": None,
        "artColors": None,
    }


PACKS = [
    dict(key="packs.packs.0", un=None, num=0, name="classic", title="PACK_TITLE_CLASSIC",
         levelSceneTitle=["PACK_PAGE_CLASSIC_1"], description="PACK_DESC_CLASSIC", unlockDescription=None,
         releaseVersion="1.0.0", packCategory="BASIC", onSale=False, onLive=True, color="blue", isOpen=True,
         unlockLevelNumber=0, prevOrder=0, author="starter"),
    dict(key="packs.packs.1", un=None, num=1, name="walls", title="PACK_TITLE_WALLS",
         levelSceneTitle=["PACK_PAGE_WALLS_1"], description="PACK_DESC_WALLS", unlockDescription="PACK_UNLOCK_6",
         releaseVersion="1.0.0", packCategory="BONUS", onSale=False, onLive=True, color="pink", isOpen=False,
         unlockLevelNumber=6, prevOrder=1, author="starter"),
]


def dump(value):
    """Compact JSON as the editor writes it."""
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False) + "\n"


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(value))


def main():
    """The data folder layout of the data set "MASTER": the packs file, a package file per pack,
    the pack folders with one file per level, and the wall-set file."""
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/levels"
    master = os.path.join(out, "MASTER")
    entries = []
    for p, pack in enumerate(PACKS):
        levels = [level(pack["name"], i, size, 1000 * (p + 1) + i, p == 1) for i, size in enumerate(SIZES)]
        entries.append(dict(pack, levels=pack["name"] + "_package"))
        write(os.path.join(master, pack["name"] + "_package.txt"), levels)
        folder = os.path.join(master, "000_NORMAL", "%03d_%s" % (p, pack["name"]))
        for i, lv in enumerate(levels):
            write(os.path.join(folder, "%d.txt" % (i + 1)), [lv])
    write(os.path.join(master, "packs.txt"), entries)
    write(os.path.join(out, "MASTERwalls.txt"), [])


if __name__ == "__main__":
    main()
