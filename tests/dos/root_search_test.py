"""The root search past its limit of 101 blocks, on DOSBox: BLOCKS.COM
stays resident holding 150 one-paragraph blocks, so that the chain from
the first MCB has more than 101 headers and none of them is a root, as
DOSBox's first shell lies below the first MCB.  ARENA.COM NAME VALUE must
still name that shell's block at 0117:0000 as the master MCB, show its
1,088-byte environment and run the COMSPEC found there; the resident
program's environment copy names another shell, which does not exist.
The report is judged against the memory dump that the stand-in shell
SHELLDMP.COM takes while ARENA waits for it, the chain report of the same
machine against MDUMP.COM's dump."""

import unittest

import chain_judge as judge
import env_judge
from dosrig import rig

BLOCKS = 150


class DosBoxRootPastTheLimit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        lines = (["SET PROMPT=$P$G", "SET COMSPEC=C:\\NOSHELL.COM",
                  "BLOCKS.COM %X" % BLOCKS] + rig.exit_code_lines("BLOCKS.RC")
                 + ["SET NAME=old value", "SET COMSPEC=C:\\SHELLDMP.COM",
                    "MDUMP.COM CHAIN.BIN >DUMP.TXT", "ARENA.COM >CHAIN.TXT",
                    "KEYFEED +9 ENTER *4", "ARENA.COM NAME new value >OUT.TXT"]
                 + rig.exit_code_lines("OUT.RC"))
        files = {"ARENA.COM": rig.arena_com(), "BLOCKS.COM": rig.helper("blocks"),
                 "MDUMP.COM": rig.helper("mdump"), "SHELLDMP.COM": rig.helper("shelldmp"),
                 "KEYFEED.COM": rig.helper("keyfeed")}
        cls.files = rig.run_dosbox(lines, files, timeout=120).files
        if rig.exit_code(cls.files, "BLOCKS.RC") != 0:
            raise rig.RigError("BLOCKS.COM did not stay resident")
        cls.output = cls.files["OUT.TXT"]
        if "MEM.BIN" not in cls.files:
            raise AssertionError("the master's shell never ran; ARENA wrote:\n"
                                 + cls.output.decode("cp437"))
        cls.dump = judge.Dump(cls.files["MEM.BIN"])
        cls.psp = env_judge.program_psp(cls.dump)
        current = env_judge.own_environment(cls.dump, cls.psp)
        # The parent, DOSBox's shell, waits unchanged while ARENA runs.
        parent = cls.dump.word(cls.psp, 0x16)
        before = env_judge.strings(cls.dump, cls.dump.word(parent, 0x2C))[0]
        cls.expected = env_judge.Expected(cls.dump, cls.psp, current, before,
                                          b"NAME", b"new value")

    def test_the_chain_holds_more_than_101_headers_and_no_root(self):
        blocks = judge.dump_chain(self.dump)
        program = [n for n, block in enumerate(blocks) if block.owner == self.psp]
        self.assertGreater(program[0], 101 + 1)
        roots = [block for block in blocks if self.dump.word(block.owner, 0x16) == block.owner]
        self.assertEqual(roots, [])
        one_paragraph = [block for block in blocks if block.size == 1]
        self.assertGreaterEqual(len(one_paragraph), BLOCKS)

    def test_the_master_is_the_shell_below_the_first_mcb_with_its_1088_bytes(self):
        report, _, _ = env_judge.split_output(self.output)
        self.assertEqual(self.expected.root, (0x0117, 0))
        lines = report.split(b"\r\n")
        self.assertIn(b"The master (root) Memory Control Block is at 0117:0000.", lines)
        self.assertRegex(report, rb"\r\nThe root environment is at [0-9A-F]{4}:0000 and its "
                                 rb"maximum size is 1088 bytes\.\r\n")
        self.assertIn(b"Master  : NAME=\"old value\"", lines)

    def test_every_report_line_is_that_of_memory(self):
        report, _, _ = env_judge.split_output(self.output)
        self.assertEqual(judge.differences(self.expected.lines, report.split(b"\r\n")[:-1]), [])
        self.assertEqual(report, self.expected.report())

    def test_the_shell_named_in_the_master_runs_with_the_change_and_the_run_ends_with_0(self):
        _, spinner, rest = env_judge.split_output(self.output)
        self.assertGreater(len(spinner), 0)
        self.assertEqual(rest, b"\r\n" + env_judge.BANNER + env_judge.closing(0))
        self.assertEqual(self.files["ENV.BIN"], self.expected.child_environment())
        self.assertEqual(rig.exit_code(self.files, "OUT.RC"), 0)

    def test_the_chain_report_shows_every_block(self):
        dump = judge.Dump(self.files["CHAIN.BIN"])
        lines = judge.report_lines(self.files["CHAIN.TXT"])
        paras = judge.reported_program_paras(dump, lines)
        expected = judge.chain_report(dump, judge.arena_chain(dump, paras, False))
        self.assertEqual(judge.differences(expected, lines), [])
        self.assertGreater(len(expected), 7 * (BLOCKS + 2))


@unittest.skip("DOSBox-X's first shell stands in the chain as block 2, naming itself as its "
               "parent: no resident program can put 101 blocks ahead of the root there")
class DosBoxXRootPastTheLimit(unittest.TestCase):
    def test_the_case_does_not_arise(self):
        pass


if __name__ == "__main__":
    unittest.main()
