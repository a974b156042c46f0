"""What tools/run.sh prints, once it has built ARENA.COM and cp437-utf8:
python3 -m tools.run_arena ARGS runs the program on DOSBox and shows its
output as the screen shows it, in UTF-8 lines that end in LF."""

import os
import subprocess
import sys
import unittest

import chain_judge as judge
import env_judge
from dosrig import rig

SIGN_OFF = judge.SIGN_OFF.decode("ascii")


def run_arena(*arguments):
    done = subprocess.run([sys.executable, "-m", "tools.run_arena"] + list(arguments),
                          cwd=rig.REPO, env=dict(os.environ, PYTHONPATH=rig.REPO),
                          capture_output=True, timeout=180)
    if done.returncode != 0 or done.stderr:
        raise rig.RigError("run_arena %s ended with %d: %s" % (
            " ".join(arguments), done.returncode, done.stderr.decode("utf-8", "replace")))
    return done.stdout.decode("utf-8")


class ScreenView(unittest.TestCase):
    def assertPlainLines(self, text):
        self.assertTrue(text.endswith(SIGN_OFF + "\n"), text[-200:])
        controls = sorted({c for c in text if c < " " and c != "\n"})
        self.assertEqual(controls, [])

    def test_the_enter_prompt_is_one_line_with_the_keys_glyphs(self):
        text = run_arena("NAME", "two", " words")
        self.assertPlainLines(text)
        lines = text.split("\n")
        prompt = [n for n, line in enumerate(lines) if "Press Enter" in line]
        self.assertEqual(len(prompt), 1, text)
        n = prompt[0]
        # LF CR left the line above it empty, as on the screen.
        self.assertEqual(lines[n - 2:n], ['After   : NAME="two words"', ""])
        head = "Press Enter\u25C4\u2518 to continue... "
        self.assertTrue(lines[n].startswith(head), lines[n])
        spun = lines[n][len(head):]
        self.assertGreater(len(spun), 0)
        self.assertEqual(spun.encode("ascii"), env_judge.in_phase(len(spun)))
        self.assertEqual(lines[n + 1], "\u2554\u2550\u2550\u2561 DOS Shell \u255E" + "\u2550" * 53
                         + "\u2557")
        # The temporary shell's SET, and no sign of the control sequences
        # of DOSBox's coloured welcome box.
        self.assertIn("NAME=two words", lines)
        self.assertIn("PROMPT=[ARENA] ", lines)
        self.assertIn("\u2551 Welcome to DOSBox", text)
        self.assertNotIn("\u2190[", text)
        self.assertEqual(lines[-3:], ["Shell() returned DOS code 0", SIGN_OFF, ""])

    def test_a_percent_sign_reaches_the_program_as_typed(self):
        # The arguments travel in a batch line, where a lone % would vanish.
        text = run_arena("NAME", "50%", "x%%y")
        self.assertPlainLines(text)
        self.assertIn('\nAfter   : NAME="50% x%%y"\n', text)

    def test_the_chain_report_reads_as_its_bytes(self):
        text = run_arena()
        self.assertPlainLines(text)
        lines = text.split("\n")
        self.assertEqual(lines[:3], ["", "WALK MEMORY CONTROL BLOCK CHAIN", "=" * 31])
        # Zero bytes of the owner names are blanks.
        owners = [line for line in lines if line.startswith("   PSP of Owner  : ")]
        self.assertGreater(len(owners), 2)
        for line in owners:
            self.assertRegex(line, r"^   PSP of Owner  : [0-9A-F]{4} .{6} Owner: .{8}$")


if __name__ == "__main__":
    unittest.main()
