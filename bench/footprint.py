#!/usr/bin/env python3
"""What ARENA.COM costs the program it starts as its temporary shell.

Boots DOSBox, FreeDOS and DOSBox-X (dosrig/rig.py) and, for each row of
the table (a run of ARENA a user would make), runs MEMMAP.COM (memmap.asm
beside this file) twice in one session: straight from the shell, and as
ARENA.COM's temporary shell (COMSPEC naming it in the master environment,
the Enter prompt answered by typed keys).  MEMMAP reports the largest free
block and the MCB chain; the difference between the two largest free
blocks is what ARENA costs, split into ARENA's own block (while the shell
runs: the resident part, the rest being swapped out), its environment
block, the environment copy it hands the shell, and the growth of the
shell's own environment block.  MEMMAP also reports how much of ARENA's
resident stack is in use while it runs.

Five cases: DOSBox with its XMS driver (the rest goes to XMS), DOSBox
with xms=false (to a file), FreeDOS (no XMS driver on the floppy: a file),
and DOSBox-X with its XMS driver and with xms=false.  A --case may also
name a system (dosbox, freedos, dosboxx) for all of its cases.

    python3 -m bench.footprint [--com FILE] [--case CASE] [--row ROW]

Prints each row, then the largest difference per system beside its
target.  Ends with exit code 1 when a run gave no figures.

Needs ARENA.COM built (cmake --preset dos && cmake --build --preset dos),
nasm, DOSBox, QEMU, mtools and DOSBox-X (tools/setup.sh), as the real-DOS
tests do.
"""

import argparse
import os
import re
import subprocess
import sys

from dosrig import rig

HERE = os.path.dirname(os.path.abspath(__file__))

# The shell gets at most this much less than a program started from the
# prompt: DOSBox-X gives every program, ARENA included, a 1,152-byte
# environment block, which the others keep small.
DIFFERENCE_TARGETS = {rig.DOSBOX: 1280, rig.FREEDOS: 1280, rig.DOSBOXX: 2304}
SYSTEM_NAMES = {rig.DOSBOX: "DOSBox", rig.FREEDOS: "FreeDOS", rig.DOSBOXX: "DOSBox-X"}

# name: (system, DOSBox settings)
CASES = {
    "dosbox-xms": (rig.DOSBOX, ""),
    "dosbox-file": (rig.DOSBOX, "[dos]\nxms=false\n"),
    "freedos": (rig.FREEDOS, ""),
    "dosboxx-xms": (rig.DOSBOXX, ""),
    "dosboxx-file": (rig.DOSBOXX, "[dos]\nxms=false\n"),
}

# The shell's two places, as paths below the drive's root.  The long one
# is 63 characters with "C:\": the longest COMSPEC that ARENA's exec takes.
SHORT_SHELL = "MEMMAP.COM"
LONG_SHELL = "BENCHMRK\\TEMPSHEL\\DEEPPATH\\LONGPATH\\COMSPECS\\SIXT\\MEMMAP.COM"
# The value of PATH in the master environment before every run.
PATH_VALUE = "{drive}\\DOS"
# A NAME=VALUE that ARENA.COM NAME VALUE takes has at most 125 characters:
# " NAME VALUE" fills the 126-byte command tail.
LONGEST_ENTRY = 125
FILL_NAME = "FILL"
FILL_VALUE_CHAR = "x"


class Row:
    """A run of ARENA.  ARGUMENTS: the command line after ARENA, "{drive}"
    standing for the boot drive and "{fill}" for the value that fills
    ARENA's environment block; SHELL: COMSPEC's path below the root;
    MASTER: the master environment's size on FreeDOS (/E:), None for the
    floppy's 512; SYSTEMS: where the row runs."""

    def __init__(self, name, label, arguments, shell=SHORT_SHELL, master=None,
                 systems=rig.SYSTEMS):
        self.name = name
        self.label = label
        self.arguments = arguments
        self.shell = shell
        self.master = master
        self.systems = systems

    @property
    def fills(self):
        return "{fill}" in self.arguments


ROWS = [
    Row("new", "ARENA FOO x: a new variable", "FOO x"),
    Row("replaced", "ARENA PATH {drive}\\DOS;{drive}\\BIN: PATH replaced",
        "PATH {drive}\\DOS;{drive}\\BIN"),
    Row("deleted", "ARENA PATH: PATH deleted", "PATH"),
    Row("full", "ARENA FILL xx...: a value that fills ARENA's environment block",
        FILL_NAME + " {fill}"),
    Row("comspec-short", "ARENA PROMPT $P$G, COMSPEC=%s (%d characters)"
        % ("{drive}\\" + SHORT_SHELL, len("C:\\" + SHORT_SHELL)), "PROMPT $P$G"),
    Row("comspec-long", "ARENA PROMPT $P$G, COMSPEC of %d characters"
        % len("C:\\" + LONG_SHELL), "PROMPT $P$G", shell=LONG_SHELL),
    Row("master-256", "ARENA FOO x, master environment of 256 bytes (/E:256)", "FOO x",
        master=256, systems=(rig.FREEDOS,)),
    Row("master-2048", "ARENA FOO x, master environment of 2,048 bytes (/E:2048)", "FOO x",
        master=2048, systems=(rig.FREEDOS,)),
]
ROW_NAMES = [row.name for row in ROWS]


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


def environment_room(chain, report):
    """The room for NAME=VALUE in ARENA's own environment: the block's size
    (the chain report's block at ENVSEG - 1) less the used size that the
    environment report gives, less 2 (the entry's zero and the block's
    closing zero)."""
    segment = re.search(rb"\r\nThe environment segment is ([0-9A-F]{4})\r\n", chain)
    used = re.search(rb"\r\nCurrent environment \([0-9A-F]{4}\) size is (\d+) bytes\.\r\n",
                     report)
    if not segment or not used:
        raise rig.RigError("no environment segment or size in\n%r\n%r" % (chain, report))
    absolute = b"%08X" % ((int(segment.group(1), 16) - 1) * 16)
    block = re.search(rb"Absolute: " + absolute + rb"\r\n(?:.*\r\n){4}"
                      rb"   Size of MCB   : [0-9A-F]{4} paragraphs \((\d+) bytes\)\.\r\n", chain)
    if not block:
        raise rig.RigError("no block at %s in the chain report\n%r" % (absolute, chain))
    return int(block.group(1)) - int(used.group(1)) - 2


def fill_value(room):
    """The value of FILL_NAME whose NAME=VALUE takes ROOM characters, or as
    many as the command line carries."""
    return FILL_VALUE_CHAR * (min(room, LONGEST_ENTRY) - len(FILL_NAME) - 1)


def freedos_config(master):
    """The floppy's CONFIG.SYS with the shell's /E: set to MASTER bytes."""
    text = subprocess.run(["mtype", "-i", rig.freedos_image(), "::CONFIG.SYS"],
                          check=True, capture_output=True, timeout=60).stdout
    changed, count = re.subn(rb"(?im)^(SHELL=.*/E:)\d+", rb"\g<1>%d" % master, text)
    if count != 1:
        raise rig.RigError("no SHELL= line with /E: in the floppy's CONFIG.SYS:\n%r" % text)
    return changed


def boot(case, com, helper, rows, fill="", measure=False, master=None):
    """One session of CASE that runs ROWS (the FILL value given), each after
    a count from the prompt; with MEASURE first the chain report and an
    environment report of ARENA, for environment_room.  Returns the Run and
    the file names of each row: (count from the prompt, ARENA's output and
    its shell's count, exit code)."""
    system, settings = CASES[case]
    drive = "A:" if system == rig.FREEDOS else "C:"
    files = {"ARENA.COM": com, SHORT_SHELL: helper}
    for row in rows:
        files[row.shell.replace("\\", "/")] = helper
    if master:
        files["CONFIG.SYS"] = freedos_config(master)
    short = "SET COMSPEC=%s\\%s" % (drive, SHORT_SHELL)
    lines = ["SET PROMPT=$P$G", "SET PATH=" + PATH_VALUE.format(drive=drive), short]
    steps = []
    if system != rig.FREEDOS:
        # Resident before every count: an Enter every half second for 30 s.
        files["KEYFEED.COM"] = rig.helper("keyfeed")
        lines.append("KEYFEED +9 ENTER *60")

    def arena(arguments, output, rc_file):
        lines.append("ARENA %s >%s" % (arguments, output) if arguments else "ARENA >" + output)
        lines.extend(rig.exit_code_lines(rc_file))
        if system == rig.FREEDOS and arguments:
            # Enter on the keyboard until the run has ended.
            lines.append("ECHO %s >COM1" % rc_file)
            steps.append(("", rig.KeysUntil(rc_file, 0.5, "ret")))

    if measure:
        arena("", "CHAIN.TXT", "CHAINRC.TXT")
        arena(FILL_NAME, "ROOM.TXT", "ROOMRC.TXT")
    names = []
    for n, row in enumerate(rows):
        if row.shell != SHORT_SHELL:
            lines.append("SET COMSPEC=%s\\%s" % (drive, row.shell))
        lines.append("MEMMAP >D%d.TXT" % n)
        arena(row.arguments.format(drive=drive, fill=fill), "R%d.TXT" % n, "RC%d.TXT" % n)
        if row.shell != SHORT_SHELL:
            lines.append(short)
        names.append(("D%d.TXT" % n, "R%d.TXT" % n, "RC%d.TXT" % n))
    lines.append("SET COMSPEC=%s\\COMMAND.COM" % drive)
    if system == rig.FREEDOS:
        dos = rig.run_freedos(lines, files, timeout=240, steps=steps)
    else:
        dos = rig.run(system, lines, files, timeout=120, settings=settings)
    return dos, names


def row_figures(dos, names, entry=None):
    """The figures of a row (see footprint) from the files NAMES of the
    session DOS, once ARENA's run is checked: exit code 0, no failure line,
    and ENTRY (NAME=VALUE) set when one is given."""
    direct, output, rc_file = names
    code = rig.exit_code(dos.files, rc_file)
    text = dos.file(output) or b""
    if code != 0 or b"*** " in text or (
            entry and b'\r\nAfter   : %s"\r\n' % entry.replace("=", '="', 1).encode()
            not in text):
        raise rig.RigError("ARENA ended with %d:\n%s" % (code, text.decode("cp437", "replace")))
    return footprint(Map(dos.file(direct) or b""), Map(text))


def measure_case(case, com, helper, rows, results):
    """Puts into RESULTS, by row name, the figures of the ROWS that CASE's
    system runs, each as soon as its session has ended; under "fill", the
    room in ARENA's environment block and the length of the NAME=VALUE
    given to fill it."""
    system = CASES[case][0]
    rows = [row for row in rows if system in row.systems]
    plain = [row for row in rows if row.master is None and not row.fills]
    filling = [row for row in rows if row.fills]

    def take(chosen, fill="", **options):
        dos, names = boot(case, com, helper, chosen, fill=fill, **options)
        for row, files in zip(chosen, names):
            entry = "%s=%s" % (FILL_NAME, fill) if row.fills else None
            results[row.name] = row_figures(dos, files, entry)
        return dos

    if plain or filling:
        dos = take(plain, measure=bool(filling))
        if filling:
            for rc_file in ("CHAINRC.TXT", "ROOMRC.TXT"):
                if rig.exit_code(dos.files, rc_file) != 0:
                    raise rig.RigError("ARENA's reports for the room ended with an error")
            room = environment_room(dos.file("CHAIN.TXT") or b"", dos.file("ROOM.TXT") or b"")
            fill = fill_value(room)
            results["fill"] = (room, len(FILL_NAME) + 1 + len(fill))
            take(filling, fill=fill)
    for row in rows:
        if row.master is not None:
            take([row], master=row.master)


def footprint(direct, shell):
    """The figures of one run, in bytes, in the order of PARTS, from the
    count from the prompt (DIRECT) and the shell's count (SHELL).  ARENA's
    environment block is the block of its own right below its PSP's block;
    any other block it owns is a copy of its own."""
    arena_psp = shell.parent[0]
    own = shell.block_bytes(arena_psp)
    environment = copy_bytes = 0
    for header, owner, paragraphs in shell.mcbs:
        if owner != arena_psp or header + 1 == arena_psp:
            continue
        if header + paragraphs + 1 == arena_psp - 1:
            environment += (paragraphs + 1) * 16
        else:
            copy_bytes += (paragraphs + 1) * 16
    growth = shell.block_bytes(shell.self[1]) - direct.block_bytes(direct.self[1])
    difference = (direct.free - shell.free) * 16
    return [direct.free * 16, shell.free * 16, difference, own, environment, copy_bytes,
            growth, difference - own - environment - copy_bytes - growth, shell.pstack]


PARTS = [
    "largest free block, program started from the shell",
    "largest free block, program started as ARENA's shell",
    "difference",
    "  ARENA's own block while the shell runs, with its MCB",
    "  ARENA's environment block, with its MCB (the copy, when it fits there)",
    "  the environment copy for the shell as a block of its own, with its MCB",
    "  the shell's environment block, grown by the copy",
    # Negative when DOS put one of the blocks into a hole below the
    # largest free block (FreeDOS does so with the copy).
    "  other, less what lies in holes outside the largest block",
    "ARENA's resident stack in use while the shell runs",
]
DIFFERENCE = PARTS.index("difference")
LABEL = "%-60s"
COLUMN = "%14s"


def print_table(cases, rows, results, failed):
    print(LABEL % "bytes" + "".join(COLUMN % c for c in cases))
    for row in rows:
        print()
        print(row.label.format(drive="C:"))
        cells = {case: results[case][row.name] for case in cases if row.name in results[case]}
        for i, part in enumerate(PARTS):
            print(LABEL % ("  " + part) + "".join(
                COLUMN % (cells[c][i] if c in cells else "failed" if c in failed and
                          CASES[c][0] in row.systems else "-") for c in cases))
        if row.fills:
            for label, index in (("room for NAME=VALUE in ARENA's environment block", 0),
                                 ("NAME=VALUE given, in characters", 1)):
                print(LABEL % ("  " + label) + "".join(
                    COLUMN % (results[c]["fill"][index] if "fill" in results[c]
                              else "failed" if c in failed else "-") for c in cases))


def print_largest(cases, rows, results):
    print()
    print("largest difference over the table, per system, and its target")
    for system in rig.SYSTEMS:
        figures = [(results[c][row.name][DIFFERENCE], row.name, c)
                   for c in cases if CASES[c][0] == system
                   for row in rows if row.name in results[c]]
        if not figures:
            if any(CASES[c][0] == system for c in cases):
                print("  %-10s no figures" % SYSTEM_NAMES[system])
            continue
        largest, row, case = max(figures)
        target = DIFFERENCE_TARGETS[system]
        print("  %-10s %6d  %-28s target: at most %d, %s" % (
            SYSTEM_NAMES[system], largest, "(%s, %s)" % (row, case), target,
            "met" if largest <= target else "%d over" % (largest - target)))


def chosen_cases(names):
    """The cases that --case NAMES select, a system's name selecting all
    of its cases, in the order of CASES."""
    if not names:
        return list(CASES)
    return [case for case, (system, _) in CASES.items() if case in names or system in names]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--com", help="the ARENA.COM to measure (default: the dos build's)")
    parser.add_argument("--case", choices=sorted(set(CASES) | set(rig.SYSTEMS)),
                        action="append",
                        help="a case or a system, again for more (default: all cases)")
    parser.add_argument("--row", choices=ROW_NAMES, action="append",
                        help="one of the rows, again for more (default: all of them)")
    args = parser.parse_args()
    path = args.com or rig.arena_com_path()
    if not os.path.isfile(path):
        sys.exit("footprint: no ARENA.COM at %s: build it (cmake --preset dos && "
                 "cmake --build --preset dos) or give --com FILE" % path)
    with open(path, "rb") as f:
        com = f.read()
    helper = rig.assemble(os.path.join(HERE, "memmap.asm"))
    cases = chosen_cases(args.case)
    rows = [row for row in ROWS if not args.row or row.name in args.row]
    results = {}
    failed = {}
    for case in cases:
        results[case] = {}
        try:
            measure_case(case, com, helper, rows, results[case])
        except (rig.RigError, subprocess.SubprocessError) as error:
            failed[case] = error
            sys.stderr.write("footprint: %s gave no figures: %s\n" % (case, error))

    print("ARENA.COM: %d bytes" % len(com))
    print()
    print_table(cases, rows, results, failed)
    print_largest(cases, rows, results)
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
