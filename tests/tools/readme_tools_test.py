#!/usr/bin/env python3
"""The README's table of tools names every tool with the place the build puts it.

Usage: readme_tools_test.py README BUILD_DIR NAME=BUILT_FILE...
"""
import os
import re
import sys
import unittest

README, BUILD = sys.argv[1], sys.argv[2]
TOOLS = dict(argument.split("=", 1) for argument in sys.argv[3:])


class ReadmeTools(unittest.TestCase):
    def test_every_tool_has_a_row_with_its_built_path(self):
        with open(README, encoding="utf-8") as f:
            rows = {}
            for line in f:
                # | `name ARGS` | `build/dir/name` ... | what it is for |
                match = re.match(r"\|\s*`([\w-]+)[^`]*`\s*\|\s*`build/([^`]+)`", line)
                if match:
                    rows[match.group(1)] = match.group(2)
        for name, built in TOOLS.items():
            with self.subTest(name):
                self.assertIn(name, rows)
                self.assertEqual(rows[name], os.path.relpath(built, BUILD))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
