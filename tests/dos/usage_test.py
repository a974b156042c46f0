"""ARENA /? on DOSBox, on FreeDOS in QEMU and on DOSBox-X: the usage text that the
manual shows, byte for byte, on standard output, exit code 0, no shell run
(COMSPEC names a stand-in that would leave ENV.BIN) and all memory given
back.  Started as ARENA.COM /?, as ARENA /?, with more arguments behind
the /?, under its aliases /H, /h and -?, and to a device as well as to a
file.  A switch that is none gets one line naming it, exit code 1, and
changes nothing: the vectors, the cursor and free memory stay."""

import os
import unittest

from dosrig import rig

MANUAL = os.path.join(rig.REPO, "doc", "ARENA.TXT")
MANUAL_LEAD = b"ARENA /? writes this to standard output, and nothing else:\r\n\r\n"

RUNS = [
    ("U1", "ARENA.COM /?"),
    ("U2", "ARENA /?"),
    ("U3", "ARENA.COM /? NAME value"),
    ("U4", "ARENA.COM /H"),
    ("U5", "ARENA.COM /h NAME"),
    ("U6", "ARENA.COM -?"),
]
UNKNOWN = [
    ("X1", "ARENA.COM /X", b"Unknown switch /X; try ARENA /?\r\n"),
    ("X2", "ARENA.COM /C/q", b"Unknown switch /q; try ARENA /?\r\n"),
]


def manual_usage():
    """The usage text as the manual shows it, its 4-column indent taken
    off: the lines after the lead-in, up to the first two empty lines."""
    with open(MANUAL, "rb") as f:
        text = f.read()
    start = text.index(MANUAL_LEAD) + len(MANUAL_LEAD)
    block = text[start:text.index(b"\r\n\r\n\r\n", start) + 2]
    lines = block.split(b"\r\n")[:-1]
    for line in lines:
        if line and not line.startswith(b"    "):
            raise AssertionError("manual line not indented: %r" % line)
    return b"".join(line[4:] + b"\r\n" for line in lines)


class UsageCase:
    system = None
    shell = None
    device = None

    @classmethod
    def setUpClass(cls):
        lines = ["SET COMSPEC=" + cls.shell, "MAXFREE >FREE0.TXT", "VSTATE V0.TXT"]
        for key, command in RUNS:
            lines += ["%s >%s.TXT" % (command, key)] + rig.exit_code_lines(key + ".RC")
        lines += ["ARENA.COM /? >%s" % cls.device] + rig.exit_code_lines("DEV.RC")
        for key, command, _ in UNKNOWN:
            lines += ["%s >%s.TXT" % (command, key)] + rig.exit_code_lines(key + ".RC")
        lines += ["MAXFREE >FREE1.TXT", "VSTATE V1.TXT"]
        files = {"ARENA.COM": rig.arena_com(), "MAXFREE.COM": rig.helper("maxfree"),
                 "ENVSAVE.COM": rig.helper("envsave"), "VSTATE.COM": rig.helper("vstate")}
        cls.session = rig.run(cls.system, lines, files, timeout=120)
        cls.usage = manual_usage()

    def test_each_run_writes_the_manuals_usage_text_and_exits_0(self):
        for key, command in RUNS:
            with self.subTest(command):
                self.assertEqual(self.session.files[key + ".TXT"], self.usage)
                self.assertEqual(rig.exit_code(self.session.files, key + ".RC"), 0)

    def test_a_switch_that_is_none_is_named_and_ends_with_1(self):
        for key, command, line in UNKNOWN:
            with self.subTest(command):
                self.assertEqual(self.session.files[key + ".TXT"], line)
                self.assertEqual(rig.exit_code(self.session.files, key + ".RC"), 1)
        self.assertEqual(self.session.files["V0.TXT"], self.session.files["V1.TXT"])

    def test_the_text_names_every_exit_code(self):
        for code in (b"0", b"1", b"7", b"8", b"86", b"101", b"250", b"255"):
            self.assertRegex(self.usage, rb"\r\n +" + code + rb"  \S")
        self.assertIn(b"never in the master", self.usage)
        self.assertIn(b"NAME cannot hold \"=\"", self.usage)

    def test_no_shell_ran_and_every_block_came_back(self):
        self.assertNotIn("ENV.BIN", self.session.files)
        self.assertEqual(self.session.files["FREE0.TXT"], self.session.files["FREE1.TXT"])
        self.assertEqual(rig.exit_code(self.session.files, "DEV.RC"), 0)


class DosBoxUsage(UsageCase, unittest.TestCase):
    system = rig.DOSBOX
    shell = "C:\\ENVSAVE.COM"
    device = "NUL"


class DosBoxXUsage(UsageCase, unittest.TestCase):
    system = rig.DOSBOXX
    shell = "C:\\ENVSAVE.COM"
    device = "NUL"


class FreeDosUsage(UsageCase, unittest.TestCase):
    system = rig.FREEDOS
    shell = "A:\\ENVSAVE.COM"
    device = "COM1"

    def test_on_a_device_the_text_is_the_same(self):
        self.assertEqual(self.session.serial, self.usage)


if __name__ == "__main__":
    unittest.main()
