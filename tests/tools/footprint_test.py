"""bench/footprint.py without an emulator: the split of one row from two
MEMMAP reports that DOSBox gave, the value that fills ARENA's environment
block, the floppy's CONFIG.SYS with another /E:, and a table in which one
case gives no figures, which ends with exit code 1."""

import contextlib
import io
import os
import sys
import tempfile
import unittest
from unittest import mock

from bench import footprint
from dosrig import rig

# MEMMAP from the prompt, then as the shell of ARENA FOO x (DOSBox, XMS).
DIRECT = b"""FREE 9E00\r
SELF 01D1 01C6\r
PARENT 0118 012B\r
PSTACK FFFF\r
MCB 016F 0008 0001\r
MCB 0171 0000 0004\r
MCB 0176 0040 0010\r
MCB 0187 0193 000A\r
MCB 0192 0193 0032\r
MCB 01C5 01D1 000A\r
MCB 01D0 01D1 002D\r
MCB 01FE 0000 9E00\r
"""
SHELL = b"""\r
Current environment (01C6) size is 71 bytes.\r
After   : FOO="x"\r
FREE 9DB1\r
SELF 0220 0214\r
PARENT 01D1 01C6\r
PSTACK 001A\r
MCB 016F 0008 0001\r
MCB 0171 0000 0004\r
MCB 0176 0040 0010\r
MCB 0187 0193 000A\r
MCB 0192 0193 0032\r
MCB 01C5 01D1 0007\r
MCB 01CD 0000 0002\r
MCB 01D0 01D1 0042\r
MCB 0213 0220 000B\r
MCB 021F 0220 002D\r
MCB 024D 0000 9DB1\r
"""
# ARENA's chain report, its own environment's block (01C6) and the next.
CHAIN = b"""\r
The environment segment is 01C6\r
\r
MCB Block #  6: Address 016F:0560   Absolute: 00001C50\r
   Block Type    : 4D   (M)\r
   PSP of Owner  : 01D1        Owner:         \r
   PSP PARENT_ID : 0118\r
   ENVSEG        : 01C6\r
   Size of MCB   : 000A paragraphs (160 bytes).\r
\r
MCB Block #  7: Address 016F:0610   Absolute: 00001D00\r
   Block Type    : 4D   (M)\r
   PSP of Owner  : 01D1        Owner: ARENA   \r
   PSP PARENT_ID : 0118\r
   ENVSEG        : 01C6\r
   Size of MCB   : 0501 paragraphs (20496 bytes).\r
"""


class Figures(unittest.TestCase):
    def test_a_row_is_split_into_arena_s_blocks_and_the_rest(self):
        figures = footprint.footprint(footprint.Map(DIRECT), footprint.Map(SHELL))
        self.assertEqual(dict(zip(footprint.PARTS, figures)), {
            footprint.PARTS[0]: 0x9E00 * 16,
            footprint.PARTS[1]: 0x9DB1 * 16,
            "difference": 0x4F * 16,
            footprint.PARTS[3]: 0x43 * 16,   # ARENA's block, 01D1
            footprint.PARTS[4]: 0,           # no other block of ARENA's
            footprint.PARTS[5]: 8 * 16,      # the copy, 01C6
            footprint.PARTS[6]: 16,          # 0214 against 01C6
            footprint.PARTS[7]: 48,          # the free hole at 01CD, with its MCB
            footprint.PARTS[8]: 0x1A,
        })

    def test_the_fill_takes_the_room_or_what_the_command_line_carries(self):
        room = footprint.environment_room(CHAIN, SHELL)
        self.assertEqual(room, 160 - 71 - 2)
        entry = "%s=%s" % (footprint.FILL_NAME, footprint.fill_value(room))
        self.assertEqual(len(entry), room)
        value = footprint.fill_value(1026)
        # " FILL " and the value fill the 126-byte command tail.
        self.assertEqual(len(" %s %s" % (footprint.FILL_NAME, value)), 126)

    def test_a_chain_report_without_the_block_is_an_error(self):
        with self.assertRaises(rig.RigError):
            footprint.environment_room(CHAIN.replace(b"00001C50", b"00001C60"), SHELL)


class FreeDosConfig(unittest.TestCase):
    def test_only_the_shell_line_s_environment_size_changes(self):
        original = footprint.freedos_config(512)
        self.assertIn(b"\r\nSHELL=A:\\COMMAND.COM /E:512 ", original)
        self.assertEqual(footprint.freedos_config(2048),
                         original.replace(b"/E:512 ", b"/E:2048 "))


class Table(unittest.TestCase):
    def test_a_case_without_figures_is_marked_and_ends_with_exit_code_1(self):
        def dosbox(system, lines, files, **_):
            # ARENA FOO x ran, its exit code 0; the others never ended.
            self.assertIn("ARENA FOO x >R0.TXT", lines)
            return rig.Run({"D0.TXT": DIRECT, "R0.TXT": SHELL, "RC0.TXT": b"RC\r\n0\r\n"})

        def freedos(lines, files, **_):
            # The shell never reported.
            return rig.Run({"D0.TXT": DIRECT, "R0.TXT": b"\r\nAfter   : FOO=\"x\"\r\n",
                            "RC0.TXT": b"RC\r\n0\r\n"})

        with tempfile.TemporaryDirectory(prefix="arena-footprint-") as folder:
            com = os.path.join(folder, "ARENA.COM")
            with open(com, "wb") as f:
                f.write(b"\xc3")
            out, err = io.StringIO(), io.StringIO()
            argv = ["footprint", "--com", com, "--case", "dosbox-xms", "--case", "freedos",
                    "--row", "new"]
            with mock.patch.object(sys, "argv", argv), \
                    mock.patch.object(rig, "assemble", return_value=b"\xc3"), \
                    mock.patch.object(rig, "helper", return_value=b"\xc3"), \
                    mock.patch.object(rig, "run", side_effect=dosbox), \
                    mock.patch.object(rig, "run_freedos", side_effect=freedos), \
                    contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                with self.assertRaises(SystemExit) as ended:
                    footprint.main()
        self.assertEqual(ended.exception.code, 1)
        self.assertRegex(err.getvalue(), r"^footprint: freedos gave no figures: no MEMMAP report")
        self.assertNotIn("dosbox-xms", err.getvalue())
        self.assertRegex(out.getvalue(), r"\n  difference +1264 +failed\n")
        self.assertRegex(out.getvalue(), r"\n  DOSBox +1264 .*at most 1280, met\n")
        self.assertRegex(out.getvalue(), r"\n  FreeDOS +no figures\n")


if __name__ == "__main__":
    unittest.main()
