"""ARENA /P on DOSBox, on FreeDOS in QEMU and on DOSBox-X.  On the screen:
after each screenful of 24 lines the prompt stands on row 25 and a key
goes on (KEYFEED types a blank into the BIOS buffer and copies the screen
to a display page first, SNAP, which SCREEN.COM reads back after the run;
on FreeDOS also QEMU's keyboard); the finished screen holds the report's
last lines and no prompt.  Redirected to a file or to NUL, nothing pauses
and the file is the report of ARENA without /P, byte for byte.  Ctrl-C and
Ctrl-Break at the prompt end ARENA with exit code 255, ^C on the screen,
the vectors, the cursor and free memory as they were."""

import unittest

import chain_judge as judge
import programs_judge as programs
from dosrig import rig

PAGE = 24  # a 25-row screen: the BIOS keeps 24 at 0040:0084
SNAPS = 4
# Five seconds for the runs before the one on the screen, then for each
# screenful: its copy, half a second, the key, two seconds.
SCREEN_FEED = "KEYFEED +90 " + " ".join(["SNAP +9 SPACE +36"] * SNAPS)


def screen_rows(data):
    """SCREEN.COM's file as its 25 rows of 80 bytes."""
    rows = data.split(b"\r\n")[:-1]
    if len(rows) != 25 or any(len(row) != 80 for row in rows):
        raise rig.RigError("no 80x25 screen in %r" % data[:200])
    return rows


def shown(line):
    """A report line as a screen row shows it, or None when a control
    byte in it (a name's) acts on the screen instead.  The bytes of an
    owner name behind its first zero are blanked: DOS leaves there what
    memory held, and FreeDOS's exec of one run of ARENA may leave other
    bytes than that of the run before."""
    if any(0 < b < 0x20 for b in line):
        return None
    at = line.find(b" Owner: ")
    if at >= 0:
        name = line[at + 8:at + 16]
        cut = name.find(b"\0")
        if cut >= 0:
            line = line[:at + 8] + name[:cut] + b"\0" * (8 - cut) + line[at + 16:]
    return line[:80].ljust(80)


def files():
    return {"ARENA.COM": rig.arena_com(), "KEYFEED.COM": rig.helper("keyfeed"),
            "SCREEN.COM": rig.helper("screen"), "VSTATE.COM": rig.helper("vstate")}


class PauseCase:
    system = None

    @classmethod
    def setUpClass(cls):
        lines = ["CLS", SCREEN_FEED, "ARENA.COM >CHAIN.TXT"]
        lines += ["ARENA.COM /P >P.TXT"] + rig.exit_code_lines("P.RC")
        lines += ["ARENA.COM /P >NUL"] + rig.exit_code_lines("N.RC")
        lines += ["CLS", "ARENA.COM /P"] + rig.exit_code_lines("S.RC")
        lines += ["SCREEN.COM S0.TXT"] + ["SCREEN.COM S%d.TXT %d" % (k, k) for k in
                                          range(1, SNAPS + 1)]
        cls.session = rig.run(cls.system, lines, files(), timeout=120)
        cls.report = judge.report_lines(cls.session.files["CHAIN.TXT"])
        cls.pauses = (len(cls.report) - 1) // PAGE

    def test_redirected_nothing_pauses_and_no_prompt_is_written(self):
        self.assertEqual(rig.exit_code(self.session.files, "P.RC"), 0)
        self.assertEqual(rig.exit_code(self.session.files, "N.RC"), 0)
        self.assertNotIn(programs.PROMPT, self.session.files["P.TXT"])
        lines = judge.report_lines(self.session.files["P.TXT"])
        self.assertEqual([shown(line) for line in lines], [shown(line) for line in self.report])

    def test_each_screenful_stands_above_the_prompt(self):
        self.assertEqual(rig.exit_code(self.session.files, "S.RC"), 0)
        self.assertGreaterEqual(self.pauses, 2, "the report fills more than two screens")
        self.assertLessEqual(self.pauses, SNAPS)
        for k in range(1, self.pauses + 1):
            with self.subTest(screen=k):
                rows = screen_rows(self.session.files["S%d.TXT" % k])
                self.assertEqual(rows[24], programs.PROMPT.ljust(80))
                for row, line in zip(rows, self.report[(k - 1) * PAGE:k * PAGE]):
                    if shown(line) is not None:
                        self.assertEqual(shown(row.rstrip(b" ")), shown(line))

    def test_the_last_screen_holds_the_end_of_the_report_and_no_prompt(self):
        rows = screen_rows(self.session.files["S0.TXT"])
        for row in rows:
            self.assertNotIn(b"Press any key", row)
        for row, line in zip(rows, self.report[-PAGE:]):
            if shown(line) is not None:
                self.assertEqual(shown(row.rstrip(b" ")), shown(line))
        self.assertEqual(rows[24].strip(), b"")


class BreakCase:
    """Ctrl-C at the first run's prompt, Ctrl-Break at the second's; the
    second run's screen is the one left, its prompt on the last row but
    one with ^C behind it."""

    system = None

    @classmethod
    def setUpClass(cls):
        lines = ["CLS", "KEYFEED +72 #2E03 +72 BREAK", "VSTATE.COM V0.TXT"]
        lines += ["ARENA.COM /P"] + rig.exit_code_lines("C.RC") + ["VSTATE.COM V1.TXT"]
        lines += ["ARENA.COM /P"] + rig.exit_code_lines("B.RC") + ["VSTATE.COM V2.TXT"]
        lines += ["SCREEN.COM S.TXT"]
        cls.session = rig.run(cls.system, lines, files(), timeout=120)

    def test_ctrl_c_and_ctrl_break_end_with_255_and_put_everything_back(self):
        self.assertEqual(rig.exit_code(self.session.files, "C.RC"), 255)
        self.assertEqual(rig.exit_code(self.session.files, "B.RC"), 255)
        before = self.session.files["V0.TXT"]
        self.assertEqual(self.session.files["V1.TXT"], before)
        self.assertEqual(self.session.files["V2.TXT"], before)
        rows = screen_rows(self.session.files["S.TXT"])
        self.assertEqual(rows[23].rstrip(), programs.PROMPT + b"^C", rows)


class DosBoxPause(PauseCase, unittest.TestCase):
    system = rig.DOSBOX


class FreeDosPause(PauseCase, unittest.TestCase):
    system = rig.FREEDOS

    def test_keys_typed_on_the_keyboard_go_on(self):
        # QEMU's keyboard, through the BIOS: a blank every two seconds
        # until the run is over; those that come before a prompt do not
        # answer it.
        lines = ["ECHO READY >COM1", "ARENA.COM /P"] + rig.exit_code_lines("K.RC")
        lines += ["ECHO DONE >COM1", "SCREEN.COM S.TXT"]
        run = rig.run_freedos(lines, files(), timeout=120,
                              steps=[("READY", rig.KeysUntil("DONE", 2, "spc"))])
        self.assertEqual(rig.exit_code(run.files, "K.RC"), 0)
        rows = screen_rows(run.files["S.TXT"])
        self.assertIn(judge.SIGN_OFF, [row.rstrip() for row in rows])


class DosBoxXPause(PauseCase, unittest.TestCase):
    system = rig.DOSBOXX


class DosBoxBreak(BreakCase, unittest.TestCase):
    system = rig.DOSBOX


class FreeDosBreak(BreakCase, unittest.TestCase):
    system = rig.FREEDOS


class DosBoxXBreak(BreakCase, unittest.TestCase):
    system = rig.DOSBOXX


if __name__ == "__main__":
    unittest.main()
