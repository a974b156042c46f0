"""arena-dump on a dump of FreeDOS in QEMU, against ARENA.COM's own chain
report from the same boot; and on MDUMP.COM's files from DOSBox and
DOSBox-X, against the report of an ARENA.COM run right after it.

In chain mode ARENA.COM ends at once, so the dump is taken while a second
run of the same A:\\R\\ARENA.COM waits at its "Press Enter" prompt in
environment mode; Enter, and EXIT in its temporary shell, end that run.
It names a variable that exists nowhere, so it changes nothing in its
environment, and it has allocated nothing yet: DOS gave it the same
environment and PSP blocks as the first run, and the chain, the PSPs and
the environments stand as they stood while the first run printed its
report.  What differs in memory (the second run's command tail, the
screen, the BIOS timer and keyboard areas) is read by no line of the
report, so the reports must be equal byte for byte.  The map (--svg) and
the JSON (--json) of the dump are held to the same report, the dump
damaged in the middle of its chain must show where, and --summary is held
to the report of ARENA /C from the same boot, whose vectors are hooked as
the waiting run's are.
"""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from dosrig import rig
from tests.tools import dump_map, real_dumps

ARENA_DUMP = os.environ.get("ARENA_DUMP") or os.path.join(rig.REPO, "build", "host", "arena-dump")
WAITING = "to continue... "


def arena_dump(*args):
    if not os.path.isfile(ARENA_DUMP):
        raise rig.RigError("no arena-dump at %s: build the host preset or set ARENA_DUMP"
                           % ARENA_DUMP)
    done = subprocess.run([ARENA_DUMP] + list(args), capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


class DumpOfFreeDos(dump_map.MapChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="arena-dump-test-")
        lines = (["A:\\R\\ARENA.COM > A:\\OUT.TXT"] + rig.exit_code_lines("RC.TXT") +
                 ["A:\\R\\ARENA.COM /C > A:\\C.TXT", "A:\\R\\ARENA.COM NOSUCHVAR > COM1"])
        # Enter once the spinner turns, when the wait has emptied the
        # keyboard buffer; the temporary shell's prompt names the program.
        steps = [(WAITING, rig.Dump("wait")), ("\\|/", ["ret"]), ("[ARENA] ", rig.typed("exit\r"))]
        run = rig.run_freedos(lines, {"R/ARENA.COM": rig.arena_com()}, timeout=90, steps=steps)
        cls.serial = run.serial
        cls.dump_path = os.path.join(cls.folder, "freedos.bin")
        with open(cls.dump_path, "wb") as f:
            f.write(run.dumps["wait"])
        cls.report = run.file("OUT.TXT")
        cls.programs = run.file("C.TXT")
        cls.code = rig.exit_code(run.files, "RC.TXT")
        # For the map's and the JSON's checks (dump_map.MapChecks).
        cls.dump = cls.dump_path
        found = re.search(rb"Current PSP \(PrefixSeg\) is ([0-9A-F]{4})\r\n", cls.report)
        cls.psp = int(found.group(1), 16) if found else None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def heading_word(self, text, label):
        found = re.search(re.escape(label) + rb"([0-9A-F]{4})\r\n", text)
        self.assertIsNotNone(found, "no %r line in %r" % (label, text[:400]))
        return found.group(1).decode("ascii")

    def test_the_session_gave_a_report_and_a_dump(self):
        self.assertEqual(self.code, 0)
        self.assertTrue(self.report.startswith(b"\r\nWALK MEMORY CONTROL BLOCK CHAIN\r\n"))
        self.assertTrue(self.report.endswith(b"\r\nARENA v1.00 Written Jan 17 1996\r\n"))
        self.assertEqual(os.path.getsize(self.dump_path), 1 << 20)
        # The waiting run got the PSP and the environment of the first.
        for label in (b"Current PSP (PrefixSeg) is ", b"The environment segment is "):
            self.assertEqual(self.heading_word(self.serial, label),
                             self.heading_word(self.report, label))

    def test_with_the_psp_the_report_is_the_programs_own(self):
        psp = self.heading_word(self.report, b"Current PSP (PrefixSeg) is ")
        code, out, err = arena_dump(self.dump_path, "--psp", psp)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out, self.report)

    def test_the_summary_is_the_programs_own_report_of_the_programs(self):
        psp = self.heading_word(self.report, b"Current PSP (PrefixSeg) is ")
        code, out, err = arena_dump(self.dump_path, "--summary", "--psp", psp)
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(self.programs.startswith(b"\r\nPROGRAMS IN MEMORY\r\n"))
        self.assertEqual(out, self.programs)

    def test_the_first_mcb_given_or_searched_is_the_same(self):
        first = re.search(rb"MCB Block #  1: Address ([0-9A-F]{4}):0000", self.report)
        self.assertIsNotNone(first)
        psp = self.heading_word(self.report, b"Current PSP (PrefixSeg) is ")
        code, out, err = arena_dump(self.dump_path, "--first-mcb", first.group(1).decode(),
                                    "--psp", psp)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out, self.report)

    def test_without_the_psp_only_the_heading_differs(self):
        # With no program name to read, the sign-off names ARENA, as
        # ARENA.COM's own does.
        code, out, err = arena_dump(self.dump_path)
        self.assertEqual((code, err), (0, ""))
        heading, body = self.report.split(b"\r\n\r\n", 1)
        self.assertTrue(body.endswith(b".\r\nARENA v1.00 Written Jan 17 1996\r\n"), body[-100:])
        self.assertEqual(out, b"\r\nWALK MEMORY CONTROL BLOCK CHAIN\r\n"
                              b"===============================\r\n"
                              b"No PSP given (--psp SEG): PrefixSeg, its parent and environment"
                              b" not shown.\r\n\r\n" + body)

    def test_utf8_output_reads_as_the_report(self):
        code, out, err = arena_dump(self.dump_path, "--utf8", "--psp",
                                    self.heading_word(self.report, b"Current PSP (PrefixSeg) is "))
        self.assertEqual((code, err), (0, ""))
        text = out.decode("utf-8")
        # Zero bytes of the owner names show as blanks; the rest is the
        # report as code page 437 reads it.
        self.assertEqual(text, self.report.replace(b"\0", b" ").decode("cp437"))

    def test_the_json_holds_the_reports_blocks(self):
        data = self.check_json_is_the_report()
        self.assertEqual(data["stop"]["reason"], "last block")
        self.assertIn(self.psp, [block["owner"] for block in data["blocks"]])

    def test_the_maps_blocks_and_legend_are_the_reports(self):
        self.check_svg_is_the_report()
        self.check_the_report_stays_with_a_map()

    def test_the_pixels_show_the_blocks_and_nothing_past_the_chain(self):
        # The block that FreeDOS's shell holds its PSP in is the largest
        # of a program's there; the chain ends at the top of conventional
        # memory, and upper memory is blank.
        data = json.loads(self.run_tool("--json")[1])
        shell = [b for b in data["blocks"] if b["segment"] + 1 == b["owner"] == b["parent"]]
        self.assertEqual(len(shell), 1, data["blocks"])
        self.check_pixels(shell[0]["owner"], data["stop"]["end"])


    def test_a_chain_damaged_in_its_middle_ends_where_the_damage_lies(self):
        with open(self.dump_path, "rb") as f:
            memory = f.read()
        first = real_dumps.word(memory, real_dumps.list_of_lists(memory))
        middle = len(real_dumps.chain(memory, first)) // 2 + 1
        for listed in (True, False):
            with self.subTest(list_of_lists=listed):
                damaged, paragraph = real_dumps.damaged(memory, first, middle, 0x41)
                if not listed:
                    damaged = real_dumps.without_list_of_lists(damaged)
                path = os.path.join(self.folder, "damaged.bin")
                with open(path, "wb") as f:
                    f.write(damaged)
                code, out, err = arena_dump(path, "--json")
                self.assertEqual(code, dump_map.EXIT_DAMAGED, err)
                data = json.loads(out)
                self.assertEqual(data["first_mcb"], first)
                self.assertEqual(len(data["blocks"]), middle)
                self.assertEqual((data["blocks"][-1]["type"], data["blocks"][-1]["segment"]),
                                 ("ERROR", paragraph))
                self.assertIn("damaged header at %s (type byte 41h)"
                              % data["blocks"][-1]["address"], err)


class MdumpCase:
    """MDUMP.COM's file, then ARENA.COM's chain report, in one session: the
    file is read as it is and made a dump of the first MiB, from the first
    MCB that DOS reported.  MDUMP ran in the block that ARENA.COM shrinks
    right after, so the two chains agree up to the program's block."""
    system = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="arena-dump-test-")
        session = rig.run(cls.system, ["MDUMP.COM MEM.BIN >DUMP.TXT", "ARENA.COM >OUT.TXT"],
                          {"ARENA.COM": rig.arena_com(), "MDUMP.COM": rig.helper("mdump")})
        cls.data = session.files["MEM.BIN"]
        cls.report = session.files["OUT.TXT"]
        cls.path = os.path.join(cls.folder, "MEM.BIN")
        with open(cls.path, "wb") as f:
            f.write(cls.data)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def check_the_chain_up_to_the_program(self, out):
        # Both as they stand, each byte one character.
        want, _ = dump_map.report_blocks(self.report.decode("latin-1"))
        got, _ = dump_map.report_blocks(out.decode("latin-1"))
        psp = int(re.search(rb"Current PSP \(PrefixSeg\) is ([0-9A-F]{4})", self.report).group(1), 16)
        before = [b for b in want if b["linear"] < (psp - 1) * 16]
        self.assertTrue(before)
        self.assertEqual(got[:len(before)], before)

    def test_the_file_is_read_from_the_first_mcb_in_its_header(self):
        first = real_dumps.word(self.data, 8)
        self.assertEqual(self.data[:8], b"ARENADMP")
        code, out, err = arena_dump(self.path)
        self.assertEqual(code, 0, err)
        self.assertEqual(err, "arena-dump: %s: 640 KiB from 0000:0000 behind an ARENADMP header "
                              "(MDUMP.COM's form); first MCB %04X:0000 from the header\n"
                         % (self.path, first))
        self.check_the_chain_up_to_the_program(out)

    def test_made_a_dump_of_the_first_mib_it_starts_where_dos_does(self):
        path = os.path.join(self.folder, "PADDED.BIN")
        with open(path, "wb") as f:
            f.write(real_dumps.padded(self.data[real_dumps.HEADER:]))
        code, out, err = arena_dump(path)
        self.assertEqual((code, err), (0, ""))
        self.check_the_chain_up_to_the_program(out)


class MdumpOnDosBox(MdumpCase, unittest.TestCase):
    system = rig.DOSBOX


class MdumpOnDosBoxX(MdumpCase, unittest.TestCase):
    system = rig.DOSBOXX


if __name__ == "__main__":
    unittest.main()
