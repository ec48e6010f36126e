#!/usr/bin/env python3
"""The layer check itself: each edit that breaks the layering, applied to a
copy of the tree, must make the check fail; the tree as it is must pass.

  tst_layercheck.py SOURCE_DIR WORK_DIR
"""

import os
import shutil
import subprocess
import sys
import unittest

SOURCE = WORK = None
CHECK = None


def copy_tree(dest):
    def skip(folder, names):
        top = os.path.abspath(folder) == os.path.abspath(SOURCE)
        return [n for n in names if n == ".git" or (top and n.startswith("build"))]
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(SOURCE, dest, ignore=skip)


def append(tree, rel, text):
    path = os.path.join(tree, rel)
    assert os.path.isfile(path), rel
    with open(path, "a", encoding="utf-8") as f:
        f.write("\n" + text + "\n")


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
     lambda t: append(t, "online/core/MD5.cpp", '#include "UpdaterLogic.h"'), "include cycle"),
]
TARGET_EDITS = [
    ("online links the pages", "targets",
     lambda t: replace(t, "online/CMakeLists.txt", "target_link_libraries(kelum_online PUBLIC",
                       "target_link_libraries(kelum_online PUBLIC kelum_pages"), "kelum_online links the higher layer's kelum_pages"),
    ("a link cycle inside one row", "targets",
     lambda t: replace(t, "online/core/CMakeLists.txt", "target_link_libraries(kelum_online_core PUBLIC",
                       "target_link_libraries(kelum_online_core PUBLIC kelum_upgrade_core"), "link cycle"),
]


class LayerCheck(unittest.TestCase):
    def check_edit(self, name, mode, edit, complaint):
        tree = os.path.join(WORK, "tree-" + "".join(c if c.isalnum() else "-" for c in name))
        copy_tree(tree)
        edit(tree)
        rc, out = run_check(tree, mode)
        self.assertEqual(rc, 1, f"{name}: the {mode} check passed the edit:\n{out}")
        self.assertIn(complaint, out, name)
        shutil.rmtree(tree, ignore_errors=True)

    def test_the_tree_passes(self):
        tree = os.path.join(WORK, "tree-unedited")
        copy_tree(tree)
        for mode in ("includes", "targets"):
            rc, out = run_check(tree, mode)
            self.assertEqual(rc, 0, f"the unedited copy fails the {mode} check:\n{out}")
        shutil.rmtree(tree, ignore_errors=True)

    def test_include_edits(self):
        for row in INCLUDE_EDITS:
            with self.subTest(row[0]):
                self.check_edit(*row)

    def test_target_edits(self):
        for row in TARGET_EDITS:
            with self.subTest(row[0]):
                self.check_edit(*row)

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
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"])
