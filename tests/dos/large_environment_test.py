"""ARENA.COM with an own environment block larger than the 2,048 bytes
that can wait on its stack, swapped out, on real DOS: the shell's copy
goes behind the resident part instead, and both ways back hold.

FreeDOS: its shell started with SHELL=... /E:4096 in CONFIG.SYS keeps a
master environment of 4 KiB, filled here with more than 2 KiB of
strings, which DOS copies into ARENA's own block.  DOSBox-X: its DOS adds
free room to every environment block it makes for a program ("additional
environment block size on exec"), set to 3,000 bytes.  (DOSBox 0.74's
shell keeps about 1 KB of environment, and DOSBox-X's "shell environment
size" is not taken by this build: neither holds 2 KiB of strings.)

The runs of swap_test.py, with SWAPKID.COM as the shell:

  1  KID NONE   ARENA comes back whole, exit code 0, nothing left
  4  KID TSR    the shell stays resident above the resident part: exit
                code 250, and ARENA's PSP names its own environment, not
                the copy behind the resident part
"""

import re
import unittest

import swap_test
from dosrig import rig

CONFIG = b"".join(line + b"\r\n" for line in [
    b"SWITCHES=/N", b"DOS=HIGH", b"FILES=20", b"BUFFERS=20",
    b"SHELL=A:\\COMMAND.COM /E:4096 /MSG /P"])
# 24 strings of 108 bytes with their zeros: 2,592 bytes.
FILLER = ["SET FILL%02d=%s" % (n, "x" * 100) for n in range(24)]
OWN_ENVIRONMENT_MAX = 2048


class LargeEnvironment(swap_test.SwapSession):
    runs = (1, 4)
    # The bytes DOS adds to every environment block beyond its strings.
    room = 0

    def used(self, n):
        """The size of ARENA's own environment as run N's heading gives it."""
        return int(re.search(rb"Current environment \([0-9A-F]{4}\) size is (\d+) bytes\.\r\n",
                             self.outputs[n]).group(1))

    def psp(self, n):
        return int(re.search(rb"Current PSP \(PrefixSeg\) is ([0-9A-F]{4})\r\n",
                             self.outputs[n]).group(1), 16)

    @property
    def environment(self):
        # What ARENA's own block and the copy behind the resident part
        # take of the shell's memory: each its strings, its trailer or the
        # bracketed prompt, its header and a few paragraphs more that DOS
        # may add; the own block also DOS's room.
        return 2 * (self.used(1) + 128) + self.room

    def test_the_copy_lies_behind_the_resident_part_while_the_shell_runs(self):
        for n in self.runs:
            self.assertEqual(self.kid(n)["ENV"], self.psp(n) + swap_test.resident_end() // 16)


class FreeDosStrings(LargeEnvironment, unittest.TestCase):
    system = rig.FREEDOS
    drive = "A:"
    config = CONFIG
    master = FILLER

    def test_arena_s_environment_holds_more_than_2_kib_of_strings(self):
        for n in self.runs:
            self.assertGreater(self.used(n), OWN_ENVIRONMENT_MAX)


class DosBoxXRoom(LargeEnvironment, unittest.TestCase):
    system = rig.DOSBOXX
    drive = "C:"
    room = 3000
    settings = "[dos]\nadditional environment block size on exec=%d\n" % room
    file = False


if __name__ == "__main__":
    unittest.main()
