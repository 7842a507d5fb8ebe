#!/usr/bin/env python3
"""Checks that the source folders include each other only downwards.

The game's code is stacked in layers (docs/architecture.md). A file may
include a file of its own folder or of a lower layer; a lower layer reaches a
higher one only through broadcast events or a narrow interface that the
higher one fills in. Folders on the same layer do not include each other,
except the platform's device and SDK folders, which may use one another as
long as no two of them do so in a circle.

    tools/check_layers.py [SRC]      # SRC defaults to the tree's src/

Prints every include against the order and every circle between folders, and
exits 1 when there is any; prints a one-line summary and exits 0 otherwise.
"""

import os
import re
import sys

# Lowest first. A folder's layer is the first pattern that matches it:
# "platform/*" stands for any platform folder not named before it.
LAYERS = [
    ["platform/engine"],
    ["platform/*"],
    ["platform"],  # the files at the platform's root (its type list)
    ["services"],
    ["ads", "tram"],
    ["economy"],
    ["world"],
    ["flow"],
    ["app"],
    ["app/*"],  # one program each: app/desktop, app/web
    ["main"],
]

# The front ends' device folders belong to the programs: the game and the
# programs' common core never include them; the front ends (app/<x>), main,
# which picks the program, and other device folders (the page draws with the
# desktop's GL renderer) may.
FRONT_ENDS = ("desktop", "web")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".inl")


def folder_of(path):
    """The folder a src-relative path belongs to for the order."""
    parts = path.split("/")
    if len(parts) == 1:
        return ""
    if parts[0] in ("platform", "app"):
        return parts[0] if len(parts) == 2 else parts[0] + "/" + parts[1]
    return parts[0]


def layer_of(folder):
    for rank, patterns in enumerate(LAYERS):
        for p in patterns:
            if p == folder or (p.endswith("/*") and folder.startswith(p[:-1])):
                return rank
    return None


def read_includes(src):
    """(file, line number, included path) for every quoted include below src."""
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        yield rel, n, m.group(1)


def find_circles(edges):
    """Every strongly connected set of two or more folders, each sorted."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(out)


def check(src):
    """The list of problems, each one line."""
    problems = []
    edges = {}
    where = {}
    files = 0
    seen = set()
    for rel, line, target in read_includes(src):
        if rel not in seen:
            seen.add(rel)
            files += 1
        if not os.path.exists(os.path.join(src, target)):
            continue  # a system or generated header
        a, b = folder_of(rel), folder_of(target)
        if a == b:
            continue
        edges.setdefault(a, set()).add(b)
        where.setdefault((a, b), "%s:%d" % (rel, line))
        la, lb = layer_of(a), layer_of(b)
        at = "src/%s:%d: includes \"%s\"" % (rel, line, target)
        if la is None or lb is None:
            problems.append("%s: folder %s has no layer in tools/check_layers.py" % (at, a if la is None else b))
            continue
        device = b.split("/", 1)[1] if b.startswith("platform/") and "/" in b else None
        if device in FRONT_ENDS and not (a.startswith("platform/") or a.startswith("app/") or a == "main"):
            problems.append("%s: %s is a front end's device folder; only the front ends reach it" % (at, b))
        elif lb > la:
            problems.append("%s: %s is above %s" % (at, b, a))
        elif lb == la and not b.startswith("platform/"):
            problems.append("%s: %s and %s are on the same layer" % (at, a, b))
    for group in find_circles(edges):
        ties = ["%s -> %s (%s)" % (x, y, where[(x, y)]) for x in group for y in group if (x, y) in where]
        problems.append("circle between %s: %s" % (", ".join(group), "; ".join(ties)))
    return problems, files


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[1] if len(argv) > 1 else os.path.join(here, "..", "src")
    problems, files = check(src)
    for p in problems:
        print(p)
    if problems:
        print("%d include(s) against the layers (docs/architecture.md)" % len(problems))
        return 1
    print("layers: %d files, every include goes down the order" % files)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
