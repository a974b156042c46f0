"""ARENA.COM's chain report on DOSBox, on FreeDOS and on DOSBox-X, judged
line by line against a memory dump that MDUMP.COM took in the same session
just before."""

import math
import os
import re
import unittest

import chain_judge as judge
from dosrig import rig


def dump_then(command, rc_file):
    """MDUMP.COM, then COMMAND, each with its exit code saved.  MDUMP's
    output is redirected as ARENA's is, so that the shell does the same
    work for both."""
    return (["MDUMP.COM MEM.BIN >DUMP.TXT"] + rig.exit_code_lines("DUMP.RC")
            + [command] + rig.exit_code_lines(rc_file))


def expected_chain(dump, report_lines, system):
    paras = judge.reported_program_paras(dump, report_lines)
    return judge.chain_report(dump, judge.arena_chain(dump, paras, system == rig.FREEDOS))


def linked_paragraphs():
    """__program_paragraphs from the linker's map beside ARENA.COM, if any."""
    path = os.path.splitext(rig.arena_com_path())[0] + ".MAP"
    if not os.path.exists(path):
        return None
    with open(path) as f:
        found = re.search(r"0x([0-9a-f]+)\s+__program_paragraphs = ", f.read())
    return int(found.group(1), 16) if found else None


class ChainReportCase:
    system = None
    extra_lines = []

    @classmethod
    def setUpClass(cls):
        cls.com = rig.arena_com()
        cls.session = rig.run(cls.system, dump_then("ARENA.COM >OUT.TXT", "OUT.RC") + cls.extra_lines,
                          {"ARENA.COM": cls.com, "MDUMP.COM": rig.helper("mdump")})
        if rig.exit_code(cls.session.files, "DUMP.RC") != 0:
            raise rig.RigError("MDUMP.COM failed")
        cls.dump = judge.Dump(cls.session.files["MEM.BIN"])

    def test_ends_with_exit_code_0(self):
        self.assertEqual(rig.exit_code(self.session.files, "OUT.RC"), 0)

    def test_redirected_report_shows_the_chain_in_memory(self):
        lines = judge.report_lines(self.session.files["OUT.TXT"])
        expected = expected_chain(self.dump, lines, self.system)
        self.assertEqual(judge.differences(expected, lines), [])

    def test_own_block_keeps_psp_image_and_stack(self):
        lines = judge.report_lines(self.session.files["OUT.TXT"])
        paras = judge.reported_program_paras(self.dump, lines)
        self.assertGreaterEqual(paras, math.ceil((judge.PSP_BYTES + len(self.com)
                                                  + judge.STACK_BYTES) / 16))
        linked = linked_paragraphs()
        if linked is not None:
            self.assertEqual(paras, linked)


class DosBoxChainReport(ChainReportCase, unittest.TestCase):
    system = rig.DOSBOX


class FreeDosChainReport(ChainReportCase, unittest.TestCase):
    system = rig.FREEDOS
    extra_lines = ["ARENA.COM >COM1"] + rig.exit_code_lines("DEVICE.RC")

    def test_report_on_a_device_is_the_same(self):
        # The first run gave all its memory back, so the second one meets
        # the same chain.
        self.assertEqual(rig.exit_code(self.session.files, "DEVICE.RC"), 0)
        lines = judge.report_lines(self.session.serial)
        expected = expected_chain(self.dump, lines, self.system)
        self.assertEqual(judge.differences(expected, lines), [])


class EnvironmentModeCase:
    """With an argument: the environment heading first, the sign-off last.
    The run answers the Enter prompt and leaves the temporary shell."""

    def check(self, run, report):
        self.assertEqual(rig.exit_code(run.files, "ARG.RC"), 0)
        dump = judge.Dump(run.files["MEM.BIN"])
        lines = judge.report_lines(report)
        heading = judge.heading(dump, judge.ENVIRONMENT_TITLE)
        self.assertEqual(judge.differences(heading, lines[:len(heading)]), [])
        self.assertEqual(lines[-1], judge.SIGN_OFF)


class DosBoxXChainReport(ChainReportCase, unittest.TestCase):
    system = rig.DOSBOXX


class DosBoxEnvironmentMode(EnvironmentModeCase, unittest.TestCase):
    system = rig.DOSBOX

    def test_heading_and_sign_off(self):
        # Enter after one second, EXIT to the temporary shell a second later.
        lines = ['KEYFEED +18 ENTER +18 "exit" ENTER']
        lines += dump_then("ARENA.COM FOO >ARG.TXT", "ARG.RC")
        run = rig.run(self.system, lines, {"ARENA.COM": rig.arena_com(),
                                     "MDUMP.COM": rig.helper("mdump"),
                                     "KEYFEED.COM": rig.helper("keyfeed")})
        self.check(run, run.files["ARG.TXT"])


class DosBoxXEnvironmentMode(DosBoxEnvironmentMode):
    system = rig.DOSBOXX


class FreeDosEnvironmentMode(EnvironmentModeCase, unittest.TestCase):
    def test_heading_and_sign_off(self):
        # The first spinner character comes after the wait has emptied the
        # keyboard buffer; the temporary shell's prompt names the program.
        steps = [("to continue... \\", ["ret"]), ("[ARENA] ", rig.typed("exit\r"))]
        run = rig.run_freedos(dump_then("ARENA.COM FOO >COM1", "ARG.RC"),
                              {"ARENA.COM": rig.arena_com(), "MDUMP.COM": rig.helper("mdump")},
                              steps=steps)
        self.check(run, run.serial)


if __name__ == "__main__":
    unittest.main()
