"""ARENA.COM's two refusals at start, on real DOS: the processor test and
too little memory.  Each is written to standard error, so that a report
redirected to a file stays empty and the refusal shows on the screen.

The processor: DOSBox-X emulates an 8086, an 80186 and a 286 ([cpu]
cputype); ARENA must refuse there in both modes with exit code 86, and
run as before on a 386 and a 486.  Memory: SQUEEZE.COM leaves ARENA a
block too small for it (and, as a check of the helper itself, one that
is large enough), then one of exactly the size ARENA keeps, which it
takes, and one paragraph less, which it refuses, on DOSBox, FreeDOS and
DOSBox-X.

In each session STDERR.COM sends ARENA's standard error to a file, and
SCREEN.COM saves the text screen after a run whose output went to a file:
the message stands there, after a CLS, on the first line.
"""

import re
import unittest

from dosrig import rig

NOT_386 = b"ARENA needs a 386 or later processor.\r\n"
NO_MEMORY = b"Not enough memory\r\n"
SIGN_OFF = b"ARENA v1.00 Written Jan 17 1996\r\n"
# Paragraphs that SQUEEZE leaves: ARENA.COM loads into the first (its PSP
# and image fit, and 60h paragraphs for its environment: DOSBox-X gives
# 1,152 bytes) but needs more for its bss and stack; the second holds it
# all.
TOO_LITTLE = (len(rig.arena_com()) + 0x100 + 15) // 16 + 0x60
ENOUGH = 0x800


def screen_lines(data):
    """SCREEN.COM's file as 25 lines, trailing blanks taken off."""
    lines = data.split(b"\r\n")
    if len(lines) != 26 or lines[-1] != b"" or any(len(line) != 80 for line in lines[:-1]):
        raise rig.RigError("no 80x25 screen in %r" % data[:200])
    return [line.rstrip(b" ") for line in lines[:-1]]


def refusal_lines(drive, run):
    """Batch lines: RUN(tail) (a command line that runs ARENA with TAIL,
    by its full path) in three ways, as runs 1 to 3: output to a file,
    with a CLS before and the screen saved after; output to a file and
    standard error to ERR2.TXT; the same in environment mode (ERR3.TXT)."""
    lines = ["CLS", run("") + " >OUT1.TXT"] + rig.exit_code_lines("RC1.TXT")
    lines.append("SCREEN SCREEN1.TXT")
    lines.append("STDERR %s\\ERR2.TXT %s >OUT2.TXT" % (drive, run("")))
    lines += rig.exit_code_lines("RC2.TXT")
    lines.append("STDERR %s\\ERR3.TXT %s >OUT3.TXT" % (drive, run(" NAME VALUE")))
    lines += rig.exit_code_lines("RC3.TXT")
    return lines


class RefusalCheck:
    def assertRefused(self, files, message, code):
        for n in (1, 2, 3):
            with self.subTest(run=n):
                self.assertEqual(rig.exit_code(files, "RC%d.TXT" % n), code)
                self.assertEqual(files["OUT%d.TXT" % n], b"")
        self.assertEqual(files["ERR2.TXT"], message)
        self.assertEqual(files["ERR3.TXT"], message)
        screen = screen_lines(files["SCREEN1.TXT"])
        self.assertEqual(screen[0], message.rstrip(b"\r\n"))
        self.assertEqual(screen[1:], [b""] * 24)


class OlderProcessors(RefusalCheck, unittest.TestCase):
    """DOSBox-X as an 8086, an 80186 and a 286, then as a 386 and a 486."""

    @staticmethod
    def session(cputype, lines, more=None):
        files = {"ARENA.COM": rig.arena_com(), "STDERR.COM": rig.helper("stderr"),
                 "SCREEN.COM": rig.helper("screen")}
        files.update(more or {})
        return rig.run_dosboxx(lines, files, settings="[cpu]\ncputype=%s\n" % cputype)

    def test_an_8086_an_80186_and_a_286_are_refused_with_86_in_both_modes(self):
        lines = refusal_lines("C:", lambda tail: "C:\\ARENA.COM" + tail)
        lines += ["ARENA.COM NAME VALUE >OUT4.TXT"] + rig.exit_code_lines("RC4.TXT")
        for cputype in ("8086", "80186", "286"):
            with self.subTest(cputype=cputype):
                files = self.session(cputype, lines).files
                self.assertRefused(files, NOT_386, 86)
                # Straight from the shell, environment mode: no prompt, no shell.
                self.assertEqual(rig.exit_code(files, "RC4.TXT"), 86)
                self.assertEqual(files["OUT4.TXT"], b"")

    def test_a_386_and_a_486_run_both_modes_as_before(self):
        # Environment mode to its end: Enter from KEYFEED, and a shell
        # that does not exist.
        lines = ["ARENA.COM >OUT1.TXT"] + rig.exit_code_lines("RC1.TXT")
        lines += ["SET COMSPEC=C:\\NOSUCH.COM", "KEYFEED +9 ENTER *4",
                  "STDERR C:\\ERR2.TXT C:\\ARENA.COM NAME VALUE >OUT2.TXT"]
        lines += rig.exit_code_lines("RC2.TXT")
        for cputype in ("386", "486"):
            with self.subTest(cputype=cputype):
                files = self.session(cputype, lines, {"KEYFEED.COM": rig.helper("keyfeed")}).files
                self.assertEqual(rig.exit_code(files, "RC1.TXT"), 0)
                self.assertTrue(files["OUT1.TXT"].startswith(b"\r\nWALK MEMORY CONTROL BLOCK "
                                                             b"CHAIN\r\n"), files["OUT1.TXT"][:80])
                self.assertTrue(files["OUT1.TXT"].endswith(SIGN_OFF))
                self.assertEqual(rig.exit_code(files, "RC2.TXT"), 0)
                self.assertIn(b"\r\nAfter   : NAME=\"VALUE\"\r\n", files["OUT2.TXT"])
                self.assertTrue(files["OUT2.TXT"].endswith(b"\r\nShell() returned DOS code 2\r\n"
                                                           + SIGN_OFF), files["OUT2.TXT"][-80:])
                self.assertEqual(files["ERR2.TXT"], b"")


class TooLittleMemoryCase(RefusalCheck):
    system = None
    drive = None

    @classmethod
    def setUpClass(cls):
        d = cls.drive
        files = {"ARENA.COM": rig.arena_com(), "STDERR.COM": rig.helper("stderr"),
                 "SCREEN.COM": rig.helper("screen"), "SQUEEZE.COM": rig.helper("squeeze"),
                 "MAXFREE.COM": rig.helper("maxfree")}
        lines = ["MAXFREE >FREE0.TXT"]
        lines += refusal_lines(d, lambda tail: "%s\\SQUEEZE.COM %X %s\\ARENA.COM%s"
                               % (d, TOO_LITTLE, d, tail))
        lines += ["MAXFREE >FREE1.TXT"]
        lines += ["%s\\SQUEEZE.COM %X %s\\ARENA.COM >OUT4.TXT" % (d, ENOUGH, d)]
        lines += rig.exit_code_lines("RC4.TXT")
        cls.files = rig.run(cls.system, lines, files).files
        # A block of exactly the paragraphs ARENA keeps, and one less: ENOUGH
        # less what ARENA gave back of its block in run 4 (the free block
        # behind its own, with that block's header).
        cls.exact = ENOUGH - 1 - free_behind_own_block(cls.files["OUT4.TXT"])
        lines = []
        for n, leave in ((5, cls.exact), (6, cls.exact - 1)):
            lines.append("%s\\STDERR.COM %s\\ERR%d.TXT %s\\SQUEEZE.COM %X %s\\ARENA.COM >OUT%d.TXT"
                         % (d, d, n, d, leave, d, n))
            lines += rig.exit_code_lines("RC%d.TXT" % n)
        cls.edge = rig.run(cls.system, lines, files).files

    def test_too_small_a_block_is_refused_with_8_on_standard_error(self):
        self.assertRefused(self.files, NO_MEMORY, 8)
        # Nothing stays taken.
        self.assertRegex(self.files["FREE0.TXT"], rb"^[0-9A-F]{4}\r\n$")
        self.assertEqual(self.files["FREE1.TXT"], self.files["FREE0.TXT"])

    def test_a_block_large_enough_runs_the_report(self):
        self.assertEqual(rig.exit_code(self.files, "RC4.TXT"), 0)
        self.assertTrue(self.files["OUT4.TXT"].endswith(SIGN_OFF))

    def test_a_block_of_exactly_the_size_needed_runs_and_one_paragraph_less_is_refused(self):
        self.assertEqual(rig.exit_code(self.edge, "RC5.TXT"), 0)
        self.assertTrue(self.edge["OUT5.TXT"].endswith(SIGN_OFF))
        self.assertEqual(self.edge["ERR5.TXT"], b"")
        # ARENA kept its whole block: nothing free behind it.
        self.assertEqual(free_behind_own_block(self.edge["OUT5.TXT"]), None)
        self.assertEqual(rig.exit_code(self.edge, "RC6.TXT"), 8)
        self.assertEqual(self.edge["ERR6.TXT"], NO_MEMORY)


def free_behind_own_block(report):
    """The paragraphs of the free block right behind ARENA's own block in
    its chain report REPORT, or None when the block behind is not free."""
    psp = re.search(rb"Current PSP \(PrefixSeg\) is ([0-9A-F]{4})\r\n", report).group(1)
    blocks = re.findall(rb"PSP of Owner  : ([0-9A-F]{4}).*?Size of MCB   : ([0-9A-F]{4}) paragraphs",
                        report, re.S)
    last = max(n for n, (owner, _) in enumerate(blocks) if owner == psp)
    if last + 1 == len(blocks) or blocks[last + 1][0] != b"0000":
        return None
    return int(blocks[last + 1][1], 16)


class DosBoxTooLittleMemory(TooLittleMemoryCase, unittest.TestCase):
    system = rig.DOSBOX
    drive = "C:"


class FreeDosTooLittleMemory(TooLittleMemoryCase, unittest.TestCase):
    system = rig.FREEDOS
    drive = "A:"


class DosBoxXTooLittleMemory(TooLittleMemoryCase, unittest.TestCase):
    system = rig.DOSBOXX
    drive = "C:"


if __name__ == "__main__":
    unittest.main()
