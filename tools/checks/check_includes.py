#!/usr/bin/env python3
"""Fails on an include that points up the layer order or up the graphics folders' order, on a
project header included by a relative path, or on an SDL, OpenGL or epoxy header outside
src/platform.

The layers link only downward:
    platform <- common <- statemachine <- engine <- phy <- gfx <- game <- menus <- app
Inside gfx (src/engine/gfx) the folders keep one order of their own, from the device core to
the frame facade:
    core <- mesh <- scene <- terrain <- water <- particles <- postprocess <- sprites <- gui <- frame
A folder includes only its own and the folders before it; a file in a graphics folder not named
in that order (or straight in src/engine/gfx) is a fault until the order names it. Each include's
path is normalised first ("engine//gfx/./frame/X.h" is engine/gfx/frame/X.h). CMake gives every
layer all of src/ as its include root, so without this check only the linker would notice an
upward include (and only when the symbol it names is defined above); inside one layer, nothing
would.

    check_includes.py [repository root]

Prints one line per offending include, "<file>:<line>: <layer> includes <header> of <layer>",
and exits 1 when there is any; exits 0 and prints a count otherwise.
"""
import os
import posixpath
import re
import sys

# Folder under src/ -> layer, the longest prefix first; a layer's rank is its place in ORDER.
ORDER = ["platform", "common", "statemachine", "engine", "phy", "gfx", "game", "menus", "app"]
FOLDERS = [
    ("engine/phy/", "phy"),
    ("engine/gfx/", "gfx"),
    ("game/menus/", "menus"),
    ("libs/common/", "common"),
    ("libs/statemachine/", "statemachine"),
    ("platform/", "platform"),
    ("engine/", "engine"),
    ("game/", "game"),
    ("app/", "app"),
]
# Include roots are src/ and src/libs/, so "common/x.h" is src/libs/common/x.h.
INCLUDE_PREFIXES = [
    ("engine/phy/", "phy"),
    ("engine/gfx/", "gfx"),
    ("game/menus/", "menus"),
    ("common/", "common"),
    ("statemachine/", "statemachine"),
    ("platform/", "platform"),
    ("engine/", "engine"),
    ("game/", "game"),
    ("app/", "app"),
]
# The graphics folders (src/engine/gfx/<folder>/) from the bottom up; a folder's rank is its place.
GFX_ORDER = ["core", "mesh", "scene", "terrain", "water", "particles", "postprocess", "sprites", "gui", "frame"]
PLATFORM_ONLY = re.compile(r'#\s*include\s*<(SDL2?/|SDL\.h|GL/|GLES|epoxy/)')
# A project header, in quotes or (written from an include root) in angle brackets.
LOCAL_INCLUDE = re.compile(r'#\s*include\s*(?:"([^"]+)"|<((?:engine|game|common|statemachine|platform|app)/[^>]+)>)')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")


def layer_of(path, table):
    for prefix, layer in table:
        if path.startswith(prefix):
            return layer
    return None


def normal_path(path):
    """The path as the compiler finds it: "engine//gfx/./frame\\X.h" -> "engine/gfx/frame/X.h"."""
    return posixpath.normpath(path.replace("\\", "/"))


def gfx_folder(path):
    """The graphics folder of a normal path from src/ ("engine/gfx/water/X.h" -> "water"; "" for a
    file straight in engine/gfx), or None outside the graphics layer."""
    parts = path.split("/")
    if len(parts) > 2 and parts[0] == "engine" and parts[1] == "gfx":
        return parts[2] if len(parts) > 3 else ""
    return None


def gfx_fault(own_folder, target_folder, header):
    """Why an include from one graphics folder of another breaks their order, or None."""
    for folder in (own_folder, target_folder):
        if folder not in GFX_ORDER:
            where = f"gfx/{folder}" if folder else "a file straight in engine/gfx"
            return (f"{where} is not in the graphics folders' order ({', '.join(GFX_ORDER)});"
                    f" name it there")
    if GFX_ORDER.index(target_folder) > GFX_ORDER.index(own_folder):
        return (f"gfx/{own_folder} includes {header} of gfx/{target_folder}, a higher graphics folder")
    return None


def check(root):
    src = os.path.join(root, "src")
    faults = []
    files = 0
    for folder, _, names in sorted(os.walk(src)):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            own = layer_of(rel, FOLDERS)
            if own is None:
                continue
            files += 1
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if own != "platform" and PLATFORM_ONLY.search(line):
                        faults.append(f"src/{rel}:{number}: {own} includes a platform library header"
                                      f" ({line.strip()}); only src/platform may")
                        continue
                    m = LOCAL_INCLUDE.search(line)
                    if not m:
                        continue
                    written = m.group(1) or m.group(2)
                    # A relative path would hide where the header lives from the rules below.
                    if written.startswith("./") or "../" in written or "..\\" in written:
                        faults.append(f"src/{rel}:{number}: {own} includes {written} by a relative path;"
                                      f" write it from src/")
                        continue
                    header = normal_path(written)
                    target = layer_of(header, INCLUDE_PREFIXES)
                    # A bare name is a header beside the file, in its own layer and folder.
                    if target is not None and ORDER.index(target) > ORDER.index(own):
                        faults.append(f"src/{rel}:{number}: {own} includes {header} of {target},"
                                      f" a higher layer")
                        continue
                    own_folder, target_folder = gfx_folder(rel), gfx_folder(header)
                    if own_folder is not None and target_folder is not None:
                        fault = gfx_fault(own_folder, target_folder, header)
                        if fault:
                            faults.append(f"src/{rel}:{number}: {fault}")
    return files, faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    files, faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_includes: {len(faults)} include(s) against the layer order in {files} files")
        return 1
    print(f"check_includes: {files} files, every include points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
