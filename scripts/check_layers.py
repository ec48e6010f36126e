#!/usr/bin/env python3
"""Checks that the libraries are layered one way, as the README's layout table
ranks them.

  check_layers.py includes SOURCE_DIR
      groups the sources by folder and follows their #include lines (both
      "..." and <...>): no folder includes a folder of a lower row of the
      table, the folders that build one library together (the four tab
      folders) include nothing of each other, and the folders have no include
      cycle.
  check_layers.py targets SOURCE_DIR WORK_DIR [CMAKE_ARGS...]
      configures SOURCE_DIR into WORK_DIR with --graphviz and follows the
      links of the project's libraries: none links a library of a lower row,
      and the libraries have no link cycle (libraries of one row may use each
      other, one way).

The table is read from SOURCE_DIR/README.md, so the rule lives where it is
written: each row is a layer, in the order the rows stand; a row names its
folders in the first column and its libraries in the second.

Exits 1 and names every offending include or link when the check fails.
"""

import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.M)
TICKED = re.compile(r"`([^`]+)`")


class Table:
    """The README's layout table: folders and libraries by row."""

    def __init__(self, source):
        self.folders = []    # (folder, row)
        self.rank = {}       # library -> row
        self.shared = set()  # folders that build one library with others of their row
        path = os.path.join(source, "README.md")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        try:
            start = lines.index("## Layout")
        except ValueError:
            raise SystemExit(f"{path}: no '## Layout' section")
        row = 0
        for line in lines[start:]:
            if line.startswith("## ") and line != "## Layout":
                break
            cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else []
            if len(cells) < 3 or set(cells[0]) <= set("-: "):
                continue
            folders = [t.rstrip("/") for t in TICKED.findall(cells[0])]
            libraries = TICKED.findall(cells[1])
            if not folders or not libraries:
                continue  # tests/, tools/, scripts/ and the heading build no library
            for folder in folders:
                self.folders.append((folder, row))
            for library in libraries:
                self.rank[library] = row
            if len(folders) > 1 and len(libraries) == 1:
                self.shared.update(folders)
            row += 1
        if row < 2 or "kelum_core" not in self.rank:
            raise SystemExit(f"{path}: the layout table was not found or lacks kelum_core")

    def folder_of(self, path):
        """(folder, row) of the longest listed folder that holds path, or None."""
        best = None
        for folder, row in self.folders:
            if (path == folder or path.startswith(folder + "/")) and (not best or len(folder) > len(best[0])):
                best = (folder, row)
        return best


def find_cycle(edges):
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return trail + [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def check_includes(source):
    table = Table(source)
    files = {}
    for folder, _ in table.folders:
        for top, _, names in os.walk(os.path.join(source, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    rel = os.path.relpath(os.path.join(top, name), source)
                    files[rel] = table.folder_of(os.path.dirname(rel))
    owner = {}
    for rel, group in files.items():
        if rel.endswith(".h"):
            owner.setdefault(os.path.basename(rel), set()).add(group)
    faults, edges = [], {}
    for rel, (folder, row) in sorted(files.items()):
        with open(os.path.join(source, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for header in INCLUDE.findall(text):
            holders = owner.get(os.path.basename(header), set())
            # A name the folder has itself is its own header.
            if (folder, row) in holders:
                continue
            for other, other_row in holders:
                edges.setdefault(folder, set()).add(other)
                if other_row > row:
                    faults.append(f"{rel} includes {header} from the higher layer {other}/")
                elif other_row == row and folder in table.shared and other in table.shared:
                    faults.append(f"{rel} includes {header} from {other}/, which shares its library but is kept apart")
    cycle = find_cycle(edges)
    if cycle:
        faults.append("include cycle between folders: " + " -> ".join(cycle))
    return faults


def check_targets(source, work, extra):
    table = Table(source)
    os.makedirs(work, exist_ok=True)
    dot = os.path.join(work, "targets.dot")
    subprocess.run(["cmake", "-S", source, "-B", work, "--graphviz=" + dot] + extra,
                   check=True, stdout=subprocess.DEVNULL)
    with open(dot, encoding="utf-8") as f:
        text = f.read()
    names = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    faults, edges = [], {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        user, used = names.get(a), names.get(b)
        if user in table.rank and used in table.rank:
            edges.setdefault(user, set()).add(used)
            if table.rank[used] > table.rank[user]:
                faults.append(f"{user} links the higher layer's {used}")
    cycle = find_cycle(edges)
    if cycle:
        faults.append("link cycle between libraries: " + " -> ".join(cycle))
    if "kelum_core" not in names.values() or "uvolink" not in names.values():
        faults.append("the target graph lacks kelum_core or uvolink")
    return faults


def main(argv):
    if len(argv) == 3 and argv[1] == "includes":
        faults = check_includes(argv[2])
    elif len(argv) >= 4 and argv[1] == "targets":
        faults = check_targets(argv[2], argv[3], argv[4:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
