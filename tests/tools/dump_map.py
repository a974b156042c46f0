"""What the tests of arena-dump's map (--svg) and JSON (--json) share: the
program, its text report read back into blocks, the SVG read as XML and
drawn by rsvg-convert, a PNG reader, and the checks that hold the map and
the JSON to the report of the same dump (MapChecks).  Used by
tests/tools/dump_map_test.py on dumps built there and by
tests/dos/dump_test.py on a dump of FreeDOS."""

import json
import os
import re
import shutil
import struct
import subprocess
import xml.etree.ElementTree as ET
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARENA_DUMP = os.environ.get("ARENA_DUMP") or os.path.join(REPO, "build", "host", "arena-dump")
SVG = "{http://www.w3.org/2000/svg}"

EXIT_OK, EXIT_LEAVES, EXIT_DAMAGED = 0, 3, 4
STOP_REASONS = {EXIT_OK: "last block", EXIT_LEAVES: "leaves the dump", EXIT_DAMAGED: "damaged header"}

BLOCK = re.compile(
    r"MCB Block #([ 0-9]{3,}): Address ([0-9A-F]{4}):([0-9A-F]{4})   Absolute: ([0-9A-F]{8})\r\n"
    r"   Block Type    : ([0-9A-F]{2})   \((M|Z|ERROR)\)\r\n"
    r"   PSP of Owner  : ([0-9A-F]{4}) (\(free\)|\(DOS\) |      ) Owner: (.{8})\r\n"
    r"   PSP PARENT_ID : ([0-9A-F]{4})\r\n"
    r"   ENVSEG        : ([0-9A-F]{4})\r\n"
    r"   Size of MCB   : ([0-9A-F]{4}) paragraphs \(([0-9]+) bytes\)\.\r\n\r\n", re.S)
LAST = re.compile(r"The last MCB in the chain is at ([0-9A-F]{4}):([0-9A-F]{4})\.\r\n")


def arena_dump(*args):
    """(exit code, standard output as bytes, standard error as text)."""
    if not os.path.isfile(ARENA_DUMP):
        raise AssertionError("no arena-dump at %s: build the host preset or set ARENA_DUMP" % ARENA_DUMP)
    done = subprocess.run([ARENA_DUMP] + [str(a) for a in args], capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def report_blocks(report):
    """The blocks of a --utf8 report, as dicts, and the closing line's
    address as a linear one.  Every block line of the report is read: the
    text between the first block and the closing line is blocks only."""
    first = report.index("MCB Block #")
    last = LAST.search(report)
    blocks = []
    at = first
    while at < last.start():
        found = BLOCK.match(report, at)
        if not found:
            raise AssertionError("not a block of the report at %r" % report[at:at + 300])
        g = found.groups()
        blocks.append({
            "number": int(g[0]), "segment": int(g[1], 16), "offset": int(g[2], 16),
            "linear": int(g[3], 16), "type_byte": int(g[4], 16), "type": g[5],
            "owner": int(g[6], 16), "tag": g[7].strip(), "owner_name": g[8],
            "parent": int(g[9], 16), "environment": int(g[10], 16),
            "paragraphs": int(g[11], 16), "bytes": int(g[12]),
        })
        at = found.end()
    return blocks, (int(last.group(1), 16) << 4) + int(last.group(2), 16)


def read_png(path):
    """A PNG of 8-bit RGB or RGBA, not interlaced: (width, height, pixel),
    where pixel(x, y) gives (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s is no PNG" % path)
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise AssertionError("PNG of depth %d, colour type %d, interlace %d"
                                     % (depth, colour, interlace))
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * step
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line

    def pixel(x, y):
        row = rows[int(y)]
        return tuple(row[int(x) * step:int(x) * step + 3])
    return width, height, pixel


def colour(text):
    """#rrggbb as (r, g, b)."""
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def render(svg_path, png_path):
    if not shutil.which("rsvg-convert"):
        raise AssertionError("no rsvg-convert: run tools/setup.sh (Debian's librsvg2-bin)")
    subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True, timeout=60,
                   capture_output=True)
    return read_png(png_path)


def rect_box(rect):
    return tuple(float(rect.get(k)) for k in ("x", "y", "width", "height"))


def bar_box(tree):
    """The frame of conventional memory: its top is 0 KB."""
    return rect_box([r for r in tree.iter(SVG + "rect") if r.get("fill") == "none"][0])


class MapChecks:
    """Checks for a unittest.TestCase that holds a dump at DUMP (a path),
    a folder of its own at FOLDER, and the PSP to give (or None) at PSP;
    OPTIONS go to every run."""

    options = ()  # further arguments for every run, such as --first-mcb

    def run_tool(self, *args):
        psp = ["--psp", "%04X" % self.psp] if self.psp is not None else []
        return arena_dump(self.dump, *(list(self.options) + psp + list(args)))

    def utf8_report(self):
        """The --utf8 report, its exit code and its standard error."""
        code, out, err = self.run_tool("--utf8")
        self.assertIn(code, STOP_REASONS, err)
        return code, out.decode("utf-8"), err

    def svg(self, *extra):
        path = os.path.join(self.folder, "map.svg")
        if os.path.exists(path):
            os.remove(path)
        code, out, err = self.run_tool("--svg", path, *extra)
        with open(path, "rb") as f:
            tree = ET.fromstring(f.read())
        return code, out, err, tree, path

    def check_the_report_stays_with_a_map(self):
        plain = self.run_tool()
        code, out, err, _, _ = self.svg()
        self.assertEqual((code, out, err), plain)

    def check_json_is_the_report(self):
        code, report, err = self.utf8_report()
        blocks, last = report_blocks(report)
        # The report as it stands, zero bytes and all: latin-1 keeps each byte.
        raw, _ = report_blocks(self.run_tool()[1].decode("latin-1"))
        got_code, out, got_err = self.run_tool("--json")
        self.assertEqual((got_code, got_err), (code, err))
        data = json.loads(out.decode("utf-8"))
        self.assertEqual(data["psp"], self.psp)
        self.assertEqual(data["first_mcb"] << 4, blocks[0]["linear"])
        self.assertEqual(len(data["blocks"]), len(blocks))
        names = self.map_names()
        for got, want, stands in zip(data["blocks"], blocks, raw):
            with self.subTest(block=want["number"]):
                self.assertEqual(got["number"], want["number"])
                self.assertEqual(got["segment"] << 4, want["linear"])
                for key in ("type", "type_byte", "owner", "owner_name", "parent", "environment",
                            "paragraphs", "bytes"):
                    self.assertEqual(got[key], want[key], key)
                for key in ("segment", "owner", "paragraphs", "bytes", "type_byte"):
                    self.assertIs(type(got[key]), int, key)
                # The report's hex, and the name's bytes as they stand.
                self.assertEqual(got["address"], "%04X:%04X" % (want["segment"], want["offset"]))
                self.assertEqual(got["absolute"], "%08X" % want["linear"])
                for key in ("segment", "owner", "parent", "environment"):
                    self.assertEqual(got[key + "_hex"], "%04X" % got[key], key)
                self.assertEqual(bytes(got["owner_name_bytes"]), stands["owner_name"].encode("latin-1"))
                # The block's name is the map's.
                self.assertEqual(got["name"], names.get(got["address"]))
                self.assertEqual(got["free"], want["tag"] == "(free)")
                self.assertEqual(got["dos"], want["tag"] == "(DOS)")
                self.assertEqual(got["last"], want["type"] == "Z")
                self.assertEqual(got["damaged"], want["type"] == "ERROR")
        self.check_programs_are_the_blocks(data)
        stop = data["stop"]
        self.assertEqual(list(data)[-1], "stop")
        self.assertEqual(stop["reason"], STOP_REASONS[code])
        self.assertEqual(stop["segment"] << 4, last)
        self.assertEqual(stop["end"], last + 16 * (blocks[-1]["paragraphs"] + 1))
        if code:
            self.assertTrue(err.endswith("arena-dump: %s\n" % stop["text"]), err)
        return data

    def map_names(self):
        """The name of each drawn block on the map, by its address: the
        text of its title between the owner's PSP and the size."""
        _, _, _, tree, _ = self.svg()
        names = {}
        for g in tree.iter(SVG + "g"):
            if g.get("class", "").startswith("block "):
                title = "".join(g.find(SVG + "title").itertext())
                found = re.match(r"MCB \S+ \(.\), owner [0-9A-F]{4}h (.*), [0-9]+ bytes", title)
                names[g.get("data-mcb")] = found.group(1)
        return names

    def check_programs_are_the_blocks(self, data):
        """The JSON's "programs" and "totals", worked out here from its
        blocks: one row per owner in the order of its first block (DOS's
        blocks by name), bytes split at A0000h and cut at 1 MiB, headers
        counted in the regions, free runs joined as DOS joins them; a
        damaged header counts for nothing."""
        rows, order = {}, []
        regions = {"conventional": dict(covered=0, free=0, largest_free=0),
                   "upper": dict(covered=0, free=0, largest_free=0)}
        run = None
        for block in data["blocks"]:
            if block["damaged"]:
                break
            header = block["segment"] << 4
            start, end = header + 16, min(header + 16 + block["bytes"], 1 << 20)
            key = (block["owner"], block["owner_name"] if block["dos"] else None)
            if key not in rows:
                rows[key] = dict(blocks=0, below_a000=0, from_a000=0)
                order.append(key)
            row = rows[key]
            row["blocks"] += 1
            row["below_a000"] += max(0, min(end, 0xA0000) - start)
            row["from_a000"] += max(0, end - max(start, 0xA0000))
            region = regions["conventional" if header < 0xA0000 else "upper"]
            regions["conventional"]["covered"] += max(0, min(end, 0xA0000) - header)
            regions["upper"]["covered"] += max(0, end - max(header, 0xA0000))
            if not block["free"]:
                run = None
                continue
            regions["conventional"]["free"] += max(0, min(end, 0xA0000) - start)
            regions["upper"]["free"] += max(0, end - max(start, 0xA0000))
            if run and run[0] is region and run[1] + end - header <= 0xFFFF0:
                run = (region, run[1] + end - header)
            else:
                run = (region, end - start)
            region["largest_free"] = max(region["largest_free"], run[1])
        self.assertEqual([p["psp"] for p in data["programs"]],
                         [key[0] for key in order[:32]])
        for got, key in zip(data["programs"], order):
            with self.subTest(program=key):
                for field in ("blocks", "below_a000", "from_a000"):
                    self.assertEqual(got[field], rows[key][field], field)
                self.assertEqual(got["bytes"], got["below_a000"] + got["from_a000"])
                self.assertEqual((got["free"], got["dos"]), (key[0] == 0, key[0] == 8))
                if key[1] is not None:
                    self.assertEqual(got["name"], key[1])
        totals = data["totals"]
        for name, region in regions.items():
            if name == "upper" and region["covered"] == 0:
                self.assertIsNone(totals["upper"])
                continue
            want = dict(region, used=region["covered"] - region["free"])
            self.assertEqual(totals[name], want, name)

    def check_svg_is_the_report(self):
        code, report, err = self.utf8_report()
        blocks, _ = report_blocks(report)
        got_code, _, got_err, tree, _ = self.svg()
        self.assertEqual((got_code, got_err), (code, err))
        groups = [g for g in tree.iter(SVG + "g") if g.get("class", "").split()[0] in ("block", "damaged")]
        self.assertEqual([g.get("data-mcb") for g in groups],
                         ["%04X:%04X" % (b["segment"], b["offset"]) for b in blocks])
        _, top, _, _ = bar_box(tree)
        owners = {}
        for g, want in zip(groups, blocks):
            with self.subTest(block=want["number"]):
                if want["type"] == "ERROR":
                    self.assertEqual(g.get("class"), "damaged")
                    self.assertEqual(int(g.get("data-type-byte"), 16), want["type_byte"])
                    continue
                kind = {"(free)": "free", "(DOS)": "dos", "": "program"}[want["tag"]]
                self.assertEqual(g.get("class"), "block " + kind)
                self.assertEqual(g.get("data-type"), want["type"])
                self.assertEqual(int(g.get("data-owner"), 16), want["owner"])
                self.assertEqual(int(g.get("data-paragraphs")), want["paragraphs"])
                rect = g.find(SVG + "rect")
                # One KB a pixel, from the header to the block's end.
                _, y, _, height = rect_box(rect)
                end = min(want["linear"] + want["bytes"] + 16, 1 << 20)
                self.assertAlmostEqual(y, top + want["linear"] / 1024, delta=0.01)
                self.assertAlmostEqual(height, (end - want["linear"]) / 1024, delta=0.01)
                owner = owners.setdefault(want["owner"], {"blocks": 0, "bytes": 0, "fill": rect.get("fill")})
                owner["blocks"] += 1
                owner["bytes"] += want["bytes"]
                self.assertEqual(rect.get("fill"), owner["fill"])
        legend = {int(g.get("data-owner"), 16): g for g in tree.iter(SVG + "g") if g.get("class") == "legend"}
        self.assertEqual(sorted(legend), sorted(owners))
        for psp, owner in owners.items():
            g = legend[psp]
            self.assertEqual((int(g.get("data-blocks")), int(g.get("data-bytes"))),
                             (owner["blocks"], owner["bytes"]), "%04X" % psp)
            self.assertEqual(g.find(SVG + "rect").get("fill"), owner["fill"])
        fills = {owner["fill"]: psp for psp, owner in owners.items()}
        self.assertEqual(len(fills), len(owners), "two owners share a colour")
        # Free memory light, DOS's blocks grey, the programs' in colour.
        for psp, owner in owners.items():
            r, g, b = colour(owner["fill"])
            if psp == 0:
                self.assertGreaterEqual(min(r, g, b), 0xC0, "free colour %s" % owner["fill"])
            elif psp == 8:
                self.assertTrue(r == g == b, "DOS colour %s" % owner["fill"])
            else:
                self.assertFalse(r == g == b, "PSP %04X in grey" % psp)
                self.assertLess(min(r, g, b), 0xC0, "PSP %04X as light as free memory" % psp)
        return tree, groups, blocks

    def check_pixels(self, known_owner, beyond):
        """The PNG of the map: the middle of the largest block of
        KNOWN_OWNER shows its colour, the middle of the largest free block
        the free colour, and the bar's middle column from BEYOND (a linear
        address past the chain's end or its damaged header) to 1 MiB is
        the background."""
        _, _, _, tree, path = self.svg()
        width, height, pixel = render(path, os.path.join(self.folder, "map.png"))
        self.assertEqual((width, height), (round(float(tree.get("width"))), round(float(tree.get("height")))))
        background = colour(tree.find(SVG + "rect").get("fill"))
        groups = [g for g in tree.iter(SVG + "g") if g.get("class", "").startswith("block")]
        seen = {}
        for which in ("program", "free"):
            owned = [g for g in groups if (int(g.get("data-owner"), 16) == known_owner if which == "program"
                                           else g.get("class") == "block free")]
            self.assertTrue(owned, which)
            rects = [g.find(SVG + "rect") for g in owned]
            if which == "free":
                self.assertEqual(len({r.get("fill") for r in rects}), 1, "free blocks in more than one colour")
            x, y, w, h = max((rect_box(r) for r in rects), key=lambda box: box[3])
            self.assertGreater(h, 4)
            want = colour(rects[0].get("fill"))
            self.assertNotEqual(want, background)
            self.assertEqual(pixel(x + w / 2, y + h / 2), want, which)
            seen[which] = want
        self.assertNotEqual(seen["program"], seen["free"])
        dos = {g.find(SVG + "rect").get("fill") for g in groups if g.get("class") == "block dos"}
        self.assertLessEqual(len(dos), 1, "DOS's blocks in more than one grey")
        x, top, w, _ = bar_box(tree)
        middle = x + w / 2
        # The last block's outline (--psp) and the error mark reach 2.5
        # pixels past the chain's end.
        start = int(top + beyond / 1024) + 4
        end = int(top + 1024) - 1
        self.assertLess(start, end)
        drawn = [(y, pixel(middle, y)) for y in range(start, end) if pixel(middle, y) != background]
        # The axis's dividing line at 640 KB is the bar's frame, not a block.
        frame = int(top + 640)
        drawn = [(y, p) for y, p in drawn if abs(y - frame) > 1]
        self.assertEqual(drawn[:5], [], "drawn beyond the end of the chain")
        return pixel, tree
