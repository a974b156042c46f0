"""ARENA.COM's own environment after a temporary shell that changed its
block, on real DOS.

ENVDEED.COM (dosrig/tools/envdeed.asm) stands in for the shell: through its
PSP's parent it reaches ARENA's environment block, which holds the shell's
copy while it runs, and does to it what the variable DEED says (ARENA DEED
x sets it).  EXITMCB.COM (dosrig/tools/exitmcb.asm), resident before ARENA,
records the MCB chain, ARENA's PSP word 2Ch and the bytes of every small
block at the moment ARENA ends (INT 21h AH=4Ch).  The runs are judged by
that record, not by what ARENA says:

  NONE  the shell leaves the block alone: ARENA's environment in its block
  WRIT  the shell writes the block's bytes: they come back
  SHRK  shrinks it to one paragraph
  FREE  gives it back
  GROW  a failed grow (on DOSBox it hands the block to the shell, whose end
        gives it back)
  DOS8  gives it back, and another owner (0008h) takes the place
  FTSR  gives it back and stays resident: ARENA cannot come back (250)
  LOST  DOS8, and DOS has no free memory left for a new block: exit code
        10 (a session of its own: it leaves memory taken)

After each, ARENA's PSP word 2Ch names a block of the chain that ARENA's
PSP owns, of the size its environment block had, holding ARENA's
environment (the strings of the NONE run but for DEED's value, and the
trailer with ARENA's path), or it is 0 (FTSR, LOST); a block of another
owner keeps its header and bytes; the chain holds from the first MCB to
the last.  The shell's DOS calls differ from DOS to DOS; what ARENA says
follows what the record shows: nothing when its block came through, one
line naming the new block, or one line and exit code 10.
"""

import re
import struct
import unittest

import swap_test
from dosrig import rig

FIRST_RUNS = ("NONE", "WRIT", "SHRK", "FREE", "GROW", "DOS8", "FTSR")
LOST_RUNS = ("NONE", "LOST")
MOVED = b"*** The shell changed ARENA's environment block: it had to move to "
LOST = b"\x07*** The shell changed ARENA's environment block: it is lost.\r\n"
SIGN_OFF = b"ARENA v1.00 Written Jan 17 1996\r\n"
DOS = 0x0008
DOS_FILL = 0x5A
SMALL = 0x80  # EXITMCB keeps the bytes of blocks of at most this many paragraphs


class Block:
    def __init__(self, segment, header, body):
        self.segment = segment
        self.type = header[0:1]
        self.owner, self.size = struct.unpack("<HH", header[1:5])
        self.body = body


class ExitRecord:
    """EXITMCB's file: .psp, .environment (its word 2Ch), .blocks by
    segment, .sound (the chain reached a Z header)."""

    def __init__(self, data):
        if data[:8] != b"ARENAEXT":
            raise AssertionError("no EXITMCB record: %r" % data[:16])
        self.psp, self.environment, first = struct.unpack("<HHH", data[8:14])
        self.blocks = {}
        self.sound = False
        at, header = 16, first
        while at + 16 <= len(data):
            head = data[at:at + 16]
            at += 16
            size = struct.unpack("<H", head[3:5])[0]
            body = None
            if size <= SMALL:
                body = data[at:at + size * 16]
                at += size * 16
            self.blocks[header + 1] = Block(header + 1, head, body)
            if head[0:1] != b"M":
                self.sound = head[0:1] == b"Z" and at == len(data)
                break
            header += size + 1


def entries_of(body):
    """The NAME=VALUE strings of an environment block.  (ARENA's own edit
    writes over the trailer behind them: only the strings are its.)"""
    end = body.index(b"\0\0")
    return body[:end].split(b"\0")


def deed_report(data):
    """ENVDEED's DEED.TXT: {"ENV", "SIZE", "CF", "AX", "OWNER", "AFTER"}."""
    text = data.decode("ascii")
    fields = dict(re.findall(r"(ENV|SIZE|CF|AX|AFTER) ([0-9A-F]+)", text))
    owner, after = re.search(r"AFTER ([0-9A-F]{4}) ([0-9A-F]{4})", text).groups()
    return {"ENV": int(fields["ENV"], 16), "SIZE": int(fields["SIZE"], 16),
            "CF": int(fields["CF"]), "AX": int(fields["AX"], 16),
            "OWNER": int(owner, 16), "AFTER": int(after, 16)}


def session(system, deeds):
    """One session on SYSTEM: ARENA DEED x for each deed, with the rest in
    XMS on the DOSBoxes and in a file on FreeDOS.  Gives the Run and
    ARENA's output by deed."""
    d = "A:" if system == rig.FREEDOS else "C:"
    files = {name.upper() + ".COM": rig.helper(name) for name in ("envdeed", "exitmcb", "stderr")}
    files["ARENA.COM"] = rig.arena_com()
    lines = ["SET PROMPT=$P$G", "SET COMSPEC=%s\\ENVDEED.COM" % d,
             "SET PROG=%04X" % swap_test.map_symbol(r"__program_paragraphs = ")]
    if system != rig.FREEDOS:
        files["KEYFEED.COM"] = rig.helper("keyfeed")
        lines.append("KEYFEED +9 ENTER *60")
    lines.append("EXITMCB ARENA %s\\EXIT.BIN" % d)
    steps = []
    for deed in deeds:
        arena = "%s\\STDERR.COM %s\\ERR%s.TXT %s\\ARENA.COM DEED %s" % (d, d, deed, d, deed)
        if system == rig.FREEDOS:
            lines += ["ECHO RUN%s >COM1" % deed, arena + " >COM1", "ECHO DONE >COM1"]
            steps += [("RUN" + deed, []), ("to continue... \\|/", ["ret"]), ("DONE", [])]
        else:
            lines.append(arena + " >%s\\OUT%s.TXT" % (d, deed))
        lines += rig.exit_code_lines("RC%s.TXT" % deed)
        lines += ["REN EXIT.BIN EXIT%s.BIN" % deed, "REN DEED.TXT DEED%s.TXT" % deed]
    lines.append("SET COMSPEC=%s\\COMMAND.COM" % d)
    if system == rig.FREEDOS:
        dos = rig.run_freedos(lines, files, timeout=120, steps=steps)
        # FreeDOS's ECHO keeps the blank before the ">".
        outputs = {deed: dos.serial.split(b"RUN%s \r\n" % deed.encode(), 1)[1]
                   .split(b"DONE \r\n", 1)[0] for deed in deeds}
    else:
        dos = rig.run(system, lines, files, timeout=90)
        outputs = {deed: dos.files["OUT%s.TXT" % deed] for deed in deeds}
    return dos, outputs


class Judge:
    """What judges one deed of a session: self.dos, self.outputs."""

    def record(self, deed):
        record = ExitRecord(self.dos.files["EXIT%s.BIN" % deed])
        self.assertTrue(record.sound, "the chain is broken as ARENA ends (%s)" % deed)
        return record

    def deed(self, deed):
        return deed_report(self.dos.files["DEED%s.TXT" % deed])

    def own_environment(self, deed):
        """The environment segment that the run's heading names."""
        return int(re.search(rb"The environment segment is ([0-9A-F]{4})\r\n",
                             self.outputs[deed]).group(1), 16)

    def reference(self):
        """ARENA's environment block as the NONE run ends: its bytes."""
        record = self.record("NONE")
        body = record.blocks[record.environment].body
        self.assertIn(b"DEED=NONE", entries_of(body))
        return body

    def expect_the_shell_had_the_block(self, deed):
        """The shell's copy lay in ARENA's own block, the one it worked on."""
        report = self.deed(deed)
        self.assertEqual(report["ENV"], self.own_environment(deed))
        return report

    def expect_environment(self, deed):
        """As ARENA ends, its PSP's word 2Ch names a block of the chain that
        its PSP owns, of its environment block's size, holding ARENA's
        environment; ARENA said so when that is a new block."""
        record = self.record(deed)
        report = self.expect_the_shell_had_the_block(deed)
        block = record.blocks.get(record.environment)
        self.assertIsNotNone(block, "word 2Ch %04X names no block" % record.environment)
        self.assertEqual(block.owner, record.psp)
        self.assertEqual(block.size, report["SIZE"])
        # Byte for byte the block of the NONE run, made by DOS in the same
        # place, but for DEED's value.
        expected = self.reference().replace(b"DEED=NONE", b"DEED=" + deed.encode())
        self.assertEqual(entries_of(block.body), entries_of(expected))
        self.assertEqual(block.body, expected)
        self.assertEqual(rig.exit_code(self.dos.files, "RC%s.TXT" % deed), 0)
        self.assertTrue(self.outputs[deed].endswith(SIGN_OFF))
        # The block came through as the shell left it, or ARENA says where
        # its environment went.
        kept = report["OWNER"] == record.psp and report["AFTER"] == report["SIZE"]
        line = MOVED + b"%04X\r\n" % record.environment
        self.assertEqual(line in self.outputs[deed], not kept, self.outputs[deed])
        if kept:
            self.assertEqual(record.environment, report["ENV"])
        self.assertNotIn(b"***", self.outputs[deed].replace(line, b""))
        return record, report

    def expect_taken_by_dos(self, record, report):
        """The block the shell gave to 0008h is as the shell left it."""
        taken = record.blocks[report["ENV"]]
        self.assertEqual((taken.owner, taken.size), (DOS, report["SIZE"]))
        self.assertEqual(taken.body, bytes([DOS_FILL]) * (report["SIZE"] * 16))


class FirstSession(Judge):
    system = None

    @classmethod
    def setUpClass(cls):
        cls.dos, cls.outputs = session(cls.system, FIRST_RUNS)

    def test_a_block_left_alone_or_written_comes_back_in_place(self):
        for deed in ("NONE", "WRIT"):
            record, report = self.expect_environment(deed)
            self.assertEqual(record.environment, report["ENV"])

    def test_a_shrunk_block_is_not_written_past_its_end(self):
        self.expect_environment("SHRK")

    def test_a_freed_block_is_taken_again_before_it_is_written(self):
        record, report = self.expect_environment("FREE")
        self.assertEqual(report["OWNER"], 0)

    def test_a_failed_grow_leaves_the_environment_in_a_block_of_arenas(self):
        report = self.deed("GROW")
        self.assertEqual((report["CF"], report["AX"]), (1, 8))
        self.expect_environment("GROW")

    def test_another_owners_block_in_the_place_is_left_alone(self):
        record, report = self.expect_environment("DOS8")
        self.assertNotEqual(record.environment, report["ENV"])
        self.expect_taken_by_dos(record, report)

    def test_when_arena_cannot_come_back_its_word_names_no_freed_block(self):
        record = self.record("FTSR")
        self.expect_the_shell_had_the_block("FTSR")
        self.assertEqual(rig.exit_code(self.dos.files, "RCFTSR.TXT"), 250)
        self.assertEqual(self.dos.files["ERRFTSR.TXT"], swap_test.NO_ROOM)
        self.assertEqual(record.environment, 0)


class LostSession(Judge):
    system = None

    @classmethod
    def setUpClass(cls):
        cls.dos, cls.outputs = session(cls.system, LOST_RUNS)

    def test_without_room_for_a_new_block_the_environment_is_lost_with_exit_code_10(self):
        self.reference()
        record = self.record("LOST")
        report = self.expect_the_shell_had_the_block("LOST")
        self.assertEqual(rig.exit_code(self.dos.files, "RCLOST.TXT"), 10)
        self.assertEqual(record.environment, 0)
        self.assertTrue(self.outputs["LOST"].endswith(LOST), self.outputs["LOST"])
        self.expect_taken_by_dos(record, report)
        # ARENA holds no block but its own as it ends: none was left free.
        self.assertEqual([b.segment for b in record.blocks.values() if b.owner == record.psp],
                         [record.psp])
        self.assertEqual([b.segment for b in record.blocks.values() if b.owner == 0], [])


class DosBoxXms(FirstSession, unittest.TestCase):
    system = rig.DOSBOX


class FreeDos(FirstSession, unittest.TestCase):
    system = rig.FREEDOS


class DosBoxXXms(FirstSession, unittest.TestCase):
    system = rig.DOSBOXX


class DosBoxXmsLost(LostSession, unittest.TestCase):
    system = rig.DOSBOX


class FreeDosLost(LostSession, unittest.TestCase):
    system = rig.FREEDOS


class DosBoxXXmsLost(LostSession, unittest.TestCase):
    system = rig.DOSBOXX


if __name__ == "__main__":
    unittest.main()
