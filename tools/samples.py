"""Prints the sample reports that README.md and doc/ARENA.TXT show, from
runs of build/dos/ARENA.COM: the chain report, ARENA /C and ARENA /D, on
the FreeDOS boot floppy in QEMU (the manual's, run as A:\\R\\ARENA.COM with
the report redirected to a file) and on DOSBox (the README's, as
tools/run.sh runs it).  Each comes in UTF-8 as the screen shows it, zero
bytes as blanks and blanks at the ends of lines dropped, under a line that
names it; with --indent, four blanks before each line, as the manual
shows its samples.  Build first (cmake --build --preset dos).

    python3 -m tools.samples [--indent]
"""

import sys

from dosrig import rig

COMMANDS = [("chain report", ""), ("ARENA /C", " /C"), ("ARENA /D", " /D")]


def sample(data, indent):
    text = data.replace(b"\0", b" ").decode("cp437")
    return "".join((indent + line).rstrip() + "\n" for line in text.split("\r\n")[:-1])


def main(arguments):
    indent = "    " if "--indent" in arguments else ""
    lines, freedos = [], []
    for number, (_, switches) in enumerate(COMMANDS):
        lines.append("ARENA.COM%s >OUT%d.TXT" % (switches, number))
        freedos.append("A:\\R\\ARENA.COM%s > A:\\OUT%d.TXT" % (switches, number))
    runs = [("FreeDOS", rig.run_freedos(freedos, {"R/ARENA.COM": rig.arena_com()}, timeout=90)),
            ("DOSBox", rig.run_dosbox(lines, {"ARENA.COM": rig.arena_com()}))]
    for system, run in runs:
        for number, (what, _) in enumerate(COMMANDS):
            sys.stdout.write("==== %s: %s\n" % (system, what))
            sys.stdout.write(sample(run.files["OUT%d.TXT" % number], indent))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
