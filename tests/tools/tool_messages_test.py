"""The tools' own messages: tools/run.sh refuses what a DOS command line
cannot carry before it builds anything, tools.run_arena writes the batch
line that gives ARENA.COM its arguments as typed, and bench/footprint.py
without an ARENA.COM, fuzz/run.sh with a time that is no number,
fuzz/coverage.sh without its corpus and the real-DOS tests' set-up check
before a build each end with one line.  No emulator runs here."""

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



class OneLineRefusals(unittest.TestCase):
    def run_tool(self, *command, env=None):
        # ctest names the built arena-dump in ARENA_DUMP: a test gives it
        # itself where it counts.
        outer = {k: v for k, v in os.environ.items() if k != "ARENA_DUMP"}
        return subprocess.run(list(command), cwd=REPO, capture_output=True, text=True, timeout=20,
                              env=dict(outer, **(env or {})))

    def test_fuzz_run_takes_only_a_whole_number_of_seconds(self):
        for seconds in ("abc", "10s", "1.5"):
            with self.subTest(seconds):
                done = self.run_tool(os.path.join(REPO, "fuzz", "run.sh"), seconds)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertEqual(done.stderr, "fuzz/run.sh: SECONDS is a whole number, not '%s': "
                                              "fuzz/run.sh [SECONDS|seeds] [libFuzzer options]\n"
                                 % seconds)

    def test_fuzz_coverage_without_its_corpus_says_to_fuzz_first(self):
        with tempfile.TemporaryDirectory(prefix="arena-coverage-") as folder:
            missing = os.path.join(folder, "corpus")
            done = self.run_tool(os.path.join(REPO, "fuzz", "coverage.sh"),
                                 os.path.join(REPO, "fuzz", "seeds"), missing)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stdout, "")
            self.assertEqual(done.stderr, "fuzz/coverage.sh: no corpus folder %s: run fuzz/run.sh "
                                          "first, or name the folders\n" % missing)

    def test_the_real_dos_tests_set_up_names_what_to_build(self):
        built = os.path.join(REPO, "tests", "dos", "built.py")
        with tempfile.TemporaryDirectory(prefix="arena-built-") as folder:
            there = os.path.join(folder, "ARENA.COM")
            with open(there, "wb") as f:
                f.write(b"\xc3")
            missing = os.path.join(folder, "arena-dump")
            how = "cmake --build --preset dos"
            done = self.run_tool(sys.executable, built, how, there, "ARENA_DUMP=" + missing)
            self.assertEqual((done.returncode, done.stderr), (1, ""))
            self.assertEqual(done.stdout, "%s is missing: build it first (%s)\n" % (missing, how))
            # The environment names the file as it does for the tests.
            done = self.run_tool(sys.executable, built, how, there, "ARENA_DUMP=" + missing,
                                 env={"ARENA_DUMP": there})
            self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))


if __name__ == "__main__":
    unittest.main()
