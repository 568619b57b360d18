#!/usr/bin/env python3
"""Fails on process-wide mutable state outside the allow-list.

Mutable state of the system's classes lives in per-world services; the only process-wide
mutable statics are the platform's own, each listed in static_state_allow.txt as
`path: name  # reason`. Reported kinds: class static data members, function-local statics,
namespace-scope variables (anonymous namespaces included) and thread_local variables.
const/constexpr data, static functions, static_assert and static_cast are not state.

  static_state.py [--root DIR] [--allow FILE] [FOLDER...]
  static_state.py --self-test        # runs the check on tests/rules/fixtures
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDERS = ["engine", "sdk", "foundation", "presentation", "puzzle", "economy", "metagame",
           "live", "playerdata", "analytics", "devtools", "app"]

IDENT = re.compile(r"[A-Za-z_]\w*")
SKIP_FIRST = {"using", "typedef", "namespace", "friend", "static_assert", "extern", "class", "struct",
              "union", "enum", "concept", "requires"}
CLASS_KEYS = {"class", "struct", "union", "enum"}


def strip_source(text):
    """Blanks comments, string/char literals and preprocessor lines, keeping line breaks."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # Preprocessor line, with continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40]) if c in 'uULR' else None
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + m.group(1) + '"'
            end = text.find(close, i + m.end())
            end = n if end < 0 else end + len(close)
            out.append('""' + "".join("\n" for ch in text[i:end] if ch == "\n"))
            i = end
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            line_start = False
            continue
        out.append(c)
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    return "".join(out)


def split_top(s, stops):
    """Index of the first char of `stops` outside (), [], <> and {}; -1 when none."""
    depth = 0
    angle = 0
    for i, c in enumerate(s):
        if depth == 0 and angle == 0 and c in stops:
            return i
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and c == "<":
            angle += 1
        elif depth == 0 and c == ">" and angle > 0:
            angle -= 1
    return -1


def skip_group(s, open_char, close_char):
    """s without its leading balanced group (s starts with open_char)."""
    depth = 0
    for i, c in enumerate(s):
        depth += c == open_char
        depth -= c == close_char
        if depth == 0:
            return s[i + 1:].strip()
    return ""


def strip_template(head):
    """head without its template parameter lists and requires-clause; None for an explicit
    instantiation."""
    head = head.strip()
    while head.startswith("template"):
        rest = head[len("template"):].lstrip()
        if not rest.startswith("<"):
            return None
        head = skip_group(rest, "<", ">")
        if re.match(r"requires\b", head):
            rest = head[len("requires"):].lstrip()
            if rest.startswith("("):
                head = skip_group(rest, "(", ")")
            else:  # a concept name: requires std::integral<T>
                m = re.match(r"[\w:]+\s*", rest)
                rest = rest[m.end():] if m else rest
                head = skip_group(rest, "<", ">") if rest.startswith("<") else rest.strip()
    return head


def tokens(s):
    return IDENT.findall(s)


def is_const(decl):
    while True:  # a const inside template arguments says nothing about the variable
        plain = re.sub(r"<[^<>]*>", " ", decl)
        if plain == decl:
            break
        decl = plain
    toks = re.findall(r"[A-Za-z_]\w*|\*|&", decl)
    if "constexpr" in toks:
        return True
    if "const" not in toks:
        return False
    stars = [i for i, t in enumerate(toks) if t == "*"]
    return not stars or "const" in toks[stars[-1] + 1:]


def declarator(stmt, paren_init=False):
    """(text before the initialiser, name) of a variable declaration, or None for a function.
    paren_init: a '(' starts an initialiser (block scope has no static function declarations)."""
    stop = split_top(stmt, "=({;")
    if stop >= 0 and stmt[stop] == "(" and not paren_init:
        return None
    decl = stmt[:stop] if stop >= 0 else stmt
    if "operator" in tokens(decl):
        return None
    decl = re.sub(r"\[[^\]]*\]\s*$", "", decl.strip()).strip()
    m = re.search(r"((?:[A-Za-z_]\w*\s*::\s*)*~?[A-Za-z_]\w*)\s*$", decl)
    if not m:
        return None
    name = re.sub(r"\s+", "", m.group(1))
    type_part = decl[:m.start()].strip()
    if not type_part or type_part.endswith("::"):
        return None  # a lone name: macro call or expression, not a declaration
    return decl, name


def func_name(head):
    """Name of the function whose body follows `head`, as written (qualified)."""
    h = strip_template(head) or head
    i = split_top(h, "(")
    if i < 0:
        return None
    m = re.search(r"((?:[A-Za-z_]\w*\s*(?:<[^<>]*>)?\s*::\s*)*~?[A-Za-z_]\w*)\s*$", h[:i])
    return re.sub(r"\s+", "", m.group(1)) if m else None


class Block:
    # kind: "ns", "class", "func" (function bodies and anything inside them), "init"
    def __init__(self, kind, name=None):
        self.kind = kind
        self.name = name


def classify_brace(head):
    """What a '{' opens, given the statement head before it at namespace or class scope."""
    h = strip_template(head)
    if h is None or head.count("(") > head.count(")"):
        return Block("init")  # explicit instantiation, or a default argument `= {}`
    toks = tokens(h)
    if "operator" in toks:
        return Block("func", func_name(h))
    if toks[:1] == ["namespace"] or toks[:2] == ["inline", "namespace"]:
        return Block("ns")
    if toks[:1] == ["extern"] and '""' in h and len(toks) == 1:
        return Block("ns")
    eq = split_top(h, "=")
    paren = split_top(h, "(")
    if eq >= 0 and (paren < 0 or eq < paren):
        return Block("init")
    keys = [t for t in toks if t in CLASS_KEYS]
    if keys:
        kpos = re.search(r"\b(class|struct|union|enum)\b", h).start()
        if paren < 0 or kpos < paren:
            if toks[0] == "enum" or "enum" in toks[:2]:
                return Block("init")
            m = re.match(r"\s*(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\s*\([^)]*\)\s*)?"
                         r"([A-Za-z_]\w*)", h[kpos:])
            return Block("class", m.group(1) if m else "<anonymous>")
    if paren >= 0:
        # A member initialiser `: a_(1), b_{2}` before the body.
        if re.search(r"\)\s*(?:noexcept\s*)?:", h) and re.search(r"[\w>]\s*$", h):
            return Block("init")
        return Block("func", func_name(h))
    return Block("init")


def scan_text(text):
    """Yields (line, name, declaration, kind) for every mutable static in a source text."""
    src = strip_source(text)
    stack = [Block("ns")]
    head_start = 0  # start of the current statement at namespace/class scope
    found = []

    def line_of(pos):
        return src.count("\n", 0, pos) + 1

    def check_statement(start, end):
        stmt = src[start:end]
        lead = len(stmt) - len(stmt.lstrip())
        pos = start + lead
        stmt = re.sub(r"\s+", " ", stmt).strip()
        if not stmt:
            return
        scope = stack[-1]
        stmt = re.sub(r"^(?:(?:public|private|protected)\s*:\s*)+", "", stmt)
        stmt = re.sub(r"\[\[[^\]]*\]\]\s*", "", stmt)
        s = strip_template(stmt)
        if s is None:
            return
        toks = tokens(s)
        if not toks or toks[0] in SKIP_FIRST:
            return
        if scope.kind == "class":
            if "static" not in toks and "thread_local" not in toks:
                return
            d = declarator(s)
            if d and not is_const(d[0]):
                cls = "::".join(b.name for b in stack if b.kind == "class")
                found.append((line_of(pos), f"{cls}::{d[1]}", d[0], "class static"))
            return
        d = declarator(s)
        if d and not is_const(d[0]):
            found.append((line_of(pos), d[1], d[0], "namespace-scope"))

    i, n = 0, len(src)
    while i < n:
        c = src[i]
        scope = stack[-1]
        if scope.kind in ("ns", "class"):
            if c == ";":
                check_statement(head_start, i)
                head_start = i + 1
            elif c == "{":
                blk = classify_brace(src[head_start:i])
                if blk.kind in ("func", "init"):
                    # Skip to the matching brace, looking for statics inside.
                    i = scan_body(src, i, stack, blk, found, line_of)
                    if blk.kind == "func":
                        head_start = i + 1
                    i += 1
                    continue
                stack.append(blk)
                head_start = i + 1
            elif c == "}":
                if len(stack) > 1:
                    stack.pop()
                head_start = i + 1
            elif c == ":" and scope.kind == "class":
                if re.fullmatch(r"\s*(public|private|protected)\s*", src[head_start:i]):
                    head_start = i + 1
        i += 1
    return found


def scan_body(src, open_pos, stack, blk, found, line_of):
    """Scans a function body or initialiser from its '{'; returns the index of its '}'."""
    stack.append(blk)
    depth = 0
    stmt_start = open_pos + 1
    i = open_pos
    n = len(src)
    while i < n:
        c = src[i]
        if c == "{":
            depth += 1
            stmt_start = i + 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                stack.pop()
                return i
            stmt_start = i + 1
        elif c == ";":
            stmt_start = i + 1
        elif c in "st" and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == "_")):
            m = re.match(r"(static|thread_local)\b", src[i:i + 13])
            if m and not src[stmt_start:i].strip():
                end = i
                d = 0
                while end < n:
                    ch = src[end]
                    if ch in "([":
                        d += 1
                    elif ch in ")]":
                        d -= 1
                    elif d == 0 and ch in ";{=":
                        break
                    end += 1
                stmt = re.sub(r"\s+", " ", src[i:end]).strip()
                dcl = declarator(stmt, paren_init=True)
                if dcl and not is_const(dcl[0]):
                    fn = next((b.name for b in stack if b.kind == "func" and b.name), None)
                    owner = [b.name for b in stack if b.kind == "class"] + ([fn] if fn else [])
                    found.append((line_of(i), "::".join(owner + [dcl[1]]), dcl[0], "function-local"))
        i += 1
    stack.pop()
    return n - 1


def read_allow(path):
    allow = {}
    with open(path, encoding="utf-8") as f:
        for num, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                sys.exit(f"{path}:{num}: expected `path: name  # reason`")
            file, name = (p.strip() for p in line.split(":", 1))
            if "#" not in raw:
                sys.exit(f"{path}:{num}: {file}: {name} has no reason")
            allow[(file, name)] = num
    return allow


def check(root, allow_path, folders):
    allow = read_allow(allow_path)
    used = set()
    bad = []
    for folder in folders:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for fn in sorted(filenames):
                if not fn.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, fn)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line, name, decl, kind in scan_text(text):
                    key = (rel, name)
                    if key in allow:
                        used.add(key)
                    else:
                        bad.append(f"{rel}:{line}: {kind} `{name}`: {decl}")
    for line in bad:
        print(line)
    stale = [f"{allow_path}:{num}: {file}: {name} matches nothing; delete the entry"
             for (file, name), num in sorted(allow.items(), key=lambda kv: kv[1])
             if (file, name) not in used]
    for line in stale:
        print(line)
    if bad:
        print(f"{len(bad)} mutable static(s) outside the allow-list: move them into a per-world "
              "service (World::Current().Service<T>()) or, if the platform itself is "
              f"process-wide, list them in {os.path.basename(allow_path)} with a reason.")
    return 1 if bad or stale else 0


def self_test():
    """Runs the check on the fixture tree: each line marked `// FORBIDDEN` must be reported,
    nothing else, and the exit code must be non-zero."""
    fixtures = os.path.join(HERE, "fixtures")
    proc = subprocess.run([sys.executable, os.path.abspath(__file__), "--root", fixtures,
                           "--allow", os.path.join(fixtures, "allow.txt"), "engine"],
                          capture_output=True, text=True)
    reported = set(re.findall(r"^(\S+?):(\d+): ", proc.stdout, re.M))
    reported = {(f, int(n)) for f, n in reported if not f.endswith("allow.txt")}
    expected = set()
    for dirpath, _, filenames in os.walk(os.path.join(fixtures, "engine")):
        for fn in filenames:
            full = os.path.join(dirpath, fn)
            rel = os.path.relpath(full, fixtures).replace(os.sep, "/")
            with open(full, encoding="utf-8") as f:
                for num, line in enumerate(f, 1):
                    if "// FORBIDDEN" in line:
                        expected.add((rel, num))
    ok = True
    for miss in sorted(expected - reported):
        print(f"self-test: not reported: {miss[0]}:{miss[1]}")
        ok = False
    for extra in sorted(reported - expected):
        print(f"self-test: reported but allowed or not state: {extra[0]}:{extra[1]}")
        ok = False
    if "stale.cpp: gone" not in proc.stdout:
        print("self-test: a stale allow-list entry was not reported")
        ok = False
    if proc.returncode == 0:
        print("self-test: exit code 0 despite forbidden statics")
        ok = False
    if not ok:
        print("--- output of the check ---\n" + proc.stdout + proc.stderr)
    return 0 if ok else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--root", default=os.path.normpath(os.path.join(HERE, "..", "..")))
    ap.add_argument("--allow", default=os.path.join(HERE, "static_state_allow.txt"))
    ap.add_argument("--self-test", action="store_true")
    ap.add_argument("folders", nargs="*", default=FOLDERS)
    args = ap.parse_args()
    if args.self_test:
        return self_test()
    return check(args.root, args.allow, args.folders)


if __name__ == "__main__":
    sys.exit(main())
