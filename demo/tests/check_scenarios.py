#!/usr/bin/env python3
"""The demo's scenarios against the rules the engine holds them to, and against the files they
name: every picture, sound, mask, movie and scenario a line names is in the staged game.

Usage: check_scenarios.py STAGE_DIR GAME_DIR
"""
import os
import re
import sys
import unittest

STAGE, GAME = sys.argv[1], sys.argv[2]
SCRIPT_DIRS = [os.path.join(STAGE, "pack", "script"), os.path.join(STAGE, "loose", "script")]

# Every keyword the demo promises to use somewhere.
KEYWORDS = (["img"] + [f"img{n}" for n in range(10)] +
            ["imgx", "filter", ".", "fade", "wipe", "page", "wait", "shake", "flash", "bgm", "env",
             "se", "voice", "sound", "movie", "def", "var", "call", "load", "system", "reset",
             "quit", "if", "switch", "case", "loop", "gosub", "choice"])
OPENERS = {"if", "switch", "loop", "sub"}
IMAGE_FOLDERS = {"img": "image/visual", "img0": "image/back"}
SOUND_FOLDERS = {"bgm": "sound/bgm", "env": "sound/env", "se": "sound/se", "voice": "voice",
                 "sound": "system"}
LAYOUT_WORDS = re.compile(r"^(center|clear|front|back|flat|accel|decel|normal|to|keep|"
                          r"(?i:right|left|slow|fast)\d*)$")


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("cp932")


def scenarios():
    found = {}
    for folder in SCRIPT_DIRS:
        for name in sorted(os.listdir(folder)):
            found[name[:-4]] = [line.strip() for line in read_text(os.path.join(folder, name)).split("\n")]
    return found


def commands(lines):
    """(line number, keyword, words) of every command line."""
    for number, line in enumerate(lines, 1):
        if line.startswith("."):
            words = line[1:].split()
            if not words:
                yield number, "", []
            else:
                if "if" in words[1:]:
                    words = words[:words.index("if", 1)]
                yield number, words[0], words[1:]


def aliases():
    table = {}
    for line in read_text(os.path.join(STAGE, "pack", "system", "aliases.txt")).split("\n"):
        words = line.split()
        if len(words) >= 2 and not line.startswith(";"):
            table[words[0]] = words[1:]
    return table


def staged(relative):
    return os.path.isfile(os.path.join(STAGE, "pack", relative))


class Scenarios(unittest.TestCase):
    longMessage = False  # the message names the line; the containers are large

    def setUp(self):
        self.files = scenarios()

    def test_start_holds_no_text_no_picture_and_no_macro(self):
        for number, line in enumerate(self.files["start"], 1):
            if not line or line.startswith(";"):
                continue
            self.assertTrue(line.startswith(".") and "[" not in line, f"start:{number}")
            self.assertIn(line[1:].split()[0], ("system", "call", "load"), f"start:{number}")

    def test_names_are_placed_and_defined_once_in_one_file(self):
        placed = []
        for name, lines in self.files.items():
            for number, keyword, words in commands(lines):
                if keyword in ("var", "def"):
                    self.assertEqual(name, "vars", f"{name}:{number}")
                    placed += words[1:] if keyword == "var" else words[:1]
        self.assertEqual(len(placed), len(set(placed)))

    def test_every_keyword_is_used(self):
        used = set()
        for lines in self.files.values():
            for _, keyword, _ in commands(lines):
                used.add(keyword)
        self.assertEqual(sorted(set(KEYWORDS) - used), [])

    def test_blocks_are_closed(self):
        for name, lines in self.files.items():
            depth = 0
            for number, keyword, words in commands(lines):
                if keyword in OPENERS or (keyword in ("system", "choice") and not words):
                    depth += 1
                elif keyword == "end":
                    depth -= 1
                    self.assertGreaterEqual(depth, 0, f"{name}:{number}")
            self.assertEqual(depth, 0, name)

    def test_calls_and_loads_name_existing_files_and_labels(self):
        for name, lines in self.files.items():
            labels = {line[1:] for line in lines if line.startswith("#")}
            for number, keyword, words in commands(lines):
                if keyword not in ("call", "load"):
                    continue
                target, _, tag = words[0].partition("#")
                self.assertIn(target, self.files, f"{name}:{number}: no scenario {target}")
                if tag:
                    self.assertIn(tag, labels, f"{name}:{number}: the caller resumes at #{tag}")

    def test_every_picture_and_sound_is_used(self):
        # Scenarios name files directly or through an alias; scripts name them in strings, the
        # "sound" function without the "se_" prefix.
        text = "\n".join("\n".join(lines) for lines in self.files.values())
        system = os.path.join(STAGE, "pack", "system")
        text += "".join(read_text(os.path.join(system, n)) for n in sorted(os.listdir(system))
                        if n.endswith(".txt"))
        pack = os.path.join(STAGE, "pack")
        for folder, _, names in os.walk(pack):
            for name in names:
                stem, extension = os.path.splitext(name)
                if extension == ".txt":
                    continue
                if os.path.basename(folder) == "se" and stem.startswith("se_"):
                    stem = stem[3:]
                with self.subTest(os.path.relpath(os.path.join(folder, name), pack)):
                    self.assertRegex(text, rf"(?<![\w]){re.escape(stem)}(?![\w])")

    def test_named_pictures_sounds_masks_and_movies_exist(self):
        alias = aliases()
        for name, lines in self.files.items():
            for number, keyword, words in commands(lines):
                where = f"{name}:{number}"
                with self.subTest(where):
                    self.check_named_files(keyword, words, alias, where)

    def check_named_files(self, keyword, words, alias, where):
        if keyword in IMAGE_FOLDERS or re.fullmatch(r"img[1-9]", keyword):
            folder = IMAGE_FOLDERS.get(keyword, "image/actor")
            sub = ""
            for word in [w for original in words for w in alias.get(original, [original])]:
                if word.startswith("/"):
                    sub = word
                elif word[0] in "!@$<>-+[]^_" or LAYOUT_WORDS.match(word):
                    continue
                else:
                    self.assertTrue(staged(f"{folder}{sub}/{word}.png"), f"{where}: {word}")
        elif keyword in SOUND_FOLDERS:
            for word in words:
                if word[0] in "-0123456789" or word.lower() in ("loop", "once", "pan", "fade"):
                    continue
                self.assertTrue(staged(f"{SOUND_FOLDERS[keyword]}/{word}.ogg"), f"{where}: {word}")
        elif keyword == "wipe":
            masks = [w for w in words if w.lower() != "fade" and not w[0].isdigit()]
            self.assertTrue(masks and staged(f"image/mask/{masks[-1]}.png"), where)
        elif keyword == "movie":
            self.assertTrue(os.path.isfile(os.path.join(GAME, words[0])), where)
        elif keyword == "system" and words:
            self.assertTrue(staged(f"system/{words[0]}.txt"), where)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
