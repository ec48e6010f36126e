#!/usr/bin/env python3
"""Checks that the libraries are layered one way, as the README's layout table
ranks them.

  check_layers.py includes SOURCE_DIR
      places every C++ file of the tree (.h .hpp .hh .hxx, the inline and
      template parts .inl .ipp .tpp .txx, .c .cc .cpp .cxx, and the header
      names of the Designer forms' custom widgets and extra includes) in the
      row of the table that holds it (a link: the file it points to), and
      follows its #include lines (both "..." and <...>, #include_next and
      #import too, read as the preprocessor reads them: continued lines
      joined, comments as spaces): no library includes a library of a lower
      row, the folders that build one library together (the four tab
      folders) include nothing of each other, and there is no include cycle.
      A folder with C++ files that no row places fails the check, and so
      does an #include of a file of the tree that is none of those or that
      lies in a folder the check skips (its includes would go unread), and
      one whose name a macro makes. Build trees (folders with a
      CMakeCache.txt) and hidden folders are not the tree's.
  check_layers.py targets SOURCE_DIR WORK_DIR [CMAKE_ARGS...]
      configures SOURCE_DIR into WORK_DIR and reads the build: every source
      of a library is built into the library the table places it in (no
      library is built from another row's files or from files no row
      places), and each one it compiles is a file the include check reads;
      no library links a library of a lower row, and there is no link
      cycle. A link to a target the table does not name (an interface,
      alias or object library, or any other library) counts as links to the
      table's libraries that target reaches; a link to the file a library
      makes counts as a link to the library; a library the table does not
      name that is built from the files of a row without a library (tools,
      tests) sits above every library. A header the build puts in front of
      every source of a library (a precompiled header, -include, -imacros)
      counts as the library's include.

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
import shlex
import subprocess
import sys

SOURCES = (".h", ".hpp", ".hh", ".hxx", ".inl", ".ipp", ".tpp", ".txx", ".c", ".cc", ".cpp", ".cxx")
FORMS = (".ui",)
# What the preprocessor reads as one line: a backslash at a line's end joins
# it to the next.
CONTINUED = re.compile(r"\\\r?\n")
# An include directive: block comments (even over several lines) count as
# spaces around its words. A directive in a comment is still read as one.
_GAP = r"[ \t]*(?:/\*.*?\*/[ \t]*)*"
DIRECTIVE = re.compile(r"^" + _GAP + r"#" + _GAP + r"(?:include_next|include|import)\b" + _GAP + r"([^\n]*)",
                       re.M | re.S)
# A form's custom-widget header, and the extra includes it asks the
# generated header for.
FORM_HEADER = re.compile(r"<(header|include)\b[^>]*>\s*([^<\s]+)\s*</\1>")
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


def included(text):
    """(name, form) of each #include (and #include_next, #import) of a C++
    text as the preprocessor reads it: form is '"' or '<', or None for an
    include the preprocessor takes from a macro, whose name is then the
    macro's text."""
    found = []
    for operand in DIRECTIVE.findall(CONTINUED.sub("", text)):
        operand = operand.strip()
        close = {'"': '"', "<": ">"}.get(operand[:1])
        end = operand.find(close, 1) if close else -1
        if end > 1:
            found.append((operand[1:end], operand[0]))
        else:
            found.append((operand.split("//")[0].strip(), None))
    return found


class Tree:
    """The files of the tree the include check reads: every C++ file and
    form, placed in the table by the file it is (a link by the file it
    points to), and the tree's other files by name."""

    def __init__(self, source, table):
        self.source, self.root = source, os.path.realpath(source)
        self.files, self.unplaced, self.unread = {}, {}, {}
        for rel in tree_files(source):
            if not rel.endswith(SOURCES + FORMS):
                self.unread.setdefault(os.path.basename(rel), []).append(os.path.dirname(rel))
                continue
            real = self.real(rel)
            unit = table.unit_of(rel if real.startswith("../") else real)
            if unit is None:
                self.unplaced.setdefault(os.path.dirname(rel) or ".", []).append(rel)
            else:
                self.files[rel] = unit
        self.read = {self.real(rel) for rel in self.files} | {
            self.real(rel) for rels in self.unplaced.values() for rel in rels}

    def real(self, rel):
        """The path, relative to the tree, of the file rel is (outside the
        tree: starting with ../)."""
        full = os.path.realpath(os.path.join(self.source, rel))
        return os.path.relpath(full, self.root).replace(os.sep, "/")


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
    tree = Tree(source, table)
    faults, files, unread = [], tree.files, tree.unread
    for folder, rels in sorted(tree.unplaced.items()):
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

    def unread_beside(rel, header):
        """The file of the tree that a quoted include in rel finds beside
        it, when the check does not read that file (one in a folder it
        skips, say), or None."""
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), header))
        if not os.path.isfile(os.path.join(source, beside)):
            return None
        real = tree.real(beside)
        return None if real.startswith("../") or real in tree.read else real

    edges = {}
    for rel, unit in sorted(files.items()):
        with open(os.path.join(source, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        if rel.endswith(FORMS):
            headers = [(header, '"') for _, header in FORM_HEADER.findall(text)]
        else:
            headers = included(text)
        for header, form in headers:
            if form is None:
                faults.append(f"{rel} includes {header}, a name made by the preprocessor, "
                              "which this check cannot follow")
                continue
            skipped = unread_beside(rel, header) if form == '"' else None
            if skipped:
                faults.append(f"{rel} includes {header}, which is {skipped}: "
                              "a file of the tree this check does not read")
                continue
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


Target = collections.namedtuple("Target", "kind sources headers artifacts")


def read_file_api(work):
    """{target name: Target} from CMake's file API reply in the build tree
    work: its type; its sources as the build lists them, each (path, whether
    it is compiled), the generated ones left out; the headers the build
    itself puts in front of each compiled source (a precompiled header, an
    -include or -imacros option), each (name as written, how); and the
    files it makes, by absolute path."""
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
        sources = [(s["path"], "compileGroupIndex" in s)
                   for s in target.get("sources", []) if not s.get("isGenerated")]
        build = os.path.join(work, target.get("paths", {}).get("build", "."))
        headers = set()
        for group in target.get("compileGroups", []):
            for pch in group.get("precompileHeaders", []):
                headers.add((pch["header"], "a precompiled header"))
            line = " ".join(f["fragment"] for f in group.get("compileCommandFragments", []))
            try:
                words = shlex.split(line)
            except ValueError:  # a quote the shell would not close
                words = line.split()
            for i, word in enumerate(words):
                for option in ("-include", "-imacros"):
                    if word == option and i + 1 < len(words):
                        headers.add((os.path.join(build, words[i + 1]), option))
                    elif word.startswith(option) and len(word) > len(option) and word[len(option)] != "-":
                        headers.add((os.path.join(build, word[len(option):]), option))
        artifacts = [os.path.realpath(os.path.join(work, a["path"])) for a in target.get("artifacts", [])]
        targets[target["name"]] = Target(target["type"], sources, sorted(headers), artifacts)
    return targets


def check_targets(source, work, extra):
    table = Table(source)
    tree = Tree(source, table)
    os.makedirs(work, exist_ok=True)
    query = os.path.join(work, ".cmake", "api", "v1", "query")
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "w").close()
    dot = os.path.join(work, "targets.dot")
    subprocess.run(["cmake", "-S", source, "-B", work, "--graphviz=" + dot] + extra,
                   check=True, stdout=subprocess.DEVNULL)
    faults = []
    targets = read_file_api(work)

    # Each library is built from the files the table places in it, each of
    # them a file the include check reads (a C++ source of another kind, or
    # one in a folder that check skips, would have its includes unread).
    # A library the table does not name that is built from the files of a
    # row without a library sits where that row does: above every library.
    root = os.path.realpath(source)
    above = {}  # such a library -> the unit of its files
    for name, target in sorted(targets.items()):
        if not target.kind.endswith("_LIBRARY"):
            continue
        for path, compiled in target.sources:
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
            elif unit is not None and placed is None:
                above.setdefault(name, unit)
            if compiled and rel not in tree.read:
                faults.append(f"{name} is built from {rel}, a file the include check does not read")

    # What the build puts in front of every source of a library is included
    # by the library.
    by_name = {}
    for rel, unit in tree.files.items():
        by_name.setdefault(os.path.basename(rel), set()).add(unit)
    for name, target in sorted(targets.items()):
        if name not in table.rank:
            continue
        for header, how in target.headers:
            header = header.strip("<>")
            if os.path.isabs(header) and os.path.isfile(header):
                header = tree.real(os.path.relpath(os.path.realpath(header), root))
                units = set() if header.startswith("../") else {table.unit_of(header)} - {None}
            else:
                units = by_name.get(os.path.basename(header), set())
            for unit in sorted(units, key=repr):
                if unit.row > table.rank[name]:
                    faults.append(f"{name} includes {header} in every source ({how}) "
                                  f"from the higher layer {unit!r}")

    with open(dot, encoding="utf-8") as f:
        text = f.read()
    # A target's label is its name, followed by "\n(ALIAS)" for each alias;
    # a link to the file a target makes is labelled with that file's path,
    # and is a link to the target.
    made = {path: name for name, target in targets.items() for path in target.artifacts}
    names = {}
    for node, label in re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text):
        label = label.split("\\n")[0]
        names[node] = made.get(os.path.realpath(label), label) if os.path.isabs(label) else label
    graph = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        graph.setdefault(names.get(a), set()).add(names.get(b))

    def reached(user):
        """{library of the table, or one built from the files of a row
        without a library: the targets the table does not name that user
        links it through} for the libraries user links."""
        found, seen = {}, set()
        todo = collections.deque((used, ()) for used in sorted(graph.get(user, ()), key=str))
        while todo:  # breadth first: each library by its shortest way
            used, via = todo.popleft()
            if used in table.rank:
                found.setdefault(used, via)
            elif used not in seen:
                seen.add(used)
                if used in above:
                    found.setdefault(used, via)
                todo.extend((nxt, via + (used,)) for nxt in sorted(graph.get(used, ()), key=str))
        return found

    edges = {}
    for user in sorted(n for n in graph if n in table.rank):
        for used, via in sorted(reached(user).items()):
            if used in above:
                through = f" through {' and '.join(via)}" if via else ""
                faults.append(f"{user} links {used}{through}, a library of {above[used]!r}, "
                              "which sits above every library")
                continue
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
