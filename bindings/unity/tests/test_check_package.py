"""The package checker catches each fault an upgrade or an import would trip on."""
import os
import shutil
import subprocess
import sys
import tarfile

import pytest

CHECKER = os.path.join(os.path.dirname(__file__), "check_package.py")
PLUGIN_META = "Runtime/Plugins/Android/arm64-v8a/libTolvane.so.meta"
EMULATOR_META = "Runtime/Plugins/Android/x86_64/libtolvane_estimator.so.meta"


def replace_in(path, old, new):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    assert old in text, (path, old)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new, 1))


def guid_of(tree, asset):
    with open(os.path.join(tree, asset + ".meta"), encoding="utf-8") as f:
        return next(line.split()[1] for line in f if line.startswith("guid:"))


PLANTS = {
    "clean": (lambda tree: None, None),
    "meta missing": (lambda tree: os.remove(os.path.join(tree, "Runtime/Tolvane.cs.meta")),
                     "Runtime/Tolvane.cs: no .meta"),
    "folder meta missing": (lambda tree: os.remove(os.path.join(tree, "Runtime/Plugins.meta")),
                            "Runtime/Plugins: no .meta"),
    "orphan meta": (lambda tree: open(os.path.join(tree, "Gone.cs.meta"), "w").write("guid: " + "0" * 32),
                    "Gone.cs.meta: no asset"),
    "shared guid": (lambda tree: replace_in(os.path.join(tree, "README.md.meta"), guid_of(tree, "README.md"),
                                            guid_of(tree, "CHANGELOG.md")), "share the guid"),
    "editor enabled": (lambda tree: replace_in(os.path.join(tree, PLUGIN_META),
                                               "Editor: Editor\n    second:\n      enabled: 0",
                                               "Editor: Editor\n    second:\n      enabled: 1"),
                       "enabled platforms"),
    "32-bit Arm": (lambda tree: replace_in(os.path.join(tree, PLUGIN_META), "CPU: ARM64", "CPU: ARMv7"),
                   "want ARM64"),
    "x86 for x86_64": (lambda tree: replace_in(os.path.join(tree, EMULATOR_META), "CPU: X86_64", "CPU: X86"),
                       "want X86_64"),
    "emulator library missing": (lambda tree: os.remove(os.path.join(tree, "Runtime/Plugins/Android/x86_64/libTolvane.so")),
                                 "x86_64/libTolvane.so: missing"),
    "android excluded": (lambda tree: replace_in(os.path.join(tree, PLUGIN_META),
                                                 "Exclude Android: 0", "Exclude Android: 1"),
                         "Exclude Android"),
    "old unity": (lambda tree: replace_in(os.path.join(tree, "package.json"), '"2021.3"', '"2020.3"'),
                  "not 2021.3 or newer"),
    "upper-case name": (lambda tree: replace_in(os.path.join(tree, "package.json"), "com.tolvane", "com.Tolvane"),
                        "reverse-domain"),
    "broken json": (lambda tree: replace_in(os.path.join(tree, "package.json"), "{", "{,"), "not valid JSON"),
}


@pytest.mark.parametrize("plant", PLANTS)
def test_checker_catches_each_fault(built, tmp_path, plant):
    source, version = built
    tree = str(tmp_path / "package")
    shutil.copytree(source, tree)
    change, expected = PLANTS[plant]
    change(tree)
    tarball = str(tmp_path / "package.tgz")
    with tarfile.open(tarball, "w:gz") as tar:
        tar.add(tree, arcname="package")
    result = subprocess.run([sys.executable, CHECKER, version, tree, tarball, source],
                            capture_output=True, text=True)
    if expected is None:
        assert result.returncode == 0, result.stdout
    else:
        assert result.returncode == 1 and expected in result.stdout, result.stdout


def test_tarball_must_hold_the_tree_exactly(built, tmp_path):
    source, version = built
    extra = tmp_path / "extra.txt"
    extra.write_text("not in the tree")
    tarball = str(tmp_path / "package.tgz")
    with tarfile.open(tarball, "w:gz") as tar:
        tar.add(source, arcname="package")
        tar.add(str(extra), arcname="package/extra.txt")
    result = subprocess.run([sys.executable, CHECKER, version, source, tarball], capture_output=True, text=True)
    assert result.returncode == 1 and "package/extra.txt, which the tree has not" in result.stdout
