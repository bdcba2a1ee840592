#!/usr/bin/env python3
"""What quillmar-tool does when its standard output is a terminal: extract writes no file's
bytes there unless asked with -o -.
usage: terminal_test.py BIN_DIR DATA_DIR
"""
import os
import pty
import subprocess
import sys
import unittest

from pty_output import read_until_closed

BIN, DATA = sys.argv[1], sys.argv[2]
TOOL = os.path.join(BIN, "quillmar-tool")
DISK = os.path.join(DATA, "Demos", "sampler.d64")


def run_on_terminal(args):
    """(status, what the terminal showed) with stdout and stderr on a pseudo-terminal."""
    leader, follower = pty.openpty()
    proc = subprocess.Popen([TOOL, *args], stdout=follower, stderr=follower, stdin=subprocess.DEVNULL)
    os.close(follower)
    shown = read_until_closed(leader)
    return proc.wait(timeout=30), shown


class ExtractOnATerminal(unittest.TestCase):
    def test_refuses_with_a_hint_unless_told_to_write_there(self):
        status, shown = run_on_terminal(["extract", DISK, "HELLO"])
        self.assertEqual(status, 2, shown)
        self.assertEqual(shown, b"quillmar-tool: extract: standard output is a terminal; give -o FILE, "
                                b"or -o - for standard output\r\n")

        status, shown = run_on_terminal(["extract", DISK, "HELLO", "-o", "-"])
        self.assertEqual(status, 0, shown)
        piped = subprocess.run([TOOL, "extract", DISK, "HELLO"], capture_output=True, check=True).stdout
        self.assertTrue(piped)
        # The terminal turns line feeds into CR LF; the bytes are otherwise the file's.
        self.assertEqual(shown.replace(b"\r\n", b"\n"), piped.replace(b"\r\n", b"\n"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
