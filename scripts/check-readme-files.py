#!/usr/bin/env python3
"""Fails when a source file of a folder with a README.md is not named in that README.

A folder's README covers the source files (.h, .cpp, .c) of the folder and of its subfolders down to one
that has a README of its own; tests/ folders are left out (a README says what its tests cover, not each
test file). A file is named by its name or its path from the README's folder (`detail/SqlText.h`), or:
- a .cpp by its header's name (`Client.h` names Client.h and Client.cpp);
- both by `Name.h/.cpp`, `Name.{h,cpp}` or by the bare name in backquotes (`QtBackend`).
Usage: check-readme-files.py [ROOT]   (ROOT: the repository, by default this script's parent folder)
"""
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".h", ".cpp", ".c")


def tracked_files(root):
    out = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line]


def word(pattern):
    return re.compile(r"(?<![\w.])" + pattern + r"(?![\w])")


def is_named(text, relative):
    folder, name = os.path.split(relative)
    stem, suffix = os.path.splitext(name)
    names = [name, relative]
    if suffix == ".cpp":
        names += [stem + ".h", os.path.join(folder, stem + ".h")]
    patterns = [re.escape(n) for n in names if n]
    for prefix in {stem, os.path.join(folder, stem)}:
        patterns += [re.escape(prefix) + r"\.h/\.cpp", re.escape(prefix) + r"\.\{h,\s*cpp\}"]
    if any(word(p).search(text) for p in patterns):
        return True
    return any(("`" + p + "`") in text for p in {stem, os.path.join(folder, stem)})


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files = tracked_files(root)
    readme_folders = {os.path.dirname(f) for f in files if os.path.basename(f) == "README.md" and "/" in f}
    faults = []
    for path in files:
        if not path.endswith(SOURCE_SUFFIXES):
            continue
        parts = path.split("/")[:-1]
        if "tests" in parts:
            continue
        # The nearest folder with a README, if any, from the file's own folder upwards.
        owner = next((f for f in ("/".join(parts[:n]) for n in range(len(parts), 0, -1)) if f in readme_folders),
                     None)
        if owner is None:
            continue
        with open(os.path.join(root, owner, "README.md"), encoding="utf-8") as readme:
            text = readme.read()
        if not is_named(text, os.path.relpath(path, owner)):
            faults.append((owner, os.path.relpath(path, owner)))
    if faults:
        print("Source files not named in their folder's README.md:", file=sys.stderr)
        for owner, relative in faults:
            print(f"  {owner}/README.md: {relative}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
