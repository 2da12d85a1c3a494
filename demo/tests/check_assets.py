#!/usr/bin/env python3
"""The assembled game folder against demo/CONTENT.md, and a second build of it.

Usage: check_assets.py DEMO_DIR BUILD_DEMO_DIR IMGDUMP MKDEMO PACK
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import unittest

DEMO, BUILT, IMGDUMP, MKDEMO, PACK = sys.argv[1:6]
GAME = os.path.join(BUILT, "game")
STAGE = os.path.join(BUILT, "stage")
LIMIT_BYTES = 15 * 1024 * 1024
PROGRAM = "ruvima"  # linked in by the build; not an asset


def content_text():
    with open(os.path.join(DEMO, "CONTENT.md"), encoding="utf-8") as f:
        return f.read()


def content_rows():
    rows = []
    for line in content_text().splitlines():
        match = re.match(r"\|\s*`([^`]+)`\s*\|\s*([\w.]+)\s*\|", line)
        if match:
            rows.append((match.group(1), match.group(2)))
    return rows


def files_below(root):
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def hashes(root):
    out = {}
    for rel in files_below(root):
        if rel == PROGRAM:
            continue
        with open(os.path.join(root, rel), "rb") as f:
            out[rel] = hashlib.sha256(f.read()).hexdigest()
    return out


def imgdump_lines(path):
    result = subprocess.run([IMGDUMP, path], capture_output=True, text=True, check=True)
    return result.stdout.splitlines()


class Assets(unittest.TestCase):
    def test_content_lists_every_file_once_and_nothing_else(self):
        actual = [(rel, "loose") for rel in files_below(GAME) if rel != PROGRAM]
        actual += [(rel, "demo.dat") for rel in files_below(os.path.join(STAGE, "pack"))]
        actual += [(rel, "patch.dat") for rel in files_below(os.path.join(STAGE, "patch"))]
        listed = content_rows()
        self.assertEqual(len(listed), len(set(listed)), "a row appears twice")
        self.assertEqual(sorted(listed), sorted(actual))

    def test_title_layers_are_the_listed_ones_in_order(self):
        match = re.search(r"Layers of `system/title.psd`, in order: (.*)\.", content_text())
        listed = re.findall(r"`([^`]+)`", match.group(1))
        lines = imgdump_lines(os.path.join(STAGE, "pack", "system", "title.psd"))
        names = [re.search(r'name "(.*)"$', l).group(1) for l in lines if l.startswith("frame ")]
        self.assertEqual(names, listed)

    def test_cursor_has_eight_frames_of_100_ms(self):
        lines = imgdump_lines(os.path.join(STAGE, "pack", "system", "cursor.mng"))
        delays = [re.search(r" delay (\d+) ", l).group(1) for l in lines if l.startswith("frame ")]
        self.assertEqual(delays, ["100"] * 8)
        self.assertIn("loop 0 -1", lines[0])

    def test_folder_stays_under_the_size_limit(self):
        total = sum(os.path.getsize(os.path.join(GAME, rel)) for rel in hashes(GAME))
        self.assertLess(total, LIMIT_BYTES)

    def test_a_second_clean_build_gives_the_same_bytes(self):
        gen = os.path.join(DEMO, "gen")
        with tempfile.TemporaryDirectory() as again:
            run = lambda *command: subprocess.run(command, check=True)
            run(MKDEMO, os.path.join(again, "pictures"), os.path.join(again, "frames"))
            run(os.path.join(gen, "sounds.sh"), os.path.join(again, "sounds"))
            run(os.path.join(gen, "movie.sh"), os.path.join(again, "frames"),
                os.path.join(again, "lanterns.mkv"))
            run(os.path.join(gen, "assemble"), os.path.join(DEMO, "src"), again, PACK)
            self.assertEqual(hashes(os.path.join(again, "game")), hashes(GAME))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
