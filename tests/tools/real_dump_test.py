"""arena-dump on dumps cut from real DOS (tests/tools/real_dumps.py): the
chain that DOS itself reports, shown as ARENA.COM showed it in the same
session, from FreeDOS's first MiB and from MDUMP.COM's file on DOSBox, as
it is and made a dump of the first MiB; a FreeDOS chain damaged in its
middle, with and without DOS's list of lists to start from."""

import json
import os
import re
import shutil
import struct
import tempfile
import unittest

from tests.tools import dump_map, real_dumps

DAMAGED = 0x41


def first_block(report):
    found = re.search(rb"MCB Block #  1: Address ([0-9A-F]{4}:[0-9A-F]{4})", report)
    return found.group(1).decode() if found else None


def blocks_of(report):
    """The blocks of a report as it stands, each byte one character."""
    return dump_map.report_blocks(report.decode("latin-1"))


def heading_psp(report):
    return int(re.search(rb"Current PSP \(PrefixSeg\) is ([0-9A-F]{4})\r\n", report).group(1), 16)


class Fixture(dump_map.MapChecks):
    """A fixture's dump at DUMP, ARENA.COM's report of the same session at
    REPORT, and the first MCB that DOS reported at FIRST_MCB."""
    dump_name = report_name = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="arena-real-dump-")
        cls.data = real_dumps.read(cls.dump_name)
        cls.report = real_dumps.read(cls.report_name)
        cls.psp = heading_psp(cls.report)
        cls.header = cls.data[:real_dumps.HEADER] if cls.data.startswith(b"ARENADMP") else b""
        cls.memory = cls.data[len(cls.header):]
        cls.dump = cls.write("dump.bin", cls.data)
        cls.first_mcb = real_dumps.word(cls.memory, real_dumps.list_of_lists(cls.memory))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    @classmethod
    def write(cls, name, data):
        path = os.path.join(cls.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_the_json_holds_the_reports_blocks(self):
        data = self.check_json_is_the_report()
        env = [b for b in data["blocks"] if b["segment"] + 1 == self.environment()]
        self.assertEqual([b["name"] for b in env], [self.program + " env"])

    def test_the_maps_blocks_and_legend_are_the_reports(self):
        self.check_svg_is_the_report()
        self.check_the_report_stays_with_a_map()

    def environment(self):
        return real_dumps.word(self.memory, self.psp * 16 + 0x2C)


class FreeDos(Fixture, unittest.TestCase):
    dump_name, report_name = "freedos.bin.xz", "freedos-report.txt"
    program = "ARENA"

    def test_the_report_is_arena_coms_own_from_the_first_mcb_dos_reports(self):
        self.assertEqual(first_block(self.report), "%04X:0000" % self.first_mcb)
        code, out, err = dump_map.arena_dump(self.dump, "--psp", "%04X" % self.psp)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out, self.report)

    def test_a_header_damaged_in_the_middle_ends_the_report_there(self):
        chain = real_dumps.chain(self.memory, self.first_mcb)
        blocks, _ = blocks_of(self.report)
        # DOS's list of lists names the first MCB whatever the damage; the
        # search finds a chain that a damaged header cuts after two or more.
        cases = [(number, True) for number in range(2, len(chain) + 1)]
        cases += [(number, False) for number in range(3, len(chain) + 1)]
        for number, listed in cases:
            with self.subTest(block=number, list_of_lists=listed):
                memory, paragraph = real_dumps.damaged(self.memory, self.first_mcb, number, DAMAGED)
                if not listed:
                    memory = real_dumps.without_list_of_lists(memory)
                path = self.write("damaged.bin", memory)
                code, out, err = dump_map.arena_dump(path)
                self.assertEqual(code, dump_map.EXIT_DAMAGED, err)
                shown, last = blocks_of(out)
                want = blocks[number - 1]
                address = "%04X:%04X" % (want["segment"], want["offset"])
                self.assertEqual(first_block(out), "%04X:0000" % self.first_mcb)
                self.assertEqual(len(shown), number)
                self.assertEqual(shown[:-1], blocks[:number - 1])
                self.assertEqual((shown[-1]["type"], shown[-1]["type_byte"]), ("ERROR", DAMAGED))
                self.assertEqual(last, paragraph * 16)
                self.assertEqual(err, "arena-dump: the chain ends at a damaged header at %s "
                                      "(type byte 41h)\n" % address)


class DosBox(Fixture, unittest.TestCase):
    """MDUMP.COM's file: MDUMP ran in the block that ARENA.COM shrinks to
    its size right after, so the chains agree up to the program's block."""
    dump_name, report_name = "dosbox.dmp.xz", "dosbox-report.txt"
    program = "MDUMP"

    def note(self, path, first="from the header"):
        return ("arena-dump: %s: 640 KiB from 0000:0000 behind an ARENADMP header (MDUMP.COM's "
                "form); first MCB %04X:0000 %s\n" % (path, self.first_mcb, first))

    def check_chain_up_to_the_program(self, out):
        want, _ = blocks_of(self.report)
        got, _ = blocks_of(out)
        before = [b for b in want if b["linear"] < (self.psp - 1) * 16]
        self.assertGreaterEqual(len(before), 3)
        self.assertEqual(got[:len(before)], before)
        self.assertEqual(got[len(before)]["linear"], (self.psp - 1) * 16)

    def test_mdumps_file_is_read_from_its_header_and_named(self):
        self.assertEqual(self.header[:8], b"ARENADMP")
        self.assertEqual(real_dumps.word(self.header, 8), self.first_mcb)
        self.assertEqual(len(self.data), 16 + 640 * 1024)
        code, out, err = dump_map.arena_dump(self.dump)
        self.assertEqual((code, err), (0, self.note(self.dump)))
        self.check_chain_up_to_the_program(out)
        code, out, err = dump_map.arena_dump(self.dump, "--first-mcb", "%X" % self.first_mcb)
        self.assertEqual((code, err), (0, self.note(self.dump, "as given")))

    def test_made_a_dump_of_the_first_mib_it_starts_where_dos_does(self):
        # Below DOS's first MCB lie the shell's blocks, whose chain also
        # reaches the top; DOS's list of lists names its own.
        lower = [p for p in range(self.first_mcb) if self.memory[p * 16] == ord("M")]
        self.assertTrue(lower)
        path = self.write("padded.bin", real_dumps.padded(self.memory))
        code, out, err = dump_map.arena_dump(path)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(first_block(out), first_block(self.report))
        self.check_chain_up_to_the_program(out)

    def test_a_chain_past_the_640_kib_leaves_the_dump(self):
        # The last block made an "M": it ends at DOS's own header below
        # A000h, whose block spans the adapter area, past the 640 KiB.
        last, _, _, size = real_dumps.chain(self.memory, self.first_mcb)[-1]
        memory = bytearray(self.memory)
        memory[last * 16] = ord("M")
        dos = last + size + 1
        kind, owner, dos_size = struct.unpack_from("<BHH", memory, dos * 16)
        self.assertEqual((dos, kind, owner), (0x9FFF, ord("M"), 8))
        path = self.write("leaving.bin", self.header + bytes(memory))
        code, out, err = dump_map.arena_dump(path, "--json")
        self.assertEqual(code, dump_map.EXIT_LEAVES)
        stop = json.loads(out)["stop"]
        self.assertEqual((stop["reason"], stop["segment"], stop["end"]),
                         ("leaves the dump", dos, (dos + dos_size + 1) * 16))
        self.assertEqual(err, self.note(path) + "arena-dump: %s\n" % stop["text"])
        self.assertTrue(stop["text"].endswith("beyond the dump's end at 0A0000h"), stop)

if __name__ == "__main__":
    unittest.main()
