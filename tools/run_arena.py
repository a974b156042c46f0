"""Runs build/dos/ARENA.COM with the given arguments on DOSBox, headless,
and prints what it wrote as the PC's screen shows it: through cp437-utf8
(tools/arena-dump), the code page 437 table of arena-dump --utf8.  With
arguments that are no switches the program waits for Enter and opens a
temporary shell: KEYFEED.COM presses Enter after a second and types SET
and EXIT into the shell a second later, so that the output shows the
environment the shell received.  tools/run.sh builds both and runs this."""

import os
import subprocess
import sys

from dosrig import rig

CP437_UTF8 = os.environ.get("CP437_UTF8") or os.path.join(rig.REPO, "build", "host", "cp437-utf8")


def screen_view(data):
    """DATA, bytes as DOS wrote them, in UTF-8 as the screen shows them."""
    if not os.path.isfile(CP437_UTF8):
        raise rig.RigError("no cp437-utf8 at %s: cmake --build --preset host --target cp437-utf8,"
                           " or set CP437_UTF8" % CP437_UTF8)
    return subprocess.run([CP437_UTF8], input=data, stdout=subprocess.PIPE, check=True,
                          timeout=60).stdout


def command_line(arguments):
    """The batch line that runs ARENA.COM with ARGUMENTS.  A batch file
    takes % for its variables, %% for one %; |, < and > cannot be passed."""
    for argument in arguments:
        if any(c in argument for c in "|<>"):
            raise rig.RigError("a DOS command line cannot carry |, < or > in an argument: %s"
                               % argument)
    return " ".join(["ARENA.COM"] + [a.replace("%", "%%") for a in arguments]) + " >OUT.TXT"


def main(arguments):
    line = command_line(arguments)
    lines = []
    files = {"ARENA.COM": rig.arena_com()}
    # A first argument "/..." or "-?" is a switch: no wait, no shell.
    if arguments and not arguments[0].startswith("/") and arguments[0] != "-?":
        lines.append('KEYFEED +18 ENTER +18 "set" ENTER "exit" ENTER')
        files["KEYFEED.COM"] = rig.helper("keyfeed")
    lines.append(line)
    lines += rig.exit_code_lines("OUT.RC")
    run = rig.run_dosbox(lines, files)
    sys.stdout.buffer.write(screen_view(run.files.get("OUT.TXT", b"")))
    sys.stdout.flush()
    return rig.exit_code(run.files, "OUT.RC")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
