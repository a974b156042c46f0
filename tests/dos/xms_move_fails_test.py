"""ARENA.COM with an XMS driver whose moves all fail, on real DOS.

BADXMS.COM (dosrig/tools/badxms.asm) stays resident as the only XMS
driver (DOSBox's and DOSBox-X's own turned off; FreeDOS's floppy has
none): it grants ARENA its block and answers the save's move with AX=0.
ARENA must then give the block back and run the shell with itself whole,
come back with exit code 0 and leave nothing behind.  SWAPKID.COM stands
in for the shell, under STKPEEK.COM and STDERR.COM, as in swap_test.py;
a second BADXMS run reports what the driver was asked.
"""

import re
import unittest

import swap_test
from dosrig import rig

ARGUMENTS = "KID NONE"
NO_XMS = "[dos]\nxms=false\n"


def driver_report(data):
    """BADXMS's report: {"GRANTED": n, "FREED": n, "MOVES": n, "HELD": KB}."""
    return {name.decode(): int(value, 16)
            for name, value in (line.split(b" ") for line in data.split(b"\r\n") if line)}


class MovesFail(swap_test.SwapJudge):
    system = None
    drive = None
    settings = ""

    @classmethod
    def setUpClass(cls):
        d = cls.drive
        files = {name.upper() + ".COM": rig.helper(name)
                 for name in ("badxms", "swapkid", "stderr", "stkpeek", "xmsfree", "vector",
                              "cursor")}
        files["ARENA.COM"] = rig.arena_com()
        lines = ["SET PROMPT=$P$G", "MD SWAPDIR", "SET TEMP=%s\\SWAPDIR" % d,
                 "SET COMSPEC=%s\\SWAPKID.COM" % d, "BADXMS"]
        steps = []
        if cls.system != rig.FREEDOS:
            files["KEYFEED.COM"] = rig.helper("keyfeed")
            lines.append("KEYFEED +9 ENTER *60")
        lines += cls.state(0)
        lines += ["%s\\STKPEEK.COM 100 %s\\SWAPKID.COM" % (d, d), "REN KID.TXT DIRECT.TXT"]
        arena = "%s\\STDERR.COM %s\\ERR1.TXT %s\\STKPEEK.COM %X %s\\ARENA.COM %s" % (
            d, d, d, swap_test.resident_end(), d, ARGUMENTS)
        if cls.system != rig.FREEDOS:
            lines.append(arena + " >%s\\OUT1.TXT" % d)
        else:
            lines += ["ECHO RUN >COM1", arena + " >COM1", "ECHO DONE >COM1"]
            steps = [("RUN", []), ("to continue... \\|/", ["ret"])]
        lines += rig.exit_code_lines("RC1.TXT")
        lines += ["REN KID.TXT KID1.TXT", "REN STACK.TXT STACK1.TXT"]
        lines += cls.state(1)
        lines += ["BADXMS >DRIVER.TXT", "SET COMSPEC=%s\\COMMAND.COM" % d]
        if cls.system != rig.FREEDOS:
            cls.dos = rig.run(cls.system, lines, files, timeout=90, settings=cls.settings)
            cls.outputs = {1: cls.dos.files["OUT1.TXT"]}
        else:
            cls.dos = rig.run_freedos(lines, files, timeout=120, steps=steps)
            part = cls.dos.serial.split(b"RUN \r\n", 1)[1]
            cls.outputs = {1: re.split(rb"DONE \r\n", part, 1)[0]}
        cls.direct = swap_test.report(cls.dos.files["DIRECT.TXT"])
        cls.driver = driver_report(cls.dos.files["DRIVER.TXT"])

    def test_arena_asked_for_a_block_and_one_move_and_gave_the_block_back(self):
        self.assertEqual(self.driver, {"GRANTED": 1, "FREED": 1, "MOVES": 1, "HELD": 0xFFFF})
        self.assertRegex(self.dos.files["XMS0.TXT"], rb"^0400\r\n$")

    def test_the_shell_runs_with_arena_whole_and_the_block_given_back(self):
        kid = self.kid(1)
        self.assertGreater((self.direct["FREE"] - kid["FREE"]) * 16, swap_test.WHOLE_AT_LEAST)
        # The block went back before the shell started.
        self.assertEqual(kid["XMS"], 0x400)
        self.assertIsNone(kid["FILE"])

    def test_arena_comes_back_with_exit_code_0_and_leaves_nothing(self):
        self.assertEqual(self.dos.files["ERR1.TXT"], b"")
        self.assertIn(b"\r\n" + swap_test.env_judge.BANNER + swap_test.CLOSING, self.outputs[1])
        self.assertTrue(self.outputs[1].endswith(swap_test.CLOSING + swap_test.SIGN_OFF))
        self.assertEqual(rig.exit_code(self.dos.files, "RC1.TXT"), 0)
        self.expect_nothing_left(1)
        self.assertEqual(self.environment_word(1), self.own_environment(1))


class DosBox(MovesFail, unittest.TestCase):
    system = rig.DOSBOX
    drive = "C:"
    settings = NO_XMS


class FreeDos(MovesFail, unittest.TestCase):
    system = rig.FREEDOS
    drive = "A:"


class DosBoxX(MovesFail, unittest.TestCase):
    system = rig.DOSBOXX
    drive = "C:"
    settings = NO_XMS


if __name__ == "__main__":
    unittest.main()
