#!/usr/bin/env python3
"""Runs scripts/check-layers and scripts/format on small trees made for each case.

Usage: check_layers_test.py SCRIPTS_DIR LAYERS_FILE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS, LAYERS = sys.argv[1], sys.argv[2]


def make_tree(root, files, layers=None):
    os.makedirs(os.path.join(root, "cmake"))
    if layers is None:
        shutil.copy(LAYERS, os.path.join(root, "cmake", "layers.txt"))
    else:
        with open(os.path.join(root, "cmake", "layers.txt"), "w") as f:
            f.write(layers)
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


def check_layers(files, layers=None):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files, layers)
        run = subprocess.run([sys.executable, os.path.join(SCRIPTS, "check-layers"), root],
                             capture_output=True, text=True)
        problems = [l for l in run.stderr.splitlines() if not l.startswith("check-layers:")]
        return run.returncode, problems


# Headers every case may include.
BASE = {
    "cp932/cp932.h": "#pragma once\n",
    "platform/file.h": '#pragma once\n#include "cp932/cp932.h"\n',
    "platform/sdl/keys.h": "#pragma once\n",
    "base/error.h": '#pragma once\n#include "platform/file.h"\n',
    "game/section_hooks.h": "#pragma once\n",
    "game/game_main.h": "#pragma once\n",
    "sq/include/squirrel.h": "#pragma once\n",
    "tests/support/temp_dir.h": "#pragma once\n",
}


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, files added to BASE, expected problems)
            ("allowed arrows", {"base/buffer.cpp": '#include "base/error.h"\n'
                                                   '#include "platform/file.h"\n'}, []),
            ("free folders include anything",
             {"tools/t.cpp": '#include "platform/sdl/keys.h"\n#include <SDL.h>\n'}, []),
            ("missing arrow names file and line",
             {"platform/trace.h": '#pragma once\n\n#include "base/error.h"\n'},
             ['platform/trace.h:3: includes "base/error.h" of base/, but platform/ has no '
              "arrow to base/ in cmake/layers.txt",
              'base/error.h:2: folder cycle base -> platform -> base (base/error.h:2 includes '
              '"platform/file.h"; platform/trace.h:3 includes "base/error.h")']),
            ("a nested folder keeps the arrows of its parent",
             {"platform/sdl/backend.cpp": '#include "cp932/cp932.h"\n#include "platform/file.h"\n'},
             []),
            ("the parent does not reach into a nested folder",
             {"platform/window.cpp": '#include "platform/sdl/keys.h"\n'},
             ['platform/window.cpp:1: includes "platform/sdl/keys.h" of platform/sdl/, but '
              "platform/ has no arrow to platform/sdl/ in cmake/layers.txt"]),
            ("headless does not include the SDL back end",
             {"platform/headless/movie.cpp": '#include "platform/sdl/keys.h"\n'},
             ['platform/headless/movie.cpp:1: includes "platform/sdl/keys.h" of platform/sdl/, '
              "but platform/headless/ has no arrow to platform/sdl/ in cmake/layers.txt"]),
            ("an arrow to one header allows that header only",
             {"sound/port.cpp": '#include "game/section_hooks.h"\n#include "game/game_main.h"\n'},
             ['sound/port.cpp:2: includes "game/game_main.h" of game/, but sound/ has no arrow '
              "to game/ in cmake/layers.txt"]),
            ("a relative path is resolved from the including file",
             {"scenario/calc.cpp": '#include "../platform/file.h"\n'},
             ['scenario/calc.cpp:1: includes "../platform/file.h" of platform/, but scenario/ '
              "has no arrow to platform/ in cmake/layers.txt"]),
            ("angle brackets find the Squirrel headers",
             {"image/frames.cpp": "#include <squirrel.h>\n",
              "squirrel/sq_holder.cpp": "#include <squirrel.h>\n"},
             ["image/frames.cpp:1: includes <squirrel.h> of sq/, but image/ has no arrow to sq/"
              " in cmake/layers.txt"]),
            ("engine folders never include the free ones",
             {"base/log.cpp": '#include "tests/support/temp_dir.h"\n'},
             ['base/log.cpp:1: includes "tests/support/temp_dir.h", a file of tests/, which no '
              "engine folder may include"]),
            ("third-party headers only where allowed",
             {"display/x.cpp": "#include <SDL.h>\n#include <libavcodec/avcodec.h>\n",
              "image/png_in.cpp": "#include <png.h>\n",
              "platform/headless/capture.cpp": "#include <zlib.h>\n",
              "platform/media/glyphs.cpp": "#include <hb-ft.h>\n#include <ft2build.h>\n"},
             ["display/x.cpp:1: includes <SDL.h>, which only platform/media/, platform/sdl/ "
              "may include",
              "display/x.cpp:2: includes <libavcodec/avcodec.h>, which only platform/media/, "
              "platform/sdl/ may include",
              "platform/headless/capture.cpp:1: includes <zlib.h>, which only image/ may "
              "include"]),
            ("a header passing a confined header on to a user",
             {"image/png_io.h": "#pragma once\n#include <png.h>\n",
              "image/io.h": '#pragma once\n#include "image/png_io.h"\n',
              "tools/imgdump/main.cpp": '#include "image/io.h"\n',
              "tests/image/png_test.cpp": '#include "image/png_io.h"\n'},
             ["image/png_io.h:2: passes <png.h> on to files outside image/ "
              "(tools/imgdump/main.cpp:1 includes image/io.h)"]),
            ("its own tests may see it",
             {"platform/sdl/keys_sdl.h": "#pragma once\n#include <SDL.h>\n",
              "tests/platform/sdl_events_test.cpp": '#include "platform/sdl/keys_sdl.h"\n'}, []),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                status, problems = check_layers({**BASE, **files})
                self.assertEqual(problems, expected)
                self.assertEqual(status, 1 if expected else 0)

    def test_cycle_in_the_arrows(self):
        status, problems = check_layers(
            {"a/x.h": "\n"}, "a -> b\nb -> c\nc -> a\nfree tests\n")
        self.assertEqual(status, 1)
        self.assertEqual(problems, ["cmake/layers.txt: the arrows make a cycle: a -> b -> c -> a"])

    def test_unreadable_rule_names_its_line(self):
        status, problems = check_layers({}, "a -> b\nb => a\n")
        self.assertEqual(status, 1)
        self.assertIn("layers.txt:2: cannot read this line of the layers file: b => a", problems[0])


class Format(unittest.TestCase):
    def run_format(self, files, *options):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "scripts"))
            shutil.copy(os.path.join(SCRIPTS, "format"), os.path.join(root, "scripts"))
            files = {".clang-format": "BasedOnStyle: Google\nIndentWidth: 4\n", **files}
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)) or root, exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            run = subprocess.run(["bash", os.path.join(root, "scripts", "format"), *options],
                                 capture_output=True, text=True, cwd=root)
            with open(os.path.join(root, "a", "bad.cpp")) as f:
                return run.returncode, run.stderr, f.read()

    def test_check_lists_unformatted_files_and_changes_nothing(self):
        status, err, text = self.run_format(
            {"a/bad.cpp": "int  f( ){return 1;}\n", "a/good.h": "int g();\n"}, "--check")
        self.assertEqual(status, 1)
        self.assertEqual(err.splitlines()[1:], ["  a/bad.cpp"])
        self.assertEqual(text, "int  f( ){return 1;}\n")

    def test_rewrite_formats_in_place(self):
        status, _, text = self.run_format({"a/bad.cpp": "int  f( ){return 1;}\n"})
        self.assertEqual(status, 0)
        self.assertEqual(text, "int f() { return 1; }\n")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
