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
in that order (or straight in src/engine/gfx) is a fault until the order names it.

An include is judged by every header it can lead to, however it is spelt: its path is normalised
("engine//gfx/./frame/X.h" is engine/gfx/frame/X.h) and looked up as the compiler would, from
each include root the build gives every layer (src/ and src/libs/, cmake/DorvoLayers.cmake) and,
for an include in quotes, from the including file's own folder first; any of those places that
lies in a layer gives the include that layer ("libs/common/X.h" and "common/X.h" are both
src/libs/common/X.h; "gfx/core/X.h" written in src/engine is src/engine/gfx/core/X.h). A
relative or absolute path is refused outright. CMake gives every layer all of src/ as its
include root, so without this check only the linker would notice an upward include (and only
when the symbol it names is defined above); inside one layer, nothing would.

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
# The include roots every layer has (cmake/DorvoLayers.cmake), as folders under src/: src/ and
# src/libs/, so "common/x.h" is src/libs/common/x.h and "libs/common/x.h" is too.
INCLUDE_ROOTS = ["", "libs"]
# The graphics folders (src/engine/gfx/<folder>/) from the bottom up; a folder's rank is its place.
GFX_ORDER = ["core", "mesh", "scene", "terrain", "water", "particles", "postprocess", "sprites", "gui", "frame"]
# SDL's, OpenGL's and epoxy's headers, in angle brackets or quotes: the build gives every layer
# SDL's own folder as an include root too, so "SDL_keyboard.h" reaches SDL as <SDL2/SDL.h> does.
PLATFORM_ONLY = re.compile(r'#\s*include\s*[<"](SDL2?/|SDL[._]|GL/|GLES|EGL/|KHR/|epoxy/)')
# Any include, in quotes (group 1) or angle brackets (group 2).
INCLUDE = re.compile(r'#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")


def layer_of(path, table):
    for prefix, layer in table:
        if path.startswith(prefix):
            return layer
    return None


def normal_path(path):
    """The path as the compiler finds it: "engine//gfx/./frame\\X.h" -> "engine/gfx/frame/X.h"."""
    return posixpath.normpath(path.replace("\\", "/"))


def reached(own_rel, written, quoted):
    """The headers under src/ an include can lead to, each normalised, with the layer it lies in:
    from the including file's folder (quotes only), then from each include root."""
    folders = ([posixpath.dirname(own_rel)] if quoted else []) + INCLUDE_ROOTS
    places = []
    for folder in folders:
        header = normal_path(posixpath.join(folder, written))
        layer = layer_of(header, FOLDERS)
        if layer is not None and header not in [p for p, _ in places]:
            places.append((header, layer))
    return places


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


def include_fault(rel, own, written, quoted):
    """Why the include `written` in src/`rel` (of the layer `own`) breaks an order, or None: the
    first header it can lead to that lies in a higher layer or a higher graphics folder."""
    own_folder = gfx_folder(rel)
    # A bare name is a header beside the file, in its own layer and folder.
    for header, target in reached(rel, written, quoted):
        if ORDER.index(target) > ORDER.index(own):
            shown = written if header == written else f"{written} (src/{header})"
            return f"{own} includes {shown} of {target}, a higher layer"
        target_folder = gfx_folder(header)
        if own_folder is not None and target_folder is not None:
            fault = gfx_fault(own_folder, target_folder, header)
            if fault:
                return fault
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
                    m = INCLUDE.search(line)
                    if not m:
                        continue
                    quoted = m.group(1) is not None
                    written = m.group(1) if quoted else m.group(2)
                    # A relative or absolute path would hide where the header lives from the rules
                    # below.
                    if written.startswith("./") or "../" in written or "..\\" in written:
                        faults.append(f"src/{rel}:{number}: {own} includes {written} by a relative path;"
                                      f" write it from src/")
                        continue
                    if written.startswith(("/", "\\")):
                        faults.append(f"src/{rel}:{number}: {own} includes {written} by an absolute path;"
                                      f" write it from src/")
                        continue
                    fault = include_fault(rel, own, normal_path(written), quoted)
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
