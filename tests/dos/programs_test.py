"""ARENA /C and ARENA /D on DOSBox (with XMS and upper memory linked, a
test TSR loaded high with LH; with xms=false), on FreeDOS and on DOSBox-X
(upper memory linked, the TSR loaded high), each judged line by line
against a memory dump that MDUMP.COM took in the same session just before
(programs_judge.py): the rows, their names, bytes and hooked vectors, the
totals, the driver chain from the NUL header and DOS's sub-blocks.  Beside
the dump: the largest free block against MAXFREE (INT 21h AH=48h with
BX=FFFFh) run in a block of ARENA's size, the two vectors that TSR.COM
hooks, and on DOSBox the free conventional and upper memory that DOSBox's
own MEM counts in KB.  A header that BADMCB.COM damages while ARENA runs
ends the walk of /C with the chain report's ERROR block."""

import re
import unittest

import chain_judge as judge
import programs_judge as programs
from dosrig import rig

TSR_VECTORS = [0x28, 0x2F]


class Session:
    def __init__(self, system, before, settings="", dump_end=None, mem=False, damaged=False):
        self.system, self.before, self.settings = system, before, settings
        self.dump_end, self.mem, self.damaged = dump_end, mem, damaged


SESSIONS = {
    "dosbox_umb": Session(rig.DOSBOX, ["LH TSR 282F", "UMBLINK 1"], dump_end="F000", mem=True),
    "dosbox_no_xms": Session(rig.DOSBOX, ["LH TSR 282F"], settings="[dos]\nxms=false\n",
                             dump_end="F000", mem=True),
    "freedos": Session(rig.FREEDOS, ["TSR 282F"]),
    "dosboxx_umb": Session(rig.DOSBOXX, ["LH TSR 282F", "UMBLINK 1"], dump_end="F000"),
    "dosbox_damaged": Session(rig.DOSBOX, ["BADMCB"], damaged=True),
    "freedos_damaged": Session(rig.FREEDOS, ["BADMCB"], damaged=True),
}


def run_session(session):
    """The session's runs; MFREE is MAXFREE under a name as long as ARENA's,
    so that its environment block is as large."""
    paragraphs = programs.program_paragraphs()
    lines = list(session.before)
    lines += ["MDUMP.COM MEM.BIN %s >DUMP.TXT" % (session.dump_end or "")]
    lines += rig.exit_code_lines("DUMP.RC")
    lines += ["ARENA.COM /C >C.TXT"] + rig.exit_code_lines("C.RC")
    lines += ["MFREE.COM %X >FREE.TXT" % paragraphs]
    if not session.damaged:
        lines += ["ARENA.COM /D >D.TXT"] + rig.exit_code_lines("D.RC")
    if session.mem:
        lines.append("MEM >MEM.TXT")
    files = {"ARENA.COM": rig.arena_com(), "MDUMP.COM": rig.helper("mdump"),
             "MFREE.COM": rig.helper("maxfree"), "TSR.COM": rig.helper("tsr"),
             "UMBLINK.COM": rig.helper("umblink"), "BADMCB.COM": rig.helper("badmcb")}
    run = rig.run(session.system, lines, files, timeout=120, settings=session.settings)
    if rig.exit_code(run.files, "DUMP.RC") != 0:
        raise rig.RigError("MDUMP.COM failed")
    return run, paragraphs


class ProgramsCase:
    session = None

    @classmethod
    def setUpClass(cls):
        s = SESSIONS[cls.session]
        cls.run_, paragraphs = run_session(s)
        cls.dump = judge.Dump(cls.run_.files["MEM.BIN"])
        cls.chain = judge.arena_chain(cls.dump, paragraphs, s.system == rig.FREEDOS)
        if s.damaged:
            cls.damage(cls.chain)
        cls.lines = judge.report_lines(cls.run_.files["C.TXT"])
        if s.system == rig.FREEDOS:
            cls.own_name_as_reported(cls.chain, cls.dump.psp, cls.lines)
        cls.expected, cls.summary = programs.programs_report(cls.dump, cls.chain, cls.dump.psp)

    @staticmethod
    def own_name_as_reported(chain, psp, lines):
        """FreeDOS writes a program's name into its header up to one zero
        byte and leaves the bytes behind it as memory held them, which for
        ARENA's exec need not be what they were for MDUMP's (a split of the
        free block there may have cleared them): those bytes are taken as
        ARENA reports them, the name up to its zero is judged."""
        own = next(block for block in chain if block.linear == (psp - 1) * 16)
        reported = programs.report_rows(lines).get(psp, (own.name,))[0]
        if reported.split(b"\0")[0] == own.name.split(b"\0")[0]:
            own.name = reported

    @staticmethod
    def damage(chain):
        """BADMCB's damage: the type byte of the header behind its block."""
        index = next(n for n, block in enumerate(chain) if block.name.startswith(b"BADMCB"))
        chain[index + 1].block_type = 0x51

    def test_the_report_is_the_dumps_chain_by_owner(self):
        self.assertEqual(rig.exit_code(self.run_.files, "C.RC"), 0)
        self.assertEqual(judge.differences(self.expected, self.lines), [])

    def test_every_line_fits_in_79_columns(self):
        for line in self.lines:
            self.assertLessEqual(len(line), 79, line)


class SoundChainCase(ProgramsCase):
    def test_the_tsr_shows_its_two_vectors_and_its_environment(self):
        rows = programs.report_rows(self.lines)
        tsr = [row for row in rows.values() if row[0].startswith(b"TSR")]
        self.assertEqual(len(tsr), 1, rows)
        name, blocks, below, above, total, vectors = tsr[0]
        self.assertEqual(vectors, TSR_VECTORS)
        self.assertEqual(blocks, 2)  # its program block and its environment
        self.assertEqual(below + above, total)

    def test_the_largest_free_block_is_what_dos_gives(self):
        # MAXFREE ran in a block of ARENA's size: DOS's answer with the
        # chain as ARENA saw it, over all the chain that DOS searches.
        probe = int(self.run_.files["FREE.TXT"].decode("ascii").strip(), 16)
        largest = max(region[2] for region in self.summary.regions.values())
        self.assertEqual(probe * 16, largest)

    def test_the_driver_chain_and_sub_blocks_are_the_dumps(self):
        self.assertEqual(rig.exit_code(self.run_.files, "D.RC"), 0)
        lines = judge.report_lines(self.run_.files["D.TXT"])
        nul = re.match(rb"  ([0-9A-F]{4}):([0-9A-F]{4})  character  NUL     $", lines[9])
        self.assertIsNotNone(nul, lines[9])
        expected = programs.dos_data_report(self.dump, self.chain, int(nul.group(1), 16),
                                            int(nul.group(2), 16))
        self.assertEqual(judge.differences(expected, lines), [])


class DosBoxMemCase(SoundChainCase):
    """DOSBox's MEM in the same session, in KB (rounded down): the free
    upper memory and its largest block as ARENA counts them; the largest
    conventional block while MEM runs, which ARENA's own blocks and MEM's
    few KB tell apart from ARENA's figure."""

    def mem(self):
        return self.run_.files["MEM.TXT"].decode("ascii")

    def test_mem_counts_the_same_free_memory(self):
        conventional = int(re.search(r"(\d+) Kb free conventional memory", self.mem()).group(1))
        covered, free, largest = self.summary.regions["conventional"]
        arena = next(row for row in self.summary.rows if row.psp == self.dump.psp)
        own = arena.low + 16 * arena.blocks
        self.assertLessEqual(conventional * 1024, largest + own)
        self.assertLess(largest + own - conventional * 1024, 1024 + 4096)
        upper = re.search(r"(\d+) Kb free upper memory in (\d+) blocks \(largest UMB (\d+) Kb\)",
                          self.mem())
        covered, free, largest = self.summary.regions["upper"]
        if covered == 0:
            self.assertIsNone(upper, self.mem())
            return
        self.assertEqual(int(upper.group(1)), free // 1024)
        self.assertEqual(int(upper.group(3)), largest // 1024)


class DosBoxUpperMemory(DosBoxMemCase, unittest.TestCase):
    session = "dosbox_umb"

    def test_the_chain_reaches_upper_memory_with_the_tsr_there(self):
        self.assertIn(b"Upper  ", b"\n".join(self.lines))
        self.assertGreater(self.summary.regions["upper"][0], 0)


class DosBoxWithoutXms(DosBoxMemCase, unittest.TestCase):
    session = "dosbox_no_xms"

    def test_the_chain_stays_in_conventional_memory(self):
        self.assertEqual(self.summary.regions["upper"][0], 0)


class FreeDosPrograms(SoundChainCase, unittest.TestCase):
    session = "freedos"


class DosBoxXUpperMemory(SoundChainCase, unittest.TestCase):
    session = "dosboxx_umb"


class DamagedCase(ProgramsCase):
    def test_the_walk_ends_at_the_damaged_header(self):
        self.assertIn(b"   Block Type    : 51   (ERROR)", self.lines)
        self.assertRegex(self.lines[-2], rb"^The totals stop at the damaged header at ")


class DosBoxDamagedHeader(DamagedCase, unittest.TestCase):
    session = "dosbox_damaged"


class FreeDosDamagedHeader(DamagedCase, unittest.TestCase):
    session = "freedos_damaged"


if __name__ == "__main__":
    unittest.main()
