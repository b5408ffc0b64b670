#!/usr/bin/env python3
"""Checks the layers that docs/architecture.md describes, from the sources' own includes.

- A file of the data library includes no Widgets header and nothing under a ui/ folder, nor any
  file of the window library.
- No file of the windows runs SQL: none includes Qt's SQL classes or the program's statements;
  each gets its data from a store.
- No file but app/Theme writes a colour: the palette is named once there. The placeholder photo's
  grey is stored data, not a look, and stays with the record's conversions.
- The folders' includes form no circle, apart from the two files of Zandrel's members that live
  in storage/ and camera/ (the named exception) and the program's main, which sits above all.

Usage: check-layers.py SOURCE_DIR DATA_LIST UI_LIST WIDGETS_INCLUDE_DIR
The lists hold one path a line, relative to SOURCE_DIR. Exits 1 and says why on a breach.
"""
import os
import re
import sys

SQL_HEADERS = {"database/SqlStatement.h", "database/PreparedStatement.h"}
THEME = {"app/Theme.h", "app/Theme.cpp", "storage/AccessRecord.cpp"}
COLOUR = re.compile(r'"(?:[^"\\\n]|\\.)*"')
HEX = re.compile(r"#[0-9a-fA-F]{6}\b|#[0-9a-fA-F]{3}\b|\b(?:(?:color|background)[a-z-]*:|solid)\s*(?:white|black|red)\b")
CODE_COLOUR = re.compile(r"QColor\(\s*(?:0x|\d)|Qt::(?:white|black|red|green|blue|yellow|gray)\b")
EXCEPTIONS = {"storage/AccessRecordStore.cpp", "camera/Camera.cpp", "app/main.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def resolve(root, path, name):
    """The included file as a path of the tree, or None for one outside it."""
    for candidate in (os.path.join(os.path.dirname(path), name), name):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def circles(edges):
    """Strongly connected sets of more than one folder (Tarjan)."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]
    sys.setrecursionlimit(10000)

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(set(edges) | {w for ws in edges.values() for w in ws}):
        if v not in index:
            visit(v)
    return found


def main():
    root, data_list, ui_list, widgets_dir = sys.argv[1:5]
    data = read_list(data_list)
    ui = set(read_list(ui_list))
    widgets = set(os.listdir(widgets_dir))
    problems = []

    for path in data:
        for kind, name in includes(root, path):
            if kind == "<":
                if name.startswith("QtWidgets/") or name in widgets:
                    problems.append(f"{path}: the data library includes the widget header <{name}>")
                continue
            target = resolve(root, path, name)
            if target is None:
                continue
            if "/ui/" in "/" + target or target in ui:
                problems.append(f"{path}: the data library includes {target} of the windows")

    for path in sorted(ui - EXCEPTIONS):
        for kind, name in includes(root, path):
            if (kind == "<" and name.startswith(("QSql", "QtSql/"))) or name in SQL_HEADERS:
                problems.append(f"{path}: a window includes {name}; its data comes from a store")

    for path in sorted(set(data) | ui):
        if path in THEME:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            source = f.read()
        literals = " ".join(COLOUR.findall(source))
        found = HEX.search(literals) or CODE_COLOUR.search(source)
        if found:
            problems.append(f"{path}: writes the colour {found.group(0)!r}; name it in app/Theme")

    edges = {}
    examples = {}
    for path in sorted(set(data) | ui | {"app/main.cpp"}):
        if path in EXCEPTIONS:
            continue
        for kind, name in includes(root, path):
            target = resolve(root, path, name) if kind == '"' else None
            if target is None:
                continue
            a, b = os.path.dirname(path), os.path.dirname(target)
            if a != b:
                edges.setdefault(a, set()).add(b)
                examples.setdefault((a, b), f"{path} -> {target}")
    for group in circles(edges):
        members = set(group)
        arrows = [examples[(a, b)] for a in group for b in sorted(edges.get(a, ())) if b in members]
        problems.append("the folders " + ", ".join(group) + " include each other in a circle:\n  "
                        + "\n  ".join(arrows))

    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"layers hold: {len(data)} files of the data library, {len(ui)} of the windows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
