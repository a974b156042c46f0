"""arena-dump --svg and --json on dumps built here, byte by byte: a chain
of conventional memory as DOSBox leaves it, one that goes on into upper
memory with a program loaded high, and one that a damaged header ends.
The map and the JSON are held to the text report of the same dump; the
map is drawn by rsvg-convert and read back pixel by pixel."""

import json
import os
import shutil
import struct
import tempfile
import unittest
import xml.etree.ElementTree as ET

from tests.tools import dump_map
from tests.tools.dump_map import SVG

FIRST_MCB = 0x0600
COMMAND, COMMAND_ENV, PROG_ENV, PROG, HIGH = 0x0642, 0x0743, 0x0965, 0x0976, 0xC801
# A name that needs escaping in SVG, with a byte of code page 437 (9Ah, U).
HIGH_NAME = b"M\x9aS&<\x00\x00\x00"
# The name bytes of the shell's environment block: a blank, then a zero.
COMMAND_ENV_NAME = b"A \x00B"


class Memory:
    def __init__(self):
        self.bytes = bytearray(1 << 20)
        self.word(0x0040, 0x0013, 640)

    def word(self, segment, offset, value):
        struct.pack_into("<H", self.bytes, (segment << 4) + offset, value)

    def mcb(self, segment, kind, owner, paragraphs, name=b""):
        at = segment << 4
        self.bytes[at] = ord(kind) if isinstance(kind, str) else kind
        struct.pack_into("<HH", self.bytes, at + 1, owner, paragraphs)
        self.bytes[at + 8:at + 16] = name.ljust(8, b"\0")
        return segment + paragraphs + 1

    def psp(self, segment, parent, environment):
        self.word(segment, 0, 0x20CD)
        self.word(segment, 0x16, parent)
        self.word(segment, 0x2C, environment)

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.bytes)


def conventional(memory, last_kind="Z"):
    """DOS's block, the shell and its environment, a free hole, a program's
    environment and the program, then the rest of memory free; gives the
    header of that last block."""
    at = memory.mcb(FIRST_MCB, "M", 8, 0x40, b"SD")
    at = memory.mcb(at, "M", COMMAND, 0x100, b"COMMAND")
    memory.psp(COMMAND, COMMAND, COMMAND_ENV)
    at = memory.mcb(at, "M", COMMAND, 0x20, COMMAND_ENV_NAME)
    at = memory.mcb(at, "M", 0, 0x200)
    at = memory.mcb(at, "M", PROG, 0x10)
    at = memory.mcb(at, "M", PROG, 0x2000, b"PROG")
    memory.psp(PROG, COMMAND, PROG_ENV)
    return at


def dosbox_dump(memory):
    last = conventional(memory)
    memory.mcb(last, "Z", 0, 0xA000 - last - 1)
    return 0xA000


def upper_memory_dump(memory):
    """The chain goes on past DOS's header below A000h into upper memory:
    a program loaded high at C800h, then free upper memory up to E002h."""
    last = conventional(memory)
    memory.mcb(last, "M", 0, 0x9FFF - last - 1)
    memory.mcb(0x9FFF, "M", 8, 0xC800 - 0x9FFF - 1, b"SC")
    at = memory.mcb(0xC800, "M", HIGH, 0x0800, HIGH_NAME)
    memory.psp(HIGH, COMMAND, 0)
    memory.mcb(at, "Z", 0, 0x1000)
    return at + 0x1001


def damaged_dump(memory):
    """The header of the free block behind the program has lost its type."""
    last = conventional(memory)
    memory.mcb(last, 0x00, 0, 0xA000 - last - 1)
    return last


def leaving_dump(memory):
    """The free block behind the program runs past 1 MiB."""
    last = conventional(memory)
    memory.mcb(last, "M", 0, 0xFFFF)
    return 0x10000


def walk_address(paragraph):
    """SSSS:OOOO of the header at PARAGRAPH as the walk from the first MCB
    holds it: whole 64 KiB steps in the segment."""
    distance = (paragraph - FIRST_MCB) << 4
    return "%04X:%04X" % (FIRST_MCB + (distance >> 16 << 12), distance & 0xFFFF)


class Case(dump_map.MapChecks):
    """A dump built by BUILD; the chain ends at the paragraph it gives."""
    build = None
    psp = PROG

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="arena-dump-map-")
        memory = Memory()
        cls.end = cls.build(memory)
        cls.dump = os.path.join(cls.folder, "dump.bin")
        memory.save(cls.dump)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_the_report_is_unchanged_with_a_map(self):
        self.check_the_report_stays_with_a_map()

    def test_the_json_holds_the_reports_blocks(self):
        self.check_json_is_the_report()

    def test_the_maps_blocks_and_legend_are_the_reports(self):
        self.check_svg_is_the_report()

    def test_the_pixels_show_the_blocks_and_nothing_past_the_chain(self):
        self.check_pixels(PROG, self.end << 4)


class DosBoxChain(Case, unittest.TestCase):
    build = staticmethod(dosbox_dump)

    def test_the_programs_blocks_are_outlined_and_no_others(self):
        _, _, _, tree, path = self.svg()
        outlines = [r for r in tree.iter(SVG + "rect") if r.get("class") == "outline"]
        self.assertEqual([r.get("data-mcb") for r in outlines], [walk_address(PROG_ENV - 1), walk_address(PROG - 1)])
        _, _, pixel = dump_map.render(path, os.path.join(self.folder, "outline.png"))
        x, y, _, h = dump_map.rect_box(outlines[1])
        self.assertEqual(pixel(x, y + h / 2), (0, 0, 0))
        # Without --psp, no outline.
        self.psp = None
        _, _, _, tree, _ = self.svg()
        self.assertEqual([r for r in tree.iter(SVG + "rect") if r.get("class") == "outline"], [])

    def test_the_json_names_environment_blocks_and_keeps_the_name_bytes(self):
        data = json.loads(self.run_tool("--json")[1])
        blocks = {b["segment"]: b for b in data["blocks"]}
        shell_env, prog_env = blocks[COMMAND_ENV - 1], blocks[PROG_ENV - 1]
        self.assertEqual((shell_env["name"], prog_env["name"]), ("COMMAND env", "PROG env"))
        # A blank and a zero byte both show as blanks in the name; the
        # bytes tell them apart.
        self.assertEqual(shell_env["owner_name"], "A  B    ")
        self.assertEqual(shell_env["owner_name_bytes"], [65, 32, 0, 66, 0, 0, 0, 0])
        self.assertEqual((blocks[FIRST_MCB]["name"], blocks[FIRST_MCB]["address"]), ("DOS SD", "0600:0000"))
        self.assertEqual((blocks[PROG - 1]["name"], blocks[PROG - 1]["owner_hex"]), ("PROG", "0976"))


class UpperMemoryChain(Case, unittest.TestCase):
    build = staticmethod(upper_memory_dump)

    def test_the_high_programs_name_is_escaped_and_in_utf8(self):
        _, _, _, tree, path = self.svg()
        with open(path, "rb") as f:
            raw = f.read()
        self.assertIn("M\u00dcS&amp;&lt;".encode("utf-8"), raw)
        texts = ["".join(t.itertext()) for t in tree.iter(SVG + "text")]
        self.assertIn("M\u00dcS&<  32 KB", texts)
        legend = [g for g in tree.iter(SVG + "g") if g.get("data-owner") == "%04X" % HIGH
                  and g.get("class") == "legend"]
        self.assertEqual(["".join(t.itertext()) for t in legend[0].iter(SVG + "text")][0], "M\u00dcS&<")
        data = json.loads(self.run_tool("--json")[1])
        high = [b for b in data["blocks"] if b["owner"] == HIGH]
        self.assertEqual([b["owner_name"] for b in high], ["M\u00dcS&<   "])
        self.assertEqual(high[0]["segment"], 0xC800)

    def test_dos_block_spans_the_adapter_area_to_scale(self):
        _, _, _, tree, _ = self.svg()
        _, top, _, _ = dump_map.bar_box(tree)
        dos = [g for g in tree.iter(SVG + "g") if g.get("data-mcb") == walk_address(0x9FFF)]
        _, y, _, h = dump_map.rect_box(dos[0].find(SVG + "rect"))
        self.assertAlmostEqual(y, top + 0x9FFF0 / 1024, delta=0.01)
        self.assertAlmostEqual(h, (0xC8000 - 0x9FFF0) / 1024, delta=0.01)


class DamagedChain(Case, unittest.TestCase):
    build = staticmethod(damaged_dump)
    # No chain reaches the top: the search finds no first MCB.
    options = ("--first-mcb", "%04X" % FIRST_MCB)

    def test_the_walk_stops_at_the_damaged_header_marked_error(self):
        code, _, err, tree, _ = self.svg()
        self.assertEqual(code, dump_map.EXIT_DAMAGED)
        at = walk_address(self.end)
        self.assertIn("damaged header at %s (type byte 00h)" % at, err)
        damaged = [g for g in tree.iter(SVG + "g") if g.get("class") == "damaged"]
        self.assertEqual([g.get("data-mcb") for g in damaged], [at])
        texts = ["".join(t.itertext()) for t in tree.iter(SVG + "text")]
        self.assertIn("ERROR: damaged header at %s (type byte 00h)" % at, texts)
        data = json.loads(self.run_tool("--json")[1])
        self.assertEqual(data["stop"]["reason"], "damaged header")
        self.assertEqual(data["blocks"][-1]["type"], "ERROR")

    def test_the_error_mark_is_red_where_the_header_lies(self):
        _, _, _, tree, path = self.svg()
        _, _, pixel = dump_map.render(path, os.path.join(self.folder, "error.png"))
        x, top, w, _ = dump_map.bar_box(tree)
        red = [r for g in tree.iter(SVG + "g") if g.get("class") == "damaged" for r in g.iter(SVG + "rect")]
        self.assertEqual(pixel(x + w / 2, top + (self.end << 4) / 1024), dump_map.colour(red[0].get("fill")))


class LeavingChain(Case, unittest.TestCase):
    build = staticmethod(leaving_dump)
    options = ("--first-mcb", "%04X" % FIRST_MCB)

    def test_the_pixels_show_the_blocks_and_nothing_past_the_chain(self):
        # The last block is drawn up to 1 MiB, and no further.
        _, _, _, tree, path = self.svg()
        width, height, pixel = dump_map.render(path, os.path.join(self.folder, "leaving.png"))
        x, top, w, _ = dump_map.bar_box(tree)
        free = [g.find(SVG + "rect") for g in tree.iter(SVG + "g") if g.get("class") == "block free"]
        self.assertEqual(dump_map.rect_box(free[-1])[1] + dump_map.rect_box(free[-1])[3], top + 1024)
        self.assertEqual(pixel(x + w / 2, top + 1020), dump_map.colour(free[-1].get("fill")))
        background = dump_map.colour(tree.find(SVG + "rect").get("fill"))
        self.assertEqual(pixel(x + w / 2, top + 1027), background)
        data = json.loads(self.run_tool("--json")[1])
        self.assertEqual(data["stop"]["reason"], "leaves the dump")
        self.assertEqual(data["stop"]["end"], (PROG + 0x2000 + 0x10000) << 4)


class Options(unittest.TestCase):
    def test_a_map_that_cannot_be_written_is_an_error_and_nothing_else(self):
        with tempfile.TemporaryDirectory(prefix="arena-dump-map-") as folder:
            memory = Memory()
            dosbox_dump(memory)
            path = os.path.join(folder, "dump.bin")
            memory.save(path)
            cases = [
                (["--svg", os.path.join(folder, "none", "map.svg")], "map.svg: No such file or directory"),
                (["--svg"], "--svg needs a file name"),
                (["--svg="], "--svg needs a file name"),
                (["--json=1"], "unknown option --json=1"),
            ]
            for args, message in cases:
                with self.subTest(args):
                    code, out, err = dump_map.arena_dump(path, *args)
                    self.assertEqual((code, out), (1, b""))
                    self.assertIn(message, err)

    def test_svg_and_json_together(self):
        with tempfile.TemporaryDirectory(prefix="arena-dump-map-") as folder:
            memory = Memory()
            dosbox_dump(memory)
            path = os.path.join(folder, "dump.bin")
            memory.save(path)
            svg = os.path.join(folder, "map.svg")
            code, out, err = dump_map.arena_dump(path, "--json", "--svg=" + svg)
            self.assertEqual((code, err), (0, ""))
            self.assertEqual(len(json.loads(out)["blocks"]), 7)
            self.assertEqual(ET.parse(svg).getroot().tag, SVG + "svg")


if __name__ == "__main__":
    unittest.main()
