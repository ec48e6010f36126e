#!/usr/bin/env python3
"""Checks that the libraries are layered one way.

  check_layers.py includes SOURCE_DIR
      groups the sources by folder and follows their #include "..." lines:
      no folder includes a folder of a higher layer, and the folders have no
      include cycle.
  check_layers.py targets SOURCE_DIR WORK_DIR [CMAKE_ARGS...]
      configures SOURCE_DIR into WORK_DIR with --graphviz and follows the
      links of the project's libraries: none links a library of a higher
      layer (so nothing from core or link reaches the shell and above).

Exits 1 and names every offending include or link when the check fails.
"""

import os
import re
import subprocess
import sys

# Folder (longest prefix wins), its library and its layer; a library may use
# libraries of its own layer or lower ones only.
FOLDERS = [
    ("core", "kelum_core", 0),
    ("link", "uvolink", 1),
    ("online/core", "kelum_online_core", 1),
    ("upgrade/core", "kelum_upgrade_core", 2),
    ("online/client", "kelum_service_client", 3),
    ("pages/rules", "kelum_rules", 2),
    ("pages/tools/logic", "kelum_tools_logic", 2),
    ("resources", "kelum_resources", 2),
    ("shell", "kelum_shell", 3),
    ("shell/frame", "kelum_frame", 3),
    ("online", "kelum_online", 4),
    ("pages", "kelum_pages", 4),
    ("upgrade", "kelum_upgrade", 5),
    ("app", "kelum_app", 6),
]
RANK = {lib: rank for _, lib, rank in FOLDERS}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def folder_of(path):
    """(folder, layer) of the longest listed folder that holds path."""
    best = None
    for folder, _, rank in FOLDERS:
        if (path == folder or path.startswith(folder + "/")) and (not best or len(folder) > len(best[0])):
            best = (folder, rank)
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
    files = {}
    for folder, _, _ in FOLDERS:
        for top, _, names in os.walk(os.path.join(source, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    rel = os.path.relpath(os.path.join(top, name), source)
                    files[rel] = folder_of(os.path.dirname(rel))
    owner = {}
    for rel, group in files.items():
        if rel.endswith(".h"):
            owner.setdefault(os.path.basename(rel), set()).add(group)
    faults, edges = [], {}
    for rel, (folder, rank) in sorted(files.items()):
        with open(os.path.join(source, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for header in INCLUDE.findall(text):
            holders = owner.get(os.path.basename(header), set())
            # A name the folder has itself is its own header.
            if (folder, rank) in holders:
                continue
            for other, other_rank in holders:
                edges.setdefault(folder, set()).add(other)
                if other_rank > rank:
                    faults.append(f"{rel} includes {header} from the higher layer {other}/")
    cycle = find_cycle(edges)
    if cycle:
        faults.append("include cycle between folders: " + " -> ".join(cycle))
    return faults


def check_targets(source, work, extra):
    os.makedirs(work, exist_ok=True)
    dot = os.path.join(work, "targets.dot")
    subprocess.run(["cmake", "-S", source, "-B", work, "--graphviz=" + dot] + extra,
                   check=True, stdout=subprocess.DEVNULL)
    with open(dot, encoding="utf-8") as f:
        text = f.read()
    names = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    faults = []
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        user, used = names.get(a), names.get(b)
        if user in RANK and used in RANK and RANK[used] > RANK[user]:
            faults.append(f"{user} links the higher layer's {used}")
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
