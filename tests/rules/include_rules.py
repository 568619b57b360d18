#!/usr/bin/env python3
"""Fails on an #include that crosses the layers the wrong way.

Usage: include_rules.py SOURCE_ROOT
First checks the fixture tree beside this script reports exactly the violations listed in its
expected.txt, then checks SOURCE_ROOT. Each violation is printed as file:line: include; a listed
framework facade that no longer exists fails the check too.
"""
import os
import re
import sys

LOW = ["engine", "sdk"]
FRAMEWORK = ["foundation", "presentation"]
GAME = ["puzzle", "economy", "metagame", "live", "playerdata", "analytics", "devtools"]
TOP = LOW + FRAMEWORK + GAME + ["app", "tests", "bench"]

# The game facades the framework is meant to call: wallet, ads, login, analytics.
FRAMEWORK_FACADES = {
    "economy/store/wallet.h",
    "economy/ads/ad_manager.h",
    "playerdata/login/login_helper.h",
    "analytics/analytics_helper.h",
}

# The folders each folder may include.
ALLOWED = {
    "engine": {"engine"},
    "sdk": {"engine", "sdk"},
    **{f: set(LOW + FRAMEWORK) for f in FRAMEWORK},
    **{g: set(LOW + FRAMEWORK + GAME) for g in GAME},
    "app": set(LOW + FRAMEWORK + GAME + ["app"]),
    "bench": set(LOW + FRAMEWORK + GAME + ["app", "bench"]),
    "tests": set(TOP),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def target_of(root, path, kind, name):
    """The root-relative path an include names, or None for one outside the project."""
    if kind == '"':
        local = os.path.join(os.path.dirname(path), name)
        if os.path.exists(local):
            return os.path.relpath(os.path.normpath(local), root).replace(os.sep, "/")
    if name.split("/", 1)[0] in TOP:
        return name
    return None


def allowed(src_top, target):
    dst_top = target.split("/", 1)[0]
    if dst_top in ALLOWED[src_top]:
        return True
    return src_top in FRAMEWORK and target in FRAMEWORK_FACADES


def violations(root, skip=()):
    found = []
    for top in TOP:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if os.path.join(dirpath, d) not in skip)
            for filename in sorted(filenames):
                if not filename.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, filename)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = target_of(root, path, m.group(1), m.group(2))
                        if target and not allowed(top, target):
                            rel = os.path.relpath(path, root).replace(os.sep, "/")
                            found.append(f"{rel}:{lineno}: {m.group(2)}")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    fixture = os.path.join(here, "fixtures", "includes")
    with open(os.path.join(fixture, "expected.txt"), encoding="utf-8") as f:
        expected = [line.strip() for line in f if line.strip()]
    got = violations(fixture)
    if got != expected:
        print("include rules self-test: the fixture tree reports")
        print("\n".join(got) or "(nothing)")
        print("instead of")
        print("\n".join(expected))
        return 1

    root = os.path.abspath(sys.argv[1])
    bad = violations(root, skip={os.path.join(root, "tests", "rules", "fixtures")})
    for line in bad:
        print(f"{line}  (breaks the include rules)")
    # A facade that was moved or renamed must leave the list, not linger as a blind spot.
    missing = [name for name in sorted(FRAMEWORK_FACADES) if not os.path.exists(os.path.join(root, name))]
    for name in missing:
        print(f"{name}: listed as a framework facade but missing")
    if bad:
        print(f"{len(bad)} include(s) break the layer rules")
    return 1 if bad or missing else 0


if __name__ == "__main__":
    sys.exit(main())
