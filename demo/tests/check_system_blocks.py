#!/usr/bin/env python3
"""Every Squirrel block of the staged scenarios (a ".system" line without an argument, then the
lines up to the next one starting with ".") compiles with the `sq` runner.

Usage: check_system_blocks.py SQ SCRIPT_DIR...
"""
import os
import subprocess
import sys
import tempfile
import unittest

SQ, FOLDERS = sys.argv[1], sys.argv[2:]


def blocks(path):
    """(line number, source) of each block, in CP932 as the engine reads it."""
    with open(path, "rb") as f:
        lines = [line.strip() for line in f.read().split(b"\n")]
    found = []
    for number, line in enumerate(lines, 1):
        if line != b".system":
            continue
        body = []
        for following in lines[number:]:
            if following.startswith(b"."):
                break
            body.append(following)
        found.append((number, b"\n".join(body) + b"\n"))
    return found


class SystemBlocks(unittest.TestCase):
    def test_every_block_compiles(self):
        count = 0
        for folder in FOLDERS:
            for name in sorted(os.listdir(folder)):
                for number, source in blocks(os.path.join(folder, name)):
                    count += 1
                    with self.subTest(f"{name}:{number}"), tempfile.NamedTemporaryFile(suffix=".nut") as f:
                        f.write(source)
                        f.flush()
                        result = subprocess.run([SQ, "-c", f.name], capture_output=True, text=True,
                                                errors="replace")
                        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertGreater(count, 0, "no .system block found")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
