"""Predicts the reports of ARENA /C and ARENA /D from a memory dump that
MDUMP.COM took in the same DOS session just before, line by line, as
chain_judge.py does for the chain report.

The chain is the one ARENA.COM meets (chain_judge.arena_chain); the vector
table is the dump's, with the three vectors that ARENA hooks for its run
(1Bh, 23h, 24h) pointing into its own block.
"""

import re
import struct

import chain_judge as judge
import env_judge

PROGRAMS_TITLE = b"PROGRAMS IN MEMORY"
DOS_DATA_TITLE = b"DEVICE DRIVERS AND DOS SYSTEM DATA"
PROMPT = b"Press any key to continue, Ctrl-C to stop . . ."
UPPER = 0xA0000
TOP = 0x100000
MAX_ROWS = 32
ARENAS_VECTORS = (0x1B, 0x23, 0x24)
SUB_BLOCK_KINDS = {
    b"D": b"DEVICE=", b"E": b"DEVICE= more", b"I": b"IFS=", b"F": b"FILES=", b"X": b"FCBS=",
    b"C": b"BUFFERS= /X", b"B": b"BUFFERS=", b"L": b"LASTDRIVE=", b"S": b"STACKS=",
    b"T": b"INSTALL=",
}


def program_paragraphs():
    """__program_paragraphs of ARENA.COM, from its linker map: the size of
    its block while it runs."""
    return int(re.search(r"0x([0-9a-f]+)\s+__program_paragraphs = ", env_judge.arena_map())
               .group(1), 16)


def grouped(value, width):
    return "{:,}".format(value).encode().rjust(width)


def heading(dump, title):
    """The title, its underline and the PSP lines of the program."""
    psp_lines = judge.heading(dump, judge.CHAIN_TITLE)[3:]
    return [b"", title, b"=" * len(title)] + psp_lines


def split(start, end):
    """(bytes below A000h, bytes from A000h up) of start..end, linear."""
    return max(0, min(end, UPPER) - start), max(0, end - max(start, UPPER))


def handlers(dump, arena_psp):
    """Each vector's handler, segment * 16 + offset, while ARENA runs."""
    table = [dump.word(0, 4 * v + 2) * 16 + dump.word(0, 4 * v) for v in range(256)]
    for v in ARENAS_VECTORS:
        table[v] = arena_psp * 16 + 0x100
    return table


class Row:
    def __init__(self, psp, name=b""):
        self.psp, self.name = psp, name
        self.blocks = self.low = self.high = 0
        self.vectors = []


class Summary:
    """The chain by owner, as ARENA /C counts it."""

    def __init__(self, dump, blocks, arena_psp):
        self.rows, self.others = [], Row(None)
        self.regions = {"conventional": [0, 0, 0], "upper": [0, 0, 0]}  # covered, free, largest
        self.damaged = None
        table = handlers(dump, arena_psp)
        run = None
        for index, block in enumerate(blocks):
            if block.block_type not in b"MZ":
                self.damaged = index
                break
            header = block.linear
            start, end = header + 16, min(header + 16 + 16 * block.size, TOP)
            row = self.row_of(block)
            row.blocks += 1
            low, high = split(start, end)
            row.low += low
            row.high += high
            if row is not self.others:
                row.vectors += [v for v in range(256) if start <= table[v] < end]
            low, high = split(header, end)
            self.regions["conventional"][0] += low
            self.regions["upper"][0] += high
            region = self.regions["conventional" if header < UPPER else "upper"]
            if block.owner != 0:
                run = None
                continue
            low, high = split(start, end)
            self.regions["conventional"][1] += low
            self.regions["upper"][1] += high
            if run and run[0] is region and run[1] + end - header <= 0xFFFF0:
                run = (region, run[1] + end - header)
            else:
                run = (region, end - start)
            region[2] = max(region[2], run[1])
        for row in self.rows:
            if row.psp not in (0, 8):
                row.name = self.name_of(dump, blocks, row.psp)

    def row_of(self, block):
        for row in self.rows:
            if row.psp == block.owner and (block.owner != 8 or row.name == block.name):
                return row
        if len(self.rows) == MAX_ROWS:
            return self.others
        self.rows.append(Row(block.owner, block.name if block.owner == 8 else b""))
        return self.rows[-1]

    def name_of(self, dump, blocks, psp):
        """The name bytes of the block the PSP lies in; else of the header
        right below it when that header names it; else none."""
        for block in blocks:
            if block.block_type not in b"MZ":
                break
            if block.linear // 16 + 1 <= psp < block.linear // 16 + 1 + block.size:
                return block.name
        below = dump.bytes_at(psp - 1, 0, 16)
        if below[0] in b"MZ" and struct.unpack_from("<H", below, 1)[0] == psp:
            return below[8:16]
        return b""


def vector_lines(vectors):
    lines, line = [], b""
    for v in vectors:
        if not line:
            line = b" " * 13 + b"Vectors:"
        elif len(line) + 3 > 79:
            lines.append(line)
            line = b" " * 21
        line += b" %02X" % v
    return lines + ([line] if line else [])


def counts(row):
    return (row.name.ljust(8) + b"  " + b"%6d" % row.blocks + grouped(row.low, 14)
            + grouped(row.high, 14) + grouped(row.low + row.high, 14))


def programs_report(dump, blocks, arena_psp, sign_off=judge.SIGN_OFF):
    """The lines of ARENA /C over BLOCKS (the chain while ARENA runs)."""
    summary = Summary(dump, blocks, arena_psp)
    lines = heading(dump, PROGRAMS_TITLE)
    lines.append(b"Owner        Name      Blocks   Below A000h    From A000h         Total")
    for row in summary.rows:
        tag = {0: b" (free)", 8: b" (DOS) "}.get(row.psp, b" " * 7)
        lines.append(b"%04X" % row.psp + tag + b"  " + counts(row))
        lines += vector_lines(row.vectors)
    if summary.others.blocks:
        lines.append(b"others       " + counts(summary.others))
    lines.append(b"")
    stop = None
    if summary.damaged is not None:
        addresses = list(judge.walk_addresses(dump, blocks))
        segment, offset, block = addresses[summary.damaged]
        lines += judge.block_lines(dump, summary.damaged + 1, segment, offset, block)
        stop = b"The totals stop at the damaged header at %04X:%04X." % (segment, offset)
    lines.append(b"Memory        In the chain          Used          Free  Largest free")
    for label, name in ((b"Conventional", "conventional"), (b"Upper       ", "upper")):
        covered, free, largest = summary.regions[name]
        if name == "upper" and covered == 0:
            continue
        lines.append(label + grouped(covered, 14) + grouped(covered - free, 14)
                     + grouped(free, 14) + grouped(largest, 14))
    if stop:
        lines.append(stop)
    lines.append(sign_off)
    return lines, summary


def device_chain(dump, segment, offset):
    """(segment, offset, attributes, name bytes) of each driver header from
    the one at SEGMENT:OFFSET on, up to the last or 100 of them."""
    devices = []
    for _ in range(100):
        header = bytes(dump.bytes_at(segment, (offset + i) & 0xFFFF, 1)[0] for i in range(18))
        next_offset, next_segment, attributes = struct.unpack_from("<HHH", header)
        devices.append((segment, offset, attributes, header[10:18]))
        if next_offset == 0xFFFF:
            return devices, True
        segment, offset = next_segment, next_offset
    return devices, False


def dos_data_report(dump, blocks, nul_segment, nul_offset):
    """The lines of ARENA /D, the driver chain from the NUL header at
    NUL_SEGMENT:NUL_OFFSET, which must lie in the list of lists whose
    first-MCB word the dump holds."""
    linear = nul_segment * 16 + nul_offset
    below = linear - 0x24
    if dump.word(below >> 4, below & 15) != dump.first_mcb:
        raise judge.JudgeError("%04X:%04X is no NUL header in the list of lists"
                               % (nul_segment, nul_offset))
    lines = heading(dump, DOS_DATA_TITLE)
    lines += [b"Device drivers, from the NUL header in DOS's list of lists:",
              b"  Address    Type       Name"]
    devices, ended = device_chain(dump, nul_segment, nul_offset)
    for segment, offset, attributes, name in devices:
        line = b"  %04X:%04X  " % (segment, offset)
        if attributes & 0x8000:
            line += b"character  " + name
        else:
            line += b"block      %d unit%s" % (name[0], b"" if name[0] == 1 else b"s")
        lines.append(line)
    if not ended:
        lines.append(b"The chain goes on past 100 drivers: no more are listed.")
    any_shown = False
    for segment, offset, block in judge.walk_addresses(dump, blocks):
        if block.block_type not in b"MZ":
            break
        if not (block.owner == 8 and block.name[:2] == b"SD" and block.name[2] in (0, 0x20)):
            continue
        header = block.linear // 16 + 1
        end = min(header + block.size, 0x10000)
        shown = []
        while header < end:
            sub = dump.bytes_at(header, 0, 16)
            kind = SUB_BLOCK_KINDS.get(sub[0:1])
            start, size = struct.unpack_from("<HH", sub, 1)
            if kind is None or header + 1 + size > end:
                break
            shown.append(b"  " + sub[0:1] + b"  " + kind.ljust(14) + b"%04X:0000" % start
                         + grouped(size * 16, 10) + b"  " + sub[8:16])
            header += 1 + size
        if shown:
            lines += [b"", b"Sub-blocks of DOS's system data block (SD) at %04X:%04X:"
                      % (segment, offset), b"  Type             Start         Bytes  Name"]
            lines += shown
            any_shown = True
    if not any_shown:
        lines += [b"", b"No system data block (owner 0008h, name SD) holds sub-blocks."]
    lines.append(judge.SIGN_OFF)
    return lines


def report_rows(lines):
    """{PSP: (name, blocks, below, from, total, vectors)} of the rows of an
    ARENA /C report; DOS's rows as 8 with their name."""
    rows, last = {}, None
    for line in lines:
        if line.startswith(b"             Vectors:"):
            rows[last][5].extend(int(v, 16) for v in line[21:].split())
        elif line.startswith(b" " * 21) and last is not None and line.strip():
            rows[last][5].extend(int(v, 16) for v in line.split())
        elif len(line) == 71 and line[4:5] == b" " and line[:4].isalnum():
            numbers = [int(n.replace(b",", b"")) for n in line[23:].split()]
            last = (int(line[:4], 16), line[13:21]) if line[:4] == b"0008" else int(line[:4], 16)
            rows[last] = (line[13:21], *numbers, [])
        elif line == b"":
            last = None
    return rows
