"""Runs build/dos/ARENA.COM with the given arguments on DOSBox, headless,
and prints what it wrote, code page 437 shown as UTF-8.  With arguments the
program waits for Enter and opens a temporary shell: KEYFEED.COM presses
Enter after a second and types SET and EXIT into the shell a second later,
so that the output shows the environment the shell received."""

import sys

from dosrig import rig


def main(arguments):
    lines = []
    files = {"ARENA.COM": rig.arena_com()}
    if arguments:
        lines.append('KEYFEED +18 ENTER +18 "set" ENTER "exit" ENTER')
        files["KEYFEED.COM"] = rig.helper("keyfeed")
    lines.append(" ".join(["ARENA.COM"] + arguments) + " >OUT.TXT")
    lines += rig.exit_code_lines("OUT.RC")
    run = rig.run_dosbox(lines, files)
    text = run.files.get("OUT.TXT", b"").decode("cp437").replace("\r\n", "\n")
    sys.stdout.write(text)
    sys.stdout.flush()
    return rig.exit_code(run.files, "OUT.RC")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
