"""The tools' own messages: tools/run.sh refuses what a DOS command line
cannot carry before it builds anything, tools.run_arena writes the batch
line that gives ARENA.COM its arguments as typed, and bench/footprint.py
without an ARENA.COM ends with one line.  No emulator runs here."""

import os
import subprocess
import sys
import tempfile
import unittest

from dosrig import rig
from tools import run_arena

REPO = rig.REPO


class RunScript(unittest.TestCase):
    def test_pipe_and_redirection_characters_are_refused_with_a_message(self):
        for arguments in (["NAME", "a|b"], ["NAME", "x", "<in"], ["N>OUT"]):
            with self.subTest(arguments):
                done = subprocess.run([os.path.join(REPO, "tools", "run.sh")] + arguments,
                                      capture_output=True, text=True, timeout=20)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                bad = [a for a in arguments if any(c in a for c in "|<>")][0]
                self.assertEqual(done.stderr, "run.sh: a DOS command line cannot carry |, < or > "
                                              "in an argument: %s\n" % bad)

    def test_the_batch_line_carries_each_argument_as_typed(self):
        cases = [
            ([], "ARENA.COM >OUT.TXT"),
            (["NAME", "two", "words"], "ARENA.COM NAME two words >OUT.TXT"),
            # A batch file reads %% as one %; a lone % would vanish.
            (["NAME", "50%"], "ARENA.COM NAME 50%% >OUT.TXT"),
            (["P", "%PATH%", "a%%b"], "ARENA.COM P %%PATH%% a%%%%b >OUT.TXT"),
        ]
        for arguments, line in cases:
            with self.subTest(arguments):
                self.assertEqual(run_arena.command_line(arguments), line)
        for arguments in (["NAME", "a|b"], ["NAME", "a>b"], ["<"]):
            with self.subTest(arguments):
                with self.assertRaisesRegex(rig.RigError, "cannot carry"):
                    run_arena.command_line(arguments)


class Footprint(unittest.TestCase):
    def test_no_arena_com_is_one_line_and_exit_code_1(self):
        with tempfile.TemporaryDirectory(prefix="arena-footprint-") as folder:
            missing = os.path.join(folder, "ARENA.COM")
            for extra, env in ((["--com", missing], {}), ([], {"ARENA_COM": missing})):
                with self.subTest(extra or env):
                    done = subprocess.run([sys.executable, "-m", "bench.footprint"] + extra,
                                          cwd=REPO, capture_output=True, text=True, timeout=20,
                                          env=dict(os.environ, PYTHONPATH=REPO, **env))
                    self.assertEqual(done.returncode, 1)
                    self.assertEqual(done.stdout, "")
                    self.assertRegex(done.stderr, r"^footprint: no ARENA\.COM at %s: [^\n]*\n$"
                                     % missing.replace(".", r"\."))
            self.assertEqual(os.listdir(folder), [])


if __name__ == "__main__":
    unittest.main()
