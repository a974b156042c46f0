#!/usr/bin/env python3
"""What ARENA.COM costs the program it starts as its temporary shell.

Boots DOSBox, FreeDOS and DOSBox-X (dosrig/rig.py) and runs MEMMAP.COM (memmap.asm
beside this file) twice in one session: straight from the shell, and as
ARENA.COM's temporary shell (COMSPEC naming it in the master environment,
the Enter prompt answered by typed keys).  MEMMAP reports the largest free
block and the MCB chain; the difference between the two largest free
blocks is what ARENA costs, split into ARENA's own block (while the shell
runs: the resident part, the rest being swapped out), its environment
block, the environment copy it hands the shell, and the growth of the
shell's own environment block (the copy holds the longer PROMPT).  MEMMAP
also reports how much of ARENA's resident stack is in use while it runs.

Five cases: DOSBox with its XMS driver (the rest goes to XMS), DOSBox
with xms=false (to a file), FreeDOS (no XMS driver on the floppy: a file),
and DOSBox-X with its XMS driver and with xms=false.

    python3 -m bench.footprint [--com FILE] [--case CASE]

Needs ARENA.COM built (cmake --preset dos && cmake --build --preset dos),
nasm, DOSBox, QEMU, mtools and DOSBox-X (tools/setup.sh), as the real-DOS
tests do.
"""

import argparse
import os
import sys

from dosrig import rig

HERE = os.path.dirname(os.path.abspath(__file__))

# The shell gets at most this much less than a program started from the
# prompt: DOSBox-X gives every program, ARENA included, a 1,152-byte
# environment block, which the others keep small.
DIFFERENCE_TARGETS = {rig.DOSBOX: 1280, rig.FREEDOS: 1280, rig.DOSBOXX: 2304}

# name: (system, DOSBox settings)
CASES = {
    "dosbox-xms": (rig.DOSBOX, ""),
    "dosbox-file": (rig.DOSBOX, "[dos]\nxms=false\n"),
    "freedos": (rig.FREEDOS, ""),
    "dosboxx-xms": (rig.DOSBOXX, ""),
    "dosboxx-file": (rig.DOSBOXX, "[dos]\nxms=false\n"),
}


class Map:
    """One MEMMAP report: FREE, SELF, PARENT (segment, environment word),
    PSTACK (the parent's resident stack in use) and MCBS (header segment,
    owner, paragraphs)."""

    def __init__(self, text):
        self.free = None
        self.pstack = None
        self.self = self.parent = None
        self.mcbs = []
        for line in text.decode("cp437", "replace").splitlines():
            words = line.split()
            try:
                numbers = [int(w, 16) for w in words[1:]]
            except ValueError:
                continue
            if words[:1] == ["FREE"] and len(numbers) == 1:
                self.free = numbers[0]
            elif words[:1] == ["SELF"] and len(numbers) == 2:
                self.self = tuple(numbers)
            elif words[:1] == ["PARENT"] and len(numbers) == 2:
                self.parent = tuple(numbers)
            elif words[:1] == ["PSTACK"] and len(numbers) == 1:
                self.pstack = numbers[0]
            elif words[:1] == ["MCB"] and len(numbers) == 3:
                self.mcbs.append(tuple(numbers))
        if self.free is None or self.self is None or self.parent is None or not self.mcbs:
            raise rig.RigError("no MEMMAP report in %r" % text[-600:])

    def block_bytes(self, segment):
        """The size of the block at SEGMENT, its MCB included."""
        for header, _, paragraphs in self.mcbs:
            if header + 1 == segment:
                return (paragraphs + 1) * 16
        raise rig.RigError("no block at %04X" % segment)


def run(case, com, helper):
    system, settings = CASES[case]
    drive = "A:" if system == rig.FREEDOS else "C:"
    files = {"ARENA.COM": com, "MEMMAP.COM": helper}
    lines = ["SET PROMPT=$P$G", "SET COMSPEC=%s\\MEMMAP.COM" % drive]
    if system != rig.FREEDOS:
        # Resident before either count: an Enter every half second for 30 s.
        files["KEYFEED.COM"] = rig.helper("keyfeed")
        lines.append("KEYFEED +9 ENTER *60")
        lines += ["MEMMAP >DIRECT.TXT", "ARENA PROMPT $P$G >ARENA.TXT"]
    else:
        # On COM1, where the rig watches for the Enter prompt.
        lines += ["MEMMAP >DIRECT.TXT", "ECHO RUN >COM1", "ARENA PROMPT $P$G >COM1"]
    lines.append("SET COMSPEC=%s\\COMMAND.COM" % drive)
    if system != rig.FREEDOS:
        dos = rig.run(system, lines, files, timeout=120, settings=settings)
        shell_output = dos.files["ARENA.TXT"]
    else:
        dos = rig.run_freedos(lines, files, timeout=120,
                              steps=[("RUN", []), ("to continue... \\|/", ["ret"])])
        shell_output = dos.serial
    return Map(dos.files["DIRECT.TXT"]), Map(shell_output)


def footprint(direct, shell, target):
    """The rows of the report, in bytes."""
    arena_psp, copy = shell.parent
    own = shell.block_bytes(arena_psp)
    copy_bytes = shell.block_bytes(copy)
    environment = sum((paragraphs + 1) * 16 for header, owner, paragraphs in shell.mcbs
                      if owner == arena_psp and header + 1 not in (arena_psp, copy))
    growth = shell.block_bytes(shell.self[1]) - direct.block_bytes(direct.self[1])
    difference = (direct.free - shell.free) * 16
    return [
        ("largest free block, program started from the shell", direct.free * 16, None),
        ("largest free block, program started as ARENA's shell", shell.free * 16, None),
        ("difference", difference, target),
        ("  ARENA's own block while the shell runs, with its MCB", own, None),
        ("  ARENA's environment block, with its MCB", environment, None),
        ("  the environment copy for the shell, with its MCB", copy_bytes, None),
        ("  the shell's environment block, grown by the copy", growth, None),
        # Negative when DOS put one of the blocks into a hole below the
        # largest free block (FreeDOS does so with the copy).
        ("  other, less what lies in holes outside the largest block",
         difference - own - environment - copy_bytes - growth, None),
        ("ARENA's resident stack in use while the shell runs", shell.pstack, None),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--com", help="the ARENA.COM to measure (default: the dos build's)")
    parser.add_argument("--case", choices=sorted(CASES), action="append",
                        help="one of the cases, again for more (default: all of them)")
    args = parser.parse_args()
    path = args.com or rig.arena_com_path()
    if not os.path.isfile(path):
        sys.exit("footprint: no ARENA.COM at %s: build it (cmake --preset dos && "
                 "cmake --build --preset dos) or give --com FILE" % path)
    with open(path, "rb") as f:
        com = f.read()
    helper = rig.assemble(os.path.join(HERE, "memmap.asm"))
    cases = args.case or list(CASES)
    columns = {case: footprint(*run(case, com, helper), DIFFERENCE_TARGETS[CASES[case][0]])
               for case in cases}

    print("ARENA.COM: %d bytes" % len(com))
    print()
    print("%-58s" % "bytes" + "".join("%14s" % c for c in cases))
    for i, (label, _, target) in enumerate(columns[cases[0]]):
        print("%-58s" % label + "".join("%14d" % columns[c][i][1] for c in cases))
        if target:
            print("%-58s" % "  target: at most"
                  + "".join("%14d" % columns[c][i][2] for c in cases))


if __name__ == "__main__":
    main()
