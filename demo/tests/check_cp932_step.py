#!/usr/bin/env python3
"""demo/gen/to-cp932: UTF-8 text becomes CP932, and text CP932 cannot hold fails the build.

Usage: check_cp932_step.py TO_CP932
"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv[1]

# (name, UTF-8 input, CP932 bytes or None when the step must fail)
CASES = [
    ("kana and a trail byte 0x5C", "あ表\n".encode(), b"\x82\xa0\x95\x5c\n"),
    ("ASCII and line ends kept", b"a=1\nb\n", b"a=1\nb\n"),
    ("full-width brackets", "「」".encode(), b"\x81\x75\x81\x76"),
    ("a character outside CP932", "灯🏮".encode(), None),
    ("not UTF-8 at all", b"\xff\xfe", None),
]


class Cp932Step(unittest.TestCase):
    def test_cases(self):
        for name, text, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                source = os.path.join(tmp, "chapter.txt")
                target = os.path.join(tmp, "out.txt")
                with open(source, "wb") as f:
                    f.write(text)
                result = subprocess.run([TOOL, source, target], capture_output=True, text=True)
                if expected is None:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(source, result.stderr)
                    self.assertEqual(sorted(os.listdir(tmp)), ["chapter.txt"])
                else:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    with open(target, "rb") as f:
                        self.assertEqual(f.read(), expected)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
