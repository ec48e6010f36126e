#!/usr/bin/env python3
"""The layer check itself: each edit that breaks the layering, applied to a
copy of the tree, must make the check fail; the tree as it is must pass.

  tst_layercheck.py SOURCE_DIR WORK_DIR
"""

import concurrent.futures
import os
import shutil
import subprocess
import sys
import unittest

SOURCE = WORK = None
CHECK = None
check_layers = None  # the check's module, for what a copy leaves out


def copy_tree(dest):
    def skip(folder, names):
        return [n for n in names if n == ".git" or check_layers.build_tree(os.path.join(folder, n))]
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(SOURCE, dest, ignore=skip)


def append(tree, rel, text):
    path = os.path.join(tree, rel)
    assert os.path.isfile(path), rel
    with open(path, "a", encoding="utf-8") as f:
        f.write("\n" + text + "\n")


def create(tree, rel, text):
    path = os.path.join(tree, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    assert not os.path.exists(path), rel
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def create_verdict_user(tree, rel):
    """A new file rel that includes the service client's reply verdict by
    its path, so that it compiles wherever it is."""
    verdict = os.path.relpath("online/client/ReplyVerdict.h", os.path.dirname(rel))
    create(tree, rel, f'#include "{verdict}"\n')


def link(tree, rel, target):
    os.symlink(target, os.path.join(tree, rel))


def replace(tree, rel, old, new):
    path = os.path.join(tree, rel)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    assert old in text, (rel, old)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new, 1))


def run_check(tree, mode):
    args = [sys.executable, CHECK, mode, tree]
    if mode == "targets":
        args += [os.path.join(WORK, os.path.basename(tree) + "-graph")]
    done = subprocess.run(args, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


# (name, check, edit, a word the check's complaint must carry)
INCLUDE_EDITS = [
    ("angle-bracket include of the window from the link library", "includes",
     lambda t: append(t, "link/DevCodec.cpp", "#include <qMainFrame.h>"), "link/DevCodec.cpp includes qMainFrame.h"),
    ("online includes a tab page", "includes",
     lambda t: append(t, "online/qLogin.cpp", '#include "qMainPage.h"'), "online/qLogin.cpp includes qMainPage.h"),
    ("the service client includes the shell", "includes",
     lambda t: append(t, "online/client/DataUploader.cpp", '#include "qResources.h"'),
     "online/client/DataUploader.cpp includes qResources.h"),
    ("one tab folder includes another", "includes",
     lambda t: append(t, "pages/view/qMainPage.cpp", '#include "qGain.h"'), "kept apart"),
    ("an include cycle inside one row", "includes",
     lambda t: append(t, "online/core/MD5.cpp", '#include "UpdaterRules.h"'), "include cycle"),
    # The shell and the window framework live one folder inside the other,
    # and so do the two libraries of app/: each is a layer of its own.
    ("a common widget includes the main window", "includes",
     lambda t: append(t, "shell/MessageBox.cpp", '#include "qMainFrame.h"'),
     "shell/MessageBox.cpp includes qMainFrame.h from the higher layer shell/frame/"),
    ("a common widget includes the main window by its folder", "includes",
     lambda t: append(t, "shell/MessageBox.cpp", '#include "frame/qMainFrame.h"'),
     "shell/MessageBox.cpp includes frame/qMainFrame.h from the higher layer shell/frame/"),
    ("the widget-free assembly includes the window", "includes",
     lambda t: append(t, "app/LinkAssembly.cpp", '#include "qMainFrame.h"'),
     "app/LinkAssembly.cpp includes qMainFrame.h from the higher layer shell/frame/"),
    ("the widget-free assembly includes the window's form", "includes",
     lambda t: append(t, "app/LinkAssembly.h", '#include "ui_qMainFrame.h"'),
     "app/LinkAssembly.h includes ui_qMainFrame.h from the higher layer shell/frame/"),
    # One row, one library: a row of two would let them include each other.
    ("a row of the table with two libraries", "includes",
     lambda t: replace(t, "README.md", "| `shell/` | `kelum_shell` |", "| `shell/` | `kelum_shell`, `kelum_frame` |"),
     "names more than one library"),
    # A folder no row places is a fault by itself, whatever it includes.
    ("a tab folder the table does not place", "includes",
     lambda t: create(t, "pages/newtab/qNewPage.cpp", '#include "qNewPage.h"\n'),
     "pages/newtab/ holds C++ files that no row of the layout table places"),
    ("a source beside the program's folders", "includes",
     lambda t: create(t, "extra/Helper.cc", '#include "Log.h"\n'),
     "extra/ holds C++ files that no row of the layout table places"),
    # Every C++ extension is read, and so are the forms' widget headers.
    ("a .hpp header of the link library includes the window", "includes",
     lambda t: create(t, "link/LinkExtra.hpp", '#pragma once\n#include <qMainFrame.h>\n'),
     "link/LinkExtra.hpp includes qMainFrame.h from the higher layer shell/frame/"),
    ("a .cc source of the rules includes a page", "includes",
     lambda t: create(t, "pages/rules/Extra.cc", '#include "qGain.h"\n'),
     "pages/rules/Extra.cc includes qGain.h from the higher layer pages/basic/"),
    ("a form of the window uses a page's widget", "includes",
     lambda t: replace(t, "shell/frame/qMainFrame.ui", "<header>qTabStrip.h</header>", "<header>qGain.h</header>"),
     "shell/frame/qMainFrame.ui includes qGain.h from the higher layer pages/basic/"),
    # The inline and template parts of a header are read like the header.
    ("an .inl part of the link library includes the window", "includes",
     lambda t: create(t, "link/WireText.inl", '#include "qMainFrame.h"\n'),
     "link/WireText.inl includes qMainFrame.h from the higher layer shell/frame/"),
    ("an .ipp part of the link library includes the service client", "includes",
     lambda t: create(t, "link/WireText.ipp", '#include "ReplyVerdict.h"\n'),
     "link/WireText.ipp includes ReplyVerdict.h from the higher layer online/client/"),
    ("a .tpp part of the rules includes a page", "includes",
     lambda t: create(t, "pages/rules/GainEdit.tpp", '#include "qGain.h"\n'),
     "pages/rules/GainEdit.tpp includes qGain.h from the higher layer pages/basic/"),
    ("a .txx part of the shell includes the window", "includes",
     lambda t: create(t, "shell/Widgets.txx", '#include <qMainFrame.h>\n'),
     "shell/Widgets.txx includes qMainFrame.h from the higher layer shell/frame/"),
    # What an include brings in is read, whatever its kind.
    ("the link library includes a file of a kind the check does not read", "includes",
     lambda t: (create(t, "link/WireText.def", '#include "qMainFrame.h"\n'),
                append(t, "link/DevCodec.cpp", '#include "WireText.def"')),
     "link/DevCodec.cpp includes WireText.def, which is link/WireText.def"),
    # A build tree is known by its CMakeCache.txt, not by its name.
    ("a top folder named like a build tree, with C++ that includes the window", "includes",
     lambda t: create(t, "buildstamp/Stamp.cpp", '#include "qMainFrame.h"\n'),
     "buildstamp/ holds C++ files that no row of the layout table places"),
    # An include is read as the preprocessor reads it.
    ("an include continued on the next line", "includes",
     lambda t: append(t, "link/DevCodec.cpp", '#include \\\n"qMainFrame.h"'),
     "link/DevCodec.cpp includes qMainFrame.h from the higher layer shell/frame/"),
    ("an include among comments", "includes",
     lambda t: append(t, "link/DevCodec.cpp", '/* the\n */ # /* window */ include "qMainFrame.h"'),
     "link/DevCodec.cpp includes qMainFrame.h from the higher layer shell/frame/"),
    ("an #import of the window", "includes",
     lambda t: append(t, "link/DevCodec.cpp", '#import "qMainFrame.h"'),
     "link/DevCodec.cpp includes qMainFrame.h from the higher layer shell/frame/"),
    ("an #include_next of the window", "includes",
     lambda t: append(t, "link/DevCodec.h", '#include_next <qMainFrame.h>'),
     "link/DevCodec.h includes qMainFrame.h from the higher layer shell/frame/"),
    ("an include whose name a macro makes", "includes",
     lambda t: append(t, "link/DevCodec.cpp", '#define KELUM_WINDOW "qMainFrame.h"\n#include KELUM_WINDOW'),
     "link/DevCodec.cpp includes KELUM_WINDOW, a name made by the preprocessor"),
    ("a form of the window asks for a page's header", "includes",
     lambda t: replace(t, "shell/frame/qMainFrame.ui", "</ui>",
                       '<includes><include location="local">qGain.h</include></includes>\n</ui>'),
     "shell/frame/qMainFrame.ui includes qGain.h from the higher layer pages/basic/"),
    # A link is the file it points to.
    ("a header of the link library that is a link to the service client's", "includes",
     lambda t: (link(t, "link/Verdict.h", "../online/client/ReplyVerdict.h"),
                append(t, "link/DevCodec.cpp", '#include "Verdict.h"')),
     "link/DevCodec.cpp includes Verdict.h from the higher layer online/client/"),
    # What the check skips is not included unread.
    ("the link library includes a header of a hidden folder", "includes",
     lambda t: (create_verdict_user(t, "link/.wire/Text.h"), append(t, "link/DevCodec.cpp", '#include ".wire/Text.h"')),
     "link/DevCodec.cpp includes .wire/Text.h, which is link/.wire/Text.h"),
    ("the link library includes a header of a folder with a CMakeCache.txt", "includes",
     lambda t: (create(t, "link/wire/CMakeCache.txt", ""), create_verdict_user(t, "link/wire/Text.h"),
                append(t, "link/DevCodec.cpp", '#include "wire/Text.h"')),
     "link/DevCodec.cpp includes wire/Text.h, which is link/wire/Text.h"),
]
TARGET_EDITS = [
    ("online links the pages", "targets",
     lambda t: replace(t, "online/CMakeLists.txt", "target_link_libraries(kelum_online PUBLIC",
                       "target_link_libraries(kelum_online PUBLIC kelum_pages"), "kelum_online links the higher layer's kelum_pages"),
    ("a link cycle inside one row", "targets",
     lambda t: replace(t, "online/core/CMakeLists.txt", "target_link_libraries(kelum_online_core PUBLIC",
                       "target_link_libraries(kelum_online_core PUBLIC kelum_upgrade_core"), "link cycle"),
    ("the widget-free assembly links the window framework", "targets",
     lambda t: replace(t, "app/CMakeLists.txt", "target_link_libraries(kelum_assembly PUBLIC",
                       "target_link_libraries(kelum_assembly PUBLIC kelum_frame"),
     "kelum_assembly links the higher layer's kelum_frame"),
    ("a library built from another row's file", "targets",
     lambda t: replace(t, "app/CMakeLists.txt", "add_library(kelum_assembly STATIC LinkAssembly.cpp",
                       "add_library(kelum_assembly STATIC LinkAssembly.cpp AppAssembly.cpp"),
     "kelum_assembly is built from app/AppAssembly.cpp, which the layout table places in kelum_app"),
    # A link through a target the table does not name is a link to what
    # that target links.
    ("the widget-free assembly links the window framework through an interface target", "targets",
     lambda t: append(t, "app/CMakeLists.txt",
                      "add_library(kelum_window_link INTERFACE)\n"
                      "target_link_libraries(kelum_window_link INTERFACE kelum_frame)\n"
                      "target_link_libraries(kelum_assembly PUBLIC kelum_window_link)"),
     "kelum_assembly links the higher layer's kelum_frame through kelum_window_link"),
    ("the widget-free assembly links the window framework by an alias", "targets",
     lambda t: append(t, "app/CMakeLists.txt",
                      "add_library(kelum::frame ALIAS kelum_frame)\n"
                      "target_link_libraries(kelum_assembly PUBLIC kelum::frame)"),
     "kelum_assembly links the higher layer's kelum_frame"),
    ("the widget-free assembly links the window framework through an object library", "targets",
     lambda t: append(t, "app/CMakeLists.txt",
                      'file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/stamp.cc "int stamp() { return 1; }")\n'
                      "add_library(kelum_stamp_objects OBJECT ${CMAKE_CURRENT_BINARY_DIR}/stamp.cc)\n"
                      "target_link_libraries(kelum_stamp_objects PUBLIC kelum_frame)\n"
                      "target_link_libraries(kelum_assembly PUBLIC kelum_stamp_objects)"),
     "kelum_assembly links the higher layer's kelum_frame through kelum_stamp_objects"),
    ("the widget-free assembly links a library of a top folder named like a build tree", "targets",
     lambda t: (create(t, "buildstamp/Stamp.cpp", '#include "qMainFrame.h"\n'),
                create(t, "buildstamp/CMakeLists.txt",
                       "add_library(kelum_stamp STATIC Stamp.cpp)\n"
                       "target_link_libraries(kelum_stamp PUBLIC kelum_frame)\n"),
                append(t, "CMakeLists.txt", "add_subdirectory(buildstamp)"),
                append(t, "app/CMakeLists.txt", "target_link_libraries(kelum_assembly PUBLIC kelum_stamp)")),
     "kelum_assembly links the higher layer's kelum_frame through kelum_stamp"),
    ("the device library links the simulator's library", "targets",
     lambda t: append(t, "tools/sim/CMakeLists.txt", "target_link_libraries(kelum_link PUBLIC kelumsim)"),
     "kelum_link links kelumsim, a library of tools/, which sits above every library"),
    ("the widget-free assembly links the window framework's archive", "targets",
     lambda t: append(t, "app/CMakeLists.txt", "target_link_libraries(kelum_assembly PUBLIC $<TARGET_FILE:kelum_frame>)"),
     "kelum_assembly links the higher layer's kelum_frame"),
    # Each source a library compiles is read by the include check.
    ("the link library compiles a C++ file of a kind the include check does not read", "targets",
     lambda t: (create_verdict_user(t, "link/WireText.c++"),
                append(t, "link/CMakeLists.txt", "target_sources(kelum_link PRIVATE WireText.c++)")),
     "kelum_link is built from link/WireText.c++, a file the include check does not read"),
    ("the link library compiles a source of a folder with a CMakeCache.txt", "targets",
     lambda t: (create(t, "link/wire/CMakeCache.txt", ""), create_verdict_user(t, "link/wire/Text.cpp"),
                append(t, "link/CMakeLists.txt", "target_sources(kelum_link PRIVATE wire/Text.cpp)")),
     "kelum_link is built from link/wire/Text.cpp, a file the include check does not read"),
    # A header the build puts in front of every source is included.
    ("the link library's precompiled header is the service client's", "targets",
     lambda t: append(t, "link/CMakeLists.txt",
                      "target_precompile_headers(kelum_link PRIVATE ${PROJECT_SOURCE_DIR}/online/client/ReplyVerdict.h)"),
     "kelum_link includes online/client/ReplyVerdict.h in every source (a precompiled header) "
     "from the higher layer online/client/"),
    ("the link library's sources are compiled with the service client's header forced in", "targets",
     lambda t: append(t, "link/CMakeLists.txt",
                      "target_compile_options(kelum_link PRIVATE -include ${PROJECT_SOURCE_DIR}/online/client/ReplyVerdict.h)"),
     "kelum_link includes online/client/ReplyVerdict.h in every source (-include) from the higher layer online/client/"),
    ("a library the table does not name", "targets",
     lambda t: append(t, "pages/rules/CMakeLists.txt",
                      "add_library(kelum_gain_rules STATIC GainEdit.cpp GainEdit.h)\n"
                      "target_link_libraries(kelum_gain_rules PUBLIC kelum_link Qt6::Core)"),
     "kelum_gain_rules is built from pages/rules/GainEdit.cpp, which the layout table places in kelum_rules"),
]


def edited_check(name, mode, edit):
    """(exit code, output) of the check on a copy of the tree with the edit."""
    tree = os.path.join(WORK, "tree-" + "".join(c if c.isalnum() else "-" for c in name))
    copy_tree(tree)
    edit(tree)
    try:
        return run_check(tree, mode)
    finally:
        shutil.rmtree(tree, ignore_errors=True)


class LayerCheck(unittest.TestCase):
    def check_edits(self, rows):
        # Each target check configures a copy of its own: a few at once.
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            runs = [(row, pool.submit(edited_check, *row[:3])) for row in rows]
            for (name, mode, _, complaint), run in runs:
                with self.subTest(name):
                    rc, out = run.result()
                    self.assertEqual(rc, 1, f"{name}: the {mode} check passed the edit:\n{out}")
                    self.assertIn(complaint, out, name)

    def test_the_tree_passes(self):
        tree = os.path.join(WORK, "tree-unedited")
        copy_tree(tree)
        for mode in ("includes", "targets"):
            rc, out = run_check(tree, mode)
            self.assertEqual(rc, 0, f"the unedited copy fails the {mode} check:\n{out}")
        shutil.rmtree(tree, ignore_errors=True)

    def test_include_edits(self):
        self.check_edits(INCLUDE_EDITS)

    def test_target_edits(self):
        self.check_edits(TARGET_EDITS)

    def test_the_table_is_the_readme(self):
        # A row moved in the README moves its layer: with the shell's row
        # below the tab pages, the pages' own includes of the shell fail.
        tree = os.path.join(WORK, "tree-readme")
        copy_tree(tree)
        with open(os.path.join(tree, "README.md"), encoding="utf-8") as f:
            shell = next(l for l in f if l.startswith("| `shell/` |"))
        replace(tree, "README.md", shell, "")
        replace(tree, "README.md", "| `upgrade/` |", shell + "| `upgrade/` |")
        rc, out = run_check(tree, "includes")
        self.assertEqual(rc, 1, out)
        self.assertIn("from the higher layer shell/", out)
        shutil.rmtree(tree, ignore_errors=True)

if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    SOURCE, WORK = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    CHECK = os.path.join(SOURCE, "scripts", "check_layers.py")
    sys.path.insert(0, os.path.dirname(CHECK))
    import check_layers
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"])
