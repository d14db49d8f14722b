#!/usr/bin/env python3
"""Checks a Unity package tree and its tarball as the Package Manager and the
editor's importer would read them.

    check_package.py VERSION TREE TARBALL [OTHER_TREE]

VERSION is the project's version. OTHER_TREE, a second build of the package,
must carry the same GUIDs. Prints one line per failed check and exits 1 if any
failed.
"""
import json
import os
import re
import sys
import tarfile

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail(f"{path}: not valid JSON ({e})")
        return {}


def check_manifest(tree, version):
    manifest = read_json(os.path.join(tree, "package.json"))
    name = manifest.get("name", "")
    # Lower case, reverse-domain, as the Package Manager requires.
    if not re.fullmatch(r"[a-z0-9-]+(\.[a-z0-9-]+){2,}", name):
        fail(f"package.json: name {name!r} is not a lower-case reverse-domain name")
    if manifest.get("version") != version:
        fail(f"package.json: version {manifest.get('version')!r}, project {version!r}")
    unity = manifest.get("unity", "")
    if not re.fullmatch(r"\d{4}\.\d+", unity) or tuple(map(int, unity.split("."))) < (2021, 3):
        fail(f"package.json: unity {unity!r} is not 2021.3 or newer")
    for field in ("displayName", "description"):
        if not manifest.get(field):
            fail(f"package.json: no {field}")
    samples = manifest.get("samples") or []
    if not samples:
        fail("package.json: no samples")
    for sample in samples:
        path = sample.get("path", "")
        if not (sample.get("displayName") and sample.get("description")):
            fail(f"package.json: sample {path!r} lacks a displayName or description")
        if not path.startswith("Samples~/") or not os.path.isdir(os.path.join(tree, path)):
            fail(f"package.json: sample path {path!r} is no folder under Samples~")
    asmdef = read_json(os.path.join(tree, "Runtime", "Tolvane.Runtime.asmdef"))
    if asmdef.get("name") != "Tolvane.Runtime":
        fail("Runtime/Tolvane.Runtime.asmdef: name is not Tolvane.Runtime")


def assets(tree):
    """Every file and folder the importer sees, relative to the tree; folders
    ending in ~ are hidden from it, their contents are imported on request."""
    found = []
    for root, dirs, files in os.walk(tree):
        dirs.sort()
        for name in dirs + sorted(files):
            rel = os.path.relpath(os.path.join(root, name), tree)
            if not name.endswith(".meta") and rel != "Samples~":
                found.append(rel)
    return found


def guids(tree):
    """Checks every asset's .meta and every .meta's asset; returns {asset: guid}."""
    result = {}
    for asset in assets(tree):
        meta = os.path.join(tree, asset + ".meta")
        if not os.path.isfile(meta):
            fail(f"{asset}: no .meta")
            continue
        with open(meta, encoding="utf-8") as f:
            match = re.search(r"^guid: ([0-9a-f]{32})$", f.read(), re.M)
        if not match:
            fail(f"{asset}.meta: no 32-digit guid")
            continue
        result[asset] = match.group(1)
    for root, _, files in os.walk(tree):
        for name in files:
            if name.endswith(".meta") and not os.path.exists(os.path.join(root, name[:-5])):
                fail(f"{os.path.relpath(os.path.join(root, name), tree)}: no asset for this .meta")
    seen = {}
    for asset, guid in result.items():
        if guid in seen:
            fail(f"{asset} and {seen[guid]} share the guid {guid}")
        seen[guid] = asset
    return result


def platform_data(meta_text):
    """The PluginImporter's platforms: {(group, name): (enabled, {setting: value})}."""
    platforms = {}
    blocks = meta_text.split("  - first:\n")[1:]
    for block in blocks:
        lines = block.splitlines()
        key = lines[0].strip()
        group, _, name = key.partition(":")
        enabled = None
        settings = {}
        in_settings = False
        for line in lines[1:]:
            if not line.startswith("    "):
                break
            stripped = line.strip()
            if stripped.startswith("enabled:"):
                enabled = stripped.split(":", 1)[1].strip() == "1"
            elif stripped.startswith("settings:"):
                in_settings = True
            elif in_settings and ":" in stripped:
                k, _, v = stripped.partition(":")
                settings[k.strip()] = v.strip()
        platforms[(group.strip(), name.strip())] = (enabled, settings)
    return platforms


PLUGINS = ("libTolvane.so", "libtolvane_estimator.so")
# Each Android ABI's folder and the CPU the importer must give its libraries.
ABI_CPUS = {"arm64-v8a": "ARM64", "x86_64": "X86_64"}


def check_plugins(tree):
    android = os.path.join(tree, "Runtime", "Plugins", "Android")
    folders = sorted(name for name in os.listdir(android) if os.path.isdir(os.path.join(android, name)))
    if folders != sorted(ABI_CPUS):
        fail(f"Runtime/Plugins/Android holds {folders}, want {sorted(ABI_CPUS)}")
    for abi, cpu in ABI_CPUS.items():
        for plugin in PLUGINS:
            if not os.path.isfile(os.path.join(android, abi, plugin)):
                fail(f"Runtime/Plugins/Android/{abi}/{plugin}: missing")
            check_plugin(tree, f"Runtime/Plugins/Android/{abi}/{plugin}.meta", cpu)


def check_plugin(tree, meta, cpu):
    with open(os.path.join(tree, meta), encoding="utf-8") as f:
        platforms = platform_data(f.read())
    enabled = {key for key, (on, _) in platforms.items() if on}
    if enabled != {("Android", "Android")}:
        fail(f"{meta}: enabled platforms {sorted(enabled)}, want only Android")
    android = platforms.get(("Android", "Android"), (None, {}))[1]
    if android.get("CPU") != cpu:
        fail(f"{meta}: Android CPU {android.get('CPU')!r}, want {cpu}")
    any_platform = platforms.get(("", "Any"), (None, {}))[1]
    for setting, want in (("Exclude Android", "0"), ("Exclude Editor", "1"), ("Exclude Linux64", "1"),
                          ("Exclude OSXUniversal", "1"), ("Exclude Win", "1"), ("Exclude Win64", "1")):
        if any_platform.get(setting) != want:
            fail(f"{meta}: {setting} is {any_platform.get(setting)!r}, want {want}")
    for (group, name), (on, _) in platforms.items():
        if group in ("Editor", "Standalone") and on:
            fail(f"{meta}: {group} {name} is enabled")


def check_tarball(tree, tarball):
    with tarfile.open(tarball, "r:gz") as tar:
        members = {m.name.rstrip("/"): m for m in tar.getmembers()}
        expected = {"package"}
        for root, dirs, files in os.walk(tree):
            for name in dirs + files:
                expected.add(os.path.join("package", os.path.relpath(os.path.join(root, name), tree)))
        for name in sorted(expected - members.keys()):
            fail(f"tarball lacks {name}")
        for name in sorted(members.keys() - expected):
            fail(f"tarball has {name}, which the tree has not")
        for name in sorted(expected & members.keys()):
            member = members[name]
            if member.isfile():
                with open(os.path.join(tree, os.path.relpath(name, "package")), "rb") as f:
                    if tar.extractfile(member).read() != f.read():
                        fail(f"tarball's {name} differs from the tree's")


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    version, tree, tarball = argv[1:4]
    check_manifest(tree, version)
    ids = guids(tree)
    if len(argv) == 5 and guids(argv[4]) != ids:
        fail("the two builds' GUIDs differ")
    check_plugins(tree)
    check_tarball(tree, tarball)
    print(f"unity package: {len(ids)} assets with GUIDs, {len(failures)} failed checks")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
