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

The includes judged are those the compiler reads: clang's preprocessor runs over every source
file as the build compiles it (the include roots src/ and src/libs/ of cmake/DorvoLayers.cmake,
the libraries' folders and the definitions of CMakeLists.txt) and over each header no source
reaches, and prints every include directive it meets, in every file under src/, with the name it
stands for: a name on the line after "#include \\", after a comment, or given by a macro (defined
anywhere the compiler has read) is judged as a plain one. An include written plainly on one line
is judged too where the compiler skips it (in a branch another configuration takes). Sources are
preprocessed in batches by as many clangs at once as the check is given (-j; one per processor
when nothing says), and never more than ctest's own parallel level when ctest runs it
(CTEST_PARALLEL_LEVEL, which scripts/test sets): ctest counts the check as the slots its test
asks for, so it keeps to them. The whole tree costs about a minute of processor time.

An include is judged by every header it can lead to: its path is normalised
("engine//gfx/./frame/X.h" is engine/gfx/frame/X.h) and looked up as the compiler would, from
each include root the build gives every layer and, for an include in quotes, from the including
file's own folder first; any of those places that lies in a layer gives the include that layer
("libs/common/X.h" and "common/X.h" are both src/libs/common/X.h; "gfx/core/X.h" written in
src/engine is src/engine/gfx/core/X.h). A platform library's header is known by its name or by
the folder the compiler finds it in (SDL's folder is an include root, so "begin_code.h" is SDL's).
A relative or absolute path is refused outright. CMake gives every layer all of src/ as its
include root, so without this check only the linker would notice an upward include (and only
when the symbol it names is defined above); inside one layer, nothing would.

    check_includes.py [-j JOBS] [repository root]

Prints one line per offending include, "<file>:<line>: <layer> includes <header> of <layer>",
and exits 1 when there is any; exits 0 and prints a count otherwise.
"""
import argparse
import concurrent.futures
import functools
import os
import posixpath
import re
import shutil
import subprocess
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
# The libraries whose folders the build gives the layers as include roots, and its definitions
# (CMakeLists.txt): SDL's folder among them, so "SDL_keyboard.h" reaches SDL.
PACKAGES = ["sdl2", "epoxy", "lua5.1", "tinyxml", "stb", "libturbojpeg", "libpng16", "zlib"]
DEFINES = ["-DTIXML_USE_STL"]
# The graphics folders (src/engine/gfx/<folder>/) from the bottom up; a folder's rank is its place.
GFX_ORDER = ["core", "mesh", "scene", "terrain", "water", "particles", "postprocess", "sprites", "gui", "frame"]
# SDL's, OpenGL's and epoxy's headers: by the name an include gives (in angle brackets or quotes,
# as SDL's own folder is an include root too) or by the folder of the file the compiler opens.
PLATFORM_NAME = re.compile(r"(SDL2?/|SDL[._]|GL/|GLES|EGL/|KHR/|epoxy/)")
PLATFORM_FOLDER = re.compile(r"/(SDL2?|GL|GLES[0-9]*|EGL|KHR|epoxy)/")
# An include written on a line of its own, in quotes (group 1) or angle brackets (group 2).
INCLUDE = re.compile(r'#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
# In the preprocessor's output: a line marker ("# <line> "<file>" <flags>": groups 1 to 3) or an
# include directive as -dI prints it, in quotes (group 5) or angle brackets (group 6).
PREPROCESSED = re.compile(
    rb'^#(?: (\d+) "((?:[^"\\\n]|\\.)*)"([ 0-9]*)$| *(include|include_next|import) *(?:"([^"\n]*)"|<([^>\n]*)>))',
    re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")
HEADER_SUFFIXES = (".h", ".hpp", ".inl")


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


def compiler_command(root):
    """The preprocessor's command for the files of `root`, run from `root`: clang's, as it keeps going
    past a header it cannot find (a tree being checked need not build), with the include roots
    every layer has, the library folders and definitions the build gives it (CMakeLists.txt) and
    -dI, which prints each include directive as the compiler reads it: the name a macro stands for,
    after comments and joined lines."""
    clang = shutil.which("clang++")
    if clang is None:
        return None
    command = [clang, "-x", "c++", "-std=c++17", "-E", "-dI", "-w", "-ferror-limit=0"] + DEFINES
    command += ["-I" + os.path.join("src", folder) if folder else "-Isrc" for folder in INCLUDE_ROOTS]
    return command + list(library_flags())


@functools.lru_cache(maxsize=None)
def library_flags():
    """The include folders and definitions of the libraries the build uses, as pkg-config gives them
    (one at a time, so a library not installed leaves out only its own)."""
    if shutil.which("pkg-config") is None:
        return ()
    flags = []
    for package in PACKAGES:
        found = subprocess.run(["pkg-config", "--cflags", package], capture_output=True, text=True)
        if found.returncode == 0:
            flags += [flag for flag in found.stdout.split() if flag not in flags]
    return tuple(flags)


def unescape(name):
    return re.sub(rb"\\(.)", rb"\1", name).decode("utf-8", "replace")


def hash_lines(out):
    """Where each line of `out` that starts with "#" starts."""
    if out.startswith(b"#"):
        yield 0
    at = out.find(b"\n#")
    while at != -1:
        yield at + 1
        at = out.find(b"\n#", at + 1)


def preprocess(root, command, rels):
    """Every include directive the compiler reads in the files `rels` (under src/) and in every file
    they lead to: {file under src/: {(line, name, quoted): the file it opened or None}}, the files
    under src/ it opened through an include and every file under src/ it read."""
    run = subprocess.run(command + ["src/" + rel for rel in rels], cwd=root, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    out = run.stdout
    directives = {}
    opened = set()
    read = set()
    current = None
    line = 0
    pos = 0
    pending = None
    # Only lines that start with "#" can be markers or directives: found by a plain search, then
    # matched, as most of the output is the standard library's code.
    for start in hash_lines(out):
        m = PREPROCESSED.match(out, start)
        if m is None:
            continue
        line += out.count(b"\n", pos, m.start())
        pos = m.start()
        if m.group(1) is not None:
            name = unescape(m.group(2))
            flags = m.group(3).split()
            current = src_relative(name)
            line = int(m.group(1)) - 1
            if current is not None:
                read.add(current)
            if name.startswith("<") or b"2" in flags:
                pending = None
            elif b"1" in flags:
                if current is not None:
                    opened.add(current)
                # The file a directive opened follows it, after a line restating where it stood.
                if pending is not None and name.endswith(pending[1][1]):
                    pending[0][pending[1]] = name
                pending = None
            continue
        if current is None:
            continue
        quoted = m.group(5) is not None
        written = unescape(m.group(5) if quoted else m.group(6))
        found = directives.setdefault(current, {})
        key = (line, written, quoted)
        found.setdefault(key, None)
        pending = (found, key)
    return directives, opened, read


def src_relative(name):
    """A name the preprocessor gives a file, as a path under src/ ("src/libs/common/../x.h" ->
    "libs/x.h"), or None for a file elsewhere."""
    if name.startswith(("<", "/")):
        return None
    path = normal_path(name)
    return path[len("src/"):] if path.startswith("src/") else None


def resolve(root, rel, written, quoted, library):
    """Where the compiler finds a header it did not open again (a guarded header met a second
    time): the including file's folder for quotes, then the include roots and the libraries'
    folders in order; None when none holds it."""
    folders = ([os.path.join(root, "src", posixpath.dirname(rel))] if quoted else [])
    folders += [os.path.join(root, "src", folder) for folder in INCLUDE_ROOTS]
    folders += [flag[2:] for flag in library if flag.startswith("-I")]
    for folder in folders:
        path = os.path.join(folder, written)
        if os.path.isfile(path):
            return path
    return None


def parallel_level(text):
    """A parallel level as ctest reads one from its environment: a whole number above 0, else None."""
    try:
        level = int(text)
    except (TypeError, ValueError):
        return None
    return level if level > 0 else None


def job_count(given=None, environ=None):
    """How many clangs may run at once: the jobs given, one per processor when none are, and never
    more than ctest's parallel level when it is in the environment."""
    environ = os.environ if environ is None else environ
    jobs = given or os.cpu_count() or 1
    level = parallel_level(environ.get("CTEST_PARALLEL_LEVEL"))
    return min(jobs, level) if level else jobs


def compiler_includes(root, rels, jobs=None):
    """What the compiler reads: {file under src/: {(line, name, quoted): the file it opens}} for
    every file of `rels`, each source file compiled as the build compiles it and each header no
    source reaches as its own, in batches by at most job_count(jobs) clangs at once; and the files
    it read. None without clang++."""
    command = compiler_command(root)
    if command is None:
        return None
    found = {}
    entered = set()
    read = set()
    workers = job_count(jobs)

    def run(batch_of):
        size = max(1, -(-len(batch_of) // (workers * 4)))
        batches = [batch_of[i:i + size] for i in range(0, len(batch_of), size)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            for directives, opened, seen in pool.map(lambda batch: preprocess(root, command, batch), batches):
                entered.update(opened)
                read.update(seen)
                for rel, lines in directives.items():
                    mine = found.setdefault(rel, {})
                    for key, opened_file in lines.items():
                        if mine.get(key) is None:
                            mine[key] = opened_file

    sources = [rel for rel in rels if not rel.endswith(HEADER_SUFFIXES)]
    run(sources)
    run([rel for rel in rels if rel not in entered and rel not in sources])
    library = library_flags()
    for rel, lines in found.items():
        for (line, written, quoted), opened_file in lines.items():
            if opened_file is None:
                lines[(line, written, quoted)] = resolve(root, rel, written, quoted, library)
            elif not os.path.isabs(opened_file):
                lines[(line, written, quoted)] = os.path.join(root, opened_file)
    return found, read


def written_includes(full):
    """The include directives written plainly on one line, in any branch of the file (so an include
    the compiler skips here, as another configuration would take it, is judged too):
    {(line, name, quoted): None}."""
    directives = {}
    with open(full, encoding="utf-8", errors="replace") as f:
        for number, text in enumerate(f, 1):
            m = INCLUDE.search(text)
            if m:
                quoted = m.group(1) is not None
                directives[(number, m.group(1) if quoted else m.group(2), quoted)] = None
    return directives


def directive_fault(root, rel, own, written, quoted, opened):
    """Why one include breaks a rule, or None."""
    shown = f'#include "{written}"' if quoted else f"#include <{written}>"
    outside = opened is not None and not os.path.abspath(opened).startswith(os.path.join(root, ""))
    if own != "platform" and (PLATFORM_NAME.match(written) or (outside and PLATFORM_FOLDER.search(opened))):
        return f"{own} includes a platform library header ({shown}); only src/platform may"
    # A relative or absolute path would hide where the header lives from the rules below.
    if written.startswith("./") or "../" in written or "..\\" in written:
        return f"{own} includes {written} by a relative path; write it from src/"
    if written.startswith(("/", "\\")):
        return f"{own} includes {written} by an absolute path; write it from src/"
    return include_fault(rel, own, normal_path(written), quoted)


def check(root, jobs=None):
    src = os.path.join(root, "src")
    rels = []
    for folder, _, names in sorted(os.walk(src)):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                rel = os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")
                if layer_of(rel, FOLDERS) is not None:
                    rels.append(rel)
    compiled = compiler_includes(root, rels, jobs)
    if compiled is None:
        return len(rels), ["clang++ was not found (scripts/setup installs it): the includes cannot be read as"
                           " the compiler reads them"]
    found, read = compiled
    faults = []
    for rel in rels:
        own = layer_of(rel, FOLDERS)
        if rel not in read:
            faults.append(f"src/{rel}:1: the compiler did not read this file, so its includes are not known")
        directives = written_includes(os.path.join(src, rel))
        for key, opened in found.get(rel, {}).items():
            if directives.get(key) is None:
                directives[key] = opened
        shown = set()
        for (line, written, quoted), opened in sorted(directives.items(), key=lambda item: item[0]):
            fault = directive_fault(root, rel, own, written, quoted, opened)
            if fault and (line, fault) not in shown:
                shown.add((line, fault))
                faults.append(f"src/{rel}:{line}: {fault}")
    return len(rels), faults


def positive(text):
    level = parallel_level(text)
    if level is None:
        raise argparse.ArgumentTypeError(f"{text!r} is no number of jobs (a whole number above 0)")
    return level


def main(argv=None):
    parser = argparse.ArgumentParser(description="Fails on an include against the layer order.")
    parser.add_argument("-j", "--jobs", type=positive, help="clangs at once (default: one per processor)")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", ".."),
                        help="the repository root")
    arguments = parser.parse_args(argv)
    files, faults = check(os.path.abspath(arguments.root), arguments.jobs)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_includes: {len(faults)} include(s) against the layer order in {files} files")
        return 1
    print(f"check_includes: {files} files, every include points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
