#!/usr/bin/env python3
"""check_includes.py on small trees of one file each: which includes it finds against the layer
order and the graphics folders' order, and which it lets pass; and on a tree of many, how many
clangs it runs at once.

    check_includes_test.py
"""
import contextlib
import io
import os
import subprocess
import sys
import tempfile
import threading
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# The file (under src/), the lines it includes with, what the one complaint says (None: none) and
# the line it names (the second, after the fixture's first, unless given).
CASES = [
    ("engine/gfx/core/A.cpp", '#include "engine/gfx/water/W.h"', "gfx/core includes engine/gfx/water/W.h of"
     " gfx/water, a higher graphics folder"),
    ("engine/gfx/core/A.h", '#include "engine/gfx/frame/CDorvoGfx.h"', "a higher graphics folder"),
    ("engine/gfx/water/W.cpp", '#include "engine/gfx/frame/CDorvoGfx.h"', "gfx/water includes"
     " engine/gfx/frame/CDorvoGfx.h of gfx/frame, a higher graphics folder"),
    # Between two middle folders, the order holds too.
    ("engine/gfx/sprites/S.cpp", '#include "engine/gfx/gui/G.h"', "gfx/sprites includes engine/gfx/gui/G.h of"
     " gfx/gui, a higher graphics folder"),
    ("engine/gfx/mesh/M.cpp", '#include "engine/gfx/water/W.h"', "a higher graphics folder"),
    ("engine/gfx/postprocess/P.cpp", '#include "engine/gfx/particles/P.h"', None),
    # A path that is not written plainly is judged where it leads.
    ("engine/gfx/water/W.cpp", '#include "engine//gfx/frame/CDorvoGfx.h"', "gfx/water includes"
     " engine/gfx/frame/CDorvoGfx.h of gfx/frame, a higher graphics folder"),
    ("engine/gfx/core/A.cpp", '#include "engine/gfx/./gui//G.h"', "of gfx/gui, a higher graphics folder"),
    ("engine/Gob.cpp", '#include "engine//gfx/core/X.h"', "of gfx, a higher layer"),
    ("engine/gfx/core/A.cpp", '#include "engine/gfx/core/../frame/F.h"', "by a relative path"),
    # A folder the order does not name is not let through.
    ("engine/gfx/newfolder/N.cpp", '#include "engine/gfx/core/X.h"', "gfx/newfolder is not in the graphics"
     " folders' order"),
    ("engine/gfx/core/A.cpp", '#include "engine/gfx/newfolder/N.h"', "gfx/newfolder is not in the graphics"
     " folders' order"),
    ("engine/gfx/Loose.cpp", '#include "engine/gfx/core/X.h"', "a file straight in engine/gfx is not in"),
    ("engine/gfx/core/A.cpp", '#include <engine/gfx/sprites/S.h>', "a higher graphics folder"),
    ("engine/gfx/core/A.cpp", '#include "../water/W.h"', "by a relative path"),
    ("engine/gfx/core/A.cpp", '#  include "./B.h"', "by a relative path"),
    ("engine/Gob.cpp", '#include "engine/gfx/core/X.h"', "engine includes engine/gfx/core/X.h of gfx,"
     " a higher layer"),
    ("engine/gfx/core/A.cpp", '#include <SDL2/SDL.h>', "a platform library header"),
    ("engine/gfx/water/W.cpp", '#include "engine/gfx/core/X.h"', None),
    ("engine/gfx/water/W.cpp", '#include "engine/gfx/terrain/T.h"', None),
    ("engine/gfx/gui/G.cpp", '#include "engine/gfx/sprites/S.h"', None),
    ("engine/gfx/frame/F.cpp", '#include "engine/gfx/water/W.h"', None),
    ("engine/gfx/core/A.cpp", '#include "B.h"', None),
    ("engine/gfx/core/A.cpp", '#include "engine/phy/P.h"', None),
    ("game/G.cpp", '#include "engine/gfx/frame/CDorvoGfx.h"', None),
    ("engine/gfx/core/A.cpp", '#include <vector>', None),
    # Every spelling that reaches a layer's header is judged by that layer: written from src/ as
    # well as from src/libs/, or from the including file's own folder (quotes only, as the compiler
    # looks there first).
    ("platform/P.cpp", '#include "libs/common/XmlUtil.h"', "platform includes libs/common/XmlUtil.h of"
     " common, a higher layer"),
    ("libs/common/C.cpp", '#include "libs/statemachine/Database.h"', "common includes"
     " libs/statemachine/Database.h of statemachine, a higher layer"),
    ("libs/common/C.cpp", '#include <libs/statemachine/Database.h>', "of statemachine, a higher layer"),
    ("platform/P.cpp", '#include "common/XmlUtil.h"', "platform includes common/XmlUtil.h"
     " (src/libs/common/XmlUtil.h) of common, a higher layer"),
    ("engine/E.cpp", '#include "gfx/core/X.h"', "engine includes gfx/core/X.h (src/engine/gfx/core/X.h)"
     " of gfx, a higher layer"),
    ("game/G.cpp", '#include "menus//M.h"', "of menus, a higher layer"),
    ("engine/E.cpp", '#include <gfx/core/X.h>', None),
    ("libs/common/C.cpp", '#include "math/Vector3.h"', None),
    ("engine/gfx/core/A.cpp", '#include "libs/common/XmlUtil.h"', None),
    ("platform/P.cpp", '#include "/work/src/libs/common/XmlUtil.h"', "by an absolute path"),
    # SDL's own folder is an include root too.
    ("engine/E.cpp", '#include "SDL_keyboard.h"', "a platform library header"),
    ("engine/E.cpp", '#include <SDL_keyboard.h>', "a platform library header"),
    ("platform/sdl_backend.cpp", '#include "SDL.h"', None),
    # The compiler's own reading judges every spelling it accepts: a name on the line after the
    # directive, a comment before the name, a macro that names the header; and a header judged by
    # the folder it is found in (SDL's), whatever its name. The line is the directive's first.
    ("engine/gfx/water/W.cpp", '#include \\\n    "engine/gfx/frame/CDorvoGfx.h"', "gfx/water includes"
     " engine/gfx/frame/CDorvoGfx.h of gfx/frame, a higher graphics folder"),
    ("engine/Gob.cpp", '#include /* the frame */ "engine/gfx/frame/CDorvoGfx.h"', "engine includes"
     " engine/gfx/frame/CDorvoGfx.h of gfx, a higher layer"),
    ("game/G.cpp", '#define MENU_HEADER "game/menus/M.h"\n#include MENU_HEADER', "game includes game/menus/M.h of"
     " menus, a higher layer", 3),
    ("engine/E.cpp", "#define WINDOW_HEADER <SDL2/SDL.h>\n#include WINDOW_HEADER", "a platform library header", 3),
    ("engine/E.cpp", '#include "begin_code.h"', "a platform library header"),
    ("game/G.cpp", '#define OBJECT_HEADER "engine/Gob.h"\n#include OBJECT_HEADER', None),
    # An include the compiler skips here is judged as written, as another configuration may take it.
    ("engine/E.cpp", '#if 0\n#include "engine/gfx/core/X.h"\n#endif', "engine includes engine/gfx/core/X.h of"
     " gfx, a higher layer", 3),
]


class CheckIncludesTest(unittest.TestCase):
    def test_each_include(self):
        for path, line, complaint, *where in CASES:
            with self.subTest(path=path, line=line), tempfile.TemporaryDirectory() as root:
                full = os.path.join(root, "src", path)
                os.makedirs(os.path.dirname(full))
                with open(full, "w", encoding="utf-8") as f:
                    f.write("// a fixture\n" + line + "\n")
                files, faults = check_includes.check(root)
                self.assertEqual(files, 1)
                if complaint is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertTrue(faults[0].startswith(f"src/{path}:{where[0] if where else 2}: "), faults[0])
                    self.assertIn(complaint, faults[0])


class JobsTest(unittest.TestCase):
    """The check runs no more clangs at once than it is given (-j), nor than ctest's parallel level
    in its environment, and runs as many as that allows."""

    FILES = 16

    def clangs_at_once(self, arguments, level, expected):
        """The most clangs the check ran at once over a tree of FILES sources, started as main() with
        `arguments` and CTEST_PARALLEL_LEVEL `level` (None: not set). Each clang stands in until
        `expected` run or every file has been handed out (or, should the check run fewer, 5 s have
        passed), then a quarter of a second longer, for one more to start should the check allow it."""
        state = {"active": 0, "peak": 0, "files": 0}
        changed = threading.Condition()
        real_run = subprocess.run

        def clang(command, *args, **kwargs):
            if not os.path.basename(command[0]).startswith("clang"):
                return real_run(command, *args, **kwargs)
            with changed:
                state["active"] += 1
                state["files"] += sum(1 for part in command if part.startswith("src/"))
                state["peak"] = max(state["peak"], state["active"])
                changed.notify_all()
                changed.wait_for(lambda: state["active"] >= expected or state["files"] == self.FILES, timeout=5)
                changed.wait_for(lambda: state["active"] > expected, timeout=0.25)
                state["active"] -= 1
                changed.notify_all()
            return subprocess.CompletedProcess(command, 0, stdout=b"", stderr=b"")

        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "engine"))
            for n in range(self.FILES):
                with open(os.path.join(root, "src", "engine", f"E{n}.cpp"), "w", encoding="utf-8") as f:
                    f.write('#include "engine/E.h"\n')
            environment = {} if level is None else {"CTEST_PARALLEL_LEVEL": level}
            with mock.patch.dict(os.environ, environment), mock.patch.object(subprocess, "run", clang), \
                    contextlib.redirect_stdout(io.StringIO()):
                if level is None:
                    os.environ.pop("CTEST_PARALLEL_LEVEL", None)
                check_includes.main(arguments + [root])
        return state["peak"]

    def test_the_jobs_it_is_given(self):
        # -j and CTEST_PARALLEL_LEVEL, and the clangs at once.
        for arguments, level, at_once in [(["-j", "2"], None, 2), (["--jobs", "3"], "8", 3),
                                          (["-j", "3"], "2", 2), (["-j", "1"], None, 1), ([], "3", 3)]:
            with self.subTest(arguments=arguments, level=level):
                self.assertEqual(self.clangs_at_once(arguments, level, at_once), at_once)


if __name__ == "__main__":
    unittest.main()
