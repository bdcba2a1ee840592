#!/usr/bin/env python3
"""The progress line of thumbs, extract --all and play: shown on a terminal, absent otherwise.

Each case runs the subcommand twice, once with standard error on a pseudo-terminal and once
on a pipe, and compares: standard output must not change, and only the terminal run may
carry "N/COUNT NAME" lines.
usage: progress_test.py BIN_DIR DATA_DIR
"""
import fcntl
import os
import pty
import re
import struct
import termios
import subprocess
import sys
import tempfile
import unittest

from pty_output import read_until_closed

BIN, DATA = sys.argv[1], sys.argv[2]
TOOL = os.path.join(BIN, "quillmar-tool")
DISK = os.path.join(DATA, "Demos", "sampler.d64")
COUNTER = re.compile(rb"\r(\d+)/(\d+) ([^\r\x1b]*)\x1b\[K")


def run_on(args, terminal, columns=80):
    """(status, stdout bytes, stderr bytes) with stderr on a pty or a pipe."""
    with tempfile.TemporaryFile() as out:
        if terminal:
            leader, follower = pty.openpty()
            fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
            proc = subprocess.Popen(args, stdout=out, stderr=follower, stdin=subprocess.DEVNULL)
            os.close(follower)
            err = read_until_closed(leader)
            status = proc.wait(timeout=60)
        else:
            proc = subprocess.run(args, stdout=out, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=60)
            status, err = proc.returncode, proc.stderr
        out.seek(0)
        return status, out.read(), err


def listed_names():
    rows = subprocess.run([TOOL, "dir", "--tsv", DISK], capture_output=True, check=True).stdout.decode()
    return [line.split("\t")[0] for line in rows.splitlines()[1:]]


class ProgressLine(unittest.TestCase):
    def check(self, args, expected_total, first_name=None):
        status, out, err = run_on(args(), terminal=True)
        self.assertEqual(status, 0, err)
        counts = COUNTER.findall(err)
        self.assertTrue(counts, err)
        numbers = [int(n) for n, _, _ in counts]
        # Counted up one at a time; play draws its line again after each event line.
        self.assertEqual(sorted(set(numbers)), list(range(1, expected_total + 1)))
        self.assertEqual(numbers, sorted(numbers))
        self.assertEqual({int(t) for _, t, _ in counts}, {expected_total})
        self.assertEqual(int(counts[-1][0]), expected_total)
        if first_name is not None:
            self.assertEqual(counts[0][2].decode(), first_name)
        self.assertTrue(err.endswith(b"\r\x1b[K"), "the line is erased at the end")

        plain_status, plain_out, plain_err = run_on(args(), terminal=False)
        self.assertEqual(plain_status, 0, plain_err)
        self.assertEqual(plain_err, b"")
        if b"entry" not in out:  # play's lines carry times
            self.assertEqual(plain_out, out)

    def test_extract_all_counts_every_file(self):
        names = listed_names()
        # A new folder for each run: a second run into the same folder says on stderr what it replaced.
        with tempfile.TemporaryDirectory() as d:
            self.check(lambda: [TOOL, "extract", "--all", DISK, "-o", tempfile.mkdtemp(dir=d)], len(names), names[0])

    def test_thumbs_each_counts_every_file(self):
        names = listed_names()
        with tempfile.TemporaryDirectory() as d:
            self.check(lambda: [TOOL, "thumbs", DISK, "--each", tempfile.mkdtemp(dir=d)], len(names))

    def test_play_shows_the_entry_being_played(self):
        with tempfile.TemporaryDirectory() as d:
            playlist = os.path.join(d, "one.ply")
            with open(playlist, "w") as f:
                f.write("\n".join([DISK, "INTRO", "1", "NO", "60", "1"]) + "\n")
            self.check(lambda: [TOOL, "play", "--emulator", "/bin/true", playlist], 1, "INTRO")

    def test_the_line_never_wraps_on_a_narrow_terminal(self):
        with tempfile.TemporaryDirectory() as d:
            playlist = os.path.join(d, "long.ply")
            with open(playlist, "w", encoding="utf-8") as f:
                f.write("\n".join([DISK, "ÄÖÜ VERY LONG PROGRAM NAME", "1", "NO", "60", "1"]) + "\n")
            status, _, err = run_on([TOOL, "play", "--emulator", "/bin/true", playlist], terminal=True, columns=20)
            self.assertEqual(status, 0, err)
            shown = {text.decode() for _, _, text in COUNTER.findall(err)}
            # "1/1 " and 15 characters (not bytes): 19 columns, one less than the terminal's.
            self.assertEqual(shown, {"ÄÖÜ VERY LONG P"}, err)

    def test_names_cannot_steer_the_terminal(self):
        # A name with escape and control bytes shows them as \xNN.
        with tempfile.TemporaryDirectory() as d:
            playlist = os.path.join(d, "hostile.ply")
            with open(playlist, "wb") as f:
                f.write(b"\n".join([DISK.encode(), b"A\x1b[2JB\x07\xff", b"1", b"NO", b"60", b"1"]) + b"\n")
            status, _, err = run_on([TOOL, "play", "--emulator", "/bin/true", playlist], terminal=True)
            self.assertEqual(status, 0, err)
            self.assertIn(b"1/1 A\\x1B[2JB\\x07\\xFF\x1b[K", err)
            self.assertNotIn(b"\x1b[2J", err)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
