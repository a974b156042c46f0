"""Memory dumps of real DOS for the tests of arena-dump, kept small in
tests/tools/dumps/:

    dosbox.dmp.xz       MDUMP.COM's file on DOSBox: a 16-byte ARENADMP
                        header, then 640 KiB from 0000:0000
    dosbox-report.txt   ARENA.COM's chain report, run right after MDUMP.COM
    freedos.bin.xz      the first MiB of FreeDOS in QEMU, saved while
                        ARENA.COM waits at its Enter prompt (rig.Dump)
    freedos-report.txt  ARENA.COM's chain report from the same boot

Each dump is cut: every byte that no run of arena-dump reads is zero, and
xz packs the zeros away.  What stays is each paragraph that begins with
"M" or "Z" (all the first-MCB search looks at), the interrupt vectors and
the BIOS data area, DOS's list of lists up to its NUL device, and for each
owner of a block in DOS's chain its first 256 bytes (the PSP) and its
environment block.

    python3 -m tests.tools.real_dumps

remakes them on DOSBox and on FreeDOS (dosrig/rig.py) with the ARENA.COM of
build/dos (or ARENA_COM), and checks with arena-dump (build/host, or
ARENA_DUMP) that each cut dump gives the reports, the JSON and the map of
the whole one, also with a damaged header."""

import lzma
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "dumps")
REPO = os.path.dirname(os.path.dirname(HERE))
ARENA_DUMP = os.environ.get("ARENA_DUMP") or os.path.join(REPO, "build", "host", "arena-dump")

HEADER = 16
NUL_NAME = b"NUL     "
NUL_ATTRIBUTE = 0x8004
NUL_IN_LIST = 0x22  # the NUL device's header in the list of lists
ENVIRONMENT_LIMIT = 0x8000


def read(name):
    """A fixture's bytes, unpacked when it is packed."""
    with open(os.path.join(FOLDER, name), "rb") as f:
        data = f.read()
    return lzma.decompress(data) if name.endswith(".xz") else data


def word(memory, linear):
    return struct.unpack_from("<H", memory, linear)[0]


def list_of_lists(memory):
    """The linear address of the word below DOS's list of lists (the first
    MCB's segment), found through the NUL device's header in it."""
    at = memory.find(NUL_NAME)
    while at >= 0:
        device = at - 0x0A
        if device >= NUL_IN_LIST + 2 and word(memory, device + 4) == NUL_ATTRIBUTE:
            return device - NUL_IN_LIST - 2
        at = memory.find(NUL_NAME, at + 1)
    raise AssertionError("no list of lists in the dump")


def chain(memory, first_mcb):
    """(paragraph, type byte, owner, size) of each header from FIRST_MCB to
    the first that is not "M"."""
    blocks = []
    paragraph = first_mcb
    while True:
        kind, owner, size = struct.unpack_from("<BHH", memory, paragraph * 16)
        blocks.append((paragraph, kind, owner, size))
        if kind != ord("M"):
            return blocks
        paragraph += size + 1


def kept(memory, first_mcb):
    """The (start, end) ranges of MEMORY that the cut dump keeps."""
    ranges = [(0, 0x500)]
    for paragraph in range(len(memory) // 16):
        if memory[paragraph * 16] in b"MZ":
            ranges.append((paragraph * 16, paragraph * 16 + 16))
    lol = list_of_lists(memory)
    ranges.append((lol, lol + 2 + NUL_IN_LIST + 18))
    for _, _, owner, _ in chain(memory, first_mcb):
        ranges.append((owner * 16, owner * 16 + 256))
        environment = word(memory, owner * 16 + 0x2C)
        header = (environment - 1) * 16
        if environment and memory[header] in b"MZ":
            size = min(word(memory, header + 3) * 16, ENVIRONMENT_LIMIT)
            ranges.append((environment * 16, environment * 16 + size))
    return ranges


def cut(memory, first_mcb):
    out = bytearray(len(memory))
    for start, end in kept(memory, first_mcb):
        out[start:end] = memory[start:end]
    return bytes(out)


def damaged(memory, first_mcb, number, type_byte=0x41):
    """MEMORY with the type byte of the chain's block NUMBER (from 1) set to
    TYPE_BYTE; and that header's paragraph."""
    paragraph = chain(memory, first_mcb)[number - 1][0]
    out = bytearray(memory)
    out[paragraph * 16] = type_byte
    return bytes(out), paragraph


def padded(memory):
    """640 KiB of MEMORY made a dump of the first MiB: zeros behind it."""
    return memory + bytes((1 << 20) - len(memory))


def without_list_of_lists(memory):
    """MEMORY with the NUL device's name blanked: no list of lists to find."""
    at = list_of_lists(memory) + 2 + NUL_IN_LIST + 0x0A
    return memory[:at] + b"\0" * 8 + memory[at + 8:]


def arena_dump(path, *args):
    done = subprocess.run([ARENA_DUMP, path] + list(args), capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.replace(path.encode(), b"FILE")


def same_output(whole, part, psp, folder):
    """Raises unless arena-dump gives the same for the files WHOLE and PART
    (bytes) with each set of options."""
    paths = []
    for name, data in (("whole", whole), ("part", part)):
        paths.append(os.path.join(folder, name + ".bin"))
        with open(paths[-1], "wb") as f:
            f.write(data)
    for options in ([], ["--psp", psp], ["--utf8", "--psp", psp], ["--json", "--psp", psp],
                    ["--svg", "MAP"]):
        runs = []
        for path in paths:
            args = [os.path.join(folder, "map.svg") if a == "MAP" else a for a in options]
            runs.append(arena_dump(path, *args))
            if "MAP" in options:
                with open(args[-1], "rb") as f:
                    runs[-1] += (f.read(),)
        if runs[0] != runs[1]:
            raise AssertionError("the cut dump gives another result with %s" % options)


def remake():
    sys.path.insert(0, REPO)
    from dosrig import rig

    com = rig.arena_com()
    os.makedirs(FOLDER, exist_ok=True)
    dosbox = rig.run_dosbox(["MDUMP.COM MEM.BIN >DUMP.TXT", "ARENA.COM >OUT.TXT"],
                            {"ARENA.COM": com, "MDUMP.COM": rig.helper("mdump")})
    lines = ["A:\\R\\ARENA.COM > A:\\OUT.TXT", "A:\\R\\ARENA.COM NOSUCHVAR > COM1"]
    steps = [("to continue... ", rig.Dump("wait")), ("\\|/", ["ret"]),
             ("[ARENA] ", rig.typed("exit\r"))]
    freedos = rig.run_freedos(lines, {"R/ARENA.COM": com}, timeout=90, steps=steps)
    made = [("dosbox", "dmp", dosbox.files["MEM.BIN"], dosbox.files["OUT.TXT"]),
            ("freedos", "bin", freedos.dumps["wait"], freedos.file("OUT.TXT"))]
    with tempfile.TemporaryDirectory(prefix="arena-real-dumps-") as folder:
        for name, extension, data, report in made:
            header = data[:HEADER] if extension == "dmp" else b""
            memory = data[len(header):]
            first = struct.unpack_from("<H", header, 8)[0] if header else \
                word(memory, list_of_lists(memory))
            psp = report.split(b"Current PSP (PrefixSeg) is ")[1][:4].decode()
            part = cut(memory, first)
            variants = [lambda m: header + m, lambda m: header + without_list_of_lists(m)]
            if header:
                variants.append(padded)
            for number in range(2, len(chain(memory, first)) + 1):
                variants.append(lambda m, n=number: header + damaged(m, first, n)[0])
            for variant in variants:
                same_output(variant(memory), variant(part), psp, folder)
            packed = lzma.compress(header + part, preset=9 | lzma.PRESET_EXTREME)
            with open(os.path.join(FOLDER, "%s.%s.xz" % (name, extension)), "wb") as f:
                f.write(packed)
            with open(os.path.join(FOLDER, name + "-report.txt"), "wb") as f:
                f.write(report)
            print("tests/tools/dumps/%s.%s.xz: %d bytes" % (name, extension, len(packed)))


if __name__ == "__main__":
    remake()
