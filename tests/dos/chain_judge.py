"""Predicts ARENA.COM's report from a memory dump that MDUMP.COM took in the
same DOS session just before, and compares it with the report line by line.

MDUMP.COM has a five-letter name like ARENA, so DOS gave it an environment
block of the same size and the same PSP.  Between the two programs the
chain differs only in the program's own block: MDUMP ran in the whole block
DOS gave it, while ARENA.COM shrinks that block to PSP, image and stack, and
DOS turns the rest into a free block behind it.
"""

import re
import struct

DUMP_MAGIC = b"ARENADMP"
DUMP_HEADER = 16

CHAIN_TITLE = b"WALK MEMORY CONTROL BLOCK CHAIN"
ENVIRONMENT_TITLE = b"ENVIRONMENT MANIPULATION AND THE DOS SHELL"
UNDERLINE = {CHAIN_TITLE: b"=" * 31, ENVIRONMENT_TITLE: b"=" * 43}
SIGN_OFF = b"ARENA v1.00 Written Jan 17 1996"
STACK_BYTES = 8096
PSP_BYTES = 256


class JudgeError(Exception):
    pass


class Dump:
    """FIRST_MCB and PSP as MDUMP saw them, and MEMORY from linear 0."""

    def __init__(self, data):
        if data[:8] != DUMP_MAGIC:
            raise JudgeError("not a memory dump")
        self.first_mcb, self.psp, end = struct.unpack_from("<HHH", data, 8)
        self.memory = data[DUMP_HEADER:]
        if len(self.memory) != end * 16:
            raise JudgeError("dump holds %d bytes, its header says %d"
                             % (len(self.memory), end * 16))

    def bytes_at(self, segment, offset, count):
        linear = segment * 16 + offset
        if linear + count > len(self.memory):
            raise JudgeError("%04X:%04X lies beyond the dump" % (segment, offset))
        return self.memory[linear:linear + count]

    def word(self, segment, offset):
        return struct.unpack("<H", self.bytes_at(segment, offset, 2))[0]


class Block:
    """One MCB as the report shows it, with its linear address."""

    def __init__(self, linear, block_type, owner, size, name):
        self.linear = linear
        self.block_type = block_type
        self.owner = owner
        self.size = size
        self.name = name


def dump_chain(dump):
    """The blocks of the chain in the dump, from its first MCB to the first
    header whose type is not M."""
    blocks = []
    linear = dump.first_mcb * 16
    while True:
        header = dump.memory[linear:linear + 16]
        if len(header) < 16:
            raise JudgeError("header at %05X lies beyond the dump" % linear)
        block_type, owner, size = struct.unpack_from("<BHH", header)
        blocks.append(Block(linear, block_type, owner, size, header[8:16]))
        if block_type != ord("M"):
            return blocks
        linear += 16 * (size + 1)


def program_block_index(dump, blocks):
    for index, block in enumerate(blocks):
        if block.linear == (dump.psp - 1) * 16 and block.owner == dump.psp:
            return index
    raise JudgeError("no block of PSP %04X at %04X:0000 in the dump"
                     % (dump.psp, dump.psp - 1))


def arena_chain(dump, program_paras, split_clears_name):
    """The chain while ARENA.COM runs: the dump's, with the program's block
    PROGRAM_PARAS long and a free block for the rest.  FreeDOS clears the
    name bytes of the header that a shrink writes; DOSBox leaves the bytes
    that memory held there (SPLIT_CLEARS_NAME false)."""
    blocks = dump_chain(dump)
    index = program_block_index(dump, blocks)
    whole = blocks[index]
    if program_paras >= whole.size:
        raise JudgeError("ARENA.COM keeps %04X paragraphs of a block of %04X"
                         % (program_paras, whole.size))
    # DOS 4 and later name a program's block after its file.
    name = whole.name
    if name.startswith(b"MDUMP"):
        name = b"ARENA" + name[5:]
    program = Block(whole.linear, ord("M"), dump.psp, program_paras, name)
    rest_linear = whole.linear + 16 * (program_paras + 1)
    rest_name = bytes(8) if split_clears_name else dump.memory[rest_linear + 8:rest_linear + 16]
    rest = Block(rest_linear, whole.block_type, 0, whole.size - program_paras - 1, rest_name)
    return blocks[:index] + [program, rest] + blocks[index + 1:]


def hex_word(value):
    return b"%04X" % value


def heading(dump, title, psp=None, environment=None):
    """The report's heading for the program whose PSP is PSP (the dump's
    own by default), its environment segment ENVIRONMENT (by default the
    one its PSP names)."""
    psp = dump.psp if psp is None else psp
    if environment is None:
        environment = dump.word(psp, 0x2C)
    return [b"", title, UNDERLINE[title],
            b"Current PSP (PrefixSeg) is " + hex_word(psp),
            b"The parent PSP segment  is " + hex_word(dump.word(psp, 0x16)),
            b"The environment segment is " + hex_word(environment),
            b""]


def block_lines(dump, number, segment, offset, block):
    owner_tag = {0: b" (free)", 8: b" (DOS) "}.get(block.owner, b" " * 7)
    kind = b"%c)" % block.block_type if block.block_type in b"MZ" else b"ERROR)"
    return [b"MCB Block #%3d: Address %04X:%04X   Absolute: %08X"
            % (number, segment, offset, segment * 16 + offset),
            b"   Block Type    : %02X   (" % block.block_type + kind,
            b"   PSP of Owner  : " + hex_word(block.owner) + owner_tag + b" Owner: " + block.name,
            b"   PSP PARENT_ID : " + hex_word(dump.word(block.owner, 0x16)),
            b"   ENVSEG        : " + hex_word(dump.word(block.owner, 0x2C)),
            b"   Size of MCB   : %04X paragraphs (%d bytes)." % (block.size, block.size * 16),
            b""]


def walk_addresses(dump, blocks):
    """(segment, offset, block) for each of BLOCKS, addresses in the walk's
    form: the first MCB's segment, plus 1000h for every 64 KiB above it."""
    base = dump.first_mcb * 16
    for block in blocks:
        distance = block.linear - base
        yield (dump.first_mcb + 0x1000 * (distance >> 16)) & 0xFFFF, distance & 0xFFFF, block


def chain_report(dump, blocks):
    """The lines of the chain report over BLOCKS."""
    lines = heading(dump, CHAIN_TITLE)
    for number, (segment, offset, block) in enumerate(walk_addresses(dump, blocks), 1):
        lines += block_lines(dump, number, segment, offset, block)
    lines.append(b"The last MCB in the chain is at %04X:%04X." % (segment, offset))
    lines.append(SIGN_OFF)
    return lines


def report_lines(report):
    """The report's lines; every line, the last one included, ends in CR LF."""
    if not report.endswith(b"\r\n"):
        raise JudgeError("the report does not end with CR LF: %r" % report[-40:])
    return report[:-2].split(b"\r\n")


SIZE_LINE = re.compile(rb"   Size of MCB   : ([0-9A-F]{4}) paragraphs")


def reported_program_paras(dump, lines):
    """The size that the report gives for the program's own block."""
    index = program_block_index(dump, dump_chain(dump))
    line_number = len(heading(dump, CHAIN_TITLE)) + 7 * index + 5
    if line_number >= len(lines):
        raise JudgeError("the report ends before the program's own block")
    found = SIZE_LINE.match(lines[line_number])
    if not found:
        raise JudgeError("line %d is no size line: %r" % (line_number + 1, lines[line_number]))
    return int(found.group(1), 16)


def differences(expected, actual):
    """Every line that differs, with its number, then a count mismatch."""
    found = []
    for number, (want, got) in enumerate(zip(expected, actual), 1):
        if want != got:
            found.append("line %d: expected %r, got %r" % (number, want, got))
    if len(expected) != len(actual):
        found.append("expected %d lines, got %d; first extra: %r"
                     % (len(expected), len(actual),
                        (expected if len(expected) > len(actual) else actual)[min(len(expected), len(actual))]))
    return found
