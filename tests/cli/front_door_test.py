#!/usr/bin/env python3
"""quillmar-tool's --version and CMD --help, and that they leave the subcommands' own
argument handling alone.
usage: front_door_test.py BIN_DIR PROJECT_VERSION
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BIN, VERSION = sys.argv[1], sys.argv[2]
TOOL = os.path.join(BIN, "quillmar-tool")


def run(*args, tool=TOOL):
    p = subprocess.run([tool, *args], capture_output=True, text=True, timeout=30, stdin=subprocess.DEVNULL)
    return p.returncode, p.stdout, p.stderr


def usage_lines():
    """{command: usage line} from the overview quillmar-tool prints."""
    status, out, _ = run("--help")
    assert status == 0
    lines = [l.strip()[len("quillmar-tool "):] for l in out.splitlines()[1:]]
    return {l.split()[0]: l for l in lines if not l.startswith(("CMD", "--"))}


class Version(unittest.TestCase):
    def test_names_the_project_version(self):
        for tool in ("quillmar-tool", "quillmar-session-tool"):
            status, out, err = run("--version", tool=os.path.join(BIN, tool))
            self.assertEqual(status, 0, err)
            # The revision is there when the build comes from a git checkout.
            self.assertRegex(out, r"^quillmar-tool " + re.escape(VERSION) + r"( \(git [0-9a-f]+(-modified)?\))?\n$")


class Help(unittest.TestCase):
    def test_every_subcommand_has_help_with_its_usage_options_and_exit_statuses(self):
        usages = usage_lines()
        self.assertGreaterEqual(set(usages), {"bam", "decode", "dir", "extract", "identify", "play", "sendkeys", "thumbs"})
        for name, usage in usages.items():
            with self.subTest(name):
                status, out, err = run(name, "--help")
                self.assertEqual((status, err), (0, ""))
                self.assertTrue(out.startswith("usage: quillmar-tool " + usage + "\n"), out)
                self.assertIn("\noptions:\n", out)
                self.assertIn("  --help ", out)
                self.assertRegex(out, r"\nexit status:\n  0 +\S.*\n(  \S+ +\S.*\n)*  2 +usage error")
                # Every option of the usage line is explained.
                for option in set(re.findall(r"(?<![\w-])(--?[a-z]+(?:-[a-z]+)*)", usage)):
                    self.assertRegex(out, r"\n  " + re.escape(option) + r"[ \n]")

    def test_help_is_found_after_other_arguments_but_never_as_an_option_value(self):
        cases = [
            (["dir", "some.d64", "--help"], 0, "usage: quillmar-tool dir"),
            (["thumbs", "--size", "8x8", "--help"], 0, "usage: quillmar-tool thumbs"),
            # The value of -o: a file named --help, so the usual argument check answers.
            (["extract", "x.d64", "-o", "--help"], 2, ""),
            (["decode", "--decoder", "--help"], 2, ""),
            (["dir", "--bogus"], 2, ""),
            (["nosuchcommand", "--help"], 2, ""),
        ]
        for args, status, start in cases:
            with self.subTest(args):
                got, out, err = run(*args)
                self.assertEqual(got, status, err)
                self.assertTrue(out.startswith(start), out)
                if status == 2:
                    self.assertTrue(err.startswith("quillmar-tool: "), err)

    def test_session_subcommands_answer_without_their_companion(self):
        with tempfile.TemporaryDirectory() as d:
            alone = os.path.join(d, "quillmar-tool")
            shutil.copy(TOOL, alone)
            for name in ("play", "sendkeys"):
                status, out, err = run(name, "--help", tool=alone)
                self.assertEqual((status, err), (0, ""))
                self.assertTrue(out.startswith("usage: quillmar-tool " + name + " "), out)
            # Without --help the handover still reports the missing companion.
            status, _, err = run("play", "x.ply", tool=alone)
            self.assertEqual(status, 1)
            self.assertIn("cannot start", err)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
