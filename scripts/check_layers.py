#!/usr/bin/env python3
"""Checks that the libraries are layered one way, as the README's layout table
ranks them.

  check_layers.py includes SOURCE_DIR
      places every C++ file of the tree (.h .hpp .hh .hxx, the inline and
      template parts .inl .ipp .tpp .txx, .c .cc .cpp .cxx, and the header
      names of the Designer forms' custom widgets) in the row of the table
      that holds it, and follows its #include lines (both "..." and <...>):
      no library includes a library of a lower row, the folders that build
      one library together (the four tab folders) include nothing of each
      other, and there is no include cycle. A folder with C++ files that no
      row places fails the check, and so does an #include of a file of the
      tree that is none of those (its includes would go unread). Build trees
      (folders with a CMakeCache.txt) and hidden folders are not the tree's.
  check_layers.py targets SOURCE_DIR WORK_DIR [CMAKE_ARGS...]
      configures SOURCE_DIR into WORK_DIR and reads the build: every source
      of a library is built into the library the table places it in (no
      library is built from another row's files or from files no row
      places), no library links a library of a lower row, and there is no
      link cycle. A link to a target the table does not name (an interface,
      alias or object library, or any other library) counts as links to the
      table's libraries that target reaches.

The table is read from SOURCE_DIR/README.md, so the rule lives where it is
written: each row is a layer, in the order the rows stand, and names at most
one library in its second column. Its first column places files in it: a
folder (with everything below it that a more specific entry does not take)
or a single file. The rows that name no library (tests, tools, scripts) place
what sits above every library: nothing of a library may include them.

Exits 1 and names every offending file, include or link when the check fails.
"""

import collections
import glob
import json
import os
import re
import subprocess
import sys

SOURCES = (".h", ".hpp", ".hh", ".hxx", ".inl", ".ipp", ".tpp", ".txx", ".c", ".cc", ".cpp", ".cxx")
FORMS = (".ui",)
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.M)
FORM_HEADER = re.compile(r"<header[^>]*>\s*([^<\s]+)\s*</header>")
TICKED = re.compile(r"`([^`]+)`")


class Unit:
    """A place of the table whose files are checked together: one library's
    row, or one folder of a row whose folders build one library but are kept
    apart, or a row outside the libraries."""

    def __init__(self, label, row, library, apart):
        self.label, self.row, self.library, self.apart = label, row, library, apart

    def __repr__(self):
        return self.label + (f" ({self.library})" if self.library else "")


class Table:
    """The README's layout table: places, units and library ranks by row."""

    def __init__(self, source):
        self.places = []     # (folder or file, is_folder, unit)
        self.rank = {}       # library -> row
        path = os.path.join(source, "README.md")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        try:
            start = lines.index("## Layout")
        except ValueError:
            raise SystemExit(f"{path}: no '## Layout' section")
        rows = []
        for line in lines[start + 1:]:
            if line.startswith("#"):
                break
            cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else []
            if len(cells) < 3 or set(cells[0]) <= set("-: "):
                continue
            places = TICKED.findall(cells[0])
            libraries = TICKED.findall(cells[1])
            if not places:
                continue  # the heading
            if len(libraries) > 1:
                raise SystemExit(f"{path}: the row of {', '.join(places)} names more than one library "
                                 "(give each library a row of its own)")
            rows.append((places, libraries[0] if libraries else None))
        outside = sum(1 for _, library in rows if library)  # the rank above every library
        row = 0
        for places, library in rows:
            rank = row if library else outside
            folders = {p: p.endswith("/") or os.path.isdir(os.path.join(source, p)) for p in places}
            apart = library is not None and len(places) > 1 and all(folders.values())
            shared = None if apart else Unit(", ".join(places), rank, library, False)
            for place in places:
                unit = Unit(place, rank, library, True) if apart else shared
                self.places.append((place.rstrip("/"), folders[place], unit))
            if library:
                if library in self.rank:
                    raise SystemExit(f"{path}: {library} has two rows")
                self.rank[library] = row
                row += 1
        if row < 2 or "kelum_core" not in self.rank:
            raise SystemExit(f"{path}: the layout table was not found or lacks kelum_core")

    def unit_of(self, rel):
        """The unit of the most specific entry that places the file rel
        (a file entry before any folder, a longer folder before a shorter
        one), or None."""
        best, best_len = None, -1
        for place, is_folder, unit in self.places:
            if not is_folder:
                if rel == place:
                    return unit
            elif rel.startswith(place + "/") and len(place) > best_len:
                best, best_len = unit, len(place)
        return best


def build_tree(folder):
    """Whether folder is a CMake build tree, whatever its name."""
    return os.path.exists(os.path.join(folder, "CMakeCache.txt"))


def tree_files(source):
    """Every file of the tree, relative to source; build trees and hidden
    folders left out."""
    found = []
    for top, dirs, names in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not build_tree(os.path.join(top, d)))
        for name in sorted(names):
            found.append(os.path.relpath(os.path.join(top, name), source).replace(os.sep, "/"))
    return found


def find_cycle(edges):
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in sorted(edges.get(node, ()), key=repr):
            if state.get(nxt) == 1:
                return trail + [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(edges, key=repr):
        if node not in state:
            found = visit(node, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def check_includes(source):
    table = Table(source)
    faults, files, unplaced = [], {}, {}
    unread = {}  # name -> folders of the tree's files of other kinds
    for rel in tree_files(source):
        if not rel.endswith(SOURCES + FORMS):
            unread.setdefault(os.path.basename(rel), []).append(os.path.dirname(rel))
            continue
        unit = table.unit_of(rel)
        if unit is None:
            unplaced.setdefault(os.path.dirname(rel) or ".", []).append(rel)
        else:
            files[rel] = unit
    for folder, rels in sorted(unplaced.items()):
        faults.append(f"{folder}/ holds C++ files that no row of the layout table places ({', '.join(rels)})")

    # Who provides a header name: the file itself, and the form whose
    # generated ui_NAME.h the build makes from NAME.ui.
    by_path = {}
    for rel, unit in files.items():
        name = os.path.basename(rel)
        if name.endswith(FORMS):
            name = "ui_" + os.path.splitext(name)[0] + ".h"
        elif not name.endswith(SOURCES):
            continue
        by_path.setdefault(name, []).append((os.path.dirname(rel), unit))

    def by_folder(header, places):
        """Of places ((folder, what) pairs of files named as header), those
        whose path ends as header's does, if any; else all of them."""
        folder = os.path.dirname(header.replace("\\", "/"))
        if folder:  # "frame/qMainFrame.h"
            exact = [(d, w) for d, w in places if d == folder or d.endswith("/" + folder)]
            if exact:
                return exact
        return places

    def holders(header):
        return {u for _, u in by_folder(header, by_path.get(os.path.basename(header), []))}

    def unread_files(header):
        """The tree's files of a kind the check does not read that header names."""
        name = os.path.basename(header)
        return sorted(os.path.join(d, name) if d else name
                      for d, _ in by_folder(header, [(d, None) for d in unread.get(name, [])]))

    edges = {}
    for rel, unit in sorted(files.items()):
        with open(os.path.join(source, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        headers = FORM_HEADER.findall(text) if rel.endswith(FORMS) else INCLUDE.findall(text)
        for header in headers:
            found = holders(header)
            if not found and unread_files(header):
                faults.append(f"{rel} includes {header}, which is {', '.join(unread_files(header))}: "
                              "a file of the tree of a kind this check does not read")
                continue
            # A name the unit has itself is its own header.
            if unit in found:
                continue
            for other in sorted(found, key=repr):
                if unit.library and other.library:
                    edges.setdefault(unit, set()).add(other)
                if other.row > unit.row:
                    faults.append(f"{rel} includes {header} from the higher layer {other!r}")
                elif other.row == unit.row and unit.apart and other.apart:
                    faults.append(f"{rel} includes {header} from {other!r}, which shares its library but is kept apart")
    cycle = find_cycle(edges)
    if cycle:
        faults.append("include cycle: " + " -> ".join(map(repr, cycle)))
    return faults


def read_file_api(work):
    """{target name: (type, [source paths as the build lists them])} from
    CMake's file API reply in the build tree work."""
    reply = os.path.join(work, ".cmake", "api", "v1", "reply")
    indexes = sorted(glob.glob(os.path.join(reply, "index-*.json")))
    if not indexes:
        raise SystemExit(f"{work}: CMake wrote no file API reply")
    with open(indexes[-1], encoding="utf-8") as f:
        index = json.load(f)
    model = next(o for o in index["objects"] if o["kind"] == "codemodel")
    with open(os.path.join(reply, model["jsonFile"]), encoding="utf-8") as f:
        codemodel = json.load(f)
    targets = {}
    for ref in codemodel["configurations"][0]["targets"]:
        with open(os.path.join(reply, ref["jsonFile"]), encoding="utf-8") as f:
            target = json.load(f)
        sources = [s["path"] for s in target.get("sources", []) if not s.get("isGenerated")]
        targets[target["name"]] = (target["type"], sources)
    return targets


def check_targets(source, work, extra):
    table = Table(source)
    os.makedirs(work, exist_ok=True)
    query = os.path.join(work, ".cmake", "api", "v1", "query")
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "w").close()
    dot = os.path.join(work, "targets.dot")
    subprocess.run(["cmake", "-S", source, "-B", work, "--graphviz=" + dot] + extra,
                   check=True, stdout=subprocess.DEVNULL)
    faults = []

    # Each library is built from the files the table places in it.
    root = os.path.realpath(source)
    for name, (kind, sources) in sorted(read_file_api(work).items()):
        if not kind.endswith("_LIBRARY"):
            continue
        for path in sources:
            full = os.path.realpath(path if os.path.isabs(path) else os.path.join(source, path))
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            if rel.startswith("../"):
                continue  # outside the tree (generated, or the system's)
            unit = table.unit_of(rel)
            placed = unit.library if unit else None
            if unit is None and name in table.rank:
                faults.append(f"{name} is built from {rel}, which no row of the layout table places")
            elif unit is not None and placed != name and (placed or name in table.rank):
                faults.append(f"{name} is built from {rel}, which the layout table places in "
                              f"{placed or repr(unit)}")

    with open(dot, encoding="utf-8") as f:
        text = f.read()
    # A target's label is its name, followed by "\n(ALIAS)" for each alias.
    names = {node: label.split("\\n")[0]
             for node, label in re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text)}
    graph = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        graph.setdefault(names.get(a), set()).add(names.get(b))

    def reached(user):
        """{library of the table: the targets the table does not name that
        user links it through} for the libraries user links."""
        found, seen = {}, set()
        todo = collections.deque((used, ()) for used in sorted(graph.get(user, ()), key=str))
        while todo:  # breadth first: each library by its shortest way
            used, via = todo.popleft()
            if used in table.rank:
                found.setdefault(used, via)
            elif used not in seen:
                seen.add(used)
                todo.extend((nxt, via + (used,)) for nxt in sorted(graph.get(used, ()), key=str))
        return found

    edges = {}
    for user in sorted(n for n in graph if n in table.rank):
        for used, via in sorted(reached(user).items()):
            edges.setdefault(user, set()).add(used)
            if table.rank[used] > table.rank[user]:
                through = f" through {' and '.join(via)}" if via else ""
                faults.append(f"{user} links the higher layer's {used}{through}")
    cycle = find_cycle(edges)
    if cycle:
        faults.append("link cycle between libraries: " + " -> ".join(cycle))
    if "kelum_core" not in names.values() or "kelum_link" not in names.values():
        faults.append("the target graph lacks kelum_core or kelum_link")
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
